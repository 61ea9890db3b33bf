#pragma once
// Keeps the whole board in view. The camera fit of a level build (MapScripts)
// sizes the orthographic view from the map's width and rows; the board then
// still has to fit the screen it is on: every cell including the front edge
// of the bottom row, every building's model and troop count, and the boss
// doll above the map, inside the band of the screen that the interface
// leaves free (the top bar and the fight's controls at the bottom), on every
// screen shape. Fit gives the correction to a fitted camera that does that:
// the view only grows (a board never comes closer than the fit put it), and
// the camera moves as little as it can.

#include "platform/Math.h"

class SceneObject;

class BoardView {
 public:
  /// Layout pixels kept free at the top of the screen (level label, pause
  /// button, sound switch, gear), at the bottom (the fight's share and speed
  /// controls) and at each side.
  static constexpr float kTopBar = 118;
  static constexpr float kBottomBar = 134;
  static constexpr float kSide = 6;

  struct Correction {
    float size = 0;  ///< added to the orthographic size, world units (0 or more)
    Vec3 move;       ///< added to the camera's position, world units
    bool operator==(const Correction&) const = default;
  };

  /// The correction for a camera turned as `camera` is, with orthographic
  /// size `size` at world position `position`, so that the board built
  /// under `grounds` lies in the free band of the current screen
  /// (Screen::width and height, layout pixels).
  static Correction Fit(const SceneObject& camera, float size, const Vec3& position,
                        const SceneObject& grounds);

  /// The board's extent on the screen for that camera: the box of its points
  /// in layout pixels (x0, y0 bottom left; x1, y1 top right). Empty (x0 >
  /// x1) without a board.
  struct Box {
    float x0 = 1, y0 = 1, x1 = 0, y1 = 0;
  };
  static Box OnScreen(const SceneObject& camera, float size, const Vec3& position,
                      const SceneObject& grounds);
};
