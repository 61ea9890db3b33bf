/*
 * Holds the marching records as four parallel arrays (walk_, touch_, order_, cold_) that share one
 * index and stay sorted by their owners' per-frame order. Outside code names a record by its
 * handle, which indexOf_ turns into the current index, because joins and compaction move records.
 * join inserts a record and run steps those due before a bound. leave only marks one, and
 * endOfFrame later empties its place and hands its owner back to the ordinary per-frame steps.
 * Frames and routes are shared between records and counted by reference.
 */
#include "platform/CrowdTable.h"

#include <algorithm>
#include <cmath>

#include "platform/ContactTable.h"
#include "platform/SceneInternal.h"

namespace {
// Exactly +0: the crowd places an object by its parent's frame alone, so
// the object itself must not turn (a -0 angle could give other zeros).
bool PlainZero(const Vec3& v) {
  return v.x == 0 && v.y == 0 && v.z == 0 && !std::signbit(v.x) && !std::signbit(v.y) &&
         !std::signbit(v.z);
}

// The turn of an object with no turn of its own, as the transform cache
// works it out.
const Mat3& NoTurn() {
  static const Mat3 r = Mat3::FromEulerDegrees(Vec3(0, 0, 0));
  return r;
}

bool SameShape(const TriggerShape& a, const TriggerShape& b) {
  return a.kind == b.kind && a.center == b.center && a.size == b.size && a.radius == b.radius;
}

// Reads the frame from its parent again when the parent's transform cache
// was worked out since, or is stale.
void Refresh(MarchFrame& f) {
  // Set before the early return too, so that boxOf does not ask again within the same epoch when
  // the parent has not changed.
  f.moveEpoch = Crowd::MoveEpoch();
  const SceneObject* p = f.parent;
  if (!p) return;
  const SceneObject::EngineData& pe = *p->engine_;
  if (f.read && !pe.dirty && !pe.rotationDirty && pe.serial == f.serial) return;
  const SceneObject::EngineData& w = SceneDetail::World(*p);
  const Mat3& turn = SceneDetail::WorldRotation(*p);
  for (int k = 0; k < 9; ++k) f.linear[k] = w.linear[k];
  f.pos = w.worldPosition;
  // The object's own scale is 1: its world scale is its parent's times 1.
  f.scale = {w.worldScale.x * 1.0f, w.worldScale.y * 1.0f, w.worldScale.z * 1.0f};
  f.inverse = w.worldMatrix().inverse();
  f.turn = turn * NoTurn();
  f.root = false;
  Crowd::SetLanes(f);
  // Read after World and WorldRotation, through the reference pe, so that it is the serial of the
  // cache as it stands once they have run.
  f.serial = pe.serial;
  f.read = true;
  // The extents in boxOffset and boxHalf were worked out with the old scale; -1 matches no shape
  // number, so boxOf works them out again. The new version likewise tells boxOf that a record's
  // world place, kept under the old version, no longer holds.
  f.boxShape = -1;
  ++f.version;
}

bool Shown(MarchFrame& f) {
  if (!f.parent) return true;
  const long epoch = SceneDetail::ShowEpoch();
  // The parent chain is asked once per show epoch for each frame, however many records share it.
  // Only the parent counts here; the object's own state is the record's kHidden flag.
  if (f.shownEpoch != epoch) {
    f.shown = f.parent->activeInHierarchy();
    f.shownEpoch = epoch;
  }
  return f.shown;
}

CrowdTable& TheCrowd() { return Scene::Current().impl().crowd; }
}  // namespace

CrowdTable::CrowdTable() {
  rootFrame_.turn = NoTurn();
  Crowd::SetLanes(rootFrame_);
}
CrowdTable::~CrowdTable() = default;

// Kinds are told apart by address and the pointer is kept, so a Kind must outlive the table.
// Numbers are never given back, and the number has to fit the top byte of a record's flags.
int CrowdTable::kindNumber(const Crowd::Kind& kind) {
  for (size_t k = 0; k < kinds_.size(); ++k)
    if (kinds_[k] == &kind) return static_cast<int>(k);
  kinds_.push_back(&kind);
  return static_cast<int>(kinds_.size()) - 1;
}

// One frame serves all records under the same parent, and each call adds a reference that
// release(MarchFrame*) takes back. Objects without a parent share rootFrame_, which is not
// counted.
MarchFrame* CrowdTable::frameFor(const SceneObject* parent) {
  if (!parent) return &rootFrame_;
  auto it = frameOf_.find(parent);
  MarchFrame* f;
  if (it != frameOf_.end()) {
    f = it->second;
  } else {
    if (!freeFrames_.empty()) {
      f = freeFrames_.back();
      freeFrames_.pop_back();
      *f = MarchFrame{};
    } else {
      frames_.push_back(std::make_unique<MarchFrame>());
      f = frames_.back().get();
    }
    f->parent = parent;
    f->root = false;
    frameOf_[parent] = f;
  }
  ++f->refs;
  return f;
}

void CrowdTable::release(MarchFrame* f) {
  if (!f || f == &rootFrame_) return;
  // With the last reference gone the parent's entry is erased, so a later object at the same
  // address gets a fresh frame. The memory stays in frames_ and is reused through freeFrames_.
  if (--f->refs > 0) return;
  frameOf_.erase(f->parent);
  f->parent = nullptr;
  freeFrames_.push_back(f);
}

void CrowdTable::shapeInFrame(MarchFrame& f, int32_t shape) const {
  f.boxSphere = ShapeExtents(shapes_[size_t(shape)], f.scale, f.boxOffset, f.boxHalf);
  f.boxOffsetLanes = MarchLanes{f.boxOffset[0], f.boxOffset[1], f.boxOffset[2], 0};
  f.boxHalfLanes = MarchLanes{f.boxHalf[0], f.boxHalf[1], f.boxHalf[2], 0};
  f.boxShape = shape;
}

// The points are hashed by address, not by content. refs is left out because release looks a route
// up by its shared copy, whose count differs from the 0 stored in the key.
size_t CrowdTable::RouteHash::operator()(const MarchRoute& r) const {
  size_t h = std::hash<const void*>()(r.points);
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix(r.pointCount);
  mix(r.legs);
  mix(std::hash<float>()(r.legTime));
  mix(std::hash<float>()(r.pace));
  mix(std::hash<float>()(r.lateStart));
  return h;
}

const MarchRoute* CrowdTable::routeFor(const MarchRoute& route) {
  MarchRoute key = route;
  key.refs = 0;
  auto it = routes_.find(key);
  if (it == routes_.end()) it = routes_.emplace(key, std::make_unique<MarchRoute>(key)).first;
  ++it->second->refs;
  return it->second.get();
}

void CrowdTable::release(const MarchRoute* route) {
  if (!route) return;
  auto it = routes_.find(*route);
  // Only the table's own shared copy is counted down; an equal route held elsewhere changes
  // nothing.
  if (it == routes_.end() || it->second.get() != route) return;
  if (--it->second->refs == 0) routes_.erase(it);
}

void CrowdTable::setRoute(Marcher& m, const MarchRoute& route) {
  const MarchRoute* old = m.route;
  // The new route is taken before the old one is released. If both are the same route with one
  // reference, the count goes 1, 2, 1; the other way round it would reach 0 and the route would be
  // deleted while still needed.
  m.route = routeFor(route);
  release(old);
}

// Equal shapes share a number. Shapes are never taken out of shapes_, so a number kept in a Touch
// or a frame stays valid.
int32_t CrowdTable::shapeOf(const SceneObject& o) {
  if (!o.shape()) return 0;
  const TriggerShape& s = *o.shape();
  for (size_t k = 0; k < shapes_.size(); ++k)
    if (SameShape(shapes_[k], s)) return static_cast<int32_t>(k);
  shapes_.push_back(s);
  return static_cast<int32_t>(shapes_.size()) - 1;
}

// Adds the object to the crowd, or returns false and changes nothing when it does not qualify. On
// success the owner is marked as marching and the record, not the object, holds the current place.
bool CrowdTable::join(Component& owner, const Crowd::Kind& kind, const Marcher& start) {
  SceneObject* o = owner.object();
  // Joins are refused during run, since an insertion would move the records being stepped. An
  // owner that left this frame is refused as well, because marching_ stays set until endOfFrame.
  if (running_ || !o || o->crowd_ >= 0 || owner.marching_ || owner.removed_ || owner.order_ == 0)
    return false;
  // Children rule an object out because the record moves without marking any child's transform as
  // stale.
  if (!o->engine_->inScene || o->destroyed_ || !o->children_.empty()) return false;
  if (!PlainZero(o->localEuler_) || !(o->localScale_ == Vec3(1, 1, 1))) return false;

  // In the owners' per-frame order: nearly always at the end.
  const long order = owner.order_;
  size_t i = walk_.size();
  // Emptied places keep their order_ value, so the array is still sorted and the binary search
  // holds.
  if (i > 0 && order_[i - 1] > order)
    i = size_t(std::lower_bound(order_.begin(), order_.end(), order) - order_.begin());
  int32_t handle;
  if (!freeHandles_.empty()) {
    handle = freeHandles_.back();
    freeHandles_.pop_back();
  } else {
    handle = static_cast<int32_t>(indexOf_.size());
    indexOf_.push_back(-1);
  }

  Marcher m = start;
  m.local = o->localPosition_;
  // Only the owner's bits are taken from start; the engine's bits are set afresh. The kind goes in
  // the top byte, so kind number 2 adds 0x02000000.
  m.flags = (start.flags & Marcher::kOwnerBits) | (o->active_ ? 0u : Marcher::kHidden) |
            (uint32_t(kindNumber(kind)) << kKindShift);
  m.frame = frameFor(o->parent_);
  m.route = routeFor(start.route ? *start.route : MarchRoute{});
  m.seen = 0;
  Touch t;
  t.handle = handle;
  t.shape = shapeOf(*o);
  t.kin = Scene::Current().impl().contacts.kinOf(*o);
  walk_.insert(walk_.begin() + std::ptrdiff_t(i), m);
  touch_.insert(touch_.begin() + std::ptrdiff_t(i), t);
  order_.insert(order_.begin() + std::ptrdiff_t(i), order);
  const uint8_t hears = uint8_t((o->hearsEnter() ? 1 : 0) | (o->hearsExit() ? 2 : 0));
  cold_.insert(cold_.begin() + std::ptrdiff_t(i), Cold{o, &owner, o->id(), handle, hears});
  // Every record from i on has moved up by one, so its handle must point to the new index. Emptied
  // places have handle -1 and are passed over.
  for (size_t r = i; r < cold_.size(); ++r)
    if (cold_[r].handle >= 0) indexOf_[size_t(cold_[r].handle)] = static_cast<int32_t>(r);

  o->crowd_ = handle;
  owner.marching_ = true;
  Scene::Impl& im = Scene::Current().impl();
  im.joined = true;
  // An object that already had a contact slot hands it to the record now; otherwise setSlot is
  // called when the slot is given.
  if (o->engine_->shapeSlot >= 0) setSlot(*o, o->engine_->shapeSlot);
  return true;
}

void CrowdTable::setSlot(const SceneObject& o, int32_t slot) {
  Touch& t = touch_[size_t(indexOf_[size_t(o.crowd_)])];
  t.slot = slot;
  t.shape = shapeOf(o);
  // The record stays out of contacts until recheck finds that it takes part, so box returns false
  // for it until then.
  walk_[size_t(indexOf_[size_t(o.crowd_)])].flags &= ~Marcher::kTakesPart;
  Scene::Current().impl().contacts.drive(slot, o.crowd_);
}

void CrowdTable::recheck(int32_t handle, bool takesPart, const SceneObject& o) {
  const size_t i = size_t(indexOf_[size_t(handle)]);
  touch_[i].shape = shapeOf(o);
  if (takesPart)
    walk_[i].flags |= Marcher::kTakesPart;
  else
    walk_[i].flags &= ~Marcher::kTakesPart;
}

// The record is marked but not taken out, since this can happen while run walks the arrays. Its
// handle keeps its index until endOfFrame. sync comes first because it needs crowd_ and copies the
// last place back into the object. The kind's left is called last, when the object is no longer in
// the crowd, and only if the owner stays.
void CrowdTable::leave(SceneObject& o, bool gone) {
  if (o.crowd_ < 0) return;
  const int32_t handle = o.crowd_;
  const size_t i = size_t(indexOf_[size_t(handle)]);
  sync(o);
  Marcher& m = walk_[i];
  Touch& t = touch_[i];
  if (t.slot >= 0) Scene::Current().impl().contacts.undrive(t.slot);
  t.slot = -1;
  clear(t.partners);
  o.crowd_ = -1;
  m.flags |= kLeft | (gone ? kGone : 0u) | Marcher::kHidden;
  m.flags &= ~Marcher::kTakesPart;
  leftList_.push_back(handle);
  if (!gone) kinds_[m.flags >> kKindShift]->left(*cold_[i].owner, m);
}

void CrowdTable::sync(const SceneObject& o) {
  Marcher& m = walk_[size_t(indexOf_[size_t(o.crowd_)])];
  if (!(m.flags & (Marcher::kPlaceStale | Marcher::kTurnStale))) return;
  // The object is const to its readers, yet its place and turn are copies that lag behind the
  // record; they are brought up to date here, on demand.
  auto& self = const_cast<SceneObject&>(o);
  if (m.flags & Marcher::kPlaceStale) {
    // What setLocalPosition would have done: no children to mark, and the
    // contact step reads the record itself.
    self.localPosition_ = m.local;
    self.engine_->dirty = true;
    self.engine_->inverseValid = false;
  }
  if ((m.flags & Marcher::kTurnStale) && self.standIn_)
    self.standIn_->turn = Vec3(0, kinds_[m.flags >> kKindShift]->heading(m.faceX, m.faceY), 0);
  m.flags &= ~(Marcher::kPlaceStale | Marcher::kTurnStale);
}

void CrowdTable::place(const SceneObject& o, const Vec3& local) {
  Marcher& m = walk_[size_t(indexOf_[size_t(o.crowd_)])];
  m.local = local;
  // boxOf takes m.world as current when seen equals the frame's version, so seen is reset along
  // with the new place. The object already has this place, hence no kPlaceStale.
  m.seen = 0;
  m.flags &= ~Marcher::kPlaceStale;
}

void CrowdTable::noteKin(SceneObject& o) {
  const Touch& t = touch_[size_t(indexOf_[size_t(o.crowd_)])];
  if (t.kin != Scene::Current().impl().contacts.kinOf(o)) leave(o, false);
}

void CrowdTable::noteShown(const SceneObject& o) {
  Marcher& m = walk_[size_t(indexOf_[size_t(o.crowd_)])];
  if (o.activeSelf())
    m.flags &= ~Marcher::kHidden;
  else
    m.flags |= Marcher::kHidden;
}

void CrowdTable::noteHears(const SceneObject& o) {
  cold_[size_t(indexOf_[size_t(o.crowd_)])].hears =
      uint8_t((o.hearsEnter() ? 1 : 0) | (o.hearsExit() ? 2 : 0));
}

// Steps the owner of a record that left but has not yet returned to the per-frame steps, so that
// it keeps its turn in the order. kGone is tested first because an emptied place has no owner or
// object.
void CrowdTable::stepLeft(size_t i, float dt) {
  if (walk_[i].flags & kGone) return;
  Component* c = cold_[i].owner;
  SceneObject* o = cold_[i].object;
  // As the frame's own loop would step it.
  if (c->removed_ || !c->started_ || !o->activeSelf() || o->isDestroyed()) return;
  if (o->parent() && !o->parent()->activeInHierarchy()) return;
  c->Update(dt);
}

// Takes the records whose order lies below bound. With orders 3, 5, 9, at 0 and bound 6, end is 2:
// the records of 3 and 5 step, and the next call starts at 2.
size_t CrowdTable::run(size_t at, long bound, float dt) {
  const size_t n = walk_.size();
  if (at >= n || order_[at] >= bound) return at;
  size_t end = n;
  if (order_[n - 1] >= bound)
    end = size_t(std::lower_bound(order_.begin() + std::ptrdiff_t(at), order_.end(), bound) -
                 order_.begin());
  // The kinds' steps get pointers into walk_, so join must refuse until this is cleared.
  running_ = true;
  // Runs of records of one kind that step now, in pieces small enough to
  // stay in the cache between the check here and the owner's step.
  constexpr size_t kPiece = 256;
  size_t i = at;
  while (i < end) {
    const uint32_t flags = walk_[i].flags;
    if (flags & kLeft) {
      stepLeft(i, dt);
      ++i;
      continue;
    }
    if ((flags & Marcher::kHidden) || !Shown(*walk_[i].frame)) {
      ++i;
      continue;
    }
    const uint32_t kind = flags >> kKindShift;
    size_t j = i + 1;
    const size_t last = std::min(end, i + kPiece);
    // Runs of records share a frame (a building's soldiers), shown or not
    // for the whole check.
    const MarchFrame* shown = walk_[i].frame;
    while (j < last) {
      const uint32_t f = walk_[j].flags;
      // A break leaves record j to the outer loop, which steps or skips it by its own flags. As
      // each piece is checked only after the one before has stepped, a record that left or was
      // hidden in that step is noticed.
      if ((f & (kLeft | Marcher::kHidden)) || (f >> kKindShift) != kind) break;
      if (walk_[j].frame != shown) {
        if (!Shown(*walk_[j].frame)) break;
        shown = walk_[j].frame;
      }
      ++j;
    }
    kinds_[kind]->step(&walk_[i], &walk_[j], dt);
    i = j;
  }
  running_ = false;
  return end;
}

// Gives back all that a left record holds. The order_ value stays, so the array remains sorted
// until compact. An owner that is to return keeps marching_ set until endOfFrame clears it, while
// that of one that goes is cleared here, so the owner must still exist at this point.
void CrowdTable::bury(size_t i, std::vector<Component*>& returning) {
  Marcher& m = walk_[i];
  Cold& c = cold_[i];
  if (!(m.flags & kGone) && c.owner && !c.owner->removed_)
    returning.push_back(c.owner);
  else if (c.owner)
    c.owner->marching_ = false;
  clear(touch_[i].partners);
  touch_[i].handle = -1;
  release(m.frame);
  m.frame = &rootFrame_;
  release(m.route);
  m.route = nullptr;
  m.flags = kLeft | kGone | Marcher::kHidden;
  // The handle becomes free only now, because leftList_ still named the record by it.
  if (c.handle >= 0) {
    indexOf_[size_t(c.handle)] = -1;
    freeHandles_.push_back(c.handle);
  }
  c = Cold{};
  ++buried_;
}

void CrowdTable::compact() {
  size_t w = 0;
  for (size_t r = 0; r < walk_.size(); ++r) {
    if (walk_[r].flags & kGone) continue;
    // The relative order is kept, so order_ stays sorted. A Touch is copied with the number of its
    // spill list; the old place is then overwritten or cut off by resize, so one record is left
    // holding that list.
    if (w != r) {
      walk_[w] = walk_[r];
      touch_[w] = touch_[r];
      order_[w] = order_[r];
      cold_[w] = cold_[r];
      indexOf_[size_t(cold_[w].handle)] = static_cast<int32_t>(w);
    }
    ++w;
  }
  walk_.resize(w);
  touch_.resize(w);
  order_.resize(w);
  cold_.resize(w);
  buried_ = 0;
}

bool CrowdTable::endOfFrame(std::vector<Component*>& stepping) {
  if (leftList_.empty()) return false;
  std::vector<Component*> returning;
  for (int32_t handle : leftList_) {
    const int32_t i = indexOf_[size_t(handle)];
    if (i >= 0) bury(size_t(i), returning);
  }
  leftList_.clear();
  // Moving the arrays waits until more than one place in eight is empty. Of 100 records, 12 empty
  // ones stay (96 is not above 100) and 13 bring on the pass (104).
  if (buried_ * 8 > walk_.size() || buried_ == walk_.size()) compact();
  if (returning.empty()) return false;
  // Back into the per-frame steps, in component order. They left in the
  // order things happened to them (a contact's pair order, a handler's), not
  // in component order, and the merge needs both halves sorted: a pair that
  // stayed out of order would let run() step the records between them ahead
  // of the components they follow.
  auto byOrder = [](const Component* a, const Component* b) { return a->order_ < b->order_; };
  for (Component* c : returning) c->marching_ = false;
  std::sort(returning.begin(), returning.end(), byOrder);
  // Kept as an index, since the insert may reallocate stepping. With orders 2, 7 in stepping and 5
  // returning, the array becomes 2, 7, 5 and the merge makes it 2, 5, 7.
  const size_t mid = stepping.size();
  stepping.insert(stepping.end(), returning.begin(), returning.end());
  std::inplace_merge(stepping.begin(), stepping.begin() + std::ptrdiff_t(mid), stepping.end(),
                     byOrder);
  return true;
}

// --- small lists of slots

void CrowdTable::add(Slots& s, int32_t slot) {
  if (s.spill < 0 && s.count < Slots::kInline) {
    s.inline_[s.count++] = slot;
    return;
  }
  if (s.spill < 0) {
    if (!freeSpills_.empty()) {
      s.spill = freeSpills_.back();
      freeSpills_.pop_back();
    } else {
      s.spill = static_cast<int32_t>(spills_.size());
      spills_.emplace_back();
    }
    spills_[size_t(s.spill)].assign(s.inline_, s.inline_ + s.count);
  }
  spills_[size_t(s.spill)].push_back(slot);
  ++s.count;
}

void CrowdTable::remove(Slots& s, int32_t slot) {
  int32_t* p = s.spill >= 0 ? spills_[size_t(s.spill)].data() : s.inline_;
  for (int32_t k = 0; k < s.count; ++k)
    if (p[k] == slot) {
      // The last entry fills the gap, so order is not kept: removing 7 from 7, 8, 9 leaves 9, 8. A
      // spilled list stays spilled however short it gets, until clear.
      p[k] = p[s.count - 1];
      --s.count;
      if (s.spill >= 0)
        spills_[size_t(s.spill)].pop_back();
      else
        p[s.count] = Slots::kUnused;
      return;
    }
}

void CrowdTable::replace(Slots& s, int32_t from, int32_t to) {
  int32_t* p = s.spill >= 0 ? spills_[size_t(s.spill)].data() : s.inline_;
  for (int32_t k = 0; k < s.count; ++k)
    if (p[k] == from) {
      p[k] = to;
      return;
    }
}

bool CrowdTable::contains(const Slots& s, int32_t slot) const {
  const int32_t* p = begin(s);
  for (int32_t k = 0; k < s.count; ++k)
    if (p[k] == slot) return true;
  return false;
}

// The spill list is emptied and goes to freeSpills_ for the next list that outgrows its place, so
// s must drop its number here.
void CrowdTable::clear(Slots& s) {
  if (s.spill >= 0) {
    spills_[size_t(s.spill)].clear();
    freeSpills_.push_back(s.spill);
    s.spill = -1;
  }
  s.count = 0;
  for (int32_t& e : s.inline_) e = Slots::kUnused;
}

// --- Crowd.h

namespace Crowd {
bool Join(Component& owner, const Kind& kind, const Marcher& start) {
  return TheCrowd().join(owner, kind, start);
}

Marcher* Of(const SceneObject& o) { return o.marching() ? TheCrowd().of(o) : nullptr; }

Component* Owner(const Marcher& m) { return TheCrowd().owner(m); }

void SetRoute(Marcher& m, const MarchRoute& route) { TheCrowd().setRoute(m, route); }

void Leave(SceneObject& o) { TheCrowd().leave(o, false); }

void RefreshFrame(MarchFrame& f) { Refresh(f); }

// Builds a frame of the caller's own, neither shared nor counted. Refresh fills it from the
// parent; the turn is then replaced by the object's own, so SetLanes has to run again.
MarchFrame FrameFor(const SceneObject& o) {
  MarchFrame f;
  f.parent = o.parent();
  Refresh(f);
  f.turn = SceneDetail::WorldRotation(o);
  SetLanes(f);
  return f;
}
}  // namespace Crowd
