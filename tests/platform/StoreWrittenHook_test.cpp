// The store's written hook: the browser backend copies the save folder to
// lasting storage from it, so it must run after every write that reached the
// file, and only then.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/Log.h"
#include "platform/Store.h"

namespace {
namespace fs = std::filesystem;

class StoreWrittenHook : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    // One folder per test and process: ctest runs the tests side by side.
    dir = fs::temp_directory_path() /
          ("tintwar_store_hook_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
           std::to_string(::getpid()));
    fs::remove_all(dir);
    Store::SetWrittenHook([this] {
      ++calls;
      fileExisted = fs::exists(Store::FilePath());
    });
  }
  void TearDown() override {
    Store::SetWrittenHook(nullptr);
    Store::CloseInMemory();
    fs::remove_all(dir);
  }
  fs::path dir;
  int calls = 0;
  bool fileExisted = false;
};

TEST_F(StoreWrittenHook, RunsAfterEachWriteThatReachedTheFile) {
  Store::Open(dir.string());
  EXPECT_EQ(calls, 0) << "opening reads only";
  Store::SetInt("levelInfo", 3);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(fileExisted) << "the hook runs once the file is in place";
  Store::SetInt("levelInfo", 4);
  EXPECT_EQ(calls, 2);
  Store::SetInt("bad key with spaces", 1);
  EXPECT_EQ(calls, 2) << "a refused key writes nothing";
}

TEST_F(StoreWrittenHook, SilentWhenNothingWasWritten) {
  Store::SetInt("levelInfo", 3);  // memory only: no folder
  EXPECT_EQ(calls, 0);
  Store::Open(dir.string());
  // A folder where the file belongs: the rename over it fails, even for root.
  fs::create_directories(fs::path(Store::FilePath()) / "blocker");
  Store::SetInt("levelInfo", 5);
  EXPECT_EQ(calls, 0) << "a failed write must not be copied as if it were saved";
}

}  // namespace
