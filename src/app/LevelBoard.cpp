/*
 * Holds the generator's grid and repeats a write to one cell at its image, so the layout stays
 * symmetric. Changes that could split the ground are tried first, measured through Areas and taken
 * back when the number of areas grows. Spread picks building cells by score, drawing on the
 * board's own random numbers, so the same seed and the same order of calls give the same board.
 * Connect is the repair step: it opens blocked cells until the ground is one area, and Text then
 * writes the cells as they stand.
 */
#include "app/LevelBoard.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kSides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

}  // namespace

uint64_t GeneratorRng::Next() {
  uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// For n of 1 or less no number is drawn, so such a call leaves the sequence where it was.
int GeneratorRng::Below(int n) {
  return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n));
}

// The top 53 bits times 2^-53 give a value from 0 up to but not including 1, so p = 0 is never met
// and p = 1 always is.
bool GeneratorRng::Chance(double p) { return static_cast<double>(Next() >> 11) * 0x1.0p-53 < p; }

LevelBoard::LevelBoard(int width, int height, Symmetry symmetry, int camps, uint64_t seed)
    : w_(width), h_(height), symmetry_(symmetry), camps_(camps),
      cells_(static_cast<size_t>(width * height)), rng_(seed) {}

CellXY LevelBoard::Image(int x, int y) const {
  switch (symmetry_) {
    case Symmetry::None: return {x, y};
    case Symmetry::MirrorX: return {w_ - 1 - x, y};
    case Symmetry::MirrorY: return {x, h_ - 1 - y};
    case Symmetry::Turn: return {w_ - 1 - x, h_ - 1 - y};
  }
  return {x, y};
}

// Swapping twice gives the camp back, just as Image undoes itself, so a pair may be written from
// either of its cells.
int LevelBoard::ImageCamp(int camp) const {
  if (symmetry_ == Symmetry::None || camps_ < 2) return camp;
  return camp == 2 ? 3 : camp == 3 ? 2 : camp;
}

// Compares row by row positions: on a board 5 wide with MirrorX, cell (1, 0) has its image at (3,
// 0), and 1 <= 3 makes the left one canonical. A fixed cell equals its image and passes too.
bool LevelBoard::Canonical(int x, int y) const {
  const auto [ix, iy] = Image(x, y);
  return y * w_ + x <= iy * w_ + ix;
}

void LevelBoard::Put(int x, int y, BoardCell c) {
  if (!Inside(x, y)) return;
  At(x, y) = c;
  const auto [ix, iy] = Image(x, y);
  // A fixed cell must stop here, or a cell of camp 2 on the axis would be overwritten as camp 3.
  if (ix == x && iy == y) return;
  c.camp = ImageCamp(c.camp);
  At(ix, iy) = c;
}

void LevelBoard::Dye(int x, int y, int camp) {
  if (!IsGround(x, y)) return;
  At(x, y).camp = camp;
  const auto [ix, iy] = Image(x, y);
  if (IsGround(ix, iy) && (ix != x || iy != y)) At(ix, iy).camp = ImageCamp(camp);
}

bool LevelBoard::FreeForBuilding(int x, int y) const {
  // Diagonal neighbours count as well, while walls and obstacles nearby do not matter. Cuts in the
  // ground are not tested here; PlaceBuilding does that.
  auto clear = [&](int cx, int cy) {
    if (!IsGround(cx, cy)) return false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Inside(cx + dx, cy + dy) && At(cx + dx, cy + dy).kind == BoardCell::Building)
          return false;
    return true;
  };
  if (!clear(x, y)) return false;
  const auto [ix, iy] = Image(x, y);
  if (ix == x && iy == y) return true;
  // The image must fit too, and must not touch this one.
  if (std::abs(ix - x) < 2 && std::abs(iy - y) < 2) return false;
  return clear(ix, iy);
}

bool LevelBoard::PlaceBuilding(int x, int y, int camp, int count, int level) {
  if (!FreeForBuilding(x, y)) return false;
  const auto [ix, iy] = Image(x, y);
  const BoardCell before = At(x, y), imageBefore = At(ix, iy);
  // The ground may already lie in several areas before Connect has run, so only a rise above this
  // number counts as a cut.
  const int areas = AreaCount();
  Put(x, y, BoardCell{BoardCell::Building, camp, count, level});
  // A building that would cut the walkable cells in two, or stand with no
  // walkable cell beside it, does not stand there.
  auto touches = [&](int bx, int by) {
    for (auto [dx, dy] : kSides)
      if (IsGround(bx + dx, by + dy)) return true;
    return false;
  };
  // The count alone is not enough: building on a ground cell that is an area by itself lowers it,
  // and only the touch test refuses that.
  if (AreaCount() > areas || !touches(x, y) || !touches(ix, iy)) {
    At(ix, iy) = imageBefore;
    At(x, y) = before;
    return false;
  }
  return true;
}

bool LevelBoard::PlaceObstacles(const std::vector<CellXY>& cells) {
  // The whole grid is copied because the obstacles also change image cells that the list need not
  // name.
  const std::vector<BoardCell> before = cells_;
  const int areas = AreaCount();
  for (auto [x, y] : cells)
    if (IsGround(x, y)) Obstacle(x, y);
  bool fine = AreaCount() <= areas;
  for (int y = 0; y < h_ && fine; ++y)
    for (int x = 0; x < w_ && fine; ++x) {
      if (At(x, y).kind != BoardCell::Building) continue;
      bool touches = false;
      for (auto [dx, dy] : kSides) touches = touches || IsGround(x + dx, y + dy);
      fine = touches;
    }
  if (!fine) cells_ = before;
  return fine;
}

// Areas numbers from 0 without gaps, so the highest number plus one is the count; a board without
// ground gives 0.
int LevelBoard::AreaCount() const {
  int n = 0;
  for (int a : Areas()) n = std::max(n, a + 1);
  return n;
}

// Each pass places one building or one pair and ranks the cells afresh, since the last placement
// blocks its neighbours and changes the distances. The result can be n + 1: with n = 3, a home
// pair leaves one to place, and without a free fixed cell a second pair makes 4.
int LevelBoard::Spread(const std::vector<CellXY>& cells, CellXY anchor, int n, int camp,
                       int homeCount, int count, int homeLevel) {
  const bool imageCounts = symmetry_ != Symmetry::None && ImageCamp(camp) == camp;
  int placed = 0;
  std::vector<CellXY> mine;
  for (int k = 0; placed < n; ++k) {
    // One left with the camp kept by its image: a cell that is its own
    // image, when one is free.
    bool fixedOnly = false;
    if (imageCounts && n - placed == 1)
      for (auto [x, y] : cells) fixedOnly = fixedOnly || (Fixed(x, y) && FreeForBuilding(x, y));
    std::vector<std::pair<int, CellXY>> ranked;
    for (auto [x, y] : cells) {
      // Either cell of a pair would place the same two buildings, so only one of them is ranked.
      if (imageCounts && !Canonical(x, y)) continue;
      if (fixedOnly && !Fixed(x, y)) continue;
      if (!FreeForBuilding(x, y)) continue;
      int score;
      if (k == 0) {
        // The home: nearest the anchor.
        score = std::max(0, 99 - std::abs(anchor.first - x) - std::abs(anchor.second - y));
      } else {
        // The score is the distance to the nearest building of this camp, so the highest score
        // lies farthest from them all.
        int d = 99;
        for (auto [mx, my] : mine) {
          d = std::min(d, std::abs(mx - x) + std::abs(my - y));
          if (imageCounts) {
            const auto [ix, iy] = Image(mx, my);
            d = std::min(d, std::abs(ix - x) + std::abs(iy - y));
          }
        }
        // A building beside its own image is as close as one beside another.
        if (imageCounts && !Fixed(x, y)) {
          const auto [ix, iy] = Image(x, y);
          d = std::min(d, std::abs(ix - x) + std::abs(iy - y));
        }
        score = d;
      }
      // Ties broken at random, so seeds give different homes.
      ranked.push_back({score * 16 + rng_.Below(16), CellXY{x, y}});
    }
    // The random part is 0 to 15 and a score step is worth 16, so it settles ties only: score 5
    // reaches at most 95, score 6 starts at 96.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    CellXY best{-1, -1};
    // A free cell can still be refused for cutting the ground, so the next best is tried until one
    // is accepted.
    for (const auto& [score, c] : ranked)
      if (PlaceBuilding(c.first, c.second, camp, k == 0 ? homeCount : count,
                        k == 0 ? homeLevel : 1)) {
        best = c;
        break;
      }
    if (best.first < 0) break;
    mine.push_back(best);
    placed += imageCounts && !Fixed(best.first, best.second) ? 2 : 1;
  }
  return placed;
}

// One cell and its image are opened per round, and the areas are then counted again because that
// may have joined several.
bool LevelBoard::Connect() {
  for (int round = 0; round < w_ * h_; ++round) {
    const std::vector<int> area = Areas();
    int areas = 0;
    for (int a : area) areas = std::max(areas, a + 1);
    if (areas <= 1) break;
    // Open the blocked cell that joins the most areas, nearest the middle.
    int bestX = -1, bestY = -1, bestScore = -1;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const BoardCell& c = At(x, y);
        if (c.kind != BoardCell::Wall && c.kind != BoardCell::Obstacle) continue;
        std::vector<int> touching;
        for (auto [dx, dy] : kSides) {
          if (!Inside(x + dx, y + dy)) continue;
          const int a = area[static_cast<size_t>((y + dy) * w_ + x + dx)];
          if (a >= 0 && std::find(touching.begin(), touching.end(), a) == touching.end())
            touching.push_back(a);
        }
        if (touching.size() < 2) continue;
        // Joining more areas outweighs position as long as (w - 1) * 10 + h - 1 is below 1000.
        // Columns off the middle cost ten times as much as rows: on a 9 x 9 board with two areas
        // joined, (4, 2) scores 1996 and (3, 4) scores 1980.
        const int score = static_cast<int>(touching.size()) * 1000 - std::abs(2 * x - (w_ - 1)) * 10 -
                          std::abs(2 * y - (h_ - 1));
        if (score > bestScore) {
          bestScore = score;
          bestX = x;
          bestY = y;
        }
      }
    // No single blocked cell borders two areas, as with a straight wall two cells thick. Cells
    // opened in earlier rounds stay open.
    if (bestX < 0) return false;
    Ground(bestX, bestY, 0);
  }
  for (int a : Areas())
    if (a > 0) return false;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      if (At(x, y).kind != BoardCell::Building) continue;
      bool touches = false;
      for (auto [dx, dy] : kSides) touches = touches || IsGround(x + dx, y + dy);
      if (!touches) return false;
    }
  return true;
}

std::string LevelBoard::Text(int level, const std::string& layoutName, const float rise[3],
                             const int limit[3]) const {
  std::string t = "level" + std::to_string(level);
  if (!layoutName.empty()) t += " " + layoutName;
  for (int x = 0; x < w_; ++x) t += ",c" + std::to_string(x);
  // The longest case fits: three %g floats of 12 characters, three ints of 11, and 17 for names,
  // commas and line feeds make 86 plus the end mark.
  char buf[96];
  std::snprintf(buf, sizeof buf, "\nrise,%g,%g,%g\nlimit,%d,%d,%d", rise[0], rise[1], rise[2],
                limit[0], limit[1], limit[2]);
  t += buf;
  for (int y = 0; y < h_; ++y) {
    t += "\nr" + std::to_string(y);
    for (int x = 0; x < w_; ++x) {
      const BoardCell& c = At(x, y);
      t += ',';
      switch (c.kind) {
        case BoardCell::Wall: t += "0:0"; break;
        case BoardCell::Obstacle: t += "9:1"; break;
        // Camps are written one higher because 0 stands for a wall: ground of camp 1 is 2:00, its
        // building with 10 troops 2:10, and at level 3 2:10:3.
        case BoardCell::Ground: t += std::to_string(c.camp + 1) + ":00"; break;
        case BoardCell::Building:
          t += std::to_string(c.camp + 1) + ":" + std::to_string(c.count);
          if (c.level > 1) t += ":" + std::to_string(c.level);
          break;
      }
    }
  }
  return t;  // no final line feed: it would add an empty row
}

int LevelBoard::Count(int camp) const {
  int n = 0;
  for (const BoardCell& c : cells_) n += c.kind == BoardCell::Building && c.camp == camp;
  return n;
}

// The walkable area of each cell (-1 for the others), areas numbered from
// the largest down.
std::vector<int> LevelBoard::Areas() const {
  std::vector<int> area(cells_.size(), -1);
  std::vector<int> sizes;
  for (int start = 0; start < w_ * h_; ++start) {
    if (cells_[static_cast<size_t>(start)].kind != BoardCell::Ground ||
        area[static_cast<size_t>(start)] >= 0)
      continue;
    const int id = static_cast<int>(sizes.size());
    sizes.push_back(0);
    std::vector<int> open = {start};
    // Cells are marked when pushed, not when popped, so none enters the list twice and the size
    // stays right.
    area[static_cast<size_t>(start)] = id;
    while (!open.empty()) {
      const int c = open.back();
      open.pop_back();
      ++sizes.back();
      const int x = c % w_, y = c / w_;
      for (auto [dx, dy] : kSides) {
        if (!Inside(x + dx, y + dy)) continue;
        const int n = (y + dy) * w_ + x + dx;
        if (cells_[static_cast<size_t>(n)].kind != BoardCell::Ground ||
            area[static_cast<size_t>(n)] >= 0)
          continue;
        area[static_cast<size_t>(n)] = id;
        open.push_back(n);
      }
    }
  }
  // Sizes 3, 8, 5 give order 1, 2, 0 and rank 2, 0, 1, so the area found first becomes number 2.
  // Equal sizes keep the order in which they were found.
  std::vector<int> order(sizes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return sizes[static_cast<size_t>(a)] > sizes[static_cast<size_t>(b)];
  });
  std::vector<int> rank(sizes.size());
  for (size_t i = 0; i < order.size(); ++i) rank[static_cast<size_t>(order[i])] = static_cast<int>(i);
  for (int& a : area)
    if (a >= 0) a = rank[static_cast<size_t>(a)];
  return area;
}
