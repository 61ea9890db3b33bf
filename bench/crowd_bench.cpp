// A dense crowd of one camp: level 10 with the computer camps stopped and
// 10,000 of the player's soldiers marching from the player's buildings to
// random ground cells, each one that arrives replaced by a new one (as the
// render benchmark keeps its army), so soldiers of one camp overlap
// everywhere. Counters: milliseconds a frame (the game's whole frame, the
// sending of new soldiers and their path searches left out), heap bytes a
// soldier (all the game's heap, the level included, over the soldiers),
// contact pairs kept.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/HeadlessGame.h"
#include "flow/GameData.h"
#include "flow/PlayerData.h"
#include "map/AStar.h"
#include "platform/Engine.h"
#include "units/Soldier.h"
#include "units/SquarCore.h"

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

// A small generator of its own, apart from the game's random numbers.
struct Lcg {
  uint32_t s = 12345;
  uint32_t Next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
};

void FindTagged(SceneObject* o, const std::string& tag, const char* nameHas, std::vector<SceneObject*>& out) {
  if (!o->activeSelf()) return;
  if (o->tag() == tag && o->name().find(nameHas) != std::string::npos) out.push_back(o);
  for (const auto& ch : o->children()) FindTagged(ch.get(), tag, nameHas, out);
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
  // The player's buildings (their soldiers are tagged too) and the ground cells.
  std::vector<SceneObject*> buildings, tiles;
  FindTagged(slot, "Our", "", buildings);
  buildings.erase(std::remove_if(buildings.begin(), buildings.end(),
                                 [](SceneObject* b) { return !b->findChild("Text"); }),
                  buildings.end());
  for (const char* tag : {"Ground", "Our", "Enemy1", "Enemy2", "Enemy3"}) FindTagged(slot, tag, "Ground", tiles);
  std::vector<int> goals;
  for (SceneObject* t : tiles) goals.push_back(NodeIdOf(*t));
  SceneObject* soldierTemplate = Resources::Template("Prefabs/Soldier");
  if (buildings.empty() || goals.empty() || !soldierTemplate) {
    state.SkipWithError("no building of the player or no ground");
    return;
  }
  std::vector<ObjectRef> army;
  Lcg rng;
  const int perFrame = std::max(40, target / 50);
  auto keep = [&] {
    int alive = 0;
    for (auto it = army.begin(); it != army.end();) {
      Soldier* s = it->get() ? it->get()->getComponent<Soldier>() : nullptr;
      if (s && !s->Road.empty() && s->m_timer / s->oneTime >= float(s->Road.size())) {
        Scene::Current().Destroy(it->get());
        s = nullptr;
      }
      if (!s) {
        it = army.erase(it);
        continue;
      }
      ++alive;
      ++it;
    }
    for (int i = 0; i < perFrame && alive < target; ++i) {
      SceneObject* from = buildings[rng.Next() % buildings.size()];
      const std::vector<int> path =
          AStar::GetInstance().FindPath(NodeIdOf(*from), goals[rng.Next() % goals.size()]);
      if (path.size() < 3) continue;
      SceneObject* made = Instantiate(soldierTemplate, from);
      Soldier* c = made->getComponent<Soldier>();
      c->setRoad(path);
      c->SetCamp("Our");
      const int d = std::abs(path[path.size() - 1] - path[path.size() - 2]);
      const float lane = float(int(rng.Next() % 3) - 1) * 0.25f;
      made->setLocalPosition(d == 1 ? Vec3{lane, 0, 0} : Vec3{0, 0, lane});
      army.push_back(made);
      ++alive;
    }
    return alive;
  };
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
