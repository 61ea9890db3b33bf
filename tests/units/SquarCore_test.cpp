// Building rules shared by both twins: the count in the label, growth,
// model and decoration, highlight, and contacts that change nothing.

#include "units/SquarCore.h"

#include <gtest/gtest.h>

#include <array>

#include "ai/EnemyAI.h"
#include "feedback/Shake.h"
#include "flow/PlayerData.h"
#include "skins/SkinData.h"
#include "support/LevelFixture.h"
#include "units/EnemySquar.h"
#include "units/OurSquar.h"

namespace {

class BuildingTest : public ::testing::Test {
 protected:
  LevelFixture f;
};

TEST_F(BuildingTest, GrowthInOneLongFrame) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"3:0"})));
  f.driver.Frame();
  PlayerData::GetInstance().isfighting = true;
  EnemySquar* b = f.Twin<EnemySquar>(0);
  struct Case {
    int count;
    float limit;
    float dt;
    int want;
  };
  // riseSpeed 2: one troop per 0.5 s. The limit is tested once per frame, so a
  // long frame may pass it by one; at or above it nothing grows.
  const Case cases[] = {{0, 5, 1.2f, 2}, {4, 5, 1.2f, 6}, {5, 5, 1.2f, 5},
                        {9, 5, 1.2f, 9}, {0, 5, 0.4f, 0}, {3, 3.5f, 0.5f, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " limit " << c.limit << " dt " << c.dt);
    b->riseSpeed = 2;
    b->numLimit = c.limit;
    b->riseTimer = b->lastriseTimer = 0;
    b->setSquarText(c.count);
    b->Update(c.dt);
    EXPECT_EQ(b->GetCount(), c.want);
  }
}

TEST_F(BuildingTest, AnyBacklogGrowsInOneStepAndCountsSaturate) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"3:0"})));
  f.driver.Frame();
  PlayerData::GetInstance().isfighting = true;
  EnemySquar* b = f.Twin<EnemySquar>(0);
  constexpr int kMax = 2147483647;
  struct Case {
    const char* name;
    float rise;
    float limit;
    int count;
    float dt;
    int want;
  } cases[] = {
      // The fastest rise a level file may give, in the longest frame: 333 due.
      {"fastest rise of a level file", 1001, 1000000, 0, 1.0f / 3.0f, 333},
      // 1 followed by 30 zeros: due is 3e29, far past any int.
      {"absurd rise", 1e30f, 1000000, 0, 1.0f / 3.0f, kMax},
      {"growth at the top of int", 1000, 3e9f, kMax - 5, 1.0f / 3.0f, kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b->riseSpeed = c.rise;
    b->numLimit = c.limit;
    b->riseTimer = b->lastriseTimer = 0;
    b->setSquarText(c.count);
    b->Update(c.dt);
    EXPECT_EQ(b->GetCount(), c.want);
    // The backlog is settled: less than one period is carried to the next frame.
    EXPECT_LT(b->riseTimer - b->lastriseTimer, 1.0f / c.rise + 1e-6f);
  }
  // Arrivals are not capped, but they stop at the top of int.
  b->setSquarText(kMax);
  b->ChangePointNum(1);
  EXPECT_EQ(b->GetCount(), kMax);
  b->ChangePointNum(-1);
  EXPECT_EQ(b->GetCount(), kMax - 1);
}

TEST_F(BuildingTest, GrowthCarriesTheRemainderAndStopsTheClockAtTheLimit) {
  // Player rise field 1 -> 2 troops a second, limit 3.
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:0"}, 1, 0, 0, 3, 0, 0)));
  f.StartFight();
  OurSquar* b = f.Twin<OurSquar>(0);
  EXPECT_FLOAT_EQ(b->riseSpeed, 2);
  EXPECT_FLOAT_EQ(b->numLimit, 3);
  b->setSquarText(0);
  b->riseTimer = b->lastriseTimer = 0;
  f.driver.RunSeconds(1.05f);
  EXPECT_EQ(b->GetCount(), 2);
  f.driver.RunSeconds(3.0f);
  EXPECT_EQ(b->GetCount(), 3);
  const float clock = b->riseTimer;
  f.driver.RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(b->riseTimer, clock);  // no backlog at the limit
}

TEST_F(BuildingTest, KindIndexSelectsTheTuning) {
  // rise: player 1+1, forts 2+1, others 4+1; limits 10, 20, 40.
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:1,1:1,3:1"}, 1, 2, 4, 10, 20, 40)));
  f.driver.Frame();
  EXPECT_FLOAT_EQ(f.Squar(0)->riseSpeed, 2);
  EXPECT_FLOAT_EQ(f.Squar(0)->numLimit, 10);
  EXPECT_FLOAT_EQ(f.Squar(100)->riseSpeed, 3);
  EXPECT_FLOAT_EQ(f.Squar(100)->numLimit, 20);
  EXPECT_FLOAT_EQ(f.Squar(200)->riseSpeed, 5);
  EXPECT_FLOAT_EQ(f.Squar(200)->numLimit, 40);
}

TEST_F(BuildingTest, CountLivesInTheLabel) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"3:12"})));
  SquarCore* b = f.Squar(0);
  SceneObject* text = f.At(0)->findChild("Text");
  EXPECT_EQ(text->label()->text, "12");
  EXPECT_EQ(b->nums, 12);
  text->label()->text = "40";
  b->ChangePointNum(-3);
  EXPECT_EQ(text->label()->text, "37");
  EXPECT_EQ(b->nums, 12);
  text->label()->text = "lots";
  EXPECT_EQ(b->GetCount(), 0);
}

TEST_F(BuildingTest, ModelAndDecorationByLevelAndTwin) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:1:2,3:1:3,1:1,4:1:2"})));
  struct Case {
    int node;
    int level;
    bool hatShown;
    const char* material;
  };
  const Case cases[] = {{0, 2, true, "Material/Our"},
                        {100, 3, false, "Material/Enemy1"},
                        {200, 1, false, "Material/Fort"},
                        {300, 2, false, "Material/Enemy2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    SceneObject* b = f.At(c.node);
    SquarCore* s = f.Squar(c.node);
    EXPECT_EQ(s->nowbuildnum, c.level);
    int models = 0, hats = 0;
    for (const auto& ch : b->children()) {
      models += ch->name() == "box_01";
      hats += ch->name() == "mysign";
    }
    EXPECT_EQ(models, 1);
    EXPECT_EQ(hats, 1);
    SceneObject* model = b->findChild("box_01");
    EXPECT_EQ(model->renderer()->mesh, "building" + std::to_string(c.level));
    EXPECT_EQ(model->renderer()->materials[0].color, Resources::LoadMaterial(c.material)->color);
    SceneObject* hat = b->findChild("mysign");
    EXPECT_EQ(s->hat, hat);
    EXPECT_EQ(hat->activeSelf(), c.hatShown);
    EXPECT_EQ(s->nowdecskinnum, 1);
    if (c.level == 2) EXPECT_EQ(hat->localPosition(), Vec3(0.106f, 0.886f, -0.253f));
    else EXPECT_EQ(hat->localPosition(), Vec3(0, 0, 0));
  }
}

TEST_F(BuildingTest, NewDecorationChoiceReplacesEveryHatOnceBeforeTheFight) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:1:2,3:1"})));
  f.driver.Frame();
  SkinData::GetInstance().SetSkin(0, 3, 2);
  f.driver.Frame();
  f.driver.Frame();
  for (int node : {0, 100}) {
    SCOPED_TRACE(node);
    SquarCore* s = f.Squar(node);
    EXPECT_EQ(s->nowdecskinnum, 3);
    int hats = 0;
    for (const auto& ch : f.At(node)->children()) hats += ch->name() == "mysign";
    EXPECT_EQ(hats, 1);
    EXPECT_EQ(s->hat->findChild("box")->renderer()->mesh, "deco3");
  }
  EXPECT_EQ(f.Squar(0)->hat->localPosition(), Vec3(0.106f, 0.886f, -0.253f));
  EXPECT_TRUE(f.Squar(0)->hat->activeSelf());
  EXPECT_FALSE(f.Squar(100)->hat->activeSelf());
}

TEST_F(BuildingTest, MarkedBuildingSinksAndBlinks) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"3:1"})));
  f.driver.Frame();
  SquarCore* s = f.Squar(0);
  SceneObject* b = f.At(0);
  SceneObject* light = b->findChild("Light");
  const float restY = b->position().y;
  s->ChangeSpark(true);
  f.driver.Frame();
  EXPECT_NEAR(b->position().y, restY - 0.4f, 1e-5f);
  EXPECT_FALSE(light->activeSelf());
  f.driver.RunUntil([&] { return light->activeSelf(); }, 30);
  EXPECT_NEAR(s->SparkTimer, 0, 1e-6f);
  f.driver.RunUntil([&] { return !light->activeSelf(); }, 30);
  EXPECT_NEAR(b->position().y, restY - 0.4f, 1e-5f);
  s->ChangeSpark(false);
  f.driver.Frame();
  EXPECT_NEAR(b->position().y, restY, 1e-5f);
  EXPECT_FALSE(light->activeSelf());
}

TEST_F(BuildingTest, ABuildingCapturedWhileSunkRisesAgain) {
  // A building of the player's and one of an opponent's are marked (sunk),
  // then taken by the other side, which swaps the building's component. One
  // more building each keeps the level from ending.
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:5,3:1,2:5,3:1"})));
  f.StartFight();  // the player's buildings mark themselves only in a fight
  for (const char* camp : {"Enemy1", "Our"}) {
    SCOPED_TRACE(camp);
    const int cell = std::string(camp) == "Our" ? 100 : 0;  // node ids: x × 100 − row
    SceneObject* b = f.At(cell);
    const float restY = b->position().y;
    f.Squar(cell)->ChangeSpark(true);
    f.driver.Frame();
    ASSERT_NEAR(b->position().y, restY - 0.4f, 1e-5f);
    f.Squar(cell)->ChangeCamp(camp);
    f.driver.Frames(2);
    EXPECT_EQ(b->tag(), camp);
    EXPECT_NEAR(b->position().y, restY, 1e-5f);
  }
}

// Foreign soldiers lower a building one by one and shake it (with a
// vibration only for the player's); at 0 the next one takes it for its own
// camp, and soldiers of the holder reinforce it again. Captures between
// opponents keep the EnemySquar and give it the rates of its new kind.
TEST_F(BuildingTest, ArrivalsLowerShakeCaptureAndReinforceInTurn) {
  // An Enemy3 building showing 1, a fort showing 0; rates: forts 2+1, others 4+1.
  ASSERT_TRUE(f.Load(LevelFixture::Level({"5:1,1:0,2:5"}, 1, 2, 4, 10, 20, 40)));
  f.StartFight();
  struct Step {
    int node;
    const char* soldierTag;
    const char* wantTag;
    int wantCount;
    bool shaking;
    bool vibrate;
    float wantRise;
  };
  const Step steps[] = {
      {0, "Our", "Enemy3", 0, true, true, 5},       // lowered by the player: vibrates
      {0, "Enemy1", "Enemy1", 0, false, true, 5},   // first foreign soldier at 0 takes it
      {0, "Enemy1", "Enemy1", 1, false, true, 5},   // its own camp reinforces
      {0, "Enemy2", "Enemy1", 0, true, false, 5},   // lowered by an opponent: no vibration
      {0, "Enemy2", "Enemy2", 0, false, false, 5},  // a second opponent takes it
      {100, "Enemy3", "Enemy3", 0, false, false, 5},  // a fort falls: rates of kind 2 now
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(testing::Message() << st.soldierTag << " on " << st.node);
    SceneObject* b = f.At(st.node);
    EnemySquar* twin = b->getComponent<EnemySquar>();
    SceneObject* soldier = Scene::Current().CreateObject("Soldier(Clone)");
    soldier->setTag(st.soldierTag);
    twin->OnTriggerEnter(soldier);
    EXPECT_EQ(b->tag(), st.wantTag);
    EXPECT_EQ(f.Count(st.node), st.wantCount);
    EXPECT_EQ(b->getComponent<EnemySquar>(), twin);
    Shake* shake = b->getComponent<Shake>();
    EXPECT_EQ(shake->on_off, st.shaking);
    EXPECT_EQ(shake->isVibrate, st.vibrate);
    EXPECT_FLOAT_EQ(twin->riseSpeed, st.wantRise);
    if (std::string(st.wantTag) != "Enemy3" || st.node == 100) {
      const std::string ring = SmokeRingFor(st.wantTag);
      EXPECT_TRUE(b->find("gongzhan_1/" + ring)->activeSelf()) << ring;
      EXPECT_EQ(b->findChild("box_01")->renderer()->materials[0].color,
                Resources::LoadMaterial(CampMaterialFor(st.wantTag))->color);
    }
    Scene::Current().DestroyImmediate(soldier);
  }
  // None of the captured buildings carried an order: no camp's count moves.
  EXPECT_EQ(f.ai->actionNum, (std::array<int, 3>{0, 0, 0}));
  EXPECT_FALSE(f.ai->endHandled);
}

TEST_F(BuildingTest, ContactsThatAreNotForeignSoldiersChangeNothing) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"3:2"})));
  f.StartFight();
  SceneObject* b = f.At(0);
  Scene& scene = Scene::Current();
  SceneObject* shell = scene.CreateObject("shell(Clone)");
  shell->setTag("Our");
  SceneObject* crate = scene.CreateObject("crate");
  crate->setTag("Our");
  SceneObject* ownChild = scene.CreateObject("Soldier(Clone)", b);
  ownChild->setTag("Our");
  for (SceneObject* o : {shell, crate, ownChild}) b->getComponent<EnemySquar>()->OnTriggerEnter(o);
  EXPECT_EQ(f.Count(0), 2);
  EXPECT_EQ(b->tag(), "Enemy1");
}

}  // namespace
