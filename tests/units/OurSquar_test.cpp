// The player's buildings, driven through the pointer as a player would:
// waves of a stream, the soldiers' walk in their lanes, attack and capture,
// reinforcement, redirecting a running stream, and releases that send nothing.

#include "units/OurSquar.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ai/EnemyAI.h"
#include "feedback/AudioManager.h"
#include "feedback/Guide.h"
#include "feedback/Shake.h"
#include "flow/PlayerData.h"
#include "flow/GameHarness.h"
#include "support/LevelFixture.h"
#include "units/EnemySquar.h"
#include "units/Soldier.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class PlayerDispatchTest : public ::testing::Test {
 protected:
  LevelFixture f;
};

// One row: the player's 7 at node 0, Enemy1's 5 at node 300 two empty cells
// away, a wall, and Enemy2 out of reach (so the capture does not end the level).
const std::vector<std::string> kAttackRow = {"2:7,0,0,3:5,0:0,4:9"};

TEST_F(PlayerDispatchTest, DragSendsWavesOfThreeThreeAndOneThatCaptureWithTheSixthSoldier) {
  ASSERT_TRUE(f.Load(LevelFixture::Level(kAttackRow)));
  f.StartFight();
  OurSquar* source = f.Twin<OurSquar>(0);
  EnemySquar* target = f.Twin<EnemySquar>(300);
  ASSERT_TRUE(source && target);
  SceneObject* targetObject = f.At(300);

  // Press: the source marks itself; the drag marks the target and shows the arrow.
  f.PressAt(0);
  EXPECT_EQ(source->clickNum, 1);
  EXPECT_EQ(source->startNode, 0);
  EXPECT_TRUE(source->isSpark);
  f.MoveTo(100);
  f.MoveTo(300);
  EXPECT_TRUE(target->isSpark);
  EXPECT_EQ(source->target, targetObject);
  EXPECT_TRUE(f.arrow->activeSelf());
  f.ReleaseAt(300);
  const double released = Time::time();
  EXPECT_FALSE(f.arrow->activeSelf());
  EXPECT_FALSE(target->isSpark);
  EXPECT_FALSE(source->isSpark);
  EXPECT_EQ(source->clickNum, 2);
  EXPECT_TRUE(source->OutSoldier);
  EXPECT_EQ(source->endNode, 300);
  EXPECT_EQ(source->path, (std::vector<int>{300, 200, 100, 0}));
  // The stream step runs right after the release in the same frame: the
  // first wave is already out, and the tutorial hand is told to stop.
  EXPECT_EQ(f.Soldiers(0).size(), 3u);
  EXPECT_EQ(f.Count(0), 4);
  EXPECT_TRUE(f.guide->stopguide);

  // Waves: record when each soldier appears, and follow every soldier.
  std::map<long, double> born;            // soldier id -> time of its wave
  std::map<long, ObjectRef> soldiers;
  std::vector<std::pair<double, int>> waves;  // (time, size)
  for (SceneObject* s : f.Soldiers(0)) {
    born[s->id()] = released;
    soldiers[s->id()] = s;
  }
  waves.emplace_back(released, 3);
  int arrivedAtCapture = -1;
  double streamEnd = -1;
  for (int frame = 0; frame < 200; ++frame) {
    f.driver.Frame();
    const double now = Time::time();
    int fresh = 0;
    for (SceneObject* s : f.Soldiers(0))
      if (!born.count(s->id())) {
        born[s->id()] = now;
        soldiers[s->id()] = s;
        ++fresh;
      }
    if (fresh) waves.emplace_back(now, fresh);
    if (streamEnd < 0 && !source->OutSoldier) {
      streamEnd = now;
      EXPECT_EQ(source->clickNum, 0);
    }
    int arrived = 0;
    for (auto& [id, ref] : soldiers)
      if (!ref || ref->isMarkedForDestroy()) ++arrived;
    if (arrivedAtCapture < 0 && targetObject->tag() == "Our") arrivedAtCapture = arrived;
  }
  ASSERT_EQ(waves.size(), 3u);
  EXPECT_EQ(waves[0].second, 3);
  EXPECT_EQ(waves[1].second, 3);
  EXPECT_EQ(waves[2].second, 1);
  for (size_t i = 1; i < waves.size(); ++i) {
    const double gap = waves[i].first - waves[i - 1].first;
    EXPECT_GE(gap, 0.15 - 1e-4) << "wave " << i;
    EXPECT_LE(gap, 0.15 + kDt + 1e-4) << "wave " << i;
  }
  EXPECT_NEAR(streamEnd - waves[2].first, 0.15, kDt + 1e-4);

  // A building showing 5 falls to the sixth foreign soldier; the seventh reinforces it.
  EXPECT_EQ(arrivedAtCapture, 6);
  EXPECT_EQ(targetObject->tag(), "Our");
  EXPECT_EQ(targetObject->getComponent<EnemySquar>(), nullptr);
  ASSERT_NE(targetObject->getComponent<OurSquar>(), nullptr);
  EXPECT_EQ(f.Count(300), 1);
  EXPECT_EQ(f.Count(0), 0);
  EXPECT_TRUE(f.Soldiers(0).empty());
  // The capture's looks and bookkeeping.
  EXPECT_TRUE(targetObject->find("gongzhan_1/SmokeRing")->activeSelf());
  EXPECT_EQ(targetObject->find("gongzhan_1/SmokeRing")->particles()->playCount, 1);
  EXPECT_TRUE(targetObject->findChild("mysign")->activeSelf());
  EXPECT_EQ(targetObject->findChild("box_01")->renderer()->materials[0].color,
            Resources::LoadMaterial("Material/Our")->color);
  EXPECT_EQ(f.ai->actionNum[0], 0);  // the captured building carried no order
  EXPECT_FALSE(f.ai->endHandled);     // Enemy2 still holds a building
  ASSERT_TRUE(f.audio->occupySound);
  EXPECT_EQ(f.audio->occupySound->sound()->playCount, 1);
}

TEST_F(PlayerDispatchTest, SoldiersWalkOneCellPerThirdOfASecondInTheirLanes) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:3,0,0,0,0,3:9"})));
  f.StartFight();
  f.DragBetween(0, 500);  // the first wave leaves with the release
  std::vector<SceneObject*> wave = f.Soldiers(0);
  ASSERT_EQ(wave.size(), 3u);
  SceneObject* centre = nullptr;
  SceneObject* upper = nullptr;
  SceneObject* lower = nullptr;
  for (SceneObject* s : wave) {
    const float z = s->localPosition().z;
    (z > 0.1f ? upper : z < -0.1f ? lower : centre) = s;
  }
  ASSERT_TRUE(centre && upper && lower);
  f.driver.Frame();  // the soldiers start and take their first step
  for (int i = 0; i < 60; ++i) {
    const float walked = centre->getComponent<Soldier>()->m_timer;
    const float sideWalked = upper->getComponent<Soldier>()->m_timer;
    EXPECT_NEAR(sideWalked, walked - 0.05f, 1e-4f);
    EXPECT_NEAR(centre->position().x, std::min(3.0f * walked, 5.0f), 1e-3f) << "t " << walked;
    EXPECT_NEAR(centre->position().z, 0, 1e-4f);
    if (sideWalked > 0.34f && upper->position().x < 4) {
      EXPECT_NEAR(upper->position().x, 3.0f * sideWalked, 1e-3f);
      EXPECT_NEAR(upper->position().z, 0.25f, 1e-4f);
      EXPECT_NEAR(lower->position().z, -0.25f, 1e-4f);
      EXPECT_NEAR(lower->position().x, upper->position().x, 1e-4f);
    }
    // The model faces the way it walks: toward larger columns is 90 degrees.
    if (walked > 0.4f && walked < 1.2f) {
      EXPECT_NEAR(centre->findChild("Model")->localEulerAngles().y, 90, 1e-3f);
    }
    f.driver.Frame();
    if (!centre->getComponent<Soldier>() || centre->isMarkedForDestroy()) break;
  }
}

TEST_F(PlayerDispatchTest, OpponentCaptureSwapsToEnemySquarAndTheLastOneLosesTheLevel) {
  // The player's only building shows 0; Enemy2 holds the other. Rates of others 4+1.
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:0,0,4:3"}, 0, 0, 4)));
  f.StartFight();
  SceneObject* b = f.At(0);
  OurSquar* ours = b->getComponent<OurSquar>();
  auto hit = [&](const char* tag) {
    SceneObject* soldier = Scene::Current().CreateObject("Soldier(Clone)");
    soldier->setTag(tag);
    ours->OnTriggerEnter(soldier);
    Scene::Current().DestroyImmediate(soldier);
  };
  // A fort's soldier cannot take it: nothing changes.
  hit("Fort");
  EXPECT_EQ(b->tag(), "Our");
  EXPECT_EQ(b->getComponent<EnemySquar>(), nullptr);
  EXPECT_FALSE(f.ai->endHandled);

  hit("Enemy2");
  EXPECT_EQ(b->tag(), "Enemy2");
  EnemySquar* now = b->getComponent<EnemySquar>();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->text, b->findChild("Text"));
  EXPECT_FLOAT_EQ(now->riseSpeed, 5);
  EXPECT_EQ(f.Count(0), 0);
  EXPECT_FALSE(b->findChild("mysign")->activeSelf());
  EXPECT_TRUE(b->find("gongzhan_1/SmokeRing2")->activeSelf());
  EXPECT_EQ(b->find("gongzhan_1/SmokeRing2")->particles()->playCount, 1);
  EXPECT_FALSE(b->find("gongzhan_1/SmokeRing")->activeSelf());
  EXPECT_EQ(b->findChild("box_01")->renderer()->materials[0].color,
            Resources::LoadMaterial("Material/Enemy2")->color);
  EXPECT_EQ(f.audio->occupySound->sound()->playCount, 0);  // only the player's captures sound
  EXPECT_TRUE(f.ai->endHandled);  // the player holds nothing: the lose sequence began
  f.driver.Frame();
  EXPECT_EQ(b->getComponent<OurSquar>(), nullptr);
  EXPECT_EQ(b->getComponent<EnemySquar>(), now);
}

TEST_F(PlayerDispatchTest, DragToOwnBuildingReinforcesIt) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:4,0,2:3"})));
  f.StartFight();
  f.DragBetween(0, 200);
  f.driver.RunSeconds(2);
  EXPECT_EQ(f.Count(0), 0);
  EXPECT_EQ(f.Count(200), 7);
  EXPECT_NE(f.Twin<OurSquar>(200), nullptr);
  EXPECT_FALSE(f.Twin<OurSquar>(0)->OutSoldier);
  EXPECT_TRUE(f.Soldiers().empty());
}

TEST_F(PlayerDispatchTest, PressingAgainRedirectsTheRunningStream) {
  // The player's 30 at 100; Enemy1 at 300 (to the right), Enemy2 at 102 (below).
  ASSERT_TRUE(f.Load(LevelFixture::Level({"0,2:30,0,3:50", "0,0,0,0", "0,4:50,0,0"})));
  f.StartFight();
  OurSquar* source = f.Twin<OurSquar>(100);
  f.DragBetween(100, 300);
  f.driver.RunSeconds(0.2f);
  ASSERT_FALSE(f.Soldiers(100).empty());
  std::set<long> oldOnes;
  for (SceneObject* s : f.Soldiers(100)) oldOnes.insert(s->id());

  // Press on the streaming building: redirecting; the old stream goes on meanwhile.
  f.PressAt(100);
  EXPECT_EQ(source->clickNum, 1);
  EXPECT_TRUE(source->OutSoldier);
  f.MoveTo(101);
  f.MoveTo(102);
  const int before = f.Count(100);
  f.ReleaseAt(102);  // the next wave leaves at once, along the new path
  EXPECT_EQ(source->clickNum, 2);
  EXPECT_EQ(source->path, (std::vector<int>{102, 101, 100}));
  // First step down the rows: the spawn row lies across x.
  EXPECT_EQ(source->localPos1, Vec3(-0.25f, 0, 0));
  EXPECT_EQ(source->localPos3, Vec3(0.25f, 0, 0));
  EXPECT_EQ(f.Count(100), before - 3);
  int fresh = 0;
  for (SceneObject* s : f.Soldiers(100)) {
    Soldier* soldier = s->getComponent<Soldier>();
    if (oldOnes.count(s->id())) {
      EXPECT_EQ(soldier->Road.back(), 300);  // under way: keeps its own path
    } else {
      ++fresh;
      EXPECT_EQ(soldier->Road, (std::vector<int>{100, 101, 102}));
    }
  }
  EXPECT_EQ(fresh, 3);
}

// The share of troops a drag sends (PlayerData::troopShare): the count at the
// release divided by the share, rounded down but at least one; the building
// keeps the rest, and what grows meanwhile stays too.
TEST_F(PlayerDispatchTest, AShareSendsPartOfTheCountAndTheBuildingKeepsTheRest) {
  struct Case {
    int share, count, sent;
  } cases[] = {
      {2, 15, 7},   // half of 15: 7 go, 8 stay
      {4, 15, 3},   // a quarter of 15: 3 go, 12 stay
      {2, 1, 1},    // a lone troop still goes
      {4, 2, 1},
      {2, 0, 0},    // nothing to send
      {1, 15, 15},  // all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("share " + std::to_string(c.share) + " of " + std::to_string(c.count));
    LevelFixture g;
    // The player's building at 0 and an empty one of theirs at 200 to count
    // the arrivals; no growth (limit 0).
    ASSERT_TRUE(g.Load(LevelFixture::Level({"2:" + std::to_string(c.count) + ",0,2:0"})));
    g.StartFight();
    PlayerData::GetInstance().troopShare = c.share;
    g.DragBetween(0, 200);
    g.driver.RunSeconds(3);
    EXPECT_EQ(g.Count(200), c.sent);
    EXPECT_EQ(g.Count(0), c.count - c.sent);
    EXPECT_FALSE(g.Twin<OurSquar>(0)->OutSoldier) << "the order ends once its share is out";
    EXPECT_EQ(g.Twin<OurSquar>(0)->clickNum, 0);
  }
  PlayerData::GetInstance().troopShare = 1;
}

TEST_F(PlayerDispatchTest, AShareKeepsWhatGrowsWhileItIsSent) {
  // The player's buildings grow 2 troops a second up to 100; Enemy1's 30 at
  // 200 does not grow.
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:20,0,3:30,0:0,4:9"}, 1, 0, 0, 100, 0, 0)));
  f.StartFight();
  PlayerData::GetInstance().troopShare = 2;
  f.driver.RunSeconds(1);
  f.PressAt(0);
  f.MoveTo(200);
  const int atRelease = f.Count(0);
  ASSERT_GT(atRelease, 20);
  f.ReleaseAt(200);
  f.driver.RunSeconds(3);
  PlayerData::GetInstance().troopShare = 1;
  EXPECT_EQ(f.Count(200), 30 - atRelease / 2);
  EXPECT_GE(f.Count(0), atRelease - atRelease / 2 + 5) << "the rest and what grew in three seconds";
  EXPECT_FALSE(f.Twin<OurSquar>(0)->OutSoldier);
}

// A redirect while a share runs is a new order: the share of what the
// building holds at that release, along the new path.
TEST_F(PlayerDispatchTest, ARedirectWhileAShareRunsSendsTheShareOfWhatIsLeft) {
  // The player's 30 at 100; Enemy1 at 300 (to the right), Enemy2 at 102 (below).
  ASSERT_TRUE(f.Load(LevelFixture::Level({"0,2:30,0,3:50", "0,0,0,0", "0,4:50,0,0"})));
  f.StartFight();
  PlayerData::GetInstance().troopShare = 2;
  OurSquar* source = f.Twin<OurSquar>(100);
  f.DragBetween(100, 300);
  EXPECT_EQ(source->toSend, 15 - 3) << "half of 30, the first wave out";
  f.driver.RunSeconds(0.2f);
  f.PressAt(100);
  f.MoveTo(101);
  f.MoveTo(102);
  const int before = f.Count(100);
  const int sentFirst = 30 - before;
  ASSERT_LT(sentFirst, 15) << "the first order was still running";
  f.ReleaseAt(102);
  f.driver.RunSeconds(4);
  PlayerData::GetInstance().troopShare = 1;
  EXPECT_FALSE(source->OutSoldier);
  EXPECT_EQ(f.Count(100), before - before / 2);
  EXPECT_EQ(f.Count(300), 50 - sentFirst) << "the first order stopped at the redirect";
  EXPECT_EQ(f.Count(102), 50 - before / 2);
}

// A redirect that finds no new path leaves the old stream running without a
// gesture; a stream that ends while the finger is down cancels the drag, so
// the release sends nothing.
TEST_F(PlayerDispatchTest, RedirectsThatEndWithoutANewPath) {
  struct Case {
    const char* what;
    int count;           // the source's troops
    float holdSeconds;   // held over the new target before the release
    int releaseOver;
    int wantClickNum;    // right after the release
    bool wantStreaming;
    int wantAtTarget;    // troops at 200 once everything has arrived
  };
  // The player's building at 0, Enemy1's 50 at 200, a wall at 300 and Enemy2's
  // 50 behind it (no path).
  const Case cases[] = {
      {"release over an unreachable building", 30, 0, 400, 0, true, 20},
      {"stream ends while the finger is down", 3, 0.3f, 400, 0, false, 47},
      {"stream ends, release over a reachable one", 3, 0.3f, 200, 0, false, 47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelFixture g;
    ASSERT_TRUE(g.Load(LevelFixture::Level({"2:" + std::to_string(c.count) + ",0,3:50,0:0,4:50"})));
    g.StartFight();
    OurSquar* source = g.Twin<OurSquar>(0);
    g.DragBetween(0, 200);
    ASSERT_TRUE(source->OutSoldier);
    g.PressAt(0);
    EXPECT_EQ(source->clickNum, 1);
    EXPECT_TRUE(source->OutSoldier);
    g.MoveTo(c.releaseOver);
    g.driver.RunSeconds(c.holdSeconds);
    g.ReleaseAt(c.releaseOver);
    EXPECT_EQ(source->clickNum, c.wantClickNum);
    EXPECT_EQ(source->OutSoldier, c.wantStreaming);
    EXPECT_EQ(source->path, (std::vector<int>{200, 100, 0}));
    EXPECT_FALSE(source->isSpark);
    EXPECT_FALSE(g.arrow->activeSelf());
    g.driver.RunSeconds(3.0f);
    EXPECT_FALSE(source->OutSoldier);
    EXPECT_EQ(g.Count(0), 0);
    EXPECT_EQ(g.Count(200), c.wantAtTarget);
    EXPECT_EQ(g.Count(400), 50);
  }
}

TEST_F(PlayerDispatchTest, ReleaseOffAnyReachableBuildingSendsNothing) {
  // 0 the player's 5, 100 empty, 200 a ground tile, 300 a wall cell,
  // 400 Enemy1 behind the wall (no path).
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:5,0,2:00,0:0,3:2"})));
  f.StartFight();
  OurSquar* source = f.Twin<OurSquar>(0);
  struct Case {
    const char* what;
    int node;       // release over this cell, or -1: a screen corner off the map
  };
  const Case cases[] = {{"empty cell", 100}, {"the source itself", 0}, {"ground tile", 200},
                        {"wall cell", 300},  {"unreachable building", 400}, {"off the map", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.PressAt(0);
    ASSERT_EQ(source->clickNum, 1);
    if (c.node >= 0) {
      f.MoveTo(c.node);
      f.ReleaseAt(c.node);
    } else {
      f.MoveToScreen(Vec2{3, 3});
      f.ReleaseAtScreen(Vec2{3, 3});
    }
    EXPECT_EQ(source->clickNum, 0);
    EXPECT_FALSE(source->OutSoldier);
    EXPECT_FALSE(source->isSpark);
    EXPECT_FALSE(f.arrow->activeSelf());
    f.driver.RunSeconds(0.3f);
    EXPECT_TRUE(f.Soldiers().empty());
    EXPECT_EQ(f.Count(0), 5);
    EXPECT_FALSE(f.Twin<EnemySquar>(400)->isSpark);
  }
}

TEST_F(PlayerDispatchTest, DragHighlightsOnlyTheBuildingUnderTheFinger) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:5,0,3:1,0,4:1"})));
  f.StartFight();
  OurSquar* source = f.Twin<OurSquar>(0);
  EnemySquar* first = f.Twin<EnemySquar>(200);
  EnemySquar* second = f.Twin<EnemySquar>(400);
  f.PressAt(0);
  f.MoveTo(200);
  EXPECT_TRUE(first->isSpark);
  f.MoveTo(400);
  EXPECT_FALSE(first->isSpark);
  EXPECT_TRUE(second->isSpark);
  f.MoveTo(100);  // over no building: the last one goes dark but stays the target
  EXPECT_FALSE(second->isSpark);
  EXPECT_EQ(source->target, f.At(400));
  f.ReleaseAt(100);
  EXPECT_FALSE(source->OutSoldier);
  f.driver.RunSeconds(0.3f);
  EXPECT_TRUE(f.Soldiers().empty());
}

TEST_F(PlayerDispatchTest, PressOnAnOpponentOrBetweenFightsStartsNoDrag) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:5,0,3:2"})));
  f.driver.Frame();  // components start; no fight yet
  OurSquar* source = f.Twin<OurSquar>(0);
  f.DragBetween(0, 200);
  EXPECT_EQ(source->clickNum, 0);
  f.StartFight();
  f.DragBetween(200, 0);
  EXPECT_EQ(source->clickNum, 0);
  f.driver.RunSeconds(0.3f);
  EXPECT_TRUE(f.Soldiers().empty());
  EXPECT_EQ(f.Count(0), 5);
  EXPECT_EQ(f.Count(200), 2);
}

TEST_F(PlayerDispatchTest, StreamFromZeroEndsAtFirstWaveTime) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:0,0,3:2"})));
  f.StartFight();
  OurSquar* source = f.Twin<OurSquar>(0);
  f.DragBetween(0, 200);  // the stream starts and ends in the release frame
  EXPECT_FALSE(source->OutSoldier);
  EXPECT_EQ(source->clickNum, 0);
  EXPECT_TRUE(f.Soldiers().empty());
}

// In the game's own view the camera looks at the board from the front and
// above: the tall trigger box of the tile in front of a building lies over
// the front of the building's cell on the screen. A press there, on the
// building's foot, is a press on the building; one on the middle of the tile
// in front is not.
TEST(PlayerPressTest, APressOnTheFootOfABuildingInTheTiltedViewTakesTheBuilding) {
  GameHarness g(11);
  g.Play();
  const SceneObject* cam = Scene::Current().MainCamera();
  auto pressed = [&](SceneObject* building, const Vec3& at) {
    const Vec3 p = CameraMath::WorldToScreenPoint(*cam, building->position() + at);
    g.driver.Press(Vec2{p.x, p.y});
    g.driver.Frame();
    OurSquar* o = building->getComponent<OurSquar>();
    const bool took = o->clickNum == 1;
    o->CancelDrag();
    g.driver.Release(Vec2{p.x, p.y});
    g.driver.Frame();
    return took;
  };
  struct Case {
    const char* where;
    Vec3 at;  // from the building's position; -z is towards the camera
    bool takes;
  } cases[] = {
      {"the middle of its model", {0, 0.5f, 0}, true},
      {"the front of its cell, by its foot", {0, 0, -0.4f}, true},
      {"the corner of its cell", {0.35f, 0, -0.35f}, true},
      {"the middle of the tile in front", {0, 0, -1}, false},
  };
  const std::vector<SceneObject*> ours = g.Buildings("Our");
  ASSERT_FALSE(ours.empty());
  for (SceneObject* building : ours)
    for (const Case& c : cases)
      EXPECT_EQ(pressed(building, c.at), c.takes) << c.where << " of the building at node "
                                                  << NodeIdOf(*building);
}

}  // namespace
