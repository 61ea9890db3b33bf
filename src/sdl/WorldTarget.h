#pragma once

#include "sdl/Gl.h"

/// An offscreen colour and depth target for drawing the world at a lower
/// resolution (see WorldScale), scaled up onto the window afterwards.
class WorldTarget {
 public:
  /// Binds a target of (w by h) times `scale` pixels and sets the viewport
  /// to it; false, with the window's framebuffer left bound, when the GL
  /// cannot make one (the world is then drawn at full resolution).
  bool Begin(int w, int h, float scale);
  /// Scales what was drawn up over the window's w by h framebuffer (given
  /// to Begin), binds that framebuffer again and sets its viewport.
  void End();

 private:
  GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
  int targetW_ = 0, targetH_ = 0;  // the storage's size
  int usedW_ = 0, usedH_ = 0;      // this frame's part of it
  int windowW_ = 0, windowH_ = 0;
  bool failed_ = false;
};
