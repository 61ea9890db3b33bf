#pragma once
// The level generator: a seeded maker of level files in the game's own
// format. A plan says what a level holds (board size, computer camps,
// buildings, forts, the layout template and the six tuning numbers); the
// generator lays it out and writes the file. Every file it writes is
// accepted by `tintwar --check-levels --strict`, and every building on it
// can be reached from every other: all walkable cells form one area, and
// every building touches it.
//
// Layout templates:
//   open       the camps' homes at the top, the player's at the bottom, a
//              few obstacles between
//   corridors  walls split the middle into lanes
//   islands    wall bands cut the board into islands joined by bridges
//   maze       rows of obstacles with gaps that wind between the camps
//   fortring   neutral forts guard the centre
//   diagonal   an asymmetric board: the player in one corner, the camps
//              along the far sides
// Any of them may be mirrored left to right (the first two camps then face
// each other across the middle).
//
// PlanForLevel (CampaignPlan.h) gives the campaign's plan of a level number:
// what it introduces and how big it is. The tuner (LevelTuner.h) then scans
// its tuning numbers with the rater.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class Layout { Open, Corridors, Islands, Maze, FortRing, Diagonal };

/// The name of a layout ("open", "corridors", ...) and back.
const char* LayoutName(Layout layout);
std::optional<Layout> LayoutNamed(const std::string& name);

struct LevelPlan {
  int level = 11;
  /// Columns and rows (7 x 9 up to 12 x 20).
  int width = 9, height = 12;
  /// Computer camps, 1 to 3.
  int camps = 2;
  Layout layout = Layout::Open;
  bool mirror = true;
  /// Buildings of the player and of each computer camp.
  int playerBuildings = 3;
  int campBuildings = 2;
  /// Neutral forts.
  int forts = 2;
  /// Obstacles an open board scatters in its middle (a mirrored board
  /// counts each with its image); 0: one to three.
  int obstacles = 0;
  /// The boss doll stands on the level (the campaign file says so).
  bool doll = false;
  /// The six tuning numbers as the file writes them: rise speeds (one is
  /// added to each in play) and number limits of the player, the forts and
  /// everyone else.
  float playerRise = 0, fortRise = 0, otherRise = 0;
  int playerLimit = 40, fortLimit = 25, otherLimit = 40;
  /// Starting troops: the player's buildings, the computer camps' (their
  /// home building gets half again), the forts'.
  int playerTroops = 15, otherTroops = 15, fortTroops = 10;
  /// Cells of computer-camp ground around each camp's home (tiles that cost
  /// an attacker a soldier each): 0 none, 1 the home block.
  int territory = 1;
};

/// A generated level: the file's text and how it came out.
struct GeneratedLevel {
  std::string text;
  LevelPlan plan;
  /// The seed the board was laid out with (a retry may have moved it on).
  uint64_t seed = 0;
  /// Opponent buildings times their growth over the player's.
  double growthShare = 0;
  /// One line for people: size, layout, camps, buildings.
  std::string Summary() const;
};

/// Lays out a plan with a seed. Always gives a level that can end and whose
/// buildings all reach each other.
GeneratedLevel GenerateLevel(const LevelPlan& plan, uint64_t seed);
