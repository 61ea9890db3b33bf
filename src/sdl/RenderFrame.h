#pragma once
// What every pass of the renderer needs to know about the frame being drawn:
// the camera's view and projection, the drawable's size, the interface scale
// and the figures the frame reports.

#include "platform/Math.h"
#include "sdl/Renderer.h"

struct RenderFrame {
  float viewProj[16] = {};  // world to clip space
  Vec3 light{0, 1, 0};      // towards the light, unit length
  int width = 1, height = 1;  // drawable pixels
  float uiScale = 1;          // drawable pixels per layout pixel
  float worldToPixels = 1;    // pixels per world unit at the camera
  bool haveCamera = false;    // without a main camera only the interface draws
  RenderStats stats;
};
