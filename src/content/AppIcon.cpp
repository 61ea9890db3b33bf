#include "content/AppIcon.h"

#include <algorithm>
#include <cmath>

namespace {

struct Colour {
  float r, g, b;
};

constexpr Colour kNight{0.106f, 0.133f, 0.2f};    // background, top
constexpr Colour kDeep{0.071f, 0.09f, 0.141f};    // background, bottom
constexpr Colour kOur{0.176f, 0.498f, 0.976f};    // #2D7FF9
constexpr Colour kEnemy{0.91f, 0.349f, 0.047f};   // #E8590C
constexpr Colour kGround{0.42f, 0.45f, 0.5f};
constexpr Colour kWhite{0.97f, 0.98f, 1.0f};

Colour Tint(Colour c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t}; }

// Signed distances in icon units (the icon spans 0..1, y down); negative inside.
float RoundBox(float x, float y, float cx, float cy, float half, float r) {
  const float qx = std::fabs(x - cx) - half + r, qy = std::fabs(y - cy) - half + r;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}
float Disc(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
float Segment(float x, float y, float ax, float ay, float bx, float by, float r) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - dx * t, py - dy * t) - r;
}

struct Pixel {
  float r = 0, g = 0, b = 0, a = 0;
  // Paints colour c over the pixel where the shape at distance d covers it.
  void Over(float d, float pixel, Colour c) {
    const float cover = std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
    r += (c.r - r) * cover;
    g += (c.g - g) * cover;
    b += (c.b - b) * cover;
    a = std::max(a, cover);
  }
};

Pixel Shade(float x, float y, float pixel) {
  Pixel p;
  const Colour back{kNight.r + (kDeep.r - kNight.r) * y, kNight.g + (kDeep.g - kNight.g) * y,
                    kNight.b + (kDeep.b - kNight.b) * y};
  p.Over(RoundBox(x, y, 0.5f, 0.5f, 0.5f, 0.22f), pixel, back);
  // A 4 by 4 patch of ground: the lower left dyed ours, the upper right theirs.
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      const int diagonal = col - row;  // > 0 towards the upper right
      const Colour c = diagonal > 0 ? Tint(kEnemy, 0.35f) : diagonal < 0 ? Tint(kOur, 0.35f) : kGround;
      p.Over(RoundBox(x, y, 0.2f + 0.2f * col, 0.2f + 0.2f * row, 0.085f, 0.025f), pixel, c);
    }
  // The two buildings and the drag between them.
  p.Over(Disc(x, y, 0.3f, 0.7f, 0.13f), pixel, kOur);
  p.Over(Disc(x, y, 0.7f, 0.3f, 0.13f), pixel, kEnemy);
  p.Over(Segment(x, y, 0.37f, 0.63f, 0.58f, 0.42f, 0.03f), pixel, kWhite);
  p.Over(Segment(x, y, 0.58f, 0.42f, 0.48f, 0.42f, 0.03f), pixel, kWhite);  // arrow head
  p.Over(Segment(x, y, 0.58f, 0.42f, 0.58f, 0.52f, 0.03f), pixel, kWhite);
  return p;
}

}  // namespace

std::vector<uint8_t> AppIcon::Draw(int size) {
  size = std::max(size, 1);
  std::vector<uint8_t> rgba(size_t(size) * size * 4);
  const float pixel = 1.0f / float(size);
  auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      const Pixel p = Shade((float(i) + 0.5f) * pixel, (float(j) + 0.5f) * pixel, pixel);
      uint8_t* out = &rgba[(size_t(j) * size + i) * 4];
      out[0] = byte(p.r);
      out[1] = byte(p.g);
      out[2] = byte(p.b);
      out[3] = byte(p.a);
    }
  return rgba;
}
