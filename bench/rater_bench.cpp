// The level rater on one core: level 10 (three computer camps, forts and the
// boss doll) rated with 40 seeds, the three bot strengths and the idle
// player, 160 whole games in all, each until its end or 600 s of fight.
// The whole campaign on every core is a command, timed as a whole:
//   tintwar --rate-levels data/maps

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/LevelRater.h"
#include "platform/Engine.h"

namespace {

std::string MapText(int level) {
  std::string here = __FILE__;
  const size_t cut = here.rfind("bench/");
  const std::string data = cut == std::string::npos ? "data" : here.substr(0, cut) + "data";
  std::ifstream in(data + "/maps/map" + std::to_string(level) + ".csv", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void BM_RateOneLevelOnOneCore(benchmark::State& state) {
  Log::SetConsole(false);
  RatedLevel level;
  level.name = "map10.csv";
  level.number = 10;
  level.doll = true;
  level.text = MapText(10);
  RaterOptions o;
  o.seeds = 40;
  o.workers = 1;
  double games = 0;
  for (auto _ : state) {
    const std::vector<LevelFigures> f = RateLevels({level}, o);
    benchmark::DoNotOptimize(f);
    games += 160;
  }
  state.counters["games_per_s"] = benchmark::Counter(games, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RateOneLevelOnOneCore)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
