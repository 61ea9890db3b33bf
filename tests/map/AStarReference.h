#pragma once
// The path search written out literally with plain lists searched entry by
// entry and grids allocated per call: slow, but obviously the rule the game's
// paths follow. Tests and benchmarks check the fast AStar against it.

#include <algorithm>
#include <cstdlib>
#include <list>
#include <vector>

#include "map/NodeManager.h"

namespace reference {

inline int GetX(int id) { return id / 100; }
inline int GetY(int id) { return id % 100; }
inline int Distance(int a, int b) { return std::abs(GetX(a) - GetX(b)) + std::abs(GetY(a) - GetY(b)); }

/// Goal-first path from start to goal, or empty; same contract as AStar::FindPath.
inline std::vector<int> FindPath(int start, int goal) {
  if (start == goal) return {};
  const NodeManager& grid = NodeManager::GetInstance();
  const int xmax = grid.GetMaxX();
  const int ymax = grid.GetMaxY();
  std::vector<std::vector<int>> nodeTotalCost(xmax, std::vector<int>(ymax, 0));
  std::vector<std::vector<int>> estimateCost(xmax, std::vector<int>(ymax, 0));
  std::vector<std::vector<int>> parent(xmax, std::vector<int>(ymax, 0));
  std::list<int> openQueue;
  std::list<int> closeQueue;
  for (auto& column : parent) std::fill(column.begin(), column.end(), -1);
  bool hasRoad = false;

  openQueue.push_back(start);
  nodeTotalCost[GetX(start)][GetY(start)] = 0;
  estimateCost[GetX(start)][GetY(start)] = Distance(start, goal);

  int current = -1;
  while (!openQueue.empty()) {
    current = openQueue.front();
    if (Distance(goal, current) == 1) {
      parent[GetX(goal)][GetY(goal)] = current;
      hasRoad = true;
      current = goal;
      break;
    }
    for (int n : grid.GetNeighbours(GetX(current), GetY(current))) {
      if (std::find(closeQueue.begin(), closeQueue.end(), n) != closeQueue.end()) continue;
      nodeTotalCost[GetX(n)][GetY(n)] =
          nodeTotalCost[GetX(current)][GetY(current)] + Distance(n, current);
      estimateCost[GetX(n)][GetY(n)] = nodeTotalCost[GetX(n)][GetY(n)] + Distance(n, goal);
      parent[GetX(n)][GetY(n)] = current;
      if (std::find(openQueue.begin(), openQueue.end(), n) == openQueue.end())
        openQueue.push_back(n);
    }
    closeQueue.push_back(current);
    openQueue.remove(current);
  }

  std::vector<int> path;
  if (!hasRoad) return path;
  for (int node = current; node != -1; node = parent[GetX(node)][GetY(node)]) path.push_back(node);
  return path;
}

}  // namespace reference
