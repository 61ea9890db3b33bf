#include "platform/MarchContacts.h"

#include <algorithm>
#include <cmath>

#include "platform/CrowdTable.h"

namespace {
// ShapesMeet, with the plain box case first.
inline bool Meet(const WorldShape& a, const WorldShape& b) {
  if (!(a.mn[0] < b.mx[0] && b.mn[0] < a.mx[0] && a.mn[2] < b.mx[2] && b.mn[2] < a.mx[2]))
    return false;
  if (!a.sphere && !b.sphere) return a.mn[1] < b.mx[1] && b.mn[1] < a.mx[1];
  return ShapesMeet(a, b);
}

constexpr int32_t kNoList = -2;  // an unused place of the hash

// ContactTable::CellOf of the box's bounds on the ground, four at once.
inline void CellsOf(const WorldShape& w, int32_t& x0, int32_t& x1, int32_t& z0, int32_t& z1) {
  using Ints = int32_t __attribute__((vector_size(16)));
  const MarchLanes u = MarchLanes{w.mn[0], w.mx[0], w.mn[2], w.mx[2]} + 0.5f;
  const Ints i = __builtin_convertvector(u, Ints);
  const Ints cell = i + (u < __builtin_convertvector(i, MarchLanes));
  x0 = cell[0];
  x1 = cell[1];
  z0 = cell[2];
  z1 = cell[3];
}

}  // namespace

void MarchContacts::mirror(const ContactTable& table) {
  const size_t cells = size_t(wnx_) * size_t(wnz_);
  restStart_.assign(cells + 1, 0);
  auto cellOf = [this](int64_t key, size_t& c) {
    const int32_t x = static_cast<int32_t>(key >> 32);
    const int32_t z = static_cast<int32_t>(static_cast<uint32_t>(key));
    if (!inWindow(x, z)) return false;
    c = windowIndex(x, z);
    return true;
  };
  size_t c = 0;
  for (const ContactTable::CellList& list : table.cells_)
    if (!list.entries.empty() && cellOf(list.key, c))
      restStart_[c + 1] += static_cast<int32_t>(list.entries.size());
  for (size_t k = 0; k < cells; ++k) restStart_[k + 1] += restStart_[k];
  rest_.resize(size_t(restStart_[cells]));
  std::vector<int32_t> fill(restStart_.begin(), restStart_.end() - 1);
  for (const ContactTable::CellList& list : table.cells_)
    if (!list.entries.empty() && cellOf(list.key, c))
      for (const ContactTable::Entry& e : list.entries)
        rest_[size_t(fill[c]++)] = {table.slots_[size_t(e.slot)].box, e.slot, e.cx, e.cz,
                                    table.slots_[size_t(e.slot)].kin};
  mirrored_ = table.restVersion_;
  windowChanged_ = false;
}

void MarchContacts::clearHash(size_t lists) {
  size_t size = std::max<size_t>(hashKeys_.size(), 64);
  while (size < lists * 2) size *= 2;
  if (size != hashKeys_.size() || hashUsed_ > 0) {
    hashKeys_.assign(size, 0);
    hashHeads_.assign(size, kNoList);
  }
  hashUsed_ = 0;
}

int32_t& MarchContacts::head(int32_t x, int32_t z) {
  if (inWindow(x, z)) return heads_[windowIndex(x, z)];
  if ((hashUsed_ + 1) * 2 > hashKeys_.size()) {
    // Grow: the lists stay, their heads move.
    std::vector<int64_t> keys(hashKeys_.size() * 2, 0);
    std::vector<int32_t> heads(hashKeys_.size() * 2, kNoList);
    const size_t mask = keys.size() - 1;
    for (size_t k = 0; k < hashKeys_.size(); ++k) {
      if (hashHeads_[k] == kNoList) continue;
      size_t h = ContactTable::Mix(hashKeys_[k]) & mask;
      while (heads[h] != kNoList) h = (h + 1) & mask;
      keys[h] = hashKeys_[k];
      heads[h] = hashHeads_[k];
    }
    hashKeys_.swap(keys);
    hashHeads_.swap(heads);
  }
  const int64_t key = ContactTable::Key(x, z);
  const size_t mask = hashKeys_.size() - 1;
  size_t h = ContactTable::Mix(key) & mask;
  while (hashHeads_[h] != kNoList && hashKeys_[h] != key) h = (h + 1) & mask;
  if (hashHeads_[h] == kNoList) {
    hashKeys_[h] = key;
    hashHeads_[h] = -1;
    ++hashUsed_;
  }
  return hashHeads_[h];
}

void MarchContacts::run(ContactTable& table, CrowdTable& crowd,
                        std::vector<ContactTable::Pair>& begun,
                        std::vector<ContactTable::Pair>& ended) {
  const size_t n = crowd.size();
  table.drivenTakingPart_ = 0;
  if (n == 0) return;

  // A window of heads alone reads the resting shapes from the table.
  const bool copied = wnx_ > 0 && restCopied_;
  if (copied && (windowChanged_ || mirrored_ != table.restVersion_)) mirror(table);
  heads_.assign(size_t(wnx_) * size_t(wnz_), -1);
  begins_.clear();
  ends_.clear();
  clearHash(64);
  // The lists' entries, in a buffer that grows when full.
  Occupant* occ = occupants_.data();
  size_t listed = 0;
  auto list = [&](int32_t& head, const WorldShape& w, int32_t who, int32_t cx, int32_t cz,
                  int32_t kin) {
    if (listed == occupants_.size()) {
      occupants_.resize(std::max<size_t>(256, 2 * occupants_.size()));
      occ = occupants_.data();
    }
    const int32_t past = kin >= 0 && head >= 0 && occ[head].kin == kin ? occ[head].past : head;
    occ[listed] = {w, who, cx, cz, head, kin, past};
    head = static_cast<int32_t>(listed++);
  };
  large_.clear();
  largeMoving_.clear();
  const int32_t wx0 = wx0_, wz0 = wz0_, wnx = wnx_, wnz = wnz_;
  auto inside = [&](int32_t x, int32_t z) {
    return uint32_t(x - wx0) < uint32_t(wnx) && uint32_t(z - wz0) < uint32_t(wnz);
  };
  auto cellAt = [&](int32_t x, int32_t z) {
    return size_t(z - wz0) * size_t(wnx) + size_t(x - wx0);
  };
  cellKin_.assign(heads_.size(), kNobody);
  int32_t* kinAt = cellKin_.data();
  // The moving shapes first: every marcher meets them in its cells.
  for (int32_t k : table.moving_) {
    const ContactTable::Slot& s = table.slots_[size_t(k)];
    if (s.large) {
      largeMoving_.push_back(k);
      continue;
    }
    for (int32_t z = s.z0; z <= s.z1; ++z)
      for (int32_t x = s.x0; x <= s.x1; ++x) {
        if (inside(x, z)) kinAt[cellAt(x, z)] = kMixed;
        int32_t& h = head(x, z);
        list(h, s.box, k, s.x0, s.z0, s.kin);
      }
  }

  const float far = ContactTable::kFar;
  const Marcher* walk = crowd.walk_.data();
  CrowdTable::Touch* touch = crowd.touch_.data();
  const long epoch = Crowd::MoveEpoch();
  // Every marcher's box and cells (they do not depend on each other), and
  // who stands in each cell of the window.
  if (boxes_.size() < n) boxes_.resize(n);
  Boxed* boxes = boxes_.data();
  for (size_t i = 0; i < n; ++i) {
    Boxed& b = boxes[i];
    const Marcher& m = walk[i];
    const CrowdTable::Touch& t = touch[i];
    if (!(m.flags & Marcher::kTakesPart) || t.slot < 0) {
      b.kind = Boxed::kNone;
      continue;
    }
    WorldShape& w = b.w;
    crowd.boxOf(m, t, epoch, w);
    const bool bounded = w.mn[0] > -far && w.mx[0] < far && w.mn[2] > -far && w.mx[2] < far;
    if (!bounded) {
      b.kind = Boxed::kLarge;
      continue;
    }
    CellsOf(w, b.x0, b.x1, b.z0, b.z1);
    const int32_t mark = t.kin >= 0 ? t.kin : kMixed;
    // (Written only when it changes: the next marcher most often stands
    // in the same cell and need not wait for this one's write.)
    auto stand = [&](size_t c) {
      int32_t& k = kinAt[c];
      if (k != mark) k = k == kNobody ? mark : kMixed;
    };
    b.cell = -1;
    if (b.x0 == b.x1 && b.z0 == b.z1) {
      b.kind = Boxed::kOne;
      if (inside(b.x0, b.z0)) {
        b.cell = static_cast<int32_t>(cellAt(b.x0, b.z0));
        stand(size_t(b.cell));
      }
    } else if ((int64_t(b.x1) - b.x0 + 1) * (int64_t(b.z1) - b.z0 + 1) > ContactTable::kMaxCells) {
      b.kind = Boxed::kLarge;
    } else {
      b.kind = Boxed::kCells;
      for (int32_t z = b.z0; z <= b.z1; ++z)
        for (int32_t x = b.x0; x <= b.x1; ++x)
          if (inside(x, z)) stand(cellAt(x, z));
    }
  }

  int32_t bx0 = INT32_MAX, bx1 = INT32_MIN, bz0 = INT32_MAX, bz1 = INT32_MIN;
  // Plain views of what the loop reads, so that what it writes is not
  // taken to change them.
  const int32_t* restStart = restStart_.data();
  const Rest* rest = rest_.data();
  int32_t* heads = heads_.data();
  if (found_.size() < 64) found_.resize(64);
  int32_t* found = found_.data();
  size_t room = found_.size();
  size_t nf = 0;
  auto find = [&](int32_t who) __attribute__((always_inline)) {
    if (nf == room) {
      found_.resize(2 * room);
      found = found_.data();
      room = found_.size();
    }
    found[nf++] = who;
  };
  int taking = 0;
  bool anyLarge = !table.big_.empty() || !largeMoving_.empty();
  // In order, what each meets.
  for (size_t i = 0; i < n; ++i) {
    nf = 0;
    CrowdTable::Touch& t = touch[i];
    const Boxed& b = boxes[i];
    if (b.kind == Boxed::kNone) {
      if (t.partners.count > 0) settle(table, crowd, i, 0);
      continue;
    }
    ++taking;
    const WorldShape& w = b.w;
    const int32_t x0 = b.x0, x1 = b.x1, z0 = b.z0, z1 = b.z1;
    if (b.kind == Boxed::kLarge) {
      anyLarge = true;  // the marchers after it test against it
      nf = visitLarge(table, crowd, i, w);
      found = found_.data();
      room = found_.size();
      settle(table, crowd, i, nf);
      continue;
    }
    bx0 = std::min(bx0, x0);
    bx1 = std::max(bx1, x1);
    bz0 = std::min(bz0, z0);
    bz1 = std::max(bz1, z1);
    const int32_t self = ~t.handle;
    // Listed marchers of its kin are passed over (no kin: a number no
    // occupant has).
    const int32_t kin = t.kin, skip = kin >= 0 ? kin : -2;
    if (b.kind == Boxed::kOne && b.cell >= 0) {
      // The common case: one cell of the window. Whatever is listed there
      // covers it, so the pair is this cell's.
      const size_t c = size_t(b.cell);
      if (copied) {
        for (int32_t k = restStart[c], e = restStart[c + 1]; k < e; ++k)
          if (rest[k].kin != skip && Meet(w, rest[k].w)) find(rest[k].slot);
      } else if (const std::vector<ContactTable::Entry>* list = table.findCell(x0, z0)) {
        for (const ContactTable::Entry& e : *list) {
          const ContactTable::Slot& s = table.slots_[size_t(e.slot)];
          if (s.kin != skip && Meet(w, s.box)) find(e.slot);
        }
      }
      if (kinAt[c] == kMixed) {
        int32_t& h = heads[c];
        for (int32_t k = h; k >= 0;) {
          const Occupant& o = occ[k];
          if (o.kin == skip) {
            k = o.past;
            continue;
          }
          if (Meet(w, o.w)) find(o.who);
          k = o.next;
        }
        list(h, w, self, x0, z0, kin);
      }
    } else {
      for (int32_t z = z0; z <= z1; ++z)
        for (int32_t x = x0; x <= x1; ++x) {
          // The resting shapes, then the moving ones and the marchers
          // visited before; each pair from the cell of its common part's
          // low corner.
          auto meetRest = [&](const WorldShape& o, int32_t slot, int32_t cx, int32_t cz,
                              int32_t itsKin) {
            if (itsKin != skip && std::max(cx, x0) == x && std::max(cz, z0) == z && Meet(w, o))
              find(slot);
          };
          const bool in = inside(x, z);
          const size_t c = in ? cellAt(x, z) : 0;
          if (in && copied) {
            for (int32_t k = restStart[c], e = restStart[c + 1]; k < e; ++k)
              meetRest(rest[k].w, rest[k].slot, rest[k].cx, rest[k].cz, rest[k].kin);
          } else if (const std::vector<ContactTable::Entry>* list = table.findCell(x, z)) {
            for (const ContactTable::Entry& e : *list)
              meetRest(table.slots_[size_t(e.slot)].box, e.slot, e.cx, e.cz,
                       table.slots_[size_t(e.slot)].kin);
          }
          if (in && kinAt[c] != kMixed) continue;
          int32_t& h = in ? heads[c] : head(x, z);
          for (int32_t k = h; k >= 0;) {
            const Occupant& o = occ[k];
            if (o.kin == skip) {
              k = o.past;
              continue;
            }
            if (std::max(o.cx, x0) == x && std::max(o.cz, z0) == z && Meet(w, o.w)) find(o.who);
            k = o.next;
          }
          list(h, w, self, x0, z0, kin);
        }
    }
    if (anyLarge) {
      for (int32_t k : table.big_)
        if (table.slots_[size_t(k)].kin != skip && ShapesMeet(w, table.slots_[size_t(k)].box))
          find(k);
      for (int32_t k : largeMoving_)
        if (table.slots_[size_t(k)].kin != skip && ShapesMeet(w, table.slots_[size_t(k)].box))
          find(k);
      for (const Large& l : large_)
        if (l.kin != skip && ShapesMeet(w, l.w)) find(l.who);
    }
    // The same shapes as before (most marchers, most steps): nothing to do.
    const CrowdTable::Slots& kept = t.partners;
    if (kept.spill < 0 && size_t(kept.count) == nf) {
      bool same = true;
      for (size_t k = 0; k < nf && same; ++k) {
        const int32_t e = found[k];
        same = kept.inline_[0] == e || kept.inline_[1] == e || kept.inline_[2] == e ||
               kept.inline_[3] == e;
      }
      if (same) continue;
    }
    settle(table, crowd, i, nf);
  }
  table.drivenTakingPart_ = taking;
  callPairs(table, crowd, begins_, 1, begun);
  if (table.anyHearsExit()) callPairs(table, crowd, ends_, 2, ended);

  // The next step's window: around where the marchers stood, when it is not
  // far larger than they are many; otherwise every cell goes by the hash.
  // Many marchers keep a copy of the resting shapes in it (made again
  // whenever what rests changes, which a busy level does in most steps, or
  // the window moves: so a wide margin); a few keep the heads of their
  // lists alone there, cleared every step.
  if (bx0 > bx1) return;
  const bool copy = n >= kWindowFrom;
  const int64_t need = (int64_t(bx1) - bx0 + 1) * (int64_t(bz1) - bz0 + 1);
  const bool fits = wnx_ > 0 && restCopied_ == copy && bx0 >= wx0_ && bx1 < int64_t(wx0_) + wnx_ &&
                    bz0 >= wz0_ && bz1 < int64_t(wz0_) + wnz_ &&
                    int64_t(wnx_) * wnz_ <= 4 * need + 4096;
  if (fits) return;
  const int64_t margin = copy ? 8 : 2;
  const int64_t nx = int64_t(bx1) - bx0 + 1 + 2 * margin, nz = int64_t(bz1) - bz0 + 1 + 2 * margin;
  const int64_t most = copy ? std::max<int64_t>(16 * int64_t(n), int64_t(1) << 16) : 64 * int64_t(n) + 4096;
  if (nx * nz > most) {
    wnx_ = wnz_ = 0;
    return;
  }
  wx0_ = static_cast<int32_t>(bx0 - margin);
  wz0_ = static_cast<int32_t>(bz0 - margin);
  wnx_ = static_cast<int32_t>(nx);
  wnz_ = static_cast<int32_t>(nz);
  restCopied_ = copy;
  windowChanged_ = true;
}

size_t MarchContacts::visitLarge(ContactTable& table, CrowdTable& crowd, size_t i,
                                 const WorldShape& w) {
  found_.clear();
  // Everything but its kin.
  const int32_t kin = crowd.touch(i).kin;
  for (int32_t k = 0; k < static_cast<int32_t>(table.slots_.size()); ++k) {
    const ContactTable::Slot& s = table.slots_[size_t(k)];
    const bool taking = s.where == ContactTable::Where::Cells ||
                        s.where == ContactTable::Where::Big ||
                        s.where == ContactTable::Where::Moving;
    if (kin >= 0 && s.kin == kin) continue;
    if (taking && ShapesMeet(w, s.box)) found_.push_back(k);
  }
  // The marchers visited before it (those after it test against it).
  for (size_t j = 0; j < i; ++j) {
    WorldShape o;
    if (kin >= 0 && crowd.touch(j).kin == kin) continue;
    if (crowd.box(j, o) && ShapesMeet(w, o)) found_.push_back(~crowd.handleOf(j));
  }
  large_.push_back({w, ~crowd.handleOf(i), kin});
  const size_t nf = found_.size();
  if (found_.size() < 64) found_.resize(64);
  return nf;
}

void MarchContacts::callPairs(ContactTable& table, CrowdTable& crowd,
                              const std::vector<Change>& changes, uint8_t bit,
                              std::vector<ContactTable::Pair>& out) {
  // Where the two sides' numbers are; the changes are spread all over them.
  auto where = [&](int32_t e) -> const void* { return e < 0 ? nullptr : &table.who_[size_t(e)]; };
  constexpr size_t kAhead = 32;
  for (size_t c = 0; c < changes.size(); ++c) {
    if (c + kAhead < changes.size()) {
      const Change& a = changes[c + kAhead];
      crowd.prefetchCold(size_t(a.i));
      if (const void* p = where(a.e)) __builtin_prefetch(p);
    }
    const Change& ch = changes[c];
    const size_t i = size_t(ch.i);
    const int32_t e = ch.e;
    long id;
    SceneObject* o;
    uint8_t hears;
    if (e < 0) {
      const size_t j = crowd.indexOf(~e);
      id = crowd.idOf(j);
      o = crowd.objectOf(j);
      hears = crowd.hearsOf(j);
    } else {
      // A slot whose object went since waits to be given again: no call.
      const ContactTable::Who& w = table.who_[size_t(e)];
      if (!w.used) continue;
      id = w.id;
      o = w.object;
      hears = w.hears;
    }
    const uint8_t myHears = crowd.hearsOf(i);
    if (!((hears | myHears) & bit)) continue;
    const long mine = crowd.idOf(i);
    SceneObject* me = crowd.objectOf(i);
    out.push_back(mine < id ? ContactTable::Pair{mine, id, me, o, myHears, hears}
                            : ContactTable::Pair{id, mine, o, me, hears, myHears});
  }
}

void MarchContacts::settle(ContactTable& table, CrowdTable& crowd, size_t i, size_t nf) {
  CrowdTable::Touch& t = crowd.touch(i);
  CrowdTable::Slots& kept = t.partners;
  const int32_t* found = found_.data();
  auto wasFound = [found, nf](int32_t e) {
    for (size_t k = 0; k < nf; ++k)
      if (found[k] == e) return true;
    return false;
  };
  if (kept.count == static_cast<int32_t>(nf)) {
    const int32_t* k = crowd.begin(kept);
    bool same = true;
    for (int32_t e = 0; e < kept.count && same; ++e) same = wasFound(k[e]);
    if (same) return;
  }
  const int32_t self = ~crowd.handleOf(i);
  // Pairs this visit decides that were not found again end. A pair with a
  // marcher visited later is that marcher's to decide; a marcher keeps it
  // too and forgets it as well.
  for (int32_t k = 0; k < kept.count;) {
    const int32_t e = crowd.begin(kept)[k];
    if (wasFound(e) || (e < 0 && crowd.indexOf(~e) > i)) {
      ++k;
      continue;
    }
    crowd.remove(kept, e);
    if (e < 0) crowd.remove(crowd.partnersOf(~e), self);
    ends_.push_back({static_cast<int32_t>(i), e});
    --table.pairs_;
  }
  // New ones begin (a marcher keeps the pair too).
  for (size_t f = 0; f < nf; ++f) {
    const int32_t e = found[f];
    if (crowd.contains(kept, e)) continue;
    crowd.add(kept, e);
    if (e < 0) crowd.add(crowd.partnersOf(~e), self);
    begins_.push_back({static_cast<int32_t>(i), e});
    ++table.pairs_;
  }
}
