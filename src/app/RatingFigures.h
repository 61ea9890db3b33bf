#pragma once
// The figures of one level's rating: how each bot strength fared over the
// seeds, how the idle player fared, and how they are written (one text row,
// JSON for tools).
//
//   win rate   wins over runs, with a 95 % Wilson score interval
//   median,    of the fight time of the won runs (nearest rank), seconds;
//   p90        none when no run was won
//   quick      share of the runs won in under 15 s: a level won that fast
//              plays itself
//   limit      runs that reached the time limit without an end
// The idle player gives no input: its lost share, and the median time to
// lose over the lost runs, "never" when no run was lost.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

/// How one run ended.
enum class RunEnd { Win, Lose, Limit, Failed };

struct RunOutcome {
  RunEnd end = RunEnd::Failed;
  /// Fight time at the end (the limit for a run that reached it), seconds.
  double seconds = 0;
};

struct BotFigures {
  std::string bot;
  int runs = 0, wins = 0, losses = 0, limits = 0, failed = 0;
  double winRate = 0, low = 0, high = 0;
  std::optional<double> median, p90;
  double quick = 0;
};

struct IdleFigures {
  int runs = 0, losses = 0, limits = 0, failed = 0;
  double lost = 0;
  std::optional<double> median;
};

struct LevelFigures {
  std::string name;
  int level = 0;
  bool doll = false;
  std::vector<BotFigures> bots;
  std::optional<IdleFigures> idle;

  /// The figures of the bot of this name, or null.
  const BotFigures* Bot(const std::string& bot) const;
  /// The largest quick share among the bots.
  double Quick() const;
};

namespace RatingMath {
/// Wins under this many seconds count as quick.
inline constexpr double kQuickSeconds = 15;
/// 95 % Wilson score interval of k successes in n trials (0..1 each).
void Wilson(int k, int n, double& low, double& high);
/// Nearest-rank percentile (0 < p <= 100) of the values; none when empty.
std::optional<double> Percentile(std::vector<double> values, double p);
/// The figures of one bot from its runs.
BotFigures Bot(const std::string& name, const std::vector<RunOutcome>& runs);
/// The idle player's figures from its runs.
IdleFigures Idle(const std::vector<RunOutcome>& runs);
}  // namespace RatingMath

/// One line for the level:
///   FILE (level N[, doll]): sharp 98% [87-100] 45/61 s, casual ...; quick 0%;
///   idle lost 100% in 95 s; limit 0
std::string FormatRatingRow(const LevelFigures& figures);
/// The figures of every level as one JSON document (seeds: runs per bot).
void WriteRatingJson(std::ostream& out, const std::vector<LevelFigures>& levels, int seeds);
