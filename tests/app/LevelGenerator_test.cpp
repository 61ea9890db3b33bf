// The level generator: whatever the plan and seed, a level the strict
// checker accepts with every building reaching every other; the plan's
// board, camps and tuning numbers in the file; mirrored boards mirrored;
// the same seed gives the same file.

#include "app/LevelGenerator.h"

#include <gtest/gtest.h>

#include <set>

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

TEST(LevelGeneratorTest, MirroredBoardsAreMirroredWithTheFacingCampsSwapped) {
  int mirrored = 0;
  for (int level = 11; level <= 94; ++level) {
    const LevelPlan plan = PlanForLevel(level, 2);
    const GeneratedLevel g = GenerateLevel(plan, 2);
    if (!g.plan.mirror) continue;
    ++mirrored;
    const LevelParse parse = LevelFile::Parse(g.text);
    for (int y = 0; y < parse.rows; ++y) {
      const std::vector<std::string> f = LevelFile::Split(parse.lines[static_cast<size_t>(3 + y)]);
      for (int x = 0; x < parse.width; ++x) {
        std::string a = f[static_cast<size_t>(x + 1)];
        const std::string b = f[static_cast<size_t>(parse.width - x)];
        if (g.plan.camps >= 2 && (a[0] == '3' || a[0] == '4')) a[0] = a[0] == '3' ? '4' : '3';
        ASSERT_EQ(a, b) << "level " << level << " row " << y << " column " << x << "\n" << g.text;
      }
    }
  }
  EXPECT_GT(mirrored, 20);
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
