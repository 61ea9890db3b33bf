/*
 * Rates a win by its fight time and keeps the best result per level. For settles the two time
 * limits, Earned turns a time into stars, and Record writes them only when they beat what Best
 * reads back.
 */
#include "flow/LevelStars.h"

#include <algorithm>
#include <optional>

#include "flow/Campaign.h"
#include "map/LevelFile.h"
#include "map/LocalData.h"
#include "platform/Store.h"

namespace {

// Buildings of the computer camps at the start of a level (codes 3 to 5);
// 0 when the level file is missing or refused.
int ComputerBuildings(int level) {
  const std::optional<std::string> text = LocalData::TryLoadFile(LocalData::LevelPath(level));
  if (!text) return 0;
  const LevelParse parse = LevelFile::Parse(*text);
  if (!parse.ok) return 0;
  int n = 0;
  // The first three lines and the first field of each later line are not board cells, so both are
  // skipped.
  for (size_t i = 3; i < parse.lines.size(); ++i) {
    const std::vector<std::string> fields = LevelFile::Split(parse.lines[i]);
    for (size_t f = 1; f < fields.size(); ++f) {
      const LevelCell cell = LevelFile::ParseCell(fields[f]);
      if (cell.isBuilding() && cell.typeCode >= "3" && cell.typeCode <= "5") ++n;
    }
  }
  return n;
}

}  // namespace

LevelStars::Thresholds LevelStars::For(int level) {
  Thresholds t;
  std::optional<float> star2, star3;
  if (const CampaignLevel* entry = Campaign::GetInstance().Level(level)) {
    star2 = entry->star2;
    star3 = entry->star3;
  }
  t.fromCampaign = star2 || star3;
  if (!star2 || !star3) {
    // At least one building is assumed, so a level without a readable file still gets limits of 24
    // and 12 seconds.
    const float buildings = static_cast<float>(std::max(1, ComputerBuildings(level)));
    if (!star2) star2 = kFallbackSecondsFor2 * buildings;
    if (!star3) star3 = kFallbackSecondsFor3 * buildings;
  }
  t.star2 = *star2;
  // Matters when the file gives only one limit: star2 = 20 with three buildings makes star3 36,
  // which is cut to 20.
  t.star3 = std::min(*star3, *star2);  // three stars are never easier than two
  return t;
}

int LevelStars::Earned(const Thresholds& t, float fightSeconds) {
  if (fightSeconds <= t.star3) return 3;
  if (fightSeconds <= t.star2) return 2;
  return 1;
}

std::string LevelStars::Key(int level) { return "stars" + std::to_string(level); }

int LevelStars::Best(int level) { return std::clamp(Store::GetInt(Key(level), 0), 0, 3); }

int LevelStars::Record(int level, int stars) {
  stars = std::clamp(stars, 1, 3);
  const int best = Best(level);
  if (stars <= best) return best;
  Store::SetInt(Key(level), stars);
  return stars;
}
