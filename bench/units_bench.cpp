// (1) One frame of a big battle: 1,000 to 50,000 soldiers of four camps
//     marching in streams around bands of rows over their camps' tiles, with
//     the sending buildings growing and the contacts of soldiers with tiles
//     and each other. Counters: nanoseconds and heap bytes a soldier.
//     Targets: the cost a soldier flat (50,000 at most 1.3 times 1,000), at
//     most 2 ms a frame with 50,000, at most 2 KB a soldier.
// (2) initGrounds of a 40 x 99 map: buildings, forts, tiles, wall cells,
//     obstacles, the wall bands and their copies. Target: at most 20 ms.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ai/EnemyAI.h"
#include "content/BuildingTemplates.h"
#include "content/Content.h"
#include "feedback/Guide.h"
#include "flow/GameData.h"
#include "flow/GameReset.h"
#include "flow/PlayerData.h"
#include "map/MapScripts.h"
#include "platform/Engine.h"
#include "units/Soldier.h"
#include "units/SquarCore.h"

namespace {

// Battle figures by soldier count: seconds per frame and heap bytes per soldier.
struct BattleResult {
  double frame = 0;
  double bytes = 0;
};
std::map<int, BattleResult>& Results() {
  static std::map<int, BattleResult> r;
  return r;
}
double& BuildSeconds() {
  static double b = 0;
  return b;
}

struct Summary {
  Summary() { Results(); }  // built first, so the results outlive this summary
  ~Summary() {
    const auto& r = Results();
    for (const auto& [n, b] : r)
      std::printf("units: battle frame with %d soldiers %.3f ms, %.1f ns and %.0f bytes a soldier\n", n,
                  b.frame * 1e3, b.frame * 1e9 / n, b.bytes);
    if (r.count(1000) && r.count(50000))
      std::printf("units: ns a soldier at 50000 / at 1000: %.2f (target at most 1.3)\n",
                  r.at(50000).frame / 50000 / (r.at(1000).frame / 1000));
    if (BuildSeconds() > 0)
      std::printf("units: initGrounds of a 40 x 99 map %.3f ms (target 20 ms)\n", BuildSeconds() * 1e3);
  }
} summary;

// A fresh game with one map slot, its level file written into a data folder.
struct Slot {
  SceneObject* slot = nullptr;
  MapScripts* scripts = nullptr;
  EnemyAI* ai = nullptr;
};

Slot MakeSlot(const std::string& levelText) {
  ResetGame();
  Store::CloseInMemory();
  Log::SetConsole(false);
  LoadContent();
  const std::string folder = "/tmp/tintwar-units-bench";
  std::system(("mkdir -p " + folder + "/maps").c_str());
  if (FILE* f = std::fopen((folder + "/maps/map1.csv").c_str(), "wb")) {
    std::fwrite(levelText.data(), 1, levelText.size(), f);
    std::fclose(f);
  }
  DataFiles::SetFolder(folder);
  PlayerData::GetInstance().setLevelInfo(1);
  GameData::GetInstance().stopai = true;

  Scene& scene = Scene::Current();
  SceneObject* camera = scene.CreateObject("Camera");
  camera->addCamera();
  camera->setPosition(Vec3(0, 20, 0));
  camera->setLocalEulerAngles(Vec3(90, 0, 0));
  Slot s;
  s.slot = scene.CreateObject("Map1");
  s.scripts = s.slot->addComponent<MapScripts>();
  SetMapTemplates(*s.scripts);
  s.scripts->grounds = scene.CreateObject("Grounds", s.slot);
  s.scripts->topWall = scene.CreateObject("TopWall", s.slot);
  s.scripts->leftWall = scene.CreateObject("LeftWall", s.slot);
  s.scripts->camera = camera;
  s.scripts->mapbaseplate = scene.Instantiate(Resources::Template(ScenePaths::kBasePlate), s.slot);
  s.ai = s.slot->addComponent<EnemyAI>();
  s.slot->addComponent<Guide>();
  return s;
}

std::string LevelText(const std::vector<std::string>& rows, int width) {
  std::string t = "map";
  for (int i = 0; i < width; ++i) {
    t += ',';
    t += std::to_string(i + 1);
  }
  t += "\nrise,1,1,1\nlimit,200,200,200";
  for (size_t y = 0; y < rows.size(); ++y) {
    t += '\n';
    t += std::to_string(y + 1);
    t += ',';
    t += rows[y];
  }
  return t;
}

// ------------------------------------------------------------------ battle

constexpr int kBandColumns = 99;  // cells of one band's row, its building included
constexpr int kPerStream = 250;    // soldiers of one troop stream
constexpr int kStreamsPerBand = 5; // streams marching around one band, spaced evenly
constexpr float kCellsPerSecond = 3;

// Heap bytes in use (glibc's count, allocator overhead included).
double HeapInUse() { return static_cast<double>(mallinfo2().uordblks); }

// Band k (rows 2k and 2k + 1) belongs to camp k % 4: its building stands in
// the first column of row 2k and its soldiers circle the two rows (right
// along the upper, left along the lower). They march in streams of 250, in
// waves of three side by side 0.15 s apart, as a long troop stream marches:
// 37.5 cells of road. Five streams go round a band (a lap of 196 cells),
// spaced evenly, so more soldiers make more streams at the same density of
// soldiers on the road; the last band may be partly empty. Neighbouring
// bands are one cell apart, so soldiers of different camps do not meet.
// 50,000 soldiers are 40 bands, 80 rows of a level as wide as levels go.
void BM_UnitsBattleFrame(benchmark::State& state) {
  const int soldiers = static_cast<int>(state.range(0));
  const int streams = soldiers / kPerStream;
  const int bands = (streams + kStreamsPerBand - 1) / kStreamsPerBand;
  const int rowsUsed = 2 * bands;
  const int width = kBandColumns;
  const char* camps[4] = {"2", "3", "4", "5"};
  const char* tags[4] = {"Our", "Enemy1", "Enemy2", "Enemy3"};
  std::vector<std::string> rows;
  for (int y = 0; y < rowsUsed; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      if (x) row += ',';
      row += camps[(y / 2) % 4];
      row += x == 0 && y % 2 == 0 ? ":50" : ":00";
    }
    rows.push_back(row);
  }
  Slot s = MakeSlot(LevelText(rows, width));
  if (!s.scripts->initGrounds()) {
    state.SkipWithError("level refused");
    return;
  }
  // Tiles made from the one ground template are tagged "Ground"; hand each
  // band's tiles to its camp, as if its soldiers had dyed them.
  std::vector<SceneObject*> senders;
  for (int y = 0; y < rowsUsed; ++y)
    for (int x = 0; x < width; ++x) {
      SceneObject* cell = s.scripts->gameMapArray[x][y].get();
      if (cell && (x > 0 || y % 2)) cell->setTag(tags[(y / 2) % 4]);
    }

  PlayerData::GetInstance().isfighting = true;
  SceneObject* soldierTemplate = Resources::Template(ScenePaths::kSoldier);
  const double heapBefore = HeapInUse();
  const int lapCells = 2 * (kBandColumns - 1);
  const float streamGap = static_cast<float>(lapCells) / kStreamsPerBand / kCellsPerSecond;
  for (int band = 0; band < bands; ++band) {
    const int y = 2 * band;
    std::vector<int> lap;  // one lap of the band, without the building
    for (int x = 1; x < kBandColumns; ++x) lap.push_back(x * 100 + y);
    for (int x = kBandColumns - 1; x >= 1; --x) lap.push_back(x * 100 + y + 1);
    std::vector<int> walk{y};
    while (walk.size() < 600)
      for (int cell : lap) walk.push_back(cell);
    SceneObject* building = s.scripts->gameMapArray[0][y].get();
    SquarCore* sender = building->getComponent<SquarCore>();
    sender->path.assign(walk.rbegin(), walk.rend());
    senders.push_back(building);
    const int here = std::min(kStreamsPerBand, streams - band * kStreamsPerBand) * kPerStream;
    const float lanes[3] = {0.25f, 0, -0.25f};
    for (int i = 0; i < here; ++i)
      sender->CreateSoldiers(soldierTemplate, Vec3(0, 0, lanes[i % 3]), building);
  }
  // Spread each stream's soldiers along the road, a wave every 0.15 s, the
  // streams a fifth of a lap apart, as if they had marched for a while
  // (their first step moves them there).
  for (SceneObject* building : senders) {
    int i = 0;
    for (const auto& child : building->children())
      if (Soldier* soldier = child->getComponent<Soldier>()) {
        const int stream = i / kPerStream;
        soldier->m_timer = streamGap * static_cast<float>(stream) + 0.15f * static_cast<float>(i % kPerStream / 3);
        ++i;
      }
  }
  for (int i = 0; i < 10; ++i) Scene::Current().Step(1.0f / 60);
  const double heapAfter = HeapInUse();

  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Scene::Current().Step(1.0f / 60);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }

  int alive = 0;
  for (SceneObject* building : senders)
    for (const auto& child : building->children()) alive += child->getComponent<Soldier>() != nullptr;
  state.counters["soldiers"] = alive;
  state.counters["shapes"] = Physics::LastContactShapeCount();
  if (!state.iterations()) return;
  const double perFrame = total / static_cast<double>(state.iterations());
  state.counters["ns_per_soldier"] = perFrame * 1e9 / soldiers;
  state.counters["bytes_per_soldier"] = (heapAfter - heapBefore) / soldiers;
  Results()[soldiers] = {perFrame, (heapAfter - heapBefore) / soldiers};
}

// ------------------------------------------------------------------ build

std::string BigLevel() {
  // 40 x 99: a border of wall cells, buildings of all camps every few cells,
  // tiles of every camp, obstacles and empty cells.
  std::vector<std::string> rows;
  for (int y = 0; y < 99; ++y) {
    std::string row;
    for (int x = 0; x < 40; ++x) {
      std::string c;
      if (y == 0 || y == 98 || x == 0 || x == 39) c = "0:0";
      else if (x % 6 == 3 && y % 6 == 3) c = std::to_string(1 + (x + y) % 5) + ":" + std::to_string(x + y) + ":" + std::to_string(1 + x % 3);
      else if ((x * 7 + y * 3) % 23 == 0) c = "9:00";
      else if ((x + y) % 11 == 0) c = "0";
      else c = std::to_string(1 + (x / 8 + y / 20) % 5) + ":00";
      row += (x ? "," : "") + c;
    }
    rows.push_back(row);
  }
  return LevelText(rows, 40);
}

void BM_UnitsInitGrounds(benchmark::State& state) {
  Slot s = MakeSlot(BigLevel());
  Scene& scene = Scene::Current();
  auto empty = [&] {
    for (const char* name : {"Grounds", "TopWall", "LeftWall"}) {
      SceneObject* holder = s.slot->findChild(name);
      while (holder->childCount()) scene.DestroyImmediate(holder->child(holder->childCount() - 1));
    }
    while (SceneObject* b = s.slot->findChild("BottomWall")) scene.DestroyImmediate(b);
    while (SceneObject* r = s.slot->findChild("RightWall")) scene.DestroyImmediate(r);
    s.ai->houseVector.clear();
    scene.Step(0);  // free what was destroyed
    Log::ClearCaptured();
  };
  size_t objects = 0;
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    empty();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = s.scripts->initGrounds();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!ok) {
      state.SkipWithError("level refused");
      return;
    }
    state.PauseTiming();
    objects = s.scripts->grounds->childCount() + s.slot->findChild("TopWall")->childCount() * 2 +
              s.slot->findChild("LeftWall")->childCount() * 2;
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
  if (state.iterations()) BuildSeconds() = total / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_UnitsBattleFrame)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1500);
BENCHMARK(BM_UnitsBattleFrame)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_UnitsBattleFrame)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_UnitsBattleFrame)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(150);
BENCHMARK(BM_UnitsInitGrounds)->Unit(benchmark::kMillisecond)->Iterations(30);
