// The computer camps' decisions, the camp split, the order bookkeeping, the
// drag arrow and the end check, on small boards made for each case.

#include "ai/EnemyAI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "flow/GameData.h"
#include "flow/GameReset.h"
#include "flow/PlayerData.h"
#include "map/NodeManager.h"
#include "platform/Engine.h"
#include "skins/SkinData.h"
#include "units/EnemySquar.h"
#include "units/Soldier.h"

namespace {

// A board of open cells with buildings placed by node id; the AI sits on the
// slot object "map" with the buildings under its "Grounds" child, as in play.
class AiBoard {
 public:
  AiBoard(int columns, int rows, float limit = 50) {
    ResetGame();
    Log::SetConsole(false);
    NodeManager::GetInstance().SetMap(columns + 1, rows + 1);
    const float rise[3] = {1, 1, 1};
    const float limits[3] = {limit, limit, limit};
    GameData::GetInstance().SetRise(rise, limits);
    slot = Scene::Current().CreateObject("map");
    grounds = Scene::Current().CreateObject("Grounds", slot);
    ai = slot->addComponent<EnemyAI>();
  }

  SceneObject* Add(int node, const std::string& tag, int troops) {
    SceneObject* b = Scene::Current().CreateObject(tag + "house", grounds);
    b->setTag(tag);
    b->setPosition(Vec3(static_cast<float>(node / 100), 0, -static_cast<float>(node % 100)));
    Scene::Current().CreateObject("Text", b)->addLabel()->text = std::to_string(troops);
    if (tag != "Our") b->addComponent<EnemySquar>();
    NodeManager::GetInstance().SetObstacle(node / 100, node % 100);
    ai->AddHouse(b);
    return b;
  }
  void Block(int node) { NodeManager::GetInstance().SetObstacle(node / 100, node % 100); }

  static bool Ordered(SceneObject* b) { return b->getComponent<EnemySquar>()->actionAI; }
  static std::vector<int> OrderPath(SceneObject* b) { return b->getComponent<EnemySquar>()->path; }

  // Runs one decision of camp c with each seed in turn, from the same state
  // each time, and counts the orders by target node (last path entry is the
  // source, the first the target).
  std::map<int, int> Decide(int c, int seeds = 300) {
    std::map<int, int> targets;
    for (int seed = 1; seed <= seeds; ++seed) {
      for (const ObjectRef& h : ai->houseVector)
        if (EnemySquar* e = h->getComponent<EnemySquar>()) {
          e->actionAI = false;
          e->path.clear();
        }
      ai->actionNum = {0, 0, 0};
      Random::Seed(static_cast<uint64_t>(seed));
      ai->DecisionPass(c);
      for (const ObjectRef& h : ai->houseVector)
        if (EnemySquar* e = h->getComponent<EnemySquar>(); e && e->actionAI)
          ++targets[e->path.front()];
    }
    return targets;
  }

  SceneObject* slot = nullptr;
  SceneObject* grounds = nullptr;
  EnemyAI* ai = nullptr;
};

int Orders(const std::map<int, int>& t) {
  int n = 0;
  for (auto& [node, count] : t) n += count;
  return n;
}

TEST(EnemyAITest, ASourceNeedsSixTroops) {
  for (int troops : {5, 6}) {
    AiBoard b(3, 1);
    b.Add(0, "Enemy1", troops);
    b.Add(100, "Our", 0);
    const int orders = Orders(b.Decide(2));
    if (troops == 5)
      EXPECT_EQ(orders, 0);
    else
      EXPECT_GT(orders, 150);  // it acts when the act draw is at least 20
  }
}

TEST(EnemyAITest, AnAttackNeedsMoreThanTheTargetPlusThePath) {
  struct Case {
    int targetNode;  // on a row: the path has targetNode / 100 + 1 nodes
    bool attacks;
  };
  for (Case c : {Case{400, false}, Case{300, true}}) {
    AiBoard b(5, 1);
    b.Add(0, "Enemy1", 30);
    b.Add(c.targetNode, "Our", 25);
    std::map<int, int> t = b.Decide(2);
    if (c.attacks) {
      EXPECT_GT(t[c.targetNode], 150);
      EXPECT_EQ(Orders(t), t[c.targetNode]);
    } else {
      EXPECT_EQ(Orders(t), 0);
    }
  }
}

TEST(EnemyAITest, CountsAtTheTopOfIntDecideWithoutOverflow) {
  // Arrivals are not capped, so counts can reach the top of int in play; the
  // cost of a target and the worth of an attack saturate instead of wrapping
  // (the sanitizer build would stop at a wrap).
  constexpr int kMax = 2147483647;
  struct Case {
    int source, target;
    float best;  // chance of the best choice; below 100 the target may be drawn
    bool attacks;
  } cases[] = {
      {kMax, kMax, 100, false},  // such a target costs more than the 999 of "out of reach"
      {kMax, 500, 100, true},    // the top of int against a plain target
      {kMax - 2, kMax, 0, false},  // drawn: the target plus the path is more than the source
      {kMax, kMax - 10, 0, true},  // drawn: still less than the source with its 3 cells
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << " against " << c.target);
    AiBoard b(3, 1);
    b.ai->isBest = c.best;
    b.Add(0, "Enemy1", c.source);
    b.Add(200, "Our", c.target);
    const std::map<int, int> t = b.Decide(2, 60);
    if (c.attacks)
      EXPECT_GT(t.count(200) ? t.at(200) : 0, 20);
    else
      EXPECT_EQ(Orders(t), 0);
  }
}

TEST(EnemyAITest, InRageAFullSourceAttacksAStrongerTarget) {
  AiBoard b(3, 1, 30);
  SceneObject* source = b.Add(0, "Enemy1", 30);
  b.Add(100, "Our", 40);
  EXPECT_EQ(Orders(b.Decide(2)), 0);
  b.ai->RageTime = -0.1f;
  const std::map<int, int> t = b.Decide(2);
  EXPECT_GT(t.at(100), 100);
  // A source below the limit still waits in rage.
  source->findChild("Text")->label()->text = "29";
  EXPECT_EQ(Orders(b.Decide(2)), 0);
}

TEST(EnemyAITest, DuringTheFortPhaseEveryActingCampAimsAtAFort) {
  AiBoard b(4, 3);
  b.Add(0, "Enemy1", 20);
  b.Add(100, "Our", 1);  // closer and weaker than the fort
  b.Add(202, "Fort", 5);
  std::map<int, int> t = b.Decide(2);
  EXPECT_GT(t[202], 150);
  EXPECT_EQ(t[100], 0);

  b.ai->FortTime = -1;  // the fort phase is over: forts in 90 % of the decisions
  t = b.Decide(2, 600);
  EXPECT_GT(t[202], t[100]);
  EXPECT_GT(t[100], 10);
}

TEST(EnemyAITest, WithoutFortsTheFortWeightDropsForGood) {
  AiBoard b(3, 1);
  b.Add(0, "Enemy1", 20);
  b.Add(100, "Our", 1);
  Random::Seed(3);
  b.ai->StartTime = 0;
  for (int i = 0; i < 20 && b.ai->isFort != 0; ++i) b.ai->DecisionPass(2);
  EXPECT_EQ(b.ai->isFort, 0);
  b.ai->clear();
  EXPECT_EQ(b.ai->isFort, 90);
}

TEST(EnemyAITest, OneRunningOrderPerCampWithMaxActionOne) {
  AiBoard b(5, 3);
  SceneObject* s1 = b.Add(0, "Enemy1", 20);
  SceneObject* s2 = b.Add(2, "Enemy1", 20);
  b.Add(400, "Our", 1);
  int orders = 0;
  for (int seed = 1; seed <= 100; ++seed) {
    Random::Seed(static_cast<uint64_t>(seed));
    b.ai->DecisionPass(2);
    orders = AiBoard::Ordered(s1) + AiBoard::Ordered(s2);
    if (orders) break;
  }
  ASSERT_EQ(orders, 1);
  EXPECT_EQ(b.ai->actionNum[0], 1);
  for (int seed = 101; seed <= 300; ++seed) {
    Random::Seed(static_cast<uint64_t>(seed));
    b.ai->DecisionPass(2);
  }
  EXPECT_EQ(AiBoard::Ordered(s1) + AiBoard::Ordered(s2), 1);
  EXPECT_EQ(b.ai->actionNum[0], 1);

  // The order ends (the building reports it): the camp may act again.
  b.ai->ChangeActionNum(2, -1);
  for (int seed = 301; seed <= 400 && b.ai->actionNum[0] == 0; ++seed) {
    Random::Seed(static_cast<uint64_t>(seed));
    b.ai->DecisionPass(2);
  }
  EXPECT_EQ(b.ai->actionNum[0], 1);
}

TEST(EnemyAITest, ChangeActionNumCountsOnlyComputerCamps) {
  AiBoard b(1, 1);
  for (int camp : {-1, 0, 1, 5, 2, 3, 4, 4}) b.ai->ChangeActionNum(camp, 1);
  EXPECT_EQ(b.ai->actionNum, (std::array<int, 3>{1, 1, 2}));
}

// Camp numbers and tags name each other both ways, and nothing else names a
// camp: the order counts and the trace rely on it.
TEST(EnemyAITest, CampTagsAndNumbersNameEachOther) {
  const struct {
    int camp;
    const char* tag;
  } kCamps[] = {{0, "Fort"}, {1, "Our"}, {2, "Enemy1"}, {3, "Enemy2"}, {4, "Enemy3"}};
  for (const auto& c : kCamps) {
    EXPECT_EQ(EnemyAI::CampTag(c.camp), c.tag);
    EXPECT_EQ(EnemyAI::CampNumber(c.tag), c.camp);
    EXPECT_STREQ(Soldier::CampTagOf(c.camp), c.tag);
  }
  for (int camp : {-1, 5, 100}) EXPECT_EQ(EnemyAI::CampTag(camp), "") << camp;
  for (const char* tag : {"", "fort", "Ground", "Enemy4", "Obstacle"})
    EXPECT_EQ(EnemyAI::CampNumber(tag), -1) << tag;
}

TEST(EnemyAITest, APassDrawsItsRandomNumbersInTheStatedOrder) {
  // The draws come in this order: source pick, act, fort, best, one per tie
  // among equally cheap forts, reinforcement; a pass that stops early draws
  // no more. Each case counts the draws of one pass by the value that comes
  // next from the same seed.
  struct Case {
    const char* what;
    int troops;
    float limit;
    float isAction;
    float isFort;
    float fortTime;
    bool twoForts;  // two forts at the same cost from the source
    int draws;
  };
  for (Case c : {
           Case{"stops at the troop test", 5, 50, 0, 90, 90, false, 1},
           Case{"stops at the act draw", 7, 50, 101, 90, 90, false, 2},
           Case{"aims at a fort and finds none", 7, 50, 0, 90, 90, false, 4},
           Case{"a tie between two forts", 7, 50, 0, 90, 90, true, 5},
           Case{"another building, source below the limit", 7, 50, 0, 0, -1, false, 4},
           Case{"another building, source at the limit", 50, 50, 0, 0, -1, false, 5},
       }) {
    AiBoard b(3, 3, c.limit);
    b.Add(0, "Enemy1", c.troops);
    b.Add(202, "Our", 1000);  // too strong: no order either way
    if (c.twoForts) {
      b.Add(200, "Fort", 1);  // three path nodes each way
      b.Add(2, "Fort", 1);
    }
    b.ai->isAction = c.isAction;
    b.ai->isFort = c.isFort;
    b.ai->FortTime = c.fortTime;
    Random::Seed(11);
    std::vector<float> expected;
    for (int i = 0; i < c.draws + 1; ++i) expected.push_back(Random::Value());
    Random::Seed(11);
    b.ai->DecisionPass(2);
    EXPECT_EQ(Random::Value(), expected[c.draws]) << c.what;
  }
}

TEST(EnemyAITest, TheFortDrawComesBeforeTheBestDraw) {
  // With the fort weight set between the third and fourth draw of a seed,
  // the camp aims at the fort exactly when the third draw is the smaller.
  int fortSeeds = 0, otherSeeds = 0;
  for (int seed = 1; seed <= 20; ++seed) {
    AiBoard b(4, 3);
    b.Add(0, "Enemy1", 20);
    b.Add(100, "Our", 1);
    b.Add(202, "Fort", 5);
    b.ai->isAction = 0;
    b.ai->FortTime = -1;  // the weight is isFort
    Random::Seed(static_cast<uint64_t>(seed));
    Random::Value();  // source pick
    Random::Value();  // act draw
    const float fort = 100 * Random::Value();
    const float best = 100 * Random::Value();
    b.ai->isFort = (fort + best) / 2;
    Random::Seed(static_cast<uint64_t>(seed));
    b.ai->DecisionPass(2);
    const std::vector<int> path = AiBoard::OrderPath(b.ai->houseVector[0].get());
    ASSERT_FALSE(path.empty()) << seed;
    EXPECT_EQ(path.front(), fort < best ? 202 : 100) << seed;
    ++(fort < best ? fortSeeds : otherSeeds);
  }
  EXPECT_GT(fortSeeds, 0);
  EXPECT_GT(otherSeeds, 0);
}

TEST(EnemyAITest, TheFortWeightFollowsTheFortPhase) {
  // The fort share of the orders: all of them while the phase runs, none
  // once the weight is 0 or at the very moment the phase clock reads 0, and
  // about 90 % after the phase.
  struct Case {
    float fortTime;
    float isFort;
    int minShare, maxShare;  // percent of the orders that go to the fort
  };
  for (Case c : {Case{10, 90, 100, 100}, Case{0, 90, 0, 0}, Case{-1, 90, 80, 97}, Case{10, 0, 0, 0},
                 Case{-1, 0, 0, 0}}) {
    AiBoard b(4, 3);
    b.Add(0, "Enemy1", 20);
    b.Add(100, "Our", 1);  // closer and weaker than the fort
    b.Add(202, "Fort", 5);
    b.ai->FortTime = c.fortTime;
    b.ai->isFort = c.isFort;
    std::map<int, int> t = b.Decide(2, 600);
    const int orders = Orders(t);
    ASSERT_GT(orders, 300) << c.fortTime << "/" << c.isFort;
    const int share = 100 * t[202] / orders;
    EXPECT_GE(share, c.minShare) << c.fortTime << "/" << c.isFort;
    EXPECT_LE(share, c.maxShare) << c.fortTime << "/" << c.isFort;
  }
}

TEST(EnemyAITest, ReinforcementTurnsToTheCampsWeakestBuilding) {
  AiBoard b(5, 1, 30);
  b.Add(0, "Enemy1", 30);
  b.Add(200, "Enemy1", 8);
  b.Add(400, "Our", 1000);  // never worth attacking
  b.ai->FortTime = -1;      // no forts: other buildings only
  const std::map<int, int> t = b.Decide(2, 600);
  // The pick lands on the full source in about half the passes, it acts in
  // 80 % of those and reinforces in 20 % of them.
  EXPECT_GT(t.at(200), 20);
  EXPECT_EQ(t.count(400), 0u);
}

TEST(EnemyAITest, CampSplitByTag) {
  AiBoard b(6, 1);
  SceneObject* e1 = b.Add(0, "Enemy1", 1);
  SceneObject* f = b.Add(100, "Fort", 1);
  SceneObject* o = b.Add(200, "Our", 1);
  SceneObject* e2 = b.Add(300, "Enemy2", 1);
  b.ai->RefeshCamp(2);
  EXPECT_EQ(b.ai->myCamp, (std::vector<ObjectRef>{e1}));
  EXPECT_EQ(b.ai->fortCamp, (std::vector<ObjectRef>{f}));
  EXPECT_EQ(b.ai->enemyCamp, (std::vector<ObjectRef>{o, e2}));
  b.ai->RefeshCamp(1);
  EXPECT_EQ(b.ai->myCamp, (std::vector<ObjectRef>{o}));
  EXPECT_EQ(b.ai->enemyCamp, (std::vector<ObjectRef>{e1, e2}));
  b.ai->RefeshCamp(9);  // no camp: everything but forts is foreign
  EXPECT_TRUE(b.ai->myCamp.empty());
  EXPECT_EQ(b.ai->enemyCamp.size(), 3u);
}

TEST(EnemyAITest, NodeIdsRoundHalvesToEven) {
  AiBoard b(1, 1);
  SceneObject* o = Scene::Current().CreateObject("probe");
  struct Case {
    Vec3 pos;
    int node;
  };
  for (Case c : {Case{{3, 0, -7}, 307}, Case{{2.5f, 5, -3.5f}, 204}, Case{{3.5f, 0, -0.5f}, 400},
                 Case{{12, 0, 0}, 1200}}) {
    o->setPosition(c.pos);
    EXPECT_EQ(b.ai->Coordinate(o), c.node);
  }
  EXPECT_EQ(b.ai->GetNum(o), 999);  // no "Text" child
}

// The camera shows 48 pixels a cell: the arrow shows beyond 0.8 of a cell
// (38.4 pixels) in every direction, its tail 0.45 of a cell (21.6 pixels)
// from the source, its head at the finger.
TEST(EnemyAITest, TheDragArrowShowsOnceTheFingerLeavesTheSourceAlikeInEveryDirection) {
  AiBoard b(1, 1);
  Screen::SetSize(540, 960);
  SceneObject* cam = Scene::Current().CreateObject("Main Camera");
  cam->addCamera()->orthographicSize = 10;
  cam->setPosition(Vec3(0, 0, -10));
  SceneObject* arrow = Scene::Current().CreateObject("arrow");
  arrow->addUi();
  b.ai->arrow = arrow;
  auto world = [&](float px, float py) {
    return CameraMath::ScreenToWorldPoint(*cam, Vec3(px, py, 10));
  };

  struct Case {
    float dx, dy;
    bool shown;
    float angle;
  };
  for (Case c :
       {Case{0, 0, false, 0}, Case{30, 0, false, 0}, Case{0, -38, false, 0},
        Case{-27, -27, false, 0}, Case{40, 0, true, 0}, Case{0, 40, true, 90},
        Case{-40, 0, true, 180}, Case{0, -40, true, 270}, Case{-29, -29, true, -135},
        Case{300, 0, true, 0}, Case{-300, 300, true, 135}, Case{300, 300, true, 45}}) {
    const Vec3 start = world(270, 480);
    b.ai->SetArrow(nullptr, start, world(270 + c.dx, 480 + c.dy), false);
    EXPECT_EQ(arrow->activeSelf(), c.shown) << c.dx << "," << c.dy;
    if (!c.shown) continue;
    // Angles compare on the circle: a drag straight down may read 270 or -90.
    const float turn = std::fmod(arrow->localEulerAngles().z - c.angle + 540.0f, 360.0f) - 180.0f;
    EXPECT_NEAR(turn, 0, 0.01f) << c.dx << "," << c.dy;
    const float d = std::sqrt(c.dx * c.dx + c.dy * c.dy);
    EXPECT_NEAR(arrow->ui()->fillAmount, (d - 21.6f) / 2000, 1e-4f);
    // The arrow image ends at the pointer: its centre lies 1000 px back along the drag.
    EXPECT_NEAR(arrow->localPosition().x, c.dx - 1000 * c.dx / d, 0.05f);
    EXPECT_NEAR(arrow->localPosition().y, c.dy - 1000 * c.dy / d, 0.05f);
  }
  b.ai->CloseArrow();
  EXPECT_FALSE(arrow->activeSelf());
}

// clear() readies the slot for the level about to be built: the tuning back
// to its start, and the script chosen for that level from its first step.
TEST(EnemyAITest, ClearResetsTheTuningAndChoosesTheLevelsScript) {
  AiBoard b(3, 1);
  b.Add(0, "Enemy1", 10);
  b.ai->RageTime = -3;
  b.ai->FortTime = 1;
  b.ai->StartTime = -1;
  b.ai->isAction = 0;
  b.ai->actionNum = {1, 2, 3};
  b.ai->numLimit = 40;
  b.ai->isaiaction = true;
  b.ai->aitime = 5;
  b.ai->ainumst = {2, 1, 0};
  b.ai->endHandled = true;
  PlayerData::GetInstance().isfighting = true;
  b.ai->clear();
  EXPECT_TRUE(b.ai->houseVector.empty());
  EXPECT_EQ(b.ai->actionNum, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(b.ai->RageTime, 60);
  EXPECT_EQ(b.ai->FortTime, 90);
  EXPECT_EQ(b.ai->StartTime, 2);
  EXPECT_EQ(b.ai->isAction, 20);
  EXPECT_EQ(b.ai->numLimit, 0);
  EXPECT_FALSE(b.ai->endHandled);
  EXPECT_FALSE(PlayerData::GetInstance().isfighting);
  // The stored level is 1: no script, whatever the slot played before.
  EXPECT_FALSE(b.ai->isaiaction);
  EXPECT_EQ(b.ai->aitime, 0);
  EXPECT_EQ(b.ai->ainumst, (std::array<int, 3>{0, 0, 0}));
  for (auto [level, scripted] : {std::pair{93, false}, {95, true}, {91, true}, {90, false}}) {
    PlayerData::GetInstance().setLevelInfo(level);
    b.ai->aitime = 3;
    b.ai->clear();
    EXPECT_EQ(b.ai->isaiaction, scripted) << level;
    EXPECT_EQ(b.ai->aitime, 0) << level;
  }
  for (int slot = 1; slot <= 3; ++slot) {
    const int skin = SkinData::GetInstance().GetSkin(slot, 1);
    EXPECT_GE(skin, 1);
    EXPECT_LE(skin, 5);
  }
}

TEST(EnemyAITest, TheFirstPassComesWhenTheStartTimeRunsOut) {
  AiBoard b(3, 1);
  SceneObject* s = b.Add(0, "Enemy1", 20);
  b.Add(100, "Our", 1);
  b.ai->isAction = 0;  // act in every pass
  PlayerData::GetInstance().isfighting = true;
  const float dt = 0.25f;
  for (int frame = 1; frame <= 7; ++frame) b.ai->Update(dt);
  EXPECT_EQ(b.ai->addTime, 7 * dt);  // no pass while StartTime is positive
  b.ai->Update(dt);                  // StartTime is 0 now: the first pass
  EXPECT_EQ(b.ai->addTime, 0);
  // The first pass aims at a fort (the fort phase) and finds none; the
  // second, half a second later, attacks.
  EXPECT_FALSE(AiBoard::Ordered(s));
  b.ai->Update(dt);
  EXPECT_FALSE(AiBoard::Ordered(s));
  b.ai->Update(dt);
  EXPECT_TRUE(AiBoard::Ordered(s));

  // Paused by the boss doll's laser: no countdown.
  GameData::GetInstance().stopai = true;
  const float rage = b.ai->RageTime;
  b.ai->Update(dt);
  EXPECT_EQ(b.ai->RageTime, rage);
}

}  // namespace
