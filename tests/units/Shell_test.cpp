// Shells: the arc's launch figures and heights, the landing, the dyeing in
// the firing camp's colour, and the removal when the map is carried away.

#include "units/Shell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/Content.h"
#include "content/EffectTemplates.h"
#include "flow/GameData.h"
#include "flow/GameReset.h"
#include "flow/PlayerData.h"
#include "headless/HeadlessDriver.h"
#include "map/GroundScript.h"
#include "map/NodeManager.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "units/Battery.h"
#include "units/ToolData.h"

namespace {

Material Named(const std::string& name) {
  Material m;
  m.name = name;
  return m;
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGame();
    for (const char* m :
         {"Material/zidan_01", "Material/zidan_02", "Material/zidan_03", "Material/zidan_04",
          "Material/Fort", "Material/Round0", "Material/Round1", "Material/Round2",
          "Material/Round3", "Material/Round4"})
      Resources::AddMaterial(m, Named(m));
    LoadEffectTemplates();
    grounds_ = Scene::Current().CreateObject("Grounds");
    fort_ = Scene::Current().CreateObject("Fort(Clone)", grounds_);
    fort_->setTag("Enemy2");
    fort_->setLocalPosition(Vec3(2, 0, -2));  // cell 202
    NodeManager::GetInstance().SetMap(8, 8);
  }

  SceneObject* Fire(int end) {
    Battery turret;
    return turret.CreateShell(Resources::Template(EffectPaths::kShell), Vec3(0, 0, 0), fort_, end);
  }
  SceneObject* Tile(int x, int y, const std::string& tag) {
    SceneObject* t = Scene::Current().CreateObject("Ground(Clone)", grounds_);
    t->setTag(tag);
    t->setLocalPosition(Vec3(float(x), 0, float(-y)));
    t->setLocalScale(Vec3(1, 0.1f, 1));
    t->addShape();
    t->addRenderer()->materials.push_back(Named("tile"));
    t->addComponent<GroundScript>();
    return t;
  }

  SceneObject* grounds_ = nullptr;
  SceneObject* fort_ = nullptr;
};

TEST_F(ShellTest, LaunchFiguresAndArcHeights) {
  struct Case {
    int end;
    float distance;
    float heading;  // degrees, the rule soldiers face by
  };
  // From cell 202: one cell to larger columns, three cells to larger rows,
  // and two cells to smaller columns.
  for (Case c : {Case{302, 1, 90}, Case{205, 3, 0}, Case{2, 2, 270}}) {
    SCOPED_TRACE(c.end);
    SceneObject* shellObject = Fire(c.end);
    Shell* s = shellObject->getComponent<Shell>();
    EXPECT_EQ(s->startx, 2);
    EXPECT_EQ(s->starty, 2);
    EXPECT_FLOAT_EQ(s->roadlenth, c.distance);
    EXPECT_FLOAT_EQ(s->addg, 160);
    EXPECT_FLOAT_EQ(s->speed * std::sin(s->startangle.x), 40);
    EXPECT_NEAR(s->speed * std::cos(s->startangle.x), c.distance / 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(s->startangle.z, c.heading);

    const float ex = float(Shell::GetX(c.end)), ey = float(Shell::GetY(c.end));
    struct At {
      float t, height, fraction;
    };
    for (At at : {At{0, -0.5f, 0}, At{0.25f, 4.5f, 0.5f}, At{0.5f, -0.5f, 1}}) {
      SCOPED_TRACE(at.t);
      auto [point, orientation] = s->GetPoint(at.t);
      EXPECT_NEAR(point.y, at.height, 1e-4);
      EXPECT_NEAR(point.x, 2 + (ex - 2) * at.fraction, 1e-4);
      EXPECT_NEAR(point.z, -(2 + (ey - 2) * at.fraction), 1e-4);
      EXPECT_FLOAT_EQ(orientation.z, c.heading);
    }
    EXPECT_EQ(s->GetPoint(0.25f).second.x, 0.0f);  // level at the top
    EXPECT_GT(s->GetPoint(0.1f).second.x, 0.0f);   // climbing
    EXPECT_LT(s->GetPoint(0.4f).second.x, 0.0f);   // falling
  }
}

// The ground track decides which tiles a shell passes over, so it is worked
// out in single precision factor by factor, left to right:
// speed x (ex - startx) x cos(a) x t / roadlenth + startx. Regrouping the
// factors moves some points by a float step.
TEST_F(ShellTest, GroundTrackIsWorkedOutFactorByFactor) {
  for (int end : {302, 205, 2, 505, 0, 423, 522, 700}) {
    SCOPED_TRACE(end);
    SceneObject* shellObject = Fire(end);
    const Shell* s = shellObject->getComponent<Shell>();
    const float a = s->startangle.x;
    const float ex = float(Shell::GetX(end)), ey = float(Shell::GetY(end));
    for (int frame = 0; frame <= 30; ++frame) {
      SCOPED_TRACE(frame);
      const float t = frame / 60.0f;
      const Vec3 point = s->GetPoint(t).first;
      const float x = s->speed * (ex - s->startx) * std::cos(a) * t / s->roadlenth + s->startx;
      const float r = s->speed * (ey - s->starty) * std::cos(a) * t / s->roadlenth + s->starty;
      EXPECT_EQ(point.x, x);
      EXPECT_EQ(point.z, -r);
    }
  }
}

// In flight the shell follows the arc frame by frame and comes to rest at
// the target point after half a second, whatever the distance.
TEST_F(ShellTest, FlightEndsOnTheTargetAfterHalfASecond) {
  PlayerData::GetInstance().isgrounddying = false;  // land and stay
  for (int end : {302, 505}) {
    SCOPED_TRACE(end);
    SceneObject* shellObject = Fire(end);
    Shell* s = shellObject->getComponent<Shell>();
    HeadlessDriver driver(1.0f / 60);
    driver.Frames(15);
    EXPECT_NEAR(shellObject->position().y, s->GetPoint(s->timer).first.y, 1e-4);
    EXPECT_GT(shellObject->position().y, 4.0f);
    driver.Frames(20);
    EXPECT_FLOAT_EQ(s->timer, 0.5f);
    Vec3 p = shellObject->position();
    EXPECT_NEAR(p.x, float(Shell::GetX(end)), 1e-4);
    EXPECT_NEAR(p.y, -0.5f, 1e-4);
    EXPECT_NEAR(p.z, -float(Shell::GetY(end)), 1e-4);
    EXPECT_FALSE(shellObject->isMarkedForDestroy());
  }
}

// Landing on a foreign tile dyes it in the firing camp's colour and clears
// the aimed mark; landing on a tile of its own colour only clears the mark.
TEST_F(ShellTest, LandingDyesForeignTilesAndFreesTheCell) {
  struct Case {
    const char* tileTag;
    bool dyed;
  };
  for (Case c : {Case{"Ground", true}, Case{"Our", true}, Case{"Enemy2", false}}) {
    SCOPED_TRACE(c.tileTag);
    SetUp();
    SceneObject* tile = Tile(4, 2, c.tileTag);
    NodeManager::GetInstance().SetIsShell(4, 2, true);
    ObjectRef shellObject = Fire(402);
    EXPECT_EQ(shellObject->tag(), "Enemy2");
    EXPECT_EQ(shellObject->find("sold1/box")->renderer()->materials[0].name, "Material/zidan_03");
    HeadlessDriver driver(1.0f / 60);
    driver.Frames(31);  // lands in frame 30, gone at the end of it
    EXPECT_EQ(tile->tag(), "Enemy2");
    EXPECT_EQ(tile->getComponent<GroundScript>()->light, c.dyed);  // the pulse runs for 0.3 s
    EXPECT_FALSE(NodeManager::GetInstance().isshell[4][2]);
    EXPECT_FALSE(shellObject);
  }
}

TEST_F(ShellTest, TouchingAnotherTileFirstDyesItAndFreesTheTarget) {
  SceneObject* other = Tile(3, 2, "Ground");
  NodeManager::GetInstance().SetIsShell(5, 2, true);
  SceneObject* shellObject = Fire(502);
  shellObject->getComponent<Shell>()->OnTriggerEnter(other);
  EXPECT_EQ(other->tag(), "Enemy2");
  EXPECT_FALSE(NodeManager::GetInstance().isshell[5][2]);
  EXPECT_TRUE(shellObject->isMarkedForDestroy());
}

TEST_F(ShellTest, WithDyeingOffTheMarkStays) {
  PlayerData::GetInstance().isgrounddying = false;
  SceneObject* tile = Tile(4, 2, "Ground");
  NodeManager::GetInstance().SetIsShell(4, 2, true);
  SceneObject* shellObject = Fire(402);
  HeadlessDriver driver(1.0f / 60);
  driver.Frames(40);
  EXPECT_EQ(tile->tag(), "Ground");
  EXPECT_TRUE(NodeManager::GetInstance().isshell[4][2]);
  EXPECT_FALSE(shellObject->isMarkedForDestroy());
}

TEST_F(ShellTest, RemovedOnceTheCameraOffsetDropsBelowMinusTen) {
  PlayerData::GetInstance().isgrounddying = false;
  ObjectRef shell = Fire(402);
  HeadlessDriver driver(1.0f / 60);
  GameData::GetInstance().SetCamera(-10, 0);  // exactly -10: not below
  driver.Frames(3);
  EXPECT_TRUE(shell);
  GameData::GetInstance().SetCamera(-0.5f, 0);
  driver.Frames(1);
  EXPECT_FALSE(shell);
}

TEST(ToolDataTest, AngleRule) {
  struct Case {
    float x, y, degrees;
  };
  for (Case c : {Case{1, 0, 0}, Case{1, 1, 45}, Case{0, 1, 90}, Case{-1, 1, 135}, Case{-1, 0, 180},
                 Case{-1, -1, -135}, Case{1, -1, -45}, Case{0, -1, 270}, Case{0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_NEAR(ToolData::GetInstance().GetAngle(c.x, c.y), c.degrees, 1e-4);
  }
}

}  // namespace
