#pragma once
// Scene objects: the nodes of the scene tree. Each has a name, a tag, a layer,
// a shown flag, a local transform, children, components and optional plain
// features (renderer, label, interface element, trigger shape, ...).
//
// Game code keeps references to objects as ObjectRef, which reads as empty
// once the object is destroyed (at once, or at the end of the frame in which
// it was marked), so a stored reference never dangles.

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Features.h"
#include "platform/Math.h"
#include "platform/Tag.h"

class Component;
class SceneObject;
/// The component as a T, or null (Component.h).
template <class T>
T* ComponentAs(Component* c);

/// A weak reference to a scene object: false and null once the object is gone.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::nullptr_t) {}
  ObjectRef(SceneObject* object);  // NOLINT: implicit on purpose

  SceneObject* get() const { return alive_ && *alive_ ? ptr_ : nullptr; }
  SceneObject* operator->() const { return get(); }
  SceneObject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& o) const { return get() == o.get(); }
  bool operator==(const SceneObject* o) const { return get() == o; }
  bool operator!=(const ObjectRef& o) const { return get() != o.get(); }
  bool operator!=(const SceneObject* o) const { return get() != o; }

 private:
  SceneObject* ptr_ = nullptr;
  std::shared_ptr<bool> alive_;
};

class SceneObject {
 public:
  explicit SceneObject(std::string name = "Object");
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  // --- identity
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  /// The tag ("Untagged" unless set); tags compare by identity.
  const Tag& tag() const { return tag_; }
  void setTag(const std::string& t);
  void setTag(const Tag& t);
  const Tag& layer() const { return layer_; }  // "Default" unless set
  void setLayer(const std::string& l) { layer_ = Tag(l); }
  /// Unique, increasing creation number (deterministic ordering).
  long id() const { return id_; }

  // --- shown / hidden
  bool activeSelf() const { return active_; }
  /// Shown itself and every ancestor shown; false once destroyed.
  bool activeInHierarchy() const;
  void setActive(bool shown);
  /// Destroyed at once, or marked for destruction at the end of this frame.
  bool isDestroyed() const { return destroyed_; }
  bool isMarkedForDestroy() const { return markedForDestroy_; }

  // --- hierarchy
  SceneObject* parent() const { return parent_; }
  /// Moves the object under a new parent (or to the scene root with nullptr),
  /// keeping its local transform.
  void setParent(SceneObject* newParent);
  int childCount() const {
    makeChildren();
    return static_cast<int>(children_.size());
  }
  SceneObject* child(int i) const {
    makeChildren();
    return children_[i].get();
  }
  /// The children made so far (see children on demand below): whole-scene
  /// walks (drawing, sound, probes) see only what exists.
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  /// Direct child with exactly this name, or null.
  SceneObject* findChild(const std::string& name) const;
  /// Descendant by a path of exact child names separated by "/", e.g.
  /// "Choose/ChooseTag/tagground1"; null when any step is missing.
  SceneObject* find(const std::string& path) const;

  // --- children on demand
  // A template marked so has copies that do not copy its children at once:
  // each copy makes them when first asked for a child (childCount, child,
  // findChild, find, getComponentInChildren, adding a child, or
  // makeChildren), and then tells its components (OnChildrenMade). Until
  // then children() is empty and the renderer draws the copy's stand-in, if
  // it has one. Thousands of soldiers march with one scene object each.
  /// Marks a template (the copies made from then on follow it).
  void setChildrenOnDemand(bool on) { childrenOnDemand_ = on; }
  /// True while this copy's children are still to be made.
  bool childrenPending() const { return childrenFrom_ != nullptr; }
  /// Makes the children now, if they are still to be made.
  void makeChildren() const;

  // --- transform (local values are relative to the parent)
  const Vec3& localPosition() const {
    if (crowd_ >= 0) syncCrowd();
    return localPosition_;
  }
  void setLocalPosition(const Vec3& p);
  const Vec3& localEulerAngles() const { return localEuler_; }  // degrees
  void setLocalEulerAngles(const Vec3& e);
  const Vec3& localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s);
  /// World position, and setting it (the local position is solved for).
  Vec3 position() const;
  void setPosition(const Vec3& world);
  /// Moves by delta along the object's own axes (its rotation applied,
  /// scale not), like an engine's Translate in self space.
  void translate(const Vec3& delta);
  /// Moves by delta in world axes.
  void translateWorld(const Vec3& delta);
  /// Local-to-world matrix (parent chain included).
  Mat4 localToWorld() const;
  Vec3 lossyScale() const;
  /// World rotation (the parents' rotations applied; scale left out).
  Mat3 worldRotation() const;

  // --- components
  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attachComponent(std::move(c));
    return raw;
  }
  /// First component of type T (or derived) that is not removed, or null.
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (!componentRemoved(c.get()))
        if (auto* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  /// First component of type T in this object or any descendant, shown or not.
  template <class T>
  T* getComponentInChildren() const {
    if (auto* t = getComponent<T>()) return t;
    makeChildren();
    for (auto& ch : children_)
      if (auto* t = ch->getComponentInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // --- optional features; add* creates it when missing and returns it
  MeshRenderer* renderer() const { return renderer_ ? &*renderer_ : nullptr; }
  MeshRenderer* addRenderer();
  TextLabel* label() const { return label_.get(); }
  TextLabel* addLabel();
  UiElement* ui() const { return ui_.get(); }
  UiElement* addUi();
  const TriggerShape* shape() const { return shape_ ? &*shape_ : nullptr; }
  /// The trigger shape to fill in or change (made when missing); the
  /// change takes effect in the next contact step.
  TriggerShape* addShape();
  CameraData* camera() const { return camera_.get(); }
  CameraData* addCamera();
  ParticleEffect* particles() const { return particles_.get(); }
  ParticleEffect* addParticles();
  Animator* animator() const { return animator_.get(); }
  Animator* addAnimator();
  SoundSource* sound() const { return sound_.get(); }
  SoundSource* addSound();
  StandIn* standIn() const {
    if (crowd_ >= 0) syncCrowd();
    return standIn_ ? &*standIn_ : nullptr;
  }
  StandIn* addStandIn();

  // --- used by the engine
  void attachComponent(std::unique_ptr<Component> c);
  bool componentRemoved(const Component* c) const;
  std::shared_ptr<bool> aliveToken() const { return alive_; }
  bool& markedForDestroyFlag() { return markedForDestroy_; }
  bool& destroyedFlag() { return destroyed_; }
  /// Copies tag, layer, shown flag, local transform and features (for copies).
  void copyStateFrom(const SceneObject& other);
  /// Takes a child or component without any scene registration (copies).
  void adoptChild(std::unique_ptr<SceneObject> child);
  /// Makes room for this many more components and children (a copy knows
  /// how many it will adopt).
  void reserveParts(size_t components, size_t children);
  /// For a copy of a template with children on demand: where they come from.
  void makeChildrenFrom(const SceneObject* tmpl) { childrenFrom_ = tmpl; }
  bool childrenOnDemand() const { return childrenOnDemand_; }
  const SceneObject* childrenFrom() const { return childrenFrom_; }
  void adoptComponent(std::unique_ptr<Component> c);
  /// Frees a removed component (end of frame).
  void freeComponent(Component* c);
  /// True when this object or one below it has (or had) an interface
  /// element: the hit test passes over the rest of the scene.
  bool uiBelow() const { return uiBelow_; }
  /// Whether some component here handles contact begins / ends.
  bool hearsEnter() const { return hearEnter_ != 0; }
  bool hearsExit() const { return hearExit_ != 0; }
  /// The class whose components hold all of the object's contact handlers
  /// when that class leaves kin unheard (Component::kinUnheard), else null.
  const void* kinClass() const;
  /// True while the object marches as a record of the crowd (Crowd.h).
  bool marching() const { return crowd_ >= 0; }

 private:
  friend class Scene;
  friend class ObjectRef;
  friend class CrowdTable;
  // Brings the local position and the stand-in's turn over from the record.
  void syncCrowd() const;
  // Takes the object out of the crowd before something the record cannot
  // stand for (its children, a turn, a scale, a new parent).
  void leaveCrowd();

  // What every frame's contact and transform passes read comes first, so it
  // shares a cache line or two.
  long id_;
  bool active_ = true;
  bool destroyed_ = false;
  bool markedForDestroy_ = false;
  // Components that handle contact begins and ends (the contact step skips
  // an object with none, such as a ground tile).
  uint16_t hearEnter_ = 0, hearExit_ = 0;
  bool uiBelow_ = false;
  // Its handle in the crowd while it marches (Crowd.h), else -1.
  int32_t crowd_ = -1;
  void markUiBelow();
  // Tells the contact table which contact calls it has handlers for.
  void noteHears();
  SceneObject* parent_ = nullptr;

 public:
  /// Engine-owned cache slot (transform cache, contact state); game code
  /// never touches it. It lives inside the object, right after the fields
  /// every frame reads.
  struct EngineData;
  EngineData* engine_;

 private:
  alignas(8) unsigned char engineStorage_[176];
  Vec3 localPosition_{0, 0, 0};
  Vec3 localEuler_{0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  // What contact handlers read of both sides, next to each other: the
  // other's name and tag, their own tag and components.
  std::string name_;
  Tag tag_;
  std::vector<std::unique_ptr<Component>> components_;
  Tag layer_;
  std::vector<std::unique_ptr<SceneObject>> children_;

  std::unique_ptr<TextLabel> label_;
  std::unique_ptr<UiElement> ui_;
  std::unique_ptr<CameraData> camera_;
  std::unique_ptr<ParticleEffect> particles_;
  std::unique_ptr<Animator> animator_;
  std::unique_ptr<SoundSource> sound_;
  // Children on demand: the template flag, and a copy's template (owned by
  // the resources, which outlive every scene object).
  bool childrenOnDemand_ = false;
  mutable const SceneObject* childrenFrom_ = nullptr;

  std::shared_ptr<bool> alive_;

  // The features nearly every copy of a soldier, a shell or a tile carries
  // live inside the object: a copy makes them without asking the heap, and
  // they go with the object's own memory. (Like the pointers before them,
  // the getters hand out a changeable feature from a const object.) Effects
  // and animators are rarer and stay on the heap, so that every object does
  // not pay their room.
  mutable std::optional<MeshRenderer> renderer_;
  mutable std::optional<TriggerShape> shape_;
  mutable std::optional<StandIn> standIn_;  // turned by a marching soldier every frame
};

inline ObjectRef::ObjectRef(SceneObject* object)
    : ptr_(object), alive_(object ? object->aliveToken() : nullptr) {}
