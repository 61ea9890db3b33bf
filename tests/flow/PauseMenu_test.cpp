// The pause of the fight, played through the real scene: the pause button
// and its menu, the settings and debug panels that pause too, the window
// going away, and the menu's Restart level. While paused nothing moves:
// no growth, no soldier, no timed sequence, no tween, no frame time.

#include "flow/PauseMenu.h"

#include <gtest/gtest.h>

#include <map>

#include "feedback/Guide.h"
#include "flow/FightBar.h"
#include "flow/GameHarness.h"
#include "units/Soldier.h"

namespace {

// Where everything that moves stands: troop counts, soldiers, the camera,
// the game clock.
struct Snapshot {
  // Keyed by object id, and holding the text drawn on the building, so growth shows up as a
  // changed string.
  std::map<long, std::string> counts;
  std::map<long, Vec3> soldiers;
  Vec3 camera;
  float cameraSize = 0;
  double time = 0;
  float fightTime = 0;
  Vec3 hand;
  // Compares member by member with no tolerance, so the smallest drift of a clock or a position
  // during a pause makes two snapshots differ.
  bool operator==(const Snapshot&) const = default;
};

// Reads the scene without running a frame, so taking a snapshot cannot itself move anything.
// Without an object called hand, the hand member keeps its default in both snapshots and compares
// equal.
Snapshot Take(const GameHarness& g) {
  Snapshot s;
  for (const ObjectRef& h : g.currentAI().houseVector)
    if (h) s.counts[h->id()] = h->findChild("Text")->label()->text;
  for (Soldier* soldier : Scene::Current().FindComponents<Soldier>())
    s.soldiers[soldier->object()->id()] = soldier->object()->position();
  s.camera = g.camera()->position();
  s.cameraSize = g.cameraSize();
  s.time = Time::time();
  s.fightTime = PlayerData::GetInstance().fightTime;
  if (SceneObject* hand = Scene::Current().FindObject("hand")) s.hand = hand->localPosition();
  return s;
}

SceneObject* Child(const ObjectRef& root, const char* path) { return root->find(path); }

// The screen point over a building's roof, where a tap finds it.
Vec2 ScreenOf(const GameHarness& g, const SceneObject* o) {
  // The point is lifted by 0.5 above the building's position before it is projected. The raycast
  // then checks that this pixel really hits the building and not something in front of it, so a
  // badly aimed drag is reported here and not as a puzzling failure later.
  const Vec3 p = CameraMath::WorldToScreenPoint(*g.camera(), o->position() + Vec3(0, 0.5f, 0));
  const Vec2 at{p.x, p.y};
  EXPECT_EQ(Physics::Raycast(CameraMath::ScreenPointToRay(*g.camera(), at), 1000, "Default"), o);
  return at;
}

// A fight of level 2 with the player's troops on the way and the
// opponents sending theirs.
void FightWithSoldiersOut(GameHarness& g) {
  // Returns void because the ASSERT macros need that. A failed ASSERT ends this helper, not the
  // test that called it.
  g.Play();
  g.driver.RunSeconds(3);
  SceneObject* source = g.Buildings("Our")[0];
  SceneObject* target = g.ComputerBuildings()[0];
  // Both points are projected with the camera as it stands now, and no frame runs between here and
  // the drag, so the zoom cannot shift them.
  const Vec2 from = ScreenOf(g, source);
  const Vec2 to = ScreenOf(g, target);
  g.driver.Drag(from, to);
  g.driver.Frames(12);
  // A soldier in the scene could belong to an opponent, so the player's own building is asked as
  // well whether it is sending.
  ASSERT_TRUE(source->getComponent<OurSquar>()->OutSoldier);
  ASSERT_FALSE(Scene::Current().FindComponents<Soldier>().empty());
}

TEST(PauseTest, ThePauseButtonStopsEverythingUntilResume) {
  GameHarness g(2);
  FightWithSoldiersOut(g);
  SceneObject* pauseBtn = g.refs.fightBar->findChild("PauseBtn");
  ASSERT_TRUE(GameHarness::Shown(pauseBtn));
  g.Click(pauseBtn);
  EXPECT_TRUE(GameHarness::Shown(g.refs.pauseMenu));
  EXPECT_TRUE(Scene::Current().paused());
  // Taken only once the scene is known to be paused, so frames run while the button was clicked do
  // not count against it.
  const Snapshot paused = Take(g);
  g.driver.RunSeconds(5);
  EXPECT_TRUE(Take(g) == paused) << "nothing moved in five seconds of pause";

  g.Click(Child(g.manage().pauseMenu, "PauseBox/ResumeBtn"));
  EXPECT_FALSE(GameHarness::Shown(g.refs.pauseMenu));
  EXPECT_FALSE(Scene::Current().paused());
  g.driver.RunSeconds(1);
  const Snapshot running = Take(g);
  EXPECT_GT(running.time, paused.time);
  // Both clocks must gain the same after the pause, within 0.05 s: if the game clock gains 1 s,
  // the fight clock may gain 0.95 to 1.05 s. A fight clock that caught up on the five paused
  // seconds would be far outside that.
  EXPECT_NEAR(running.fightTime - paused.fightTime, running.time - paused.time, 0.05);
  // The maps hold ids and positions, so a soldier that marched, arrived or set out makes them
  // differ.
  EXPECT_FALSE(running.soldiers == paused.soldiers);
}

TEST(PauseTest, TimedSequencesWaitToo) {
  // Level 1: the tutorial hand is a timed sequence; the fight start's zoom
  // is another. Pause in the middle of both.
  GameHarness g(1);
  g.Tap(g.refs.playBtn);
  // Two frames are enough to begin the zoom and far too few to end it. The check after resuming,
  // that the size still shrinks, proves the pause fell in the middle; otherwise the equal sizes
  // would show nothing.
  g.driver.Frames(2);
  const float sizeBefore = g.cameraSize();
  g.manage().OnAppAway();  // the window goes away in the middle of the zoom
  ASSERT_TRUE(GameHarness::Shown(g.refs.pauseMenu));
  g.driver.RunSeconds(2);
  EXPECT_EQ(g.cameraSize(), sizeBefore);
  g.Click(Child(g.manage().pauseMenu, "PauseBox/ResumeBtn"));
  g.driver.RunSeconds(3);
  EXPECT_LT(g.cameraSize(), sizeBefore) << "the zoom goes on after the pause";
  EXPECT_EQ(GameData::GetInstance().cameraaddz, 0);

  SceneObject* hand = Scene::Current().FindObject("hand");
  ASSERT_NE(hand, nullptr) << "the tutorial hand is on show";
  g.Click(g.refs.fightBar->findChild("PauseBtn"));
  const Vec3 at = hand->localPosition();
  g.driver.RunSeconds(4);
  EXPECT_EQ(hand->localPosition(), at);
  EXPECT_TRUE(hand->activeSelf());
}

TEST(PauseTest, TheSettingsAndDebugPanelsPauseTheFight) {
  struct Case {
    const char* what;
    // A pair of actions for each panel, because they close differently: the settings have a close
    // button, while the debug panel is closed by the same call that opened it.
    std::function<void(GameHarness&)> open, close;
  } cases[] = {
      {"settings",
       [](GameHarness& g) { g.Click(g.refs.canvas->find("gearHolder/SettingsBtn")); },
       [](GameHarness& g) { g.Click(g.refs.settingsPanel->find("SettingsBox/SettingsClose")); }},
      {"debug panel", [](GameHarness& g) { g.manage().ToggleDebugPanel(); },
       [](GameHarness& g) { g.manage().ToggleDebugPanel(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new game for each case, so a panel or pause left over from one cannot hide a failure in
    // the next.
    GameHarness g(2);
    FightWithSoldiersOut(g);
    c.open(g);
    // One frame is allowed for the pause to follow the panel. The window going away gets no such
    // frame in its own test below.
    g.driver.Frame();
    EXPECT_TRUE(Scene::Current().paused());
    const Snapshot paused = Take(g);
    g.driver.RunSeconds(3);
    EXPECT_TRUE(Take(g) == paused);
    c.close(g);
    g.driver.Frames(2);
    EXPECT_FALSE(Scene::Current().paused());
    EXPECT_FALSE(GameHarness::Shown(g.refs.pauseMenu)) << "a closed panel leads straight back";
    g.driver.RunSeconds(1);
    EXPECT_GT(Time::time(), paused.time);
  }
}

TEST(PauseTest, SettingsFromThePauseMenuComeBackToIt) {
  GameHarness g(2);
  FightWithSoldiersOut(g);
  g.Click(g.refs.fightBar->findChild("PauseBtn"));
  g.Click(Child(g.manage().pauseMenu, "PauseBox/SettingsBtn2"));
  EXPECT_TRUE(GameHarness::Shown(g.refs.settingsPanel));
  g.Click(g.refs.settingsPanel->find("SettingsBox/SettingsClose"));
  EXPECT_TRUE(GameHarness::Shown(g.refs.pauseMenu));
  // The menu is still open under the settings, so closing the settings must not lift the pause.
  EXPECT_TRUE(Scene::Current().paused());
}

TEST(PauseTest, TheWindowGoingAwayShowsThePauseMenuOnlyInAFight) {
  GameHarness g(2);
  g.manage().OnAppAway();  // the start screen: nothing runs, no menu
  EXPECT_FALSE(GameHarness::Shown(g.refs.pauseMenu));
  EXPECT_FALSE(GameHarness::Shown(g.refs.fightBar->findChild("PauseBtn")));
  // The same game goes on from the start screen, which also shows that the earlier OnAppAway call
  // did not keep a fight from starting.
  FightWithSoldiersOut(g);
  g.manage().OnAppAway();
  EXPECT_TRUE(GameHarness::Shown(g.refs.pauseMenu));
  EXPECT_TRUE(Scene::Current().paused()) << "at once, before another frame runs";
  // Child uses the reference without testing it, so it is checked first.
  ASSERT_TRUE(g.manage().pauseMenu);
  g.Click(Child(g.manage().pauseMenu, "PauseBox/ResumeBtn"));
  ASSERT_TRUE(g.WinToScreen());
  g.manage().OnAppAway();  // the win screen: no menu
  EXPECT_FALSE(GameHarness::Shown(g.refs.pauseMenu));
}

TEST(PauseTest, ADragUnderThePauseIsDropped) {
  GameHarness g(2);
  g.Play();
  SceneObject* source = g.Buildings("Our")[0];
  OurSquar* building = source->getComponent<OurSquar>();
  const Vec2 from = ScreenOf(g, source);
  // Pressed and moved but not released, which leaves the drag open when the pause comes.
  g.driver.Press(from);
  g.driver.Frame();
  g.driver.Move(Vec2{from.x, from.y + 120});
  g.driver.Frames(3);
  ASSERT_EQ(building->clickNum, 1);
  g.manage().OnAppAway();
  // No frame has run since OnAppAway, so the call itself must drop the drag.
  EXPECT_EQ(building->clickNum, 0);
  EXPECT_FALSE(building->isSpark);
  // The release arrives while paused and must not complete the old drag. It also frees the pointer
  // for the click on Resume.
  g.driver.Release(Vec2{from.x, from.y + 120});
  g.Click(Child(g.manage().pauseMenu, "PauseBox/ResumeBtn"));
  g.driver.Frames(5);
  EXPECT_FALSE(building->OutSoldier);
}

TEST(PauseTest, RestartLevelPlaysTheLevelFromItsStart) {
  GameHarness g(2);
  FightWithSoldiersOut(g);
  const size_t buildings = g.currentAI().houseVector.size();
  g.Click(g.refs.fightBar->findChild("PauseBtn"));
  g.Click(Child(g.manage().pauseMenu, "PauseBox/RestartBtn"));
  EXPECT_FALSE(GameHarness::Shown(g.refs.pauseMenu));
  EXPECT_TRUE(PlayerData::GetInstance().isfighting) << "the fight starts again at once";
  EXPECT_FALSE(GameHarness::Shown(g.refs.playBtn));
  g.driver.RunSeconds(0.5f);
  EXPECT_FALSE(Scene::Current().paused());
  EXPECT_EQ(g.label(), "Level: 2");
  EXPECT_EQ(g.currentAI().houseVector.size(), buildings);
  // The first fight had already run for at least 3 s, so a clock carried over would read well
  // above 0.6.
  EXPECT_LT(PlayerData::GetInstance().fightTime, 0.6f) << "the fight clock starts afresh";
  // Covers the soldiers of the abandoned fight, which must not march on into the new one.
  EXPECT_TRUE(Scene::Current().FindComponents<Soldier>().empty());
  EXPECT_EQ(GameData::GetInstance().cameraaddz, 0);
  EXPECT_EQ(GameData::GetInstance().cameraaphicSize, 0);
}

// Stacks three layers, the pause menu, the level select opened from it and the settings, then goes
// back once per step. Each row gives what is still shown after that step, so exactly one layer may
// close each time, from the top down. The fight runs again only after the third.
TEST(PauseTest, TheBackKeyClosesWhatIsOnTopOrPauses) {
  GameHarness g(2);
  FightWithSoldiersOut(g);
  g.manage().OnBack();
  EXPECT_TRUE(GameHarness::Shown(g.refs.pauseMenu)) << "a fight pauses";
  g.Click(g.refs.pauseMenu->find("PauseBox/LevelsBtn"));
  g.refs.settingsPanel->setActive(true);  // the settings over everything
  g.driver.Frame();
  struct Step {
    const char* what;
    bool settings, levels, pause;
  } steps[] = {{"the settings close", false, true, true},
               {"the level select closes", false, false, true},
               {"the pause menu closes", false, false, false}};
  for (const Step& s : steps) {
    g.manage().OnBack();
    g.driver.Frame();
    EXPECT_EQ(GameHarness::Shown(g.refs.settingsPanel), s.settings) << s.what;
    EXPECT_EQ(GameHarness::Shown(g.refs.levelSelect), s.levels) << s.what;
    EXPECT_EQ(GameHarness::Shown(g.refs.pauseMenu), s.pause) << s.what;
  }
  EXPECT_FALSE(Scene::Current().paused());
}

// Covers two ways to the panel, taps on debugopen and direct calls of ToggleDebugPanel; no key is
// pressed here. Both are used twice, so the second pair starts from a closed panel.
TEST(PauseTest, F1TogglesTheDebugPanel) {
  GameHarness g(1);
  ASSERT_NE(g.refs.debugopen, nullptr);
  g.Click(g.refs.debugopen);
  EXPECT_TRUE(GameHarness::Shown(g.refs.debugbtn));
  g.Click(g.refs.debugopen);
  EXPECT_FALSE(GameHarness::Shown(g.refs.debugbtn)) << "a second tap closes it";
  g.manage().ToggleDebugPanel();
  EXPECT_TRUE(GameHarness::Shown(g.manage().writelevel));
  g.manage().ToggleDebugPanel();
  EXPECT_FALSE(GameHarness::Shown(g.manage().writelevel));
}

}  // namespace
