#include "skins/SkinData.h"

#include <string>

#include "platform/Log.h"
#include "platform/Store.h"

namespace {

const char* StoreKey(int skintype) { return skintype == 1 ? "mysoldierskin" : "mydecorateskin"; }

}  // namespace

// The player's stored choice of a skin type. Nothing stored (first run) or 0
// means skin 1. A number that names no skin (a damaged save) also gives skin
// 1, with one log line per key, since GetSkin is asked for every soldier.
int SkinData::StoredSkin(int skintype) const {
  const char* key = StoreKey(skintype);
  const int count = skinnum[skintype == 1 ? 0 : 1];
  int value = Store::GetInt(key, 0);
  if (value == 0) return 1;
  if (value < 1 || value > count) {
    bool& w = warnedBadStore_[skintype == 1 ? 0 : 1];
    if (!w) {
      Log::Error(std::string("store: ") + key + " holds " + std::to_string(value) +
                 ", which is no skin; using skin 1");
      w = true;
    }
    return 1;
  }
  return value;
}

std::unique_ptr<SkinData> SkinData::instance;

SkinData& SkinData::GetInstance() {
  if (!instance) instance = std::make_unique<SkinData>();
  return *instance;
}

void SkinData::ResetInstance() { instance = std::make_unique<SkinData>(); }

void SkinData::SetSkin(int campnum, int number, int skintype) {
  if (skintype == 1) {
    if (campnum < 0 || campnum >= static_cast<int>(soldierskin.size())) return;
    soldierskin[campnum] = number;
    if (campnum == 0) Store::SetInt(StoreKey(1), number);
  } else if (skintype == 2) {
    // Only the player has a decoration choice.
    if (campnum != 0) return;
    isrefresh = true;
    Store::SetInt(StoreKey(2), number);
  }
}

int SkinData::GetSkin(int campnum, int skintype) const {
  if (skintype == 1) {
    if (campnum == 0) return StoredSkin(1);
    if (campnum < 0 || campnum >= static_cast<int>(soldierskin.size())) return 0;
    return soldierskin[campnum];
  }
  if (campnum == 0) return StoredSkin(2);
  return 1;
}

int SkinData::GetSkinNum(int num) const {
  return num >= 1 && num <= static_cast<int>(skinnum.size()) ? skinnum[num - 1] : 0;
}
