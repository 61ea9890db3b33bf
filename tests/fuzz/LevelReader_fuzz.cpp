// libFuzzer target: the level reader on any bytes. Besides not crashing (the
// sanitizers watch every step), what it accepts must lie inside the bounds
// the game's arithmetic relies on, and what it refuses must say where.
//   build/fuzz/fuzz_LevelReader tests/fuzz/corpus/levels   (scripts/fuzz runs it)

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "map/LevelFile.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The game never reads a larger file.
  if (size > LevelFile::kMaxFileBytes) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const LevelParse parse = LevelFile::Parse(text);
  if (!parse.ok) {
    Require(!parse.error.message.empty());
    Require(parse.error.line >= 0 && parse.error.field >= 0);
    return 0;
  }
  Require(parse.width >= 0 && parse.width <= LevelFile::kMaxColumns);
  Require(parse.rows >= 1 && parse.rows <= LevelFile::kMaxRows);
  for (int k = 0; k < 3; ++k) {
    Require(parse.rise[k] >= LevelFile::kMinRise + 1 && parse.rise[k] <= LevelFile::kMaxRise + 1);
    Require(parse.limit[k] >= 0 && parse.limit[k] <= LevelFile::kMaxLimit);
  }
  int buildings = 0;
  for (size_t line = 3; line < parse.lines.size(); ++line) {
    const auto fields = LevelFile::Split(parse.lines[line]);
    Require(static_cast<int>(fields.size()) <= parse.width + 1);
    for (size_t f = 1; f < fields.size(); ++f) {
      const LevelCell cell = LevelFile::ParseCell(fields[f]);
      Require(cell.count >= 0 && cell.count <= LevelFile::kMaxCount);
      buildings += cell.isBuilding();
    }
  }
  Require(buildings == parse.buildings);
  return 0;
}
