// A whole fight without a window: level 10 (three computer camps and forts)
// played for 60 seconds of game time by the player bot at 60 frames a second,
// everything included (buildings, soldiers, contacts, turrets, the AI and
// the bot's path searches). Target: at least 500 times faster than real
// time, that is at most 120 ms for the 3,600 frames.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/HeadlessGame.h"
#include "flow/PlayerData.h"
#include "platform/Engine.h"

namespace {

constexpr double kFightSeconds = 60;

// The shipped level files: data/ beside this file's bench/ folder.
std::string DataFolder() {
  std::string here = __FILE__;
  const size_t cut = here.rfind("bench/");
  return cut == std::string::npos ? std::string("data") : here.substr(0, cut) + "data";
}

double& BestSeconds() {
  static double best = 0;
  return best;
}

struct Summary {
  ~Summary() {
    if (BestSeconds() > 0)
      std::printf("game: 60 s of level 10 in %.1f ms, %.0f times real time\n", BestSeconds() * 1e3,
                  kFightSeconds / BestSeconds());
  }
} summary;

void BM_Level10Fight(benchmark::State& state) {
  Log::SetConsole(false);
  DataFiles::SetFolder(DataFolder());
  long soldiersSeen = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Store::CloseInMemory();
    HeadlessOptions o;
    o.level = 10;
    o.autoplay = true;
    o.seed = 3;
    o.seconds = 1e9;
    HeadlessGame game(o);
    // The start screen: until the run has pressed play and the fight runs.
    while (!PlayerData::GetInstance().isfighting) game.Frame();
    state.ResumeTiming();

    const auto start = std::chrono::steady_clock::now();
    const int frames = static_cast<int>(kFightSeconds * 60);
    for (int i = 0; i < frames; ++i) game.Frame();
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (BestSeconds() == 0 || took < BestSeconds()) BestSeconds() = took;

    state.PauseTiming();
    soldiersSeen += Physics::LastContactShapeCount();
    state.ResumeTiming();
  }
  state.counters["speedup"] = kFightSeconds / BestSeconds();
  state.counters["shapes_at_end"] =
      static_cast<double>(soldiersSeen) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Level10Fight)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
