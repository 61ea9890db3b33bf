#pragma once
// Screen-space quads of the interface and the world labels, in drawable
// pixels with y up: pictures from the atlas, distance-field text with an
// optional outline, and soft discs. The interface pass draws them all in one
// call.

#include <string>
#include <vector>

#include "platform/Math.h"
#include "sdl/Font.h"
#include "sdl/Renderer.h"

struct UiVertex {
  float x, y, u, v;
  Color color;
  float params[4];  // mode (0 picture, 1 text, 2 disc), text edge, disc softness
  Color outline;
};

class UiBatch {
 public:
  UiBatch(const Font& font, RenderStats& stats) : font_(font), stats_(stats) {}

  /// A quad centred on (cx, cy), half sizes hw and hh, turned by rotDeg
  /// degrees about its centre.
  void Quad(float cx, float cy, float hw, float hh, float rotDeg, float u0, float v0, float u1,
            float v1, const Color& c, float mode, float p1, float p2, const Color& outline);
  /// A text of line height `px` centred on (cx, cy), with a dark outline
  /// `outlinePx` pixels wide when that is above 0.
  void Text(const std::string& s, float px, float cx, float cy, const Color& c, float outlinePx);
  /// A disc of radius r whose rim fades over `softness` of the radius.
  void Disc(float cx, float cy, float r, const Color& c, float softness);

  const Font& font() const { return font_; }
  std::vector<UiVertex> vertices;

 private:
  const Font& font_;
  RenderStats& stats_;
};
