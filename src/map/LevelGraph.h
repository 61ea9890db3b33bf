#pragma once
// Which buildings of a level file soldiers can walk between. Soldiers walk
// from cell to side cell over walkable cells (empty, ground tiles, obstacles
// written with "00"); a path may start and end on a building but never
// passes through one, exactly as the path finder allows. Buildings that
// paths join form a group: a building can only ever change hands within its
// group.
//
// The level checker uses it to refuse levels that can never end, and the
// level generator to make sure every building it places can be reached.

#include <string>
#include <vector>

#include "map/LevelFile.h"

struct LevelBuilding {
  int x = 0, y = 0;  ///< column and row
  /// Camp number: 0 forts, 1 the player, 2 to 4 the computer camps.
  int camp = 0;
  int count = 0;
  /// Node id, x * 100 + y.
  int node() const { return x * 100 + y; }
};

class LevelGraph {
 public:
  /// The buildings and groups of an accepted level (parse.ok).
  static LevelGraph Of(const LevelParse& parse);

  std::vector<LevelBuilding> buildings;
  /// The group of each building (same index as buildings).
  std::vector<int> group;
  /// How many groups there are.
  int groups = 0;
  /// For each building, whether some path joins it to another building.
  std::vector<bool> joined;

  /// True when every building can be reached from every other.
  bool AllJoined() const { return groups <= 1; }
  /// Why a game on this level could never end, won or lost; empty when it
  /// can. The reasons, first found first:
  ///   no building of the player's; nothing to capture; a building that no
  ///   path reaches; a building the player's buildings can never reach (the
  ///   level cannot be won); a building of the player's that no computer
  ///   building can reach (it is never lost).
  std::string NeverEnds() const;
};
