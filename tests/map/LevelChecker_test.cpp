// The level designers' checker: one verdict line per file, exit code 1 when
// any file is refused, and every shipped level must pass.

#include "app/LevelChecker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "map/LevelFile.h"
#include "platform/DataFiles.h"

namespace fs = std::filesystem;

namespace {

// The tests call RunLevelChecker in process with a list of paths and a string stream, then compare
// the exit code and the printed verdicts. Most build their level files in a folder of their own,
// made in SetUp and deleted in TearDown. The ShippedLevels tests read the real maps of the source
// tree instead, and the last of them skips the checker and uses LevelFile directly to compare
// layouts.
class LevelCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running in parallel apart; with a shared folder, one
    // test's TearDown would delete the files another is still reading.
    folder_ = fs::temp_directory_path() /
              ("tintwar-checker-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string Write(const std::string& name, const std::string& text) {
    fs::path p = folder_ / name;
    // Binary mode keeps the CR LF pairs as written, and the temporary stream closes at the end of
    // the statement, so the file is complete before the checker opens it. A subfolder in the name
    // must already exist.
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  fs::path folder_;
};

TEST_F(LevelCheckerTest, GoodFileIsOkWithItsSize) {
  // The size counts three rows for two grid lines because the final line feed adds an empty one.
  // The buildings are 2:5, 3:5 and 1:3; 1:00 is a ground tile.
  const std::string file =
      Write("map1.csv", "h,a,b,c\r\nr,1,1,1\r\nl,9,9,9\r\nr,2:5,0,3:5\r\nr,1:3,1:00,0\r\n");
  std::ostringstream out;
  EXPECT_EQ(RunLevelChecker({file}, out), 0);
  EXPECT_EQ(out.str(), file + ": ok (3 x 3 cells, 3 buildings)\n");
}

TEST_F(LevelCheckerTest, BrokenFilesNameTheirLineAndField) {
  struct Case {
    const char* file;
    const char* text;
    const char* where;  // expected "LINE:FIELD"
  };
  // Lines and fields count from 0, with the row label as field 0. In "1:3" the rise line has only
  // fields 0 to 2, so the first missing field is named; "3:0" points at the grid line that is not
  // there.
  const Case cases[] = {
      {"short_rise.csv", "h,a\nr,1,1\nl,1,1,1\nr,0", "1:3"},
      {"word_limit.csv", "h,a\nr,1,1,1\nl,1,many,1\nr,0", "2:2"},
      {"wide_row.csv", "h,a,b\nr,1,1,1\nl,1,1,1\nr,0,0\nr,0,0,0", "4:3"},
      {"no_count.csv", "h,a,b\nr,1,1,1\nl,1,1,1\nr,0,0\nr,0,3", "4:2"},
      {"bad_count.csv", "h,a,b\nr,1,1,1\nl,1,1,1\nr,2:x,0", "3:1"},
      {"no_grid.csv", "h,a,b\nr,1,1,1\nl,1,1,1", "3:0"},
      {"big_count.csv", "h,a,b\nr,1,1,1\nl,1,1,1\nr,0,2:2147483647", "3:2"},
      {"big_limit.csv", "h,a\nr,1,1,1\nl,100000000000,1,1\nr,0", "2:1"},
      {"big_rise.csv", "h,a\nr,1,1,1000000000000000000000000000000\nl,1,1,1\nr,0", "1:3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = Write(c.file, c.text);
    std::ostringstream out;
    EXPECT_EQ(RunLevelChecker({path}, out), 1);
    const std::string said = out.str();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the message's wording free.
    EXPECT_EQ(said.rfind(path + ":" + c.where + ": ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
}

TEST_F(LevelCheckerTest, FolderIsCheckedInLevelOrderAndOneBadFileFailsTheRun) {
  const std::string good = "h,a,b\nr,1,1,1\nl,1,1,1\nr,2:1,3:1";
  // Sorting by name would put map10 before map2; the expected output has them by number. The text
  // file gets no verdict at all, and the good file after the broken one is still checked.
  Write("map10.csv", good);
  Write("map2.csv", "h,a\nr,1,1,1\nl,1,1,1\nr,2:");
  Write("map1.csv", good);
  Write("notes.txt", "not a level");
  std::ostringstream out;
  EXPECT_EQ(RunLevelChecker({folder_.string()}, out), 1);
  const std::string dir = folder_.string() + "/";
  EXPECT_EQ(out.str(), dir + "map1.csv: ok (2 x 1 cells, 2 buildings)\n" + dir +
                           "map2.csv:3:1: row 0, column 0: cell \"2:\": count \"\" is not a whole number\n" +
                           dir + "map10.csv: ok (2 x 1 cells, 2 buildings)\n");
}

TEST_F(LevelCheckerTest, MissingFileAndEmptyFolderAreRefused) {
  std::ostringstream out;
  EXPECT_EQ(RunLevelChecker({(folder_ / "nope.csv").string()}, out), 1);
  EXPECT_NE(out.str().find("nope.csv:0:0: "), std::string::npos);
  std::ostringstream empty;
  EXPECT_EQ(RunLevelChecker({folder_.string()}, empty), 1);
}

TEST_F(LevelCheckerTest, FilesThatAreNotReadAreNamedWithTheReason) {
  const fs::path fifo = folder_ / "fifo.csv";
  // Opening a pipe for reading normally waits for a writer, so a checker that opened the path
  // before looking at its type would hang here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = Write("big.csv", "h,a\nr,1,1,1\nl,1,1,1\nr,2:1\n");
  // Growing the file fills it with zero bytes up to one byte past the bound.
  fs::resize_file(big, LevelFile::kMaxFileBytes + 1);
  // 300000 commas make 300001 fields but stay below the file size bound, so the width rule is what
  // refuses it. Field 100 is named because it is the first past the label and 99 columns.
  const std::string wide = Write("wide.csv", "h" + std::string(300000, ',') + "\nr,1,1,1\nl,1,1,1\nr,0");
  struct Case {
    std::string path;
    std::string says;
  } cases[] = {
      {fifo.string(), ":0:0: cannot read the file: not a regular file"},
      {big, ":0:0: cannot read the file: larger than 1048576 bytes"},
      {wide, ":0:100: the header line 0 has 300001 fields"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::ostringstream out;
    EXPECT_EQ(RunLevelChecker({c.path}, out), 1);
    EXPECT_EQ(out.str().rfind(c.path + c.says, 0), 0u) << out.str();
  }
}

TEST_F(LevelCheckerTest, DefaultsToTheDataFoldersMaps) {
  fs::create_directories(folder_ / "maps");
  Write("maps/map1.csv", "h,a\nr,1,1,1\nl,1,1,1\nr,2:1");
  // The data folder is a setting shared by the whole process, so it is put back right after the
  // call, before later tests can read it.
  const std::string previous = DataFiles::Folder();
  DataFiles::SetFolder(folder_.string());
  std::ostringstream out;
  const int code = RunLevelChecker({}, out);
  DataFiles::SetFolder(previous);
  EXPECT_EQ(code, 0);
  EXPECT_NE(out.str().find("map1.csv: ok (1 x 1 cells, 1 buildings)"), std::string::npos);
}

TEST(ShippedLevels, EveryLevelInDataMapsPasses) {
  const fs::path maps = fs::path(TINTWAR_SOURCE_DIR) / "data" / "maps";
  if (!fs::is_directory(maps)) GTEST_SKIP() << "no data/maps yet";
  std::ostringstream out;
  EXPECT_EQ(RunLevelChecker({maps.string()}, out), 0) << out.str();
  EXPECT_NE(out.str().find(": ok ("), std::string::npos) << "data/maps holds no level file";
}

// A file the reader accepts but that can never end: refused with --strict,
// a warning after its ok line without it; good files pass both ways.
TEST_F(LevelCheckerTest, StrictRefusesLevelsThatNeverEnd) {
  const std::string good = Write("map1.csv", "h,a,b,c\nr,1,1,1\nl,9,9,9\nr,2:5,0,3:5");
  // In a board one row high, the wall cell 0:0 cuts the only way between the two buildings,
  // whereas the plain 0 in map1 leaves it open.
  const std::string lonely = Write("map2.csv", "h,a,b,c\nr,1,1,1\nl,9,9,9\nr,2:5,0:0,3:5");
  const std::string why = "never ends: no path reaches the building at column 0, row 0 (cell 0)";

  std::ostringstream strict;
  EXPECT_EQ(RunLevelChecker({folder_.string()}, strict, true), 1);
  // With strict on, the reason takes the place of the ok line; below, without it, the ok line
  // stays, the warning follows and the exit code is 0.
  EXPECT_EQ(strict.str(), good + ": ok (3 x 1 cells, 2 buildings)\n" + lonely + ": " + why + "\n");

  std::ostringstream plain;
  EXPECT_EQ(RunLevelChecker({folder_.string()}, plain), 0);
  EXPECT_EQ(plain.str(), good + ": ok (3 x 1 cells, 2 buildings)\n" + lonely +
                             ": ok (3 x 1 cells, 2 buildings)\n" + lonely + ": warning: " + why +
                             "\n");
}

TEST(ShippedLevelsTest, EveryShippedLevelCanEnd) {
  std::ostringstream out;
  EXPECT_EQ(RunLevelChecker({TINTWAR_SOURCE_DIR "/data/maps"}, out, true), 0) << out.str();
}

// No two shipped levels share a layout: where every building, tile, wall
// and obstacle stands, whatever the troop counts and tuning numbers.
TEST(ShippedLevelsTest, NoTwoLevelsShareALayout) {
  std::map<std::string, std::string> seen;
  for (const auto& entry : fs::directory_iterator(TINTWAR_SOURCE_DIR "/data/maps")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string layout;
    const std::vector<std::string> lines = LevelFile::CleanLines(text.str());
    for (size_t i = 3; i < lines.size(); ++i) {
      for (const std::string& cell : LevelFile::Split(lines[i])) {
        const LevelCell c = LevelFile::ParseCell(cell);
        // A building keeps only its type code, so 2:5 and 2:40:3 both become "2B". Other cells
        // keep their full text, since 1:0 is a fort but 1:00 a tile. The comma and line feed added
        // below keep cells and rows from running together.
        layout += c.isBuilding() ? c.typeCode + "B" : cell;
        layout += ',';
      }
      layout += '\n';
    }
    // On a repeated layout emplace leaves the old entry in place, so the iterator gives the name
    // of the file that had it first in directory order, which is not sorted.
    const auto [it, fresh] = seen.emplace(layout, entry.path().filename().string());
    EXPECT_TRUE(fresh) << entry.path().filename() << " has the layout of " << it->second;
  }
  // This pins the number of levels as well, so adding or removing a map means changing it.
  EXPECT_EQ(seen.size(), 99u);
}

}  // namespace
