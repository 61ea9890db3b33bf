// Building a level's scene from its level file: every cell kind, the grids
// handed to the grid model, the wall bands, the base plate and the camera fit.

#include "map/MapScripts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ai/EnemyAI.h"
#include "flow/GameData.h"
#include "flow/PlayerData.h"
#include "map/GroundScript.h"
#include "map/NodeManager.h"
#include "support/LevelFixture.h"
#include "units/EnemySquar.h"
#include "units/OurSquar.h"

namespace {

// Loads level texts through LevelFixture and compares what the build leaves behind: the objects
// under the grounds node, the grids in MapScripts and their counterparts in NodeManager, the AI's
// list of houses, the tuning in GameData, the wall bands, the plate and the camera. A cell is
// addressed by its node id, column * 100 + row, and stands at x = column, z = -row. The refusal
// test builds the bare scene first and calls initGrounds itself, so that it can see that nothing
// was added.
class MapBuildTest : public ::testing::Test {
 protected:
  LevelFixture f;
  bool Registered(SceneObject* o) const {
    for (const ObjectRef& h : f.ai->houseVector)
      if (h == o) return true;
    return false;
  }
  // A map of empty cells, `width` by `rows`.
  static std::string Empty(int width, int rows) {
    // The first cell carries no comma, so the loop starts at 1: width 3 gives 0,0,0.
    std::string row = "0";
    for (int i = 1; i < width; ++i) row += ",0";
    return LevelFixture::Level(std::vector<std::string>(rows, row));
  }
};

TEST_F(MapBuildTest, EveryCellKind) {
  // In 2:4:2 the parts are kind 2, count 4 and building level 2. The last row holds the special
  // cases: 0:7 is a wall, 9:00 an obstacle that can be walked over, 9:4 one that blocks, and 7:3
  // blocks without having an object.
  ASSERT_TRUE(f.Load(LevelFixture::Level(
      {"2:4:2,1:3:3,3:6,4:1,5:2", "1:00,2:00,3:00,4:00,5:00", "0:7,9:00,9:4,0,7:3"}, 1, 2, 3, 10, 20,
      30)));
  struct Case {
    int node;
    const char* name;  // part of the object's name, "" for no object
    const char* tag;
    int buildtype;
    bool blocks;
    bool registered;
  };
  const Case cases[] = {
      {0, "our", "Our", 2, true, true},          {100, "Fort", "Fort", 2, true, true},
      {200, "Enemy1", "Enemy1", 2, true, true},  {300, "Enemy2", "Enemy2", 2, true, true},
      {400, "Enemy3", "Enemy3", 2, true, true},  {1, "Ground", "Ground", 3, false, false},
      {101, "Ground", "Ground", 3, false, false}, {201, "Ground", "Ground", 3, false, false},
      {2, "wall", "Wall", 1, true, false},       {102, "obstacle", "Obstacle", 0, false, false},
      {202, "obstacle", "Obstacle", 0, true, false}, {302, "", "", 0, false, false},
      {402, "", "", 0, true, false},
  };
  NodeManager& nodes = NodeManager::GetInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    const int x = c.node / 100, y = c.node % 100;
    SceneObject* o = f.At(c.node);
    if (*c.name) {
      ASSERT_NE(o, nullptr);
      EXPECT_NE(o->name().find(c.name), std::string::npos) << o->name();
      EXPECT_EQ(o->tag(), c.tag);
      EXPECT_EQ(o->parent(), f.grounds);
      EXPECT_FLOAT_EQ(o->localPosition().x, static_cast<float>(x));
      EXPECT_FLOAT_EQ(o->localPosition().z, -static_cast<float>(y));
      EXPECT_EQ(Registered(o), c.registered);
      EXPECT_EQ(nodes.GetMapPoint(c.node), o);
    } else {
      EXPECT_EQ(o, nullptr);
    }
    EXPECT_EQ(f.scripts->buildtype[x][y], c.buildtype);
    // The build keeps its own grid and hands the same values to NodeManager, so both must agree.
    EXPECT_EQ(nodes.buildtype[x][y], c.buildtype);
    EXPECT_EQ(nodes.obstacle[x][y], c.blocks);
  }
  // Counts and building levels.
  EXPECT_EQ(f.Count(0), 4);
  EXPECT_EQ(f.Squar(0)->nowbuildnum, 2);
  EXPECT_EQ(f.Count(100), 3);
  EXPECT_EQ(f.Squar(100)->nowbuildnum, 3);
  // The cell 3:6 has no third part, so its building level is 1.
  EXPECT_EQ(f.Squar(200)->nowbuildnum, 1);
  EXPECT_NE(f.Twin<OurSquar>(0), nullptr);
  EXPECT_NE(f.Twin<EnemySquar>(100), nullptr);
  // Ground tiles take their camp's look and lie at -0.45.
  const char* types[] = {"Ground", "Our", "Enemy1", "Enemy2", "Enemy3"};
  for (int x = 0; x < 5; ++x) {
    GroundScript* g = f.At(x * 100 + 1)->getComponent<GroundScript>();
    EXPECT_EQ(g->groundState, types[x]);
    EXPECT_FLOAT_EQ(f.At(x * 100 + 1)->localPosition().y, -0.45f);
  }
  // Objects keep their template's height.
  EXPECT_FLOAT_EQ(f.At(0)->localPosition().y, Resources::Template("Scene/Our")->localPosition().y);
  EXPECT_EQ(f.ai->houseVector.size(), 5u);
  // Tuning by kind index: forts (2, 20), player (1, 10), others (3, 30), rise + 1.
  GameData& game = GameData::GetInstance();
  // The level text lists the player first and forts second, while index 0 is the forts and index 1
  // the player. Index 0 therefore expects the second rise value plus one, 2 + 1 = 3, and the
  // second limit, 20, unchanged.
  EXPECT_FLOAT_EQ(game.GetRiseSpeed(0), 3);
  EXPECT_FLOAT_EQ(game.GetRiseSpeed(1), 2);
  EXPECT_FLOAT_EQ(game.GetRiseSpeed(2), 4);
  EXPECT_FLOAT_EQ(game.GetNumLimit(0), 20);
  EXPECT_FLOAT_EQ(game.GetNumLimit(1), 10);
  EXPECT_FLOAT_EQ(game.GetNumLimit(2), 30);
  // The per-wall-cell lines are for level designers (--verbose) only.
  EXPECT_FALSE(Log::CapturedContains("===x"));
  // Here line is the number of cells across and column the number of rows.
  EXPECT_EQ(f.scripts->line, 5);
  EXPECT_EQ(f.scripts->column, 3);
  EXPECT_EQ(nodes.GetMaxX(), 5);
  EXPECT_EQ(nodes.GetMaxY(), 3);
}

TEST_F(MapBuildTest, VerboseModeLogsOneLinePerWallCell) {
  Log::SetVerbose(true);
  const bool loaded = f.Load(LevelFixture::Level({"2:4,0:0", "3:1,0", "0:7,3:2"}));
  // Switched off before the assertion, which leaves the test on failure and would otherwise keep
  // verbose mode on for later tests.
  Log::SetVerbose(false);
  ASSERT_TRUE(loaded);
  // Row and column counted from 1.
  EXPECT_TRUE(Log::CapturedContains("===x : 1=== z :2"));
  // The x in this text is the row and z the column, the reverse of a node id: 0:7 in row 2, column
  // 0 is logged as 3 and 1.
  EXPECT_TRUE(Log::CapturedContains("===x : 3=== z :1"));
  int lines = 0;
  for (const LogLine& l : Log::Captured()) lines += l.text.rfind("===x", 0) == 0;
  EXPECT_EQ(lines, 2);
}

TEST_F(MapBuildTest, RefusedLevelFileBuildsNothing) {
  f.BuildScene();
  f.WriteDataFile("maps/map1.csv", "map,1,2\nrise,1,x,1\nlimit,1,1,1\n1,2:3,3:3");
  PlayerData::GetInstance().setLevelInfo(1);
  EXPECT_FALSE(f.scripts->initGrounds());
  EXPECT_EQ(f.grounds->childCount(), 0);
  EXPECT_EQ(f.slot->findChild("TopWall")->childCount(), 0);
  // TopWall is part of the bare scene and must stay empty, while BottomWall exists only after a
  // successful build.
  EXPECT_EQ(f.slot->findChild("BottomWall"), nullptr);
  EXPECT_TRUE(f.ai->houseVector.empty());
  // A missing file likewise.
  PlayerData::GetInstance().setLevelInfo(7);
  EXPECT_FALSE(f.scripts->initGrounds());
  EXPECT_EQ(f.grounds->childCount(), 0);
}

TEST_F(MapBuildTest, WallBandsAndBasePlate) {
  ASSERT_TRUE(f.Load(Empty(5, 7)));  // line 5, column 7
  SceneObject* top = f.slot->findChild("TopWall");
  SceneObject* bottom = f.slot->findChild("BottomWall");
  SceneObject* left = f.slot->findChild("LeftWall");
  SceneObject* right = f.slot->findChild("RightWall");
  ASSERT_TRUE(top && bottom && left && right);
  // The band runs 12 blocks past the map on both sides, 12 + 5 + 12 = 29, and is 18 deep. The side
  // bands are 12 wide and only as long as the 7 rows.
  EXPECT_EQ(top->childCount(), 18 * 29);
  EXPECT_EQ(bottom->childCount(), 18 * 29);
  EXPECT_EQ(left->childCount(), 12 * 7);
  EXPECT_EQ(right->childCount(), 12 * 7);

  // Gives the lowest and highest block position along one world axis. Block positions are whole
  // numbers, which floats hold exactly, so the pairs can be compared with ==.
  auto range = [](SceneObject* band, bool alongX) {
    float lo = 1e9f, hi = -1e9f;
    for (const auto& ch : band->children()) {
      const float v = alongX ? ch->position().x : ch->position().z;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    return std::pair<float, float>(lo, hi);
  };
  EXPECT_EQ(range(top, true), (std::pair<float, float>(-12, 16)));
  EXPECT_EQ(range(top, false), (std::pair<float, float>(1, 18)));
  EXPECT_EQ(range(bottom, false), (std::pair<float, float>(-24, -7)));  // right below row 6
  EXPECT_EQ(range(left, true), (std::pair<float, float>(-12, -1)));
  EXPECT_EQ(range(left, false), (std::pair<float, float>(-6, 0)));
  EXPECT_EQ(range(right, true), (std::pair<float, float>(5, 16)));
  EXPECT_NE(top->child(0)->name().find("wall"), std::string::npos);
  EXPECT_TRUE(f.ai->houseVector.empty());

  SceneObject* plate = f.scripts->mapbaseplate.get();
  // The 2 is the middle of columns 0 to 4, and 3.5 is half of the 7 rows, which puts z at -2.75.
  EXPECT_EQ(plate->localPosition(), Vec3(2, -1.2f, 0.75f - 3.5f));
  EXPECT_NEAR(plate->localScale().x, 6.18f, 1e-5f);
  EXPECT_NEAR(plate->localScale().y, 6.7f, 1e-5f);
  EXPECT_EQ(plate->localScale().z, 1);
  // The plate lies flat: its first scale axis runs along the rows (world z),
  // its second along the columns (world x).
  const Mat3 r = plate->worldRotation();
  // Rotating the unit axes shows where each scale axis points in the world; the sign is dropped
  // below because either direction will do.
  const Vec3 first = r * Vec3(1, 0, 0), second = r * Vec3(0, 1, 0), thick = r * Vec3(0, 0, 1);
  EXPECT_NEAR(std::fabs(first.z), 1, 1e-5f);
  EXPECT_NEAR(std::fabs(second.x), 1, 1e-5f);
  EXPECT_NEAR(std::fabs(thick.y), 1, 1e-5f);
}

TEST_F(MapBuildTest, CameraFit) {
  struct Case {
    int width, rows;
    float size;
    float z;
  };
  // The height rule's sizes equal rows * 0.6 + 2: 11 rows give 8.6 and 16 give 11.6, which
  // replaces the 9 + 2 = 11 of the width rule. The expected z is -rows / 2 - 4 in each case, so 5
  // rows give -6.5.
  const Case cases[] = {
      {8, 10, 10, -9},         // default size
      {9, 10, 11, -9},         // wider than 8: width + 2
      {6, 11, 8.6f, -9.5f},    // 11 / 6 above 5/3: fit the height
      {6, 10, 10, -9},         // 10 / 6 is 5/3 in single precision: not above
      {3, 5, 10, -6.5f},
      {9, 16, 11.6f, -12},     // both apply: the height rule wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.rows);
    // A fixture per case, so that the camera checked is not one already moved by the case before.
    LevelFixture g;
    ASSERT_TRUE(g.Load(Empty(c.width, c.rows)));
    EXPECT_NEAR(g.camera->camera()->orthographicSize, c.size, 1e-5f);
    const Vec3 p = g.camera->position();
    EXPECT_FLOAT_EQ(p.x, c.width * 0.5f - 0.5f);
    EXPECT_FLOAT_EQ(p.y, 20);  // the height is kept
    EXPECT_FLOAT_EQ(p.z, c.z);
  }
}

TEST_F(MapBuildTest, CameraOffsetsAreAdded) {
  f.BuildScene();
  // The first value shifts z and the second the size: against the 8 by 10 case above, -9 becomes
  // -14 and 10 becomes 15. They must be set before Load, which does the fitting.
  GameData::GetInstance().SetCamera(-5, 5);
  ASSERT_TRUE(f.Load(Empty(8, 10)));
  EXPECT_NEAR(f.camera->camera()->orthographicSize, 15, 1e-5f);
  EXPECT_FLOAT_EQ(f.camera->position().z, -14);
}

}  // namespace
