#pragma once
// The campaign file, data/campaign.csv: what each level needs besides its
// map. One line per level under a header line that names the columns:
//
//   level,doll,star2,star3,...
//   5,1,48,31,...
//
//   level   the level number (the map is maps/map<level>.csv)
//   doll    1 when the boss doll stands on the level, 0 or empty otherwise
//   star2   a win in at most this many seconds of fight earns two stars
//   star3   a win in at most this many seconds earns three stars
//
// Any other column is kept as text under its header name: the level's
// rating (sharp, casual, patient win rates with their intervals and win
// times, quick, idle_lost, idle_median, limit), which scripts/campaign-figures
// writes from `tintwar --rate-levels --json` and the README's level table
// shows. LastLevel() is the campaign's last level: winning it completes the
// campaign. Lines starting with '#'
// and blank lines are skipped. A line that cannot be read is skipped with
// one log line naming it; a missing file gives an empty campaign, also with
// one log line. Levels that the file does not list have no doll and no star
// thresholds.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct CampaignLevel {
  int level = 0;
  bool doll = false;
  /// Star thresholds in seconds of fight time; empty when the level has none.
  std::optional<float> star2;
  std::optional<float> star3;
  /// Every column by its header name, as written (level, doll and the stars too).
  std::map<std::string, std::string> columns;
};

class Campaign {
 public:
  static Campaign& GetInstance();
  /// Forgets what was loaded (the next use reads the file again).
  static void ResetInstance();

  /// Reads "campaign.csv" from the data folder. Called on first use.
  void Load();
  /// Reads a campaign from text; name is used in log lines.
  void LoadText(const std::string& text, const std::string& name);

  /// The entry of a level, or null when the campaign does not list it.
  const CampaignLevel* Level(int level);
  /// Every listed level, by level number.
  const std::map<int, CampaignLevel>& Levels();
  /// The highest listed level number; 0 for an empty campaign.
  int LastLevel();
  /// The boss doll stands on this level.
  bool HasDoll(int level);

 private:
  void EnsureLoaded();
  bool loaded_ = false;
  std::map<int, CampaignLevel> levels_;
  static std::unique_ptr<Campaign> instance;
};
