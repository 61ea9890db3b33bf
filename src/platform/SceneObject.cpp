/*
 * Changes the scene tree and works out world transforms only when they are read. A setter stores
 * the local value and marks the subtree stale through MarkDirty; the first later call to World or
 * WorldRotation recomputes the object after its parent. Setters also tell the contact table and
 * the crowd, which keep their own records of an object, or take the object out of the crowd first.
 * An object outside the scene is left unregistered until EnterScene walks it, called from
 * setParent or makeChildren. Alive flags shared with ObjectRef come from a small per-thread pool.
 */
#include "platform/SceneObject.h"

#include <algorithm>
#include <cstddef>
#include <new>

// The sanitizer's header makes its poisoning macros do nothing in a build
// without it.
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#else
// The void casts still use both arguments, so Poison compiles without an unused parameter where
// the sanitizer header is absent.
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

#include "platform/Log.h"
#include "platform/SceneInternal.h"
#include "platform/Time.h"

namespace SceneDetail {
// Ids start at 1 and grow by one with each constructed object, so comparing ids compares creation
// order.
long& NextObjectId() {
  static long next = 1;
  return next;
}

long& ShowEpoch() {
  static long epoch = 0;
  return epoch;
}


void MarkDirty(SceneObject* o, unsigned mask) {
  SceneObject::EngineData& e = *o->engine_;
  // Packs the three flags into DirtyMask bits. A moved object has 1; a later turn asks for 7, and
  // since 1 & 7 is not 7 the walk goes on. A second move asks for 1 and stops here, which is right
  // only while every flagged object has flagged descendants.
  const unsigned has =
      (e.dirty ? 1u : 0u) | (e.linearDirty ? 2u : 0u) | (e.rotationDirty ? 4u : 0u);
  if ((has & mask) == mask) return;  // its subtree is flagged already
  ++MoveEpoch();
  // A shape in the contact table is clean: this is its first move since
  // the table last read it.
  if (e.shapeSlot >= 0) Scene::Current().impl().contacts.wake(e.shapeSlot);
  e.dirty = true;
  e.inverseValid = false;
  if (mask & 2u) e.linearDirty = true;
  if (mask & 4u) e.rotationDirty = true;
  // The object itself can be clean while its children are still stale from an earlier mark,
  // because nobody read them since. Then only this object needed flagging.
  if ((e.childMask & mask) == mask) return;  // the children carry these flags already
  for (auto& ch : o->children()) MarkDirty(ch.get(), mask);
  // Set after the walk, when every child really carries these bits. World and WorldRotation must
  // clear them again on the parent of any object they bring up to date, or a later move would pass
  // that child by.
  e.childMask = static_cast<uint8_t>(e.childMask | mask);
}

namespace {
const Mat3& LocalRotation(const SceneObject& o, SceneObject::EngineData& e) {
  const Vec3& euler = o.localEulerAngles();
  // Compares the angles themselves, so a scale change, which also marks the linear part stale,
  // does not pay for the sines again.
  if (!e.rotationValid || e.rotationEuler != euler) {
    e.localRotation = Mat3::FromEulerDegrees(euler);
    e.rotationEuler = euler;
    e.rotationValid = true;
  }
  return e.localRotation;
}
}  // namespace

const SceneObject::EngineData& World(const SceneObject& o) {
  if (o.marching()) Scene::Current().impl().crowd.sync(o);
  SceneObject::EngineData& e = *o.engine_;
  // This one flag is enough: each DirtyMask value contains the moved bit, so the linear part is
  // never stale while the position is fresh.
  if (!e.dirty) return e;
  const Vec3& t = o.localPosition();
  const SceneObject* p = o.parent();
  // The parent is brought up to date first, up to the root. Besides supplying the values used
  // below, this keeps the rule that a clean object has no stale ancestor.
  const SceneObject::EngineData* pe = p ? &World(*p) : nullptr;
  if (p) p->engine_->childMask &= static_cast<uint8_t>(~3u);  // this child comes clean
  if (e.linearDirty) {
    const Mat3& r = LocalRotation(o, e);
    const Vec3& s = o.localScale();
    // Local linear part, column by column: rotation * scale.
    const float l[9] = {r.m[0][0] * s.x, r.m[1][0] * s.x, r.m[2][0] * s.x,
                        r.m[0][1] * s.y, r.m[1][1] * s.y, r.m[2][1] * s.y,
                        r.m[0][2] * s.z, r.m[1][2] * s.z, r.m[2][2] * s.z};
    if (pe) {
      const float* a = pe->linear;
      // Parent matrix times local matrix, both column-major. A parent scaled by (2, 1, 1) over a
      // child turned 90 degrees about z stretches the child's y axis in this matrix, while
      // worldScale, a plain product axis by axis, still reads (2, 1, 1).
      float out[9];
      for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
          out[c * 3 + row] =
              a[row] * l[c * 3] + a[3 + row] * l[c * 3 + 1] + a[6 + row] * l[c * 3 + 2];
      for (int k = 0; k < 9; ++k) e.linear[k] = out[k];
      e.worldScale = {pe->worldScale.x * s.x, pe->worldScale.y * s.y, pe->worldScale.z * s.z};
    } else {
      for (int k = 0; k < 9; ++k) e.linear[k] = l[k];
      e.worldScale = s;
    }
    e.linearDirty = false;
  }
  e.worldPosition = pe ? PlaceBy(pe->linear, pe->worldPosition, t) : t;
  e.dirty = false;
  e.inverseValid = false;
  ++e.serial;
  return e;
}

const Mat3& WorldRotation(const SceneObject& o) {
  SceneObject::EngineData& e = *o.engine_;
  if (!e.rotationDirty) return e.worldRotation;
  const Mat3& r = LocalRotation(o, e);
  // Only the rotation bit is cleared, because position and scale of this object may still be
  // stale. The parent becomes clean in the next step, before this object does.
  if (const SceneObject* p = o.parent()) p->engine_->childMask &= static_cast<uint8_t>(~4u);
  e.worldRotation = o.parent() ? WorldRotation(*o.parent()) * r : r;
  e.rotationDirty = false;
  ++e.serial;
  return e.worldRotation;
}

// Puts a subtree that just came under the scene root into the scene: its
// components join the frame (they start before their next shown frame) and
// its trigger shapes join the contacts.
void EnterScene(SceneObject* o, Scene& scene) {
  o->engine_->inScene = true;
  o->engine_->enterFrame = Time::frameCount();
  for (auto& c : o->components())
    if (!c->removed()) scene.registerComponent(c.get());
  if (o->shape()) scene.registerShape(o);
  // Only children made so far are walked. Pending ones enter from makeChildren, which finds
  // inScene already set here.
  for (auto& ch : o->children()) EnterScene(ch.get(), scene);
}
}  // namespace SceneDetail

namespace {
// Every scene object has an alive flag that its references share (ObjectRef),
// in a block of its own. Soldiers, shells and puffs come and go by the
// hundred a second: the blocks of gone flags are kept, per thread, for the
// next flags instead of going back to the heap. Under the address sanitizer
// a kept block stays poisoned until it is handed out again, so a stray read
// of it is still caught.
constexpr size_t kFlagBlock = 32;

// A linked list threaded through the kept blocks themselves: the link lies in the first bytes of a
// block that holds no flag at the moment.
struct KeptFlagBlocks {
  struct Block {
    Block* next;
  };
  Block* first = nullptr;
  ~KeptFlagBlocks();
};
thread_local KeptFlagBlocks keptFlags;
// Set once the thread's kept blocks are gone (at the thread's end): later
// flags go straight back to the heap.
thread_local bool keptFlagsClosed = false;

void Poison(void* block, bool poisoned) {
  if (poisoned)
    ASAN_POISON_MEMORY_REGION(block, kFlagBlock);
  else
    ASAN_UNPOISON_MEMORY_REGION(block, kFlagBlock);
}

KeptFlagBlocks::~KeptFlagBlocks() {
  // Set before the blocks go. This bool has no destructor, so a flag released later in the
  // thread's end can still read it and avoid the ended list.
  keptFlagsClosed = true;
  while (first) {
    Block* b = first;
    // The link can be read only after the poison is lifted, and the block must go back to the heap
    // unpoisoned.
    Poison(b, false);
    first = b->next;
    ::operator delete(b);
  }
}

// allocate_shared rebinds this to the library's own type, which holds the reference counts
// together with the bool. T is therefore not bool when memory is asked for, and kKept tests the
// real size and alignment.
template <class T>
struct FlagAllocator {
  using value_type = T;
  FlagAllocator() = default;
  template <class U>
  FlagAllocator(const FlagAllocator<U>&) {}  // NOLINT: rebinding is implicit
  static constexpr bool kKept = sizeof(T) <= kFlagBlock && alignof(T) <= alignof(std::max_align_t);

  T* allocate(size_t n) {
    if (!kKept || n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
    // A fresh block gets the full kFlagBlock bytes even for a smaller T, since once kept it may be
    // handed out for another type that fits. The closed flag is tested first so that an ended list
    // is not touched.
    if (keptFlagsClosed || !keptFlags.first) return static_cast<T*>(::operator new(kFlagBlock));
    KeptFlagBlocks::Block* b = keptFlags.first;
    Poison(b, false);
    keptFlags.first = b->next;
    return reinterpret_cast<T*>(b);
  }
  void deallocate(T* p, size_t n) {
    // The first two tests mirror allocate: a block too small or too large for the pool must never
    // enter the list.
    if (!kKept || n != 1 || keptFlagsClosed) {
      ::operator delete(p);
      return;
    }
    auto* b = reinterpret_cast<KeptFlagBlocks::Block*>(p);
    // The link is written before the block is poisoned, as writing it afterwards would itself be
    // reported.
    b->next = keptFlags.first;
    keptFlags.first = b;
    Poison(b, true);
  }
  template <class U>
  bool operator==(const FlagAllocator<U>&) const {
    // The allocator holds no state, so any instance may free what another allocated. A flag
    // released on another thread simply joins that thread's list, as all blocks come from the
    // global operator new.
    return true;
  }
};

const Tag& DefaultLayer() {
  static const Tag layer("Default");
  return layer;
}
}  // namespace

// The engine data is built in place in engineStorage_, raw bytes without an initializer, so the
// later member initialization does not overwrite it.
SceneObject::SceneObject(std::string name)
    : id_(SceneDetail::NextObjectId()++),
      engine_(new (engineStorage_) EngineData()),
      name_(std::move(name)),
      layer_(DefaultLayer()),
      alive_(std::allocate_shared<bool>(FlagAllocator<bool>(), true)) {}

// The header knows EngineData only by name and must give the storage a fixed size. When the struct
// outgrows it, the array in the header and this number go up together.
static_assert(sizeof(SceneObject::EngineData) <= 176, "engineStorage_ holds the engine data");

// The flag falls first, so references already read null while the components and children are
// destroyed after this body. The engine data needs an explicit destructor call, which frees
// worldInverse; it is gone before those members, so their destructors must not use this object's
// engine_.
SceneObject::~SceneObject() {
  if (alive_) *alive_ = false;
  engine_->~EngineData();
}

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_ || o->destroyed_) return false;
  return true;
}

void SceneObject::syncCrowd() const { Scene::Current().impl().crowd.sync(*this); }

void SceneObject::setTag(const std::string& t) { setTag(Tag(t)); }

void SceneObject::setTag(const Tag& t) {
  const Tag before = tag_;
  tag_ = t;
  if (tag_ == before) return;
  // Kin are told apart by their tags.
  if (engine_->shapeSlot >= 0) {
    ContactTable& table = Scene::Current().impl().contacts;
    table.setKin(engine_->shapeSlot, table.kinOf(*this));
  }
  if (crowd_ >= 0) Scene::Current().impl().crowd.noteKin(*this);
}

// Two handlers of class A that both leave kin unheard give A's key. One handler of A and one of B,
// a handler that does hear kin, or no handlers at all give null. Components without contact
// handlers do not count.
const void* SceneObject::kinClass() const {
  const void* kin = nullptr;
  for (const auto& c : components_) {
    if (c->removed() || !(c->hearsEnter() || c->hearsExit())) continue;
    if (!c->kinUnheard() || (kin && kin != c->typeKey())) return nullptr;
    kin = c->typeKey();
  }
  return kin;
}

void SceneObject::leaveCrowd() {
  if (crowd_ >= 0) Scene::Current().impl().crowd.leave(*this, false);
}

void SceneObject::setActive(bool shown) {
  // A repeated show or hide stops here and leaves the epoch alone, so the scene need not look
  // again at components it found hidden.
  if (active_ == shown) return;
  active_ = shown;
  if (crowd_ >= 0) Scene::Current().impl().crowd.noteShown(*this);
  ++SceneDetail::ShowEpoch();
  SceneDetail::WakeShapes(this);
}

void SceneObject::setParent(SceneObject* newParent) {
  // A null parent means the scene root, but a template root has a null parent too. The inScene
  // test lets that case through to the error below instead of passing it as already done.
  if (newParent == parent_ && (newParent || engine_->inScene)) return;
  leaveCrowd();
  // Starts at the new parent itself, so putting an object under itself is refused as well.
  for (SceneObject* p = newParent; p; p = p->parent_)
    if (p == this) {
      Log::Error("setParent: " + name_ + " cannot go under its own descendant");
      return;
    }
  const bool toScene = newParent ? newParent->engine_->inScene : true;
  if (engine_->inScene && !toScene) {
    Log::Error("setParent: scene object " + name_ + " cannot move into a template");
    return;
  }
  Scene& scene = Scene::Current();
  std::vector<std::unique_ptr<SceneObject>>* from = nullptr;
  if (parent_) {
    from = &parent_->children_;
  } else if (engine_->inScene) {
    from = &scene.roots_;
  } else {
    Log::Error("setParent: " + name_ + " is a template root owned by the resources");
    return;
  }
  auto it = std::find_if(from->begin(), from->end(),
                         [this](const std::unique_ptr<SceneObject>& p) { return p.get() == this; });
  if (it == from->end()) return;
  // Ownership is taken out before the erase; erasing the full entry would destroy this object
  // while its own method runs.
  std::unique_ptr<SceneObject> self = std::move(*it);
  from->erase(it);
  ++SceneDetail::ShowEpoch();
  parent_ = newParent;
  if (newParent) {
    // Pending children are made first, so they keep the leading indices and the newcomer comes
    // after them. This also takes a marching parent out of the crowd.
    newParent->makeChildren();
    if (uiBelow_) newParent->markUiBelow();
    newParent->children_.push_back(std::move(self));
  } else {
    scene.roots_.push_back(std::move(self));
  }
  // All three parts depend on the parent. The new parent's childMask may also claim that every
  // child is stale, and that becomes true for the newcomer only through this mark.
  SceneDetail::MarkDirty(this);
  if (toScene && !engine_->inScene) SceneDetail::EnterScene(this, scene);
}

SceneObject* SceneObject::findChild(const std::string& name) const {
  makeChildren();
  for (auto& ch : children_)
    if (ch->name_ == name) return ch.get();
  return nullptr;
}

SceneObject* SceneObject::find(const std::string& path) const {
  const SceneObject* at = this;
  size_t start = 0;
  // For "Choose/ChooseTag" the slash is at 6, so "Choose" is looked up, start becomes 7, and the
  // rest is the last name. An empty path or a trailing slash looks for a child with an empty name.
  // The search begins among the children, not with this object.
  while (at) {
    const size_t slash = path.find('/', start);
    const std::string part =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    at = at->findChild(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<SceneObject*>(at);
}

void SceneObject::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  // A marcher stays in the crowd when it is moved: its record takes the new place too, or a later
  // sync could bring back the old one.
  if (crowd_ >= 0) Scene::Current().impl().crowd.place(*this, p);
  SceneDetail::MarkDirty(this, SceneDetail::kMoved);
}

void SceneObject::setLocalEulerAngles(const Vec3& e) {
  leaveCrowd();
  localEuler_ = e;
  SceneDetail::MarkDirty(this);
}

void SceneObject::setLocalScale(const Vec3& s) {
  leaveCrowd();
  localScale_ = s;
  // The world rotation leaves scale out, so its cache remains valid.
  SceneDetail::MarkDirty(this, SceneDetail::kScaled);
}

Vec3 SceneObject::position() const { return SceneDetail::World(*this).worldPosition; }

void SceneObject::setPosition(const Vec3& world) {
  if (!parent_) {
    setLocalPosition(world);
    return;
  }
  // worldMatrix reads the cached fields as they are, so the parent must be brought up to date
  // before its inverse is made. The inverse is kept on the parent, and siblings placed one after
  // another share a single inversion.
  SceneDetail::World(*parent_);
  EngineData& pe = *parent_->engine_;
  if (!pe.inverseValid) {
    if (!pe.worldInverse) pe.worldInverse = std::make_unique<Mat4>();
    *pe.worldInverse = pe.worldMatrix().inverse();
    pe.inverseValid = true;
  }
  setLocalPosition(pe.worldInverse->transformPoint(world));
}

void SceneObject::translate(const Vec3& delta) {
  // The delta is in world units: under an unturned parent scaled by 2, a step of 1 changes the
  // local position by 0.5.
  setPosition(position() + SceneDetail::WorldRotation(*this) * delta);
}

void SceneObject::translateWorld(const Vec3& delta) { setPosition(position() + delta); }

Mat4 SceneObject::localToWorld() const { return SceneDetail::World(*this).worldMatrix(); }

Vec3 SceneObject::lossyScale() const { return SceneDetail::World(*this).worldScale; }

Mat3 SceneObject::worldRotation() const { return SceneDetail::WorldRotation(*this); }

MeshRenderer* SceneObject::addRenderer() {
  if (!renderer_) renderer_.emplace();
  return &*renderer_;
}
TextLabel* SceneObject::addLabel() {
  if (!label_) label_ = std::make_unique<TextLabel>();
  return label_.get();
}
UiElement* SceneObject::addUi() {
  if (!ui_) ui_ = std::make_unique<UiElement>();
  markUiBelow();
  return ui_.get();
}

void SceneObject::markUiBelow() {
  // Stops at the first marked ancestor, because a marked object has all its ancestors marked.
  // setParent and adoptChild keep this true when they attach a marked subtree.
  for (SceneObject* o = this; o && !o->uiBelow_; o = o->parent_) o->uiBelow_ = true;
}
TriggerShape* SceneObject::addShape() {
  if (!shape_) {
    shape_.emplace();
    if (engine_->inScene) Scene::Current().registerShape(this);
  } else if (engine_->shapeSlot >= 0) {
    // The caller may change the shape: the next contact step reads it again.
    Scene::Current().impl().contacts.wake(engine_->shapeSlot);
  }
  return &*shape_;
}
CameraData* SceneObject::addCamera() {
  if (!camera_) camera_ = std::make_unique<CameraData>();
  return camera_.get();
}
ParticleEffect* SceneObject::addParticles() {
  if (!particles_) particles_ = std::make_unique<ParticleEffect>();
  return particles_.get();
}
Animator* SceneObject::addAnimator() {
  if (!animator_) animator_ = std::make_unique<Animator>();
  return animator_.get();
}
StandIn* SceneObject::addStandIn() {
  if (!standIn_) standIn_.emplace();
  return &*standIn_;
}
SoundSource* SceneObject::addSound() {
  if (!sound_) sound_ = std::make_unique<SoundSource>();
  return sound_.get();
}

void SceneObject::attachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  // freeComponent asks the component again and subtracts the answer, so hearsEnter and hearsExit
  // must give the same result for the component's whole life.
  hearEnter_ = uint16_t(hearEnter_ + raw->hearsEnter());
  hearExit_ = uint16_t(hearExit_ + raw->hearsExit());
  components_.push_back(std::move(c));
  // Comes after the component is in the list, which kinClass walks.
  noteHears();
  if (engine_->inScene && !destroyed_) Scene::Current().registerComponent(raw);
}

bool SceneObject::componentRemoved(const Component* c) const { return c->removed_; }

void SceneObject::copyStateFrom(const SceneObject& o) {
  // The fields are read directly below, without the getters that would sync a marcher first.
  if (o.crowd_ >= 0) o.syncCrowd();
  tag_ = o.tag_;
  layer_ = o.layer_;
  active_ = o.active_;
  localPosition_ = o.localPosition_;
  localEuler_ = o.localEuler_;
  localScale_ = o.localScale_;
  auto dup = [](const auto& p) {
    using T = typename std::decay_t<decltype(p)>::element_type;
    return p ? std::make_unique<T>(*p) : nullptr;
  };
  renderer_ = o.renderer_;
  label_ = dup(o.label_);
  ui_ = dup(o.ui_);
  // The shape is only copied, not registered; EnterScene does that when the copy comes into the
  // scene.
  shape_ = o.shape_;
  camera_ = dup(o.camera_);
  particles_ = dup(o.particles_);
  animator_ = dup(o.animator_);
  sound_ = dup(o.sound_);
  standIn_ = o.standIn_;
  if (ui_) markUiBelow();
  SceneDetail::MarkDirty(this);
}

void SceneObject::reserveParts(size_t components, size_t children) {
  components_.reserve(components_.size() + components);
  children_.reserve(children_.size() + children);
}

void SceneObject::adoptChild(std::unique_ptr<SceneObject> child) {
  makeChildren();
  child->parent_ = this;
  if (child->uiBelow_) markUiBelow();
  // A fresh copy still has every flag set, so this returns at once; an object whose transform was
  // already read is marked here.
  SceneDetail::MarkDirty(child.get());
  children_.push_back(std::move(child));
}

void SceneObject::makeChildren() const {
  // Asked for a child or given one: a marcher's record has none to stand for.
  if (crowd_ >= 0) const_cast<SceneObject*>(this)->leaveCrowd();
  if (!childrenFrom_) return;
  const SceneObject* from = childrenFrom_;
  // Cleared before the copying, because adoptChild calls makeChildren again and would otherwise
  // start over without end.
  childrenFrom_ = nullptr;
  auto* self = const_cast<SceneObject*>(this);
  const size_t first = children_.size();
  CopyMap map;
  self->children_.reserve(first + from->children_.size());
  for (auto& ch : from->children_) self->adoptChild(SceneDetail::CopyTree(*ch, map));
  // Runs once all siblings are copied into the one shared map, and before any of them enters the
  // scene.
  map.tellClones();
  if (engine_->inScene && !destroyed_)
    for (size_t i = first; i < children_.size(); ++i)
      SceneDetail::EnterScene(children_[i].get(), Scene::Current());
  // This loop walks components_ directly, so OnChildrenMade must not add components to this object
  // or free them.
  for (auto& c : components_)
    if (!c->removed()) c->OnChildrenMade();
}

void SceneObject::noteHears() {
  if (engine_->shapeSlot >= 0) {
    ContactTable& table = Scene::Current().impl().contacts;
    table.setHears(engine_->shapeSlot, hearsEnter(), hearsExit());
    table.setKin(engine_->shapeSlot, table.kinOf(*this));
  }
  if (crowd_ >= 0) {
    Scene::Current().impl().crowd.noteHears(*this);
    Scene::Current().impl().crowd.noteKin(*this);
  }
}

void SceneObject::adoptComponent(std::unique_ptr<Component> c) {
  c->object_ = this;
  hearEnter_ = uint16_t(hearEnter_ + c->hearsEnter());
  hearExit_ = uint16_t(hearExit_ + c->hearsExit());
  components_.push_back(std::move(c));
}

void SceneObject::freeComponent(Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  if (it == components_.end()) return;
  // The counts are taken back before the erase, which frees the component. Until then a removed
  // component still counts here, though kinClass already skips it.
  hearEnter_ = uint16_t(hearEnter_ - c->hearsEnter());
  hearExit_ = uint16_t(hearExit_ - c->hearsExit());
  components_.erase(it);
  noteHears();
}
