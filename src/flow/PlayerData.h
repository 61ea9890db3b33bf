#pragma once
// The player's progress and the switches that change how a fight runs or
// looks. Two level numbers are kept in the store, so that playing an earlier
// level again never takes progress away:
//   "levelInfo"  the highest level reached: a win raises it to the next
//                level, and starting a level raises it to that level. It
//                never goes down. It is what a store written before the
//                level select meant by it, and what the skin locks read.
//   "levelPlay"  the level being played, the one a launch opens; absent in
//                such an older store, where the level reached stands for it.
// Every other field starts afresh at each launch.

#include <memory>

class PlayerData {
 public:
  static PlayerData& GetInstance();
  /// Back to the launch values (the stored level numbers are kept in the store).
  static void ResetInstance();

  /// Level numbers run from 1 to this: no level follows it, and --level and
  /// the debug panel refuse larger numbers, so the count never overflows.
  static constexpr int kHighestLevel = 1000000;

  /// The level being played; mirror of the stored value.
  int levelInfo = 1;
  /// Soldiers that die leave a short death effect.
  bool deadeffect = true;
  /// Soldiers and shells dye the ground tiles they touch.
  bool isgrounddying = true;
  /// A fight is running: buildings grow, soldiers march, forts fire, the AI acts.
  bool isfighting = false;
  /// Seconds of fight time of the level on show, from the fight start to
  /// the capture that ends it (the stars are earned by it).
  float fightTime = 0;
  /// The fight clock runs: set at the fight start, cleared when the level ends.
  bool fightClock = false;
  /// What share of its troops a drag of the player sends: 1 all (the
  /// default, the whole count as the game always did), 2 half, 4 a quarter.
  /// The player's choice for the session; the bot and headless runs keep 1.
  int troopShare = 1;
  /// The x2 speed: the window runs two game steps a frame during a fight.
  /// The player's choice for the session; headless runs never go faster.
  bool doubleSpeed = false;

  /// The troops a drag sends from a building that holds `count`, for a
  /// share: all of them for share 1 (the stream then also sends what grows
  /// while it runs); else count / share rounded down, but at least one when
  /// the building holds any, so half of 15 sends 7 and keeps 8, a quarter
  /// of 15 sends 3 and keeps 12, and half of 1 sends that 1. -1 means "all".
  static int TroopsToSend(int count, int share);

  /// Reads the level being played from the store ("levelPlay", else
  /// "levelInfo"; absent or 0 reads as 1; other values, negative ones
  /// included, are used as stored), keeps it in levelInfo and returns it.
  /// While a level is held back (PlayHeldBack), returns levelInfo.
  int getLevelInfo();
  /// Sets the level being played and writes it to the store at once; the
  /// level reached rises to it when it was lower (or never stored). While a
  /// level is held back, a value below the stored one stays in memory only.
  void setLevelInfo(int value);

  /// Plays `level`, below the stored level being played, without writing
  /// it: the stored level has no playable file in this run's data (a wrong
  /// or partial data folder), and that must not change what the next launch
  /// opens. Level numbers then live in memory until one reaches the stored
  /// level again.
  void PlayHeldBack(int level);
  /// True while the level in play is held back below the stored one.
  bool heldBack = false;
  /// The level being played as stored, whatever is held back.
  static int StoredLevel();
  /// The highest level reached (at least the level being played).
  int getLevelReached();

  void SetIsFighting(bool value) { isfighting = value; }
  bool GetIsFighting() const { return isfighting; }
  void setDeadEffect(bool value) { deadeffect = value; }
  bool getDeadEffect() const { return deadeffect; }
  void setGroundDye(bool value) { isgrounddying = value; }
  bool getGroundDye() const { return isgrounddying; }

  /// Store keys of the two level numbers.
  static constexpr const char* kReachedKey = "levelInfo";
  static constexpr const char* kPlayingKey = "levelPlay";

 private:
  static std::unique_ptr<PlayerData> instance;
};
