#pragma once
// The level generator's drawing board: a grid of cells (ground of a camp,
// wall, obstacle, building) with a symmetry that every write keeps. The
// layout templates (LevelLayouts.h) carve walls and lay obstacles on it,
// buildings are spread over the regions they name, and the board then joins
// its walkable cells into one area and writes the level file's text.
//
// Camps are numbered as the generator counts them: 0 the forts (neutral
// ground), 1 the player, 2 to 4 the computer camps.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// How a board repeats itself. The image of a cell gets the facing camp:
/// camps 2 and 3 swap when there are two or more; the player, the forts
/// and camp 4 keep theirs (their buildings then come in pairs, or stand on
/// a cell that is its own image).
enum class Symmetry {
  None,
  MirrorX,  ///< left and right halves mirrored
  MirrorY,  ///< top and bottom halves mirrored
  Turn,     ///< turned half way round the centre
};

/// splitmix64: the generator's own numbers, the same on every platform.
class GeneratorRng {
 public:
  explicit GeneratorRng(uint64_t seed) : s_(seed) {}
  uint64_t Next();
  /// 0 .. n - 1 (0 for n <= 1).
  int Below(int n);
  bool Chance(double p);

 private:
  uint64_t s_;
};

struct BoardCell {
  enum Kind { Ground, Wall, Obstacle, Building } kind = Ground;
  /// Ground: its holder; building: its camp.
  int camp = 0;
  int count = 0;
  int level = 1;
};

using CellXY = std::pair<int, int>;

class LevelBoard {
 public:
  LevelBoard(int width, int height, Symmetry symmetry, int camps, uint64_t seed);

  int W() const { return w_; }
  int H() const { return h_; }
  Symmetry symmetry() const { return symmetry_; }
  GeneratorRng& rng() { return rng_; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  BoardCell& At(int x, int y) { return cells_[static_cast<size_t>(y * w_ + x)]; }
  const BoardCell& At(int x, int y) const { return cells_[static_cast<size_t>(y * w_ + x)]; }

  /// The cell's image under the symmetry (itself on a board without one).
  CellXY Image(int x, int y) const;
  /// The camp an image of a building or tile of `camp` belongs to.
  int ImageCamp(int camp) const;
  /// The cell is its own image.
  bool Fixed(int x, int y) const { return Image(x, y) == CellXY{x, y}; }
  /// Of a cell and its image, the one a search over "one of each pair"
  /// visits (every cell of a board without symmetry).
  bool Canonical(int x, int y) const;

  /// Writes a cell and its image.
  void Put(int x, int y, BoardCell c);
  void Ground(int x, int y, int camp) { Put(x, y, BoardCell{BoardCell::Ground, camp, 0, 1}); }
  void Wall(int x, int y) { Put(x, y, BoardCell{BoardCell::Wall, 0, 0, 1}); }
  void Obstacle(int x, int y) { Put(x, y, BoardCell{BoardCell::Obstacle, 0, 0, 1}); }
  /// Gives a ground cell (and its image) to a camp; other cells stay.
  void Dye(int x, int y, int camp);
  bool IsGround(int x, int y) const { return Inside(x, y) && At(x, y).kind == BoardCell::Ground; }

  /// A building may stand here: plain ground with no building around it
  /// (so every building keeps walkable cells beside it), and the same for
  /// its image, which must not touch it either.
  bool FreeForBuilding(int x, int y) const;
  /// Puts a building (and its image) on a free cell, unless it would cut
  /// the walkable cells in two or stand with no walkable cell beside it.
  bool PlaceBuilding(int x, int y, int camp, int count, int level);

  /// Puts obstacles (with their images) on ground cells, unless that would
  /// cut the walkable cells in two or leave a building with no walkable
  /// cell beside it; then nothing changes. True when they stand.
  bool PlaceObstacles(const std::vector<CellXY>& cells);

  /// Places buildings of a camp on free cells of `cells`, counting a
  /// building's image when the image keeps the camp: the first (the home,
  /// with homeCount troops at homeLevel) on the free cell nearest `anchor`,
  /// each next one as far as it can be from those already there. With an
  /// odd number left and the camp kept by the image, the last one goes on a
  /// cell that is its own image, where there is one. Returns how many stand.
  int Spread(const std::vector<CellXY>& cells, CellXY anchor, int n, int camp, int homeCount,
             int count, int homeLevel);

  /// Joins every walkable area into one by opening blocked cells that lie
  /// between two areas (with their images); true when it ends in one area
  /// that every building touches.
  bool Connect();

  /// The level file: the header names the layout after the level number.
  std::string Text(int level, const std::string& layoutName, const float rise[3],
                   const int limit[3]) const;

  /// Buildings of a camp.
  int Count(int camp) const;

 private:
  std::vector<int> Areas() const;
  int AreaCount() const;

  int w_, h_;
  Symmetry symmetry_;
  int camps_;
  std::vector<BoardCell> cells_;
  GeneratorRng rng_;
};
