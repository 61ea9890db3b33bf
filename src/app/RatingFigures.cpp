/*
 * Turns the outcomes of rating runs into shares, confidence bounds and percentiles, then prints
 * them as a text row or as JSON. Bot and Idle condense one batch of runs each, using Wilson and
 * Percentile for the statistics; the two writers only read the finished figures. A figure with no
 * data stays an empty optional all the way to the output, where it becomes "-", "never" or null
 * rather than a misleading zero.
 */
#include "app/RatingFigures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Null when no bot has that name. The result points into bots, so it must not be kept across a
// change to that container.
const BotFigures* LevelFigures::Bot(const std::string& bot) const {
  for (const BotFigures& b : bots)
    if (b.bot == bot) return &b;
  return nullptr;
}

// The worst case over the bots, not an average: one bot with many quick wins is enough to raise
// it. Without bots it is 0.
double LevelFigures::Quick() const {
  double q = 0;
  for (const BotFigures& b : bots) q = std::max(q, b.quick);
  return q;
}

namespace RatingMath {

// Wilson score interval at 95%. Unlike the plain normal interval it keeps a width when every run
// ends alike: 40 wins of 40 give about 0.912 to 1, not 1 to 1. Without runs nothing is known, so
// the bounds are 0 and 1.
void Wilson(int k, int n, double& low, double& high) {
  if (n <= 0) {
    low = 0;
    high = 1;
    return;
  }
  const double z = 1.959963984540054;
  const double p = static_cast<double>(k) / n;
  const double z2n = z * z / n;
  const double centre = (p + z2n / 2) / (1 + z2n);
  const double half = z / (1 + z2n) * std::sqrt(p * (1 - p) / n + z2n / (4 * n));
  low = std::max(0.0, centre - half);
  high = std::min(1.0, centre + half);
}

// Nearest rank, without interpolation: for ten values and p = 90 the rank is 9, so the ninth
// smallest is returned. The result is thus a time that really occurred. The vector is taken by
// value because it is sorted here.
std::optional<double> Percentile(std::vector<double> values, double p) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const double rank = std::ceil(p / 100 * static_cast<double>(values.size()));
  // A rank of 0 (p = 0) must not reach the subtraction, which would wrap around in size_t.
  size_t index = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
  if (index >= values.size()) index = values.size() - 1;
  return values[index];
}

BotFigures Bot(const std::string& name, const std::vector<RunOutcome>& runs) {
  BotFigures f;
  f.bot = name;
  std::vector<double> winTimes;
  int quick = 0;
  for (const RunOutcome& r : runs) {
    switch (r.end) {
      case RunEnd::Win:
        ++f.wins;
        winTimes.push_back(r.seconds);
        if (r.seconds < kQuickSeconds) ++quick;
        break;
      case RunEnd::Lose: ++f.losses; break;
      case RunEnd::Limit: ++f.limits; break;
      case RunEnd::Failed: ++f.failed; break;
    }
  }
  // A failed run (a worker that died) is no game: it counts nowhere.
  f.runs = static_cast<int>(runs.size()) - f.failed;
  f.winRate = f.runs > 0 ? static_cast<double>(f.wins) / f.runs : 0;
  Wilson(f.wins, f.runs, f.low, f.high);
  // Times cover wins only, so a bot that rarely wins can still show a short median; read it
  // together with winRate.
  f.median = Percentile(winTimes, 50);
  f.p90 = Percentile(winTimes, 90);
  // The share is of all counted runs, not of the wins: 4 quick wins among 10 wins in 40 runs give
  // 0.1.
  f.quick = f.runs > 0 ? static_cast<double>(quick) / f.runs : 0;
  return f;
}

// Mirrors Bot with losses as the event of interest. A win has no counter here but stays in runs,
// so it lowers the lost share.
IdleFigures Idle(const std::vector<RunOutcome>& runs) {
  IdleFigures f;
  std::vector<double> loseTimes;
  for (const RunOutcome& r : runs) {
    if (r.end == RunEnd::Lose) {
      ++f.losses;
      loseTimes.push_back(r.seconds);
    } else if (r.end == RunEnd::Limit) {
      ++f.limits;
    } else if (r.end == RunEnd::Failed) {
      ++f.failed;
    }
  }
  f.runs = static_cast<int>(runs.size()) - f.failed;
  f.lost = f.runs > 0 ? static_cast<double>(f.losses) / f.runs : 0;
  f.median = Percentile(loseTimes, 50);
  return f;
}

}  // namespace RatingMath

namespace {

std::string Percent(double share) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.0f", share * 100);
  return buf;
}

std::string Seconds(const std::optional<double>& s) {
  if (!s) return "-";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", *s);
  return buf;
}

std::string JsonNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", v);
  return buf;
}

std::string JsonSeconds(const std::optional<double>& s) {
  if (!s) return "null";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", *s);
  return buf;
}

std::string JsonText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      // Bytes from 0x80 up pass through unchanged, so UTF-8 names survive; the unsigned cast keeps
      // them out of the control character branch where char is signed.
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::string FormatRatingRow(const LevelFigures& f) {
  std::string row = f.name + " (level " + std::to_string(f.level) + (f.doll ? ", doll" : "") + "):";
  int limits = 0, failed = 0;
  for (size_t i = 0; i < f.bots.size(); ++i) {
    const BotFigures& b = f.bots[i];
    row += (i ? ", " : " ") + b.bot + " " + Percent(b.winRate) + "% [" + Percent(b.low) + "-" +
           Percent(b.high) + "] " + Seconds(b.median) + "/" + Seconds(b.p90) + " s";
    limits += b.limits;
    failed += b.failed;
  }
  if (!f.bots.empty()) row += "; quick " + Percent(f.Quick()) + "%";
  if (f.idle) {
    row += "; idle lost " + Percent(f.idle->lost) + "%";
    // No median means that no idle run was lost.
    row += f.idle->median ? " in " + Seconds(f.idle->median) + " s" : std::string(", never");
    limits += f.idle->limits;
    failed += f.idle->failed;
  }
  row += "; limit " + std::to_string(limits);
  if (failed) row += "; FAILED RUNS " + std::to_string(failed);
  return row;
}

void WriteRatingJson(std::ostream& out, const std::vector<LevelFigures>& levels, int seeds) {
  out << "{\"seeds\": " << seeds << ", \"quick_seconds\": " << RatingMath::kQuickSeconds
      << ", \"levels\": [";
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelFigures& f = levels[i];
    // Separators go before each entry except the first, so no trailing comma can break the JSON.
    out << (i ? ",\n  " : "\n  ") << "{\"file\": " << JsonText(f.name) << ", \"level\": " << f.level
        << ", \"doll\": " << (f.doll ? "true" : "false") << ", \"quick\": " << JsonNumber(f.Quick())
        << ", \"bots\": {";
    for (size_t k = 0; k < f.bots.size(); ++k) {
      const BotFigures& b = f.bots[k];
      out << (k ? ", " : "") << JsonText(b.bot) << ": {\"runs\": " << b.runs
          << ", \"wins\": " << b.wins << ", \"losses\": " << b.losses
          << ", \"limit\": " << b.limits << ", \"failed\": " << b.failed
          << ", \"win\": " << JsonNumber(b.winRate) << ", \"low\": " << JsonNumber(b.low)
          << ", \"high\": " << JsonNumber(b.high) << ", \"median\": " << JsonSeconds(b.median)
          << ", \"p90\": " << JsonSeconds(b.p90) << ", \"quick\": " << JsonNumber(b.quick) << "}";
    }
    out << "}";
    if (f.idle) {
      out << ", \"idle\": {\"runs\": " << f.idle->runs << ", \"losses\": " << f.idle->losses
          << ", \"limit\": " << f.idle->limits << ", \"failed\": " << f.idle->failed
          << ", \"lost\": " << JsonNumber(f.idle->lost)
          << ", \"median\": " << JsonSeconds(f.idle->median) << "}";
    }
    out << "}";
  }
  out << "\n]}\n";
}
