// Path search speed: the game's AStar against the literal list-based search
// on a 99 by 99 open grid (corner to corner) and on a 60 by 60 maze. The
// *_Ratio benchmarks time both in the same run and report
// ratio = reference time / fast time (target: at least 20 on the open grid,
// with the fast search at most 100 microseconds there).

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "map/AStar.h"
#include "map/AStarReference.h"
#include "map/NodeManager.h"

namespace {

void OpenGrid(int w, int h) {
  NodeManager::ResetInstance();
  NodeManager::GetInstance().SetMap(w + 1, h + 1);
}

// A perfect maze on a (2k+1) grid carved by a seeded depth-first walk, so
// paths wind through most of the map. Returns the far corner's node id.
int Maze(int size) {
  NodeManager::ResetInstance();
  NodeManager& grid = NodeManager::GetInstance();
  grid.SetMap(size + 1, size + 1);
  std::vector<std::string> cells(size, std::string(size, '#'));
  std::mt19937 rng(60);
  std::vector<std::pair<int, int>> stack{{0, 0}};
  cells[0][0] = '.';
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    std::vector<std::pair<int, int>> next;
    const int dx[4] = {2, -2, 0, 0}, dy[4] = {0, 0, 2, -2};
    for (int k = 0; k < 4; ++k) {
      int nx = x + dx[k], ny = y + dy[k];
      if (nx >= 0 && ny >= 0 && nx < size && ny < size && cells[ny][nx] == '#') next.push_back({nx, ny});
    }
    if (next.empty()) {
      stack.pop_back();
      continue;
    }
    auto [nx, ny] = next[rng() % next.size()];
    cells[(y + ny) / 2][(x + nx) / 2] = '.';
    cells[ny][nx] = '.';
    stack.push_back({nx, ny});
  }
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (cells[y][x] == '#') grid.SetObstacle(x, y);
  const int far = (size - 1) % 2 == 0 ? size - 1 : size - 2;
  return far * 100 + far;
}

void BM_FindPath_Open99(benchmark::State& state) {
  OpenGrid(99, 99);
  AStar& search = AStar::GetInstance();
  for (auto _ : state) benchmark::DoNotOptimize(search.FindPath(0, 9898));
}
BENCHMARK(BM_FindPath_Open99)->Unit(benchmark::kMicrosecond);

void BM_Reference_Open99(benchmark::State& state) {
  OpenGrid(99, 99);
  for (auto _ : state) benchmark::DoNotOptimize(reference::FindPath(0, 9898));
}
BENCHMARK(BM_Reference_Open99)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindPath_Maze60(benchmark::State& state) {
  const int goal = Maze(60);
  AStar& search = AStar::GetInstance();
  for (auto _ : state) benchmark::DoNotOptimize(search.FindPath(0, goal));
}
BENCHMARK(BM_FindPath_Maze60)->Unit(benchmark::kMicrosecond);

void BM_Reference_Maze60(benchmark::State& state) {
  const int goal = Maze(60);
  for (auto _ : state) benchmark::DoNotOptimize(reference::FindPath(0, goal));
}
BENCHMARK(BM_Reference_Maze60)->Unit(benchmark::kMillisecond)->Iterations(5);

// Times both searches on the same grid in the same run and reports the ratio.
void RunRatio(benchmark::State& state, int goal) {
  using Clock = std::chrono::steady_clock;
  AStar& search = AStar::GetInstance();
  if (search.FindPath(0, goal) != reference::FindPath(0, goal)) {
    state.SkipWithError("fast and reference searches disagree");
    return;
  }
  double fastSeconds = 0, referenceSeconds = 0;
  long fastRuns = 0, referenceRuns = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(reference::FindPath(0, goal));
    auto t1 = Clock::now();
    for (int i = 0; i < 200; ++i) benchmark::DoNotOptimize(search.FindPath(0, goal));
    auto t2 = Clock::now();
    referenceSeconds += std::chrono::duration<double>(t1 - t0).count();
    fastSeconds += std::chrono::duration<double>(t2 - t1).count();
    ++referenceRuns;
    fastRuns += 200;
  }
  const double fastUs = fastSeconds / fastRuns * 1e6;
  const double referenceUs = referenceSeconds / referenceRuns * 1e6;
  state.counters["fast_us"] = fastUs;
  state.counters["reference_us"] = referenceUs;
  state.counters["ratio"] = referenceUs / fastUs;
}

void BM_Ratio_Open99(benchmark::State& state) {
  OpenGrid(99, 99);
  RunRatio(state, 9898);
}
BENCHMARK(BM_Ratio_Open99)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Ratio_Maze60(benchmark::State& state) {
  const int goal = Maze(60);
  RunRatio(state, goal);
}
BENCHMARK(BM_Ratio_Maze60)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
