#pragma once
// The screens around a fight: the start screen (the level built behind it,
// Play and Levels), the lose screen (Game over, Replay, Levels, Skins) and
// the win screen (You won! with the stars earned, Next, Levels, Skins).
//
// Their buttons stand in one panel kept at the bottom edge of the screen,
// below the board: the opening view (and the zoomed-out view of the end
// screens) draws the board in the upper two thirds of any screen shape, so
// a player sees every building, theirs included, before pressing Play. The
// main button is the big one on top; the smaller ones sit side by side
// under it. The end screens' ribbons lie over the middle of the finished
// board.

#include "platform/Engine.h"

class GameManage;

struct EndScreenRefs {
  SceneObject* playBtn = nullptr;
  SceneObject* levelsBtn = nullptr;      ///< the start screen's way to the level select
  SceneObject* rePlayBtn = nullptr;
  SceneObject* loseLevelsBtn = nullptr;  ///< the lose screen's way to the level select
  SceneObject* nextBtn = nullptr;
  SceneObject* winLevelsBtn = nullptr;   ///< the win screen's way to the level select
  SceneObject* skinbtn = nullptr;
};

/// Layout of the bottom panel, in layout pixels above the screen's bottom
/// edge (the centres) on the 540 by 960 reference layout.
struct EndPanelLayout {
  static constexpr float kPanelMid = 172, kPanelWidth = 460, kPanelHeight = 296;
  static constexpr float kMainMid = 226, kMainWidth = 300, kMainHeight = 100;
  static constexpr float kRowMid = 92, kRowWidth = 196, kRowHeight = 76;
  /// The small buttons' centres left and right of the middle.
  static constexpr float kRowApart = 106;
  /// The panel's top edge: the board of an opening view stays above it.
  static constexpr float Top() { return kPanelMid + kPanelHeight / 2; }
};

/// Builds the three screens under the canvas (the game start shows the
/// start screen) and sets the flow controller's fields for them: panels,
/// ribbons, stars, buttons and nextInfo.
EndScreenRefs AddEndScreens(SceneObject* canvas, GameManage* manage);
