// The persistent store: values survive a restart, a damaged file gives
// defaults with one error line, and the next write repairs it; a file that
// cannot be read is left alone; a kill in the middle of a save still leaves
// a store that reads back.

#include "platform/Store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/Log.h"

namespace {
namespace fs = std::filesystem;

// Drives the static Store against a real folder and checks both what it returns and what is left
// on disk. SetUp opens the store on a folder named after process and test, so parallel runs do not
// meet, and TearDown detaches the store before deleting that folder. Tests write through SetInt,
// tamper with the file or its surroundings, then call Reload or Open to make the store read again.
// Complaints are counted from the captured log, so a test clears that log just before the step
// whose errors it wants to count.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    Log::ClearCaptured();
    dir = fs::temp_directory_path() /
          ("tintwar_store_" + std::to_string(::getpid()) + "_" +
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
  // Passed to fs::exists so that a file system error gives false instead of an exception.
  std::error_code ec_;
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
  // One error for each refused key; the reload adds none.
  EXPECT_EQ(ErrorLines(), 2);
}

TEST_F(StoreTest, DamagedFileGivesDefaultsAndNextWriteRepairsIt) {
  Store::SetInt("levelInfo", 40);
  Store::SetInt("mydecorateskin", 2);
  const std::string good = ReadFile();
  std::string outOfRange = good;
  outOfRange.replace(outOfRange.find("40"), 2, "99999999999");
  std::string edited = good;
  // 41 is a valid number, so this case is only caught if the store checks more than whether each
  // value parses.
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
    // The second key is gone too, even where its line was intact: a damaged file is dropped whole,
    // not salvaged line by line.
    EXPECT_FALSE(Store::HasKey("mydecorateskin"));
    EXPECT_EQ(ErrorLines(), 1) << "the repaired file reads cleanly";
  }
}

TEST_F(StoreTest, AStoreThatCannotBeReadIsLeftAloneAndNeverWritten) {
  // Taken while the store is open, because CloseInMemory below makes FilePath() stop naming the
  // file.
  const std::string path = Store::FilePath();
  struct Case {
    const char* name;
    std::function<void()> make;
    std::function<bool()> stillThere;
  };
  auto isFifo = [path] { return fs::is_fifo(path); };
  const Case cases[] = {
      // A FIFO must not block the start (nobody writes into it).
      {"a FIFO", [path] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, isFifo},
      {"a link to /dev/zero", [path] { fs::create_symlink("/dev/zero", path); },
       [path] { return fs::is_symlink(path) && fs::read_symlink(path) == "/dev/zero"; }},
      {"a folder", [path] { fs::create_directories(fs::path(path) / "keep"); },
       [path] { return fs::exists(fs::path(path) / "keep"); }},
      {"a link loop", [path] { fs::create_symlink(path, path); },
       [path] { return fs::is_symlink(path) && fs::read_symlink(path) == path; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store::CloseInMemory();
    fs::remove_all(dir);
    // The folder must exist before make() runs, since neither mkfifo nor create_symlink creates
    // parent folders.
    fs::create_directories(dir);
    c.make();
    Log::ClearCaptured();
    Store::Open(dir.string());
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_TRUE(Log::CapturedContains("does not write over it"));
    EXPECT_TRUE(Store::LeavesFileAlone());
    Store::SetInt("levelInfo", 9);
    EXPECT_EQ(Store::GetInt("levelInfo"), 9) << "the run goes on in memory";
    EXPECT_EQ(ErrorLines(), 1) << "said once";
    EXPECT_TRUE(c.stillThere());
    EXPECT_FALSE(fs::exists(path + ".corrupt", ec_)) << "nothing was moved aside";
  }
}

TEST_F(StoreTest, AStoreWithoutReadPermissionKeepsItsProgress) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root (see the link loop case)";
  Store::SetInt("levelInfo", 8);
  const std::string saved = ReadFile();
  fs::permissions(Store::FilePath(), fs::perms::none);
  Log::ClearCaptured();
  Store::Reload();
  Store::SetInt("levelInfo", 1);
  // Access is given back only after the SetInt, so that ReadFile can compare the contents. A
  // rename over the file needs rights on the folder alone, so the file's mode by itself would not
  // have kept the store from replacing it.
  fs::permissions(Store::FilePath(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFile(), saved);
  EXPECT_EQ(ErrorLines(), 1);
}

TEST_F(StoreTest, AHugeStoreIsCorruptWithoutBeingRead) {
  Store::SetInt("levelInfo", 4);
  // 2^30 bytes is far above the 65536 limit that the error line names.
  fs::resize_file(Store::FilePath(), 1ull << 30);  // sparse: no disk, no memory
  Log::ClearCaptured();
  Store::Reload();
  EXPECT_FALSE(Store::HasKey("levelInfo"));
  EXPECT_EQ(ErrorLines(), 1);
  EXPECT_TRUE(Log::CapturedContains("is corrupt (larger than 65536 bytes)"));
  // Unlike a store that cannot be read, one judged corrupt is moved aside under this name.
  EXPECT_TRUE(fs::exists(Store::FilePath() + ".corrupt"));
  fs::remove(Store::FilePath() + ".corrupt");
  Store::SetInt("levelInfo", 5);
  Store::Reload();
  EXPECT_EQ(Store::GetInt("levelInfo"), 5);
}

TEST_F(StoreTest, LeftoversOfEarlierSavesDoNotBlockTheNextOne) {
  // A folder where an older build put its temporary file, and a temporary
  // file of a save that was killed before its rename.
  fs::create_directories(Store::FilePath() + ".tmp");
  const std::string stale = Store::FilePath() + ".tmp-AbC123";
  // The unnamed stream closes at the end of the statement, so the text is on file before Open
  // looks at the folder.
  std::ofstream(stale) << "half a store";
  Store::Open(dir.string());
  EXPECT_FALSE(fs::exists(stale)) << "the stale temporary file is removed";
  // Two rounds cover both a first save and one that replaces an existing file.
  for (int level : {2, 3}) {
    Store::SetInt("levelInfo", level);
    Store::Reload();
    EXPECT_EQ(Store::GetInt("levelInfo"), level);
  }
  EXPECT_EQ(ErrorLines(), 0);
  EXPECT_TRUE(fs::is_directory(Store::FilePath() + ".tmp")) << "not ours to remove";
}

TEST_F(StoreTest, AKillDuringSavesLeavesAStoreThatReadsBack) {
  // A child process saves as fast as it can and is killed at a different
  // moment each round; every time, the store reads back without a complaint.
  Store::SetInt("levelInfo", 1);
  int highest = 1;
  // The delay before the kill grows from 300 to 16400 microseconds, so the rounds hit different
  // points of the child's start and saves.
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = ::fork();
    // Must stop the test here: a failed fork gives -1, and kill(-1, SIGKILL) would signal every
    // process this user may signal.
    ASSERT_GE(child, 0);
    if (child == 0) {
      Store::Open(dir.string());
      // The loop has no exit, so the child never returns into the test framework or runs TearDown
      // on the shared folder.
      for (int i = Store::GetInt("levelInfo") + 1;; ++i) {
        Store::SetInt("levelInfo", i);
        Store::SetInt("mysoldierskin", i);
      }
    }
    ::usleep(static_cast<useconds_t>(300 + round * 700));
    ::kill(child, SIGKILL);
    int status = 0;
    // Waiting until the child is gone ensures that it no longer writes when the parent opens the
    // store.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    Log::ClearCaptured();
    Store::Open(dir.string());
    EXPECT_EQ(ErrorLines(), 0) << "the store is whole";
    // Each child counts on from what it found: a store from before the kill
    // holds that value or a later one, never anything older or damaged.
    EXPECT_GE(Store::GetInt("levelInfo"), highest);
    highest = std::max(highest, Store::GetInt("levelInfo"));
    // The child writes levelInfo first and then the same number here. Killed between the two at i
    // = 7, it leaves 7 and 6, so this value may lag but never lead.
    EXPECT_LE(Store::GetInt("mysoldierskin", 0), Store::GetInt("levelInfo"));
  }
  EXPECT_GT(highest, 2) << "the child got to save before it was killed";
  int leftovers = 0;
  for (const auto& e : fs::directory_iterator(dir))
    leftovers += e.path().filename().string().find(".tmp-") != std::string::npos;
  EXPECT_EQ(leftovers, 0) << "opening the store clears killed saves' temporary files";
}

TEST_F(StoreTest, MemoryOnlyStoreWritesNothing) {
  Store::CloseInMemory();
  EXPECT_EQ(Store::FilePath(), "");
  Store::SetInt("levelInfo", 3);
  EXPECT_EQ(Store::GetInt("levelInfo"), 3);
  // The file name is written out here, so it has to match the one the store uses or this check
  // would prove nothing.
  EXPECT_FALSE(fs::exists(dir / "store.txt"));
}
}  // namespace
