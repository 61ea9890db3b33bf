// The built executable, as scripts and level designers call it: help, a
// refused command line, a short headless run and the level checker.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Store.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("tintwar-cli-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs the game with the arguments (already quoted for the shell), its
  // store in this test's own folder unless the arguments say otherwise.
  // `shell` goes before the program on the shell's line (limits, traps).
  RunResult Run(const std::string& args, const std::string& shell = "") {
    const fs::path out = folder_ / "stdout", err = folder_ / "stderr";
    const std::string command = shell + "'" + TINTWAR_BINARY + "' " + args + " </dev/null >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    RunResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Read(out);
    r.err = Read(err);
    return r;
  }
  std::string SaveDir() const { return "--save-dir '" + (folder_ / "save").string() + "'"; }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static int CountLines(const std::string& text, const std::string& containing) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);)
      if (line.find(containing) != std::string::npos) ++n;
    return n;
  }
  fs::path folder_;
};

TEST_F(CliTest, HelpListsTheOptionsAndSucceeds) {
  RunResult r = Run("--help");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.rfind("usage: tintwar", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("--check-levels"), std::string::npos);
}

TEST_F(CliTest, BadCommandLinesGiveUsageAndExitCode2) {
  for (const char* args :
       {"--no-such-option", "--headless --frames ten", "--headless --dt", "stray"}) {
    SCOPED_TRACE(args);
    RunResult r = Run(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("usage: tintwar"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

TEST_F(CliTest, ShortHeadlessRunsExitZero) {
  for (const char* args :
       {"--headless --frames 10", "--headless --seconds 0.5 --dt 0.05 --seed 7"}) {
    SCOPED_TRACE(args);
    RunResult r = Run(std::string(args) + " " + SaveDir());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("result: "), std::string::npos) << r.out;
  }
}

// The store goes where --save-dir says and carries the level to the next
// run. --level starts at another level, which the game then keeps as its
// stored level, as it does for every level it starts.
TEST_F(CliTest, ProgressIsKeptInTheSaveFolder) {
  RunResult win = Run("--headless --autoplay --levels 1 " + SaveDir());
  ASSERT_EQ(win.exitCode, 0) << win.err;
  ASSERT_NE(win.out.find("level 1: win"), std::string::npos) << win.out;

  struct Case {
    std::string args;
    const char* firstLevel;
  };
  const std::string otherSave = "--save-dir '" + (folder_ / "other").string() + "'";
  // clang-format off
  const Case cases[] = {
      {SaveDir(), "\"level\":2,"},
      {otherSave, "\"level\":1,"},
      {SaveDir(), "\"level\":2,"},
      {SaveDir() + " --level 5", "\"level\":5,"},
      {SaveDir(), "\"level\":5,"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const fs::path trace = folder_ / "trace.jsonl";
    RunResult r = Run("--headless --frames 10 --trace '" + trace.string() + "' " + c.args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(Read(trace));
    std::string start;
    for (std::string line; std::getline(lines, line);)
      if (line.find("\"level_start\"") != std::string::npos) {
        start = line;
        break;
      }
    EXPECT_NE(start.find(c.firstLevel), std::string::npos) << start;
  }
}

TEST_F(CliTest, ShippedLevelsPassTheChecker) {
  const fs::path maps = fs::path(TINTWAR_SOURCE_DIR) / "data" / "maps";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(maps))
    if (entry.path().extension() == ".csv") ++files;
  ASSERT_GT(files, 0) << "no level files in " << maps;

  RunResult r = Run("--check-levels '" + maps.string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(CountLines(r.out, ": ok ("), files) << r.out;

  // Without paths the checker reads the data folder copied beside the
  // executable, which must hold the same levels.
  RunResult beside = Run("--check-levels");
  EXPECT_EQ(beside.exitCode, 0) << beside.out << beside.err;
  EXPECT_EQ(CountLines(beside.out, ": ok ("), files) << beside.out;
}

TEST_F(CliTest, RefusedLevelFileExitsOne) {
  const fs::path broken = folder_ / "map1.csv";
  std::ofstream(broken) << "h,a,b\nr,1,1,1\nl,1,1,1\nr,2:x,0\n";
  RunResult r = Run("--check-levels '" + broken.string() + "'");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find(broken.string() + ":3:1:"), std::string::npos) << r.out;
}

// A device of the test's own where one may be made (as root, a broken check
// would replace /dev/full itself); otherwise /dev/full, which this user
// cannot replace.
std::string OwnDevice(const fs::path& folder) {
  const fs::path own = folder / "full";
  return ::mknod(own.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0 ? own.string() : "/dev/full";
}

TEST_F(CliTest, ATraceThatCannotBeWrittenFailsTheRun) {
  fs::create_directories(folder_ / "folder");
  const std::string device = OwnDevice(folder_);
  struct Case {
    std::string target;
    int exitCode;
    const char* says;
  } cases[] = {
      {device, 2, "a device"},
      {(folder_ / "folder").string(), 2, "a folder"},
      {(folder_ / "none" / "t.jsonl").string(), 2, "cannot make"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    RunResult r = Run("--headless --frames 5 --trace '" + c.target + "' " + SaveDir());
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("result:"), std::string::npos) << "nothing ran";
  }
  struct stat st {};
  ASSERT_EQ(::stat(device.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_TRUE(fs::is_empty(folder_ / "folder"));

  // A disk that fills up during the run (files may not grow past 2 KiB):
  // the run fails with the reason, and the old trace stays as it was.
  const fs::path trace = folder_ / "trace.jsonl";
  std::ofstream(trace) << "old\n";
  RunResult full = Run("--headless --autoplay --seconds 30 --trace '" + trace.string() + "' " +
                           SaveDir(),
                       "trap '' XFSZ; ulimit -f 4; ");
  EXPECT_EQ(full.exitCode, 1) << full.err;
  EXPECT_NE(full.err.find("cannot write " + trace.string()), std::string::npos) << full.err;
  EXPECT_EQ(Read(trace), "old\n");
  for (const auto& e : fs::directory_iterator(folder_))
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// No bad start can lower the stored progress: with level 8 stored, each of
// these runs leaves it at 8.
TEST_F(CliTest, NoBadStartLowersTheStoredLevel) {
  const fs::path shipped = fs::path(TINTWAR_SOURCE_DIR) / "data" / "maps";
  const fs::path empty = folder_ / "empty";
  fs::create_directories(empty);
  const fs::path broken = folder_ / "broken";
  fs::create_directories(broken / "maps");
  std::ofstream(broken / "maps" / "map1.csv") << "h,a\nr,1,1,1\nl,1,1,1\nr,2:x";
  const fs::path partial = folder_ / "partial";
  fs::create_directories(partial / "maps");
  for (int level = 1; level <= 3; ++level) {
    const std::string name = "map" + std::to_string(level) + ".csv";
    fs::copy_file(shipped / name, partial / "maps" / name);
  }
  const std::string device = OwnDevice(folder_);
  auto data = [](const fs::path& p) { return " --data-dir '" + p.string() + "'"; };
  struct Case {
    std::string args;
    int exitCode;
  } cases[] = {
      {"--headless --frames 30" + data(folder_ / "missing"), 1},
      {"--headless --frames 30" + data(empty), 1},
      {"--headless --frames 30" + data(broken), 1},
      // Levels 1 to 3 only: level 3 is played, and won, without being stored.
      {"--headless --autoplay --levels 1 --dt 0.2" + data(partial), 0},
      {"--headless --frames 30 --level 999999", 0},
      {"--headless --frames 30 --level 0", 2},
      {"--headless --frames 30 --level 1000001", 2},
      {"--headless --dt 1e-50", 2},
      {"--headless --frames 30 --trace '" + device + "'", 2},
      {"--headless --frames 30 --trace '" + folder_.string() + "'", 2},
  };
  const std::string save = (folder_ / "save").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Store::Open(save);
    Store::SetInt("levelInfo", 8);
    Store::CloseInMemory();
    RunResult r = Run(c.args + " " + SaveDir());
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    Store::Open(save);
    EXPECT_EQ(Store::GetInt("levelInfo"), 8) << r.out << r.err;
    Store::CloseInMemory();
    if (c.exitCode == 1 && c.args.find("--headless") != std::string::npos) {
      EXPECT_NE(r.err.find("no level to play"), std::string::npos) << r.err;
    }
  }
}

TEST_F(CliTest, DataDirPointsTheCheckerElsewhere) {
  fs::create_directories(folder_ / "data" / "maps");
  std::ofstream(folder_ / "data" / "maps" / "map1.csv") << "h,a,b\nr,1,1,1\nl,9,9,9\nr,2:5,0\n";
  RunResult r = Run("--check-levels --data-dir '" + (folder_ / "data").string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(CountLines(r.out, ": ok ("), 1) << r.out;
}

// A folder of levels as a designer rates it: a row per level in level
// order, the doll taken from the campaign file beside the maps folder, the
// JSON written, and a refused file named (exit 1) while the rest are rated.
TEST_F(CliTest, RateLevelsPrintsARowPerLevelAndTheJson) {
  const fs::path maps = folder_ / "data" / "maps";
  fs::create_directories(maps);
  std::ofstream(maps / "map3.csv") << "h,a,b,c,d\nr,0,0,0\nl,30,20,5\nr,2:30,0,0,3:0\n";
  std::ofstream(maps / "map12.csv") << "h,a,b,c,d\nr,0,0,0\nl,30,20,5\nr,2:30,0,0,3:0\n";
  std::ofstream(folder_ / "data" / "campaign.csv") << "level,doll\n12,1\n";
  const fs::path json = folder_ / "r.json";
  RunResult r = Run("--rate-levels '" + maps.string() + "' --seeds 2 --jobs 2 --json '" +
                    json.string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(CountLines(r.out, " sharp 100% "), 2) << r.out;
  const size_t three = r.out.find("map3.csv (level 3):");
  const size_t twelve = r.out.find("map12.csv (level 12, doll):");
  ASSERT_NE(three, std::string::npos) << r.out;
  ASSERT_NE(twelve, std::string::npos) << r.out;
  EXPECT_LT(three, twelve);
  EXPECT_NE(r.err.find("rating: 16 of 16 runs, 2 of 2 levels"), std::string::npos) << r.err;
  const std::string figures = Read(json);
  EXPECT_NE(figures.find("\"seeds\": 2"), std::string::npos) << figures;
  EXPECT_NE(figures.find("\"level\": 12, \"doll\": true"), std::string::npos) << figures;

  std::ofstream(maps / "map4.csv") << "h,a,b\nr,1,1,1\nl,1,1,1\nr,2:x,0\n";
  RunResult refused = Run("--rate-levels '" + maps.string() + "' --seeds 1");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("map4.csv:3:1:"), std::string::npos) << refused.err;
  EXPECT_EQ(CountLines(refused.out, " sharp "), 2) << refused.out;
}

// A generated level is a file the strict checker takes; the retuner names a
// file it cannot read and writes nothing.
TEST_F(CliTest, GenerateLevelWritesAFileTheStrictCheckerTakes) {
  const fs::path made = folder_ / "map40.csv";
  RunResult r = Run("--generate-level 40 --seed 3 --out '" + made.string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("level 40: "), std::string::npos) << r.err;
  RunResult check = Run("--check-levels --strict '" + made.string() + "'");
  EXPECT_EQ(check.exitCode, 0) << check.out;

  RunResult again = Run("--generate-level 40 --seed 3");
  EXPECT_EQ(again.out, Read(made) + "\n");  // the same seed, the same level
  RunResult shaped = Run("--generate-level 40 --seed 3 --layout siege+rings");
  EXPECT_EQ(shaped.exitCode, 0) << shaped.err;
  EXPECT_EQ(shaped.out.rfind("level40 siege+rings,", 0), 0u) << shaped.out;

  RunResult missing = Run("--retune '" + (folder_ / "none.csv").string() + "' --out '" +
                          (folder_ / "out.csv").string() + "'");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("none.csv:0:0: cannot read the file"), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(folder_ / "out.csv"));
}

}  // namespace
