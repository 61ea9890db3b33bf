// The level select, played through the real scene: every campaign level as
// a tile, open up to the level reached and locked after it, with the best
// stars; picking a level keeps the progress; pages of twenty.

#include "flow/LevelSelect.h"

#include <gtest/gtest.h>

#include "flow/Campaign.h"
#include "flow/GameHarness.h"
#include "flow/LevelStars.h"
#include "support/DataFolder.h"

namespace {

// A data folder with a campaign of `levels` levels whose first `files` have
// a level file (copies of the shipped levels 1 to 10 in turn).
class CampaignFolder : public DataFolder {
 public:
  CampaignFolder(int levels, int files) {
    for (int n = 1; n <= files; ++n) CopyShippedLevel((n - 1) % 10 + 1, n);
    std::string campaign = "level,doll,star2,star3\n";
    for (int n = 1; n <= levels; ++n) campaign += std::to_string(n) + ",0,,\n";
    Write("campaign.csv", campaign);
  }
};

LevelSelect& Screen(const GameHarness& g) { return *g.refs.levelSelect->getComponent<LevelSelect>(); }
SceneObject* Tile(const GameHarness& g, int i) { return Screen(g).tiles[i - 1].get(); }

TEST(LevelSelectTest, PlayingLevel3AfterReaching12KeepsTheProgress) {
  CampaignFolder data(12, 12);
  GameHarness g(12, 0, 1.0f / 60.0f, data.path());
  EXPECT_EQ(g.label(), "Level: 12");
  g.Click(g.refs.levelsBtn);
  ASSERT_TRUE(GameHarness::Shown(g.refs.levelSelect));
  EXPECT_TRUE(Scene::Current().paused());
  for (int i = 1; i <= 12; ++i) EXPECT_TRUE(Screen(g).TileOpen(i - 1)) << i;
  EXPECT_FALSE(GameHarness::Shown(Tile(g, 13))) << "the campaign has 12 levels";

  g.Click(Tile(g, 3));
  EXPECT_FALSE(GameHarness::Shown(g.refs.levelSelect));
  EXPECT_EQ(g.label(), "Level: 3");
  EXPECT_TRUE(GameHarness::Shown(g.refs.playBtn)) << "the start screen of the picked level";
  EXPECT_EQ(Store::GetInt("levelPlay"), 3);
  EXPECT_EQ(Store::GetInt("levelInfo"), 12);

  g.Play();
  ASSERT_TRUE(g.WinToScreen());
  EXPECT_EQ(PlayerData::GetInstance().getLevelInfo(), 4) << "the next level is the one after 3";
  EXPECT_EQ(Store::GetInt("levelInfo"), 12) << "winning level 3 again lowers nothing";
  EXPECT_EQ(LevelStars::Best(3), 3);
  ASSERT_TRUE(g.NextToFight());
  EXPECT_EQ(g.label(), "Level: 4");

  // The pause menu's way to the level select: 12 still open, 3 shows its stars.
  g.Click(g.refs.fightBar->findChild("PauseBtn"));
  g.Click(g.refs.pauseMenu->find("PauseBox/LevelsBtn"));
  ASSERT_TRUE(GameHarness::Shown(g.refs.levelSelect));
  EXPECT_TRUE(Screen(g).TileOpen(11));
  EXPECT_EQ(Tile(g, 3)->findChild("Star3")->ui()->picture, "Texture/UI/star");
  EXPECT_EQ(Tile(g, 5)->findChild("Star1")->ui()->picture, "Texture/UI/staroff");
  g.Click(g.refs.levelSelect->findChild("LevelsClose"));
  EXPECT_TRUE(GameHarness::Shown(g.refs.pauseMenu)) << "closing comes back to the pause menu";
  g.Click(g.refs.pauseMenu->find("PauseBox/LevelsBtn"));
  g.Click(Tile(g, 12));
  EXPECT_EQ(g.label(), "Level: 12");
  EXPECT_FALSE(GameHarness::Shown(g.refs.pauseMenu));
  EXPECT_FALSE(PlayerData::GetInstance().isfighting) << "the fight left for the start screen";
  g.driver.Frame();
  EXPECT_FALSE(Scene::Current().paused());
  g.Play();
  EXPECT_EQ(GameData::GetInstance().cameraaddz, 0);
  EXPECT_EQ(GameData::GetInstance().cameraaphicSize, 0);
}

TEST(LevelSelectTest, LevelsAfterTheOneReachedAreLockedAndLevelsWithoutAFileToo) {
  CampaignFolder data(12, 9);  // levels 10 to 12 have no file yet
  GameHarness g(4, 0, 1.0f / 60.0f, data.path());
  g.Click(g.refs.levelsBtn);
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(Screen(g).TileOpen(i - 1)) << i;
  for (int i = 5; i <= 12; ++i) {
    EXPECT_FALSE(Screen(g).TileOpen(i - 1)) << i;
    EXPECT_TRUE(Tile(g, i)->findChild("Lock")->activeSelf()) << i;
  }
  g.Click(Tile(g, 5));
  EXPECT_TRUE(GameHarness::Shown(g.refs.levelSelect)) << "a locked tile does nothing";
  EXPECT_EQ(g.label(), "Level: 4");
  // Reached 12 but 10 to 12 lack their files: still locked.
  Store::SetInt("levelInfo", 12);
  Screen(g).Open();
  EXPECT_TRUE(Screen(g).TileOpen(8));
  EXPECT_FALSE(Screen(g).TileOpen(9));
  EXPECT_FALSE(g.manage().GoToLevel(10));
  EXPECT_EQ(g.label(), "Level: 4");
}

TEST(LevelSelectTest, TwentyLevelsAPageOpeningOnThePageOfTheLevelPlayed) {
  CampaignFolder data(45, 45);
  GameHarness g(27, 0, 1.0f / 60.0f, data.path());
  g.Click(g.refs.levelsBtn);
  LevelSelect& s = Screen(g);
  EXPECT_EQ(s.PageCount(), 3);
  EXPECT_EQ(s.page, 1) << "level 27 is on the second page";
  EXPECT_EQ(Tile(g, 1)->findChild("Number")->label()->text, "21");
  EXPECT_EQ(s.pageLabel->label()->text, "2 / 3");
  g.Click(s.nextBtn);
  EXPECT_EQ(s.page, 2);
  EXPECT_FALSE(GameHarness::Shown(s.nextBtn)) << "no page after the last";
  EXPECT_TRUE(GameHarness::Shown(Tile(g, 5)));  // level 45
  EXPECT_FALSE(GameHarness::Shown(Tile(g, 6)));
  EXPECT_FALSE(s.TileOpen(0)) << "level 41 is beyond the level reached";
  g.Click(s.prevBtn);
  g.Click(s.prevBtn);
  EXPECT_EQ(s.page, 0);
  EXPECT_FALSE(GameHarness::Shown(s.prevBtn));
  g.Click(Tile(g, 20));
  EXPECT_EQ(g.label(), "Level: 20");
}

}  // namespace
