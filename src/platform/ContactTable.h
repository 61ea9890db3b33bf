#pragma once
// Engine-private: the contact step's persistent table of trigger shapes.
//
// Most shapes of a level never move (ground tiles, buildings, obstacles),
// so their world boxes and their pairs are kept from frame to frame. A shape
// is looked at again only when something may have changed it: a move or turn
// of the object or of an ancestor (the transform cache's stale marking tells
// the table), a show or hide in its ancestry, an edit of the shape, a mark for
// destruction, or its arrival in the scene. Such a shape is "woken".
//
// Each contact step re-reads the woken shapes. They are "moving": they stay
// out of the table and meet each other through a grid made for them alone
// in that step, and meet the resting shapes by cell arithmetic on the table.
// A moving shape that is not woken again comes to rest: it goes into the
// table with the box it has. The pairs of shapes that were not woken stand
// as they were.
//
// The table's cells are one world unit square in the ground plane (x and z;
// the battlefield is flat), centred on whole units, keyed by a hash of their
// coordinates, so the table needs no bounds and a level that slides away
// keeps working. A shape over more than a few dozen cells is kept apart and
// tested against everything.
//
// The shape of a marching object (Crowd.h) is "driven": it is neither in the
// cells nor among the moving shapes, and its box is read from its record in
// every step by MarchContacts, which also keeps its pairs in the record. A
// pair of two driven shapes is kept in both records; a pair of a driven
// shape and another one in the record alone (the driven side looks at it
// in every step); a pair of two other shapes in both their partner lists.
// So a slot whose object is freed cannot be given to a new shape at once:
// records may still list it. It waits out one contact step, in which every
// record that lists it drops it.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Features.h"
#include "platform/Math.h"

class CrowdTable;
class SceneObject;

/// A trigger shape in world space: its bounding box (a sphere's centre and
/// radius follow from it).
struct WorldShape {
  float mn[3], mx[3];
  uint32_t sphere;
  float centre(int k) const { return (mn[k] + mx[k]) * 0.5f; }
  float radius() const { return (mx[0] - mn[0]) * 0.5f; }
};

/// The world box of an object's shape, from its current world transform.
WorldShape MakeWorldShape(const SceneObject* o);
/// The parts of a shape's world box that follow from its object's world
/// scale alone: the centre's offset from the object and the half sizes.
inline bool ShapeExtents(const TriggerShape& sh, const Vec3& s, float offset[3], float half[3]) {
  const float sc[3] = {s.x, s.y, s.z};
  const float cen[3] = {sh.center.x, sh.center.y, sh.center.z};
  const float size[3] = {sh.size.x, sh.size.y, sh.size.z};
  const bool sphere = sh.kind == TriggerShape::Kind::Sphere;
  const float maxScale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  const float r = std::fabs(sh.radius) * maxScale;
  for (int k = 0; k < 3; ++k) {
    offset[k] = cen[k] * sc[k];
    half[k] = sphere ? r : std::fabs(size[k] * sc[k]) * 0.5f;
  }
  return sphere;
}

/// The world box of a shape on an object at a world position and scale.
inline WorldShape MakeWorldShape(const TriggerShape& sh, const Vec3& position, const Vec3& s) {
  float offset[3], half[3];
  WorldShape w;
  w.sphere = ShapeExtents(sh, s, offset, half);
  const float pos[3] = {position.x, position.y, position.z};
  for (int k = 0; k < 3; ++k) {
    const float c = pos[k] + offset[k];
    w.mn[k] = c - half[k];
    w.mx[k] = c + half[k];
  }
  return w;
}
/// The exact overlap test of two shapes (strict: touching faces do not meet).
bool ShapesMeet(const WorldShape& a, const WorldShape& b);

class ContactTable {
 public:
  /// A found overlap, by the slots of its two shapes (either order).
  struct Hit {
    int32_t a, b;
  };
  /// A pair that begins or ends in a step, in the order of the calls, with
  /// what each side's object has handlers for as the step found them (1:
  /// begins, 2: ends).
  struct Pair {
    long idA = 0, idB = 0;  // idA < idB
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    uint8_t hearsA = 3, hearsB = 3;
  };

  /// The crowd that keeps the pairs of driven shapes.
  void attach(CrowdTable* crowd) { crowd_ = crowd; }
  /// Gives a shape object a slot (stable while it is registered) and wakes it.
  int32_t add(SceneObject* o, long id);
  /// The shape's object marches (crowd handle `handle`): its pairs move into
  /// its record, and from now on MarchContacts finds them.
  void drive(int32_t slot, int32_t handle);
  /// The shape's object left the crowd: its pairs come back, and the shape
  /// is woken to be read from its object again.
  void undrive(int32_t slot);
  bool driven(int32_t slot) const { return slots_[size_t(slot)].driven >= 0; }
  /// Whether the slot's object has handlers for contact begins and ends
  /// (a pair where neither side has one needs no call).
  void setHears(int32_t slot, bool enter, bool exit) {
    Who& w = who_[size_t(slot)];
    exitHearers_ += (exit ? 1 : 0) - ((w.hears & 2) ? 1 : 0);
    w.hears = uint8_t((enter ? 1 : 0) | (exit ? 2 : 0));
    ++edits_;
  }
  /// The object's kin number (Component::kinUnheard: its kin class and its
  /// tag), or -1 when it has none. Two shapes of one kin make no pair.
  int32_t kinOf(const SceneObject& o);
  /// The slot's object has another kin now: it is looked at again.
  void setKin(int32_t slot, int32_t kin) {
    Slot& s = slots_[size_t(slot)];
    if (s.kin == kin) return;
    kinSlots_ += (kin >= 0 ? 1 : 0) - (s.kin >= 0 ? 1 : 0);
    s.kin = kin;
    wake(slot);
  }
  /// Whether any shape's object has a handler for contact ends.
  bool anyHearsExit() const { return exitHearers_ > 0; }
  /// Slots freed before this step can be given to new shapes now: every
  /// record has looked at its pairs since (the end of a contact step).
  void freeWaiting();
  bool hearsEnter(int32_t slot) const { return who_[size_t(slot)].hears & 1; }
  bool hearsExit(int32_t slot) const { return who_[size_t(slot)].hears & 2; }
  uint8_t hears(int32_t slot) const { return who_[size_t(slot)].hears; }
  /// The object is about to be freed: it leaves the table, the queue and its
  /// slot, and its pairs go without a word.
  void release(int32_t slot);
  /// Queues a slot to be looked at in the next contact step.
  void wake(int32_t slot) {
    ++edits_;
    Slot& s = slots_[size_t(slot)];
    if (s.queued) return;
    s.queued = true;
    queue_.push_back(slot);
  }

  /// Moving shapes that were not woken come to rest in the table; the woken
  /// slots leave the queue: those whose object `takesPart` get a fresh box
  /// from `boxOf` and move, the others drop out; objects not yet `due` stay
  /// queued for the next step. A woken driven shape only has `recheck`
  /// called with whether it takes part.
  template <class Due, class TakesPart, class BoxOf, class Recheck>
  void refresh(Due due, TakesPart takesPart, BoxOf boxOf, Recheck recheck);
  /// Every overlap of a moving shape with another shape, each once.
  void findHits(std::vector<Hit>& out);
  /// Compares the overlaps found with the pairs kept from before: the new
  /// ones begin, the pairs of fresh shapes that were not found again end
  /// (both lists in no particular order). The table keeps the pairs.
  void settle(const std::vector<Hit>& hits, std::vector<Hit>& begun, std::vector<Hit>& ended);
  /// Overlapping pairs after the last step.
  int pairCount() const { return pairs_; }

  /// The slot's world box as the last step worked it out, while nothing has
  /// woken it since (it is the box its object has now); null otherwise.
  const WorldShape* keptBox(int32_t slot) const {
    const Slot& s = slots_[size_t(slot)];
    const bool kept = !s.queued && (s.where == Where::Cells || s.where == Where::Big ||
                                    s.where == Where::Moving);
    return kept ? &s.box : nullptr;
  }
  /// True when the slot was looked at in the last refresh.
  bool isFresh(int32_t slot) const { return slots_[size_t(slot)].freshStamp == stamp_; }
  SceneObject* object(int32_t slot) const { return who_[size_t(slot)].object; }
  long id(int32_t slot) const { return who_[size_t(slot)].id; }
  /// Counts the things that may change whether an object in a pair takes
  /// part or what it has handlers for: every wake of a shape (a show, a
  /// hide, a mark for destruction, an edit of the shape, a change of kin),
  /// every change of handlers, every shape given or freed. While it stands
  /// still (and nothing is shown, hidden or destroyed at once), every pair
  /// found in the last step still takes part and each side's handlers are
  /// as the pair says.
  uint64_t edits() const { return edits_; }
  /// Shapes taking part in contacts (resting, moving and driven).
  int size() const { return inTable_ + static_cast<int>(moving_.size()) + drivenTakingPart_; }

 private:
  friend class MarchContacts;
  static constexpr int kMaxCells = 64;
  // Cells beyond this distance from the origin are not worth listing: such a
  // shape (or a non-finite one) goes to the list of large shapes.
  static constexpr float kFar = 1.0e6f;
  // Cells are centred on whole world units, where the game's cells stand, so a
  // tile or a soldier in the middle of its cell is listed in one cell only.
  static int32_t CellOf(float v) {
    const float u = v + 0.5f;
    const int32_t i = static_cast<int32_t>(u);
    return i - (u < static_cast<float>(i));
  }
  static int64_t Key(int32_t x, int32_t z) {
    return (static_cast<int64_t>(x) << 32) | static_cast<uint32_t>(z);
  }
  static uint64_t Mix(int64_t key) {
    uint64_t x = static_cast<uint64_t>(key);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    return x;
  }
  // Not taking part, resting in cells, resting in big_, moving, or driven.
  enum class Where : uint8_t { Out, Cells, Big, Moving, Driven };

  // A pair as each of its two slots keeps it: the other slot, and the step
  // in which the pair was last found.
  struct Partner {
    int32_t slot;
    uint32_t stamp;
  };
  struct Slot {
    WorldShape box{};
    int32_t kin = -1;  // kinOf its object
    int32_t x0 = 0, x1 = 0, z0 = 0, z1 = 0;  // table cells covered
    bool large = false;                      // more cells than kMaxCells, or unbounded
    Where where = Where::Out;
    bool queued = false;
    uint32_t freshStamp = 0;
    int32_t driven = -1;  // crowd handle while driven
    std::vector<Partner> partners;
  };
  // Whose a slot is, and what its object has handlers for: all that the
  // calls of a step's pairs read, kept apart from the slots in a small array
  // (the shapes a crowd steps on are many, and they stay in the cache).
  struct Who {
    SceneObject* object = nullptr;
    long id = 0;
    uint8_t hears = 3;  // 1: its object handles begins, 2: ends
    bool used = false;
  };
  // One shape listed in a cell: its box on the grid axes, its slot and the
  // cell of its box's low corner (a pair is reported from one cell only).
  struct Entry {
    float mnx, mxx, mnz, mxz;
    int32_t slot;
    int32_t cx, cz;
  };
  struct CellList {
    int64_t key;
    std::vector<Entry> entries;
  };

  void place(Slot& s);  // works out the cells of s.box
  static void prefetchParts(const SceneObject* o);
  void rest(int32_t slot);
  void leave(int32_t slot);
  std::vector<Entry>& cell(int32_t x, int32_t z);
  std::vector<Entry>* findCell(int32_t x, int32_t z);
  void growIndex();
  void movingPairs(std::vector<Hit>& out);
  void restingPairs(int32_t slot, std::vector<Hit>& out);
  // Kin numbers: the kin classes and interned tags they stand for.
  struct KinKey {
    const void* kinClass;
    const std::string* tag;
  };
  std::vector<KinKey> kins_;
  int kinSlots_ = 0;  // slots with a kin
  static void dropPartner(Slot& s, int32_t other);
  // Drops `other` from the pairs kept at slot `at` (its record when driven).
  void dropPair(int32_t at, int32_t other);

  std::vector<Slot> slots_;
  std::vector<Who> who_;  // by slot
  uint64_t edits_ = 0;
  std::vector<int32_t> freeSlots_;
  std::vector<int32_t> queue_, waiting_, moving_, stillMoving_, fresh_;
  uint32_t stamp_ = 0;
  int inTable_ = 0;
  int pairs_ = 0;
  int drivenTakingPart_ = 0;
  int exitHearers_ = 0;  // used slots whose object handles contact ends
  uint64_t steps_ = 0;   // contact steps run
  struct Released {
    int32_t slot;
    uint64_t step;  // steps_ when it was released
  };
  std::vector<Released> released_;
  // Counts changes of what rests in the table (MarchContacts mirrors it).
  uint64_t restVersion_ = 0;
  CrowdTable* crowd_ = nullptr;
  std::vector<int32_t> big_;  // resting large shapes
  // Open addressing from a cell key to an index into cells_ (-1: empty).
  std::vector<int32_t> index_;
  std::vector<CellList> cells_;
  // The moving shapes' own grid, made anew in each step.
  struct GridEntry {
    float mn0, mx0, mn1, mx1;  // the box on the grid axes
    int32_t index;             // into moving_
    int32_t c0, c1;            // the cell of the box's low corner
  };
  std::vector<int32_t> gridRange_, gridStart_, gridFill_, gridBig_;
  std::vector<WorldShape> moved_;  // their boxes, in the order of moving_
  static constexpr uint32_t kLargeBit = 2;  // in moved_[i].sphere: a large shape
  std::vector<GridEntry> gridEntries_;
  // Or, for fewer of them, a sweep along x.
  struct SweepEntry {
    float mn, mx;
    int32_t slot;
  };
  std::vector<SweepEntry> sweep_;
};

template <class Due, class TakesPart, class BoxOf, class Recheck>
void ContactTable::refresh(Due due, TakesPart takesPart, BoxOf boxOf, Recheck recheck) {
  ++stamp_;
  ++steps_;
  stillMoving_.clear();
  for (int32_t k : moving_) {
    if (slots_[size_t(k)].queued)
      stillMoving_.push_back(k);
    else
      rest(k);
  }
  moving_.swap(stillMoving_);
  // Slots woken again keep moving; the woken resting ones start to.
  stillMoving_.clear();
  waiting_.clear();
  fresh_.clear();
  // The woken objects lie all over the heap: fetch them a few steps ahead
  // (the object first, then what it points to).
  constexpr size_t kAhead = 8;
  const size_t count = queue_.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + 2 * kAhead < count) __builtin_prefetch(who_[size_t(queue_[i + 2 * kAhead])].object);
    if (i + kAhead < count) prefetchParts(who_[size_t(queue_[i + kAhead])].object);
    const int32_t k = queue_[i];
    Slot& s = slots_[size_t(k)];
    SceneObject* const object = who_[size_t(k)].object;
    if (!due(object)) {
      waiting_.push_back(k);
      continue;
    }
    s.queued = false;
    if (s.where == Where::Driven) {
      recheck(s.driven, takesPart(object), *object);
      continue;
    }
    s.freshStamp = stamp_;
    fresh_.push_back(k);
    if (s.where != Where::Moving) leave(k);
    if (takesPart(object)) {
      s.box = boxOf(object);
      place(s);
      if (s.where != Where::Moving) {
        s.where = Where::Moving;
        moving_.push_back(k);
      }
    } else if (s.where == Where::Moving) {
      s.where = Where::Out;
      stillMoving_.push_back(k);  // to drop from moving_
    }
  }
  queue_.swap(waiting_);
  if (!stillMoving_.empty())
    moving_.erase(std::remove_if(moving_.begin(), moving_.end(),
                                 [this](int32_t k) { return slots_[size_t(k)].where != Where::Moving; }),
                  moving_.end());
}
