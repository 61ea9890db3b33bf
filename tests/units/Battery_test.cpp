// Fort turrets: the timing of bursts, whom they aim at, and that a captured
// fort fires in its new holder's colour.

#include "units/Battery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/EffectTemplates.h"
#include "flow/GameReset.h"
#include "flow/PlayerData.h"
#include "headless/HeadlessDriver.h"
#include "map/GroundScript.h"
#include "map/NodeManager.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "units/Shell.h"

namespace {

Material Named(const std::string& name, Color c) {
  Material m;
  m.name = name;
  m.color = c;
  return m;
}

// A small map: `cols` x `rows` ground tiles tagged "Ground" under "Grounds",
// with forts standing in some cells (each a copy of a fort template that got
// its turret from AddTurret).
class TurretMap {
 public:
  TurretMap(int cols, int rows) : cols_(cols), rows_(rows), points_(cols, rows) {
    ResetGame();
    Random::Seed(7);
    const char* shellMats[] = {"Material/zidan_01", "Material/zidan_02", "Material/zidan_03",
                               "Material/zidan_04", "Material/Fort"};
    for (const char* m : shellMats) Resources::AddMaterial(m, Named(m, Color{0.5f, 0.5f, 0.5f, 1}));
    for (int i = 0; i < 5; ++i)
      Resources::AddMaterial("Material/Round" + std::to_string(i),
                             Named("Round" + std::to_string(i), {}));
    LoadEffectTemplates();
    fortTemplate_ = Resources::NewTemplate("Test/Fort", "Fort");
    fortTemplate_->addRenderer()->mesh = "fort";
    AddTurret(fortTemplate_);

    grounds_ = Scene::Current().CreateObject("Grounds");
    NodeManager::GetInstance().SetMap(cols + 1, rows + 1);
  }

  SceneObject* AddTile(int x, int y, const std::string& tag = "Ground") {
    SceneObject* t = Scene::Current().CreateObject("Ground(Clone)", grounds_);
    t->setTag(tag);
    t->setLocalPosition(Vec3(float(x), 0, float(-y)));
    t->setLocalScale(Vec3(1, 0.1f, 1));
    t->addShape();
    t->addRenderer()->materials.push_back(Named("tile", {}));
    t->addComponent<GroundScript>();
    points_[x][y] = t;
    return t;
  }
  void FillTiles() {
    for (int x = 0; x < cols_; ++x)
      for (int y = 0; y < rows_; ++y)
        if (!points_[x][y]) AddTile(x, y);
  }
  SceneObject* AddFort(int x, int y, const std::string& tag = "Fort") {
    SceneObject* f = Scene::Current().Instantiate(fortTemplate_, grounds_);
    f->setTag(tag);
    f->setLocalPosition(Vec3(float(x), 0, float(-y)));
    NodeManager::GetInstance().SetObstacle(x, y);
    points_[x][y] = f;
    return f;
  }
  // Hands the cells to the grid model; call after the last Add.
  void Commit() { NodeManager::GetInstance().SetMapPoint(points_); }

  static std::vector<SceneObject*> Shells(SceneObject* fort) {
    std::vector<SceneObject*> out;
    for (auto& c : fort->children())
      if (c->name().find("shell") != std::string::npos && !c->isMarkedForDestroy())
        out.push_back(c.get());
    return out;
  }

  int cols_, rows_;
  Grid<ObjectRef> points_;
  SceneObject* fortTemplate_ = nullptr;
  SceneObject* grounds_ = nullptr;
};

TEST(BatteryTest, TurretComesWithTheFortTemplate) {
  TurretMap map(3, 3);
  SceneObject* fort = map.AddFort(1, 1);
  SceneObject* turret = fort->findChild("turret");
  ASSERT_NE(turret, nullptr);
  Battery* b = turret->getComponent<Battery>();
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->shell);
  EXPECT_NE(b->shell->name().find("shell"), std::string::npos);
  EXPECT_NE(b->shell->getComponent<Shell>(), nullptr);
  EXPECT_NE(b->shell->find("sold1/box"), nullptr);
}

// Shots of the first two bursts at a steady frame rate: seven 0.15 s apart
// from 2 s into the fight, seven more from about 7.15 s.
TEST(BatteryTest, BurstTimesAtASteadyFrameRate) {
  for (int fps : {60, 30, 50}) {
    SCOPED_TRACE(fps);
    TurretMap map(7, 7);
    SceneObject* fort = map.AddFort(3, 3);
    map.FillTiles();
    map.Commit();
    PlayerData::GetInstance().isgrounddying = false;  // landed shells stay and can be counted
    PlayerData::GetInstance().isfighting = true;
    HeadlessDriver driver(1.0f / fps);

    std::vector<float> shotTimes;
    size_t seen = 0;
    for (int frame = 1; frame <= fps * 9; ++frame) {
      driver.Frame();
      size_t now = TurretMap::Shells(fort).size();
      ASSERT_LE(now, seen + 1) << "at most one shot per frame";
      if (now > seen) shotTimes.push_back(float(frame) / fps);
      seen = now;
    }
    ASSERT_EQ(shotTimes.size(), 14u);
    const float frame = 1.0f / fps;
    for (int k = 0; k < 7; ++k) {
      SCOPED_TRACE(k);
      EXPECT_GT(shotTimes[k], 2.0f + 0.15f * k - 0.001f);
      EXPECT_LE(shotTimes[k], 2.0f + 0.15f * k + frame + 0.001f);
    }
    EXPECT_NEAR(shotTimes[7], 7.15f, 2 * frame);
    for (int k = 8; k < 14; ++k)
      EXPECT_NEAR(shotTimes[k] - shotTimes[k - 1], 0.15f, frame + 0.001f);
  }
}

TEST(BatteryTest, ClockStandsStillOutsideAFight) {
  TurretMap map(5, 5);
  SceneObject* fort = map.AddFort(2, 2);
  map.FillTiles();
  map.Commit();
  HeadlessDriver driver(1.0f / 60);
  driver.RunSeconds(10);
  EXPECT_TRUE(TurretMap::Shells(fort).empty());
  EXPECT_FLOAT_EQ(fort->findChild("turret")->getComponent<Battery>()->timer, 3.0f);
}

// With no tile in reach the shot is skipped, but it still counts toward the burst.
TEST(BatteryTest, NoTileInReachSkipsTheShotButCountsIt) {
  TurretMap map(9, 9);
  SceneObject* fort = map.AddFort(0, 0);
  map.AddTile(8, 8);  // far out of reach
  map.Commit();
  PlayerData::GetInstance().isfighting = true;
  HeadlessDriver driver(1.0f / 60);
  driver.RunSeconds(2.5f);
  Battery* b = fort->findChild("turret")->getComponent<Battery>();
  EXPECT_GE(b->atknum, 3);
  EXPECT_TRUE(TurretMap::Shells(fort).empty());
}

// Every shot reads the fort's tag anew: after a capture the shells carry the
// new holder's tag and colour, and the old colour's tiles become targets.
TEST(BatteryTest, CapturedFortFiresInItsNewColour) {
  TurretMap map(7, 7);
  SceneObject* fort = map.AddFort(3, 3);
  map.FillTiles();
  map.Commit();
  PlayerData::GetInstance().isfighting = true;
  HeadlessDriver driver(1.0f / 60);

  driver.RunUntil([&] { return !TurretMap::Shells(fort).empty(); }, 200);
  auto shells = TurretMap::Shells(fort);
  ASSERT_EQ(shells.size(), 1u);
  EXPECT_EQ(shells[0]->tag(), "Fort");
  EXPECT_EQ(shells[0]->find("sold1/box")->renderer()->materials[0].name, "Material/Fort");

  fort->setTag("Our");  // the capture
  driver.RunSeconds(1.2f);
  int dyedOur = 0;
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 7; ++y)
      if (map.points_[x][y] && map.points_[x][y]->tag() == "Our") ++dyedOur;
  EXPECT_GT(dyedOur, 0);
  for (SceneObject* s : TurretMap::Shells(fort)) {
    EXPECT_EQ(s->tag(), "Our");
    EXPECT_EQ(s->find("sold1/box")->renderer()->materials[0].name, "Material/zidan_01");
  }
}

// Two forts side by side share their reach; while shells fly, their
// preferred shots never aim at the same cell.
TEST(BatteryTest, TwoFortsDoNotAimAtTheSameCell) {
  TurretMap map(8, 5);
  SceneObject* a = map.AddFort(3, 2, "Fort");
  SceneObject* b = map.AddFort(4, 2, "Fort");
  map.FillTiles();
  map.Commit();
  PlayerData::GetInstance().isgrounddying = false;  // marks stay: every aimed cell is remembered
  PlayerData::GetInstance().isfighting = true;
  HeadlessDriver driver(1.0f / 60);
  driver.RunSeconds(2.95f);  // one burst each, 14 shells, fewer than the 38 shared tiles
  std::vector<int> targets;
  for (SceneObject* fort : {a, b})
    for (SceneObject* s : TurretMap::Shells(fort)) targets.push_back(s->getComponent<Shell>()->end);
  ASSERT_EQ(targets.size(), 14u);
  std::sort(targets.begin(), targets.end());
  EXPECT_EQ(std::adjacent_find(targets.begin(), targets.end()), targets.end());
}

}  // namespace
