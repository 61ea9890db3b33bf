#pragma once
// The player's progress and the switches that change how a fight runs or
// looks. The level number is persisted under "levelInfo" in the store; every
// other field starts afresh at each launch.

#include <memory>

class PlayerData {
 public:
  static PlayerData& GetInstance();
  /// Back to the launch values (the stored level number is kept in the store).
  static void ResetInstance();

  /// Level numbers run from 1 to this: no level follows it, and --level and
  /// the debug panel refuse larger numbers, so the count never overflows.
  static constexpr int kHighestLevel = 1000000;

  /// The current level number; mirror of the stored value.
  int levelInfo = 1;
  /// Soldiers that die leave a short death effect.
  bool deadeffect = true;
  /// Soldiers and shells dye the ground tiles they touch.
  bool isgrounddying = true;
  /// A fight is running: buildings grow, soldiers march, forts fire, the AI acts.
  bool isfighting = false;

  /// Reads "levelInfo" from the store (absent or 0 reads as 1; other values,
  /// negative ones included, are used as stored), keeps it in levelInfo and
  /// returns it. While a level is held back (PlayHeldBack), returns levelInfo.
  int getLevelInfo();
  /// Sets levelInfo and writes it to the store at once; while a level is
  /// held back, a value below the stored level stays in memory only.
  void setLevelInfo(int value);

  /// Plays `level`, below the stored level, without writing it: the stored
  /// level has no playable file in this run's data (a wrong or partial data
  /// folder), and the progress stored must not be lowered by that. Level
  /// numbers then live in memory until one reaches the stored level again.
  void PlayHeldBack(int level);
  /// True while the level in play is held back below the stored one.
  bool heldBack = false;
  /// The level number as stored (absent or 0: 1), whatever is held back.
  static int StoredLevel();

  void SetIsFighting(bool value) { isfighting = value; }
  bool GetIsFighting() const { return isfighting; }
  void setDeadEffect(bool value) { deadeffect = value; }
  bool getDeadEffect() const { return deadeffect; }
  void setGroundDye(bool value) { isgrounddying = value; }
  bool getGroundDye() const { return isgrounddying; }

 private:
  static std::unique_ptr<PlayerData> instance;
};
