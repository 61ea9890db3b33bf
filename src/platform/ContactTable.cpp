/*
 * Keeps the shapes that can touch and the pairs now in contact, and turns the hits of a step into
 * begun and ended contacts. A shape rests in a hashed ground grid or the list of large shapes, is
 * listed as moving, or is driven by the crowd, whose records then hold its pairs. findHits tests
 * moving shapes against each other and against resting ones; settle compares those hits with the
 * partner lists by stamp. Positions in the slot table name the shapes throughout, so a released
 * slot is held back before it is used again.
 */
#include "platform/ContactTable.h"

#include <algorithm>
#include <cmath>

#include "platform/CrowdTable.h"
#include "platform/SceneInternal.h"

// The object must have a shape, as the pointer is followed unchecked.
WorldShape MakeWorldShape(const SceneObject* o) {
  const SceneObject::EngineData& e = SceneDetail::World(*o);
  return MakeWorldShape(*o->shape(), e.worldPosition, e.worldScale);
}

namespace {
// Strict on all three axes: boxes that share just a face do not overlap, and a NaN edge makes the
// test false.
bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
  return a.mn[0] < b.mx[0] && b.mn[0] < a.mx[0] && a.mn[1] < b.mx[1] && b.mn[1] < a.mx[1] &&
         a.mn[2] < b.mx[2] && b.mn[2] < a.mx[2];
}

// Clamping the centre to the box gives the box's nearest point, and its squared distance is
// compared without a root. A sphere of radius 1 centred 1 away from a face gives 1 < 1, so
// touching is no contact.
bool SphereBox(const WorldShape& s, const WorldShape& b) {
  float d2 = 0;
  for (int k = 0; k < 3; ++k) {
    const float c = s.centre(k);
    const float v = std::clamp(c, b.mn[k], b.mx[k]) - c;
    d2 += v * v;
  }
  const float r = s.radius();
  return d2 < r * r;
}

// The cast cuts toward zero, so a negative fraction needs one less: -1.5 casts to -1, which is
// above it, and gives -2. The value must fit an int32_t.
inline int32_t FastFloor(float v) {
  const int32_t i = static_cast<int32_t>(v);
  return i - (v < static_cast<float>(i));
}

constexpr int32_t kSweepFrom = 8;  // entries in a cell of the moving grid before it is swept
constexpr int kFewMoving = 12;     // up to this many moving shapes need no grid
constexpr int kSweepMoving = 256;  // up to this many are swept along x


}  // namespace

// The box test turns away distant pairs cheaply, and for two boxes it is already the whole answer.
bool ShapesMeet(const WorldShape& a, const WorldShape& b) {
  if (!BoxesOverlap(a, b)) return false;
  if (a.sphere && b.sphere) {
    float d2 = 0;
    for (int k = 0; k < 3; ++k) d2 += (a.centre(k) - b.centre(k)) * (a.centre(k) - b.centre(k));
    const float r = a.radius() + b.radius();
    return d2 < r * r;
  }
  if (a.sphere) return SphereBox(a, b);
  if (b.sphere) return SphereBox(b, a);
  return true;
}

void ContactTable::prefetchParts(const SceneObject* o) {
  __builtin_prefetch(o->engine_);
  __builtin_prefetch(o->shape());
}

// Takes the slot freed last, or grows slots_ and who_ together so that one index serves both. The
// kin and exit-hearer counts raised here are lowered again by release.
int32_t ContactTable::add(SceneObject* o, long id) {
  int32_t k;
  if (!freeSlots_.empty()) {
    k = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    k = static_cast<int32_t>(slots_.size());
    slots_.emplace_back();
    who_.emplace_back();
  }
  Slot& s = slots_[size_t(k)];
  s = Slot{};
  Who& w = who_[size_t(k)];
  w.object = o;
  w.id = id;
  w.used = true;
  w.hears = uint8_t((o->hearsEnter() ? 1 : 0) | (o->hearsExit() ? 2 : 0));
  s.kin = kinOf(*o);
  if (s.kin >= 0) ++kinSlots_;
  if (w.hears & 2) ++exitHearers_;
  wake(k);
  return k;
}

void ContactTable::release(int32_t slot) {
  Slot& s = slots_[size_t(slot)];
  // Releasing a slot that is not in use changes nothing.
  if (!who_[size_t(slot)].used) return;
  ++edits_;
  // Comes first because it brings pairs with unmarched shapes back into s.partners, where the loop
  // below can drop them from both sides. It leaves the slot outside the table, so the leave below
  // finds nothing to do.
  if (s.driven >= 0) undrive(slot);
  if (s.where == Where::Moving)
    moving_.erase(std::find(moving_.begin(), moving_.end(), slot));
  else
    leave(slot);
  if (s.queued) queue_.erase(std::find(queue_.begin(), queue_.end(), slot));
  for (const Partner& p : s.partners) {
    // Just the other side is edited here, since this slot's own list is being walked.
    dropPair(p.slot, slot);
    --pairs_;
  }
  if (who_[size_t(slot)].hears & 2) --exitHearers_;
  if (s.kin >= 0) --kinSlots_;
  std::vector<Partner> keep = std::move(s.partners);
  keep.clear();
  s = Slot{};
  who_[size_t(slot)] = Who{};
  s.partners = std::move(keep);
  // Records may list it still: it waits out a contact step.
  released_.push_back({slot, steps_});
}

void ContactTable::dropPair(int32_t at, int32_t other) {
  Slot& s = slots_[size_t(at)];
  if (s.driven >= 0)
    crowd_->remove(crowd_->partnersOf(s.driven), other);
  else
    dropPartner(s, other);
}

// Hands a shape over to the crowd's record `handle`. Its pairs move from the partner list into
// that record, which tells two kinds of entry apart by sign: a plain slot number is 0 or more, and
// a marcher's handle is stored inverted, so handle 5 is kept as -6. pairs_ stays the same, as no
// contact begins or ends.
void ContactTable::drive(int32_t slot, int32_t handle) {
  Slot& s = slots_[size_t(slot)];
  if (s.driven >= 0) return;
  if (s.where == Where::Moving)
    moving_.erase(std::find(moving_.begin(), moving_.end(), slot));
  else
    leave(slot);
  s.where = Where::Driven;
  s.driven = handle;
  CrowdTable::Slots& kept = crowd_->partnersOf(handle);
  crowd_->clear(kept);
  for (const Partner& p : s.partners) {
    const int32_t other = slots_[size_t(p.slot)].driven;
    if (other >= 0) {
      // Both march: each lists the other by handle.
      crowd_->add(kept, ~other);
      crowd_->replace(crowd_->partnersOf(other), slot, ~handle);
    } else {
      // Kept by the record alone from now on.
      crowd_->add(kept, p.slot);
      dropPartner(slots_[size_t(p.slot)], slot);
    }
  }
  s.partners.clear();
  wake(slot);
}

// The way back from drive: the record's entries are sorted out by sign and the slot stands outside
// the table again. Does nothing for a shape that is not driven.
void ContactTable::undrive(int32_t slot) {
  Slot& s = slots_[size_t(slot)];
  if (s.driven < 0) return;
  const int32_t handle = s.driven;
  CrowdTable::Slots& kept = crowd_->partnersOf(handle);
  const int32_t* p = crowd_->begin(kept);
  for (int32_t i = 0; i < kept.count; ++i) {
    // Inverting a negative entry gives the handle back: -6 is handle 5.
    if (p[i] < 0) {
      // A pair with a marcher stays in that marcher's record alone.
      crowd_->replace(crowd_->partnersOf(~p[i]), ~handle, slot);
    } else if (!who_[size_t(p[i])].used) {
      --pairs_;  // its object went: the pair goes without a word
    } else {
      // Any other pair is kept by both sides again and looked at again.
      s.partners.push_back({p[i], 0});
      slots_[size_t(p[i])].partners.push_back({slot, 0});
    }
  }
  crowd_->clear(kept);
  s.driven = -1;
  s.where = Where::Out;
  wake(slot);
}

void ContactTable::freeWaiting() {
  size_t w = 0;
  for (const Released& q : released_) {
    // A slot released while steps_ was 7 stays here until steps_ is 8; those still waiting are
    // packed to the front in their order.
    if (q.step < steps_)
      freeSlots_.push_back(q.slot);
    else
      released_[w++] = q;
  }
  released_.resize(w);
}

void ContactTable::dropPartner(Slot& s, int32_t other) {
  for (size_t i = 0; i < s.partners.size(); ++i)
    if (s.partners[i].slot == other) {
      // The last partner fills the gap, so the order of partners is not kept. A partner that is
      // not listed is passed over quietly.
      s.partners[i] = s.partners.back();
      s.partners.pop_back();
      return;
    }
}

// Pairs already known get this step's stamp; unknown ones are entered on both sides and reported
// in begun. A pair listed twice in hits begins once, because its second mention finds the partner
// just added. Ends are looked for among the shapes in fresh_, so pairs between two shapes outside
// that list stand untouched.
void ContactTable::settle(const std::vector<Hit>& hits, std::vector<Hit>& begun,
                          std::vector<Hit>& ended) {
  begun.clear();
  ended.clear();
  auto stampIn = [this](Slot& s, int32_t other) {
    for (Partner& p : s.partners)
      if (p.slot == other) {
        p.stamp = stamp_;
        return true;
      }
    return false;
  };
  // Two stages of reading ahead: the slot's partner list header 16 hits early, then the data it
  // points to 8 hits early, as the second address comes from the first.
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < hits.size(); ++i) {
    if (i + 2 * kAhead < hits.size()) {
      __builtin_prefetch(&slots_[size_t(hits[i + 2 * kAhead].a)].partners);
      __builtin_prefetch(&slots_[size_t(hits[i + 2 * kAhead].b)].partners);
    }
    if (i + kAhead < hits.size()) {
      __builtin_prefetch(slots_[size_t(hits[i + kAhead].a)].partners.data());
      __builtin_prefetch(slots_[size_t(hits[i + kAhead].b)].partners.data());
    }
    const Hit& h = hits[i];
    Slot& a = slots_[size_t(h.a)];
    Slot& b = slots_[size_t(h.b)];
    if (stampIn(a, h.b)) {
      stampIn(b, h.a);
      continue;
    }
    a.partners.push_back({h.b, stamp_});
    b.partners.push_back({h.a, stamp_});
    ++pairs_;
    begun.push_back(h);
  }
  // A pair of a fresh shape that was not found in this step has ended.
  for (size_t f = 0; f < fresh_.size(); ++f) {
    if (f + kAhead < fresh_.size()) __builtin_prefetch(slots_[size_t(fresh_[f + kAhead])].partners.data());
    const int32_t k = fresh_[f];
    Slot& s = slots_[size_t(k)];
    for (size_t i = 0; i < s.partners.size();) {
      const Partner p = s.partners[i];
      if (p.stamp == stamp_) {
        ++i;
        continue;
      }
      ended.push_back({k, p.slot});
      // Taking the pair off the other side too means that two fresh shapes report its end once.
      dropPartner(slots_[size_t(p.slot)], k);
      // The last partner moves into place i, so i stays put and that partner is examined next.
      s.partners[i] = s.partners.back();
      s.partners.pop_back();
      --pairs_;
    }
  }
}

void ContactTable::growIndex() {
  // 64 and its doublings are powers of two, which lets size - 1 serve as the mask for wrapping
  // round.
  const size_t size = std::max<size_t>(64, index_.size() * 2);
  index_.assign(size, -1);
  const size_t mask = size - 1;
  // A cell's place depends on the mask, so the cells are entered anew; index_ holds positions in
  // cells_, with -1 for a free place.
  for (size_t c = 0; c < cells_.size(); ++c) {
    size_t h = Mix(cells_[c].key) & mask;
    while (index_[h] >= 0) h = (h + 1) & mask;
    index_[h] = static_cast<int32_t>(c);
  }
}

// Finds the entries of a ground cell, making the cell when it is new.
std::vector<ContactTable::Entry>& ContactTable::cell(int32_t x, int32_t z) {
  if (std::vector<Entry>* found = findCell(x, z)) return *found;
  // Keeps at least half the index free, so probes stay short and reach a free place. With 64
  // places, the 33rd cell makes it grow, since 66 > 64. The hash place is worked out afterwards
  // because growing changes the mask.
  if ((cells_.size() + 1) * 2 > index_.size()) growIndex();
  const int64_t key = Key(x, z);
  const size_t mask = index_.size() - 1;
  size_t h = Mix(key) & mask;
  while (index_[h] >= 0) h = (h + 1) & mask;
  index_[h] = static_cast<int32_t>(cells_.size());
  cells_.push_back({key, {}});
  return cells_.back().entries;
}

// Probes from the hashed place until the key or a free place turns up; null means the cell was not
// made yet. leave empties cells without removing them, so the probe chains stay whole.
std::vector<ContactTable::Entry>* ContactTable::findCell(int32_t x, int32_t z) {
  if (index_.empty()) return nullptr;
  const int64_t key = Key(x, z);
  const size_t mask = index_.size() - 1;
  size_t h = Mix(key) & mask;
  while (index_[h] >= 0) {
    CellList& c = cells_[size_t(index_[h])];
    if (c.key == key) return &c.entries;
    h = (h + 1) & mask;
  }
  return nullptr;
}

void ContactTable::place(Slot& s) {
  const WorldShape& b = s.box;
  // NaN and infinite edges fail these comparisons as well, so such a box counts as large and its
  // edges are not turned into cell numbers.
  const bool bounded = std::fabs(b.mn[0]) < kFar && std::fabs(b.mx[0]) < kFar &&
                       std::fabs(b.mn[2]) < kFar && std::fabs(b.mx[2]) < kFar;
  if (bounded) {
    s.x0 = CellOf(b.mn[0]);
    s.x1 = CellOf(b.mx[0]);
    s.z0 = CellOf(b.mn[2]);
    s.z1 = CellOf(b.mx[2]);
  }
  // The product is taken in 64 bits, so a very wide range cannot overflow before it is compared.
  s.large = !bounded || (int64_t(s.x1) - s.x0 + 1) * (int64_t(s.z1) - s.z0 + 1) > kMaxCells;
}

// Enters a shape into the resting table by the cell range and large flag that place worked out, so
// place must have run for the current box.
void ContactTable::rest(int32_t k) {
  Slot& s = slots_[size_t(k)];
  ++inTable_;
  ++restVersion_;
  if (s.large) {
    s.where = Where::Big;
    big_.push_back(k);
    return;
  }
  s.where = Where::Cells;
  // The entry carries the ground edges and the low cell, so restingPairs can turn most candidates
  // away without opening their slots.
  const Entry e{s.box.mn[0], s.box.mx[0], s.box.mn[2], s.box.mx[2], k, s.x0, s.z0};
  for (int32_t z = s.z0; z <= s.z1; ++z)
    for (int32_t x = s.x0; x <= s.x1; ++x) cell(x, z).push_back(e);
}

// Takes a resting shape out of the table, and does nothing for one that is outside it, moving or
// driven. It walks the range stored in the slot, which must still be the one rest used; findCell's
// result is followed unchecked on that ground.
void ContactTable::leave(int32_t k) {
  Slot& s = slots_[size_t(k)];
  if (s.where == Where::Out || s.where == Where::Moving || s.where == Where::Driven) return;
  --inTable_;
  ++restVersion_;
  if (s.where == Where::Big) {
    big_.erase(std::find(big_.begin(), big_.end(), k));
  } else {
    for (int32_t z = s.z0; z <= s.z1; ++z)
      for (int32_t x = s.x0; x <= s.x1; ++x) {
        std::vector<Entry>& list = *findCell(x, z);
        for (size_t i = 0; i < list.size(); ++i)
          if (list[i].slot == k) {
            list[i] = list.back();
            list.pop_back();
            break;
          }
      }
  }
  s.where = Where::Out;
}

// Gives the number shared by objects of one kin class and tag, or -1 for an object without a kin
// class. Tags are compared by the address of their string, not by its text.
int32_t ContactTable::kinOf(const SceneObject& o) {
  const void* kinClass = o.kinClass();
  if (!kinClass) return -1;
  const std::string* tag = &o.tag().str();
  for (size_t k = 0; k < kins_.size(); ++k)
    if (kins_[k].kinClass == kinClass && kins_[k].tag == tag) return static_cast<int32_t>(k);
  kins_.push_back({kinClass, tag});
  return static_cast<int32_t>(kins_.size()) - 1;
}

void ContactTable::findHits(std::vector<Hit>& out) {
  out.clear();
  movingPairs(out);
  // Two resting shapes are not tested against each other, and driven shapes take no part here.
  if (inTable_ > 0)  // something rests
    for (int32_t k : moving_) restingPairs(k, out);
  // With fewer than two slots that have kin, no pair can be of one kin, so the filter is skipped.
  if (kinSlots_ < 2) return;
  out.erase(std::remove_if(out.begin(), out.end(),
                           [this](const Hit& h) {
                             const int32_t a = slots_[size_t(h.a)].kin;
                             // Both sides may hold -1 for no kin, which must not count as a match.
                             return a >= 0 && a == slots_[size_t(h.b)].kin;
                           }),
            out.end());
}

void ContactTable::restingPairs(int32_t k, std::vector<Hit>& out) {
  const Slot& s = slots_[size_t(k)];
  if (s.large) {
    // A large shape meets every resting shape by brute force.
    for (int32_t t = 0; t < static_cast<int32_t>(slots_.size()); ++t) {
      const Slot& o = slots_[size_t(t)];
      if ((o.where == Where::Cells || o.where == Where::Big) && ShapesMeet(s.box, o.box))
        out.push_back({k, t});
    }
    return;
  }
  for (int32_t t : big_)
    if (ShapesMeet(s.box, slots_[size_t(t)].box)) out.push_back({k, t});
  for (int32_t z = s.z0; z <= s.z1; ++z)
    for (int32_t x = s.x0; x <= s.x1; ++x) {
      const std::vector<Entry>* list = findCell(x, z);
      // No shape has been entered in this cell.
      if (!list) continue;
      for (const Entry& e : *list) {
        if (!(e.mnx < s.box.mx[0] && s.box.mn[0] < e.mxx && e.mnz < s.box.mx[2] &&
              s.box.mn[2] < e.mxz))
          continue;
        // Once per pair: from the cell holding the low corner of the two
        // boxes' intersection.
        if (std::max(e.cx, s.x0) != x || std::max(e.cz, s.z0) != z) continue;
        if (ShapesMeet(s.box, slots_[size_t(e.slot)].box)) out.push_back({k, e.slot});
      }
    }
}

// Finds the touching pairs among moving shapes, each once, by one of three ways chosen by their
// number: direct tests, a sweep along x, or a counted grid.
void ContactTable::movingPairs(std::vector<Hit>& out) {
  const int n = static_cast<int>(moving_.size());
  gridBig_.clear();
  if (n < 2) return;
  // A few moving shapes (a quiet moment of a level) meet each other directly.
  if (n <= kFewMoving) {
    for (int i = 0; i + 1 < n; ++i) {
      const WorldShape& a = slots_[size_t(moving_[size_t(i)])].box;
      for (int j = i + 1; j < n; ++j)
        if (ShapesMeet(a, slots_[size_t(moving_[size_t(j)])].box))
          out.push_back({moving_[size_t(i)], moving_[size_t(j)]});
    }
    return;
  }
  // Some dozens (the streams of a level, a sliding map): sorted by their
  // low x edge, a box meets only those that start before it ends.
  if (n <= kSweepMoving) {
    sweep_.clear();
    bool finite = true;
    for (int32_t k : moving_) {
      const WorldShape& b = slots_[size_t(k)].box;
      // Sorting needs edges that compare properly, which NaN does not; a set with such an edge
      // falls through to the grid below.
      finite = finite && std::isfinite(b.mn[0]) && std::isfinite(b.mx[0]);
      sweep_.push_back({b.mn[0], b.mx[0], k});
    }
    if (finite) {
      std::sort(sweep_.begin(), sweep_.end(), [](const SweepEntry& u, const SweepEntry& v) {
        // Equal edges are ordered by slot, so the result does not depend on how the sort treats
        // ties.
        return u.mn < v.mn || (u.mn == v.mn && u.slot < v.slot);
      });
      for (size_t i = 0; i + 1 < sweep_.size(); ++i) {
        const WorldShape& a = slots_[size_t(sweep_[i].slot)].box;
        // Later boxes start no earlier, so the first one that starts at or past this box's end
        // closes the search.
        for (size_t j = i + 1; j < sweep_.size() && sweep_[j].mn < sweep_[i].mx; ++j)
          if (ShapesMeet(a, slots_[size_t(sweep_[j].slot)].box))
            out.push_back({sweep_[i].slot, sweep_[j].slot});
      }
      return;
    }
  }
  // A grid over the moving shapes alone, in the ground plane. Cell edge:
  // twice the mean shape extent, so most shapes cover one or two cells per
  // axis; larger when the grid would have far more cells than shapes.
  // The boxes first, in one array: the slots lie all over the table.
  float lo[2] = {kFar, kFar}, hi[2] = {-kFar, -kFar};
  double extent[2] = {0, 0};
  moved_.resize(size_t(n));
  for (int i = 0; i < n; ++i) {
    const Slot& s = slots_[size_t(moving_[size_t(i)])];
    // A copy, so that the large mark can be put into its sphere field without touching the slot.
    moved_[size_t(i)] = s.box;
    if (s.large) {
      moved_[size_t(i)].sphere |= kLargeBit;
      continue;
    }
    for (int a = 0; a < 2; ++a) {
      // Index 2 * a picks x for a = 0 and z for a = 1; the height has no part in the grid.
      lo[a] = std::min(lo[a], s.box.mn[2 * a]);
      hi[a] = std::max(hi[a], s.box.mx[2 * a]);
      extent[a] += s.box.mx[2 * a] - s.box.mn[2 * a];
    }
  }
  const WorldShape* boxes = moved_.data();
  // With 300 shapes whose widths add up to 600, the mean is 2 and the cell edge 4.
  float cellSize = float(std::max(extent[0], extent[1]) * 2.0 / n);
  // Written as a negation so that NaN is caught together with zero and tiny sizes.
  if (!(cellSize > 1e-6f)) cellSize = 1e-6f;
  int32_t nx = 1, ny = 1;
  // False when no shape gave its edges, as when they are all large; one cell is then enough.
  if (lo[0] <= hi[0]) {
    const double maxCells = 4.0 * n + 64;
    for (;;) {
      const double cx = std::floor((hi[0] - lo[0]) / cellSize) + 1;
      const double cy = std::floor((hi[1] - lo[1]) / cellSize) + 1;
      if (cx * cy <= maxCells) break;
      // Cells fall with the square of the edge, hence the root: four times too many cells doubles
      // it. The extra hundredth keeps the loop from creeping up on the limit.
      cellSize *= float(std::sqrt(cx * cy / maxCells)) * 1.01f;
    }
    nx = FastFloor((hi[0] - lo[0]) / cellSize) + 1;
    ny = FastFloor((hi[1] - lo[1]) / cellSize) + 1;
  }
  const float inv = 1.0f / cellSize;
  gridRange_.resize(size_t(n) * 4);
  // One more than the cells, so that start[c + 1] also closes the last cell.
  gridStart_.assign(size_t(nx) * ny + 1, 0);
  int32_t* start = gridStart_.data();
  for (int i = 0; i < n; ++i) {
    const WorldShape& b = boxes[i];
    int32_t* r = &gridRange_[size_t(i) * 4];
    if (b.sphere & kLargeBit) {
      gridBig_.push_back(i);
      r[0] = -1;
      continue;
    }
    // Rounding in the multiplication may land one past the last column, so the index is held
    // inside the grid. Subtracting the low edge keeps it from going below 0.
    r[0] = std::min(FastFloor((b.mn[0] - lo[0]) * inv), nx - 1);
    r[1] = std::min(FastFloor((b.mx[0] - lo[0]) * inv), nx - 1);
    r[2] = std::min(FastFloor((b.mn[2] - lo[1]) * inv), ny - 1);
    r[3] = std::min(FastFloor((b.mx[2] - lo[1]) * inv), ny - 1);
    // A shape that is not large in the resting table can still cover too many of these cells; it
    // joins the brute-force list, with -1 as its mark.
    if ((r[1] - r[0] + 1) * (r[3] - r[2] + 1) > kMaxCells) {
      gridBig_.push_back(i);
      r[0] = -1;
      continue;
    }
    for (int32_t y = r[2]; y <= r[3]; ++y)
      for (int32_t x = r[0]; x <= r[1]; ++x) ++start[size_t(y) * nx + x + 1];
  }
  const size_t cells = size_t(nx) * ny;
  // Counts were stored one place up, so running sums turn them into starts: cells holding 2, 0 and
  // 3 entries give 0, 2, 2, 5.
  for (size_t c = 0; c < cells; ++c) start[c + 1] += start[c];
  gridEntries_.resize(size_t(start[cells]));
  // Write positions that advance as entries are placed, while start keeps the bounds for the pair
  // search.
  gridFill_.assign(start, start + cells);
  int32_t* fill = gridFill_.data();
  GridEntry* entries = gridEntries_.data();
  for (int i = 0; i < n; ++i) {
    const int32_t* r = &gridRange_[size_t(i) * 4];
    if (r[0] < 0) continue;
    const WorldShape& b = boxes[i];
    const GridEntry e{b.mn[0], b.mx[0], b.mn[2], b.mx[2], i, r[0], r[2]};
    for (int32_t y = r[2]; y <= r[3]; ++y)
      for (int32_t x = r[0]; x <= r[1]; ++x) entries[fill[size_t(y) * nx + x]++] = e;
  }
  auto hit = [&](int i, int j) {
    // The mark sits in the sphere field, and ShapesMeet would take a marked box for a sphere, so
    // it is cleared in copies first.
    WorldShape a = boxes[i], b = boxes[j];
    a.sphere &= ~kLargeBit;
    b.sphere &= ~kLargeBit;
    if (ShapesMeet(a, b)) out.push_back({moving_[size_t(i)], moving_[size_t(j)]});
  };
  for (int32_t y = 0; y < ny; ++y) {
    for (int32_t x = 0; x < nx; ++x) {
      const size_t c = size_t(y) * nx + x;
      const int32_t b = start[c], e = start[c + 1];
      // A pair needs two entries, and an empty or single cell has none.
      if (e - b < 2) continue;
      // A crowded cell is swept along the first axis: sorted by low edge, a
      // box meets only those that start before it ends.
      bool swept = false;
      if (e - b > kSweepFrom) {
        bool finite = true;
        for (int32_t p = b; p < e && finite; ++p)
          finite = std::isfinite(entries[p].mn0) && std::isfinite(entries[p].mx0);
        if (finite) {
          // Sorts within this cell's own stretch, so the other cells' bounds still hold.
          std::sort(entries + b, entries + e, [](const GridEntry& u, const GridEntry& v) {
            return u.mn0 < v.mn0 || (u.mn0 == v.mn0 && u.index < v.index);
          });
          swept = true;
        }
      }
      for (int32_t p = b; p + 1 < e; ++p) {
        const GridEntry& ea = entries[p];
        for (int32_t q = p + 1; q < e; ++q) {
          const GridEntry& eb = entries[q];
          if (swept && !(eb.mn0 < ea.mx0)) break;
          // The edges in the entry settle most misses before the full boxes are read.
          if (!(ea.mn0 < eb.mx0 && eb.mn0 < ea.mx0 && ea.mn1 < eb.mx1 && eb.mn1 < ea.mx1)) continue;
          // Once per pair: from the cell holding the low corner of the two
          // boxes' intersection.
          if (std::max(ea.c0, eb.c0) != x || std::max(ea.c1, eb.c1) != y) continue;
          hit(ea.index, eb.index);
        }
      }
    }
  }
  // Large moving shapes meet every other moving shape by brute force.
  for (int i : gridBig_)
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      if (gridRange_[size_t(j) * 4] < 0 && j < i) continue;  // that pair is found from j
      hit(i, j);
    }
}
