#include "map/AStar.h"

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
  if (queue_.size() != cells) queue_.assign(cells, 0);  // every cell enters at most once
  // Obstacles and a border of blocked cells, everything else not yet found.
  // The whole array is rewritten: grids of other shapes can have the same
  // number of cells.
  order_.assign(cells, kBlocked);
  const bool* blocked = grid.obstacle.data();
  const int H = ymax + 2;
  for (int x = 0; x < xmax; ++x) {
    int* column = order_.data() + static_cast<size_t>(x + 1) * H + 1;
    const bool* source = blocked + static_cast<size_t>(x) * ymax;
    for (int y = 0; y < ymax; ++y) column[y] = source[y] ? kBlocked : kFree;
  }
  openQueue.clear();
  closeQueue.clear();
  head_ = tail_ = 0;
  startCell_ = goalCell_ = touchCell_ = -1;
}

// The first-in-first-out search proper. It only records the order in which
// cells are found; parents follow from that order (ParentCell). Returns the
// node id the path is read back from: the goal when reached, else -1.
int AStar::Search(int start, int goal) {
  // Raw pointers in locals, so the compiler keeps them in registers.
  int* const order = order_.data();
  int* const queue = queue_.data();
  const int H = ymax + 2;
  const int g = Cell(goal);
  const int s = Cell(start);
  startCell_ = s;
  goalCell_ = g;
  size_t head = 0, tail = 0;
  // The start is searched from however it is flagged (normally a building).
  order[s] = 0;
  queue[tail++] = s;

  while (head < tail) {
    const int c = queue[head];
    if (c - H == g || c + H == g || c - 1 == g || c + 1 == g) {
      // The goal (normally a building, so an obstacle) is reached from the
      // first expanded cell that touches it; it never enters the open list.
      touchCell_ = c;
      hasRoad = true;
      break;
    }
    // Neighbours left, right, above, below: the grid model's order, which
    // decides the order of the queue and so which shortest path comes out.
    auto visit = [&](int n) {
      if (order[n] == kFree) {
        order[n] = static_cast<int>(tail);
        queue[tail++] = n;
      }
    };
    visit(c - H);
    visit(c + H);
    visit(c - 1);
    visit(c + 1);
    ++head;
  }
  head_ = head;
  tail_ = tail;
  return hasRoad ? goal : -1;
}

int AStar::ParentCell(int cell) const {
  if (cell == startCell_) return -1;
  if (cell == goalCell_) return hasRoad ? touchCell_ : -1;
  // Every expanded neighbour sets the cell's parent, the last one wins: that
  // is the neighbour with the highest place in the queue among those
  // expanded before the cell (and before the search ended).
  const int H = ymax + 2;
  const int mine = order_[cell];
  const int before = mine < static_cast<int>(head_) ? mine : static_cast<int>(head_);
  int best = -1, bestOrder = -1;
  for (int n : {cell - H, cell + H, cell - 1, cell + 1}) {
    const int o = order_[n];
    if (o >= 0 && o < before && o > bestOrder) {
      best = n;
      bestOrder = o;
    }
  }
  return best;
}

// Fills the searched state as plain lists and grids, for tests and debugging.
void AStar::KeepState(int goal) {
  const size_t cells = order_.size();
  nodeTotalCost.assign(cells, 0);
  estimateCost.assign(cells, 0);
  parent.assign(cells, -1);
  for (size_t i = 0; i < tail_; ++i) {
    const int c = queue_[i];
    (i < head_ ? closeQueue : openQueue).push_back(IdOf(c));
    const int p = ParentCell(c);
    parent[c] = p < 0 ? -1 : IdOf(p);
    // Queue order: a parent comes before its cell.
    nodeTotalCost[c] = p < 0 ? 0 : nodeTotalCost[p] + 1;
    estimateCost[c] = nodeTotalCost[c] + HeuristicEstimateCost(IdOf(c), goal);
  }
  if (hasRoad) parent[goalCell_] = IdOf(touchCell_);
}

std::vector<int> AStar::FindPath(int start, int goal) {
  if (start == goal) return {};
  Initialization();
  hasRoad = false;
  auto inside = [this](int id) { return id >= 0 && GetX(id) < xmax && GetY(id) < ymax; };
  // Callers pass building cells of the current map; anything else finds no road.
  if (!inside(start) || !inside(goal)) return {};
  const int current = Search(start, goal);
  if (keepSearchState) KeepState(goal);
  return CalculatePath(current);
}

std::vector<int> AStar::CalculatePath(int node) const {
  std::vector<int> path;
  if (!hasRoad || node < 0 || GetX(node) >= xmax || GetY(node) >= ymax) return path;
  const int c0 = Cell(node);
  if (c0 != goalCell_ && order_[c0] < 0) return path;  // not reached by the last search
  // Counted first: the path is made in one piece.
  size_t length = 0;
  for (int c = c0; c >= 0; c = ParentCell(c)) ++length;
  path.reserve(length);
  for (int c = c0; c >= 0; c = ParentCell(c)) path.push_back(IdOf(c));
  return path;
}
