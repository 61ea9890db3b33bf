/*
 * Builds screen-space quads as plain triangles in one vertex list. Text and Disc both end in Quad,
 * which turns the corners about the centre and appends six vertices; the mode stored in each
 * vertex tells the kinds apart, so they can share the list in call order.
 */
#include "sdl/UiBatch.h"

#include <algorithm>
#include <cmath>

void UiBatch::Quad(float cx, float cy, float hw, float hh, float rotDeg, float u0, float v0,
                   float u1, float v1, const Color& c, float mode, float p1, float p2,
                   const Color& outline) {
  const float a = rotDeg * 3.14159265f / 180.0f;
  const float ca = std::cos(a), sa = std::sin(a);
  auto corner = [&](float dx, float dy, float u, float v) {
    UiVertex vx;
    vx.x = cx + dx * ca - dy * sa;
    vx.y = cy + dx * sa + dy * ca;
    vx.u = u;
    vx.v = v;
    vx.color = c;
    vx.params[0] = mode;
    vx.params[1] = p1;
    vx.params[2] = p2;
    vx.params[3] = 0;
    vx.outline = outline;
    return vx;
  };
  // v0 belongs to the top edge and v1 to the bottom one.
  const UiVertex bl = corner(-hw, -hh, u0, v1), br = corner(hw, -hh, u1, v1);
  const UiVertex tr = corner(hw, hh, u1, v0), tl = corner(-hw, hh, u0, v0);
  vertices.insert(vertices.end(), {bl, br, tr, bl, tr, tl});
  ++stats_.uiQuads;
}

void UiBatch::Text(const std::string& s, float px, float cx, float cy, const Color& c,
                   float outlinePx) {
  if (s.empty() || px < 1 || c.a <= 0) return;
  // The outline is given in screen pixels; in atlas units it depends on the
  // size the text is drawn at.
  const float edge =
      outlinePx > 0 ? 0.5f - outlinePx * (font_.bakedLineHeight() / px) * font_.edgePerBakedPixel()
                    : 0.5f;
  const Color ol = outlinePx > 0 ? Color{0.05f, 0.06f, 0.1f, 0.9f * c.a} : Color{0, 0, 0, 0};
  font_.Layout(s, px, cx, cy, [&](const Font::Quad& q) {
    // The glyph's v values go in swapped to suit Quad, so its bottom edge gets q.v0. The text edge
    // is held at 0.08 or more, however wide the outline.
    Quad((q.x0 + q.x1) * 0.5f, (q.y0 + q.y1) * 0.5f, (q.x1 - q.x0) * 0.5f, (q.y1 - q.y0) * 0.5f, 0,
         q.u0, q.v1, q.u1, q.v0, c, 1, std::max(edge, 0.08f), 0, ol);
  });
}

void UiBatch::Disc(float cx, float cy, float r, const Color& c, float softness) {
  Quad(cx, cy, r, r, 0, 0, 0, 1, 1, c, 2, 0, softness, {0, 0, 0, 0});
}
