#include "flow/PlayerData.h"

#include "platform/Store.h"

namespace {
const char* const kLevelKey = "levelInfo";
}

std::unique_ptr<PlayerData> PlayerData::instance;

PlayerData& PlayerData::GetInstance() {
  if (!instance) instance = std::make_unique<PlayerData>();
  return *instance;
}

void PlayerData::ResetInstance() { instance = std::make_unique<PlayerData>(); }

int PlayerData::StoredLevel() {
  const int stored = Store::GetInt(kLevelKey, 0);
  // A fresh install has no entry, and a stored 0 is not a level: both mean
  // the first level.
  return stored == 0 ? 1 : stored;
}

int PlayerData::getLevelInfo() {
  if (!heldBack) levelInfo = StoredLevel();
  return levelInfo;
}

void PlayerData::setLevelInfo(int value) {
  levelInfo = value;
  if (heldBack && value < StoredLevel()) return;
  heldBack = false;
  Store::SetInt(kLevelKey, value);
}

void PlayerData::PlayHeldBack(int level) {
  levelInfo = level;
  heldBack = level < StoredLevel();
  if (!heldBack) setLevelInfo(level);
}
