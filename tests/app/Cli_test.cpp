// The built executable, as scripts and level designers call it: help, a
// refused command line, a short headless run and the level checker.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
  RunResult Run(const std::string& args) {
    const fs::path out = folder_ / "stdout", err = folder_ / "stderr";
    const std::string command = std::string("'") + TINTWAR_BINARY + "' " + args + " </dev/null >'" +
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
