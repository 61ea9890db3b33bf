// Stars of a won level: thresholds from the campaign file or the board rule,
// the stars a fight time earns, the best kept in the store, and the win
// ribbon showing what was earned.

#include "flow/LevelStars.h"

#include <gtest/gtest.h>

#include "flow/Campaign.h"
#include "flow/GameHarness.h"

namespace {

class LevelStarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    Store::CloseInMemory();
    DataFiles::SetFolder(TINTWAR_SOURCE_DIR "/data");
    Campaign::ResetInstance();
  }
  void TearDown() override { Campaign::ResetInstance(); }
};

TEST_F(LevelStarsTest, ThresholdsComeFromTheCampaignElseFromTheBoard) {
  Campaign::GetInstance().LoadText(
      "level,doll,star2,star3\n"
      "1,0,40,25\n"
      "2,0,30,\n"     // only star2: star3 from the rule
      "4,0,20,35\n",  // star3 above star2: three stars are never easier than two
      "test.csv");
  struct Case {
    int level;
    float star2, star3;
    bool fromCampaign;
  } cases[] = {
      {1, 40, 25, true},
      {2, 30, 24, true},   // level 2 starts with 2 computer buildings: 12 s each
      {3, 72, 36, false},  // 3 computer buildings, not in the file
      {4, 20, 20, true},
      {10, 144, 72, false},  // 6 computer buildings (forts do not count)
      {500, 24, 12, false},  // no level file: one building's worth
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    const LevelStars::Thresholds t = LevelStars::For(c.level);
    EXPECT_EQ(t.star2, c.star2);
    EXPECT_EQ(t.star3, c.star3);
    EXPECT_EQ(t.fromCampaign, c.fromCampaign);
  }
}

TEST_F(LevelStarsTest, AWinEarnsOneToThreeStarsByItsFightTime) {
  LevelStars::Thresholds t;
  t.star2 = 40;
  t.star3 = 25;
  struct Case {
    float seconds;
    int stars;
  } cases[] = {{0, 3}, {25, 3}, {25.01f, 2}, {40, 2}, {40.5f, 1}, {1000, 1}};
  for (const Case& c : cases) EXPECT_EQ(LevelStars::Earned(t, c.seconds), c.stars) << c.seconds;
}

TEST_F(LevelStarsTest, TheBestResultOfALevelIsKept) {
  EXPECT_EQ(LevelStars::Best(5), 0);
  EXPECT_EQ(LevelStars::Record(5, 2), 2);
  EXPECT_EQ(LevelStars::Record(5, 1), 2) << "a slower win keeps the best";
  EXPECT_EQ(Store::GetInt("stars5"), 2);
  EXPECT_EQ(LevelStars::Record(5, 3), 3);
  EXPECT_EQ(LevelStars::Best(5), 3);
  EXPECT_EQ(LevelStars::Best(6), 0) << "levels are kept apart";
  Store::SetInt("stars7", 9);  // a store edited by hand
  EXPECT_EQ(LevelStars::Best(7), 3);
}

// Level 1 has one computer building: three stars within 12 s, two within 24 s.
TEST(LevelStarsGameTest, TheWinRibbonShowsTheStarsOfTheFightTime) {
  GameHarness g(1);
  // Half way between the shipped level's three-star and two-star times
  // (the fight clock runs from the play button, half a second before).
  const LevelStars::Thresholds t = LevelStars::For(1);
  ASSERT_LT(t.star2, 30);
  const float fight = (t.star3 + t.star2) / 2;
  g.Play();
  g.driver.RunSeconds(fight - 0.5f);
  ASSERT_TRUE(g.WinToScreen());
  EXPECT_NEAR(PlayerData::GetInstance().fightTime, fight, 0.1f);
  g.driver.RunSeconds(5);
  EXPECT_FALSE(PlayerData::GetInstance().fightClock) << "the clock stops at the winning capture";
  EXPECT_NEAR(PlayerData::GetInstance().fightTime, fight, 0.1f);
  EXPECT_EQ(g.manage().lastStars, 2);
  EXPECT_EQ(Store::GetInt("stars1"), 2);
  const char* shown[3] = {"Texture/UI/star", "Texture/UI/star", "Texture/UI/staroff"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g.manage().winStars[i]->ui()->picture, shown[i]) << i;
    EXPECT_EQ(g.manage().winStars[i]->localScale(), Vec3(1, 1, 1)) << "popped in";
  }

  // The same level again, slower: one star on the ribbon, two kept as the best.
  PlayerData::GetInstance().setLevelInfo(1);
  ASSERT_TRUE(g.NextToFight());
  g.driver.RunSeconds(30);
  ASSERT_TRUE(g.WinToScreen());
  EXPECT_EQ(g.manage().lastStars, 1);
  EXPECT_EQ(Store::GetInt("stars1"), 2);
}

}  // namespace
