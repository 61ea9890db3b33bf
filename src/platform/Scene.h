#pragma once
// The scene: the root of all scene objects, template copies, destruction,
// searches for components, and one frame of the simulation in the fixed order
//   1 start components, 2 latch the pointer, 3 per-frame steps,
//   4 timed sequences and tweens, 5 contacts, 6 end-of-frame destruction.
// There is one current scene at a time (Scene::Current()); a test or a run
// makes a fresh one with Scene::Reset().

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/SceneObject.h"

class Scene {
 public:
  /// The current scene. Created on first use.
  static Scene& Current();
  /// Drops the current scene with all objects, sequences, tweens, contacts,
  /// resources, pointer state, clock and captured log, and starts a new one.
  /// The store and the random seed are not touched.
  static void Reset();

  /// Makes a new, empty object under parent (nullptr: the scene root).
  SceneObject* CreateObject(const std::string& name, SceneObject* parent = nullptr);

  /// Deep copy of a template (a resource or any object) under parent, with
  /// children, features and components with their field values. The copy's
  /// name is the template's name followed by "(Clone)". Its components start
  /// before the next frame in which it is shown.
  SceneObject* Instantiate(const SceneObject* original, SceneObject* parent = nullptr);

  /// Removes the object (with its children) at the end of this frame.
  void Destroy(SceneObject* object);
  /// Removes the object after a delay in seconds of frame time.
  void Destroy(SceneObject* object, float delaySeconds);
  /// Removes the object now: it leaves its parent and every search at once.
  void DestroyImmediate(SceneObject* object);

  /// The first component of type T, in creation order, whose object is shown
  /// in the hierarchy; null when none.
  template <class T>
  T* FindComponent() const {
    for (Component* c : components_)
      if (Findable(c))
        if (auto* t = ComponentAs<T>(c)) return t;
    return nullptr;
  }
  /// Every such component, in creation order.
  template <class T>
  std::vector<T*> FindComponents() const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (Findable(c))
        if (auto* t = ComponentAs<T>(c)) out.push_back(t);
    return out;
  }
  /// First shown object with this exact name anywhere in the scene, or null.
  SceneObject* FindObject(const std::string& name) const;

  /// The scene's main camera (first shown object with a camera), or null.
  SceneObject* MainCamera() const;

  /// Top-level objects.
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

  /// Runs one frame of dt seconds (capped at 1/3 s) in the order above.
  /// While the scene is paused it runs a paused frame instead (see SetPaused).
  void Step(float dt);

  /// Pauses or resumes the world. A paused frame lets no frame time pass:
  /// it starts new components, latches the pointer and runs interface
  /// clicks (so a pause menu works), runs the per-frame steps of components
  /// marked runWhilePaused with a frame time of 0, and ends the frame. Other
  /// components get no steps, and timed sequences, tweens, delayed
  /// destruction and contacts wait where they stand. A pause or a resume
  /// asked during a frame takes effect from the next one.
  void SetPaused(bool paused);
  bool paused() const;

  // --- used by the engine implementation
  void registerComponent(Component* c);
  void registerShape(SceneObject* o);
  void scheduleSequence(std::shared_ptr<struct SequenceState> s);
  struct Impl;
  Impl& impl();

 private:
  Scene();
  ~Scene();
  void startPending();
  void pausedStep();
  void endOfFrame();
  /// What the component searches look at: live components of shown objects.
  static bool Findable(const Component* c) {
    return c && !c->removed() && c->object() && c->object()->activeInHierarchy();
  }
  friend struct std::default_delete<Scene>;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<Component*> components_;  // creation order; null when gone
  std::vector<Component*> stepping_;    // those with a per-frame step, creation order
  std::unique_ptr<Impl> impl_;
  friend class SceneObject;
};

/// Shorthands used throughout the game code.
inline SceneObject* Instantiate(const SceneObject* original, SceneObject* parent) {
  return Scene::Current().Instantiate(original, parent);
}
inline void Destroy(SceneObject* object) { Scene::Current().Destroy(object); }
