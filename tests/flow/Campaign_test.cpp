// The campaign file: what each level needs besides its map, read by header
// name; bad lines are skipped with a message and never stop the game.

#include "flow/Campaign.h"

#include <gtest/gtest.h>

#include "GameHarness.h"
#include "units/DollScript.h"

namespace {

class CampaignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Campaign::ResetInstance();
    Log::SetConsole(false);
    Log::ClearCaptured();
  }
  void TearDown() override { Campaign::ResetInstance(); }
  Campaign& campaign() { return Campaign::GetInstance(); }
};

TEST_F(CampaignTest, ReadsColumnsByTheirHeaderNames) {
  campaign().LoadText(
      "# a comment\n"
      "level,star3,doll,casual,star2\r\n"
      "\n"
      "1,20,0,0.95,35\n"
      "2,,1\n"
      "7,12.5,,0.8,30\n",
      "test.csv");
  EXPECT_TRUE(Log::Captured().empty());
  ASSERT_EQ(campaign().Levels().size(), 3u);
  EXPECT_EQ(campaign().LastLevel(), 7);
  const CampaignLevel* one = campaign().Level(1);
  ASSERT_NE(one, nullptr);
  EXPECT_FALSE(one->doll);
  EXPECT_EQ(one->star2, 35.0f);
  EXPECT_EQ(one->star3, 20.0f);
  EXPECT_EQ(one->columns.at("casual"), "0.95");
  EXPECT_TRUE(campaign().HasDoll(2));
  EXPECT_FALSE(campaign().Level(2)->star2.has_value());  // a short line leaves the rest empty
  EXPECT_EQ(campaign().Level(7)->star3, 12.5f);
  EXPECT_EQ(campaign().Level(3), nullptr);
  EXPECT_FALSE(campaign().HasDoll(3));
}

TEST_F(CampaignTest, BadLinesAreSkippedWithOneMessageEach) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"x,0,,", "is not a level number"},
      {"0,0,,", "is not a level number"},
      {"3,2,,", "doll must be 0 or 1"},
      {"3,0,-1,", "star2 and star3 must be seconds"},
      {"3,0,ten,", "star2 and star3 must be seconds"},
      {"3,0,1e9,", "star2 and star3 must be seconds"},
      {"3,0,1,2,3", "more fields than the header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Log::ClearCaptured();
    campaign().LoadText(std::string("level,doll,star2,star3\n1,1,,\n") + c.line + "\n", "c.csv");
    EXPECT_EQ(campaign().Levels().size(), 1u);  // level 1 still loads
    ASSERT_EQ(Log::Captured().size(), 1u);
    EXPECT_NE(Log::Captured()[0].text.find("c.csv:2: "), std::string::npos) << Log::Captured()[0].text;
    EXPECT_NE(Log::Captured()[0].text.find(c.message), std::string::npos) << Log::Captured()[0].text;
  }
  Log::ClearCaptured();
  campaign().LoadText("level,doll\n4,1\n4,0\n", "c.csv");
  EXPECT_TRUE(campaign().HasDoll(4));  // the first of two lines for one level counts
  EXPECT_EQ(Log::Captured().size(), 1u);
  campaign().LoadText("doll,level\n1,4\n", "c.csv");
  EXPECT_TRUE(campaign().Levels().empty());
}

TEST_F(CampaignTest, AMissingFileIsAnEmptyCampaign) {
  DataFiles::SetFolder(::testing::TempDir() + "no-such-data-folder");
  EXPECT_EQ(campaign().LastLevel(), 0);
  EXPECT_FALSE(campaign().HasDoll(5));
  EXPECT_TRUE(Log::CapturedContains("campaign.csv: not found"));
}

// The shipped campaign: levels 1 to 99, each with its map, and the boss doll
// standing where the file says and nowhere else (levels 5 and 10, then the
// levels whose number ends in 0 or 5 up to 90, but where a block opens).
TEST(CampaignDollTest, TheDollStandsOnTheLevelsTheCampaignNames) {
  // The shipped campaign, whatever data folder an earlier test left set.
  DataFiles::SetFolder(TINTWAR_SOURCE_DIR "/data");
  Campaign::ResetInstance();
  ASSERT_EQ(Campaign::GetInstance().LastLevel(), 99);
  int dolls = 0;
  for (int level = 1; level <= 99; ++level) {
    SCOPED_TRACE(level);
    GameHarness game(level);
    ASSERT_EQ(PlayerData::GetInstance().getLevelInfo(), level);  // its map is there
    const bool doll = game.current()->getComponentInChildren<DollScript>() != nullptr;
    EXPECT_EQ(doll, Campaign::GetInstance().HasDoll(level));
    const CampaignLevel* entry = Campaign::GetInstance().Level(level);
    ASSERT_NE(entry, nullptr);
    // Stars for every level, the faster win earning more.
    ASSERT_TRUE(entry->star2 && entry->star3);
    EXPECT_GT(*entry->star2, *entry->star3);
    dolls += doll;
  }
  EXPECT_TRUE(Campaign::GetInstance().HasDoll(5));
  EXPECT_TRUE(Campaign::GetInstance().HasDoll(90));
  EXPECT_FALSE(Campaign::GetInstance().HasDoll(51));  // forts round the centre, alone
  EXPECT_FALSE(Campaign::GetInstance().HasDoll(95));  // a scripted opening
  EXPECT_EQ(dolls, 18);
}

}  // namespace
