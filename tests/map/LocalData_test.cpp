// Loading the current level's file from the data folder.

#include "map/LocalData.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "flow/PlayerData.h"
#include "platform/DataFiles.h"
#include "platform/Log.h"
#include "platform/Store.h"

namespace fs = std::filesystem;

namespace {

// Checks which level file gets loaded, how its text is cleaned into lines, and what remains after
// a failed load. Tests write files into a temporary data folder, pick a level through PlayerData,
// call InitInfo, and read back the lines, the parse and the captured log. The data folder and the
// log outlive a single test, so SetUp redirects the one and clears the other, and TearDown puts
// the earlier folder and the console output back.
class LocalDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // files.
    folder_ = fs::temp_directory_path() /
              ("tintwar-localdata-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_ / "maps");
    previousFolder_ = DataFiles::Folder();
    DataFiles::SetFolder(folder_.string());
    Store::CloseInMemory();
    PlayerData::ResetInstance();
    LocalData::ResetInstance();
    Log::SetConsole(false);
    Log::ClearCaptured();
  }
  void TearDown() override {
    DataFiles::SetFolder(previousFolder_);
    Store::CloseInMemory();
    Log::SetConsole(true);
    fs::remove_all(folder_);
  }
  void Write(const std::string& relative, const std::string& text) {
    // Binary mode keeps \r\n as written, and the temporary stream closes at the end of the
    // statement, so the file is complete before a test loads it.
    std::ofstream(folder_ / relative, std::ios::binary) << text;
  }
  size_t ErrorLines() const {
    size_t n = 0;
    for (const LogLine& l : Log::Captured()) n += l.level == LogLevel::Error;
    return n;
  }
  fs::path folder_;
  std::string previousFolder_;
};

TEST_F(LocalDataTest, LoadsTheCurrentLevelsFileCleaned) {
  Write("maps/map12.csv", "h,a,b\r\n\"r\",1,1,1\r\nl,5,5,5\r\nr0,\"2:5\",3:5\r\n");
  PlayerData::GetInstance().setLevelInfo(12);
  LocalData& data = LocalData::_Instance();
  ASSERT_TRUE(data.InitInfo());
  // Quotes and carriage returns are gone, and the newline that ends the file leaves an empty last
  // entry.
  EXPECT_EQ(data._infoDatas,
            (std::vector<std::string>{"h,a,b", "r,1,1,1", "l,5,5,5", "r0,2:5,3:5", ""}));
  EXPECT_TRUE(data.lastParse.ok);
  EXPECT_EQ(data.lastParse.rows, 2);
  EXPECT_EQ(ErrorLines(), 0u);
}

TEST_F(LocalDataTest, NoStoredLevelReadsTheFirstLevel) {
  Write("maps/map1.csv", "h,a\nr,1,1,1\nl,1,1,1\nr,2:1");
  ASSERT_TRUE(LocalData::_Instance().InitInfo());
  EXPECT_EQ(LocalData::_Instance()._infoDatas.back(), "r,2:1");
}

TEST_F(LocalDataTest, RefusedOrMissingFileKeepsThePreviousLinesAndLogsWhere) {
  Write("maps/map1.csv", "h,a\nr,1,1,1\nl,1,1,1\nr,2:1");
  Write("maps/map2.csv", "h,a,b\nr,1,1,1\nl,1,1,1\nr,2:1,0\nr,2:1,3:x");
  LocalData& data = LocalData::_Instance();
  ASSERT_TRUE(data.InitInfo());
  // A copy, because both failed loads below are compared with it.
  const std::vector<std::string> level1 = data._infoDatas;

  PlayerData::GetInstance().setLevelInfo(2);
  EXPECT_FALSE(data.InitInfo());
  EXPECT_EQ(data._infoDatas, level1);
  EXPECT_EQ(ErrorLines(), 1u);
  EXPECT_TRUE(Log::CapturedContains("maps/map2.csv:4:2: "));

  // Otherwise the error from level 2 would be counted again below, giving 2 instead of 1.
  Log::ClearCaptured();
  PlayerData::GetInstance().setLevelInfo(3);
  EXPECT_FALSE(data.InitInfo());
  EXPECT_EQ(data._infoDatas, level1);
  EXPECT_EQ(ErrorLines(), 1u);
  EXPECT_TRUE(Log::CapturedContains("maps/map3.csv"));
}

TEST_F(LocalDataTest, LoadFileTellsMissingFromEmpty) {
  Write("empty.txt", "");
  Write("some.txt", "a\r\n\"b\"");
  EXPECT_EQ(LocalData::LoadFile("some.txt"), "a\r\n\"b\"");  // raw: cleaning is InitInfo's
  EXPECT_EQ(LocalData::LoadFile("empty.txt"), "");
  EXPECT_EQ(LocalData::LoadFile("nothing.txt"), "");
  EXPECT_EQ(LocalData::TryLoadFile("empty.txt"), std::optional<std::string>(""));
  EXPECT_EQ(LocalData::TryLoadFile("nothing.txt"), std::nullopt);
  EXPECT_EQ(LocalData::LevelPath(12), "maps/map12.csv");
}

}  // namespace
