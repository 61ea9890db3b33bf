#pragma once
// `tintwar --generate-level N [--seed S] [--out FILE] [--tune [--seeds K]
// [--jobs J]]`: lays out level N of the campaign's plan (CampaignPlan.h) and
// writes the level file to FILE or standard output; with --tune, scans its
// difficulty with the rater first (LevelTuner.h) and prints the chosen
// version's rating row. A line on standard error says what was made.

#include <cstdint>
#include <ostream>
#include <string>

struct MakeCommand {
  int level = 11;
  uint64_t seed = 1;
  std::string out;  ///< empty: the text goes to `out` of RunLevelMaker
  bool tune = false;
  /// A layout template ("cross+pillars") instead of the plan's; empty: the plan's.
  std::string layout;
  int seeds = 40;
  int workers = 0;
};

/// Returns 0 when the file was written, 1 when it could not be.
int RunLevelMaker(const MakeCommand& command, std::ostream& out, std::ostream& err);

/// `tintwar --retune FILE [--out FILE]`: the level file's numbers tuned
/// (RetuneLevel; levels above 10 may have their starting troops scaled too),
/// the level number taken from its name and the doll from the campaign file, written to --out or standard output; the rating row of
/// the chosen numbers follows. 1 when the file cannot be read or written.
int RunLevelRetune(const std::string& file, const MakeCommand& command, std::ostream& out,
                   std::ostream& err);
