#pragma once
// The level generator: a seeded maker of level files in the game's own
// format. A plan says what a level holds (board size, computer camps,
// buildings, forts, the layout template and the six tuning numbers); the
// generator lays it out and writes the file. Every file it writes is
// accepted by `tintwar --check-levels --strict`, and every building on it
// can be reached from every other: all walkable cells form one area, and
// every building touches it.
//
// Layout templates. Each names a silhouette (walls carved out of the
// rectangle), where the player and the camps start, and where forts stand;
// the board keeps a symmetry of its own (LevelBoard.h):
//   open       the camps' homes at the top, the player's at the bottom, the
//              corners rounded off (mazes' too)
//   corridors  walls split the middle into lanes
//   islands    wall bands cut the board into islands joined by bridges
//   maze       rows of obstacles with gaps that wind between the camps
//   fortring   neutral forts guard the centre
//   diagonal   an asymmetric board: the player in one corner, the camps
//              along the far sides
//   diamond    the corners cut away; the camps at the side points (or the
//              top one), the player at the bottom point
//   cross      a plus: the camps in the side arms, the player in the
//              bottom arm, forts at the crossing
//   ring       a lane round a walled centre
//   hourglass  two chambers that narrow to a waist
//   twin       two boards joined by narrow bridges
//   river      a winding wall line across the middle, crossed by bridges
//   tee        a bar across the top for the camps, a stem down to the player
//   ell        an L: the player at the foot, the camps up the long arm and
//              in the bend (either way round)
//   siege      the player in a keep in the middle, the camps in the corners
//   flank      the player along the left side, the camps on the right,
//              a wall down the middle with gates
//   band       a diagonal band from the player's corner to the camps'
// The first six mirror left to right when the plan says so (the first two
// camps then face each other); the others keep their own symmetry always,
// but ell and band, which have none, and may lie either way round.
//
// Motifs of obstacles go on top of a layout, on the cells between the
// camps: rows of pillars, rings, chevrons, or a few scattered rocks.
//
// The file's header line names the layout and its motif after the level
// number ("level42 cross+pillars"); the game does not read it.
//
// PlanForLevel (CampaignPlan.h) gives the campaign's plan of a level number:
// what it introduces and how big it is. The tuner (LevelTuner.h) then scans
// its tuning numbers with the rater.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/LevelBoard.h"

enum class Layout {
  Open, Corridors, Islands, Maze, FortRing, Diagonal,
  Diamond, Cross, Ring, Hourglass, Twin, River, Tee, Ell, Siege, Flank, Band,
};
enum class Motif { None, Pillars, Rings, Chevrons, Scatter };

/// Every layout, in the enum's order.
const std::vector<Layout>& AllLayouts();
/// The name of a layout ("open", "corridors", ...) and back.
const char* LayoutName(Layout layout);
std::optional<Layout> LayoutNamed(const std::string& name);
/// The name of a motif ("pillars", ...; "" for none).
const char* MotifName(Motif motif);
/// Reads "layout" or "layout+motif" ("cross", "cross+pillars"); false for
/// a name that is neither.
bool ParseTemplateName(const std::string& name, Layout& layout, Motif& motif);
/// The layout names and the motif names, for messages.
std::string TemplateNames();

struct LevelPlan {
  int level = 11;
  /// Columns and rows (7 x 9 up to 12 x 20).
  int width = 9, height = 12;
  /// Computer camps, 1 to 3.
  int camps = 2;
  Layout layout = Layout::Open;
  Motif motif = Motif::None;
  /// The first six layouts: mirrored left to right. The others keep their
  /// own symmetry; for ell and band, which have none, it turns them the
  /// other way round.
  bool mirror = true;
  /// Buildings of the player and of each computer camp.
  int playerBuildings = 3;
  int campBuildings = 2;
  /// Neutral forts.
  int forts = 2;
  /// The forts guard the middle of the board (in the rings of that motif).
  bool centreForts = false;
  /// Obstacles an open board or the scatter motif lays in the middle (a
  /// mirrored board counts each with its image); 0: one to three.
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
  /// Ground dyed in each camp's colour: 0 none (the player's still), 1 the
  /// whole region the layout gives the camp, 2 the cells of it within two
  /// steps of the camp's buildings, 3 the eight cells round each building.
  int territory = 1;
};

/// A generated level: the file's text and how it came out.
struct GeneratedLevel {
  std::string text;
  LevelPlan plan;
  /// The seed the board was laid out with (a retry may have moved it on).
  uint64_t seed = 0;
  /// The symmetry the board keeps.
  Symmetry symmetry = Symmetry::None;
  /// "layout" or "layout+motif", as the header line names it.
  std::string TemplateName() const;
  /// Opponent buildings times their growth over the player's.
  double growthShare = 0;
  /// One line for people: size, layout, camps, buildings.
  std::string Summary() const;
};

/// Lays out a plan with a seed. Always gives a level that can end and whose
/// buildings all reach each other.
GeneratedLevel GenerateLevel(const LevelPlan& plan, uint64_t seed);
