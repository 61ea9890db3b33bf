#include "app/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "map/LevelFile.h"
#include "map/LevelGraph.h"

namespace {

// splitmix64: the generator's own numbers, the same on every platform.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t Next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// 0 .. n - 1 (0 for n <= 1).
  int Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  bool Chance(double p) { return static_cast<double>(Next() >> 11) * 0x1.0p-53 < p; }

 private:
  uint64_t s_;
};

struct Cell {
  enum Kind { Ground, Wall, Obstacle, Building } kind = Ground;
  /// Ground: its holder; building: its camp (0 forts, 1 the player, 2..4).
  int camp = 0;
  int count = 0;
  int level = 1;
};

struct Rect {
  int x0, y0, x1, y1;  // inclusive
  bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

class Board {
 public:
  Board(const LevelPlan& plan, uint64_t seed)
      : plan_(plan), w_(plan.width), h_(plan.height), cells_(static_cast<size_t>(w_ * h_)),
        rng_(seed) {}

  int W() const { return w_; }
  int H() const { return h_; }
  Rng& rng() { return rng_; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  Cell& At(int x, int y) { return cells_[static_cast<size_t>(y * w_ + x)]; }
  const Cell& At(int x, int y) const { return cells_[static_cast<size_t>(y * w_ + x)]; }

  // The two facing camps swap sides in the mirror; the player, the forts
  // and a third camp on the middle line keep theirs.
  int MirrorCamp(int camp) const {
    if (!plan_.mirror || plan_.camps < 2) return camp;
    return camp == 2 ? 3 : camp == 3 ? 2 : camp;
  }
  int MirrorX(int x) const { return w_ - 1 - x; }

  /// Writes a cell, and its mirror image on a mirrored board.
  void Put(int x, int y, Cell c) {
    if (!Inside(x, y)) return;
    At(x, y) = c;
    if (plan_.mirror) {
      c.camp = MirrorCamp(c.camp);
      At(MirrorX(x), y) = c;
    }
  }
  void Ground(int x, int y, int camp) { Put(x, y, Cell{Cell::Ground, camp, 0, 1}); }
  void Block(int x, int y, Cell::Kind kind) { Put(x, y, Cell{kind, 0, 0, 1}); }

  /// A building may stand here: plain ground with no building around it
  /// (so every building keeps walkable cells beside it).
  bool FreeForBuilding(int x, int y) const {
    if (!Inside(x, y) || At(x, y).kind != Cell::Ground) return false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Inside(x + dx, y + dy) && At(x + dx, y + dy).kind == Cell::Building) return false;
    if (plan_.mirror && MirrorX(x) != x) {
      // The mirror image must fit too, and must not touch this one.
      const int mx = MirrorX(x);
      if (std::abs(mx - x) < 2) return false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (Inside(mx + dx, y + dy) && At(mx + dx, y + dy).kind == Cell::Building) return false;
    }
    return true;
  }

  bool PlaceBuilding(int x, int y, int camp, int count, int level) {
    if (!FreeForBuilding(x, y)) return false;
    Put(x, y, Cell{Cell::Building, camp, count, level});
    return true;
  }

  /// Places n buildings of a camp on free cells of a rect, spread out: each
  /// one as far as it can be from those already there. On a mirrored board
  /// whose mirror keeps the camp (the player, a camp on the middle line) a
  /// building off the middle line counts with its image, and only the left
  /// half is searched. Returns how many stand.
  int Spread(Rect r, int n, int camp, int homeCount, int count, int homeLevel) {
    const bool imageCounts = plan_.mirror && MirrorCamp(camp) == camp;
    if (imageCounts) r.x1 = std::min(r.x1, (w_ - 1) / 2);
    int placed = 0;
    std::vector<std::pair<int, int>> mine;
    for (int k = 0; placed < n; ++k) {
      int bestScore = -1;
      std::pair<int, int> best{-1, -1};
      for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) {
          if (!FreeForBuilding(x, y)) continue;
          const bool onAxis = MirrorX(x) == x;
          // One left to place on a mirrored board: only the middle line,
          // where there is one.
          if (imageCounts && n - placed == 1 && !onAxis && w_ % 2 == 1) continue;
          int d = 1000;
          for (auto [mx, my] : mine) {
            d = std::min(d, std::abs(mx - x) + std::abs(my - y));
            if (imageCounts) d = std::min(d, std::abs(MirrorX(mx) - x) + std::abs(my - y));
          }
          // Ties broken at random, so seeds give different homes.
          const int score = std::min(d, 99) * 16 + rng_.Below(16);
          if (score > bestScore) {
            bestScore = score;
            best = {x, y};
          }
        }
      if (best.first < 0) break;
      PlaceBuilding(best.first, best.second, camp, k == 0 ? homeCount : count,
                    k == 0 ? homeLevel : 1);
      mine.push_back(best);
      placed += imageCounts && MirrorX(best.first) != best.first ? 2 : 1;
    }
    return placed;
  }

  void Dye(const Rect& r, int camp) {
    for (int y = r.y0; y <= r.y1; ++y)
      for (int x = r.x0; x <= r.x1; ++x)
        if (Inside(x, y) && At(x, y).kind == Cell::Ground) {
          At(x, y).camp = camp;
          if (plan_.mirror) {
            Cell& m = At(MirrorX(x), y);
            if (m.kind == Cell::Ground) m.camp = MirrorCamp(camp);
          }
        }
  }

  /// Joins every walkable area into one by opening blocked cells (walls and
  /// obstacles) that lie between two areas; true when it ends in one area
  /// that every building touches.
  bool Connect() {
    for (int round = 0; round < w_ * h_; ++round) {
      std::vector<int> area = Areas();
      int areas = 0;
      for (int a : area) areas = std::max(areas, a + 1);
      if (areas <= 1) break;
      // Open the blocked cell that joins the most areas, nearest the middle.
      int bestX = -1, bestY = -1, bestScore = -1;
      for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
          const Cell& c = At(x, y);
          if (c.kind != Cell::Wall && c.kind != Cell::Obstacle) continue;
          std::vector<int> touching;
          for (auto [dx, dy] : kSides) {
            if (!Inside(x + dx, y + dy)) continue;
            const int a = area[static_cast<size_t>((y + dy) * w_ + x + dx)];
            if (a >= 0 && std::find(touching.begin(), touching.end(), a) == touching.end())
              touching.push_back(a);
          }
          if (touching.size() < 2) continue;
          const int score = static_cast<int>(touching.size()) * 100 - std::abs(2 * x - (w_ - 1));
          if (score > bestScore) {
            bestScore = score;
            bestX = x;
            bestY = y;
          }
        }
      if (bestX < 0) return false;
      Ground(bestX, bestY, 0);
    }
    const std::vector<int> area = Areas();
    for (int a : area)
      if (a > 0) return false;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        if (At(x, y).kind != Cell::Building) continue;
        bool touches = false;
        for (auto [dx, dy] : kSides)
          touches = touches || (Inside(x + dx, y + dy) && At(x + dx, y + dy).kind == Cell::Ground);
        if (!touches) return false;
      }
    return true;
  }

  std::string Text(const LevelPlan& p) const {
    std::string t = "level" + std::to_string(p.level);
    for (int x = 0; x < w_; ++x) t += ",c" + std::to_string(x);
    char buf[96];
    std::snprintf(buf, sizeof buf, "\nrise,%g,%g,%g\nlimit,%d,%d,%d", p.playerRise, p.fortRise,
                  p.otherRise, p.playerLimit, p.fortLimit, p.otherLimit);
    t += buf;
    for (int y = 0; y < h_; ++y) {
      t += "\nr" + std::to_string(y);
      for (int x = 0; x < w_; ++x) {
        const Cell& c = At(x, y);
        t += ',';
        switch (c.kind) {
          case Cell::Wall: t += "0:0"; break;
          case Cell::Obstacle: t += "9:1"; break;
          case Cell::Ground: t += std::to_string(c.camp + 1) + ":00"; break;
          case Cell::Building:
            t += std::to_string(c.camp + 1) + ":" + std::to_string(c.count);
            if (c.level > 1) t += ":" + std::to_string(c.level);
            break;
        }
      }
    }
    return t;  // no final line feed: it would add an empty row
  }

  int Count(int camp) const {
    int n = 0;
    for (const Cell& c : cells_) n += c.kind == Cell::Building && c.camp == camp;
    return n;
  }

 private:
  static constexpr int kSides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

  // The walkable area of each cell (-1 for the others), areas numbered from
  // the largest down.
  std::vector<int> Areas() const {
    std::vector<int> area(cells_.size(), -1);
    std::vector<int> sizes;
    for (int start = 0; start < w_ * h_; ++start) {
      if (cells_[static_cast<size_t>(start)].kind != Cell::Ground || area[static_cast<size_t>(start)] >= 0)
        continue;
      const int id = static_cast<int>(sizes.size());
      sizes.push_back(0);
      std::vector<int> open = {start};
      area[static_cast<size_t>(start)] = id;
      while (!open.empty()) {
        const int c = open.back();
        open.pop_back();
        ++sizes.back();
        const int x = c % w_, y = c / w_;
        for (auto [dx, dy] : kSides) {
          if (!Inside(x + dx, y + dy)) continue;
          const int n = (y + dy) * w_ + x + dx;
          if (cells_[static_cast<size_t>(n)].kind != Cell::Ground || area[static_cast<size_t>(n)] >= 0)
            continue;
          area[static_cast<size_t>(n)] = id;
          open.push_back(n);
        }
      }
    }
    // Renumber: the largest area becomes 0.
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

  const LevelPlan& plan_;
  int w_, h_;
  std::vector<Cell> cells_;
  Rng rng_;
};

// Rows of the bands: the camps' homes at the top, the player's at the bottom.
struct Bands {
  int campRows, playerRows, midTop, midBottom;  // mid: midTop .. midBottom inclusive
};

Bands BandsOf(const LevelPlan& p) {
  Bands b;
  b.campRows = p.height >= 16 ? 4 : 3;
  b.playerRows = 3;
  b.midTop = b.campRows;
  b.midBottom = p.height - b.playerRows - 1;
  return b;
}

void LayStructure(Board& board, const LevelPlan& p, const Bands& b) {
  Rng& rng = board.rng();
  const int W = p.width;
  const int half = p.mirror ? (W + 1) / 2 : W;  // columns written (the rest mirrored)
  const int midRows = b.midBottom - b.midTop + 1;
  switch (p.layout) {
    case Layout::Open: {
      // A few obstacles in the middle, as pairs across the mirror.
      const int n = p.obstacles > 0 ? p.obstacles : 1 + rng.Below(3);
      for (int k = 0, tries = 0; k < n && tries < 100; ++tries) {
        const int x = rng.Below(std::max(1, half));
        const int y = b.midTop + rng.Below(std::max(1, midRows));
        if (board.At(x, y).kind != Cell::Ground) continue;
        board.Block(x, y, Cell::Obstacle);
        ++k;
      }
      break;
    }
    case Layout::Corridors: {
      // Wall lines down the middle band make two or three lanes; a line may
      // have a gap half way.
      const int lanes = W >= 9 ? 3 : 2;
      const bool gap = rng.Chance(0.5);
      const int gapRow = (b.midTop + b.midBottom) / 2;
      std::vector<int> columns;
      if (lanes == 2)
        columns = {W / 2};
      else
        columns = {W / 3 - (W % 3 == 0 ? 1 : 0), W - 1 - (W / 3 - (W % 3 == 0 ? 1 : 0))};
      for (int x : columns)
        for (int y = b.midTop + 1; y <= b.midBottom - 1; ++y)
          if (!(gap && y == gapRow)) board.Block(x, y, Cell::Wall);
      break;
    }
    case Layout::Islands: {
      // Wall bands above and below the middle island with bridges: at the
      // sides or in the middle.
      const bool sideBridges = rng.Chance(0.5);
      for (int y : {b.midTop, b.midBottom}) {
        for (int x = 0; x < W; ++x) board.Block(x, y, Cell::Wall);
        if (sideBridges || W % 2 == 0) {
          const int bx = 1 + rng.Below(2);
          board.Ground(bx, y, 0);
          if (!p.mirror) board.Ground(W - 1 - bx, y, 0);
        } else {
          board.Ground(W / 2, y, 0);
        }
      }
      // Facing camps live on islands of their own.
      if (p.camps >= 2 && W % 2 == 1)
        for (int y = 0; y < b.campRows - 1; ++y) board.Block(W / 2, y, Cell::Wall);
      break;
    }
    case Layout::Maze: {
      // Rows of obstacles, every other row, their gaps changing sides.
      int k = 0;
      for (int y = b.midTop + 1; y <= b.midBottom - 1; y += 2, ++k) {
        for (int x = 0; x < W; ++x) {
          const bool middleGap = std::abs(2 * x - (W - 1)) <= 1;
          const bool sideGap = x == 0 || x == W - 1;
          if (k % 2 == 0 ? !middleGap : !sideGap) board.Block(x, y, Cell::Obstacle);
        }
      }
      break;
    }
    case Layout::FortRing: {
      // A pillar at the centre, the forts come round it (PlaceForts).
      const int cy = (b.midTop + b.midBottom) / 2;
      board.Block(W / 2, cy, Cell::Obstacle);
      if (W % 2 == 0) board.Block(W / 2 - 1, cy, Cell::Obstacle);
      break;
    }
    case Layout::Diagonal: {
      // A broken line of obstacles across the board, corner to corner.
      for (int i = 1; i < W - 1; ++i) {
        const int y = p.height - 1 - (i * (p.height - 1)) / (W - 1);
        if (i % 3 == 1) continue;
        if (board.At(i, y).kind == Cell::Ground) board.Block(i, y, Cell::Obstacle);
      }
      break;
    }
  }
}

void PlaceForts(Board& board, const LevelPlan& p, const Bands& b) {
  if (p.forts <= 0) return;
  const int W = p.width;
  const int cy = (b.midTop + b.midBottom) / 2;
  std::vector<std::pair<int, int>> spots;
  if (p.layout == Layout::FortRing) {
    const int cx = W / 2;
    spots = {{cx - 2, cy}, {cx, cy - 2}, {cx, cy + 2}, {cx - 2, cy - 2}, {cx - 2, cy + 2}};
    if (!p.mirror) spots.insert(spots.begin() + 1, {cx + 2, cy});
  } else {
    spots = {{0, cy}, {W / 2, cy}, {1, cy - 1}, {1, cy + 1}, {W / 2, cy - 2}, {2, cy}};
    if (!p.mirror) spots.insert(spots.begin() + 1, {W - 1, cy});
  }
  int placed = 0;
  for (auto [x, y] : spots) {
    if (placed >= p.forts) break;
    const bool onAxis = p.mirror && board.MirrorX(x) == x;
    if (board.PlaceBuilding(x, y, 0, p.fortTroops, 1)) placed += onAxis || !p.mirror ? 1 : 2;
  }
  // Whatever found no spot goes to a free cell of the middle band.
  for (int tries = 0; placed < p.forts && tries < 200; ++tries) {
    const int x = board.rng().Below(p.mirror ? (W + 1) / 2 : W);
    const int y = b.midTop + board.rng().Below(b.midBottom - b.midTop + 1);
    const bool onAxis = p.mirror && board.MirrorX(x) == x;
    if (board.PlaceBuilding(x, y, 0, p.fortTroops, 1)) placed += onAxis || !p.mirror ? 1 : 2;
  }
}

void PlaceCamps(Board& board, const LevelPlan& p, const Bands& b) {
  const int W = p.width, H = p.height;
  const int home = p.otherTroops + p.otherTroops / 2;
  const int n = p.campBuildings;
  auto camp = [&](const Rect& r, int c, int level) {
    if (p.territory > 0) board.Dye(r, c);
    board.Spread(r, n, c, home, p.otherTroops, level);
  };
  const Rect top{0, 0, W - 1, b.campRows - 1};
  if (p.layout == Layout::Diagonal) {
    // The player in the bottom left corner, the camps far from it.
    camp(Rect{W / 2, 0, W - 1, b.campRows - 1}, 2, 2);
    if (p.camps >= 2) camp(Rect{0, 0, W / 2 - 2, b.campRows - 1}, 3, 2);
    if (p.camps >= 3) camp(Rect{W - 3, b.midTop + 1, W - 1, b.midBottom - 1}, 4, 3);
    return;
  }
  if (p.camps == 1) {
    camp(Rect{1, 0, W - 2, b.campRows - 1}, 2, 2);
    return;
  }
  if (p.mirror) {
    // Camp 2 on the left, mirrored into camp 3 on the right.
    camp(Rect{0, 0, (W - 1) / 2 - 1, b.campRows - 1}, 2, 2);
  } else {
    camp(Rect{0, 0, W / 2 - 1, b.campRows - 1}, 2, 2);
    camp(Rect{W / 2 + 1, 0, W - 1, b.campRows - 1}, 3, 2);
  }
  if (p.camps >= 3) {
    // The third camp holds the middle of the board between the others and
    // the player.
    const int cy = (b.midTop + b.midBottom) / 2;
    const int side = W % 2 == 1 ? W / 2 - 1 : W / 2 - 2;
    Rect r{side, cy - 1, W - 1 - side, cy + 1};
    if (!p.mirror) r = Rect{W - 4, b.midTop + 1, W - 1, b.midBottom - 1};
    if (p.territory > 0) board.Dye(r, 4);
    board.Spread(r, n, 4, home, p.otherTroops, 3);
  }
  (void)top;
  (void)H;
}

void PlacePlayer(Board& board, const LevelPlan& p, const Bands& b) {
  const int W = p.width, H = p.height;
  Rect r{0, H - b.playerRows, W - 1, H - 1};
  if (p.layout == Layout::Diagonal) r = Rect{0, H - b.playerRows - 1, W / 2 + 1, H - 1};
  board.Dye(r, 1);
  const int home = p.playerTroops + p.playerTroops / 3;
  board.Spread(r, p.playerBuildings, 1, home, p.playerTroops, 2);
}

}  // namespace

const char* LayoutName(Layout layout) {
  switch (layout) {
    case Layout::Open: return "open";
    case Layout::Corridors: return "corridors";
    case Layout::Islands: return "islands";
    case Layout::Maze: return "maze";
    case Layout::FortRing: return "fortring";
    case Layout::Diagonal: return "diagonal";
  }
  return "open";
}

std::optional<Layout> LayoutNamed(const std::string& name) {
  for (Layout l : {Layout::Open, Layout::Corridors, Layout::Islands, Layout::Maze,
                   Layout::FortRing, Layout::Diagonal})
    if (name == LayoutName(l)) return l;
  return std::nullopt;
}

std::string GeneratedLevel::Summary() const {
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "level %d: %d x %d %s%s, %d camp%s, %d + %d x %d buildings, %d forts%s, growth share "
                "%.2f, seed %llu",
                plan.level, plan.width, plan.height, plan.mirror ? "mirrored " : "",
                LayoutName(plan.layout), plan.camps, plan.camps == 1 ? "" : "s",
                plan.playerBuildings, plan.camps, plan.campBuildings, plan.forts,
                plan.doll ? ", doll" : "", growthShare, static_cast<unsigned long long>(seed));
  return buf;
}

GeneratedLevel GenerateLevel(const LevelPlan& wanted, uint64_t seed) {
  LevelPlan plan = wanted;
  plan.width = std::clamp(plan.width, 7, 12);
  plan.height = std::clamp(plan.height, 9, 20);
  plan.camps = std::clamp(plan.camps, 1, 3);
  plan.campBuildings = std::clamp(plan.campBuildings, 2, 4);
  plan.playerBuildings = std::clamp(plan.playerBuildings, 1, 5);
  if (plan.layout == Layout::Diagonal) plan.mirror = false;
  // A mirrored board needs room for the two facing camps' homes, and
  // without a middle column its buildings come in pairs.
  if (plan.mirror && plan.camps >= 2 && plan.width < 8) plan.width = 8;
  if (plan.mirror && plan.width % 2 == 0 && plan.playerBuildings % 2 == 1) ++plan.playerBuildings;

  for (int attempt = 0;; ++attempt) {
    LevelPlan p = plan;
    // A layout that will not join up after many seeds gives way to a plain
    // open board, and at last to one without forts, which always joins.
    if (attempt >= 40) p.layout = Layout::Open;
    if (attempt >= 100) p.forts = 0;
    const uint64_t s = seed + static_cast<uint64_t>(attempt) * 7919;
    // The level number is mixed in: two levels whose plans come out alike
    // still get boards of their own from the same seed.
    Board board(p, s ^ (static_cast<uint64_t>(p.level) * 0xD6E8FEB86659FD93ull));
    const Bands bands = BandsOf(p);
    LayStructure(board, p, bands);
    PlaceCamps(board, p, bands);
    PlacePlayer(board, p, bands);
    PlaceForts(board, p, bands);
    if (!board.Connect()) continue;
    GeneratedLevel g;
    g.plan = p;
    g.plan.playerBuildings = board.Count(1);
    g.plan.forts = board.Count(0);
    int opponents = 0;
    for (int c = 2; c <= 4; ++c) opponents += board.Count(c);
    // Every camp holds two buildings or more, and the camps together fewer
    // than twice the player's: no tuning saves a board that breaks either.
    bool fair = opponents < 2 * g.plan.playerBuildings || attempt >= 150;
    for (int c = 2; c < 2 + p.camps; ++c) fair = fair && (board.Count(c) >= 2 || attempt >= 150);
    if (!fair) continue;
    g.text = board.Text(p);
    const LevelParse parse = LevelFile::Parse(g.text);
    if (!parse.ok) continue;
    const LevelGraph graph = LevelGraph::Of(parse);
    if (!graph.AllJoined() || !graph.NeverEnds().empty()) continue;
    g.seed = s;
    g.growthShare = g.plan.playerBuildings > 0
                        ? opponents * (p.otherRise + 1.0) / (g.plan.playerBuildings * (p.playerRise + 1.0))
                        : 0;
    return g;
  }
}
