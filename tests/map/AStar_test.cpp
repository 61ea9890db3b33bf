// Path search: the worked examples, the edge cases of the search's early exit,
// and the fast search checked against the literal list-based one.

#include "map/AStar.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "map/AStarReference.h"
#include "map/NodeManager.h"
#include "platform/Time.h"

namespace {

// A grid from text rows, top row first: '#' is an obstacle, anything else walkable.
void MakeGrid(const std::vector<std::string>& rows) {
  NodeManager::ResetInstance();
  NodeManager& grid = NodeManager::GetInstance();
  const int h = static_cast<int>(rows.size());
  const int w = h ? static_cast<int>(rows[0].size()) : 0;
  grid.SetMap(w + 1, h + 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (rows[y][x] == '#') grid.SetObstacle(x, y);
}

using Path = std::vector<int>;

struct PathCase {
  const char* name;
  std::vector<std::string> rows;
  int start;
  int goal;
  Path expected;
};

class AStarTest : public ::testing::Test {
 protected:
  void SetUp() override { AStar::ResetInstance(); }
};

TEST_F(AStarTest, FindsTheDocumentedPaths) {
  const std::vector<PathCase> cases = {
      {"open 3x3, corner to corner", {"...", "...", "..."}, 0, 202, {202, 201, 101, 1, 0}},
      {"3x3 with the centre blocked", {"...", ".#.", "..."}, 0, 202, {202, 201, 200, 100, 0}},
      {"4x3 with two blocked cells in row 0", {".##.", "....", "...."}, 0, 300,
       {300, 301, 201, 101, 1, 0}},
      {"start and goal are themselves obstacles", {"#..", "...", "..#"}, 0, 202,
       {202, 201, 101, 1, 0}},
      {"touching cells", {"...", "...", "..."}, 0, 100, {100, 0}},
      {"touching cells with the start walled in", {"..#", "###", "..."}, 0, 100, {100, 0}},
      {"blocked cell next to the start is never entered", {".#.", "..."}, 0, 200,
       {200, 201, 101, 1, 0}},
      {"start equal to goal", {"...", "...", "..."}, 101, 101, {}},
      {"goal walled in", {".....", ".....", ".....", "....#", "...#."}, 0, 404, {}},
      {"goal in another room", {"..#..", "..#..", "..#.."}, 0, 402, {}},
      {"single column", {".", ".", ".", "."}, 0, 3, {3, 2, 1, 0}},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    MakeGrid(c.rows);
    EXPECT_EQ(AStar::GetInstance().FindPath(c.start, c.goal), c.expected);
    EXPECT_EQ(reference::FindPath(c.start, c.goal), c.expected);
  }
}

TEST_F(AStarTest, ExpandsFirstInFirstOutAndReparentsWaitingCells) {
  MakeGrid({"...", "...", "..."});
  AStar& search = AStar::GetInstance();
  search.keepSearchState = true;
  ASSERT_EQ(search.FindPath(0, 202), (Path{202, 201, 101, 1, 0}));
  // Cell 201 is taken next and touches the goal, so it is never closed.
  EXPECT_EQ(search.closeQueue, (Path{0, 100, 1, 200, 101, 2}));
  EXPECT_TRUE(search.hasRoad);
  // 101 was found from 100 first, then re-parented by 1, expanded after 100.
  EXPECT_EQ(search.parent[search.Cell(101)], 1);
  EXPECT_EQ(search.parent[search.Cell(0)], -1);
  EXPECT_EQ(search.nodeTotalCost[search.Cell(101)], 2);
  EXPECT_EQ(search.estimateCost[search.Cell(101)], 4);
  EXPECT_EQ(search.parent[search.Cell(202)], 201);
  // 201 and 102 were found but not expanded.
  EXPECT_EQ(search.openQueue, (Path{201, 102}));
  // Without the bookkeeping the path is the same.
  search.keepSearchState = false;
  EXPECT_EQ(search.FindPath(0, 202), (Path{202, 201, 101, 1, 0}));
}

TEST_F(AStarTest, NoRoadLeavesHasRoadFalse) {
  MakeGrid({".#.", ".#.", ".#."});
  AStar& search = AStar::GetInstance();
  EXPECT_TRUE(search.FindPath(0, 200).empty());
  EXPECT_FALSE(search.hasRoad);
  EXPECT_TRUE(search.CalculatePath(200).empty());
}

TEST_F(AStarTest, EverySearchAsksForSixtyFrames) {
  MakeGrid({"...", "..."});
  Application::SetTargetFrameRate(30);
  AStar::GetInstance().FindPath(0, 201);
  EXPECT_EQ(Application::targetFrameRate(), 60);
}

TEST_F(AStarTest, RepeatedCallsAndANewLevelNeedNoReset) {
  AStar& search = AStar::GetInstance();
  MakeGrid({".....", ".###.", ".....", ".###.", "....."});
  const Path first = search.FindPath(0, 404);
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(search.FindPath(0, 404), first);
  // A smaller level next: nothing of the larger grid may leak in.
  MakeGrid({"..", "#.", ".."});
  EXPECT_EQ(search.FindPath(0, 2), (Path{2, 102, 101, 100, 0}));
  // And a larger one again.
  MakeGrid({"......", "......"});
  EXPECT_EQ(search.FindPath(0, 501), reference::FindPath(0, 501));
}

TEST_F(AStarTest, IdsOutsideTheGridFindNoRoad) {
  MakeGrid({"...", "..."});
  AStar& search = AStar::GetInstance();
  EXPECT_TRUE(search.FindPath(0, 500).empty());
  EXPECT_TRUE(search.FindPath(-1, 0).empty());
  EXPECT_TRUE(search.FindPath(0, 5).empty());
}

// The fast search must give exactly the reference's lists (none included) on
// grids of every shape and density, from and to obstacle cells too.
TEST_F(AStarTest, MatchesTheListBasedSearchOnRandomGrids) {
  std::mt19937 rng(20261223);
  AStar& search = AStar::GetInstance();
  int found = 0, none = 0;
  for (int round = 0; round < 3000; ++round) {
    const int w = 1 + static_cast<int>(rng() % (round % 10 == 0 ? 30 : 12));
    const int h = 1 + static_cast<int>(rng() % (round % 10 == 0 ? 30 : 12));
    const double density = (rng() % 60) / 100.0;
    std::vector<std::string> rows(h, std::string(w, '.'));
    for (auto& row : rows)
      for (char& c : row)
        if (std::uniform_real_distribution<double>(0, 1)(rng) < density) c = '#';
    MakeGrid(rows);
    for (int pair = 0; pair < 3; ++pair) {
      const int start = static_cast<int>(rng() % w) * 100 + static_cast<int>(rng() % h);
      const int goal = static_cast<int>(rng() % w) * 100 + static_cast<int>(rng() % h);
      const Path expected = reference::FindPath(start, goal);
      const Path got = search.FindPath(start, goal);
      ASSERT_EQ(got, expected) << "round " << round << " start " << start << " goal " << goal;
      (expected.empty() ? none : found) += 1;
    }
  }
  // Both outcomes must have been exercised for the comparison to mean much.
  EXPECT_GT(found, 1000);
  EXPECT_GT(none, 500);
}

}  // namespace
