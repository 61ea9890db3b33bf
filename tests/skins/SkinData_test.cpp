// The skin record: the player's two choices in the store, the computer
// camps' soldier skins, and the unlock tables.

#include "skins/SkinData.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Log.h"
#include "platform/Store.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a store in a real folder, because the restart test has to read the choices back
// from disk. The process id and test name in the path keep tests that run side by side apart.
class SkinDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("tintwar-skindata-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    Store::Open(folder_.string());
    // Reset after the store is opened, so that the new record takes its choices from this folder.
    SkinData::ResetInstance();
    Log::SetConsole(false);
    Log::ClearCaptured();
  }
  void TearDown() override {
    Log::SetConsole(true);
    // The store lets go of the folder before it is deleted.
    Store::CloseInMemory();
    fs::remove_all(folder_);
  }
  // Fetches the instance on every call, because a reference kept across ResetInstance would
  // outlive its object.
  SkinData& skins() { return SkinData::GetInstance(); }
  fs::path folder_;
};

TEST_F(SkinDataTest, FirstRunGivesSkinOneOfBothTypes) {
  EXPECT_EQ(skins().GetSkin(0, 1), 1);
  EXPECT_EQ(skins().GetSkin(0, 2), 1);
  // A stored 0 counts as no choice and still gives skin 1.
  Store::SetInt("mysoldierskin", 0);
  EXPECT_EQ(skins().GetSkin(0, 1), 1);
}

TEST_F(SkinDataTest, PlayersChoicesAreStoredAndSurviveARestart) {
  skins().SetSkin(0, 4, 1);
  EXPECT_EQ(Store::GetInt("mysoldierskin"), 4);
  EXPECT_EQ(skins().soldierskin[0], 4);
  EXPECT_FALSE(skins().isrefresh);
  skins().SetSkin(0, 3, 2);
  EXPECT_EQ(Store::GetInt("mydecorateskin"), 3);
  EXPECT_TRUE(skins().GetiIsRefresh());

  // Together these two lines stand for a restart: the store is read again and the record loses
  // what it held in memory, so 4 and 3 must come from the file. The refresh flag is not kept and
  // starts false.
  Store::Reload();
  SkinData::ResetInstance();
  EXPECT_EQ(skins().GetSkin(0, 1), 4);
  EXPECT_EQ(skins().GetSkin(0, 2), 3);
  EXPECT_FALSE(skins().isrefresh);
}

TEST_F(SkinDataTest, ComputerCampsHaveSoldierSkinsButNoDecoration) {
  skins().SetSkin(2, 5, 1);
  EXPECT_EQ(skins().GetSkin(2, 1), 5);
  EXPECT_EQ(skins().GetSkin(3, 1), 0);  // not drawn yet
  EXPECT_FALSE(Store::HasKey("mysoldierskin"));
  // A computer camp's decoration is always skin 1, and choosing one does nothing.
  EXPECT_EQ(skins().GetSkin(2, 2), 1);
  skins().SetSkin(1, 4, 2);
  EXPECT_FALSE(skins().isrefresh);
  EXPECT_FALSE(Store::HasKey("mydecorateskin"));
  // Unknown skin types and camp slots change nothing.
  skins().SetSkin(0, 2, 3);
  skins().SetSkin(4, 2, 1);
  skins().SetSkin(-1, 2, 1);
  // Four camp slots, 0 to 3, with the player in slot 0. Only the very first call of this test left
  // a mark, the 5 in slot 2.
  EXPECT_EQ(skins().soldierskin, (std::array<int, 4>{0, 0, 5, 0}));
  EXPECT_FALSE(Store::HasKey("mysoldierskin"));
}

TEST_F(SkinDataTest, CountsAndUnlockTables) {
  EXPECT_EQ(skins().GetSkinNum(1), 5);
  EXPECT_EQ(skins().GetSkinNum(2), 5);
  EXPECT_EQ(skins().GetSkinNum(3), 0);
  EXPECT_EQ(skins().GetSkinlimitnum(1), (std::array<int, 5>{0, 0, 5, 10, 20}));
  // The decoration table for 2 and for any other number, and the table itself.
  EXPECT_EQ(&skins().GetSkinlimitnum(2), &skins().skinlimitnum2);
  EXPECT_EQ(&skins().GetSkinlimitnum(7), &skins().skinlimitnum2);
  EXPECT_NE(&skins().skinlimitnum1, &skins().skinlimitnum2);
}

TEST_F(SkinDataTest, AStoredNumberThatIsNoSkinFallsBackToSkinOneWithOneLogLine) {
  Store::SetInt("mysoldierskin", 9);
  Store::SetInt("mydecorateskin", -2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(skins().GetSkin(0, 1), 1);
    EXPECT_EQ(skins().GetSkin(0, 2), 1);
  }
  size_t errors = 0;
  for (const LogLine& l : Log::Captured()) errors += l.level == LogLevel::Error;
  // Three rounds read both bad keys, six reads in all, yet each key is reported just once.
  EXPECT_EQ(errors, 2u);
  EXPECT_TRUE(Log::CapturedContains("mysoldierskin"));
}

}  // namespace
