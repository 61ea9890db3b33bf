#pragma once
// The layout templates of the level generator (their list is in
// LevelGenerator.h): each carves its silhouette into a board and says
// where each camp's buildings may stand, which ground is dyed as its
// territory, and where forts go; the motifs of obstacles then go on the
// field between the camps.

#include <vector>

#include "app/LevelBoard.h"
#include "app/LevelGenerator.h"

struct Arrangement {
  /// Cells where each camp's buildings may stand (index: the camp, 1 the
  /// player, 2 to 4 the computer camps). A camp the board makes as the image
  /// of another (camp 3 of camp 2 on a symmetric board) has none.
  std::vector<CellXY> region[5];
  /// Where each camp's home goes (the free region cell nearest it).
  CellXY anchor[5] = {};
  /// Ground dyed in each camp's colour.
  std::vector<CellXY> dye[5];
  /// Where forts stand, in order of preference.
  std::vector<CellXY> forts;
};

/// The symmetry a plan's board keeps.
Symmetry SymmetryOf(const LevelPlan& plan);

/// Carves the plan's layout into an empty board (of the plan's size and
/// SymmetryOf(plan)) and returns where everything goes.
Arrangement LayOut(LevelBoard& board, const LevelPlan& plan);

/// Lays the plan's motif of obstacles on the field between the camps, once
/// their buildings and the player's stand: piece by piece, each only where
/// it leaves every walkable cell reaching every other.
void LayMotif(LevelBoard& board, const LevelPlan& plan, const Arrangement& arrangement);
