#pragma once
// Reading a level file: the one parser and validator that both the game's
// map construction (MapScripts::initGrounds) and the level checker
// (`tintwar --check-levels`) use, so the checker refuses exactly what the
// game would refuse.
//
// The format, in short (lines and fields are numbered from 0, as level
// designers count them in this format):
//   line 0        header; only its number of fields counts (map width + 1)
//   line 1        rise speeds:   label, player, forts, others   (reals)
//   line 2        number limits: label, player, forts, others   (reals)
//   line 3..last  one grid line per map row, top row first; field 0 is a
//                 row label, field k is the cell in column k - 1
// A cell is "0" (empty) or "code:count" or "code:count:level". The count is
// a whole number, or the marker "00" that turns codes 1..5 into a plain
// ground tile. Codes: 0 wall, 1 fort, 2 player, 3..5 opponents 1..3,
// 9 obstacle object; any other code builds nothing (but still blocks its
// cell unless its count is "00").

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// Where a level file is wrong. Line and field are 0-based, the numbering of
/// the level format itself (line 3 is map row 0, field 1 is column 0).
struct LevelError {
  int line = 0;
  int field = 0;
  std::string message;
};

/// One cell of a grid line, split at colons.
struct LevelCell {
  /// True for the single character "0": nothing is built, the cell stays walkable.
  bool empty = false;
  /// First part: "0" wall, "1" fort, "2" player, "3".."5" opponents, "9" obstacle.
  std::string typeCode;
  /// Second part exactly as written ("00" is the ground marker).
  std::string countText;
  /// The count as a whole number; 0 for "00" or when it is not a number.
  int count = 0;
  /// 2 or 3 when there are exactly three parts and the third is "2" or "3", else 1.
  int buildingLevel = 1;
  /// How many parts there are (one more than the colons).
  size_t partCount = 0;
  /// Third part as written; empty when there are fewer than three.
  std::string third;

  /// The count text is the ground marker "00".
  bool isGroundMarker() const { return countText == "00"; }
  /// Soldiers may not walk through this cell: a wall cell (code "0"), or any
  /// cell whose count is not "00". The empty cell and "00" cells are walkable.
  bool blocks() const { return !empty && (typeCode == "0" || countText != "00"); }
  /// A building or fort: code 1 to 5 with a count other than "00".
  bool isBuilding() const;
};

/// The result of reading a level file's text.
struct LevelParse {
  /// False when the file is refused; then `error` says where and why.
  bool ok = false;
  LevelError error;
  /// The cleaned lines (filled even when refused, as far as cleaning goes).
  std::vector<std::string> lines;
  /// Filled only when ok:
  int width = 0;      ///< cells of the first grid line (line 3), the map width
  int rows = 0;       ///< number of grid lines (lines - 3), empty last line included
  int buildings = 0;  ///< cells that make a building or fort
  /// Tuning by kind index (0 forts, 1 player, 2 others), ready for
  /// GameData::SetRise: rise = (line 1 field 2 + 1, field 1 + 1, field 3 + 1),
  /// limit = (line 2 field 2, field 1, field 3).
  std::array<float, 3> rise{0, 0, 0};
  std::array<float, 3> limit{0, 0, 0};
};

class LevelFile {
 public:
  /// Removes every carriage return, then every double quote.
  static std::string Clean(std::string_view text);
  /// Cleans the text and splits it at every line feed; empty pieces stay, so
  /// a final line feed leaves an empty last line.
  static std::vector<std::string> CleanLines(std::string_view text);
  /// Splits a line at every comma (or another separator); empty fields stay,
  /// nothing is trimmed.
  static std::vector<std::string> Split(const std::string& line, char separator = ',');
  /// Reads a cell. Never fails: for a cell that Validate would refuse it gives
  /// what it can (count 0 when the count is no whole number).
  static LevelCell ParseCell(const std::string& text);
  /// A real number as the level file writes it ("2", "0.5", "-1"); false for
  /// anything else (empty, spaces, letters, inf/nan).
  static bool ParseReal(const std::string& text, float& out);
  /// A whole number in decimal digits that fits an int; false otherwise.
  static bool ParseWhole(const std::string& text, int& out);
  /// Reads the rise speeds and number limits of lines 1 and 2 by kind index
  /// (see LevelParse::rise). False when a line or a number is missing.
  static bool ReadTuning(const std::vector<std::string>& lines, std::array<float, 3>& rise,
                         std::array<float, 3>& limit);
  /// Why a cell (other than "0") is refused, or empty when it is fine.
  static std::string CellProblem(const std::string& text);

  /// Cleans, splits and checks the whole text. Refused: fewer than 4 lines
  /// (no grid line); fewer than 4 fields on line 1 or 2; a non-number in
  /// fields 1..3 of those lines, or a number outside its bounds below; a
  /// header of more than kMaxColumns + 1 fields; a grid line with more fields
  /// than line 3 or than line 0; a bad cell or a count above kMaxCount; 100 or
  /// more rows (node ids could not name them).
  static LevelParse Parse(std::string_view text);

  /// "file:line:field: message", the form of the game's log line and the checker's output.
  static std::string Describe(const std::string& file, const LevelError& error);

  /// The largest level file read, checked before reading (a map of 99 by 99
  /// cells takes well under 200 KiB).
  static constexpr size_t kMaxFileBytes = 1024 * 1024;
  /// Rows allowed at most: node ids are column * 100 + row.
  static constexpr int kMaxRows = 99;
  /// Columns allowed at most (the header's fields less one), as for the rows.
  static constexpr int kMaxColumns = 99;

  // Bounds of the numbers of a level file. Within them the game's arithmetic
  // holds: a count plus a frame's growth plus the cells of a path stays far
  // inside an int, and a period of 1 / rise speed is a plain float. Counts
  // that still grow in play (arrivals are not capped) saturate.
  /// Troops a cell may start with: a whole number from 0 to this.
  static constexpr int kMaxCount = 1000000;
  /// Number limits (line 2): from 0 to this.
  static constexpr float kMaxLimit = 1000000;
  /// Rise speeds as written on line 1 (one is added): from kMinRise to kMaxRise.
  static constexpr float kMinRise = -1;
  static constexpr float kMaxRise = 1000;
};
