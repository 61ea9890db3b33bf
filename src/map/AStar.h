#pragma once
// Grid path finding between two building cells. The search expands cells
// first in, first out (a breadth-first search over side neighbours in the
// grid model's order left, right, above, below); a cell's parent is the last
// of its neighbours expanded before it, and the search stops as soon as an
// expanded cell touches the goal. The result is a shortest path in steps,
// listed goal first: [goal, ..., start]; empty when there is none.
//
// All work arrays are sized to the grid and kept between calls, and the
// open/closed tests are flag lookups, so a search costs about the number of
// cells it visits.

#include <cstdint>
#include <memory>
#include <vector>

class AStar {
 public:
  static AStar& GetInstance();
  static void ResetInstance();

  /// After a search: the cells found and not yet expanded, oldest first.
  std::vector<int> openQueue;
  /// After a search: the cells expanded, in expansion order.
  std::vector<int> closeQueue;
  int xmax = 0;  ///< columns, copied from the grid model at each search
  int ymax = 0;  ///< rows, likewise
  /// Per cell, at index Cell(id); valid only for the cells the last search
  /// reached (the arrays are not cleared between searches).
  std::vector<int> nodeTotalCost;  ///< steps from the start
  std::vector<int> estimateCost;   ///< nodeTotalCost + distance to the goal
  std::vector<int> parent;         ///< node id of the cell it was last reached from, -1 none
  /// True when the last search reached the goal.
  bool hasRoad = false;

  /// Path from goal back to start, both included, or empty when start equals
  /// goal or no walkable route exists. Both ids must be cells of the grid.
  std::vector<int> FindPath(int start, int goal);

  /// Manhattan distance between two node ids.
  static int HeuristicEstimateCost(int currentNode, int goalNode);
  /// Prepares the work arrays for a search on the current grid.
  void Initialization();
  /// Follows the parent links from node; empty when hasRoad is false.
  std::vector<int> CalculatePath(int node) const;
  static int GetX(int id) { return id / 100; }
  static int GetY(int id) { return id % 100; }
  /// Index of a node id in the per-cell arrays: (x + 1) * (ymax + 2) + (y + 1)
  /// (the arrays carry a border of one blocked cell around the grid).
  int Cell(int id) const { return (GetX(id) + 1) * (ymax + 2) + GetY(id) + 1; }

 private:
  static std::unique_ptr<AStar> instance;
  // Per cell, by Cell(id): kFree, kOpen, kClosed or kBlocked (obstacles and
  // the border around the grid). Rebuilt from the grid model at each search.
  enum : uint8_t { kFree = 0, kOpen = 1, kClosed = 2, kBlocked = 3 };
  std::vector<uint8_t> state_;
  // The first-in-first-out queue of the search: node ids and cell indexes of
  // every cell that entered the open list, in order. Entries before the head
  // are the expanded (closed) cells.
  std::vector<int> queueIds_;
  std::vector<int> queueCells_;
};
