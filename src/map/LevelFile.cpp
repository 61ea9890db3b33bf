/*
 * Turns the text of a level file into checked numbers, or into the first problem found with its
 * line and field. Parse drives the work: it cleans and splits the text, checks the two tuning
 * lines, then the size of the grid, then its cells row by row, and stops at the first refusal.
 * CellProblem judges a cell while ParseCell only reads it, so a caller that must refuse bad cells
 * has to ask CellProblem first. ReadTuning runs last and puts the already checked numbers into
 * kind order.
 */
#include "map/LevelFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

bool LevelCell::isBuilding() const {
  // The length test also protects the index below from an empty code, and it keeps a code such as
  // "12" from passing as a fort because of its first digit.
  if (empty || isGroundMarker() || typeCode.size() != 1) return false;
  return typeCode[0] >= '1' && typeCode[0] <= '5';
}

std::string LevelFile::Clean(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Quotes go before any splitting, so they do not protect a comma: a quoted "a,b" still becomes
  // two fields.
  for (char c : text)
    if (c != '\r' && c != '"') out.push_back(c);
  return out;
}

std::vector<std::string> LevelFile::Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  // Every build splits the whole file and each of its rows: one list, sized
  // at once, rather than one grown field by field.
  fields.reserve(static_cast<size_t>(std::count(line.begin(), line.end(), separator)) + 1);
  size_t from = 0;
  for (;;) {
    size_t at = line.find(separator, from);
    // The rest is pushed even when it is empty, so "a,b," gives three fields and an empty text
    // gives one. The result therefore has at least one element.
    if (at == std::string::npos) {
      fields.push_back(line.substr(from));
      return fields;
    }
    fields.push_back(line.substr(from, at - from));
    from = at + 1;
  }
}

std::vector<std::string> LevelFile::CleanLines(std::string_view text) {
  return Split(Clean(text), '\n');
}

bool LevelFile::ParseReal(const std::string& text, float& out) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  float value = 0;
  // The fixed format stops at an exponent, so "1e3" leaves end short of last and is refused below.
  // The finite test is needed as well, because from_chars accepts "inf" and "nan".
  auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
  if (ec != std::errc() || end != last || !std::isfinite(value)) return false;
  out = value;
  return true;
}

bool LevelFile::ParseWhole(const std::string& text, int& out) {
  if (text.empty()) return false;
  // from_chars would accept a leading minus for an int, so the digits are checked first. A number
  // too large for an int is then caught through ec, and out keeps its old value on every failure.
  for (char c : text)
    if (c < '0' || c > '9') return false;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

LevelCell LevelFile::ParseCell(const std::string& text) {
  LevelCell cell;
  if (text == "0") {
    cell.empty = true;
    return cell;
  }
  // Read in place: every cell of a level goes through here at each build.
  const std::string_view all(text);
  for (size_t from = 0;;) {
    const size_t at = all.find(':', from);
    const std::string_view part =
        all.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    // "5:20:3" gives code "5", count text "20" and third "3". Further parts are counted but not
    // stored, and the count matters below: a cell of four parts keeps building level 1.
    if (cell.partCount == 0)
      cell.typeCode = part;
    else if (cell.partCount == 1)
      cell.countText = part;
    else if (cell.partCount == 2)
      cell.third = part;
    ++cell.partCount;
    if (at == std::string_view::npos) break;
    from = at + 1;
  }
  // The result is ignored on purpose of the lenient reading: a failed parse leaves count at its
  // initial 0.
  if (!cell.isGroundMarker()) ParseWhole(cell.countText, cell.count);
  if (cell.partCount == 3) {
    if (cell.third == "2") cell.buildingLevel = 2;
    if (cell.third == "3") cell.buildingLevel = 3;
  }
  return cell;
}

namespace {

// A text of the file quoted in a message, cut short when it is long: a
// message names the place, it does not copy a megabyte of the file.
std::string Quoted(const std::string& text) {
  constexpr size_t kShown = 24;
  if (text.size() <= kShown) return "\"" + text + "\"";
  return "\"" + text.substr(0, kShown) + "...\" (" + std::to_string(text.size()) + " characters)";
}

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// Checks only the form of the code and the count. An unknown code or an odd third part is no
// problem here, so "7:5:x" passes.
std::string LevelFile::CellProblem(const std::string& text) {
  if (text == "0") return {};
  if (text.empty()) return "empty cell (write 0 for an empty cell)";
  // Only the first two parts count here (code and count): they are read in
  // place, every cell of every file goes through this.
  const std::string_view cell(text);
  const size_t colon = cell.find(':');
  if (colon == 0) return "cell " + Quoted(text) + " has no type code";
  if (colon == std::string_view::npos) return "cell " + Quoted(text) + " has no count (write code:count)";
  std::string_view countPart = cell.substr(colon + 1);
  // Cuts off a level part: "2:30:3" leaves "30:3" after the first colon and "30" here. Without a
  // second colon, find gives npos and the whole text stays.
  countPart = countPart.substr(0, countPart.find(':'));
  if (countPart == "00") return {};
  const std::string countText(countPart);
  int count = 0;
  // Ruling out non-digits first means that a failed ParseWhole below can only be an overflow, so
  // the message about the maximum fits both of its conditions.
  if (!AllDigits(countText))
    return "cell " + Quoted(text) + ": count " + Quoted(countText) + " is not a whole number";
  if (!ParseWhole(countText, count) || count > kMaxCount)
    return "cell " + Quoted(text) + ": count " + Quoted(countText) + " is above " +
           std::to_string(kMaxCount) + ", the most troops a cell may start with";
  return {};
}

bool LevelFile::ReadTuning(const std::vector<std::string>& lines, std::array<float, 3>& rise,
                           std::array<float, 3>& limit) {
  if (lines.size() < 3) return false;
  std::vector<std::string> r = Split(lines[1]);
  std::vector<std::string> l = Split(lines[2]);
  if (r.size() < 4 || l.size() < 4) return false;
  // File order is player, forts, others; kind index order is forts, player, others.
  static const int kField[3] = {2, 1, 3};
  // Both arrays are filled here first, so a bad number halfway leaves the caller's rise and limit
  // untouched.
  std::array<float, 3> readRise{}, readLimit{};
  for (int kind = 0; kind < 3; ++kind) {
    // A rise line "r,2,0.5,1" is read as 0.5, 2, 1 and ends as {1.5, 3, 2} for forts, player and
    // others.
    if (!ParseReal(r[kField[kind]], readRise[kind]) || !ParseReal(l[kField[kind]], readLimit[kind]))
      return false;
    readRise[kind] += 1.0f;  // a level's growth speed is always one above the file's value
  }
  rise = readRise;
  limit = readLimit;
  return true;
}

namespace {

// Takes the parse by value and hands it back, so the cleaned lines travel with the error.
LevelParse Refuse(LevelParse parse, int line, int field, std::string message) {
  parse.ok = false;
  parse.error = LevelError{line, field, std::move(message)};
  return parse;
}

const char* TuningName(int line) { return line == 1 ? "rise speed" : "number limit"; }

// The bounds in messages: "-1", "1000", "1000000" (never in exponent form).
std::string NumberText(float v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.10g", static_cast<double>(v));
  return buf;
}

}  // namespace

LevelParse LevelFile::Parse(std::string_view text) {
  LevelParse parse;
  parse.lines = CleanLines(text);
  const std::vector<std::string>& lines = parse.lines;

  for (int line = 1; line <= 2; ++line) {
    std::vector<std::string> fields;
    // A line beyond the end of the text leaves fields empty, which the next test reports as 0
    // fields. The reported field number is the first one that is lacking.
    if (line < static_cast<int>(lines.size())) fields = Split(lines[line]);
    if (fields.size() < 4)
      return Refuse(std::move(parse), line, static_cast<int>(fields.size()),
                    "line " + std::to_string(line) + " needs 4 fields (label and three " +
                        TuningName(line) + "s), it has " + std::to_string(fields.size()));
    static const char* kWho[] = {"", "player", "forts", "others"};
    const float lowest = line == 1 ? kMinRise : 0.0f;
    const float highest = line == 1 ? kMaxRise : kMaxLimit;
    for (int f = 1; f <= 3; ++f) {
      float value = 0;
      const std::string what = std::string(TuningName(line)) + " of the " + kWho[f] + " ";
      if (!ParseReal(fields[f], value))
        return Refuse(std::move(parse), line, f, what + Quoted(fields[f]) + " is not a number");
      if (!(value >= lowest && value <= highest))
        return Refuse(std::move(parse), line, f,
                      what + Quoted(fields[f]) + " is out of range (" + NumberText(lowest) +
                          " to " + NumberText(highest) + ")");
    }
  }
  if (lines.size() < 4)
    return Refuse(std::move(parse), static_cast<int>(lines.size()), 0,
                  "no grid line: the map needs at least one row from line 3 on");

  const int rows = static_cast<int>(lines.size()) - 3;
  if (rows > kMaxRows)
    return Refuse(std::move(parse), 3 + kMaxRows, 0,
                  "the map has " + std::to_string(rows) + " rows, at most " +
                      std::to_string(kMaxRows) + " fit in node ids" +
                      " (a final line feed counts as a row)");

  // Field 0 is a label, so 100 header fields mean 99 columns.
  const int headerFields = static_cast<int>(Split(lines[0]).size());
  if (headerFields - 1 > kMaxColumns)
    return Refuse(std::move(parse), 0, kMaxColumns + 1,
                  "the header line 0 has " + std::to_string(headerFields) +
                      " fields: the map would be " + std::to_string(headerFields - 1) +
                      " columns wide, at most " + std::to_string(kMaxColumns) + " are allowed");
  // The first grid line sets the map width, and the header is only an upper bound for it. Later
  // rows may be shorter but not longer. An empty last line splits into one field, so it passes
  // both tests and has no cells to check.
  const int firstRowFields = static_cast<int>(Split(lines[3]).size());
  int buildings = 0;
  for (int line = 3; line < static_cast<int>(lines.size()); ++line) {
    std::vector<std::string> fields = Split(lines[line]);
    const int count = static_cast<int>(fields.size());
    if (count > headerFields)
      return Refuse(std::move(parse), line, headerFields,
                    "grid line has " + std::to_string(count) + " fields, more than the " +
                        std::to_string(headerFields) + " of the header line 0");
    if (count > firstRowFields)
      return Refuse(std::move(parse), line, firstRowFields,
                    "grid line has " + std::to_string(count) + " fields, more than the " +
                        std::to_string(firstRowFields) + " of the first grid line 3");
    for (int f = 1; f < count; ++f) {
      std::string problem = CellProblem(fields[f]);
      if (!problem.empty())
        return Refuse(std::move(parse), line, f,
                      "row " + std::to_string(line - 3) + ", column " + std::to_string(f - 1) +
                          ": " + problem);
      // Reached only for cells that CellProblem accepted, so the tally holds no malformed cell.
      if (ParseCell(fields[f]).isBuilding()) ++buildings;
    }
  }

  ReadTuning(lines, parse.rise, parse.limit);
  parse.ok = true;
  parse.width = firstRowFields - 1;
  parse.rows = rows;
  parse.buildings = buildings;
  return parse;
}

std::string LevelFile::Describe(const std::string& file, const LevelError& error) {
  return file + ":" + std::to_string(error.line) + ":" + std::to_string(error.field) + ": " +
         error.message;
}
