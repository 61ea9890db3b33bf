#pragma once
// Engine-private state shared by the engine's own .cpp files: the per-object
// cache, the scene's bookkeeping, running sequences, tweens and contacts.
// Game code never includes this.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/ContactTable.h"
#include "platform/CrowdTable.h"
#include "platform/MarchContacts.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/Sequence.h"
#include "platform/Tween.h"

struct SceneObject::EngineData {
  // World transform cache, in three parts that go stale separately: a move
  // only touches the translations of the subtree, a turn or a scale also the
  // linear parts. Invariant, per flag: a flagged object has only flagged
  // descendants.
  bool dirty = true;          // worldPosition is stale
  bool linearDirty = true;    // linear and worldScale are stale
  bool rotationDirty = true;  // worldRotation is stale
  bool inverseValid = false;
  bool inScene = false;          // under the scene root (templates are not)
  bool shapeRegistered = false;  // listed in Scene::Impl::shapeObjects
  bool rotationValid = false;    // localRotation matches rotationEuler
  // Stale flags (DirtyMask bits) that every child, and so its whole subtree,
  // is known to carry. Marking stops here for those bits: a soldier that
  // moves every frame does not walk its model and effects again while no one
  // has read their world transforms. Cleared bit by bit as children are read.
  uint8_t childMask = 7;
  // Frame in which the object came into the scene. It takes part in contacts
  // from the next frame on, after its components have started, so a soldier
  // made during a frame meets what it stands on one frame later.
  long enterFrame = 0;
  int32_t shapeSlot = -1;  // its slot in the contact table while registered
  // Counts the times the world transform (or rotation) below was worked out
  // again: a marcher's frame (Crowd.h) reads its parent again only then.
  uint32_t serial = 0;
  Vec3 worldPosition;
  Vec3 worldScale{1, 1, 1};
  float linear[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // rotation*scale, column-major 3x3
  // Local rotation, kept while the angles stay the same (moving objects
  // rarely turn, and the sines are the costly part).
  Vec3 rotationEuler;
  Mat3 localRotation;
  Mat3 worldRotation;
  // Inverse of the world matrix, made for objects that others are placed
  // under by world position (a building's soldiers).
  std::unique_ptr<Mat4> worldInverse;

  Mat4 worldMatrix() const {
    Mat4 m;
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r) m.m[c * 4 + r] = linear[c * 3 + r];
    m.m[12] = worldPosition.x;
    m.m[13] = worldPosition.y;
    m.m[14] = worldPosition.z;
    return m;
  }
};

/// One running top-level sequence and the component that owns it.
struct SequenceState {
  Sequence::Handle top;
  Component* owner = nullptr;
  bool stopped = false;
  bool finished = false;
};

struct Scene::Impl {
  long nextComponentOrder = 1;
  bool paused = false;
  std::vector<Component*> pendingStart;  // not started yet, creation order
  // The show epoch when the first startChecked of pendingStart were all
  // found hidden (Scene::startPending).
  long startEpoch = -1;
  size_t startChecked = 0;

  std::vector<std::shared_ptr<SequenceState>> sequences;

  // Destruction.
  std::vector<ObjectRef> pendingDestroy;  // marked with Destroy
  std::vector<SceneObject*> destroyParents;  // scratch of the end of a frame
  struct Delayed {
    ObjectRef object;
    double at;  // Time::time() at which it goes
    long afterFrame;
  };
  std::vector<Delayed> delayed;
  std::vector<std::unique_ptr<SceneObject>> graveyard;  // detached, freed in step 6
  std::vector<Component*> removedComponents;            // destroySelf, freed in step 6
  bool componentsDirty = false;                         // components_ holds removed entries

  // Objects with a trigger shape (scene objects only), for the ray tests.
  std::vector<SceneObject*> shapeObjects;

  // Tweens.
  struct TweenRec {
    ObjectRef object;
    bool scale = false;
    Vec3 from, to;
    float seconds = 0;
    double elapsed = 0;
    Ease ease = Ease::Linear;
    long createdFrame = 0;
    bool over = false;  // ended in this frame's pass; removed at its end
    std::function<void()> onComplete;
  };
  std::vector<TweenRec> tweens;

  // Marching objects as plain records (Crowd.h); the contact step reads
  // their boxes and keeps their pairs through `marchContacts`.
  CrowdTable crowd;
  MarchContacts marchContacts;
  bool joined = false;  // some owner joined the crowd in this frame

  // Contacts. The table keeps the shapes and their pairs; objects in pairs
  // stay in memory: the end of a frame releases the slots of the objects it
  // frees, with their pairs, so raw pointers are safe here.
  ContactTable contacts;
  int lastShapeCount = 0;
  // A pair that begins or ends in this step, in the order of the calls.
  using Pair = ContactTable::Pair;
  // Scratch lists of the contact step, kept so that a step does not allocate.
  std::vector<ContactTable::Hit> hits, begunHits, endedHits;
  std::vector<Pair> ended, begun;

  // Interface click in progress.
  ObjectRef clickTarget;
};

namespace SceneDetail {
/// What a change of a local transform makes stale.
enum DirtyMask : unsigned { kMoved = 1, kScaled = 3, kTurned = 7 };
/// Counts changes of what is shown in the hierarchy (a show, a hide, a move
/// to another parent, a destruction at once).
long& ShowEpoch();
/// Counts the times some world transform went stale (MarkDirty): while it
/// stands still, no cached world transform has changed.
inline long& MoveEpoch() { return Crowd::MoveEpoch(); }
/// Marks an object's world cache (and its subtree's) stale.
void MarkDirty(SceneObject* o, unsigned mask = kTurned);
/// Brings the world cache of an object up to date and returns it.
const SceneObject::EngineData& World(const SceneObject& o);
/// The object's world rotation (computed on demand; scale left out).
const Mat3& WorldRotation(const SceneObject& o);
/// Deep copy of an object for Instantiate (children on demand stay pending).
std::unique_ptr<SceneObject> CopyTree(const SceneObject& from, CopyMap& map,
                                      std::vector<Component*>& clones);
/// Puts a subtree that just came under the scene root into the scene.
void EnterScene(SceneObject* o, Scene& scene);
/// Runs step 4 (sequences) and the tweens.
void RunSequences(Scene::Impl& impl);
void StopSequencesOf(Scene::Impl& impl, const Component* owner);
void DestroySequenceFrames(Scene::Impl& impl, bool all);
void RunTweens(Scene::Impl& impl, float dt);
/// Runs step 5 on the current scene.
void RunContacts(Scene& scene);
/// True when an object takes part in contacts now.
bool TakesPart(const SceneObject& o);
/// Puts a step's pairs in the order of their calls: by the lower creation
/// number, then the higher. (A big step has thousands: they are sorted by
/// their numbers' digits, in time that grows with their count alone.)
void SortPairs(std::vector<ContactTable::Pair>& pairs);
/// Wakes the trigger shapes of an object's subtree: the next contact step
/// looks at them again (a show, a hide, a mark for destruction).
void WakeShapes(SceneObject* o);
}  // namespace SceneDetail
