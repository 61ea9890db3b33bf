/*
 * Keeps the level being played and the highest reached in step with the store. Reads go to the
 * store each time unless a level is held back; then the number in memory counts until setLevelInfo
 * gets one that is at least the stored level.
 */
#include "flow/PlayerData.h"

#include <algorithm>

#include "platform/Store.h"

namespace {
// A fresh install has no entry, and a stored 0 is not a level: both mean
// the first level.
int AsLevel(int stored) { return stored == 0 ? 1 : stored; }
}  // namespace

std::unique_ptr<PlayerData> PlayerData::instance;

PlayerData& PlayerData::GetInstance() {
  if (!instance) instance = std::make_unique<PlayerData>();
  return *instance;
}

void PlayerData::ResetInstance() { instance = std::make_unique<PlayerData>(); }

int PlayerData::StoredLevel() {
  const char* key = Store::HasKey(kPlayingKey) ? kPlayingKey : kReachedKey;
  return AsLevel(Store::GetInt(key, 0));
}

int PlayerData::getLevelInfo() {
  if (!heldBack) levelInfo = StoredLevel();
  return levelInfo;
}

void PlayerData::PlayHeldBack(int level) {
  levelInfo = level;
  // A level at or above the stored one needs no holding back and is written as usual.
  heldBack = level < StoredLevel();
  if (!heldBack) setLevelInfo(level);
}

void PlayerData::setLevelInfo(int value) {
  levelInfo = value;
  if (heldBack && value < StoredLevel()) return;
  heldBack = false;
  Store::SetInt(kPlayingKey, value);
  if (!Store::HasKey(kReachedKey) || value > Store::GetInt(kReachedKey, 0))
    Store::SetInt(kReachedKey, value);
}

int PlayerData::TroopsToSend(int count, int share) {
  if (share <= 1) return -1;
  if (count <= 0) return 0;
  // The division rounds down, so 3 troops at share 4 give 0, raised to 1.
  return std::max(1, count / share);
}

int PlayerData::getLevelReached() {
  return std::max(AsLevel(Store::GetInt(kReachedKey, 0)), getLevelInfo());
}
