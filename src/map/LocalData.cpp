/*
 * Turns the player's current level number into a path, reads that file with a size cap, checks it,
 * and keeps the result in one shared instance for map construction.
 */
#include "map/LocalData.h"

#include "flow/PlayerData.h"
#include "platform/DataFiles.h"
#include "platform/Log.h"

std::unique_ptr<LocalData> LocalData::instance;

LocalData& LocalData::_Instance() {
  if (!instance) instance = std::make_unique<LocalData>();
  return *instance;
}

// Destroys the old instance, so references taken from GetInstance before this call dangle.
void LocalData::ResetInstance() { instance = std::make_unique<LocalData>(); }

std::optional<std::string> LocalData::TryLoadFile(const std::string& filePath) {
  return DataFiles::ReadAll(filePath, nullptr, LevelFile::kMaxFileBytes);
}

std::string LocalData::LoadFile(const std::string& filePath) {
  return TryLoadFile(filePath).value_or(std::string());
}

std::string LocalData::LevelPath(int level) { return "maps/map" + std::to_string(level) + ".csv"; }

bool LocalData::InitInfo() {
  const std::string path = LevelPath(PlayerData::GetInstance().getLevelInfo());
  std::string why;
  std::optional<std::string> text = DataFiles::ReadAll(path, &why, LevelFile::kMaxFileBytes);
  if (!text) {
    // Typically the level after the last shipped one.
    Log::Error(path + ":0:0: " + (why.empty() ? "level file missing" : "cannot read the level file: " + why));
    return false;
  }
  // Parsed into a local first, so a refused file leaves both _infoDatas and lastParse as they
  // were.
  LevelParse parse = LevelFile::Parse(*text);
  if (!parse.ok) {
    Log::Error(LevelFile::Describe(path, parse.error));
    return false;
  }
  // The lines are copied before the move below takes them out of parse.
  _infoDatas = parse.lines;
  lastParse = std::move(parse);
  return true;
}
