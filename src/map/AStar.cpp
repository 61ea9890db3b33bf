#include "map/AStar.h"

#include <algorithm>
#include <cstdlib>

#include "map/NodeManager.h"
#include "platform/Time.h"

std::unique_ptr<AStar> AStar::instance;

AStar& AStar::GetInstance() {
  if (!instance) instance = std::make_unique<AStar>();
  return *instance;
}

void AStar::ResetInstance() { instance = std::make_unique<AStar>(); }

int AStar::HeuristicEstimateCost(int currentNode, int goalNode) {
  return std::abs(GetX(currentNode) - GetX(goalNode)) + std::abs(GetY(currentNode) - GetY(goalNode));
}

void AStar::Initialization() {
  // Every search asks for 60 frames a second (the game's pace while it plays).
  Application::SetTargetFrameRate(60);
  const NodeManager& grid = NodeManager::GetInstance();
  xmax = grid.GetMaxX();
  ymax = grid.GetMaxY();
  const size_t cells = static_cast<size_t>(xmax + 2) * static_cast<size_t>(ymax + 2);
  if (nodeTotalCost.size() != cells) {
    nodeTotalCost.assign(cells, 0);
    estimateCost.assign(cells, 0);
    parent.assign(cells, -1);
    // Every cell enters the queue at most once.
    queueIds_.assign(cells, 0);
    queueCells_.assign(cells, 0);
  }
  // Obstacles and a border of blocked cells, everything else not yet found.
  // The whole array is rewritten: grids of other shapes can have the same
  // number of cells.
  state_.assign(cells, kBlocked);
  const bool* blocked = grid.obstacle.data();
  const int H = ymax + 2;
  for (int x = 0; x < xmax; ++x) {
    uint8_t* column = state_.data() + static_cast<size_t>(x + 1) * H + 1;
    const bool* source = blocked + static_cast<size_t>(x) * ymax;
    for (int y = 0; y < ymax; ++y) column[y] = source[y] ? kBlocked : kFree;
  }
  openQueue.clear();
  closeQueue.clear();
}

std::vector<int> AStar::FindPath(int start, int goal) {
  if (start == goal) return {};
  Initialization();
  hasRoad = false;
  auto inside = [this](int id) { return id >= 0 && GetX(id) < xmax && GetY(id) < ymax; };
  // Callers pass building cells of the current map; anything else finds no road.
  if (!inside(start) || !inside(goal)) return {};

  // Raw pointers in locals: the byte-sized state writes would otherwise make
  // the compiler reload every vector on each step.
  uint8_t* const state = state_.data();
  int* const cost = nodeTotalCost.data();
  int* const estimate = estimateCost.data();
  int* const from = parent.data();
  int* const ids = queueIds_.data();
  int* const cellsOf = queueCells_.data();

  const int H = ymax + 2;
  const int gx = GetX(goal), gy = GetY(goal);
  const int g = Cell(goal);
  const int s = Cell(start);
  size_t head = 0, tail = 0;
  ids[tail] = start;
  cellsOf[tail++] = s;
  // The start is searched from however it is flagged (normally a building).
  state[s] = kOpen;
  cost[s] = 0;
  estimate[s] = HeuristicEstimateCost(start, goal);
  from[s] = -1;

  // Neighbour order left, right, above, below: the grid model's order, which
  // decides which of several shortest paths comes out.
  const int stepCell[4] = {-H, H, -1, 1};
  const int stepId[4] = {-100, 100, -1, 1};
  const int stepX[4] = {-1, 1, 0, 0};
  const int stepY[4] = {0, 0, -1, 1};

  int current = -1;
  while (head < tail) {
    current = ids[head];
    const int c = cellsOf[head];
    if (c - H == g || c + H == g || c - 1 == g || c + 1 == g) {
      // The goal (normally a building, so an obstacle) is reached from the
      // first expanded cell that touches it; it never enters the open list.
      from[g] = current;
      hasRoad = true;
      current = goal;
      break;
    }
    const int dx = gx - GetX(current), dy = gy - GetY(current);
    const int next = cost[c] + 1;
    for (int k = 0; k < 4; ++k) {
      const int n = c + stepCell[k];
      const uint8_t seen = state[n];
      if (seen >= kClosed) continue;
      cost[n] = next;
      estimate[n] = next + std::abs(dx - stepX[k]) + std::abs(dy - stepY[k]);
      // A cell already waiting is re-parented: its parent ends up the last
      // of its neighbours expanded before it.
      from[n] = current;
      if (seen == kFree) {
        state[n] = kOpen;
        ids[tail] = current + stepId[k];
        cellsOf[tail++] = n;
      }
    }
    state[c] = kClosed;
    ++head;
  }
  closeQueue.assign(ids, ids + head);
  openQueue.assign(ids + head, ids + tail);
  return CalculatePath(current);
}

std::vector<int> AStar::CalculatePath(int node) const {
  std::vector<int> path;
  if (!hasRoad) return path;
  // A path never holds more cells than the grid; the bound only guards calls
  // with a node the last search did not reach.
  const size_t limit = static_cast<size_t>(xmax) * static_cast<size_t>(ymax) + 1;
  while (node != -1 && path.size() <= limit) {
    if (node < 0 || GetX(node) >= xmax || GetY(node) >= ymax) break;
    path.push_back(node);
    node = parent[Cell(node)];
  }
  return path;
}
