// (1) A whole fight without a window: level 10 (three computer camps and
//     forts) played for 60 seconds of game time by the player bot at 60
//     frames a second, everything included (buildings, soldiers, contacts,
//     turrets, the AI and the bot's path searches). Target: at least 500
//     times faster than real time, that is at most 120 ms for the 3,600 frames.
// (2) The whole headless game: levels 1 to 10, each played to its end by the
//     player bot from a fresh store (seed 1), with the scene built and the
//     end screens shown. Target: at least 4,000 times real time.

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

// The whole game's best run: wall seconds and game seconds.
struct WholeGame {
  double wall = 0;
  double game = 0;
};
WholeGame& BestWholeGame() {
  static WholeGame best;
  return best;
}

struct Summary {
  ~Summary() {
    if (BestSeconds() > 0)
      std::printf("game: 60 s of level 10 in %.1f ms, %.0f times real time\n", BestSeconds() * 1e3,
                  kFightSeconds / BestSeconds());
    const WholeGame& w = BestWholeGame();
    if (w.wall > 0)
      std::printf("game: levels 1 to 10, %.1f s of play in %.1f ms, %.0f times real time (target 4000)\n",
                  w.game, w.wall * 1e3, w.game / w.wall);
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

void BM_WholeGame(benchmark::State& state) {
  Log::SetConsole(false);
  DataFiles::SetFolder(DataFolder());
  for (auto _ : state) {
    double wall = 0, played = 0;
    for (int level = 1; level <= 10; ++level) {
      state.PauseTiming();
      Store::CloseInMemory();
      HeadlessOptions o;
      o.level = level;
      o.autoplay = true;
      o.levels = 1;
      o.seconds = 600;
      o.seed = 1;
      state.ResumeTiming();
      const auto start = std::chrono::steady_clock::now();
      HeadlessGame game(o);
      game.Run();
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      played += game.time();
    }
    WholeGame& best = BestWholeGame();
    if (best.wall == 0 || wall < best.wall) best = {wall, played};
  }
  state.counters["game_seconds"] = BestWholeGame().game;
  state.counters["times_real_time"] = BestWholeGame().game / BestWholeGame().wall;
}
BENCHMARK(BM_WholeGame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
