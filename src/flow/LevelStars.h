#pragma once
// Stars of a won level: one for a win, two for a win within the level's
// star2 seconds of fight time, three within its star3 seconds. The fight
// time runs from the fight start to the capture that wins the level; a
// paused fight does not count, and the x2 speed neither helps nor hurts,
// since it is game time.
//
// The thresholds come from the campaign file (data/campaign.csv, columns
// star2 and star3). A level the file gives none for falls back to a rule on
// its board: star3 = kFallbackSecondsFor3 and star2 = kFallbackSecondsFor2
// seconds for every computer building the level file starts with (the bot
// of `--autoplay` wins the shipped levels 1 to 10 in about 3 to 12 s a
// building, median over seeds 1 to 7).
//
// The best result of each level is kept in the store under "stars" followed
// by the level number ("stars12"), 1 to 3; absent means not won yet.

#include <string>

class LevelStars {
 public:
  /// Seconds of fight time per computer building that earn three and two
  /// stars on a level without thresholds in the campaign file.
  static constexpr float kFallbackSecondsFor3 = 12;
  static constexpr float kFallbackSecondsFor2 = 24;

  struct Thresholds {
    float star2 = 0;  ///< seconds: a win within them earns two stars
    float star3 = 0;  ///< seconds: a win within them earns three (never above star2)
    bool fromCampaign = false;
  };

  /// The thresholds of a level (the campaign file's, else the rule).
  static Thresholds For(int level);
  /// Stars for a win after fightSeconds of fight time: 1 to 3.
  static int Earned(const Thresholds& t, float fightSeconds);
  /// The best stars stored for a level, 0 when it has not been won.
  static int Best(int level);
  /// Stores stars for a level when they beat the best so far; returns the best.
  static int Record(int level, int stars);
  /// The store key of a level's best ("stars12").
  static std::string Key(int level);
};
