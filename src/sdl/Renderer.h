#pragma once
// Draws the current scene: every shown mesh renderer as instanced or merged
// draws, lit by one soft directional light through the scene's orthographic
// main camera; playing particle effects as short procedural bursts; troop
// counts as outlined labels placed over their buildings; then the interface
// in hierarchy order. Each of these is a pass of its own (WorldPass,
// EffectPass, LabelPass, InterfacePass). Drawing only reads the scene.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct RenderStats {
  int drawCalls = 0;  // draw calls of the last frame
  int instances = 0;  // mesh instances drawn
  int culled = 0;     // mesh instances outside the view
  int labels = 0;     // world labels drawn
  int soldiers = 0;   // soldiers drawn by the soldier pass
  int soldierTriangles = 0;  // and their triangles (the faces turned to the camera)
  int soldiersOverdrawn = 0;  // left out: the same pose and colour on the same pixel
  int uiQuads = 0;    // interface quads (pictures, glyphs, discs)
  float worldScale = 1;  // resolution of the world, a share of the drawable's
  double waitSeconds = 0;  // spent waiting for the GL to finish the frame before
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  /// Compiles the shaders (or takes them from the file of compiled programs
  /// beside the store) and makes the buffers and atlases for the current GL
  /// context; false with a reason in `error`.
  bool Init(std::string& error);
  /// How many of Init's programs came from the file of compiled programs
  /// beside the store (ProgramCache.h), which Init writes when it compiled one.
  int programsFromCache() const;
  /// Draws one frame of Scene::Current() into a drawable of w by h pixels.
  /// The interface is laid out on the game's screen of screenW by screenH
  /// layout pixels (Screen::width/height), stretched over the drawable.
  void Draw(int w, int h, int screenW, int screenH);
  /// Reads the frame just drawn as RGBA rows from the top (before the swap).
  void ReadPixels(int w, int h, std::vector<uint8_t>& rgba) const;
  const RenderStats& stats() const;

  /// Draws the world at `scale` (0.25 to 1) of the drawable's resolution
  /// from now on, whatever TINTWAR_WORLD_SCALE says (see WorldScale.h).
  void SetWorldScale(float scale);
  /// Lets the scale follow the frame times again, as TINTWAR_WORLD_SCALE=auto.
  void SetWorldScaleAutomatic();
  /// Whether the scale follows the frame times (TINTWAR_WORLD_SCALE auto).
  bool worldScaleAutomatic() const;
  /// The scale the last frame's world was drawn at.
  float worldScale() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
