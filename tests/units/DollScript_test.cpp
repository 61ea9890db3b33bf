// The boss doll: its charge bar, the laser timeline and the three global
// flags it raises and clears.

#include "units/DollScript.h"

#include <gtest/gtest.h>

#include <string>

#include "content/Content.h"
#include "content/EffectTemplates.h"
#include "flow/GameData.h"
#include "flow/GameReset.h"
#include "flow/PlayerData.h"
#include "headless/HeadlessDriver.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "units/Soldier.h"

namespace {

class DollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGame();
    LoadEffectTemplates();
    grounds_ = Scene::Current().CreateObject("Grounds");
    stand_ = MakeBossDoll(grounds_, Vec3(4, 0, 1.5f));
    ASSERT_EQ(stand_->childCount(), 1);
    doll_ = stand_->child(0)->getComponent<DollScript>();
    ASSERT_NE(doll_, nullptr);
  }
  SceneObject* Beam() const {
    for (auto& c : stand_->children())
      if (c->name().find("laser") != std::string::npos) return c.get();
    return nullptr;
  }
  bool Pip(int i) const {
    const ObjectRef* pips[5] = {&doll_->progress1, &doll_->progress2, &doll_->progress3,
                                &doll_->progress4, &doll_->progress5};
    return (*pips[i - 1])->activeSelf();
  }

  SceneObject* grounds_ = nullptr;
  SceneObject* stand_ = nullptr;
  DollScript* doll_ = nullptr;
};

TEST_F(DollTest, CopyPointsAtItsOwnPips) {
  ASSERT_TRUE(doll_->progress1);
  EXPECT_TRUE(doll_->progress1->parent()->parent() == doll_->object());
  EXPECT_TRUE(doll_->eyelayer->parent() == doll_->object());
  EXPECT_FALSE(doll_->eyelayer->activeSelf());
  EXPECT_TRUE(doll_->laser);
}

TEST_F(DollTest, BarDoesNotAdvanceOutsideAFight) {
  HeadlessDriver driver(1.0f / 60);
  driver.RunSeconds(20);
  EXPECT_FALSE(Pip(1));
  EXPECT_EQ(doll_->progressnum, 0);
  EXPECT_FALSE(GameData::GetInstance().stopai);
}

// One whole cycle at 60 frames per second: pips at 0, 3, .. 12 s, the laser
// at 15 s, halt when the sweep ends, clearing 0.3 s later, flags down 0.5 s
// after that, the bar emptied at 18 s and the first pip again at 21 s.
TEST_F(DollTest, LaserTimeline) {
  PlayerData::GetInstance().isfighting = true;
  HeadlessDriver driver(1.0f / 60);
  const float frame = 1.0f / 60;

  double pipAt[6] = {-1, -1, -1, -1, -1, -1};
  double stopaiAt = -1, beamGoneAt = -1, isstopAt = -1, isdesAt = -1, clearedAt = -1, emptyAt = -1,
         againAt = -1;
  Vec3 lastBeamPos, lastBeamScale;
  bool beamSeen = false, stopaiWithoutBeam = false;
  GameData& gd = GameData::GetInstance();
  for (int f = 0; f < 60 * 22; ++f) {
    driver.Frame();
    const double t = Time::time();
    for (int i = 1; i <= 5; ++i)
      if (pipAt[i] < 0 && Pip(i)) pipAt[i] = t;
    if (stopaiAt < 0 && gd.stopai) {
      stopaiAt = t;
      stopaiWithoutBeam = Beam() == nullptr;
    }
    if (SceneObject* b = Beam()) {
      beamSeen = true;
      lastBeamPos = b->localPosition();
      lastBeamScale = b->localScale();
    } else if (beamSeen && beamGoneAt < 0) {
      beamGoneAt = t;
    }
    if (isstopAt < 0 && gd.isstop) isstopAt = t;
    if (isdesAt < 0 && gd.isdes) isdesAt = t;
    if (isdesAt > 0 && clearedAt < 0 && !gd.isstop && !gd.isdes && !gd.stopai) clearedAt = t;
    if (pipAt[5] > 0 && emptyAt < 0 && !Pip(1) && !Pip(5)) emptyAt = t;
    if (emptyAt > 0 && againAt < 0 && Pip(1)) againAt = t;
  }

  EXPECT_NEAR(pipAt[1], frame, 1e-6) << "first pip in the first frame of the fight";
  for (int i = 2; i <= 5; ++i) EXPECT_NEAR(pipAt[i], 3.0 * (i - 1), 1.5 * i * frame) << i;
  EXPECT_NEAR(stopaiAt, 15.0, 9 * frame);
  EXPECT_FALSE(stopaiWithoutBeam);
  EXPECT_TRUE(doll_->eyelayer->activeSelf());
  EXPECT_EQ(doll_->eyelayer->animator()->state, "girl");
  EXPECT_EQ(doll_->eyelayer->animator()->playCount, 1);

  // 0.3 s before the sweep, then 45 steps of 0.02 s, each two frames long at 60 fps.
  EXPECT_NEAR(isstopAt - stopaiAt, 0.3 + 45 * 2 * frame, 2 * frame);
  EXPECT_NEAR(beamGoneAt, isstopAt, 1e-6) << "the beam goes at the end of the halt frame";
  EXPECT_FLOAT_EQ(lastBeamPos.z, -18.0f);
  EXPECT_FLOAT_EQ(lastBeamScale.x, 31.0f);
  EXPECT_NEAR(isdesAt - isstopAt, 0.3, 1.5 * frame);
  EXPECT_NEAR(clearedAt - isdesAt, 0.5, 1.5 * frame);
  EXPECT_NEAR(emptyAt, 18.0, 8 * frame);
  EXPECT_NEAR(againAt, 21.0, 9 * frame);
  EXPECT_EQ(doll_->progressnum, 1);
}

// Soldiers obey the laser's flags: one marching when the sweep ends halts
// at once and is cleared 0.3 s later; one made after the sweep halts at once
// and goes as soon as the clearing starts; one made after the flags are
// down marches normally.
TEST_F(DollTest, SoldiersHaltAndVanishAndLaterOnesMarch) {
  LoadContent();
  SceneObject* soldierTemplate = Resources::Template("Prefabs/Soldier");
  ASSERT_NE(soldierTemplate, nullptr);
  // A sender far below the beam's sweep, on row 40; its road runs right.
  SceneObject* sender = Scene::Current().CreateObject("Sender", grounds_);
  sender->setTag("Our");
  sender->setLocalPosition(Vec3(0, 0, -40));
  std::vector<int> path;
  for (int x = 30; x >= 0; --x) path.push_back(x * 100 + 40);
  auto send = [&] {
    SceneObject* o = Scene::Current().Instantiate(soldierTemplate, sender);
    Soldier* s = o->getComponent<Soldier>();
    s->setRoad(path);
    s->SetCamp("Our");
    return ObjectRef(o);
  };

  PlayerData::GetInstance().isfighting = true;
  doll_->progressnum = 5;  // the laser fires in the first frame
  HeadlessDriver driver(1.0f / 60);
  GameData& gd = GameData::GetInstance();
  ObjectRef early = send();
  driver.RunUntil([&] { return gd.isstop; }, 400);
  ASSERT_TRUE(gd.isstop);
  ASSERT_TRUE(early);
  const double haltAt = Time::time();
  const Vec3 haltedAt = early->position();
  EXPECT_GT(haltedAt.x, 3.0f) << "it was marching";
  ObjectRef late = send();
  driver.Frames(5);
  ASSERT_TRUE(early);
  EXPECT_EQ(early->position(), haltedAt);
  ASSERT_TRUE(late);
  EXPECT_TRUE(late->getComponent<Soldier>()->isstop);

  driver.RunUntil([&] { return !early; }, 100);
  EXPECT_FALSE(early);
  EXPECT_FALSE(late);
  EXPECT_NEAR(Time::time() - haltAt, 0.3, 2.5 / 60);

  driver.RunUntil([&] { return !gd.isdes; }, 100);
  ASSERT_FALSE(gd.isstop);
  ObjectRef after = send();
  driver.RunSeconds(1);
  ASSERT_TRUE(after);
  EXPECT_FALSE(after->getComponent<Soldier>()->isstop);
  EXPECT_NEAR(after->position().x, 3.0f, 0.2f);
}

// A level cleaned up during the laser must not leave the AI paused or every
// later soldier halted.
TEST_F(DollTest, RemovingTheDollMidSkillClearsTheFlags) {
  PlayerData::GetInstance().isfighting = true;
  doll_->progressnum = 5;
  HeadlessDriver driver(1.0f / 60);
  driver.Frame();
  ASSERT_TRUE(GameData::GetInstance().stopai);
  driver.RunSeconds(1.9f);
  ASSERT_TRUE(GameData::GetInstance().isstop);
  Scene::Current().Destroy(stand_);
  driver.Frame();
  EXPECT_FALSE(GameData::GetInstance().stopai);
  EXPECT_FALSE(GameData::GetInstance().isstop);
  EXPECT_FALSE(GameData::GetInstance().isdes);
}

// Once the fight ends the skill still runs to its end.
TEST_F(DollTest, SkillFinishesWhenTheFightEnds) {
  PlayerData::GetInstance().isfighting = true;
  doll_->progressnum = 5;
  HeadlessDriver driver(1.0f / 60);
  driver.Frame();
  PlayerData::GetInstance().isfighting = false;
  driver.RunSeconds(3);
  EXPECT_FALSE(GameData::GetInstance().stopai);
  EXPECT_FALSE(GameData::GetInstance().isstop);
  EXPECT_EQ(Beam(), nullptr);
  EXPECT_EQ(doll_->progressnum, 6);
}

}  // namespace
