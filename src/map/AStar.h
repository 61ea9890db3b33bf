#pragma once
// Grid path finding between two building cells. The search expands cells
// first in, first out (a breadth-first search over side neighbours in the
// grid model's order left, right, above, below); a cell's parent is the last
// of its neighbours expanded before it, and the search stops as soon as an
// expanded cell touches the goal. The result is a shortest path in steps,
// listed goal first: [goal, ..., start]; empty when there is none.
//
// The search itself only records the order in which cells are found, in an
// array sized to the grid and kept between calls; a cell's parent follows
// from that order when the path is read back. A search therefore costs about
// the number of cells it visits (some 50 microseconds for a 99 by 99 open
// grid corner to corner; see bench/pathfinding_bench.cpp).

#include <memory>
#include <vector>

class AStar {
 public:
  static AStar& GetInstance();
  static void ResetInstance();

  // The bookkeeping of the last search. Filling it costs as much as the
  // search itself, so FindPath fills it only while keepSearchState is true
  // (tests and debugging); the game never reads it.
  /// Cells found and not yet expanded when the search ended, oldest first.
  std::vector<int> openQueue;
  /// Cells expanded, in expansion order.
  std::vector<int> closeQueue;
  /// Per cell, at index Cell(id), for the cells the last search reached:
  std::vector<int> nodeTotalCost;  ///< steps from the start
  std::vector<int> estimateCost;   ///< nodeTotalCost + distance to the goal
  std::vector<int> parent;         ///< node id of the cell it was last reached from, -1 none
  bool keepSearchState = false;

  int xmax = 0;  ///< columns, copied from the grid model at each search
  int ymax = 0;  ///< rows, likewise
  /// True when the last search reached the goal.
  bool hasRoad = false;

  /// Path from goal back to start, both included, or empty when start equals
  /// goal or no walkable route exists. Both ids must be cells of the grid.
  std::vector<int> FindPath(int start, int goal);

  /// Manhattan distance between two node ids.
  static int HeuristicEstimateCost(int currentNode, int goalNode);
  /// Prepares the work arrays for a search on the current grid.
  void Initialization();
  /// Follows the last search's parent links from node back to the start;
  /// empty when hasRoad is false.
  std::vector<int> CalculatePath(int node) const;
  static int GetX(int id) { return id / 100; }
  static int GetY(int id) { return id % 100; }
  /// Index of a node id in the per-cell arrays: (x + 1) * (ymax + 2) + (y + 1)
  /// (the arrays carry a border of one blocked cell around the grid).
  int Cell(int id) const { return (GetX(id) + 1) * (ymax + 2) + GetY(id) + 1; }

 private:
  static std::unique_ptr<AStar> instance;
  int Search(int start, int goal);
  void KeepState(int goal);
  int IdOf(int cell) const { return (cell / (ymax + 2) - 1) * 100 + cell % (ymax + 2) - 1; }

  // Per cell, by Cell(id): its place in the first-in-first-out queue once
  // found, kFree before, kBlocked for obstacles and the border around the
  // grid. Rebuilt from the grid model at each search.
  static constexpr int kFree = -1;
  static constexpr int kBlocked = -2;
  std::vector<int> order_;
  // The queue: cell indexes of every cell that entered the open list, in
  // order; entries before head_ are the expanded cells.
  std::vector<int> queue_;
  size_t head_ = 0;
  size_t tail_ = 0;
  int startCell_ = -1;
  int goalCell_ = -1;
  int touchCell_ = -1;  // the expanded cell that touched the goal
  // The cell a found cell was last reached from: its neighbour expanded last
  // before it (-1 for the start).
  int ParentCell(int cell) const;
};
