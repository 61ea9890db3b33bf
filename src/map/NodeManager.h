#pragma once
// The grid model: the level's map as a rectangle of cells named by node ids
// (column * 100 + row). Map construction fills it once per level; path
// finding asks it for walkable neighbours; forts mark their target cells;
// the opponent AI looks up the building standing at a node id.

#include <memory>
#include <string>
#include <vector>

#include "platform/SceneObject.h"

/// A two-dimensional grid indexed [x][y] (column, then row), stored flat.
/// `grid[x][y]` reads and writes a cell; GetLength(0) is the number of
/// columns and GetLength(1) the number of rows. Copies are deep.
template <class T>
class Grid {
 public:
  Grid() = default;
  Grid(int columns, int rows, const T& fill = T())
      : w_(columns > 0 ? columns : 0), h_(rows > 0 ? rows : 0),
        cells_(new T[static_cast<size_t>(w_) * h_]) {
    for (int i = 0; i < w_ * h_; ++i) cells_[i] = fill;
  }
  Grid(const Grid& o) : Grid(o.w_, o.h_) {
    for (int i = 0; i < w_ * h_; ++i) cells_[i] = o.cells_[i];
  }
  Grid(Grid&& o) noexcept : w_(o.w_), h_(o.h_), cells_(std::move(o.cells_)) { o.w_ = o.h_ = 0; }
  Grid& operator=(const Grid& o) {
    if (this != &o) *this = Grid(o);
    return *this;
  }
  Grid& operator=(Grid&& o) noexcept {
    if (this != &o) {
      w_ = o.w_;
      h_ = o.h_;
      cells_ = std::move(o.cells_);
      o.w_ = o.h_ = 0;
    }
    return *this;
  }

  /// Column x: index it with the row.
  T* operator[](int x) { return cells_.get() + static_cast<size_t>(x) * h_; }
  const T* operator[](int x) const { return cells_.get() + static_cast<size_t>(x) * h_; }
  /// 0: columns, 1: rows.
  int GetLength(int dimension) const { return dimension == 0 ? w_ : h_; }
  int columns() const { return w_; }
  int rows() const { return h_; }
  /// True when (x, y) lies inside the grid.
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  /// Flat storage, column after column (index x * rows + y).
  T* data() { return cells_.get(); }
  const T* data() const { return cells_.get(); }

 private:
  int w_ = 0, h_ = 0;
  std::unique_ptr<T[]> cells_;
};

class NodeManager {
 public:
  static NodeManager& GetInstance();
  /// A fresh, empty grid model (a new run or a test).
  static void ResetInstance();

  /// Reach of a fort in cells (ShellPoint looks this far around the fort).
  int maxS = 3;
  /// True where soldiers may not walk.
  Grid<bool> obstacle;
  /// Node id of each cell, x * 100 + y.
  Grid<int> nodes;
  /// The scene object standing in each cell, or empty.
  Grid<ObjectRef> mappoint;
  /// True while a shell is on its way to the cell.
  Grid<bool> isshell;
  /// Kind of thing map construction put in each cell (0 empty, 1 wall,
  /// 2 building or fort, 3 ground tile; 1 everywhere right after SetMap).
  Grid<int> buildtype;
  int maxX = 0;  ///< number of columns
  int maxY = 0;  ///< number of rows

  /// A new, empty grid of (x - 1) columns by (y - 1) rows: map construction
  /// passes numbers one larger than the grid (fields of the first grid line,
  /// and lines of the file less 2).
  void SetMap(int x, int y);
  /// Marks cell (x, y) as not walkable. Cells outside the grid are ignored.
  void SetObstacle(int x, int y);
  /// Replaces the objects per cell with map construction's grid.
  void SetMapPoint(const Grid<ObjectRef>& points);
  /// Replaces the build-type codes with map construction's grid.
  void Setbuildtype(const Grid<int>& types);
  /// The scene object in the cell with node id `id`, or null (empty cell,
  /// object gone, or id outside the grid).
  SceneObject* GetMapPoint(int id) const;
  /// Sets the "shell on its way" flag of cell (x, y); outside cells are ignored.
  void SetIsShell(int x, int y, bool on_off);
  int GetMaxX() const;
  int GetMaxY() const;
  /// Node ids of the walkable side neighbours of (x, y), in the fixed order
  /// left, right, above (row - 1), below (row + 1). (x, y) itself may be an
  /// obstacle; any (x, y) is accepted.
  std::vector<int> GetNeighbours(int x, int y) const;
  /// Appends the node id of (x, y) when it is inside the grid and walkable.
  std::vector<int>& AssignNeighbours(int x, int y, std::vector<int>& list) const;
  /// Column and row of a node id (quotient and remainder by 100).
  static int GetX(int id) { return id / 100; }
  static int GetY(int id) { return id % 100; }

  /// A fort's choice of target cell: a ground tile within maxS cells (in a
  /// square) of the fort's cell `start` whose tag differs from `tag` and that
  /// no shell is aiming at; failing that, any ground tile in reach. Marks the
  /// chosen cell's isshell flag. Returns its node id, or -1 when no tile is
  /// in reach. Draws one Random::Value() when it picks.
  int ShellPoint(int start, const std::string& tag);

 private:
  // ShellPoint's candidate lists, kept between calls: every fort aims
  // several times a second.
  std::vector<int> preferred_, fallback_;
};
