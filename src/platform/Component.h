#pragma once
// Components: the behaviour of scene objects. A component starts once,
// before the first frame in which its object is shown; it then gets a
// per-frame step while its object is shown, and contact callbacks.
//
// Game components derive from ComponentOf<T> (which supplies the deep copy
// used when a template is copied). Fields are plain public members.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/SceneObject.h"
#include "platform/Sequence.h"
#include "platform/SmallList.h"

/// Maps objects of a template to the objects of its fresh copy, so that a
/// copied component can point its references at the copy's own children.
/// It also lists the copied components, which are told of the map once the
/// whole tree is copied.
class CopyMap {
 public:
  /// Each object of the template once (a copy walks the tree once).
  void add(const SceneObject* from, SceneObject* to) {
    pairs_.push_back({from, to});
    sorted_ = false;
  }
  /// The copy of `ref` when it lies inside the copied template, else `ref`.
  ObjectRef remap(const ObjectRef& ref) const {
    const SceneObject* from = ref.get();
    // Most copies are a soldier, a shell or an effect of a few objects: a
    // plain list, looked through. A large tree is sorted once, then halved.
    if (pairs_.size() <= kLookedThrough) {
      for (const Pair& p : pairs_)
        if (p.from == from) return ObjectRef(p.to);
      return ref;
    }
    if (!sorted_) {
      std::sort(pairs_.begin(), pairs_.end(), [](const Pair& a, const Pair& b) {
        return std::less<const SceneObject*>()(a.from, b.from);
      });
      sorted_ = true;
    }
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), from, [](const Pair& p, const SceneObject* o) {
      return std::less<const SceneObject*>()(p.from, o);
    });
    return it != pairs_.end() && it->from == from ? ObjectRef(it->to) : ref;
  }
  /// A component copied into the tree (the engine's copy notes each one).
  void addClone(Component* c) { clones_.push_back(c); }
  /// Tells every copied component of the map (Component::onCopied).
  void tellClones() const;

 private:
  static constexpr size_t kLookedThrough = 16;
  struct Pair {
    const SceneObject* from;
    SceneObject* to;
  };
  mutable SmallList<Pair, kLookedThrough> pairs_;
  mutable bool sorted_ = true;
  SmallList<Component*, kLookedThrough> clones_;
};

class Component {
 public:
  virtual ~Component() = default;

  /// The object this component sits on.
  SceneObject* object() const { return object_; }

  /// Called once before the component's first frame (see the frame order).
  virtual void Start() {}
  /// Called every frame while the object is shown, after Start.
  /// dt: this frame's time in seconds.
  virtual void Update(float dt) { (void)dt; }
  /// A trigger contact with `other` begins (called on both objects' components).
  virtual void OnTriggerEnter(SceneObject* other) { (void)other; }
  /// A trigger contact with `other` ends.
  virtual void OnTriggerExit(SceneObject* other) { (void)other; }
  /// The object's children on demand were just made (SceneObject.h).
  virtual void OnChildrenMade() {}

  /// Deep copy for template copies; ComponentOf<T> implements it.
  virtual std::unique_ptr<Component> clone() const = 0;
  /// After a copy: point references into the template at the copy instead.
  virtual void onCopied(const CopyMap& map) { (void)map; }

  /// Begins a timed sequence owned by this component. Its first step runs at
  /// once; it ends when it finishes or when this component's object (or the
  /// component) is destroyed. It keeps running while the object is hidden.
  /// Returns a handle that can stop it.
  SequenceHandle StartSequence(Sequence seq);
  /// Stops every sequence this component owns.
  void StopAllSequences();

  /// Removes this component: from now on it gets no calls and getComponent
  /// and the scene's searches skip it; its memory and its sequences go at
  /// the end of the frame.
  void destroySelf();

  bool started() const { return started_; }
  bool removed() const { return removed_; }
  /// False for a component class that has no per-frame step of its own: the
  /// frame loop passes it over.
  bool steps() const { return steps_; }
  /// False for a class that does not handle contact begins (or ends): the
  /// contact step does not call it for them.
  bool hearsEnter() const { return hears_ & 1; }
  bool hearsExit() const { return hears_ & 2; }
  /// For a component made as ComponentOf<T>: T's key (see ComponentKey), else null.
  const void* typeKey() const { return typeKey_; }
  /// Its handlers do nothing when its object meets or parts from kin: an
  /// object of the same tag whose handlers all come from this class (T
  /// declares `static constexpr bool kKinUnheard = true`). The contact step
  /// keeps no pair of kin (a dense crowd of one camp would otherwise keep a
  /// pair for every two neighbours).
  bool kinUnheard() const { return kin_; }

  /// Keeps getting per-frame steps (with a frame time of 0) while the scene
  /// is paused: interface parts that follow the screen or the settings.
  bool runWhilePaused = false;

  // --- used by the engine
  /// A fresh copy's engine state: on `owner`, not started, not removed, not registered.
  void resetEngineFields(SceneObject* owner) {
    object_ = owner;
    started_ = false;
    removed_ = false;
    marching_ = false;
    order_ = 0;
  }
  /// Its object marches in the crowd (Crowd.h): the frame passes over its
  /// per-frame step, which the crowd's step stands for.
  bool marching() const { return marching_; }
  void markRemoved() { removed_ = true; }

 protected:
  bool steps_ = true;
  uint8_t hears_ = 3;  // 1: contact begins, 2: contact ends
  bool kin_ = false;
  const void* typeKey_ = nullptr;

 private:
  friend class SceneObject;
  friend class Scene;
  friend class CrowdTable;
  SceneObject* object_ = nullptr;
  bool started_ = false;
  bool removed_ = false;
  bool marching_ = false;
  long order_ = 0;  // creation order, for the stable per-frame order
};

/// One address per component class T, telling a T without a dynamic cast.
template <class T>
const void* ComponentKey() {
  static const char key = 0;
  return &key;
}

template <class T>
class ComponentOf;

/// The component as a T, or null. A class made as ComponentOf<T> is told by
/// its key (classes derived from it again are Ts as well, and their key is
/// T's); any other class by a dynamic cast.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_base_of_v<ComponentOf<T>, T>)
    return c->typeKey() == ComponentKey<T>() ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}

/// The base of a component class T: `class T : public ComponentOf<T>`. It
/// copies T for template copies and notes which of the per-frame step and
/// the contact handlers T declares, so that the frame skips the others. A
/// class derived again from such a T is copied, stepped and told of contacts
/// as T is.
template <class T>
class ComponentOf : public Component {
 public:
  ComponentOf() {
    typeKey_ = ComponentKey<T>();
    // A class that declares no Update of its own (nor has a base that does)
    // names Component's through &T::Update.
    steps_ = !std::is_same_v<decltype(&T::Update), void (Component::*)(float)>;
    using Handler = void (Component::*)(SceneObject*);
    hears_ = uint8_t((std::is_same_v<decltype(&T::OnTriggerEnter), Handler> ? 0 : 1) |
                     (std::is_same_v<decltype(&T::OnTriggerExit), Handler> ? 0 : 2));
    if constexpr (requires { T::kKinUnheard; }) kin_ = T::kKinUnheard;
  }
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
};
