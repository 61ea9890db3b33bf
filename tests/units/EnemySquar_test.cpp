// Opponent buildings carrying out orders: waves, the end of an order and its
// bookkeeping, refused orders, captures between opponents and by the player.

#include "units/EnemySquar.h"

#include <gtest/gtest.h>

#include "ai/EnemyAI.h"
#include "feedback/AudioManager.h"
#include "flow/GameData.h"
#include "flow/PlayerData.h"
#include "support/LevelFixture.h"
#include "units/OurSquar.h"
#include "units/Soldier.h"

namespace {

class OpponentDispatchTest : public ::testing::Test {
 protected:
  LevelFixture f;
  // Counts soldiers that appear under `node` per frame while running `frames` frames.
  std::vector<int> WaveSizes(int node, int frames) {
    std::vector<int> sizes;
    size_t seen = f.Soldiers(node).size();
    for (int i = 0; i < frames; ++i) {
      f.driver.Frame();
      const size_t now = f.Soldiers(node).size();
      sizes.push_back(static_cast<int>(now - std::min(now, seen)));
      seen = now;
    }
    return sizes;
  }
};

// Enemy1's 4 at node 0, Enemy2's 30 at 400, the player's 9 out of reach.
const std::vector<std::string> kOrderRow = {"3:4,0,0,0,4:30,0:0,2:9"};

TEST_F(OpponentDispatchTest, OrderOfFourSendsThreeThenOneThenEnds) {
  ASSERT_TRUE(f.Load(LevelFixture::Level(kOrderRow)));
  f.StartFight();
  EnemySquar* source = f.Twin<EnemySquar>(0);
  f.ai->ChangeActionNum(2, 1);  // as the AI does before every order
  ASSERT_TRUE(source->GetAI(true, {400, 300, 200, 100, 0}));
  EXPECT_TRUE(source->actionAI);
  EXPECT_EQ(source->creatSoldierCamp, "");
  EXPECT_EQ(source->localPos1, Vec3(0, 0, 0.25f));  // first step along the columns
  EXPECT_EQ(source->localPos3, Vec3(0, 0, -0.25f));

  const std::vector<int> sizes = WaveSizes(0, 30);
  EXPECT_EQ(sizes[0], 3);  // the next frame
  int second = -1;
  for (int i = 1; i < 30; ++i)
    if (sizes[i]) {
      EXPECT_EQ(second, -1) << "only one more wave";
      second = i;
      EXPECT_EQ(sizes[i], 1);
    }
  EXPECT_GE(second, 9);  // at least 0.15 s later
  EXPECT_LE(second, 10);
  EXPECT_FALSE(source->actionAI);
  EXPECT_EQ(source->creatSoldierCamp, "");
  EXPECT_EQ(f.ai->actionNum[0], 0);
  for (SceneObject* s : f.Soldiers(0)) {
    EXPECT_EQ(s->tag(), "Enemy1");
    EXPECT_EQ(s->getComponent<Soldier>()->Road, (std::vector<int>{0, 100, 200, 300, 400}));
  }
}

TEST_F(OpponentDispatchTest, OrderIsHeldBetweenFights) {
  ASSERT_TRUE(f.Load(LevelFixture::Level(kOrderRow)));
  f.driver.Frame();
  EnemySquar* source = f.Twin<EnemySquar>(0);
  ASSERT_TRUE(source->GetAI(true, {400, 300, 200, 100, 0}));
  f.driver.RunSeconds(0.5f);
  EXPECT_TRUE(f.Soldiers(0).empty());
  EXPECT_TRUE(source->actionAI);
  PlayerData::GetInstance().isfighting = true;
  f.driver.Frame();
  EXPECT_EQ(f.Soldiers(0).size(), 3u);
}

TEST_F(OpponentDispatchTest, PathsShorterThanTwoCellsAreRefused) {
  ASSERT_TRUE(f.Load(LevelFixture::Level(kOrderRow)));
  f.StartFight();
  EnemySquar* source = f.Twin<EnemySquar>(0);
  for (const std::vector<int>& road : {std::vector<int>{}, std::vector<int>{0}}) {
    SCOPED_TRACE(road.size());
    EXPECT_FALSE(source->GetAI(true, road));
    EXPECT_FALSE(source->actionAI);
    EXPECT_EQ(source->creatSoldierCamp, "");
    EXPECT_TRUE(source->path.empty());
    f.driver.RunSeconds(0.5f);
    EXPECT_TRUE(f.Soldiers(0).empty());
    EXPECT_EQ(f.Count(0), 4);
  }
  // A running order is not disturbed by a refused one.
  source->setSquarText(9);
  ASSERT_TRUE(source->GetAI(true, {400, 300, 200, 100, 0}));
  f.driver.Frame();
  EXPECT_FALSE(source->GetAI(true, {}));
  EXPECT_TRUE(source->actionAI);
  EXPECT_EQ(source->path.size(), 5u);
  f.driver.RunSeconds(0.5f);
  EXPECT_EQ(f.Count(0), 0);
}

TEST_F(OpponentDispatchTest, SecondOrderReplacesThePathAndEndsOnce) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"3:12,0,4:30", "0,0,0", "4:30,0,0"})));
  f.StartFight();
  EnemySquar* source = f.Twin<EnemySquar>(0);
  f.ai->ChangeActionNum(2, 1);
  ASSERT_TRUE(source->GetAI(true, {200, 100, 0}));
  f.driver.Frame();
  ASSERT_TRUE(source->GetAI(true, {2, 1, 0}));
  EXPECT_EQ(source->localPos1, Vec3(-0.25f, 0, 0));
  f.driver.Frame();  // the next wave leaves at once, along the new path
  int alongNew = 0;
  for (SceneObject* s : f.Soldiers(0)) alongNew += s->getComponent<Soldier>()->Road.back() == 2;
  EXPECT_EQ(alongNew, 3);
  f.driver.RunSeconds(1.0f);
  EXPECT_FALSE(source->actionAI);
  EXPECT_EQ(f.ai->actionNum[0], 0);
}

TEST_F(OpponentDispatchTest, CaptureBetweenOpponentsKeepsTheComponent) {
  // No player's building: an end check here would start the lose sequence.
  ASSERT_TRUE(f.Load(LevelFixture::Level({"3:3,0,4:1"})));
  f.StartFight();
  EnemySquar* target = f.Twin<EnemySquar>(200);
  SceneObject* targetObject = f.At(200);
  target->riseTimer = 0.25f;  // growth timers survive the capture
  ASSERT_TRUE(f.Twin<EnemySquar>(0)->GetAI(true, {200, 100, 0}));
  f.driver.RunSeconds(1.0f);
  EXPECT_EQ(targetObject->tag(), "Enemy1");
  EXPECT_EQ(targetObject->getComponent<EnemySquar>(), target);
  EXPECT_EQ(targetObject->getComponent<OurSquar>(), nullptr);
  EXPECT_FLOAT_EQ(target->riseTimer, 0.25f);
  EXPECT_EQ(f.Count(200), 1);  // 1 - 1, captured by the second, reinforced by the third
  EXPECT_TRUE(targetObject->find("gongzhan_1/SmokeRing1")->activeSelf());
  EXPECT_FALSE(targetObject->findChild("mysign")->activeSelf());
  EXPECT_EQ(targetObject->findChild("box_01")->renderer()->materials[0].color,
            Resources::LoadMaterial("Material/Enemy1")->color);
  EXPECT_EQ(f.ai->actionNum[1], 0);  // Enemy2's building carried no order
  EXPECT_FALSE(f.ai->endHandled);     // no end check
  EXPECT_EQ(f.audio->occupySound->sound()->playCount, 0);
}

TEST_F(OpponentDispatchTest, CaptureDropsARunningOrderButSoldiersMarchOn) {
  ASSERT_TRUE(f.Load(LevelFixture::Level(kOrderRow)));
  f.StartFight();
  EnemySquar* source = f.Twin<EnemySquar>(0);
  source->setSquarText(20);
  f.ai->ChangeActionNum(2, 1);
  ASSERT_TRUE(source->GetAI(true, {400, 300, 200, 100, 0}));
  f.driver.RunSeconds(0.2f);
  const size_t out = f.Soldiers(0).size();
  ASSERT_GT(out, 0u);
  source->ChangeCamp("Enemy3");
  EXPECT_FALSE(source->actionAI);
  EXPECT_EQ(source->creatSoldierCamp, "");
  EXPECT_EQ(f.ai->actionNum[0], 0);
  EXPECT_EQ(f.At(0)->tag(), "Enemy3");
  const int left = f.Count(0);
  f.driver.Frame();
  EXPECT_EQ(f.Soldiers(0).size(), out);  // no new wave; the others march on
  EXPECT_EQ(f.Count(0), left);
}

TEST_F(OpponentDispatchTest, PlayerCaptureSwapsToOurSquarWithSoundAndEndCheck) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:2,0,3:0"})));
  f.StartFight();
  SceneObject* targetObject = f.At(200);
  f.DragBetween(0, 200);
  f.driver.RunSeconds(1.0f);
  EXPECT_EQ(targetObject->tag(), "Our");
  EXPECT_EQ(targetObject->getComponent<EnemySquar>(), nullptr);
  OurSquar* now = targetObject->getComponent<OurSquar>();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->text, targetObject->findChild("Text"));
  EXPECT_EQ(now->riseSpeed, GameData::GetInstance().GetRiseSpeed(1));
  EXPECT_EQ(f.Count(200), 1);  // captured by the first, reinforced by the second
  EXPECT_EQ(f.audio->occupySound->sound()->playCount, 1);
  EXPECT_TRUE(f.ai->endHandled);  // every building is the player's: the win sequence began
}

TEST_F(OpponentDispatchTest, MissingSoldierTemplateCreatesNothing) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"3:4,0,2:1,0,2:3"})));
  f.StartFight();
  EnemySquar* enemy = f.Twin<EnemySquar>(0);
  enemy->soldier = nullptr;
  ASSERT_TRUE(enemy->GetAI(true, {200, 100, 0}));
  f.driver.Frame();
  EXPECT_TRUE(f.Soldiers(0).empty());
  EXPECT_TRUE(Log::CapturedContains("NO Creat!"));
  EXPECT_EQ(enemy->CreateSoldiers(enemy->soldier, Vec3(0, 0, 0), f.At(0)), nullptr);
  EXPECT_EQ(enemy->CreateSoldiers(Resources::Template("Prefabs/Soldier"), Vec3(0, 0, 0), nullptr), nullptr);

  f.driver.RunSeconds(0.5f);  // the order still runs its course and ends
  EXPECT_EQ(f.Count(0), 0);
  EXPECT_FALSE(enemy->actionAI);

  Log::ClearCaptured();
  OurSquar* ours = f.Twin<OurSquar>(400);
  ours->soldier = nullptr;
  f.DragBetween(400, 200);
  f.driver.RunSeconds(0.5f);
  EXPECT_TRUE(f.Soldiers(400).empty());
  EXPECT_FALSE(Log::CapturedContains("NO Creat!"));
}

}  // namespace
