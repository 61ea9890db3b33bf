#include "app/LevelLayouts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

using CellTest = std::function<bool(int x, int y)>;

// Draws on a board in the template's own orientation: a template that may
// lie either way round is drawn once, and the frame turns it over. Distances
// from the middle are doubled so that they stay whole on boards of even
// size: d(x) is 0 on the middle column of an odd width and 1 on the two
// middle columns of an even one, and e(y) likewise for rows.
class Frame {
 public:
  Frame(LevelBoard& board, bool flip) : b_(board), flip_(flip) {}

  int W() const { return b_.W(); }
  int H() const { return b_.H(); }
  /// The middle column and row (the left or upper one of two).
  int cx() const { return (W() - 1) / 2; }
  int cy() const { return (H() - 1) / 2; }
  int d(int x) const { return std::abs(2 * x - (W() - 1)); }
  int e(int y) const { return std::abs(2 * y - (H() - 1)); }
  /// The largest doubled distance not above `target` that a column (or a
  /// row, with rows = true) of this board can have.
  int Par(int target, bool rows = false) const {
    const int parity = ((rows ? H() : W()) - 1) % 2;
    if (target < parity) return parity;
    return (target - parity) % 2 == 0 ? target : target - 1;
  }
  CellXY P(int x, int y) const { return {flip_ ? W() - 1 - x : x, y}; }

  bool IsGround(int x, int y) const { return b_.IsGround(P(x, y).first, y); }
  void Wall(int x, int y) {
    if (b_.Inside(x, y)) b_.Wall(P(x, y).first, y);
  }
  void Obstacle(int x, int y) {
    if (IsGround(x, y)) b_.Obstacle(P(x, y).first, y);
  }
  void Open(int x, int y) {
    if (b_.Inside(x, y)) b_.Ground(P(x, y).first, y, 0);
  }
  /// Walls on every cell that passes the test.
  void Carve(const CellTest& wall) {
    for (int y = 0; y < H(); ++y)
      for (int x = 0; x < W(); ++x)
        if (wall(x, y)) Wall(x, y);
  }
  /// The ground cells that pass the test.
  std::vector<CellXY> Cells(const CellTest& in) const {
    std::vector<CellXY> out;
    for (int y = 0; y < H(); ++y)
      for (int x = 0; x < W(); ++x)
        if (in(x, y) && IsGround(x, y)) out.push_back(P(x, y));
    return out;
  }

 private:
  LevelBoard& b_;
  bool flip_;
};

// A camp's region: where its buildings may stand, its home's anchor, and
// the same cells dyed as its ground.
void Give(Arrangement& a, const Frame& f, int camp, const CellTest& in, CellXY anchor) {
  a.region[camp] = f.Cells(in);
  a.dye[camp] = a.region[camp];
  a.anchor[camp] = f.P(anchor.first, anchor.second);
}

void Forts(Arrangement& a, const Frame& f, std::initializer_list<CellXY> spots) {
  for (CellXY s : spots)
    if (f.IsGround(s.first, s.second)) a.forts.push_back(f.P(s.first, s.second));
}

// --- the first six layouts -------------------------------------------------

struct Bands {
  int campRows, midTop, midBottom;  // mid: midTop .. midBottom inclusive
};

Bands BandsOf(int H) {
  Bands b;
  b.campRows = H >= 16 ? 4 : 3;
  b.midTop = b.campRows;
  b.midBottom = H - 4;
  return b;
}

void LayClassic(Frame& f, const LevelPlan& p, Arrangement& a, GeneratorRng& rng) {
  const int W = f.W(), H = f.H();
  const Bands b = BandsOf(H);
  const int half = p.mirror ? (W + 1) / 2 : W;
  const int cy = (b.midTop + b.midBottom) / 2;
  if (p.layout == Layout::Open || p.layout == Layout::Maze) {
    // Rounded off: a triangle cut from each corner.
    const int k = std::max(2, W / 4);
    f.Carve([&](int x, int y) { return std::min(x, W - 1 - x) + std::min(y, H - 1 - y) < k; });
  }
  switch (p.layout) {
    case Layout::Open: {
      if (p.motif != Motif::None) break;
      const int n = p.obstacles > 0 ? p.obstacles : 1 + rng.Below(3);
      for (int k = 0, tries = 0; k < n && tries < 100; ++tries) {
        const int x = rng.Below(std::max(1, half));
        const int y = b.midTop + rng.Below(std::max(1, b.midBottom - b.midTop + 1));
        if (!f.IsGround(x, y)) continue;
        f.Obstacle(x, y);
        ++k;
      }
      break;
    }
    case Layout::Corridors: {
      // Wall lines down the middle band make two or three lanes; a line may
      // have a gap half way.
      const bool gap = rng.Chance(0.5);
      std::vector<int> columns;
      if (W < 9) {
        columns = {W / 2};
      } else {
        const int c = W / 3 - (W % 3 == 0 ? 1 : 0);
        columns = {c, W - 1 - c};
      }
      for (int x : columns)
        for (int y = b.midTop + 1; y <= b.midBottom - 1; ++y)
          if (!(gap && y == cy)) f.Wall(x, y);
      break;
    }
    case Layout::Islands: {
      // Wall bands above and below the middle island with bridges: at the
      // sides or in the middle.
      const bool sideBridges = rng.Chance(0.5);
      for (int y : {b.midTop, b.midBottom}) {
        for (int x = 0; x < W; ++x) f.Wall(x, y);
        if (sideBridges || W % 2 == 0) {
          const int bx = 1 + rng.Below(2);
          f.Open(bx, y);
          if (!p.mirror) f.Open(W - 1 - bx, y);
        } else {
          f.Open(W / 2, y);
        }
      }
      // Facing camps live on islands of their own.
      if (p.camps >= 2 && W % 2 == 1)
        for (int y = 0; y < b.campRows - 1; ++y) f.Wall(W / 2, y);
      break;
    }
    case Layout::Maze: {
      // Rows of obstacles, every other row, their gaps changing sides; a
      // third camp gets a clearing in the middle.
      int k = 0;
      for (int y = b.midTop + 1; y <= b.midBottom - 1; y += 2, ++k)
        for (int x = 0; x < W; ++x) {
          if (p.camps >= 3 && std::abs(y - cy) <= 1) continue;
          const bool middleGap = f.d(x) <= 1;
          const bool sideGap = x == 0 || x == W - 1;
          if (k % 2 == 0 ? !middleGap : !sideGap) f.Obstacle(x, y);
        }
      break;
    }
    case Layout::FortRing: {
      // A pillar at the centre, the forts come round it.
      f.Obstacle(W / 2, cy);
      if (W % 2 == 0) f.Obstacle(W / 2 - 1, cy);
      break;
    }
    case Layout::Diagonal: {
      // A broken line of obstacles across the board, corner to corner.
      for (int i = 1; i < W - 1; ++i) {
        const int y = H - 1 - (i * (H - 1)) / (W - 1);
        if (i % 3 != 1) f.Obstacle(i, y);
      }
      break;
    }
    default: break;
  }

  auto rect = [](int x0, int y0, int x1, int y1) -> CellTest {
    return [=](int x, int y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
  };
  if (p.layout == Layout::Diagonal) {
    Give(a, f, 1, rect(0, H - 4, W / 2 + 1, H - 1), {0, H - 1});
    Give(a, f, 2, rect(W / 2, 0, W - 1, b.campRows - 1), {W - 1, 0});
    if (p.camps >= 2) Give(a, f, 3, rect(0, 0, W / 2 - 2, b.campRows - 1), {0, 0});
    if (p.camps >= 3) Give(a, f, 4, rect(W - 3, b.midTop + 1, W - 1, b.midBottom - 1), {W - 1, cy});
  } else {
    Give(a, f, 1, rect(0, H - 3, W - 1, H - 1), {f.cx(), H - 1});
    if (p.camps == 1) {
      Give(a, f, 2, rect(1, 0, W - 2, b.campRows - 1), {f.cx(), 0});
    } else if (p.mirror) {
      Give(a, f, 2, rect(0, 0, (W - 1) / 2 - 1, b.campRows - 1), {0, 0});
    } else {
      Give(a, f, 2, rect(0, 0, W / 2 - 1, b.campRows - 1), {0, 0});
      Give(a, f, 3, rect(W / 2 + 1, 0, W - 1, b.campRows - 1), {W - 1, 0});
    }
    if (p.camps >= 3) {
      const int side = W % 2 == 1 ? W / 2 - 1 : W / 2 - 2;
      if (p.mirror)
        Give(a, f, 4, rect(side, cy - 1, W - 1 - side, cy + 1), {f.cx(), cy - 1});
      else
        Give(a, f, 4, rect(W - 4, b.midTop + 1, W - 1, b.midBottom - 1), {W - 1, cy});
    }
  }
  const int cx = W / 2;
  if (p.layout == Layout::FortRing) {
    if (p.mirror)
      Forts(a, f, {{cx - 2, cy}, {cx, cy - 2}, {cx, cy + 2}, {cx - 2, cy - 2}, {cx - 2, cy + 2}});
    else
      Forts(a, f, {{cx - 2, cy}, {cx + 2, cy}, {cx, cy - 2}, {cx, cy + 2}, {cx - 2, cy - 2},
                   {cx - 2, cy + 2}});
  } else if (p.mirror) {
    Forts(a, f, {{0, cy}, {1, cy - 1}, {1, cy + 1}, {cx, cy - 2}, {2, cy}});
  } else {
    Forts(a, f, {{0, cy}, {W - 1, cy}, {1, cy - 1}, {1, cy + 1}, {cx, cy - 2}, {2, cy}});
  }
}

// --- silhouettes -----------------------------------------------------------

// The camps along the top of a chamber (rows 0 .. rows - 1): one camp in
// the middle, two in the corners, a third between them.
void TopCamps(Arrangement& a, const Frame& f, const LevelPlan& p, int rows) {
  const int W = f.W();
  if (p.camps == 1) {
    Give(a, f, 2, [&](int x, int y) { return y < rows && f.d(x) <= W - 3; }, {f.cx(), 0});
    return;
  }
  const int side = W >= 11 ? 4 : 3;
  Give(a, f, 2, [&](int x, int y) { return y < rows && x < side; }, {0, 0});
  if (p.camps >= 3)
    Give(a, f, 4, [&](int x, int y) { return y < rows && f.d(x) <= f.Par(W - 1 - 2 * side); },
         {f.cx(), 0});
}

void BottomPlayer(Arrangement& a, const Frame& f, int rows) {
  Give(a, f, 1, [&](int, int y) { return y >= f.H() - rows; }, {f.cx(), f.H() - 1});
}

void LayDiamond(Frame& f, const LevelPlan& p, Arrangement& a, GeneratorRng& rng) {
  const int W = f.W(), H = f.H();
  // The cut: deeper (a sharper diamond) or shallower (nearly an octagon).
  const double cut = 1.22 + 0.08 * rng.Below(3);
  f.Carve([&](int x, int y) {
    return static_cast<double>(f.d(x)) / W + static_cast<double>(f.e(y)) / H > cut;
  });
  const int tip = std::max(3, H / 4);
  BottomPlayer(a, f, tip);
  if (p.camps == 1) {
    Give(a, f, 2, [&](int, int y) { return y < tip; }, {f.cx(), 0});
    Forts(a, f, {{0, f.cy()}, {1, f.cy() - 2}, {1, f.cy() + 2}});
    return;
  }
  // The facing camps hold the side points, a third the top one.
  Give(a, f, 2, [&](int x, int y) { return x < W / 3 && f.e(y) <= H / 3; },
       {0, f.cy() - 1 + rng.Below(3)});
  if (p.camps >= 3) Give(a, f, 4, [&](int, int y) { return y < tip; }, {f.cx(), 0});
  if (p.camps == 2) Forts(a, f, {{f.cx(), 1}, {f.cx() - 1, 2}});
  Forts(a, f, {{f.cx() - 2, f.cy() - 3}, {f.cx() - 2, f.cy() + 2}, {f.cx(), 1}});
}

void LayCross(Frame& f, const LevelPlan& p, Arrangement& a, GeneratorRng& rng) {
  const int W = f.W(), H = f.H();
  // Arms five cells wide (six on an even width), the side arms as deep as
  // a quarter of the board or a row more.
  const int cw = std::max(2, (W - 5 - (W % 2 == 0 ? 1 : 0)) / 2);
  const int ch = std::max(3, H / 4 + (H >= 13 ? rng.Below(2) : 0));
  f.Carve([&](int x, int y) { return (x < cw || x >= W - cw) && (y < ch || y >= H - ch); });
  BottomPlayer(a, f, ch);
  if (p.camps == 1) {
    Give(a, f, 2, [&](int, int y) { return y < ch; }, {f.cx(), 0});
    Forts(a, f, {{0, f.cy()}, {1, f.cy() - 2}});
    return;
  }
  Give(a, f, 2, [&](int x, int) { return x < cw; }, {0, rng.Chance(0.5) ? f.cy() : ch});
  if (p.camps >= 3) Give(a, f, 4, [&](int, int y) { return y < ch; }, {f.cx(), 0});
  if (p.camps == 2) Forts(a, f, {{f.cx(), 1}, {cw, 1}});
  Forts(a, f, {{cw + 1, ch}, {cw + 1, H - ch - 1}, {f.cx(), 1}});
}

void LayRing(Frame& f, const LevelPlan& p, Arrangement& a, GeneratorRng& rng) {
  const int W = f.W(), H = f.H();
  const int bx = f.Par(W / 3), by = f.Par(H / 3, true);
  const bool rounded = rng.Chance(0.5);
  f.Carve([&](int x, int y) {
    if (f.d(x) > bx || f.e(y) > by) return false;
    // Rounded corners on a block big enough to show them.
    return !(rounded && bx >= 2 && by >= 4 && f.d(x) == bx && f.e(y) == by);
  });
  BottomPlayer(a, f, 3);
  const int lane = (W - 1 - bx) / 2;  // columns left of the block
  const bool sides = p.camps >= 2 && rng.Chance(0.5);
  if (p.camps == 1) {
    Give(a, f, 2, [&](int, int y) { return y < 3; }, {f.cx(), 0});
  } else if (sides) {
    // The facing camps hold the lanes beside the block.
    Give(a, f, 2, [&](int x, int y) { return x < lane && f.e(y) <= by + 2; }, {0, f.cy()});
    if (p.camps >= 3) Give(a, f, 4, [&](int, int y) { return y < 3; }, {f.cx(), 0});
  } else {
    TopCamps(a, f, p, 3);
  }
  if (sides)
    Forts(a, f, {{1, 1}, {f.cx(), 1}});
  else
    Forts(a, f, {{0, f.cy()}, {1, f.cy() + 2}});
  Forts(a, f, {{f.cx(), f.cy() - by / 2 - 1}, {f.cx(), f.cy() + by / 2 + 1}});
}

void LayHourglass(Frame& f, const LevelPlan& p, Arrangement& a, GeneratorRng& rng) {
  const int W = f.W(), H = f.H();
  // How far up and down the narrowing reaches.
  const double reach = (0.55 + 0.07 * rng.Below(3)) * (H - 1);
  const double deepest = (W - 3) / 2.0;
  f.Carve([&](int x, int y) {
    const double t = std::max(0.0, 1.0 - f.e(y) / reach);
    const int inset = static_cast<int>(std::lround(t * deepest));
    return f.d(x) > W - 1 - 2 * inset;
  });
  BottomPlayer(a, f, 3);
  TopCamps(a, f, p, 3);
  Forts(a, f, {{1, 3}, {1, H - 5}, {f.cx(), 3}});
}

void LayTwin(Frame& f, const LevelPlan& p, Arrangement& a, GeneratorRng& rng) {
  const int W = f.W(), H = f.H();
  // The band between the boards: three rows on an odd height, two on an
  // even one, round the middle.
  const int band = H % 2 == 1 ? 2 : 1;  // e(y) <= band
  const int top = f.cy() - (H % 2 == 1 ? 1 : 0);  // first band row
  const int bottom = H - 1 - top;                 // last band row
  const int bridges = W >= 11 ? 1 + rng.Below(3) : 1 + rng.Below(2);  // 1 middle, 2 sides, 3 all
  auto bridge = [&](int x) {
    const bool middle = f.d(x) <= 1 && bridges != 2;
    const bool side = f.d(x) == f.Par(W - 3) && bridges >= 2;
    return middle || side;
  };
  f.Carve([&](int x, int y) {
    if (f.e(y) <= band) return !bridge(x);
    // Each board's corners rounded off.
    const bool corner = x == 0 || x == W - 1;
    return corner && (y == 0 || y == H - 1 || y == top - 1 || y == bottom + 1);
  });
  BottomPlayer(a, f, 3);
  TopCamps(a, f, p, 3);
  Forts(a, f, {{f.cx() - 2, top - 1}, {f.cx() - 2, bottom + 1}, {0, top - 2}});
}

void LayRiver(Frame& f, const LevelPlan& p, Arrangement& a, GeneratorRng& rng) {
  const int W = f.W(), H = f.H();
  // A gentle bend on a small board; a deeper one, or two, on a big one.
  const int waves = W >= 11 ? 1 + rng.Below(2) : 1;
  const double height = H >= 15 ? 2.0 : 1.0;
  const double sign = rng.Chance(0.5) ? 1 : -1;
  auto row = [&](int x) {
    const double phase = static_cast<double>(f.d(x)) / std::max(1, W - 1);
    return f.cy() + static_cast<int>(std::lround(sign * height * std::cos(M_PI * phase * waves)));
  };
  // Bridges at the middle, at the banks, or half way out.
  const int kind = rng.Below(3);
  auto bridge = [&](int x) {
    const int d = f.d(x);
    if (kind == 0) return d <= 1 || d == W - 1;
    if (kind == 1) return d == f.Par((W - 1) / 2);
    return d <= 1 || d == f.Par(W - 3);
  };
  for (int x = 0; x < W; ++x) {
    if (bridge(x)) continue;
    // Each column walls from its own row to the row of the column next to
    // it towards the middle, so the line has no diagonal gap.
    const int toward = 2 * x < W - 1 ? x + 1 : x - 1;
    const int a0 = row(x), a1 = f.d(x) <= 1 ? a0 : row(toward);
    // Two cells deep on a board tall enough.
    const int deep = H >= 13 ? 1 : 0;
    for (int y = std::min(a0, a1); y <= std::max(a0, a1) + deep; ++y) f.Wall(x, y);
  }
  BottomPlayer(a, f, 3);
  TopCamps(a, f, p, H >= 16 ? 4 : 3);
  Forts(a, f, {{0, f.cy() - 3}, {0, f.cy() + 3}, {f.cx(), f.cy() - 3}});
}

void LayTee(Frame& f, const LevelPlan& p, Arrangement& a, GeneratorRng& rng) {
  const int W = f.W(), H = f.H();
  const int bar = std::max(3, H / 3 - rng.Below(2));
  const int stem = f.Par(W / 2);
  f.Carve([&](int x, int y) { return y >= bar && f.d(x) > stem; });
  BottomPlayer(a, f, 3);
  if (p.camps == 1) {
    Give(a, f, 2, [&](int, int y) { return y < 2; }, {f.cx(), 0});
  } else {
    // The facing camps at the ends of the bar, a third in its middle.
    const int end = (W - 1 - stem) / 2 + 1;
    Give(a, f, 2, [&](int x, int y) { return x < end && y < bar; }, {0, 0});
    if (p.camps >= 3)
      Give(a, f, 4, [&](int x, int y) { return y < bar && f.d(x) <= 2; }, {f.cx(), 0});
  }
  const int left = (W - 1 - stem) / 2;  // the stem's first column
  Forts(a, f, {{left, bar + 1}, {left, H - 5}, {f.cx(), bar}});
}

void LayEll(Frame& f, const LevelPlan& p, Arrangement& a, GeneratorRng& rng) {
  const int W = f.W(), H = f.H();
  const int armW = (W + 1) / 2 + (W >= 11 ? rng.Below(2) : 0);  // the long arm: 0 .. armW - 1
  const int footH = std::max(4, H * 2 / 5 - rng.Below(2));
  const int footTop = H - footH;
  f.Carve([&](int x, int y) { return x >= armW && y < footTop; });
  Give(a, f, 1, [&](int x, int y) { return x >= W - 3 && y >= footTop; }, {W - 1, H - 1});
  Give(a, f, 2, [&](int, int y) { return y < 3; }, {0, 0});
  if (p.camps >= 2)
    Give(a, f, 3, [&](int x, int y) { return x < 3 && y >= H - 3; }, {0, H - 1});
  if (p.camps >= 3)
    Give(a, f, 4, [&](int x, int y) { return y >= 4 && y < footTop - 1 && x >= armW - 3; },
         {armW - 1, (footTop + 3) / 2});
  Forts(a, f, {{armW, footTop + 1}, {0, footTop - 2}, {armW - 2, 4}});
}

void LaySiege(Frame& f, const LevelPlan& p, Arrangement& a, GeneratorRng& rng) {
  const int W = f.W(), H = f.H();
  // The keep: corner bastions round the middle, open in the middle of
  // each side; their arms one or two cells long.
  const int kx = f.Par(W / 2 + 1), ky = f.Par(H / 2, true);
  const int arm = 2 * (1 + rng.Below(2));
  f.Carve([&](int x, int y) {
    const int dx = f.d(x), dy = f.e(y);
    const bool edge = (dx == kx && dy <= ky) || (dy == ky && dx <= kx);
    return edge && dx >= kx - arm && dy >= ky - arm && (dx > kx - arm || dy > ky - arm || arm == 2);
  });
  Give(a, f, 1, [&](int x, int y) { return f.d(x) < kx && f.e(y) < ky; }, {f.cx(), f.cy()});
  const int cw = W / 3, ch = std::max(3, H / 4);
  if (p.camps == 1) {
    Give(a, f, 2, [&](int, int y) { return y < ch; }, {0, 0});
  } else {
    Give(a, f, 2, [&](int x, int y) { return x < cw && y < ch; }, {0, 0});
    if (p.camps >= 3)
      Give(a, f, 4, [&](int x, int y) { return y >= H - 3 && f.d(x) <= W - 5; }, {f.cx(), H - 1});
  }
  if (p.camps == 2)
    Forts(a, f, {{W - 1, 0}, {W - 2, 2}});
  else
    Forts(a, f, {{0, f.cy()}, {0, H - 1}});
  Forts(a, f, {{f.cx(), 1}, {1, f.cy() + 3}});
}

void LayFlank(Frame& f, const LevelPlan& p, Arrangement& a, GeneratorRng& rng) {
  const int W = f.W(), H = f.H();
  // The player's side bulges out in the middle; a wall down the board with
  // gates in the middle and near the ends.
  const int spine = W / 2;
  const bool endGates = rng.Chance(0.5);
  f.Carve([&](int x, int y) {
    if (x <= 1 && f.e(y) >= H - 1 - 4) return true;
    if (x != spine) return false;
    const int dy = f.e(y);
    const bool gate = dy <= 1 || (endGates ? dy >= H - 4 : dy == f.Par(H / 2, true));
    return !gate;
  });
  Give(a, f, 1, [&](int x, int y) { return x < 3 && f.e(y) <= H / 2; }, {0, f.cy()});
  const int right = W - 3;
  if (p.camps == 1) {
    Give(a, f, 2, [&](int x, int y) { return x >= right && f.e(y) >= H / 3; }, {W - 1, 0});
  } else {
    Give(a, f, 2, [&](int x, int y) { return x >= right && y < H / 3; }, {W - 1, 0});
    if (p.camps >= 3)
      Give(a, f, 4, [&](int x, int y) { return x >= right && f.e(y) <= 3; }, {W - 1, f.cy()});
  }
  Forts(a, f, {{spine - 1, 1}, {spine + 1, f.cy()}, {spine - 2, f.cy() - 3}});
}

void LayBand(Frame& f, const LevelPlan& p, Arrangement& a, GeneratorRng& rng) {
  const int W = f.W(), H = f.H();
  auto u = [&](int x) { return static_cast<double>(x) / (W - 1); };
  auto v = [&](int y) { return static_cast<double>(H - 1 - y) / (H - 1); };
  const double width = 0.45 + 0.05 * rng.Below(3);
  f.Carve([&](int x, int y) { return std::abs(u(x) - v(y)) > width; });
  Give(a, f, 1, [&](int x, int y) { return u(x) + v(y) < 0.6; }, {0, H - 1});
  Give(a, f, 2, [&](int x, int y) { return u(x) + v(y) > 1.5; }, {W - 1, 0});
  if (p.camps >= 2)
    Give(a, f, 3, [&](int x, int y) { return v(y) - u(x) > 0.2 && v(y) > 0.5 && v(y) < 0.85; },
         {0, H / 4});
  if (p.camps >= 3)
    Give(a, f, 4, [&](int x, int y) { return u(x) - v(y) > 0.2 && u(x) > 0.5 && u(x) < 0.9; },
         {W - 1, H / 2});
  Forts(a, f, {{W / 2 - 2, H / 2 + 1}, {W / 2 + 2, H / 2 - 2}, {W / 2, H / 2}});
}

// --- motifs ----------------------------------------------------------------

// The middles of the rings motif: the centre on an odd width, a pair either
// side of it on an even one (each ring with a lane on both sides), and on a
// tall board one more above and below the middle.
std::vector<CellXY> RingCentres(const Frame& f) {
  const int W = f.W(), H = f.H();
  std::vector<CellXY> centres;
  std::vector<int> columns;
  if (W % 2 == 1)
    columns = {f.cx()};
  else
    columns = {W / 2 - 3, W / 2 + 2};
  std::vector<int> rows = {f.cy()};
  if (H >= 15) rows = {f.cy(), f.cy() - 4, H - 1 - (f.cy() - 4)};
  for (int y : rows)
    for (int x : columns) centres.push_back({x, y});
  return centres;
}

// Cells a motif may take: plain ground outside every camp's region and off
// the spots the plan's forts can take.
std::vector<char> Field(const LevelBoard& board, const Arrangement& a, int forts) {
  const int W = board.W(), H = board.H();
  std::vector<char> free(static_cast<size_t>(W * H), 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) free[static_cast<size_t>(y * W + x)] = board.IsGround(x, y);
  auto clear = [&](CellXY c, int radius) {
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx) {
        const int x = c.first + dx, y = c.second + dy;
        if (!board.Inside(x, y)) continue;
        free[static_cast<size_t>(y * W + x)] = 0;
        const CellXY i = board.Image(x, y);
        free[static_cast<size_t>(i.second * W + i.first)] = 0;
      }
  };
  for (int c = 1; c <= 4; ++c)
    for (CellXY cell : a.region[c]) clear(cell, 0);
  for (size_t k = 0; k < a.forts.size() && static_cast<int>(k) < forts; ++k) clear(a.forts[k], 0);
  return free;
}

}  // namespace

void LayMotif(LevelBoard& board, const LevelPlan& p, const Arrangement& a) {
  if (p.motif == Motif::None) return;
  Frame f(board, false);
  GeneratorRng& rng = board.rng();
  std::vector<char> field = Field(board, a, p.forts);
  const int W = f.W(), H = f.H();
  auto ok = [&](int x, int y) {
    return board.Inside(x, y) && field[static_cast<size_t>(y * W + x)];
  };
  // A piece of the motif goes down whole, on free field cells only, and
  // only if every walkable cell still reaches every other.
  auto piece = [&](const std::vector<CellXY>& cells) {
    for (auto [x, y] : cells)
      if (!ok(x, y)) return false;
    return board.PlaceObstacles(cells);
  };
  // A board mirrored top to bottom draws its motif turned a quarter: the
  // field runs up and down between the player and the camps.
  const bool across = board.symmetry() != Symmetry::MirrorY;
  switch (p.motif) {
    case Motif::None: break;
    case Motif::Pillars: {
      // Rows of pillars on every other column, kept clear of the edges, at
      // doubled distances 2, 6, 10 ... from the middle (1, 5, 9 on an even
      // size), as far as they find room.
      const int span = across ? W : H;
      const int depth = across ? H : W;
      const int parity = span % 2 == 1 ? 2 : 3;
      for (int line = 0; line < depth; ++line) {
        const int ee = across ? f.e(line) : f.d(line);
        if (ee % 4 != (depth % 2 == 1 ? 2 : 1)) continue;
        for (int along = 0; along < span; ++along) {
          const int dd = across ? f.d(along) : f.e(along);
          if (dd % 4 != parity % 4 || dd >= span - 1) continue;
          piece({across ? CellXY{along, line} : CellXY{line, along}});
        }
      }
      break;
    }
    case Motif::Chevrons: {
      // Arrow heads pointing at the camps, each whole or not at all, two at
      // most, from the middle outwards, as wide as the field allows.
      auto cells = [&](int apex, int arm) {
        std::vector<CellXY> out;
        const int span = across ? W : H;
        for (int i = 0; i < span; ++i) {
          const int dd = across ? f.d(i) : f.e(i);
          const int k = (dd - (span - 1) % 2) / 2;  // steps out from the middle
          if (k <= arm) out.push_back(across ? CellXY{i, apex + k} : CellXY{apex + k, i});
        }
        return out;
      };
      const int depth = across ? H : W;
      const int middle = (depth - 1) / 2;
      int laid = 0;
      std::vector<int> apexes;
      for (int arm = std::min(3, ((across ? W : H) - 3) / 2); arm >= 1 && laid == 0; --arm)
        for (int off = 0; off <= depth && laid < 2; ++off)
          for (int apex : {middle - off - arm / 2, middle + off - arm / 2}) {
            if (laid >= 2) break;
            bool clash = false;
            for (int other : apexes) clash = clash || std::abs(other - apex) < arm + 2;
            if (clash || !piece(cells(apex, arm))) continue;
            apexes.push_back(apex);
            ++laid;
          }
      break;
    }
    case Motif::Rings: {
      // Rings of six rocks, open above and below, round a fort spot: only
      // where a lane stays open either side.
      for (CellXY c : RingCentres(f)) {
        std::vector<CellXY> ring;
        bool room = true;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -2; dx <= 2; ++dx) {
            const int x = c.first + dx, y = c.second + dy;
            if (!board.IsGround(x, y)) room = false;
            if (dx == -1 || dx == 1) ring.push_back({x, y});
          }
        if (!room) continue;
        // The ring's own fort spot does not keep it away.
        std::vector<char> kept = field;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx : {-1, 1}) {
            const int x = c.first + dx, y = c.second + dy;
            bool nearOther = false;
            for (size_t k = 0; k < a.forts.size() && static_cast<int>(k) < p.forts; ++k) {
              const CellXY s = a.forts[k];
              if (s == c || s == board.Image(c.first, c.second)) continue;
              nearOther = nearOther || (std::abs(s.first - x) <= 1 && std::abs(s.second - y) <= 1);
            }
            bool inRegion = false;
            for (int camp = 1; camp <= 4; ++camp)
              for (CellXY r : a.region[camp])
                inRegion = inRegion || r == CellXY{x, y} || board.Image(r.first, r.second) == CellXY{x, y};
            if (board.IsGround(x, y) && !nearOther && !inRegion)
              field[static_cast<size_t>(y * W + x)] = 1;
          }
        if (!piece(ring)) field = kept;
      }
      break;
    }
    case Motif::Scatter: {
      const int n = p.obstacles > 0 ? p.obstacles : 2 + rng.Below(3);
      for (int k = 0, tries = 0; k < n && tries < 200; ++tries)
        if (piece({{rng.Below(W), rng.Below(H)}})) ++k;
      break;
    }
  }
}

namespace {

bool Classic(Layout layout) {
  return layout == Layout::Open || layout == Layout::Corridors || layout == Layout::Islands ||
         layout == Layout::Maze || layout == Layout::FortRing || layout == Layout::Diagonal;
}

}  // namespace

Symmetry SymmetryOf(const LevelPlan& p) {
  if (Classic(p.layout)) return p.mirror && p.layout != Layout::Diagonal ? Symmetry::MirrorX : Symmetry::None;
  switch (p.layout) {
    case Layout::Ell:
    case Layout::Band: return Symmetry::None;
    case Layout::Flank: return Symmetry::MirrorY;
    case Layout::Siege: return p.camps == 2 ? Symmetry::Turn : Symmetry::MirrorX;
    default: return Symmetry::MirrorX;
  }
}

Arrangement LayOut(LevelBoard& board, const LevelPlan& p) {
  Arrangement a;
  GeneratorRng& rng = board.rng();
  const bool flip = (p.layout == Layout::Ell || p.layout == Layout::Band) && !p.mirror;
  Frame f(board, flip);
  switch (p.layout) {
    case Layout::Diamond: LayDiamond(f, p, a, rng); break;
    case Layout::Cross: LayCross(f, p, a, rng); break;
    case Layout::Ring: LayRing(f, p, a, rng); break;
    case Layout::Hourglass: LayHourglass(f, p, a, rng); break;
    case Layout::Twin: LayTwin(f, p, a, rng); break;
    case Layout::River: LayRiver(f, p, a, rng); break;
    case Layout::Tee: LayTee(f, p, a, rng); break;
    case Layout::Ell: LayEll(f, p, a, rng); break;
    case Layout::Siege: LaySiege(f, p, a, rng); break;
    case Layout::Flank: LayFlank(f, p, a, rng); break;
    case Layout::Band: LayBand(f, p, a, rng); break;
    default: LayClassic(f, p, a, rng); break;
  }
  if (p.centreForts) {
    // Forts guarding the middle go before the layout's own spots: in the
    // rings of the motif, or on the centre and round it.
    std::vector<CellXY> middle;
    for (CellXY c : RingCentres(f)) middle.push_back(f.P(c.first, c.second));
    if (p.motif != Motif::Rings) {
      middle.clear();
      const int cx = f.cx(), cy = f.cy();
      for (CellXY c : std::initializer_list<CellXY>{{cx, cy}, {cx - 2, cy}, {cx, cy - 2}, {cx, cy + 2},
                                                   {cx - 2, cy - 2}, {cx - 2, cy + 2}})
        if (f.IsGround(c.first, c.second)) middle.push_back(f.P(c.first, c.second));
    }
    a.forts.insert(a.forts.begin(), middle.begin(), middle.end());
  }
  return a;
}
