// A dense crowd of one camp: level 10 with the computer camps stopped and
// 10,000 of the player's soldiers marching from the player's buildings to
// random ground cells, each one that arrives replaced by a new one (the
// render benchmark's army, MarchingArmy), so soldiers of one camp overlap
// everywhere. Counters: milliseconds a frame (the game's whole frame, the
// sending of new soldiers and their path searches left out), heap bytes a
// soldier (all the game's heap, the level included, over the soldiers),
// contact pairs kept.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "app/HeadlessGame.h"
#include "app/MarchingArmy.h"
#include "flow/GameData.h"
#include "flow/PlayerData.h"
#include "platform/Engine.h"

namespace {

struct Figures {
  double frame = 0, bytes = 0, pairs = 0;
};
Figures& Result() {
  static Figures f;
  return f;
}
struct Summary {
  ~Summary() {
    if (Result().frame > 0)
      std::printf("crowd: 10000 soldiers of one camp on level 10, %.2f ms a frame, %.0f bytes a soldier, %.0f pairs\n",
                  Result().frame * 1e3, Result().bytes, Result().pairs);
  }
} summary;

std::string DataFolder() {
  std::string here = __FILE__;
  const size_t cut = here.rfind("bench/");
  return cut == std::string::npos ? std::string("data") : here.substr(0, cut) + "data";
}

double HeapInUse() { return static_cast<double>(mallinfo2().uordblks); }

void BM_CrowdOfOneCamp(benchmark::State& state) {
  const int target = static_cast<int>(state.range(0));
  Log::SetConsole(false);
  DataFiles::SetFolder(DataFolder());
  Store::CloseInMemory();
  HeadlessOptions o;
  o.level = 10;
  o.seed = 3;
  o.seconds = 1e9;
  const double heapBefore = HeapInUse();
  HeadlessGame game(o);
  for (int i = 0; i < 2000 && !PlayerData::GetInstance().isfighting; ++i) game.Frame();
  SceneObject* slot = Scene::Current().FindObject("map");
  if (!PlayerData::GetInstance().isfighting || !slot) {
    state.SkipWithError("the fight did not start");
    return;
  }
  GameData::GetInstance().stopai = true;
  MarchingArmy army(slot);
  if (!army.ok()) {
    state.SkipWithError("no building of the player or no ground");
    return;
  }
  const int perFrame = std::max(40, target / 50);
  auto keep = [&] { return army.Keep(target, perFrame); };
  // Ramp up, then let the army spread over the map.
  for (int i = 0; i < 600 && keep() < target; ++i) game.Frame();
  for (int i = 0; i < 150; ++i) {
    keep();
    game.Frame();
  }
  double total = 0, pairs = 0;
  for (auto _ : state) {
    keep();
    const auto t0 = std::chrono::steady_clock::now();
    game.Frame();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    pairs += Physics::LastContactPairCount();
  }
  if (!state.iterations()) return;
  const double n = static_cast<double>(state.iterations());
  Result() = {total / n, (HeapInUse() - heapBefore) / target, pairs / n};
  state.counters["ms_per_frame"] = Result().frame * 1e3;
  state.counters["bytes_per_soldier"] = Result().bytes;
  state.counters["pairs"] = Result().pairs;
}
BENCHMARK(BM_CrowdOfOneCamp)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace
