// The grid model: sizes from SetMap's one-larger arguments, node ids, the
// fixed neighbour order, and the forts' choice of target tiles.

#include "map/NodeManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/Random.h"
#include "platform/Scene.h"

namespace {

using Ids = std::vector<int>;

class NodeManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene::Reset();
    NodeManager::ResetInstance();
  }
  NodeManager& grid() { return NodeManager::GetInstance(); }
};

TEST_F(NodeManagerTest, SetMapMakesAGridOneSmallerThanItsArguments) {
  grid().SetMap(5, 4);
  EXPECT_EQ(grid().GetMaxX(), 4);
  EXPECT_EQ(grid().GetMaxY(), 3);
  EXPECT_EQ(grid().nodes[3][2], 302);
  EXPECT_EQ(grid().nodes[0][2], 2);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 3; ++y) {
      EXPECT_FALSE(grid().obstacle[x][y]);
      EXPECT_EQ(grid().buildtype[x][y], 1);
      EXPECT_FALSE(grid().isshell[x][y]);
      EXPECT_EQ(grid().GetMapPoint(x * 100 + y), nullptr);
    }
}

TEST_F(NodeManagerTest, SetMapDropsThePreviousLevel) {
  grid().SetMap(6, 6);
  grid().SetObstacle(1, 1);
  grid().SetIsShell(2, 2, true);
  grid().SetMap(6, 6);
  EXPECT_FALSE(grid().obstacle[1][1]);
  EXPECT_FALSE(grid().isshell[2][2]);
}

TEST_F(NodeManagerTest, NodeIdsSplitIntoColumnAndRow) {
  struct Case { int id, x, y; };
  for (Case c : {Case{5, 0, 5}, Case{307, 3, 7}, Case{1200, 12, 0}, Case{9999, 99, 99}}) {
    EXPECT_EQ(NodeManager::GetX(c.id), c.x) << c.id;
    EXPECT_EQ(NodeManager::GetY(c.id), c.y) << c.id;
  }
}

TEST_F(NodeManagerTest, NeighboursComeLeftRightAboveBelow) {
  struct Case {
    const char* name;
    int x, y;
    std::vector<std::pair<int, int>> obstacles;
    Ids expected;
  };
  const std::vector<Case> cases = {
      {"top left corner", 0, 0, {}, {100, 1}},
      {"inner cell", 2, 2, {}, {102, 302, 201, 203}},
      {"bottom right corner", 4, 4, {}, {304, 403}},
      {"left and above blocked", 2, 2, {{1, 2}, {2, 1}}, {302, 203}},
      {"all four blocked", 2, 2, {{1, 2}, {3, 2}, {2, 1}, {2, 3}}, {}},
      {"the cell itself blocked still has neighbours", 2, 2, {{2, 2}}, {102, 302, 201, 203}},
      {"a cell outside the grid", -1, 0, {}, {0}},
      {"diagonals never count", 1, 1, {{0, 1}, {2, 1}, {1, 0}, {1, 2}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid().SetMap(6, 6);  // 5 by 5
    for (auto [x, y] : c.obstacles) grid().SetObstacle(x, y);
    EXPECT_EQ(grid().GetNeighbours(c.x, c.y), c.expected);
  }
}

TEST_F(NodeManagerTest, OutOfGridCallsAreIgnored) {
  grid().SetMap(3, 3);
  grid().SetObstacle(5, 0);
  grid().SetObstacle(-1, 0);
  grid().SetIsShell(0, 7, true);
  EXPECT_EQ(grid().GetMapPoint(-1), nullptr);
  EXPECT_EQ(grid().GetMapPoint(500), nullptr);
  EXPECT_EQ(grid().GetNeighbours(0, 0), (Ids{100, 1}));
}

TEST_F(NodeManagerTest, MapPointAndBuildtypeAreHandedOver) {
  grid().SetMap(4, 3);
  Grid<ObjectRef> points(3, 2);
  SceneObject* house = Scene::Current().CreateObject("House");
  points[2][1] = house;
  Grid<int> types(3, 2, 0);
  types[2][1] = 2;
  grid().SetMapPoint(points);
  grid().Setbuildtype(types);
  EXPECT_EQ(grid().GetMapPoint(201), house);
  EXPECT_EQ(grid().GetMapPoint(200), nullptr);
  EXPECT_EQ(grid().buildtype[2][1], 2);
  EXPECT_EQ(grid().buildtype[0][0], 0);
}

// Forts pick their target among the ground tiles around them.
class ShellPointTest : public NodeManagerTest {
 protected:
  // A w by h map whose every cell holds a ground tile tagged "Ground".
  void MakeGroundMap(int w, int h) {
    grid().SetMap(w + 1, h + 1);
    Grid<ObjectRef> points(w, h);
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y) {
        SceneObject* tile = Scene::Current().CreateObject("Ground(Clone)");
        tile->setTag("Ground");
        points[x][y] = tile;
      }
    grid().SetMapPoint(points);
  }
  SceneObject* at(int x, int y) { return grid().GetMapPoint(x * 100 + y); }
  // Cells in reach of the fort at (fx, fy), in the order ShellPoint lists them.
  static Ids Reach(int fx, int fy, int w, int h) {
    Ids ids;
    for (int i = fx - 3; i <= fx + 3; ++i)
      for (int j = fy - 3; j <= fy + 3; ++j)
        if (i >= 0 && j >= 0 && i < w && j < h) ids.push_back(i * 100 + j);
    return ids;
  }
};

TEST_F(ShellPointTest, PicksByTheRandomDrawAmongForeignTilesInReach) {
  MakeGroundMap(8, 8);
  // The fort's own cell holds the fort, not a tile.
  Grid<ObjectRef> points = grid().mappoint;
  SceneObject* fort = Scene::Current().CreateObject("fort(Clone)");
  fort->setTag("Our");
  points[0][0] = fort;
  grid().SetMapPoint(points);
  at(1, 0)->setTag("Our");  // already the fort's colour: not preferred

  Ids preferred;
  for (int id : Reach(0, 0, 8, 8))
    if (id != 0 && id != 100) preferred.push_back(id);
  ASSERT_EQ(preferred.size(), 14u);  // the 4 by 4 corner less the fort and the "Our" tile

  for (uint64_t seed : {1u, 2u, 3u, 99u}) {
    grid().isshell = Grid<bool>(8, 8, false);
    Random::Seed(seed);
    const float r = Random::Value();
    Random::Seed(seed);
    const int picked = grid().ShellPoint(0, "Our");
    EXPECT_EQ(picked, preferred[static_cast<int>(r * preferred.size())]) << seed;
    EXPECT_TRUE(grid().isshell[picked / 100][picked % 100]);
  }
}

TEST_F(ShellPointTest, FallsBackToAnyTileWhenAllInReachAreDyedOrAimedAt) {
  MakeGroundMap(10, 10);
  const Ids reach = Reach(5, 5, 10, 10);
  for (int id : reach) at(id / 100, id % 100)->setTag("Enemy1");
  grid().SetIsShell(9, 9, false);
  std::set<int> inReach(reach.begin(), reach.end());
  for (int shot = 0; shot < 60; ++shot) {
    const int picked = grid().ShellPoint(505, "Enemy1");
    EXPECT_TRUE(inReach.count(picked)) << picked;
  }
  // One foreign tile in reach that a shell already aims at is no better than
  // a tile of the fort's own colour.
  at(3, 3)->setTag("Our");
  grid().SetIsShell(3, 3, true);
  Random::Seed(7);
  const float r = Random::Value();
  Random::Seed(7);
  EXPECT_EQ(grid().ShellPoint(505, "Enemy1"), reach[static_cast<int>(r * reach.size())]);
}

TEST_F(ShellPointTest, NoTileInReachGivesMinusOne) {
  MakeGroundMap(12, 3);
  Grid<ObjectRef> points = grid().mappoint;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 3; ++y) points[x][y] = nullptr;
  // A wall block in reach is no target either.
  SceneObject* wall = Scene::Current().CreateObject("wall(Clone)");
  points[4][1] = wall;
  grid().SetMapPoint(points);
  EXPECT_EQ(grid().ShellPoint(101, "Fort"), -1);
  EXPECT_NE(grid().ShellPoint(201, "Fort"), -1);  // reaches column 5
}

TEST_F(ShellPointTest, TwoFortsDoNotAimAtTheSameCell) {
  MakeGroundMap(6, 1);
  // Only two foreign tiles in the shared reach of forts at (0,0) and (5,0).
  for (int x = 0; x < 6; ++x) at(x, 0)->setTag("Fort");
  at(2, 0)->setTag("Our");
  at(3, 0)->setTag("Our");
  for (uint64_t seed = 1; seed < 20; ++seed) {
    grid().isshell = Grid<bool>(6, 1, false);
    Random::Seed(seed);
    const int a = grid().ShellPoint(0, "Fort");
    const int b = grid().ShellPoint(500, "Fort");
    EXPECT_NE(a, b);
    EXPECT_EQ(std::set<int>({a, b}), std::set<int>({200, 300}));
  }
}

}  // namespace
