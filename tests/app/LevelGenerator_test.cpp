// The level generator: whatever the plan and seed, a level the strict
// checker accepts with every building reaching every other; the plan's
// board, camps and tuning numbers in the file; mirrored boards mirrored;
// the same seed gives the same file; no territory has holes.

#include "app/LevelGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "app/CampaignPlan.h"
#include "app/LevelRater.h"
#include "app/LevelTuner.h"
#include "map/LevelFile.h"
#include "map/LevelGraph.h"
#include "platform/Engine.h"

namespace {

// Direct paths between every two buildings: walkable cells joined into one
// area that every building touches.
bool EveryBuildingReachesEveryOther(const LevelParse& parse) {
  const int w = parse.width, h = parse.rows;
  std::vector<int> kind(static_cast<size_t>(w * h));  // 0 walkable, 1 blocked, 2 building
  for (int y = 0; y < h; ++y) {
    const std::vector<std::string> f = LevelFile::Split(parse.lines[static_cast<size_t>(3 + y)]);
    for (int x = 0; x < w; ++x) {
      const LevelCell c = LevelFile::ParseCell(f[static_cast<size_t>(x + 1)]);
      kind[static_cast<size_t>(y * w + x)] = c.isBuilding() ? 2 : c.blocks() ? 1 : 0;
    }
  }
  std::vector<bool> seen(kind.size(), false);
  int areas = 0;
  for (size_t s = 0; s < kind.size(); ++s) {
    if (kind[s] != 0 || seen[s]) continue;
    ++areas;
    std::vector<size_t> open = {s};
    seen[s] = true;
    while (!open.empty()) {
      const size_t c = open.back();
      open.pop_back();
      const int x = static_cast<int>(c) % w, y = static_cast<int>(c) / w;
      for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        if (x + dx < 0 || y + dy < 0 || x + dx >= w || y + dy >= h) continue;
        const size_t n = static_cast<size_t>((y + dy) * w + x + dx);
        if (kind[n] == 0 && !seen[n]) {
          seen[n] = true;
          open.push_back(n);
        }
      }
    }
  }
  if (areas != 1) return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (kind[static_cast<size_t>(y * w + x)] != 2) continue;
      bool touches = false;
      for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
        if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h)
          touches = touches || kind[static_cast<size_t>((y + dy) * w + x + dx)] == 0;
      if (!touches) return false;
    }
  return true;
}

// A hole in a territory: neutral ground whose every walkable side (two or
// more) one camp holds, with its dye or a building. "" when there is none.
std::string TerritoryHole(const LevelParse& parse) {
  const int w = parse.width, h = parse.rows;
  std::vector<LevelCell> cells;
  for (int y = 0; y < h; ++y) {
    const std::vector<std::string> f = LevelFile::Split(parse.lines[static_cast<size_t>(3 + y)]);
    for (int x = 0; x < w; ++x) cells.push_back(LevelFile::ParseCell(f[static_cast<size_t>(x + 1)]));
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const LevelCell& c = cells[static_cast<size_t>(y * w + x)];
      if (c.blocks() || c.typeCode != "1") continue;
      std::set<std::string> holders;
      int sides = 0;
      for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        if (x + dx < 0 || y + dy < 0 || x + dx >= w || y + dy >= h) continue;
        const LevelCell& n = cells[static_cast<size_t>((y + dy) * w + x + dx)];
        if (n.typeCode == "0" || n.typeCode == "9") continue;
        ++sides;
        holders.insert(n.typeCode);
      }
      if (sides >= 2 && holders.size() == 1 && *holders.begin() != "1")
        return "column " + std::to_string(x) + " row " + std::to_string(y);
    }
  return "";
}

TEST(LevelGeneratorTest, EveryLevelOfThePlanIsAcceptedAndJoinedForManySeeds) {
  for (int level = 11; level <= 94; ++level)
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
      LevelPlan plan = PlanForLevel(level, seed);
      ApplyDifficulty(plan, static_cast<int>(seed + level) % kDifficultySteps);
      const GeneratedLevel g = GenerateLevel(plan, seed);
      const LevelParse parse = LevelFile::Parse(g.text);
      ASSERT_TRUE(parse.ok) << LevelFile::Describe("generated", parse.error) << "\n" << g.text;
      const LevelGraph graph = LevelGraph::Of(parse);
      ASSERT_EQ(graph.NeverEnds(), "") << g.text;
      ASSERT_TRUE(EveryBuildingReachesEveryOther(parse)) << g.text;
      EXPECT_EQ(TerritoryHole(parse), "") << g.text;
      EXPECT_EQ(parse.width, g.plan.width);
      EXPECT_EQ(parse.rows, g.plan.height);
      EXPECT_GE(parse.width, 7);
      EXPECT_LE(parse.width, 12);
      EXPECT_GE(parse.rows, 9);
      EXPECT_LE(parse.rows, 20);
      // Each computer camp the plan asks for holds at least two buildings,
      // and together they hold fewer than twice the player's.
      std::vector<int> perCamp(5, 0);
      for (const LevelBuilding& b : graph.buildings) ++perCamp[static_cast<size_t>(b.camp)];
      int opponents = 0;
      for (int c = 2; c < 2 + g.plan.camps; ++c) {
        EXPECT_GE(perCamp[static_cast<size_t>(c)], 2) << "camp " << c << "\n" << g.text;
        opponents += perCamp[static_cast<size_t>(c)];
      }
      EXPECT_LT(opponents, 2 * perCamp[1]) << g.text;
      // The tuning numbers as planned (one is added in play).
      EXPECT_FLOAT_EQ(parse.rise[2], plan.otherRise + 1);
      EXPECT_FLOAT_EQ(parse.limit[2], static_cast<float>(plan.otherLimit));
    }
}

// Every board of the plan keeps the symmetry it came out with: each cell
// equals its image, the facing camps swapped.
TEST(LevelGeneratorTest, SymmetricBoardsAreSymmetricWithTheFacingCampsSwapped) {
  std::set<Symmetry> seen;
  for (int level = 11; level <= 94; ++level) {
    const LevelPlan plan = PlanForLevel(level, 2);
    const GeneratedLevel g = GenerateLevel(plan, 2);
    if (g.symmetry == Symmetry::None) continue;
    seen.insert(g.symmetry);
    const LevelParse parse = LevelFile::Parse(g.text);
    auto cell = [&](int x, int y) {
      return LevelFile::Split(parse.lines[static_cast<size_t>(3 + y)])[static_cast<size_t>(x + 1)];
    };
    const int w = parse.width, h = parse.rows;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int ix = x, iy = y;
        if (g.symmetry != Symmetry::MirrorY) ix = w - 1 - x;
        if (g.symmetry != Symmetry::MirrorX) iy = h - 1 - y;
        std::string a = cell(x, y);
        if (g.plan.camps >= 2 && (a[0] == '3' || a[0] == '4')) a[0] = a[0] == '3' ? '4' : '3';
        ASSERT_EQ(a, cell(ix, iy)) << "level " << level << " column " << x << " row " << y << "\n"
                                   << g.text;
      }
  }
  EXPECT_EQ(seen, (std::set<Symmetry>{Symmetry::MirrorX, Symmetry::MirrorY, Symmetry::Turn}));
}

TEST(LevelGeneratorTest, TheSeedDecidesTheBoard) {
  const LevelPlan plan = PlanForLevel(40, 1);
  EXPECT_EQ(GenerateLevel(plan, 9).text, GenerateLevel(plan, 9).text);
  std::set<std::string> boards;
  for (uint64_t seed = 1; seed <= 8; ++seed) boards.insert(GenerateLevel(plan, seed).text);
  EXPECT_GE(boards.size(), 6u);
  // Levels whose plans come out alike get boards of their own from one seed.
  auto board = [](const std::string& text) { return text.substr(text.find("\nr0,")); };
  LevelPlan other = plan;
  other.level = 41;
  EXPECT_NE(board(GenerateLevel(plan, 9).text), board(GenerateLevel(other, 9).text));
}

TEST(LevelGeneratorTest, EachLayoutLeavesItsMark) {
  struct Case {
    Layout layout;
    const char* cell;  // a cell the layout writes
    int least;
  };
  for (Case c : {Case{Layout::Corridors, "0:0", 8}, Case{Layout::Islands, "0:0", 14},
                 Case{Layout::Maze, "9:1", 12}, Case{Layout::FortRing, "1:10", 3}}) {
    SCOPED_TRACE(LayoutName(c.layout));
    LevelPlan plan;
    plan.width = 9;
    plan.height = 14;
    plan.layout = c.layout;
    plan.forts = 4;
    const GeneratedLevel g = GenerateLevel(plan, 5);
    EXPECT_EQ(g.plan.layout, c.layout);
    int n = 0;
    for (const std::string& line : LevelFile::CleanLines(g.text))
      for (const std::string& cell : LevelFile::Split(line)) n += cell == c.cell;
    EXPECT_GE(n, c.least) << g.text;
    EXPECT_EQ(LayoutNamed(LayoutName(c.layout)), c.layout);
  }
}

// Each silhouette carves its shape (open boards and mazes only round their
// corners off), puts the player and the camps where it says (not always the
// bottom and the top rows), and the file's header names it.
TEST(LevelGeneratorTest, EachSilhouetteHasItsShapeAndItsStarts) {
  using Cells = std::vector<std::pair<int, int>>;
  using Where = std::function<bool(int x, int y, int w, int h)>;
  struct Case {
    Layout layout;
    int width, height, camps;
    Cells walls, open;
    Where player, camps_;
  };
  auto bottom = [](int, int y, int, int h) { return y >= h - 4; };
  auto top = [](int, int y, int, int) { return y <= 3; };
  // Nearer a bottom corner than a third of the way round the board.
  auto corner = [](int x, int y, int w, int h) {
    return std::min(x, w - 1 - x) + (h - 1 - y) <= (w + h) / 3;
  };
  const Case cases[] = {
      {Layout::Diamond, 9, 13, 2, {{0, 0}, {8, 0}, {0, 12}, {8, 12}}, {{4, 6}, {0, 6}}, bottom,
       [](int x, int y, int w, int) { return (x <= 2 || x >= w - 3) && y >= 3; }},
      {Layout::Cross, 9, 13, 2, {{0, 0}, {8, 0}, {0, 12}, {8, 12}}, {{4, 0}, {0, 6}}, bottom,
       [](int x, int, int w, int) { return x <= 1 || x >= w - 2; }},
      {Layout::Ring, 9, 13, 2, {{4, 6}}, {{0, 6}, {4, 0}}, bottom,
       [](int x, int y, int w, int) { return y <= 3 || x <= 2 || x >= w - 3; }},
      {Layout::Hourglass, 9, 13, 2, {{0, 6}, {8, 6}}, {{4, 6}, {0, 0}}, bottom, top},
      {Layout::Twin, 9, 13, 2, {{3, 6}, {5, 6}, {0, 0}}, {}, bottom, top},
      {Layout::Tee, 9, 12, 3, {{0, 11}, {8, 11}, {0, 6}}, {{0, 0}, {4, 11}}, bottom, top},
      {Layout::Ell, 9, 13, 2, {}, {{0, 12}, {8, 12}}, corner, [](int, int, int, int) { return true; }},
      {Layout::Siege, 11, 15, 2, {}, {{0, 0}, {10, 14}},
       [](int x, int y, int w, int h) { return std::abs(2 * x - (w - 1)) <= 6 && std::abs(2 * y - (h - 1)) <= 8; },
       [](int x, int y, int w, int h) { return (x <= 3 && y <= 3) || (x >= w - 4 && y >= h - 4); }},
      {Layout::Flank, 9, 13, 2, {{0, 0}, {0, 12}}, {{8, 0}, {8, 12}},
       [](int x, int, int, int) { return x <= 2; }, [](int x, int, int w, int) { return x >= w - 3; }},
      {Layout::Band, 9, 13, 2, {}, {}, corner, [](int, int y, int, int h) { return y < h - 4; }},
      {Layout::Open, 9, 13, 2, {{0, 0}, {8, 0}, {0, 12}, {8, 12}}, {{4, 0}, {0, 6}}, bottom, top},
      {Layout::Maze, 11, 14, 2, {{0, 0}, {10, 0}, {0, 13}, {10, 13}}, {{5, 0}, {0, 7}}, bottom, top},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(LayoutName(c.layout));
    LevelPlan plan;
    plan.level = 40;
    plan.layout = c.layout;
    plan.width = c.width;
    plan.height = c.height;
    plan.camps = c.camps;
    plan.playerBuildings = c.camps + 1;
    for (uint64_t seed = 1; seed <= 3; ++seed) {
      const GeneratedLevel g = GenerateLevel(plan, seed);
      ASSERT_EQ(g.plan.layout, c.layout) << g.text;
      EXPECT_EQ(g.text.substr(0, g.text.find(',')), std::string("level40 ") + LayoutName(c.layout));
      const LevelParse parse = LevelFile::Parse(g.text);
      ASSERT_TRUE(parse.ok);
      auto cell = [&](int x, int y) {
        return LevelFile::ParseCell(
            LevelFile::Split(parse.lines[static_cast<size_t>(3 + y)])[static_cast<size_t>(x + 1)]);
      };
      for (auto [x, y] : c.walls) EXPECT_EQ(cell(x, y).typeCode, "0") << x << "," << y << "\n" << g.text;
      for (auto [x, y] : c.open) EXPECT_NE(cell(x, y).typeCode, "0") << x << "," << y << "\n" << g.text;
      // Either way round for the layouts without a symmetry of their own.
      const bool turned = g.symmetry == Symmetry::None && !plan.mirror;
      for (const LevelBuilding& b : LevelGraph::Of(parse).buildings) {
        const int x = turned ? c.width - 1 - b.x : b.x;
        const bool where = b.camp == 1   ? c.player(x, b.y, c.width, c.height)
                           : b.camp >= 2 ? c.camps_(x, b.y, c.width, c.height)
                                         : true;
        EXPECT_TRUE(where) << "camp " << b.camp << " at " << x << "," << b.y << "\n" << g.text;
      }
    }
  }
}

// From level 51 on the forts guard the middle: with the rings motif each
// ring holds a fort, rocks left and right of it, a way in above and below;
// the middle one on an odd width, a pair on an even one.
TEST(LevelGeneratorTest, FortsGuardingTheMiddleStandInTheRings) {
  struct Case {
    int width;
    std::vector<int> columns;
  };
  for (const Case& c : {Case{11, {5}}, Case{10, {2, 7}}, Case{12, {3, 8}}}) {
    SCOPED_TRACE(c.width);
    LevelPlan plan;
    plan.level = 60;
    plan.layout = Layout::Open;
    plan.motif = Motif::Rings;
    plan.width = c.width;
    plan.height = 13;
    plan.camps = 1;
    plan.forts = static_cast<int>(c.columns.size());
    plan.centreForts = true;
    const GeneratedLevel g = GenerateLevel(plan, 4);
    const LevelParse parse = LevelFile::Parse(g.text);
    ASSERT_TRUE(parse.ok);
    auto code = [&](int x, int y) {
      return LevelFile::ParseCell(
                 LevelFile::Split(parse.lines[static_cast<size_t>(3 + y)])[static_cast<size_t>(x + 1)])
          .typeCode;
    };
    int forts = 0;
    for (const LevelBuilding& b : LevelGraph::Of(parse).buildings) forts += b.camp == 0;
    EXPECT_EQ(forts, plan.forts) << g.text;
    for (int cx : c.columns) {
      EXPECT_EQ(code(cx, 6), "1") << g.text;
      for (int dy = -1; dy <= 1; ++dy) {
        EXPECT_EQ(code(cx - 1, 6 + dy), "9") << g.text;
        EXPECT_EQ(code(cx + 1, 6 + dy), "9") << g.text;
      }
      EXPECT_EQ(LevelFile::ParseCell(LevelFile::Split(parse.lines[3 + 5])[static_cast<size_t>(cx + 1)]).countText,
                "00");  // ground: the ring's way in
    }
  }
}

TEST(LevelTunerTest, TheBandMissGrowsWithEachShortfall) {
  auto figures = [](double sharp, double casual, double quick, std::optional<double> idle) {
    LevelFigures f;
    BotFigures s, c;
    s.bot = "sharp";
    s.runs = c.runs = 40;
    s.winRate = sharp;
    s.quick = quick;
    c.bot = "casual";
    c.winRate = casual;
    f.bots = {s, c};
    f.idle = IdleFigures{};
    f.idle->runs = 40;
    f.idle->lost = idle ? 1 : 0;
    f.idle->median = idle;
    return f;
  };
  const double target = TargetCasualWinRate(50);
  EXPECT_EQ(BandMiss(figures(0.9, target, 0, 100), 50), 0);
  EXPECT_EQ(BandMiss(figures(0.9, target + 0.05, 0.05, 70), 50), 0);
  const double off = BandMiss(figures(0.9, target + 0.2, 0, 100), 50);
  EXPECT_GT(off, 0);
  EXPECT_GT(BandMiss(figures(0.9, target + 0.3, 0, 100), 50), off);
  EXPECT_GT(BandMiss(figures(0.5, target, 0, 100), 50), 0);    // sharp bot too weak
  EXPECT_GT(BandMiss(figures(0.9, target, 0.2, 100), 50), 0);  // plays itself
  EXPECT_EQ(BandMiss(figures(0.9, 0.95, 0.5, 100), 5), 0);     // quick wins allowed early
  EXPECT_GT(BandMiss(figures(0.9, target, 0, 30), 50), 0);     // idle lost too soon
  EXPECT_GT(BandMiss(figures(0.9, target, 0, std::nullopt), 50), 0);
  EXPECT_NEAR(TargetCasualWinRate(1), 0.95, 1e-9);
  EXPECT_NEAR(TargetCasualWinRate(99), 0.50, 1e-9);
}

// The loop keeps a version it rated: rating the file it returns again gives
// the figures it reports, and its miss is theirs.
TEST(LevelTunerTest, TheChosenVersionIsTheOneRated) {
  Log::SetConsole(false);
  LevelPlan plan;
  plan.level = 30;
  plan.width = 7;
  plan.height = 9;
  plan.camps = 1;
  plan.mirror = true;
  plan.playerBuildings = 2;
  plan.forts = 0;
  TuneOptions o;
  o.scanSeeds = 2;
  o.seeds = 3;
  o.boards = 1;
  o.confirm = 2;
  o.workers = 4;
  const TunedLevel tuned = TuneLevel(plan, 4, o);
  ASSERT_TRUE(LevelFile::Parse(tuned.level.text).ok);
  EXPECT_EQ(tuned.miss, BandMiss(tuned.figures, 30));
  RatedLevel again;
  again.name = tuned.figures.name;
  again.number = 30;
  again.text = tuned.level.text;
  RaterOptions r;
  r.seeds = 3;
  r.workers = 4;
  const std::vector<LevelFigures> f = RateLevels({again}, r);
  EXPECT_EQ(FormatRatingRow(f[0]), FormatRatingRow(tuned.figures));
}

// Retuning rewrites the numbers it is asked to and nothing else: the two
// tuning lines, or the starting troops of the player and of the camps
// (building levels kept, forts and ground untouched).
TEST(LevelTunerTest, RetuningTouchesOnlyItsNumbers) {
  const std::string text =
      "level7,c0,c1,c2\nrise,0,0,-0.25\nlimit,35,20,35\nr0,3:9,1:00,4:10:2\nr1,2:16,1:7,2:5:3";
  const float rise[3] = {0.5f, 0, -0.75f};
  const float limit[3] = {40, 25, 20};
  EXPECT_EQ(WithTuning(text, rise, limit),
            "level7,c0,c1,c2\nrise,0.5,0,-0.75\nlimit,40,25,20\nr0,3:9,1:00,4:10:2\nr1,2:16,1:7,2:5:3");
  EXPECT_EQ(WithCounts(text, 1.5f, 0.5f),
            "level7,c0,c1,c2\nrise,0,0,-0.25\nlimit,35,20,35\nr0,3:5,1:00,4:5:2\nr1,2:24,1:7,2:8:3");
}

}  // namespace
