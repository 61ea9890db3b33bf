// The level number in the store, and the plain switches.

#include "flow/PlayerData.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Store.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a store in a folder of its own. The process id and the test's name are part of
// the folder name, so tests running side by side do not share levels.
class PlayerDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("tintwar-playerdata-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    Store::Open(folder_.string());
    PlayerData::ResetInstance();
  }
  void TearDown() override {
    // The store lets go of the folder before it is deleted.
    Store::CloseInMemory();
    fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_F(PlayerDataTest, StartsWithTheLaunchValues) {
  PlayerData& p = PlayerData::GetInstance();
  EXPECT_EQ(p.levelInfo, 1);
  EXPECT_TRUE(p.deadeffect);
  EXPECT_TRUE(p.isgrounddying);
  EXPECT_FALSE(p.isfighting);
}

TEST_F(PlayerDataTest, LevelNumberRulesOfTheStore) {
  struct Case {
    const char* name;
    bool write;
    int written;
    int expected;
  };
  const Case cases[] = {
      {"nothing stored reads as level 1", false, 0, 1},
      {"a stored 0 reads as level 1", true, 0, 1},
      {"a stored 7 reads as 7", true, 7, 7},
      {"a negative level is used as stored", true, -3, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Repeats the set-up so that each row starts from an empty store. Without it the 7 of one row
    // would stay as the level reached, and the next row, which stores -3, would find 7 under
    // levelInfo.
    Store::CloseInMemory();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    Store::Open(folder_.string());
    PlayerData::ResetInstance();
    PlayerData& p = PlayerData::GetInstance();
    if (c.write) {
      p.setLevelInfo(c.written);
      EXPECT_EQ(p.levelInfo, c.written);
      EXPECT_EQ(Store::GetInt("levelPlay"), c.written);
      EXPECT_EQ(Store::GetInt("levelInfo"), c.written) << "the first level stored is the level reached";
    }
    p.levelInfo = 12345;  // getLevelInfo must read the store, not the mirror
    EXPECT_EQ(p.getLevelInfo(), c.expected);
    // Reading also refreshes the mirror: the 12345 set above must have been replaced.
    EXPECT_EQ(p.levelInfo, c.expected);
  }
}

TEST_F(PlayerDataTest, LevelNumberSurvivesARestart) {
  PlayerData::GetInstance().setLevelInfo(7);
  Store::Reload();
  PlayerData::ResetInstance();
  // The order matters: the field holds its launch value of 1 until getLevelInfo reads the store
  // and overwrites it.
  EXPECT_EQ(PlayerData::GetInstance().levelInfo, 1);
  EXPECT_EQ(PlayerData::GetInstance().getLevelInfo(), 7);
}

// Two numbers are kept: levelPlay follows every call, while levelInfo only rises. After 12,
// storing 3 and then 4 leaves the level reached at 12, and storing 13 lifts it.
TEST_F(PlayerDataTest, PlayingAnEarlierLevelKeepsTheLevelReached) {
  PlayerData& p = PlayerData::GetInstance();
  for (int level = 1; level <= 12; ++level) p.setLevelInfo(level);  // won up to 12
  p.setLevelInfo(3);
  EXPECT_EQ(p.getLevelInfo(), 3);
  EXPECT_EQ(p.getLevelReached(), 12);
  p.setLevelInfo(4);  // the replayed level 3 won
  EXPECT_EQ(p.getLevelReached(), 12);
  Store::Reload();
  PlayerData::ResetInstance();
  EXPECT_EQ(PlayerData::GetInstance().getLevelInfo(), 4) << "a launch opens the level being played";
  EXPECT_EQ(PlayerData::GetInstance().getLevelReached(), 12);
  PlayerData::GetInstance().setLevelInfo(13);
  EXPECT_EQ(PlayerData::GetInstance().getLevelReached(), 13);
}

TEST_F(PlayerDataTest, AStoreWithOnlyTheOldLevelNumberMeansThatLevelReached) {
  // With no levelPlay stored, levelInfo answers for both numbers. Storing 2 then gives the level
  // played a key of its own, and the 8 stays as the level reached.
  Store::SetInt("levelInfo", 8);
  PlayerData& p = PlayerData::GetInstance();
  EXPECT_EQ(p.getLevelInfo(), 8);
  EXPECT_EQ(p.getLevelReached(), 8);
  p.setLevelInfo(2);
  EXPECT_EQ(Store::GetInt("levelInfo"), 8);
  EXPECT_EQ(p.getLevelReached(), 8);
}

TEST_F(PlayerDataTest, SwitchAccessorsReadAndWriteTheFields) {
  PlayerData& p = PlayerData::GetInstance();
  p.SetIsFighting(true);
  p.setDeadEffect(false);
  p.setGroundDye(false);
  // Field and getter are joined so that either one being wrong fails: both must be true here, and
  // neither may be true in the two checks below.
  EXPECT_TRUE(p.isfighting && p.GetIsFighting());
  EXPECT_FALSE(p.deadeffect || p.getDeadEffect());
  EXPECT_FALSE(p.isgrounddying || p.getGroundDye());
  PlayerData::ResetInstance();
  // The instance is fetched anew, since p refers to the one from before the reset.
  EXPECT_FALSE(PlayerData::GetInstance().isfighting);
}

}  // namespace
