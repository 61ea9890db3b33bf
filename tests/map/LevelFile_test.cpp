// Reading level files: cleaning, the cell grammar, the tuning lines and the
// rules by which a file is refused (with the line and field to look at).

#include "map/LevelFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(LevelFileCleaning, RemovesCarriageReturnsAndQuotesAndKeepsEmptyLines) {
  struct Case {
    const char* name;
    std::string text;
    Lines expected;
  };
  // A carriage return is deleted and never ends a line, so "a\r,b\rc" stays one line. Even empty
  // text gives one line.
  const std::vector<Case> cases = {
      {"bare line feeds", "a,b\nc,d", {"a,b", "c,d"}},
      {"carriage return and line feed pairs", "a,b\r\nc,d", {"a,b", "c,d"}},
      {"stray carriage returns vanish too", "a\r,b\rc", {"a,bc"}},
      {"quotes around cells", "x,\"2:5\",\"0\"", {"x,2:5,0"}},
      {"a final line feed adds an empty line", "a\nb\n", {"a", "b", ""}},
      {"CR LF at the end as well", "a\r\nb\r\n", {"a", "b", ""}},
      {"blank lines stay", "a\n\nb", {"a", "", "b"}},
      {"empty text is one empty line", "", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LevelFile::CleanLines(c.text), c.expected);
  }
}

TEST(LevelFileCleaning, FieldsSplitAtEveryCommaWithNothingTrimmed) {
  // Four commas give five fields, the last one empty. The space in " c" survives, and that matters
  // because a cell such as " 0" is refused.
  EXPECT_EQ(LevelFile::Split("a,,b, c,"), (Lines{"a", "", "b", " c", ""}));
  EXPECT_EQ(LevelFile::Split(""), (Lines{""}));
  EXPECT_EQ(LevelFile::Split("2:5:3", ':'), (Lines{"2", "5", "3"}));
}

TEST(LevelFileCells, FollowTheCellGrammar) {
  struct Case {
    std::string text;
    bool empty;
    std::string code;
    // Kept beside the number because "0" and "00" both count 0 but mean different things: 1:0 is a
    // fort that blocks, 1:00 a tile that does not.
    std::string countText;
    int count;
    int level;
    bool blocks;
    bool building;
  };
  // The level is taken only from a cell of exactly three parts. A third part that is empty or 7,
  // or a fourth part, gives level 1 without refusing the cell. A wall, code 0, blocks with either
  // spelling of zero, unlike the other codes.
  const std::vector<Case> cases = {
      {"0", true, "", "", 0, 1, false, false},
      {"0:0", false, "0", "0", 0, 1, true, false},     // wall cell
      {"0:00", false, "0", "00", 0, 1, true, false},   // still a wall cell, still blocks
      {"1:0", false, "1", "0", 0, 1, true, true},      // fort with 0 troops
      {"1:00", false, "1", "00", 0, 1, false, false},  // neutral ground tile
      {"2:5", false, "2", "5", 5, 1, true, true},
      {"2:5:3", false, "2", "5", 5, 3, true, true},
      {"3:12:2", false, "3", "12", 12, 2, true, true},
      {"2:5:7", false, "2", "5", 5, 1, true, true},
      {"2:5:3:1", false, "2", "5", 5, 1, true, true},  // more than three parts: level 1
      {"2:5:", false, "2", "5", 5, 1, true, true},
      {"5:00:3", false, "5", "00", 0, 3, false, false},
      {"9:4", false, "9", "4", 4, 1, true, false},     // counted obstacle blocks
      {"9:00", false, "9", "00", 0, 1, false, false},  // obstacle that does not block
      {"7:3", false, "7", "3", 3, 1, true, false},     // unknown code: nothing built, blocks
      {"7:00", false, "7", "00", 0, 1, false, false},
      {"4:007", false, "4", "007", 7, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LevelCell cell = LevelFile::ParseCell(c.text);
    EXPECT_EQ(cell.empty, c.empty);
    EXPECT_EQ(cell.typeCode, c.code);
    EXPECT_EQ(cell.countText, c.countText);
    EXPECT_EQ(cell.count, c.count);
    EXPECT_EQ(cell.buildingLevel, c.level);
    EXPECT_EQ(cell.blocks(), c.blocks);
    EXPECT_EQ(cell.isBuilding(), c.building);
    // Every cell in the table must also pass the separate check, so that parser and check agree on
    // odd but allowed cells such as 2:5: and 7:3.
    EXPECT_EQ(LevelFile::CellProblem(c.text), "");
  }
}

TEST(LevelFileCells, RefusesCellsWithoutCodeOrWholeCount) {
  // Only the exact text "0" may stand without a count, so "00" and "0 " are refused. A bad count
  // is refused even when a level follows it, as in 2:x:3, while a bad level is forgiven.
  for (const char* text : {"", "2", ":5", "2:", "2:x", "2:-1", "2:1.5", "2: 5", "2:99999999999",
                           " 0", "00", "0 ", ":", "2::5", "2:x:3", "2:99999999999:2"}) {
    SCOPED_TRACE(text);
    EXPECT_NE(LevelFile::CellProblem(text), "");
  }
}

TEST(LevelFileNumbers, RealsAndWholeNumbers) {
  float f = -1;
  EXPECT_TRUE(LevelFile::ParseReal("0.5", f));
  EXPECT_FLOAT_EQ(f, 0.5f);
  EXPECT_TRUE(LevelFile::ParseReal("-2", f));
  EXPECT_FLOAT_EQ(f, -2.f);
  // The C library's strtof would take "inf", "nan", "1e3", "0x10" and the leading space; the level
  // format allows plain decimals only.
  for (const char* bad : {"", "x", "1,5", " 1", "1 ", "inf", "nan", "1e3", "0x10"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(LevelFile::ParseReal(bad, f));
  }
  int n = -1;
  EXPECT_TRUE(LevelFile::ParseWhole("0", n));
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(LevelFile::ParseWhole("2147483647", n));
  // One above the largest 32-bit int must be refused, not wrapped to a negative number.
  EXPECT_FALSE(LevelFile::ParseWhole("2147483648", n));
  EXPECT_FALSE(LevelFile::ParseWhole("+3", n));
}

// Built to hold the allowed oddities: a fourth value on the limit line, a wall, a tile and an open
// obstacle that do not count as buildings, and a last row with two cells where the header has four
// columns.
const char* const kGood =
    "h,a,b,c,d\n"
    "rise,2,0.5,1\n"
    "limit,50,30,40,ignored\n"
    "r0,2:10,0,0:0,3:10:2\n"
    "r1,1:00,9:00,1:5,0\n"
    "r2,0,0";

TEST(LevelFileParse, AcceptsAGoodFileAndMeasuresIt) {
  LevelParse parse = LevelFile::Parse(kGood);
  ASSERT_TRUE(parse.ok) << parse.error.message;
  EXPECT_EQ(parse.width, 4);
  EXPECT_EQ(parse.rows, 3);
  EXPECT_EQ(parse.buildings, 3);  // 2:10, 3:10:2 and the fort 1:5
  EXPECT_EQ(parse.lines.size(), 6u);
}

TEST(LevelFileParse, ReadsTuningByKindIndex) {
  // Kind index 0 forts, 1 player, 2 others; the file lists player, forts, others.
  LevelParse parse = LevelFile::Parse("h,a\nx,2,0.5,1\ny,50,30,40\nr,0");
  ASSERT_TRUE(parse.ok);
  // Each rise is stored as the file's value plus 1, and the first two change places: the file's 2,
  // 0.5, 1 become 1.5 for forts, 3 for the player and 2 for others. Limits change places the same
  // way but get nothing added.
  EXPECT_FLOAT_EQ(parse.rise[0], 1.5f);
  EXPECT_FLOAT_EQ(parse.rise[1], 3.f);
  EXPECT_FLOAT_EQ(parse.rise[2], 2.f);
  EXPECT_FLOAT_EQ(parse.limit[0], 30.f);
  EXPECT_FLOAT_EQ(parse.limit[1], 50.f);
  EXPECT_FLOAT_EQ(parse.limit[2], 40.f);

  // Unreadable tuning leaves the arrays as they were.
  std::array<float, 3> rise{7, 7, 7}, limit{7, 7, 7};
  EXPECT_FALSE(LevelFile::ReadTuning({"h", "x,2,0.5", "y,1,1,1"}, rise, limit));
  EXPECT_FALSE(LevelFile::ReadTuning({"h", "x,2,0.5,1", "y,1,a,1"}, rise, limit));
  EXPECT_FALSE(LevelFile::ReadTuning({"h", "x,2,0.5,1"}, rise, limit));
  EXPECT_EQ(rise, (std::array<float, 3>{7, 7, 7}));
  EXPECT_EQ(limit, (std::array<float, 3>{7, 7, 7}));
}

TEST(LevelFileParse, AFinalLineFeedAddsAnEmptyRow) {
  const std::string body = "h,a,b\nr,0,0,0\nl,0,0,0\nr0,2:1,3:1";
  LevelParse without = LevelFile::Parse(body);
  LevelParse with = LevelFile::Parse(body + "\n");
  ASSERT_TRUE(without.ok);
  ASSERT_TRUE(with.ok);
  EXPECT_EQ(without.rows, 1);
  EXPECT_EQ(with.rows, 2);
  EXPECT_EQ(with.lines.back(), "");
  // CR LF reads exactly like LF.
  std::string crlf;
  // Puts a carriage return before each line feed, so both texts differ in nothing else.
  for (char c : body + "\n") {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  EXPECT_EQ(LevelFile::Parse(crlf).lines, with.lines);
}

TEST(LevelFileParse, AShorterGridLineIsAShorterRow) {
  LevelParse parse = LevelFile::Parse("h,a,b,c\nr,0,0,0\nl,0,0,0\nr0,0,0,0\nr1,2:1");
  ASSERT_TRUE(parse.ok);
  // The width comes from the header's three columns and is not reduced by the row with a single
  // cell.
  EXPECT_EQ(parse.width, 3);
}

struct Broken {
  const char* name;
  std::string text;
  int line;
  // Field 0 is the row label; it is also what an error names when a whole line is missing or there
  // are too many rows.
  int field;
};

std::vector<Broken> BrokenFiles() {
  const std::string head = "h,a,b,c\nr,1,1,1\nl,9,9,9\n";
  std::string hundredRows = head;
  for (int i = 0; i < 100; ++i) hundredRows += "r,0,0,0" + std::string(i < 99 ? "\n" : "");
  std::string ninetyNineRows = head;
  for (int i = 0; i < 99; ++i) ninetyNineRows += "r,0,0,0" + std::string(i < 98 ? "\n" : "");
  return {
      {"only a header", "h,a,b", 1, 0},
      {"line 1 with three fields", "h,a\nr,1,1\nl,1,1,1\nr,0", 1, 3},
      {"line 2 missing", "h,a\nr,1,1,1", 2, 0},
      {"line 2 with two fields", "h,a\nr,1,1,1\nl,1\nr,0", 2, 2},
      {"a word as a rise speed", "h,a\nr,1,fast,1\nl,1,1,1\nr,0", 1, 2},
      {"an empty number limit", "h,a\nr,1,1,1\nl,1,1,\nr,0", 2, 3},
      {"no grid line", "h,a\nr,1,1,1\nl,1,1,1", 3, 0},
      {"grid line longer than line 3", head + "r,0,0,0\nr,0,0,0,0", 4, 4},
      {"first grid line longer than the header", "h,a\nr,1,1,1\nl,1,1,1\nr,0,0", 3, 2},
      {"later line longer than the header", "h,a,b\nr,1,1,1\nl,1,1,1\nr,0,0\nr,0,0,0", 4, 3},
      {"cell without count", head + "r,0,2,0", 3, 2},
      {"cell without type code", head + "r,0,0,:4", 3, 3},
      {"empty cell text", head + "r,0,,0", 3, 2},
      {"count not a whole number", head + "r,0,0,0\nr,2:1.5,0,0", 4, 1},
      {"wall cell with a word as count", head + "r,0:x,0,0", 3, 1},
      {"bad cell in a row after a final-line-feed row is still found", head + "r,0\n\nr,3:-2", 5, 1},
      {"100 rows", hundredRows, 102, 0},
      {"99 rows and a final line feed", ninetyNineRows + "\n", 102, 0},
      // Numbers beyond what the game's arithmetic holds, named by their field.
      {"a count that would overflow in growth", head + "r,2:2147483647,0,0", 3, 1},
      {"a count one above the bound", head + "r,0,3:1000001,0", 3, 2},
      {"a count too long for any int", head + "r,0,0,4:99999999999", 3, 3},
      {"a huge number limit", "h,a,b,c\nr,1,1,1\nl,1,100000000000,1\nr,2:2147483000", 2, 2},
      {"a number limit one above the bound", "h,a\nr,1,1,1\nl,1,1,1000001\nr,0", 2, 3},
      {"a negative number limit", "h,a\nr,1,1,1\nl,-1,1,1\nr,0", 2, 1},
      {"a rise speed of 1 and thirty zeros", "h,a\nr,1" + std::string(30, '0') + ",1,1\nl,1,1,1\nr,0",
       1, 1},
      {"a rise speed just above the bound", "h,a\nr,1,1000.5,1\nl,1,1,1\nr,0", 1, 2},
      {"a rise speed below -1", "h,a\nr,1,1,-1.5\nl,1,1,1\nr,0", 1, 3},
      {"a header 100 columns wide", "h" + std::string(100, ',') + "\nr,1,1,1\nl,1,1,1\nr,0", 0, 100},
      {"100,000 columns", "h" + std::string(100000, ',') + "\nr,1,1,1\nl,1,1,1\nr,0", 0, 100},
  };
}

TEST(LevelFileParse, RefusesBrokenFilesNamingLineAndField) {
  for (const Broken& b : BrokenFiles()) {
    SCOPED_TRACE(b.name);
    LevelParse parse = LevelFile::Parse(b.text);
    EXPECT_FALSE(parse.ok);
    EXPECT_EQ(parse.error.line, b.line);
    EXPECT_EQ(parse.error.field, b.field);
    EXPECT_FALSE(parse.error.message.empty());
  }
}

TEST(LevelFileParse, NumbersAtTheirBoundsAreAllowed) {
  // 99 commas give the label and 99 columns, the most allowed; one more comma is the refused
  // header in BrokenFiles.
  std::string wide = "h" + std::string(99, ',') + "\nr,1,1,1\nl,1,1,1\nr";
  for (int i = 0; i < 99; ++i) wide += ",0";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"the largest count", "h,a\nr,1,1,1\nl,1,1,1\nr,2:1000000"},
      {"the largest number limits", "h,a\nr,1,1,1\nl,1000000,1000000,0\nr,0"},
      {"the extreme rise speeds", "h,a\nr,1000,-1,1000.0\nl,1,1,1\nr,0"},
      {"99 columns", wide},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LevelParse parse = LevelFile::Parse(c.text);
    EXPECT_TRUE(parse.ok) << parse.error.message;
  }
  // Picks the 99-column case by its position, so a case added before it would change what is
  // measured here.
  LevelParse wideMap = LevelFile::Parse(cases[3].text);
  ASSERT_TRUE(wideMap.ok);
  EXPECT_EQ(wideMap.width, 99);
}

TEST(LevelFileParse, MessagesNameTheBoundAndQuoteLittleOfTheFile) {
  const std::string head = "h,a,b\nr,1,1,1\nl,9,9,9\n";
  // 2147483647 still fits an int, so the count is read and then refused by the bound, which the
  // message must name.
  EXPECT_NE(LevelFile::Parse(head + "r,2:2147483647").error.message.find("above 1000000"),
            std::string::npos);
  // The exponent form is not accepted as a number at all, so the complaint is about the spelling
  // and not the range.
  EXPECT_NE(LevelFile::Parse("h,a\nr,1,1e30,1\nl,1,1,1\nr,0").error.message.find("not a number"),
            std::string::npos);
  // The second value of the limit line belongs to the forts, as the order is player, forts,
  // others.
  const std::string limit = LevelFile::Parse("h,a\nr,1,1,1\nl,1,2000000,1\nr,0").error.message;
  EXPECT_NE(limit.find("number limit of the forts"), std::string::npos) << limit;
  EXPECT_NE(limit.find("0 to 1000000"), std::string::npos) << limit;
  // A runaway cell is quoted in part, not copied whole into the message.
  const std::string cell = "2:" + std::string(500000, '7');
  const std::string long_ = LevelFile::Parse(head + "r," + cell).error.message;
  EXPECT_LT(long_.size(), 300u);
  // The length covers the whole cell, the two characters of "2:" and 500000 digits, and tells the
  // reader how much was left out.
  EXPECT_NE(long_.find("500002 characters"), std::string::npos) << long_;
}

TEST(LevelFileParse, NinetyNineRowsAreAllowed) {
  std::string text = "h,a\nr,1,1,1\nl,1,1,1";
  // The line feed goes before each row, so none ends the text; a final one would make a hundredth
  // row and the file would be refused.
  for (int i = 0; i < 99; ++i) text += "\nr,2:1";
  LevelParse parse = LevelFile::Parse(text);
  ASSERT_TRUE(parse.ok) << parse.error.message;
  EXPECT_EQ(parse.rows, 99);
}

TEST(LevelFileParse, DescribeGivesFileLineFieldAndMessage) {
  // Line and field are printed as stored, counting from 0, with nothing added for editors that
  // count from 1.
  EXPECT_EQ(LevelFile::Describe("maps/map12.csv", LevelError{5, 3, "bad"}), "maps/map12.csv:5:3: bad");
}

}  // namespace
