#pragma once
// The record of skins: the player's soldier and decoration skins (stored
// under "mysoldierskin" and "mydecorateskin"), the computer camps' soldier
// skins of the current level, how many skins exist and from which level each
// unlocks.
//
// Skin type: 1 soldier, 2 decoration. Skin number 1..5 (1 the default).
// campnum: 0 the player, 1..3 "Enemy1".."Enemy3".

#include <array>
#include <memory>

class SkinData {
 public:
  static SkinData& GetInstance();
  static void ResetInstance();

  /// Soldier skin per camp slot; 1..3 are drawn by the AI for each level.
  std::array<int, 4> soldierskin{0, 0, 0, 0};
  /// Number of skins of type 1 and type 2.
  std::array<int, 2> skinnum{5, 5};
  /// Level from which soldier (1) / decoration (2) skins 1..5 may be chosen.
  std::array<int, 5> skinlimitnum1{0, 0, 5, 10, 20};
  std::array<int, 5> skinlimitnum2{0, 0, 5, 10, 20};
  /// The player's decoration choice changed since the last fight started.
  bool isrefresh = false;

  /// Records a skin choice (see the rules in SkinData.cpp).
  void SetSkin(int campnum, int number, int skintype);
  /// The skin number in use for a camp slot and skin type.
  int GetSkin(int campnum, int skintype) const;
  /// Number of skins of type num (1 or 2); 0 for other types.
  int GetSkinNum(int num) const;
  /// Unlock table: soldier skins for 1, decoration skins for anything else.
  std::array<int, 5>& GetSkinlimitnum(int num) { return num == 1 ? skinlimitnum1 : skinlimitnum2; }
  void SetIsRefresh(bool on_off) { isrefresh = on_off; }
  bool GetiIsRefresh() const { return isrefresh; }

 private:
  static std::unique_ptr<SkinData> instance;
  int StoredSkin(int skintype) const;
  mutable bool warnedBadStore_[2] = {false, false};
};
