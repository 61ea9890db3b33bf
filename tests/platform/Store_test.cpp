// The persistent store: values survive a restart, a damaged file gives
// defaults with one error line, and the next write repairs it.

#include "platform/Store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Log.h"

namespace {
namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    Log::ClearCaptured();
    dir = fs::temp_directory_path() /
          ("tintwar_store_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    Store::Open(dir.string());
  }
  void TearDown() override {
    Store::CloseInMemory();
    fs::remove_all(dir);
  }
  std::string ReadFile() {
    std::ifstream in(Store::FilePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteFile(const std::string& text) {
    std::ofstream out(Store::FilePath(), std::ios::binary | std::ios::trunc);
    out << text;
  }
  int ErrorLines() {
    int n = 0;
    for (const LogLine& l : Log::Captured()) n += l.level == LogLevel::Error;
    return n;
  }
  fs::path dir;
};

TEST_F(StoreTest, ValuesSurviveARestart) {
  EXPECT_FALSE(Store::HasKey("levelInfo"));
  EXPECT_EQ(Store::GetInt("levelInfo", 1), 1);
  Store::SetInt("levelInfo", 12);
  Store::SetInt("mysoldierskin", -3);
  Store::SetInt("levelInfo", 13);
  Store::Reload();
  EXPECT_EQ(Store::GetInt("levelInfo"), 13);
  EXPECT_EQ(Store::GetInt("mysoldierskin"), -3);
  EXPECT_TRUE(Store::HasKey("mysoldierskin"));
  EXPECT_FALSE(fs::exists(Store::FilePath() + ".tmp")) << "no temporary file is left behind";
  EXPECT_EQ(ErrorLines(), 0);
  // Keys that could not be read back are refused.
  Store::SetInt("two words", 1);
  Store::SetInt("", 1);
  Store::Reload();
  EXPECT_FALSE(Store::HasKey("two words"));
  EXPECT_EQ(ErrorLines(), 2);
}

TEST_F(StoreTest, DamagedFileGivesDefaultsAndNextWriteRepairsIt) {
  Store::SetInt("levelInfo", 40);
  Store::SetInt("mydecorateskin", 2);
  const std::string good = ReadFile();
  std::string outOfRange = good;
  outOfRange.replace(outOfRange.find("40"), 2, "99999999999");
  std::string edited = good;
  edited.replace(edited.find("40"), 2, "41");
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"truncated", good.substr(0, good.size() - 5)},
      {"cut after a line", good.substr(0, good.find('\n') + 1)},
      {"garbage", std::string("\x00\xff\x13garbage\n", 12)},
      {"value out of range", outOfRange},
      {"edited value", edited},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Log::ClearCaptured();
    WriteFile(c.text);
    Store::Reload();
    EXPECT_FALSE(Store::HasKey("levelInfo"));
    EXPECT_EQ(Store::GetInt("levelInfo", 1), 1);
    EXPECT_EQ(ErrorLines(), 1);
    Store::SetInt("levelInfo", 7);
    Store::Reload();
    EXPECT_EQ(Store::GetInt("levelInfo"), 7);
    EXPECT_FALSE(Store::HasKey("mydecorateskin"));
    EXPECT_EQ(ErrorLines(), 1) << "the repaired file reads cleanly";
  }
}

TEST_F(StoreTest, MemoryOnlyStoreWritesNothing) {
  Store::CloseInMemory();
  EXPECT_EQ(Store::FilePath(), "");
  Store::SetInt("levelInfo", 3);
  EXPECT_EQ(Store::GetInt("levelInfo"), 3);
  EXPECT_FALSE(fs::exists(dir / "store.txt"));
}
}  // namespace
