// Golden runs: the player bot plays each of levels 1 to 10 from a fresh store
// with a few seeds, and a few more games of later levels, and the digest of
// every run's event trace must match the one committed in
// tests/golden/traces.txt. Any change to the engine, the game's rules, the
// levels or the bot that alters a run shows here.
//
// A change that is meant to alter the runs (a rule mended, a level retuned)
// rewrites the table on purpose:
//   TINTWAR_GOLDEN_UPDATE=1 build/test/tintwar_tests --gtest_filter='*GoldenTrace*'
// and says why in its commit.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/HeadlessGame.h"
#include "app/Trace.h"
#include "platform/Engine.h"

namespace {

const char* const kTable = TINTWAR_SOURCE_DIR "/tests/golden/traces.txt";
constexpr int kSeeds[] = {1, 2, 3};

struct Game {
  int level, seed;
};
// Games in which the bot's pointer once met something else than before
// while the game's rules stayed as they were: a marching soldier's box in
// front of a building, because the soldiers' records were stepped ahead of
// the building's press test. Found by playing every level with 40 seeds;
// the first ten levels with three seeds did not show it. (30/20 and 50/8
// showed it too, but are long games: seconds each under the sanitizers.)
constexpr Game kWatched[] = {{8, 10}, {13, 9}, {86, 16}};
void PrintTo(const Game& g, std::ostream* os) { *os << "level " << g.level << " seed " << g.seed; }

struct GoldenRun {
  uint64_t digest = 0;
  size_t lines = 0;
};

// FNV-1a over the trace lines, each followed by a line feed.
uint64_t Digest(const std::vector<std::string>& lines) {
  uint64_t h = 1469598103934665603ull;
  for (const std::string& l : lines) {
    for (unsigned char c : l) h = (h ^ c) * 1099511628211ull;
    h = (h ^ '\n') * 1099511628211ull;
  }
  return h;
}

std::string Key(int level, int seed) {
  return "level " + std::to_string(level) + " seed " + std::to_string(seed);
}

// Rows by level, then seed.
using Table = std::map<std::pair<int, int>, GoldenRun>;

Table ReadTable() {
  Table table;
  std::ifstream in(kTable);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    int level = 0, seed = 0;
    unsigned long long digest = 0;
    size_t lines = 0;
    if (std::sscanf(line.c_str(), "%d %d %llx %zu", &level, &seed, &digest, &lines) == 4)
      table[{level, seed}] = GoldenRun{digest, lines};
  }
  return table;
}

// With TINTWAR_GOLDEN_UPDATE set, each test writes its rows back into the
// table (the other rows are kept).
void UpdateTable(int level, const std::map<int, GoldenRun>& runs) {
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  Table table = ReadTable();
  for (const auto& [seed, run] : runs) table[{level, seed}] = run;
  std::ofstream out(kTable, std::ios::trunc);
  out << "# level seed digest lines: the player bot's event trace of one level from a fresh\n"
         "# store (FNV-1a 64 of the lines). Rewritten by TINTWAR_GOLDEN_UPDATE=1; see\n"
         "# tests/app/GoldenTrace_test.cpp.\n";
  for (const auto& [game, run] : table) {
    char row[96];
    std::snprintf(row, sizeof row, "%d %d %016llx %zu\n", game.first, game.second,
                  static_cast<unsigned long long>(run.digest), run.lines);
    out << row;
  }
}

GoldenRun PlayLevel(int level, int seed) {
  Store::CloseInMemory();
  Log::SetConsole(false);
  DataFiles::SetFolder(TINTWAR_SOURCE_DIR "/data");
  HeadlessOptions o;
  o.level = level;
  o.autoplay = true;
  o.levels = 1;
  o.seconds = 600;
  o.seed = static_cast<uint64_t>(seed);
  Trace::StartCapture();
  {
    HeadlessGame game(o);
    game.Run();
  }
  GoldenRun run{Digest(Trace::Captured()), Trace::Captured().size()};
  Trace::Close();
  return run;
}

// Checks one level's runs against the table (or rewrites their rows).
void ExpectCommitted(int level, const std::map<int, GoldenRun>& runs) {
  if (std::getenv("TINTWAR_GOLDEN_UPDATE")) {
    UpdateTable(level, runs);
    GTEST_SKIP() << "golden table rewritten for level " << level;
  }
  const Table table = ReadTable();
  for (const auto& [seed, run] : runs) {
    auto it = table.find({level, seed});
    ASSERT_NE(it, table.end()) << Key(level, seed) << " is not in " << kTable;
    char got[32];
    std::snprintf(got, sizeof got, "%016llx", static_cast<unsigned long long>(run.digest));
    EXPECT_TRUE(it->second.digest == run.digest && it->second.lines == run.lines)
        << Key(level, seed) << ": trace digest " << got << " with " << run.lines
        << " lines differs from the committed one (" << it->second.lines << " lines)";
  }
}

class GoldenTrace : public ::testing::TestWithParam<int> {};

TEST_P(GoldenTrace, BotRunsMatchTheCommittedDigests) {
  const int level = GetParam();
  std::map<int, GoldenRun> runs;
  for (int seed : kSeeds) runs[seed] = PlayLevel(level, seed);
  ExpectCommitted(level, runs);
}

class GoldenTraceGame : public ::testing::TestWithParam<Game> {};

TEST_P(GoldenTraceGame, BotRunMatchesTheCommittedDigest) {
  const Game g = GetParam();
  ExpectCommitted(g.level, {{g.seed, PlayLevel(g.level, g.seed)}});
}

INSTANTIATE_TEST_SUITE_P(Levels, GoldenTrace, ::testing::Range(1, 11),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

INSTANTIATE_TEST_SUITE_P(Watched, GoldenTraceGame, ::testing::ValuesIn(kWatched),
                         [](const ::testing::TestParamInfo<Game>& info) {
                           return "Level" + std::to_string(info.param.level) + "Seed" +
                                  std::to_string(info.param.seed);
                         });

}  // namespace
