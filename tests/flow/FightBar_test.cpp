// The fight's own controls through the real scene: shown only in a fight,
// the share of troops a drag sends, and the x2 speed, which the window runs
// as two game steps and a headless run never does.

#include "flow/FightBar.h"

#include <gtest/gtest.h>

#include "flow/GameHarness.h"

namespace {

SceneObject* Part(const GameHarness& g, const char* path) { return g.refs.fightBar->find(path); }

TEST(FightBarTest, TheControlsShowOnlyInAFight) {
  GameHarness g(2);
  for (const char* part : {"PauseBtn", "ShareBar", "SpeedBtn"})
    EXPECT_FALSE(GameHarness::Shown(Part(g, part))) << "start screen: " << part;
  g.Play();
  for (const char* part : {"PauseBtn", "ShareBar", "SpeedBtn"})
    EXPECT_TRUE(GameHarness::Shown(Part(g, part))) << "fight: " << part;
  ASSERT_TRUE(g.WinToScreen());
  for (const char* part : {"PauseBtn", "ShareBar", "SpeedBtn"})
    EXPECT_FALSE(GameHarness::Shown(Part(g, part))) << "win screen: " << part;
}

TEST(FightBarTest, TheShareButtonsChooseWhatADragSends) {
  GameHarness g(2);
  g.Play();
  EXPECT_EQ(PlayerData::GetInstance().troopShare, 1) << "all, as the game always did";
  struct Case {
    const char* button;
    int share;
  } cases[] = {{"ShareBar/ShareHalf", 2}, {"ShareBar/ShareQuarter", 4}, {"ShareBar/ShareAll", 1}};
  for (const Case& c : cases) {
    g.Click(Part(g, c.button));
    EXPECT_EQ(PlayerData::GetInstance().troopShare, c.share) << c.button;
    EXPECT_EQ(Part(g, c.button)->ui()->color, (Color{0.2f, 0.6f, 0.95f, 1})) << "marked";
  }
}

TEST(FightBarTest, X2RunsTwoStepsAFrameInTheWindowOnlyDuringAFight) {
  GameHarness g(2);
  g.Play();
  EXPECT_EQ(Application::stepsPerTick(), 1);
  g.Click(Part(g, "SpeedBtn"));
  EXPECT_TRUE(PlayerData::GetInstance().doubleSpeed);
  EXPECT_EQ(Application::stepsPerTick(), 2);
  // The headless driver steps once a frame whatever the speed says.
  const double before = Time::time();
  g.driver.Frames(60);
  EXPECT_NEAR(Time::time() - before, 1.0, 1e-4);
  ASSERT_TRUE(g.WinToScreen());
  EXPECT_EQ(Application::stepsPerTick(), 1) << "the end screens run at the normal speed";
  ASSERT_TRUE(g.NextToFight());
  EXPECT_EQ(Application::stepsPerTick(), 2) << "the choice lasts into the next fight";
  g.Click(Part(g, "SpeedBtn"));
  EXPECT_EQ(Application::stepsPerTick(), 1);
}

}  // namespace
