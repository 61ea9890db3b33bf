#pragma once
// `tintwar --rate-levels [FILE or DIR ...] [--seeds N] [--json FILE]`: plays
// every level headless many times and prints its figures (RatingFigures.h):
// the player bot in each strength (sharp, casual, patient) and the idle
// player, each over the same seeds 1 to N, every run ending at a win, a loss
// or 600 s of fight. Same seeds, same figures: every run starts from a reset
// game with its own seed, whichever worker process plays it.
//
// A file is played as the level its name numbers ("map12.csv" as level 12,
// which decides the scripted openings and the tutorial); the boss doll
// stands on it when the campaign file says so for that number (the
// campaign.csv beside its "maps" folder, else the data folder's). A name
// without a number is played as an ordinary level (2) without the doll.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/PlayerBot.h"
#include "app/RatingFigures.h"

/// A level to rate.
struct RatedLevel {
  /// How rows and JSON name it (the file path).
  std::string name;
  /// The level number it is played as.
  int number = 2;
  /// The level file's text.
  std::string text;
  /// The boss doll stands on it.
  bool doll = false;
};

struct RaterOptions {
  /// Runs per bot strength and for the idle player (seeds 1 to seeds).
  int seeds = 40;
  /// Worker processes (0: one per core).
  int workers = 0;
  /// The strengths to play; the idle player comes on top when `idle`.
  std::vector<BotStrength> bots = {BotStrength::Sharp(), BotStrength::Casual(),
                                   BotStrength::Patient()};
  bool idle = true;
  /// Seconds of fight after which a run counts as reaching the limit.
  double limitSeconds = 600;
  /// Where the progress line goes (none: no progress line).
  std::ostream* progress = nullptr;
  /// The progress line is rewritten in place (a terminal); otherwise a new
  /// line is written every few seconds.
  bool progressInPlace = false;
};

/// One run: the level `level` from the data folder `folder`, played by the
/// bot (null: the idle player) with the seed, at 60 frames a second. Resets
/// the game first and keeps the store in memory, so no progress is written.
RunOutcome PlayRatingRun(const std::string& folder, int level, const BotStrength* bot,
                         uint64_t seed, double limitSeconds);

/// Rates the levels; figures in the order of the levels.
std::vector<LevelFigures> RateLevels(const std::vector<RatedLevel>& levels,
                                     const RaterOptions& options);

struct RateCommand {
  std::vector<std::string> paths;  ///< files or folders; none: the data folder's maps
  int seeds = 40;
  int workers = 0;
  std::string json;  ///< also write the figures here as JSON
};

/// The command: one row per level on out, the progress line and problems
/// on err. Returns 1 when a file could not be read or was refused (the
/// others are still rated) or the JSON could not be written, else 0.
int RunLevelRater(const RateCommand& command, std::ostream& out, std::ostream& err);
