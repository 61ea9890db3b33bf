// (1) One frame of a big battle: 5,000 soldiers of four camps marching in
//     streams around the rows of a 40 x 40 map over their camps' tiles, with
//     the sending buildings growing and the contacts of soldiers with tiles
//     and each other. Target: at most 3 ms per frame.
// (2) initGrounds of a 40 x 99 map: buildings, forts, tiles, wall cells,
//     obstacles, the wall bands and their copies. Target: at most 20 ms.

#include <benchmark/benchmark.h>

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

std::map<std::string, double>& Results() {
  static std::map<std::string, double> r;
  return r;
}

struct Summary {
  Summary() { Results(); }  // built first, so the results outlive this summary
  ~Summary() {
    auto& r = Results();
    if (r.count("frame"))
      std::printf("units: battle frame with 5000 soldiers %.3f ms (target 3 ms)\n", r["frame"] * 1e3);
    if (r.count("build"))
      std::printf("units: initGrounds of a 40 x 99 map %.3f ms (target 20 ms)\n", r["build"] * 1e3);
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

constexpr int kWidth = 40;
constexpr int kRows = 40;
constexpr int kPerLoop = 250;  // 20 loops x 250 = 5,000 soldiers

// Loop k (rows 2k and 2k + 1) belongs to camp k % 4: its building stands in
// column 0 of row 2k and its soldiers circle the two rows (right along the
// upper, left along the lower), in waves of three side by side 0.15 s apart,
// as a long troop stream marches. Neighbouring loops are one cell apart, so
// soldiers of different camps do not meet.
void BM_UnitsBattleFrame(benchmark::State& state) {
  const char* camps[4] = {"2", "3", "4", "5"};
  const char* tags[4] = {"Our", "Enemy1", "Enemy2", "Enemy3"};
  std::vector<std::string> rows;
  for (int y = 0; y < kRows; ++y) {
    const char* c = camps[(y / 2) % 4];
    std::string row = std::string(c) + (y % 2 ? ":00" : ":50");
    for (int x = 1; x < kWidth; ++x) {
      row += ',';
      row += c;
      row += ":00";
    }
    rows.push_back(row);
  }
  Slot s = MakeSlot(LevelText(rows, kWidth));
  if (!s.scripts->initGrounds()) {
    state.SkipWithError("level refused");
    return;
  }
  // Tiles made from the one ground template are tagged "Ground"; hand each
  // loop's tiles to its camp, as if its soldiers had dyed them.
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (x > 0 || y % 2) s.scripts->gameMapArray[x][y]->setTag(tags[(y / 2) % 4]);

  PlayerData::GetInstance().isfighting = true;
  SceneObject* soldierTemplate = Resources::Template(ScenePaths::kSoldier);
  std::vector<int> loopCells;  // one lap of loop 0, without the building
  for (int x = 1; x < kWidth; ++x) loopCells.push_back(x * 100);
  for (int x = kWidth - 1; x >= 1; --x) loopCells.push_back(x * 100 + 1);
  for (int k = 0; k < kRows / 2; ++k) {
    const int y = 2 * k;
    std::vector<int> walk{y};
    while (walk.size() < 320)
      for (int cell : loopCells) walk.push_back(cell + y);
    std::vector<int> goalFirst(walk.rbegin(), walk.rend());
    SquarCore* sender = s.scripts->gameMapArray[0][y]->getComponent<SquarCore>();
    sender->path = goalFirst;
    const float lanes[3] = {0.25f, 0, -0.25f};
    for (int i = 0; i < kPerLoop; ++i) sender->CreateSoldiers(soldierTemplate, Vec3(0, 0, lanes[i % 3]), sender->object());
  }
  Scene::Current().Step(1.0f / 60);  // the soldiers start
  // Spread each loop's soldiers along their road, a wave every 0.15 s.
  for (int k = 0; k < kRows / 2; ++k) {
    int i = 0;
    for (const auto& child : s.scripts->gameMapArray[0][2 * k]->children())
      if (Soldier* soldier = child->getComponent<Soldier>()) soldier->m_timer = 0.15f * static_cast<float>(i++ / 3);
  }
  for (int i = 0; i < 10; ++i) Scene::Current().Step(1.0f / 60);

  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    Scene::Current().Step(1.0f / 60);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }

  int alive = 0;
  for (int k = 0; k < kRows / 2; ++k)
    for (const auto& child : s.scripts->gameMapArray[0][2 * k]->children())
      alive += child->getComponent<Soldier>() != nullptr;
  state.counters["soldiers"] = alive;
  state.counters["shapes"] = Physics::LastContactShapeCount();
  if (state.iterations()) Results()["frame"] = total / static_cast<double>(state.iterations());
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
  if (state.iterations()) Results()["build"] = total / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_UnitsBattleFrame)->Unit(benchmark::kMillisecond)->Iterations(1500);
BENCHMARK(BM_UnitsInitGrounds)->Unit(benchmark::kMillisecond)->Iterations(30);
