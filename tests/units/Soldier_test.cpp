// Soldiers: heading, lanes and route points, the walk, and the contact rules.

#include "units/Soldier.h"

#include <gtest/gtest.h>

#include <cmath>

#include "flow/GameData.h"
#include "flow/PlayerData.h"
#include "map/GroundScript.h"
#include "support/LevelFixture.h"
#include "units/EnemySquar.h"
#include "units/OurSquar.h"

namespace {

// The result is the angle in degrees from the +x axis, turning toward +y. The lower half gives
// negative angles, such as -135 for (-1, -1), but straight down gives 270 and not -90. The zero
// vector gives 0. The (2, 1) row, atan(1/2), checks an angle that is no multiple of 45.
TEST(SoldierGetAngle, TableOfCases) {
  struct Case {
    float x, y, want;
  };
  const Case cases[] = {
      {1, 0, 0},    {1, 1, 45},       {0, 1, 90},     {-1, 1, 135}, {-1, 0, 180},
      {-1, -1, -135}, {1, -1, -45},   {0, -1, 270},   {0, 0, 0},    {2, 1, 26.565052f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Soldier::GetAngle(c.x, c.y), c.want, 1e-4f) << c.x << ", " << c.y;
}

// Lane 3 lies a quarter cell above a whole coordinate and lane 1 a quarter below. So -1.75 is -2 +
// 0.25, lane 3, while 2.75 is 3 - 0.25, lane 1. An offset such as 0.5 falls back to the centre
// lane, 2.
TEST(SoldierLanes, FromWorldCoordinates) {
  struct Case {
    float v;
    int lane;
  };
  // 25 / -75 hundredths past a whole cell: lane 3; -25 / 75: lane 1; else centre.
  const Case cases[] = {{0.25f, 3}, {-0.75f, 3}, {3.25f, 3}, {-0.25f, 1}, {0.75f, 1}, {2.75f, 1},
                        {-2.25f, 1}, {0, 2},     {2, 2},     {0.5f, 2},   {-1.75f, 3}};
  for (const Case& c : cases) {
    // SetCenterType1 reads the lane from x and SetCenterType2 from z, so the same value is put on
    // one axis at a time with the other left at 0.
    EXPECT_EQ(Soldier::SetCenterType1(Vec3(c.v, 0, 0)), c.lane) << "x " << c.v;
    EXPECT_EQ(Soldier::SetCenterType2(Vec3(0, 0, c.v)), c.lane) << "z " << c.v;
  }
}

// A bare soldier object: the route is worked out when it starts.
class SoldierRouteTest : public ::testing::Test {
 protected:
  // The fixture member is already built when SetUp runs, so the flag set here stands for the test
  // body. Soldiers are removed once the fight is over, as EndOfFightRemovesSoldiers shows, so
  // tests that step frames need it on.
  void SetUp() override { PlayerData::GetInstance().isfighting = true; }
  // Start is called directly, without a frame, so the points come back before the soldier has
  // moved. The position has to be set before Start, because the lane and the first point are taken
  // from where the soldier stands.
  std::vector<Vec3> Route(const std::vector<int>& pathGoalFirst, Vec3 spawn) {
    SceneObject* o = Scene::Current().CreateObject("Soldier");
    Soldier* s = o->addComponent<Soldier>();
    s->setRoad(pathGoalFirst);
    o->setPosition(spawn);
    s->Start();
    return s->roadCenter;
  }
  LevelFixture fixture_;
};

void ExpectPoints(const std::vector<Vec3>& got, const std::vector<Vec3>& want) {
  // A size mismatch ends this helper here, before the loop could index past the end of the shorter
  // list. The calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_FLOAT_EQ(got[i].x, want[i].x) << "point " << i;
    EXPECT_FLOAT_EQ(got[i].y, want[i].y) << "point " << i;
    EXPECT_FLOAT_EQ(got[i].z, want[i].z) << "point " << i;
  }
}

TEST_F(SoldierRouteTest, RoadRunsFromStartToGoal) {
  SceneObject* o = Scene::Current().CreateObject("Soldier");
  Soldier* s = o->addComponent<Soldier>();
  s->setRoad({201, 200, 100, 0});
  EXPECT_EQ(s->Road, (std::vector<int>{0, 100, 200, 201}));
  // The new path is turned round by itself and then added at the end: {5, 4} becomes 4, 5 after
  // the existing 201.
  s->setRoad({5, 4});  // appended, not replaced
  EXPECT_EQ(s->Road, (std::vector<int>{0, 100, 200, 201, 4, 5}));
  // An empty path clears the road; it does not count as appending nothing.
  s->setRoad({});
  EXPECT_TRUE(s->Road.empty());
}

// Soldiers with the same path and lane use one stored road and one stored list of points. A change
// to one soldier's list must give that soldier its own copy, or the rest of the stream would be
// rerouted with it.
TEST_F(SoldierRouteTest, SoldiersOfAStreamShareRoadAndLaneUntilOneChangesIt) {
  auto make = [](Vec3 spawn) {
    SceneObject* o = Scene::Current().CreateObject("Soldier");
    Soldier* s = o->addComponent<Soldier>();
    s->setRoad({201, 200, 100, 0});
    o->setPosition(spawn);
    s->Start();
    return s;
  };
  Soldier* a = make(Vec3(0, 0, 0.25f));
  Soldier* b = make(Vec3(0, 0, 0.25f));
  // The same path on the other side of the centre line: the road is equal, but the points differ,
  // so this soldier cannot share them.
  Soldier* side = make(Vec3(0, 0, -0.25f));
  EXPECT_TRUE(a->Road.sharesWith(b->Road));
  EXPECT_TRUE(a->roadCenter.sharesWith(b->roadCenter));
  EXPECT_FALSE(a->roadCenter.sharesWith(side->roadCenter)) << "another lane, other points";
  EXPECT_EQ(side->roadCenter[2], Vec3(1.75f, 0, -0.25f));
  // Both writes go through b alone. Afterwards a must still have its 4 road entries and 4 points,
  // while b has 6 entries and 5 points.
  b->setRoad({5, 4});
  b->roadCenter.push_back(Vec3(9, 9, 9));
  EXPECT_EQ(a->Road, (std::vector<int>{0, 100, 200, 201}));
  EXPECT_EQ(b->Road, (std::vector<int>{0, 100, 200, 201, 4, 5}));
  EXPECT_EQ(a->roadCenter.size(), 4u);
  EXPECT_EQ(b->roadCenter.size(), 5u);
}

// A node is column x 100 + row, and rows run toward -z, so 201 is the point (2, 0, -1). The first
// point keeps the spawn height of 0.7 and later ones lie at height 0. At the turn in cell 200 the
// lane offset applies on both axes, giving x 2 + 0.25 and z 0.25. The last point is the goal's
// centre, without an offset.
TEST_F(SoldierRouteTest, LaneTableExampleRightRightDown) {
  // Upper side soldier (lane 3 across the rows) passes the outer corner.
  ExpectPoints(Route({201, 200, 100, 0}, Vec3(0, 0.7f, 0.25f)),
               {Vec3(0, 0.7f, 0.25f), Vec3(1, 0, 0.25f), Vec3(2.25f, 0, 0.25f), Vec3(2, 0, -1)});
}

// The corner point lies a quarter cell off on both axes, so the soldier stays on the same side of
// the road after the turn. Going right then down from z -0.25, the corner at (2, 0) becomes (1.75,
// -0.25), inside the bend. Going up then left from x 2.25, the corner at (2, -2) becomes (2.25,
// -1.75), outside it.
TEST_F(SoldierRouteTest, SideLanesKeepTheirSideThroughCorners) {
  struct Case {
    const char* what;
    std::vector<int> path;  // goal first
    Vec3 spawn;
    std::vector<Vec3> want;
  };
  const Case cases[] = {
      {"lower side, right then down: inner corner", {201, 200, 100, 0}, Vec3(0, 0, -0.25f),
       {Vec3(0, 0, -0.25f), Vec3(1, 0, -0.25f), Vec3(1.75f, 0, -0.25f), Vec3(2, 0, -1)}},
      {"centre lane through cell centres", {201, 200, 100, 0}, Vec3(0, 0, 0),
       {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, 0), Vec3(2, 0, -1)}},
      {"down then right on the +x side: inner corner", {102, 2, 1, 0}, Vec3(0.25f, 0, 0),
       {Vec3(0.25f, 0, 0), Vec3(0.25f, 0, -1), Vec3(0.25f, 0, -1.75f), Vec3(1, 0, -2)}},
      {"up then left on the +x side: outer corner", {102, 202, 203, 204}, Vec3(2.25f, 0, -4),
       {Vec3(2.25f, 0, -4), Vec3(2.25f, 0, -3), Vec3(2.25f, 0, -1.75f), Vec3(1, 0, -2)}},
      {"left then up on the upper side: inner corner", {100, 101, 201, 301}, Vec3(3, 0, -0.75f),
       {Vec3(3, 0, -0.75f), Vec3(2, 0, -0.75f), Vec3(1.25f, 0, -0.75f), Vec3(1, 0, 0)}},
      {"two entries: spawn then goal centre", {100, 0}, Vec3(0, 0.3f, 0.25f),
       {Vec3(0, 0.3f, 0.25f), Vec3(1, 0, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each call makes a new soldier, so setRoad, which appends, starts from an empty road.
    ExpectPoints(Route(c.path, c.spawn), c.want);
  }
}

TEST_F(SoldierRouteTest, SideSoldiersStartLateOnceWhateverTheFrameTime) {
  // A frame time that divides the 0.05 s delay brings the timer back to
  // exactly 0; the delay must not come again (the soldier would never walk).
  for (float dt : {1.0f / 60, 0.05f, 0.025f, 0.01f}) {
    SCOPED_TRACE(dt);
    for (const Vec3 spawn : {Vec3(0, 0, 0), Vec3(0, 0, 0.25f)}) {
      SceneObject* o = Scene::Current().CreateObject("Soldier");
      Soldier* s = o->addComponent<Soldier>();
      s->setRoad({201, 200, 100, 0});
      o->setPosition(spawn);
      s->Start();
      // Rounding keeps the count right when the quotient falls just short of a whole number. The
      // four frame times give 30, 10, 20 and 50 updates, half a second in each case.
      const int frames = static_cast<int>(std::lround(0.5f / dt));
      for (int i = 0; i < frames; ++i) s->Update(dt);
      // m_timer counts walking time only. The centre soldier reaches 0.5, while the side soldier
      // first waits out its delay and reaches 0.45.
      const float late = spawn == Vec3(0, 0, 0) ? 0.0f : 0.05f;
      EXPECT_NEAR(s->m_timer, 0.5f - late, 1e-4f) << "spawn z " << spawn.z;
      EXPECT_GT(o->position().x, 1.0f) << "walked more than a cell in half a second";
    }
  }
}

// The lower-case "fort" and the unknown "Nobody" both end as camp 0. SetCamp leaves their text on
// the object as the tag, and Start replaces it with "Fort".
TEST_F(SoldierRouteTest, CampTableSetsTagAndColour) {
  struct Case {
    const char* text;
    int camp;
    const char* tagAfterStart;
    const char* material;
  };
  const Case cases[] = {{"fort", 0, "Fort", "Material/zidan_00"},   {"Our", 1, "Our", "Material/zidan_01"},
                        {"Enemy1", 2, "Enemy1", "Material/zidan_02"}, {"Enemy2", 3, "Enemy2", "Material/zidan_03"},
                        {"Enemy3", 4, "Enemy3", "Material/zidan_04"}, {"Fort", 0, "Fort", "Material/zidan_00"},
                        {"Nobody", 0, "Fort", "Material/zidan_00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SceneObject* o = Scene::Current().Instantiate(Resources::Template("Prefabs/Soldier"), nullptr);
    Soldier* s = o->getComponent<Soldier>();
    s->setRoad({100, 0});
    s->SetCamp(c.text);
    EXPECT_EQ(s->camp, c.camp);
    EXPECT_EQ(o->tag(), c.text);  // as given, until the soldier starts
    // Reading sodmodel makes the model if it does not exist yet. The checks below go through it,
    // so the test stops here if there is none.
    ASSERT_TRUE(s->sodmodel);
    EXPECT_EQ(s->sodmodel->parent(), o->findChild("Model"));
    EXPECT_EQ(s->sodmodel->findChild("box")->renderer()->materials[0].color,
              Resources::LoadMaterial(c.material)->color);
    s->Start();
    EXPECT_EQ(o->tag(), c.tagAfterStart);
  }
}

TEST_F(SoldierRouteTest, MarchesAsOneObjectDrawnInItsCampColourUntilItsModelIsAskedFor) {
  SceneObject* o = Scene::Current().Instantiate(Resources::Template("Prefabs/Soldier"), nullptr);
  Soldier* s = o->getComponent<Soldier>();
  s->setRoad({2, 1, 0});
  s->SetCamp("Enemy2");
  for (int i = 0; i < 20; ++i) Scene::Current().Step(1.0f / 60);
  // This has to be checked before sodmodel is read, since that read creates the children.
  EXPECT_TRUE(o->children().empty());
  const StandIn* look = o->standIn();
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->mesh, "soldier1");
  EXPECT_EQ(look->color, Resources::LoadMaterial("Material/zidan_03")->color);
  EXPECT_NEAR(look->turn.y, 180, 1e-3f) << "walking toward larger rows (world -z)";
  // Asked for, the model is made as it would have stood all along.
  ASSERT_TRUE(s->sodmodel);
  SceneObject* model = o->findChild("Model");
  EXPECT_EQ(s->sodmodel->parent(), model);
  EXPECT_EQ(model->localEulerAngles(), look->turn);
  EXPECT_EQ(model->localPosition(), look->offset);
  EXPECT_EQ(s->sodmodel->findChild("box")->renderer()->materials[0].color, look->color);
}

}  // namespace

namespace {

// Contacts on the way, in small one-row levels driven through the pointer.
class SoldierContactTest : public ::testing::Test {
 protected:
  LevelFixture f;
  // Sends the player's building at node `from` to `to` and returns the first soldier.
  SceneObject* SendOne(int from, int to) {
    // The drag gives the order, and the frame after it lets the building send its soldiers out. If
    // none came out the result is null, which callers must check before using it.
    f.DragBetween(from, to);
    f.driver.Frame();
    std::vector<SceneObject*> s = f.Soldiers(from);
    return s.empty() ? nullptr : s.front();
  }
};

TEST_F(SoldierContactTest, DyeingAForeignTileKillsTheSoldierEightTenthsLater) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:1,1:00,3:5"})));
  f.StartFight();
  SceneObject* tile = f.At(100);
  // The reference turns false once the soldier is destroyed, which lets the test watch for its
  // removal without touching a dead object.
  ObjectRef soldier = SendOne(0, 200);
  ASSERT_TRUE(soldier);
  Soldier* s = soldier->getComponent<Soldier>();
  ASSERT_TRUE(f.driver.RunUntil([&] { return tile->tag() == "Our"; }, 60));
  const double dyedAt = Time::time();
  EXPECT_EQ(tile->renderer()->materials[0].color, Resources::LoadMaterial("Material/Round1")->color);
  SceneObject* dye = soldier->find("yan_2/ranse_0");
  EXPECT_TRUE(dye->activeSelf());
  EXPECT_EQ(dye->animator()->state, "ranse_0");
  // A count of 1 shows that the effect was started once and not restarted while the soldier stood
  // on the tile.
  EXPECT_EQ(dye->animator()->playCount, 1);
  EXPECT_FALSE(s->sodmodel->activeSelf());
  // With its road cleared the soldier has nowhere left to walk, so it stays in place until it is
  // removed.
  EXPECT_TRUE(s->Road.empty());
  const Vec3 stoodAt = soldier->position();
  f.driver.RunSeconds(0.75f);
  ASSERT_TRUE(soldier);
  EXPECT_EQ(soldier->position(), stoodAt);  // it stands where it dyed
  f.driver.RunUntil([&] { return !soldier; }, 60);
  // Removal falls on a frame, so the measured delay may differ from 0.8 s by up to one frame.
  EXPECT_NEAR(Time::time() - dyedAt, 0.8, 1.0 / 60 + 1e-4);
  // An arrival would have lowered the count from 5 to 4, as it does in
  // OwnAndUndyeableTilesAreWalkedOver.
  EXPECT_EQ(f.Count(200), 5);  // it never arrived
}

TEST_F(SoldierContactTest, FortSoldierDyesWithoutADyeEffect) {
  // A fort's soldiers are camp 0: the tile takes "Fort", no dye child is shown.
  ASSERT_TRUE(f.Load(LevelFixture::Level({"1:1,1:00,3:5"})));
  f.StartFight();
  // The fort belongs to no player, so it is ordered through GetAI instead of a drag. The path is
  // given goal first, as for setRoad.
  ASSERT_TRUE(f.Twin<EnemySquar>(0)->GetAI(true, {200, 100, 0}));
  f.driver.Frame();
  ObjectRef soldier = f.Soldiers(0).at(0);
  EXPECT_EQ(soldier->getComponent<Soldier>()->camp, 0);
  ASSERT_TRUE(f.driver.RunUntil([&] { return f.At(100)->tag() == "Fort"; }, 60));
  for (int i = 0; i < 4; ++i) {
    const SceneObject* dye = soldier->find("yan_2/ranse_" + std::to_string(i));
    // The effect child may be missing or present but inactive; either way nothing is shown.
    EXPECT_TRUE(!dye || !dye->activeSelf()) << "ranse_" << i;
  }
  // This passes the 0.8 s delay by 0.05 s, enough to absorb the rounding to whole frames.
  f.driver.RunSeconds(0.85f);
  EXPECT_FALSE(soldier);
}

TEST_F(SoldierContactTest, OwnAndUndyeableTilesAreWalkedOver) {
  struct Case {
    const char* what;
    const char* tile;  // the cell between the buildings
    bool dyeing;
  };
  // A tile is made with the ground template's tag ("Ground") whatever its
  // starting look; it belongs to a camp once dyed, as here.
  const Case cases[] = {{"own tile", "2:00", true}, {"dyeing switched off", "3:00", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelFixture g;
    ASSERT_TRUE(g.Load(LevelFixture::Level({std::string("2:1,") + c.tile + ",3:5"})));
    PlayerData::GetInstance().isgrounddying = c.dyeing;
    // The tag is set before tagBefore is read, so the comparison below expects "Our" in the first
    // case and the untouched ground tag in the second.
    if (c.dyeing) g.At(100)->setTag("Our");
    const std::string tagBefore = g.At(100)->tag();
    g.StartFight();
    g.DragBetween(0, 200);
    g.driver.RunSeconds(1.0f);
    EXPECT_EQ(g.At(100)->tag(), tagBefore);
    // The sender had one soldier, and its arrival takes one from the target's 5.
    EXPECT_EQ(g.Count(200), 4);  // the soldier arrived and attacked
  }
}

TEST_F(SoldierContactTest, TwoForeignSoldiersMeetingBothVanish) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:1,0,0,0,3:1"})));
  f.StartFight();
  f.DragBetween(0, 400);
  // The path starts at the goal, 0, and ends at the sender, 400. Both orders are given before the
  // next frame, so the two soldiers set out together and meet about halfway.
  ASSERT_TRUE(f.Twin<EnemySquar>(400)->GetAI(true, {0, 100, 200, 300, 400}));
  f.driver.Frame();
  ObjectRef ours = f.Soldiers(0).at(0);
  ObjectRef theirs = f.Soldiers(400).at(0);
  f.driver.RunSeconds(1.0f);
  EXPECT_FALSE(ours);
  EXPECT_FALSE(theirs);
  // Each left a meeting effect under its sender; nobody arrived anywhere.
  auto effects = [](SceneObject* b) {
    int n = 0;
    // The search matches any child whose name contains "yan", which includes names with "yan2".
    for (const auto& ch : b->children()) n += ch->name().find("yan") != std::string::npos;
    return n;
  };
  EXPECT_EQ(effects(f.At(0)), 1);
  EXPECT_EQ(effects(f.At(400)), 1);
  // Each building sent its one soldier, so 0 on both sides, with both tags unchanged, shows that
  // neither soldier got through.
  EXPECT_EQ(f.Count(0), 0);
  EXPECT_EQ(f.Count(400), 0);
  EXPECT_EQ(f.At(0)->tag(), "Our");
  EXPECT_EQ(f.At(400)->tag(), "Enemy1");
}

TEST_F(SoldierContactTest, ObstacleHaltsForGoodUntilTheClearSwitch) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:1,9:00,3:5"})));
  f.StartFight();
  ObjectRef soldier = SendOne(0, 200);
  ASSERT_TRUE(soldier);
  ASSERT_TRUE(f.driver.RunUntil([&] { return soldier->getComponent<Soldier>()->isstop; }, 60));
  const Vec3 haltedAt = soldier->position();
  // This is longer than the 0.8 s after which a dyeing soldier goes, so halting at an obstacle is
  // shown to have no such time limit.
  f.driver.RunSeconds(1.5f);
  ASSERT_TRUE(soldier);
  EXPECT_EQ(soldier->position(), haltedAt);
  EXPECT_EQ(f.Count(200), 5);
  // The boss doll's clear switch removes halted soldiers with the clearing effect.
  GameData::GetInstance().isdes = true;
  f.driver.Frame();
  f.driver.Frame();
  EXPECT_FALSE(soldier);
  int effects = 0;
  // The clearing effect is left under the building that sent the soldier, not under the soldier,
  // which is gone by now.
  for (const auto& ch : f.At(0)->children()) effects += ch->name().find("yan2") != std::string::npos;
  EXPECT_EQ(effects, 1);
}

// One contact each on a fresh soldier of the player, by what it touches.
TEST_F(SoldierContactTest, ContactRulesByWhatIsTouched) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:9,0,2:1,0,3:1"})));
  f.StartFight();
  // GoneAtOnce means the object no longer exists when the contact call returns. GoneAtFrameEnd
  // means it still exists but is marked for removal.
  enum class Want { Nothing, Halts, GoneAtOnce, GoneAtFrameEnd };
  struct Case {
    const char* what;
    const char* name;  // "" for the sender itself, "@200" for the building at 200
    const char* tag;
    Want want;
  };
  // The tag alone does not decide the outcome: a shell tagged "Enemy1" is ignored, while a soldier
  // with the same tag ends the march.
  const Case cases[] = {
      {"own camp's soldier", "Soldier(Clone)", "Our", Want::Nothing},
      {"foreign soldier", "Soldier(Clone)", "Enemy1", Want::GoneAtFrameEnd},
      {"its sender", "", "Our", Want::Nothing},
      {"own camp's tile", "Ground(Clone)", "Our", Want::Nothing},
      {"obstacle", "obstacle(Clone)", "Obstacle", Want::Halts},
      {"shell", "shell(Clone)", "Enemy1", Want::Nothing},
      {"friendly building that did not send it", "@200", "Our", Want::GoneAtOnce},
      {"wall", "wall(Clone)", "Wall", Want::GoneAtOnce},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* sender = f.At(0);
    SceneObject* o = Scene::Current().Instantiate(Resources::Template("Prefabs/Soldier"), sender);
    Soldier* s = o->getComponent<Soldier>();
    s->setRoad({400, 300, 200, 100, 0});
    s->SetCamp("Our");
    ObjectRef soldier = o;
    SceneObject* other = nullptr;
    const std::string name = c.name;
    if (name.empty()) other = sender;
    else if (name == "@200") other = f.At(200);
    else {
      other = Scene::Current().CreateObject(name);
      other->setTag(c.tag);
    }
    s->OnTriggerEnter(other);
    EXPECT_EQ(!soldier, c.want == Want::GoneAtOnce);
    // After an immediate removal s points to a dead component, so it may be read only while the
    // reference still holds.
    if (soldier) {
      EXPECT_EQ(soldier->isMarkedForDestroy(), c.want == Want::GoneAtFrameEnd);
      EXPECT_EQ(s->isstop, c.want == Want::Halts);
      // None of these contacts clears the road, unlike dyeing a tile.
      EXPECT_EQ(s->Road.size(), 5u);
      // A survivor is removed at once so that it is not left in the scene for the next case.
      Scene::Current().DestroyImmediate(soldier.get());
    }
    EXPECT_EQ(other->tag(), c.tag);
    // The sender and the building at 200 belong to the level and serve later cases, so only
    // objects made for this case are destroyed.
    if (!name.empty() && name != "@200") Scene::Current().DestroyImmediate(other);
  }
  // The soldier that touched the friendly building vanished without being added to its count of 1.
  EXPECT_EQ(f.Count(200), 1);
}

// A soldier marches as a record of the crowd; one whose parts were asked for
// walks on its own object. Both must walk the very same way: same place to
// the bit every frame, same clock, same heading, same end.
TEST_F(SoldierContactTest, InTheCrowdOrOnItsOwnASoldierWalksTheSame) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:9,2:00,2:00,2:00,3:5"})));
  PlayerData::GetInstance().isgrounddying = true;
  // Tiles of the soldiers' own camp are walked over. On foreign ones both soldiers would dye the
  // first tile and stop there.
  for (int node : {100, 200, 300}) f.At(node)->setTag("Our");
  f.StartFight();
  SceneObject* sender = f.At(0);
  auto send = [sender](const Vec3& lane) {
    SceneObject* o = Scene::Current().Instantiate(Resources::Template("Prefabs/Soldier"), sender);
    Soldier* s = o->getComponent<Soldier>();
    s->setRoad({400, 300, 200, 100, 0});
    s->SetCamp("Our");
    o->setLocalPosition(lane);
    return ObjectRef(o);
  };
  // The side lane brings in the 0.05 s late start and the offset points, so both ways of marching
  // are compared on those too.
  for (const Vec3 lane : {Vec3(0, 0, 0), Vec3(0, 0, 0.25f)}) {
    SCOPED_TRACE(lane.z);
    ObjectRef crowd = send(lane), own = send(lane);
    ASSERT_TRUE(own->findChild("Model"));  // its parts made: it cannot march as a record
    f.driver.Frame();
    ASSERT_TRUE(crowd->marching());
    ASSERT_FALSE(own->marching());
    Soldier* c = crowd->getComponent<Soldier>();
    Soldier* o = own->getComponent<Soldier>();
    int frames = 0;
    // The frame limit ends the loop if a soldier never arrives. The loop also stops as soon as one
    // of the two is gone, so the checks after it show whether both went in the same frame.
    while (crowd && own && frames < 200) {
      const std::string when = "frame " + std::to_string(frames);
      EXPECT_EQ(crowd->position().x, own->position().x) << when;
      EXPECT_EQ(crowd->position().z, own->position().z) << when;
      EXPECT_EQ(float(c->m_timer), float(o->m_timer)) << when;
      EXPECT_EQ(crowd->standIn()->turn, own->findChild("Model")->localEulerAngles()) << when;
      f.driver.Frame();
      ++frames;
    }
    EXPECT_FALSE(crowd) << "arrived and went";
    EXPECT_FALSE(own) << "in the same frame";
    // This rules out a pass in which both soldiers vanished early on the road.
    EXPECT_GT(frames, 60);
  }
  // Two soldiers in each of two lanes arrived, taking 4 from the target's 5.
  EXPECT_EQ(f.Count(400), 1);
}

TEST_F(SoldierContactTest, EndOfFightRemovesSoldiers) {
  ASSERT_TRUE(f.Load(LevelFixture::Level({"2:3,0,0,0,3:5"})));
  f.StartFight();
  f.DragBetween(0, 400);
  f.driver.Frame();
  // All three soldiers must be out before the fight ends, or the empty list at the end would prove
  // nothing.
  ASSERT_EQ(f.Soldiers(0).size(), 3u);
  PlayerData::GetInstance().isfighting = false;
  f.driver.Frame();
  f.driver.Frame();
  EXPECT_TRUE(f.Soldiers().empty());
}

}  // namespace
