#pragma once
// Engine-private: the contacts of marching objects (Crowd.h), in step 5
// after those of the other shapes.
//
// Every marcher takes part as a moving shape in every step, read from its
// record: its box from its place and its parent's frame. The records are
// visited once, in their order, and each looks in the cells its box covers:
// at the shapes resting there (with many marchers a copy of the table's
// cells over a window where they stand, made again only when what rests
// changes; with few the table's cells), and at the moving shapes and the
// marchers visited before it in this step, listed per cell as the visit
// goes (heads in the window, or by a hash outside it; a cell of the window
// where only one kin stands keeps no list). A pair is taken from
// the cell holding the low corner of the two boxes' common part only, so it
// is found once, and a pair of two marchers by the one visited later. The
// marcher's overlaps are then compared with the pairs it keeps at once:
// those not found again end, the new ones begin. A marcher over more cells
// than the table lists a shape in is tested against everything (and the
// later ones test against it). Shapes of one kin (ContactTable::kinOf) pass
// each other over.

#include <cstdint>
#include <vector>

#include "platform/ContactTable.h"

class CrowdTable;

class MarchContacts {
 public:
  /// Finds every marcher's overlaps and appends the pairs that begin and end
  /// in this step to `begun` and `ended` (the records keep them), leaving
  /// out those no side has a handler for.
  void run(ContactTable& table, CrowdTable& crowd, std::vector<ContactTable::Pair>& begun,
           std::vector<ContactTable::Pair>& ended);

 private:
  // A resting shape listed in a cell of the window.
  struct Rest {
    WorldShape w;
    int32_t slot, cx, cz;  // cx, cz: the cell of its box's low corner
    int32_t kin;           // its slot's
  };
  // A marcher (who = ~handle) or a moving shape (who = its slot) listed in
  // a cell in this step; `next` is the one listed there before it; `kin`:
  // its kin number (ContactTable::kinOf), or -1; `past`: the first one
  // listed before it that is not of its kin (so a marcher passes a run of
  // its kin at once).
  struct Occupant {
    WorldShape w;
    int32_t who, cx, cz, next, kin, past;
  };
  // Marchers enough for a copy of the resting shapes in the window of cells.
  static constexpr size_t kWindowFrom = 512;
  // A marcher's box in this step and the cells it covers, worked out for
  // every marcher before the visits.
  struct Boxed {
    WorldShape w;
    int32_t x0, x1, z0, z1;
    int32_t cell;  // kOne in the window: its index there; else -1
    enum : uint8_t { kNone, kOne, kCells, kLarge } kind;
  };
  // Who stands in a cell of the window in this step: no one, shapes of one
  // kin alone, or a mix (also any moving shape, or a marcher of no kin). A
  // cell of one kin needs no lists: its marchers pass each other over.
  static constexpr int32_t kNobody = -1, kMixed = -2;
  struct Large {
    WorldShape w;
    int32_t who, kin;
  };

  // The head of a cell's list in this step: in the window, or by a hash.
  int32_t& head(int32_t x, int32_t z);
  bool inWindow(int32_t x, int32_t z) const {
    return x >= wx0_ && x < wx0_ + wnx_ && z >= wz0_ && z < wz0_ + wnz_;
  }
  size_t windowIndex(int32_t x, int32_t z) const {
    return size_t(z - wz0_) * size_t(wnx_) + size_t(x - wx0_);
  }
  void mirror(const ContactTable& table);
  void clearHash(size_t lists);
  // Finds the overlaps of a large marcher into found_; returns how many.
  size_t visitLarge(ContactTable& table, CrowdTable& crowd, size_t i, const WorldShape& w);
  // Compares the first nf of found_ with what marcher i keeps.
  void settle(ContactTable& table, CrowdTable& crowd, size_t i, size_t nf);

  std::vector<Occupant> occupants_;
  std::vector<Boxed> boxes_;
  std::vector<int32_t> cellKin_;  // by window cell: kNobody, kMixed or a kin
  // A pair of marcher i and partner e (a slot, or ~handle) that began or
  // ended in this step, made into the call's pair after the visits (the
  // objects are asked for ahead there).
  struct Change {
    int32_t i, e;
  };
  std::vector<Change> begins_, ends_;
  void callPairs(ContactTable& table, CrowdTable& crowd, const std::vector<Change>& changes,
                 uint8_t bit, std::vector<ContactTable::Pair>& out);
  std::vector<int32_t> found_;  // the overlaps of the marcher visited (room for more)
  std::vector<int32_t> largeMoving_;
  std::vector<Large> large_;  // large marchers visited so far in this step
  // The window of cells: where the marchers stood in the last step, with a
  // margin. Its copy of the resting shapes is by cell, in rest_ from
  // restStart_[cell]; heads_ holds the heads of this step's lists.
  int32_t wx0_ = 0, wz0_ = 0, wnx_ = 0, wnz_ = 0;
  uint64_t mirrored_ = ~uint64_t(0);  // the table's rest version copied
  bool windowChanged_ = true;
  bool restCopied_ = false;  // the window holds a copy of the resting shapes
  std::vector<int32_t> restStart_;
  std::vector<Rest> rest_;
  std::vector<int32_t> heads_;
  // Cells outside the window: heads by a hash of the cell.
  std::vector<int64_t> hashKeys_;
  std::vector<int32_t> hashHeads_;
  size_t hashUsed_ = 0;
};
