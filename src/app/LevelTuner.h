#pragma once
// The tuning loop of the level generator: lays out a level's plan on a few
// boards, scans each board over a ladder of difficulty (the computer camps'
// growth, starting troops and limit rising together), rates every version
// with a few seeds, and confirms the closest ones with the full rating. The
// ladder is scanned, not bisected: more troops for the camps can make a
// level easier (strong camps spend their first 90 s on the forts and leave
// their homes open), so the figures need not fall steadily along it.
//
// What the campaign asks of a level (the band):
//   the casual bot wins about TargetCasualWinRate(level) of its games;
//   the sharp bot wins at least 60 %;
//   from level 11 on, no more than a tenth of the games are won in 15 s;
//   the idle player loses, within 60 to 180 s.

#include <cstdint>
#include <ostream>
#include <vector>

#include "app/LevelGenerator.h"
#include "app/RatingFigures.h"

struct TuneOptions {
  /// Seeds per version while scanning, and for the final figures.
  int scanSeeds = 16;
  int seeds = 40;
  /// Boards tried (seed, seed + 1, ...).
  int boards = 2;
  /// Versions confirmed with the full rating.
  int confirm = 3;
  /// Worker processes (0: one per core).
  int workers = 0;
  /// Where to say what is being tried (none: quiet).
  std::ostream* log = nullptr;
};

struct TunedLevel {
  GeneratedLevel level;
  LevelFigures figures;
  /// How far the figures are from the band (0: inside it).
  double miss = 0;
  bool InBand() const { return miss == 0; }
};

/// Steps of the difficulty ladder.
inline constexpr int kDifficultySteps = 10;
/// Sets the tuning numbers of a plan to step d (0 easiest) of the ladder.
void ApplyDifficulty(LevelPlan& plan, int d);

/// How far figures fall outside the band of a level number; 0 inside it.
double BandMiss(const LevelFigures& figures, int level);

/// Tunes a plan; the best version found (in the band when one was).
TunedLevel TuneLevel(const LevelPlan& plan, uint64_t seed, const TuneOptions& options);

/// A level file's text with other tuning numbers (file order: the player,
/// the forts, everyone else), its board untouched.
std::string WithTuning(const std::string& text, const float rise[3], const float limit[3]);

/// Tunes a finished level by its numbers alone: scans the computer camps'
/// rise speed and limit (and, when none of those fits, the player's limit
/// too), keeping the board. With `counts` and still nothing in the band, the
/// starting troops are scaled as well (the player's and the camps'; the
/// layout stays). The result's level.text is the chosen file.
TunedLevel RetuneLevel(const std::string& text, int level, bool doll, const TuneOptions& options,
                       bool counts = false);

/// A level file's text with the starting troops of the player's buildings
/// and of the computer camps' scaled (rounded, at least 1).
std::string WithCounts(const std::string& text, float player, float camps);
