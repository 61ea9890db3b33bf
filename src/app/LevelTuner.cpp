#include "app/LevelTuner.h"

#include <algorithm>
#include <cmath>

#include "app/CampaignPlan.h"
#include "app/LevelRater.h"

void ApplyDifficulty(LevelPlan& plan, int d) {
  d = std::clamp(d, 0, kDifficultySteps - 1);
  plan.otherRise = -0.5f + 0.125f * static_cast<float>(d);
  plan.otherTroops = 8 + 2 * d;
  plan.otherLimit = 30 + 3 * d;
}

double BandMiss(const LevelFigures& f, int level) {
  double miss = 0;
  const BotFigures* casual = f.Bot("casual");
  const BotFigures* sharp = f.Bot("sharp");
  if (casual) miss += std::max(0.0, std::abs(casual->winRate - TargetCasualWinRate(level)) - 0.06);
  if (sharp) miss += 2 * std::max(0.0, 0.62 - sharp->winRate);
  if (level >= 11) miss += 2 * std::max(0.0, f.Quick() - 0.08);
  if (f.idle) {
    miss += std::max(0.0, 0.9 - f.idle->lost);
    if (!f.idle->median) {
      miss += 0.5;
    } else {
      const double t = *f.idle->median;
      miss += 0.004 * (std::max(0.0, 65 - t) + std::max(0.0, t - 170));
    }
  }
  int limits = 0, runs = 0;
  for (const BotFigures& b : f.bots) {
    limits += b.limits;
    runs += b.runs;
  }
  if (runs > 0) miss += 0.5 * limits / runs;
  return miss;
}

namespace {

struct Candidate {
  GeneratedLevel level;
  LevelFigures figures;
  double miss = 0;
};

std::vector<LevelFigures> Rate(const std::vector<Candidate>& c, int seeds, bool full,
                               int workers) {
  std::vector<RatedLevel> levels;
  for (const Candidate& k : c) {
    RatedLevel r;
    r.name = k.level.Summary();
    r.number = k.level.plan.level;
    r.text = k.level.text;
    r.doll = k.level.plan.doll;
    levels.push_back(r);
  }
  RaterOptions o;
  o.seeds = seeds;
  o.workers = workers;
  if (!full) o.bots = {BotStrength::Sharp(), BotStrength::Casual()};
  return RateLevels(levels, o);
}

}  // namespace

TunedLevel TuneLevel(const LevelPlan& plan, uint64_t seed, const TuneOptions& options) {
  std::vector<Candidate> scan;
  for (int b = 0; b < std::max(1, options.boards); ++b)
    for (int d = 0; d < kDifficultySteps; ++d) {
      LevelPlan p = plan;
      ApplyDifficulty(p, d);
      Candidate c;
      c.level = GenerateLevel(p, seed + static_cast<uint64_t>(b));
      scan.push_back(std::move(c));
    }
  const std::vector<LevelFigures> quick = Rate(scan, options.scanSeeds, false, options.workers);
  for (size_t i = 0; i < scan.size(); ++i) {
    scan[i].figures = quick[i];
    scan[i].miss = BandMiss(quick[i], plan.level);
  }
  std::stable_sort(scan.begin(), scan.end(),
                   [](const Candidate& a, const Candidate& b) { return a.miss < b.miss; });
  if (options.log)
    for (size_t i = 0; i < std::min<size_t>(scan.size(), 5); ++i)
      *options.log << "  scan " << FormatRatingRow(scan[i].figures) << " -> miss "
                   << scan[i].miss << "\n";

  std::vector<Candidate> best(scan.begin(),
                              scan.begin() + std::min<size_t>(scan.size(),
                                                              std::max(1, options.confirm)));
  const std::vector<LevelFigures> full = Rate(best, options.seeds, true, options.workers);
  TunedLevel out;
  out.miss = 1e9;
  for (size_t i = 0; i < best.size(); ++i) {
    const double miss = BandMiss(full[i], plan.level);
    if (options.log)
      *options.log << "  confirm " << FormatRatingRow(full[i]) << " -> miss " << miss << "\n";
    if (miss < out.miss) {
      out.miss = miss;
      out.level = best[i].level;
      out.figures = full[i];
    }
  }
  return out;
}
