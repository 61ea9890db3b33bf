/*
 * Searches for the level version whose bot results come closest to what the campaign asks. Both
 * searches build a list of candidate level texts, rate them with few seeds and two bots, and
 * reduce the figures to one penalty. They then hand the list to a shared last stage that rates the
 * best few in full and picks the winner. One search generates boards from a plan, the other
 * rewrites the numbers of an existing level text. Figures are matched to candidates by index, so
 * neither list may be reordered between rating and matching.
 */
#include "app/LevelTuner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/CampaignPlan.h"
#include "app/LevelRater.h"
#include "map/LevelFile.h"

// Steps outside the ladder are clamped to its ends. Step 0 gives rise -0.5, 8 troops and limit 30;
// step 9 gives 0.625, 26 and 57.
void ApplyDifficulty(LevelPlan& plan, int d) {
  d = std::clamp(d, 0, kDifficultySteps - 1);
  plan.otherRise = -0.5f + 0.125f * static_cast<float>(d);
  plan.otherTroops = 8 + 2 * d;
  plan.otherLimit = 30 + 3 * d;
}

// Sums penalties that are each exactly 0 within their range, so a total of 0 means that no check
// failed. Figures that are absent add nothing, which lets a rating with fewer bots pass through
// the same formula.
double BandMiss(const LevelFigures& f, int level) {
  double miss = 0;
  const BotFigures* casual = f.Bot("casual");
  const BotFigures* sharp = f.Bot("sharp");
  // The casual rate may stray 0.06 either way: with a target of 0.70, a rate of 0.60 adds 0.04.
  if (casual) miss += std::max(0.0, std::abs(casual->winRate - TargetCasualWinRate(level)) - 0.06);
  // Only too few wins count here, at double weight: a rate of 0.52 adds 0.2.
  if (sharp) miss += 2 * std::max(0.0, 0.62 - sharp->winRate);
  if (level >= 11) miss += 2 * std::max(0.0, f.Quick() - 0.08);
  if (f.idle) {
    miss += std::max(0.0, 0.9 - f.idle->lost);
    // A missing median costs a flat 0.5, the same as a median 125 outside the range below.
    if (!f.idle->median) {
      miss += 0.5;
    } else {
      const double t = *f.idle->median;
      // At most one of the two terms is above 0. A median of 200 adds 0.004 * 30 = 0.12.
      miss += 0.004 * (std::max(0.0, 65 - t) + std::max(0.0, t - 170));
    }
  }
  int limits = 0, runs = 0;
  for (const BotFigures& b : f.bots) {
    limits += b.limits;
    runs += b.runs;
  }
  // Multiplying by 0.5 first makes the division a floating-point one; 2 limits in 80 runs add
  // 0.0125, so even a single one puts a version outside the band.
  if (runs > 0) miss += 0.5 * limits / runs;
  return miss;
}

namespace {

// Inside the band, the version whose casual win rate is nearest the curve.
double Distance(const LevelFigures& f, int level) {
  const BotFigures* casual = f.Bot("casual");
  return casual ? std::abs(casual->winRate - TargetCasualWinRate(level)) : 0;
}

// One version under test. The figures and the miss stay at their defaults until the scan has rated
// it; retuning fills only the text, number and doll flag of the level.
struct Candidate {
  /// How the rows name it (empty: the generated level's summary).
  std::string name;
  GeneratedLevel level;
  LevelFigures figures;
  double miss = 0;
};

// Callers read the result by index, so it has to hold one entry per candidate in the order given.
std::vector<LevelFigures> Rate(const std::vector<Candidate>& c, int seeds, bool full,
                               int workers) {
  std::vector<RatedLevel> levels;
  for (const Candidate& k : c) {
    RatedLevel r;
    r.name = k.name.empty() ? k.level.Summary() : k.name;
    r.number = k.level.plan.level;
    r.text = k.level.text;
    r.doll = k.level.plan.doll;
    levels.push_back(r);
  }
  RaterOptions o;
  o.seeds = seeds;
  o.workers = workers;
  // The quick scan names its two bots; a full rating keeps the default set of RaterOptions.
  if (!full) o.bots = {BotStrength::Sharp(), BotStrength::Casual()};
  return RateLevels(levels, o);
}

// The versions closest to the band after the scan get the full rating; the
// closest of those wins.
TunedLevel Confirm(std::vector<Candidate> scan, int level, const TuneOptions& options) {
  // Several versions can share a miss of 0, so the distance to the target rate breaks ties. The
  // stable sort leaves complete ties in the order they were tried.
  std::stable_sort(scan.begin(), scan.end(), [&](const Candidate& a, const Candidate& b) {
    if (a.miss != b.miss) return a.miss < b.miss;
    return Distance(a.figures, level) < Distance(b.figures, level);
  });
  if (options.log)
    for (size_t i = 0; i < std::min<size_t>(scan.size(), 5); ++i)
      *options.log << "  scan " << FormatRatingRow(scan[i].figures) << " -> miss "
                   << scan[i].miss << "\n";
  // At least one version is confirmed even when the option is 0 or negative, and a short list is
  // taken whole.
  std::vector<Candidate> best(
      scan.begin(), scan.begin() + static_cast<long>(std::min<size_t>(
                                       scan.size(), static_cast<size_t>(std::max(1, options.confirm)))));
  const std::vector<LevelFigures> full = Rate(best, options.seeds, true, options.workers);
  TunedLevel out;
  out.miss = 1e9;
  double distance = 1e9;
  for (size_t i = 0; i < best.size(); ++i) {
    const double miss = BandMiss(full[i], level);
    if (options.log)
      *options.log << "  confirm " << FormatRatingRow(full[i]) << " -> miss " << miss << "\n";
    // The full figures decide, not the scan's, so the order can change here. Strict comparisons
    // keep the earlier, better scanned version on a complete tie.
    if (miss < out.miss || (miss == out.miss && Distance(full[i], level) < distance)) {
      distance = Distance(full[i], level);
      out.miss = miss;
      out.level = best[i].level;
      out.figures = full[i];
    }
  }
  return out;
}

}  // namespace

// With the default two boards this rates 2 * 10 = 20 versions. The generator seed depends only on
// the board number, so the ten steps of a board share it.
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
  return Confirm(std::move(scan), plan.level, options);
}

// Replaces the second and third lines and keeps the others. Texts shorter than three lines are
// padded first, so both indexes exist. A rise of 0, 0, -0.5 is written as "rise,0,0,-0.5".
std::string WithTuning(const std::string& text, const float rise[3], const float limit[3]) {
  std::vector<std::string> lines = LevelFile::Split(text, '\n');
  while (lines.size() < 3) lines.emplace_back();
  char buf[96];
  std::snprintf(buf, sizeof buf, "rise,%g,%g,%g", rise[0], rise[1], rise[2]);
  lines[1] = buf;
  std::snprintf(buf, sizeof buf, "limit,%g,%g,%g", limit[0], limit[1], limit[2]);
  lines[2] = buf;
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

std::string WithCounts(const std::string& text, float player, float camps) {
  std::vector<std::string> lines = LevelFile::Split(text, '\n');
  // The first three lines, among them the rise and limit lines, and the first cell of each later
  // line are left alone.
  for (size_t i = 3; i < lines.size(); ++i) {
    std::vector<std::string> cells = LevelFile::Split(lines[i]);
    for (size_t k = 1; k < cells.size(); ++k) {
      const LevelCell c = LevelFile::ParseCell(cells[k]);
      // Type 1 buildings and cells without a building keep their text; type 2 takes the player
      // factor, other types the camps factor.
      if (!c.isBuilding() || c.typeCode == "1") continue;
      const float scale = c.typeCode == "2" ? player : camps;
      // Halves round away from zero: 10 * 0.75 = 7.5 becomes 8. The floor of 1 keeps a small count
      // from being scaled down to nothing.
      const int count = std::max(1, static_cast<int>(std::lround(c.count * scale)));
      // The third part is written back only if the cell had one, so no stray colon appears.
      cells[k] = c.typeCode + ":" + std::to_string(count) +
                 (c.partCount >= 3 ? ":" + c.third : std::string());
    }
    std::string line;
    for (size_t k = 0; k < cells.size(); ++k) line += (k ? "," : "") + cells[k];
    lines[i] = line;
  }
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

TunedLevel RetuneLevel(const std::string& text, int level, bool doll, const TuneOptions& options,
                       bool counts) {
  const LevelParse parse = LevelFile::Parse(text);
  // File order: player, forts, others (the parse holds kind order: forts,
  // player, others, with one added to each rise).
  const float rise[3] = {parse.rise[1] - 1, parse.rise[0] - 1, parse.rise[2] - 1};
  const float limit[3] = {parse.limit[1], parse.limit[0], parse.limit[2]};
  std::vector<Candidate> scan;
  // Gives 3 * 6 * 7 = 126 versions. The player's limit must stay the outermost loop, because the
  // rounds below cut the list into three equal runs of 42.
  for (float playerLimit : {limit[0], 30.0f, 50.0f})
    for (float otherRise : {-0.75f, -0.5f, -0.25f, 0.0f, 0.25f, 0.5f})
      for (float otherLimit : {20.0f, 25.0f, 30.0f, 35.0f, 40.0f, 45.0f, 50.0f}) {
        const float r[3] = {rise[0], rise[1], otherRise};
        const float l[3] = {playerLimit, limit[1], otherLimit};
        Candidate c;
        char name[160];
        std::snprintf(name, sizeof name, "level %d: rise %g,%g,%g limit %g,%g,%g", level, r[0],
                      r[1], r[2], l[0], l[1], l[2]);
        c.name = name;
        c.level.text = WithTuning(text, r, l);
        c.level.plan.level = level;
        c.level.plan.doll = doll;
        scan.push_back(std::move(c));
      }
  // The player's own limit is tried only when the camps' numbers alone give
  // nothing in the band.
  const size_t perLimit = scan.size() / 3;
  std::vector<Candidate> tried;
  for (size_t round = 0; round < 3; ++round) {
    std::vector<Candidate> part(scan.begin() + static_cast<long>(round * perLimit),
                                scan.begin() + static_cast<long>((round + 1) * perLimit));
    const std::vector<LevelFigures> f = Rate(part, options.scanSeeds, false, options.workers);
    bool inBand = false;
    for (size_t i = 0; i < part.size(); ++i) {
      part[i].figures = f[i];
      part[i].miss = BandMiss(f[i], level);
      inBand = inBand || part[i].miss == 0;
      // Versions outside the band are kept too, so the last stage can still return the nearest
      // one.
      tried.push_back(part[i]);
    }
    if (inBand) break;
  }
  bool inBand = false;
  for (const Candidate& c : tried) inBand = inBand || c.miss == 0;
  // Adds 2 * 4 * 4 * 3 = 96 versions, again with the player's limit from the file. They compete
  // with the earlier ones instead of replacing them.
  if (counts && !inBand) {
    std::vector<Candidate> more;
    for (float player : {1.5f, 2.0f})
      for (float camps : {0.5f, 0.75f, 1.0f, 1.25f})
        for (float otherRise : {-0.5f, -0.25f, 0.0f, 0.25f})
          for (float otherLimit : {25.0f, 35.0f, 45.0f}) {
            const float r[3] = {rise[0], rise[1], otherRise};
            const float l[3] = {limit[0], limit[1], otherLimit};
            Candidate c;
            char name[200];
            std::snprintf(name, sizeof name,
                          "level %d: rise %g,%g,%g limit %g,%g,%g troops x%g, camps x%g", level,
                          r[0], r[1], r[2], l[0], l[1], l[2], player, camps);
            c.name = name;
            c.level.text = WithCounts(WithTuning(text, r, l), player, camps);
            c.level.plan.level = level;
            c.level.plan.doll = doll;
            more.push_back(std::move(c));
          }
    const std::vector<LevelFigures> f = Rate(more, options.scanSeeds, false, options.workers);
    for (size_t i = 0; i < more.size(); ++i) {
      more[i].figures = f[i];
      more[i].miss = BandMiss(f[i], level);
      tried.push_back(more[i]);
    }
  }
  return Confirm(std::move(tried), level, options);
}
