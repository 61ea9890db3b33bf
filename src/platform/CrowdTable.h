#pragma once
// Engine-private: the crowd of marching records (see Crowd.h), kept in the
// order of their owners' per-frame steps, with the frames their parents
// give them, the handles their objects hold, and the contact state step 5
// keeps for each (MarchContacts).

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ContactTable.h"
#include "platform/Crowd.h"
#include "platform/Features.h"
#include "platform/SceneObject.h"

class Component;
class SceneObject;

class CrowdTable {
 public:
  CrowdTable();
  ~CrowdTable();
  CrowdTable(const CrowdTable&) = delete;
  CrowdTable& operator=(const CrowdTable&) = delete;

  /// A small list of contact slots: a few kept in place, all of them in a
  /// spill list beyond that.
  struct Slots {
    static constexpr int kInline = 4;
    // In the places of inline_ not in use: no slot and no handle.
    static constexpr int32_t kUnused = INT32_MIN;
    int32_t count = 0;
    int32_t spill = -1;
    int32_t inline_[kInline] = {kUnused, kUnused, kUnused, kUnused};
  };
  /// A marcher's contacts as step 5 keeps them: its shape's slot and the
  /// shapes it overlaps. A partner that marches too is listed as ~handle
  /// (it may change slots' order but not its handle), any other by its slot.
  struct Touch {
    int32_t slot = -1;
    int32_t handle = -1;
    int32_t shape = 0;  // into shapes_
    // Its object's kin number (ContactTable::kinOf), or -1.
    int32_t kin = -1;
    Slots partners;
  };

  // --- Crowd.h
  bool join(Component& owner, const Crowd::Kind& kind, const Marcher& start);
  /// The object leaves the crowd. `gone`: because it or its owner goes
  /// (destroyed, removed), so the owner neither takes its numbers back nor
  /// steps again.
  void leave(SceneObject& o, bool gone);
  Marcher* of(const SceneObject& o) { return &walk_[size_t(indexOf_[size_t(o.crowd_)])]; }
  Component* owner(const Marcher& m) const { return cold_[size_t(&m - walk_.data())].owner; }

  // --- the object's side
  /// The object reads its place and its stand-in's turn from its record.
  void sync(const SceneObject& o);
  /// The object was placed (setLocalPosition): the record follows.
  void place(const SceneObject& o, const Vec3& local);
  /// The record walks another route.
  void setRoute(Marcher& m, const MarchRoute& route);
  /// The object was shown or hidden itself.
  void noteShown(const SceneObject& o);
  /// The object's handlers for contact begins and ends changed.
  void noteHears(const SceneObject& o);
  /// The object's tag or handlers changed: a record whose kin changes with
  /// them leaves the crowd.
  void noteKin(SceneObject& o);

  // --- the frame
  size_t size() const { return walk_.size(); }
  /// Step 3: steps the records from `at` whose owners come before `bound`
  /// in the per-frame order; returns the first record not stepped.
  size_t run(size_t at, long bound, float dt);
  /// End of a frame: records that left are dropped once enough have left
  /// to be worth a pass; the owners of those that left without going get
  /// their per-frame step back (they are merged into `stepping`, which is in
  /// component order). Returns whether `stepping` changed.
  bool endOfFrame(std::vector<Component*>& stepping);

  // --- step 5 (MarchContacts)
  /// A marcher's shape got its contact slot.
  void setSlot(const SceneObject& o, int32_t slot);
  /// Its slot was woken: whether it takes part now, and its shape again.
  void recheck(int32_t handle, bool takesPart, const SceneObject& o);
  Slots& partnersOf(int32_t handle) { return touch_[size_t(indexOf_[size_t(handle)])].partners; }
  Touch& touch(size_t i) { return touch_[i]; }
  /// A marcher's object, its creation number, and its handlers (as above).
  SceneObject* objectOf(size_t i) const { return cold_[i].object; }
  long idOf(size_t i) const { return cold_[i].id; }
  void prefetchCold(size_t i) const { __builtin_prefetch(&cold_[i]); }
  uint8_t hearsOf(size_t i) const { return cold_[i].hears; }
  int32_t handleOf(size_t i) const { return touch_[i].handle; }
  size_t indexOf(int32_t handle) const { return size_t(indexOf_[size_t(handle)]); }
  int32_t slotOf(int32_t handle) const { return touch_[indexOf(handle)].slot; }
  /// The world box of record i's shape, from its place and frame; false when
  /// it takes no part in contacts now.
  bool box(size_t i, WorldShape& out) {
    const Marcher& m = walk_[i];
    const Touch& t = touch_[i];
    if (!(m.flags & Marcher::kTakesPart) || t.slot < 0) return false;
    boxOf(m, t, Crowd::MoveEpoch(), out);
    return true;
  }
  /// The world box of a record that takes part in contacts, its frame
  /// brought up to `epoch` first.
  void boxOf(const Marcher& m, const Touch& t, long epoch, WorldShape& out) const {
    MarchFrame& f = *m.frame;
    if (f.moveEpoch != epoch) Crowd::RefreshFrame(f);
    if (f.boxShape != t.shape) shapeInFrame(f, t.shape);
    const MarchLanes p = m.seen == f.version ? Crowd::LanesOf(m.world)
                                             : Crowd::PlaceLanes(f, Crowd::LanesOf(m.local));
    // As MakeWorldShape works it out, with the parts that depend on the
    // shape and the frame alone worked out once.
    const MarchLanes c = p + f.boxOffsetLanes;
    const MarchLanes lo = c - f.boxHalfLanes, hi = c + f.boxHalfLanes;
    for (int k = 0; k < 3; ++k) {
      out.mn[k] = lo[k];
      out.mx[k] = hi[k];
    }
    out.sphere = f.boxSphere;
  }

  // Small lists of slots.
  void add(Slots& s, int32_t slot);
  void remove(Slots& s, int32_t slot);
  void replace(Slots& s, int32_t from, int32_t to);
  bool contains(const Slots& s, int32_t slot) const;
  const int32_t* begin(const Slots& s) const {
    return s.spill >= 0 ? spills_[size_t(s.spill)].data() : s.inline_;
  }
  void clear(Slots& s);

 private:
  // Engine bits of a record besides those in Crowd.h.
  static constexpr uint32_t kLeft = 1u << 20;  // left the crowd; dropped at a later end of frame
  static constexpr uint32_t kGone = 1u << 21;  // left because it or its owner goes
  static constexpr uint32_t kKindShift = 24;   // the kind's number, in the top byte

  struct Cold {
    SceneObject* object = nullptr;
    Component* owner = nullptr;
    long id = 0;  // the object's
    int32_t handle = -1;
    uint8_t hears = 0;  // 1: the object handles contact begins, 2: ends
  };

  MarchFrame* frameFor(const SceneObject* parent);
  const MarchRoute* routeFor(const MarchRoute& route);
  void release(const MarchRoute* route);
  friend class MarchContacts;
  void shapeInFrame(MarchFrame& f, int32_t shape) const;
  void release(MarchFrame* f);
  void stepLeft(size_t i, float dt);
  // A record that left becomes an empty place (kGone, no object or owner);
  // its owner is returned when it did not go.
  void bury(size_t i, std::vector<Component*>& returning);
  void compact();
  int32_t shapeOf(const SceneObject& o);
  int kindNumber(const Crowd::Kind& kind);

  // Records, in their owners' per-frame order: the walk (read and written
  // every frame), the contacts (every frame in step 5), the owners' order,
  // and what only a change needs.
  std::vector<Marcher> walk_;
  std::vector<Touch> touch_;
  std::vector<long> order_;
  std::vector<Cold> cold_;
  std::vector<int32_t> indexOf_;  // handle -> record
  std::vector<int32_t> freeHandles_;
  std::vector<int32_t> leftList_;  // records that left since the last end of frame
  size_t buried_ = 0;              // empty places in the arrays
  bool running_ = false;           // inside run(): no joins

  std::vector<const Crowd::Kind*> kinds_;
  std::vector<std::unique_ptr<MarchFrame>> frames_;
  std::vector<MarchFrame*> freeFrames_;
  std::unordered_map<const SceneObject*, MarchFrame*> frameOf_;
  MarchFrame rootFrame_;

  // The routes walked, each kept once.
  struct RouteHash {
    size_t operator()(const MarchRoute& r) const;
  };
  std::unordered_map<MarchRoute, std::unique_ptr<MarchRoute>, RouteHash> routes_;

  std::vector<TriggerShape> shapes_;
  std::vector<std::vector<int32_t>> spills_;
  std::vector<int32_t> freeSpills_;
};
