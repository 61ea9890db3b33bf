// The interface pictures, drawn in code into RGBA pictures: the skin screen's
// icons and tag buttons, the drag arrow, the tutorial hand, buttons, panels
// and the settings icons. Every shape is a signed distance (pixels, negative
// inside), so one evaluation per pixel gives its anti-aliased coverage.
//
// Paths:
//   "Texture/soldiericon/sold1".."sold5"   soldier skin icons (128 x 128)
//   "Texture/decorateicon/dec1".."dec5"    decoration skin icons (128 x 128)
//   "Texture/chooseUI/tagground"           open tag button (200 x 80)
//   "Texture/chooseUI/taggroundclose"      closed tag button (200 x 80)
//   "Texture/UI/arrow"                     drag arrow, pointing right (512 x 64);
//                                          its head is the last kArrowHeadShare
//   "Texture/UI/hand"                      tutorial hand, finger up (128 x 128)
//   "Texture/UI/button"                    rounded button, white to tint (256 x 96)
//   "Texture/UI/buttongreen", "Texture/UI/buttonorange"  coloured buttons
//   "Texture/UI/panel"                     rounded panel, white to tint (256 x 256)
//   "Texture/UI/round"                     soft disc (64 x 64)
//   "Texture/UI/gear"                      settings button icon (96 x 96)
//   "Texture/UI/pause"                     the fight's pause button (96 x 96)
//   "Texture/UI/tile"                      level select tile, white to tint (128 x 128)
//   "Texture/UI/close"                     close cross (64 x 64)
//   "Texture/UI/check", "Texture/UI/lock", "Texture/UI/frame"  skin item marks
//   "Texture/UI/itembg"                    skin item background (220 x 220)
//   "Texture/UI/music", "Texture/UI/sound", "Texture/UI/vibrate"  setting icons
//   "Texture/UI/toggleon", "Texture/UI/toggleoff"  switch pictures (120 x 64)
//   "Texture/UI/win", "Texture/UI/lose"    end screen ribbons (512 x 160)
//   "Texture/UI/star", "Texture/UI/staroff"  a star earned and one not (64 x 64)

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/Content.h"
#include "platform/Resources.h"

namespace {

constexpr float kPi = 3.14159265358979f;

struct Rgba {
  float r, g, b, a;
};

Rgba Mix(const Rgba& a, const Rgba& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

struct Shape;

/// A picture being drawn: straight (not premultiplied) colour, y down.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * h, Rgba{0, 0, 0, 0}) {}
  int w() const { return w_; }
  int h() const { return h_; }

  /// Paints the shape; the colour may vary over the picture.
  void Fill(const Shape& shape, const std::function<Rgba(float, float)>& color);
  void Fill(const Shape& shape, const Rgba& c) {
    Fill(shape, [c](float, float) { return c; });
  }

  Picture Done() const {
    Picture p;
    p.width = w_;
    p.height = h_;
    p.rgba.resize(size_t(w_) * h_ * 4);
    for (size_t i = 0; i < px_.size(); ++i) {
      const Rgba& c = px_[i];
      p.rgba[i * 4 + 0] = uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
      p.rgba[i * 4 + 1] = uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
      p.rgba[i * 4 + 2] = uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
      p.rgba[i * 4 + 3] = uint8_t(std::clamp(c.a, 0.0f, 1.0f) * 255 + 0.5f);
    }
    return p;
  }

 private:
  void Over(int x, int y, const Rgba& s) {
    Rgba& d = px_[size_t(y) * w_ + x];
    const float a = s.a + d.a * (1 - s.a);
    if (a <= 0) return;
    d.r = (s.r * s.a + d.r * d.a * (1 - s.a)) / a;
    d.g = (s.g * s.a + d.g * d.a * (1 - s.a)) / a;
    d.b = (s.b * s.a + d.b * d.a * (1 - s.a)) / a;
    d.a = a;
  }

  int w_, h_;
  std::vector<Rgba> px_;
};

// ---------------------------------------------------------------- shapes
/// A shape: its signed distance in pixels (negative inside) and the box
/// outside which it is empty.
struct Shape {
  std::function<float(float, float)> d;
  float x0, y0, x1, y1;
};

void Canvas::Fill(const Shape& shape, const std::function<Rgba(float, float)>& color) {
  const int xa = std::max(0, int(std::floor(shape.x0)) - 1),
            xb = std::min(w_, int(std::ceil(shape.x1)) + 1);
  const int ya = std::max(0, int(std::floor(shape.y0)) - 1),
            yb = std::min(h_, int(std::ceil(shape.y1)) + 1);
  for (int y = ya; y < yb; ++y)
    for (int x = xa; x < xb; ++x) {
      const float cover = std::clamp(0.5f - shape.d(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
      if (cover <= 0) continue;
      Rgba c = color(x + 0.5f, y + 0.5f);
      c.a *= cover;
      Over(x, y, c);
    }
}

inline float Len(float x, float y) { return std::sqrt(x * x + y * y); }

float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float l2 = dx * dx + dy * dy;
  const float t = l2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / l2, 0.0f, 1.0f) : 0;
  return Len(ax + dx * t - x, ay + dy * t - y);
}

Shape Circle(float cx, float cy, float r) {
  return {[=](float x, float y) { return Len(x - cx, y - cy) - r; }, cx - r, cy - r, cx + r,
          cy + r};
}
Shape Ellipse(float cx, float cy, float rx, float ry) {
  // Distance scaled by the smaller radius: close enough at the edge for
  // anti-aliasing.
  const float k = std::min(rx, ry);
  return {[=](float x, float y) { return (Len((x - cx) / rx, (y - cy) / ry) - 1) * k; }, cx - rx,
          cy - ry, cx + rx, cy + ry};
}
Shape RoundRect(float x0, float y0, float x1, float y1, float r) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - r,
              hy = (y1 - y0) / 2 - r;
  return {[=](float x, float y) {
            const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
            return Len(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
                   r;
          },
          x0, y0, x1, y1};
}
Shape Rect(float x0, float y0, float x1, float y1) { return RoundRect(x0, y0, x1, y1, 0); }
/// A thick segment with round ends.
Shape Capsule(float ax, float ay, float bx, float by, float r) {
  return {[=](float x, float y) { return SegmentDistance(x, y, ax, ay, bx, by) - r; },
          std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r};
}
/// A polygon (any winding), even-odd rule for the inside.
Shape Poly(std::vector<Vec2> pts) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const Vec2& p : pts) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return {[pts = std::move(pts)](float x, float y) {
            bool in = false;
            float d = 1e9f;
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
              const Vec2 a = pts[i], b = pts[j];
              if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                in = !in;
              d = std::min(d, SegmentDistance(x, y, a.x, a.y, b.x, b.y));
            }
            return in ? -d : d;
          },
          x0, y0, x1, y1};
}
Shape Star(float cx, float cy, float r0, float r1, int points, float turn = 0) {
  std::vector<Vec2> pts;
  for (int i = 0; i < points * 2; ++i) {
    const float a = turn + kPi * i / points;
    const float r = i % 2 ? r1 : r0;
    pts.push_back({cx + std::sin(a) * r, cy - std::cos(a) * r});
  }
  return Poly(pts);
}
Shape Union(Shape a, Shape b) {
  const float x0 = std::min(a.x0, b.x0), y0 = std::min(a.y0, b.y0);
  const float x1 = std::max(a.x1, b.x1), y1 = std::max(a.y1, b.y1);
  return {[a = std::move(a.d), b = std::move(b.d)](float x, float y) {
            return std::min(a(x, y), b(x, y));
          },
          x0, y0, x1, y1};
}
Shape Minus(Shape a, Shape b) {
  const float x0 = a.x0, y0 = a.y0, x1 = a.x1, y1 = a.y1;
  return {[a = std::move(a.d), b = std::move(b.d)](float x, float y) {
            return std::max(a(x, y), -b(x, y));
          },
          x0, y0, x1, y1};
}

/// The shape grown by `by` pixels all round (an outline's outer edge).
Shape Grow(Shape a, float by) {
  const float x0 = a.x0 - by, y0 = a.y0 - by, x1 = a.x1 + by, y1 = a.y1 + by;
  return {[d = std::move(a.d), by](float x, float y) { return d(x, y) - by; }, x0, y0, x1, y1};
}

/// Top-to-bottom gradient.
std::function<Rgba(float, float)> VGrad(Rgba top, Rgba bottom, float y0, float y1) {
  return
      [=](float, float y) { return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.f, 1.f)); };
}

const Rgba kInk{0.13f, 0.15f, 0.22f, 1};
const Rgba kWhiteC{1, 1, 1, 1};
const Rgba kBlueC{0.22f, 0.52f, 0.98f, 1};

// Drawing every picture takes a few tens of milliseconds, and a new scene
// (every test, every replayed run) registers them again: they are drawn once
// per process and shared with the registry after that.
std::vector<std::pair<std::string, std::shared_ptr<const Picture>>>& Drawn() {
  static std::vector<std::pair<std::string, std::shared_ptr<const Picture>>> pictures;
  return pictures;
}

void Save(const std::string& path, const Canvas& c) {
  Drawn().emplace_back(path, std::make_shared<const Picture>(c.Done()));
}

// ---------------------------------------------------------------- skin icons

/// The card behind every skin icon.
void IconCard(Canvas& c) {
  const float w = float(c.w());
  c.Fill(RoundRect(4, 6, w - 4, w - 2, 20), Rgba{0, 0, 0, 0.18f});
  c.Fill(RoundRect(4, 4, w - 4, w - 6, 20),
         VGrad({0.97f, 0.98f, 1.0f, 1}, {0.80f, 0.86f, 0.95f, 1}, 4, w - 6));
}

void SoldierIcon(int n) {
  Canvas c(128, 128);
  IconCard(c);
  const Rgba body = kBlueC, dark{0.12f, 0.3f, 0.65f, 1};
  auto eyes = [&](float y, float dx, float r) {
    c.Fill(Circle(64 - dx, y, r), kInk);
    c.Fill(Circle(64 + dx, y, r), kInk);
  };
  switch (n) {
    case 1:  // pawn
      c.Fill(Poly({{36, 104}, {92, 104}, {76, 60}, {52, 60}}), body);
      c.Fill(RoundRect(30, 100, 98, 112, 5), dark);
      c.Fill(Circle(64, 46, 22), body);
      eyes(46, 8, 4);
      break;
    case 2:  // robot
      c.Fill(RoundRect(38, 62, 90, 98, 6), body);
      c.Fill(Rect(44, 98, 58, 112), dark);
      c.Fill(Rect(70, 98, 84, 112), dark);
      c.Fill(RoundRect(42, 28, 86, 60, 6), Mix(body, kWhiteC, 0.15f));
      c.Fill(RoundRect(49, 38, 79, 48, 4), kInk);
      c.Fill(Rect(62, 14, 66, 28), dark);
      c.Fill(Circle(64, 13, 5), body);
      break;
    case 3:  // knight
      c.Fill(Poly({{30, 112}, {98, 112}, {70, 58}, {58, 58}}), body);
      c.Fill(Circle(64, 56, 17), dark);
      c.Fill(Poly({{44, 50}, {84, 50}, {64, 10}}), body);
      c.Fill(Rect(50, 54, 78, 59), kInk);
      c.Fill(Capsule(98, 112, 104, 36, 2.5f), Rgba{0.35f, 0.35f, 0.4f, 1});
      c.Fill(Poly({{100, 38}, {108, 38}, {104, 24}}), Rgba{0.7f, 0.7f, 0.75f, 1});
      break;
    case 4:  // bean
      c.Fill(Ellipse(64, 70, 34, 38), body);
      c.Fill(Ellipse(50, 110, 11, 6), dark);
      c.Fill(Ellipse(78, 110, 11, 6), dark);
      c.Fill(Circle(52, 60, 10), kWhiteC);
      c.Fill(Circle(76, 60, 10), kWhiteC);
      c.Fill(Circle(54, 62, 5), kInk);
      c.Fill(Circle(78, 62, 5), kInk);
      break;
    default:  // bunny
      c.Fill(Ellipse(52, 30, 7, 22), body);
      c.Fill(Ellipse(76, 30, 7, 22), body);
      c.Fill(Ellipse(52, 30, 3, 15), Rgba{1, 0.75f, 0.8f, 1});
      c.Fill(Ellipse(76, 30, 3, 15), Rgba{1, 0.75f, 0.8f, 1});
      c.Fill(Circle(64, 90, 24), body);
      c.Fill(Circle(64, 58, 19), body);
      eyes(56, 7, 3.5f);
      c.Fill(Circle(64, 64, 3), Rgba{1, 0.55f, 0.65f, 1});
      break;
  }
  Save("Texture/soldiericon/sold" + std::to_string(n), c);
}

void DecorationIcon(int n) {
  Canvas c(128, 128);
  IconCard(c);
  const Rgba gold{1.0f, 0.78f, 0.2f, 1}, goldDark{0.85f, 0.58f, 0.1f, 1};
  switch (n) {
    case 1:  // flag
      c.Fill(Capsule(44, 112, 44, 18, 3.5f), Rgba{0.55f, 0.42f, 0.3f, 1});
      c.Fill(Circle(44, 16, 6), gold);
      c.Fill(Poly({{47, 22}, {47, 62}, {100, 42}}), Rgba{0.93f, 0.25f, 0.25f, 1});
      break;
    case 2:  // crown
      c.Fill(Poly({{24, 96}, {104, 96}, {112, 40}, {86, 66}, {64, 30}, {42, 66}, {16, 40}}), gold);
      c.Fill(RoundRect(22, 92, 106, 108, 4), goldDark);
      for (float x : {16.f, 64.f, 112.f}) c.Fill(Circle(x, x == 64 ? 30 : 40, 7), gold);
      c.Fill(Circle(64, 78, 8), Rgba{0.9f, 0.15f, 0.3f, 1});
      c.Fill(Circle(40, 82, 5), Rgba{0.2f, 0.55f, 0.95f, 1});
      c.Fill(Circle(88, 82, 5), Rgba{0.2f, 0.75f, 0.4f, 1});
      break;
    case 3:  // star
      c.Fill(Capsule(64, 112, 64, 80, 3.5f), Rgba{0.5f, 0.5f, 0.55f, 1});
      c.Fill(Star(64, 56, 42, 18, 5), gold);
      c.Fill(Star(64, 56, 26, 11, 5), Rgba{1.0f, 0.9f, 0.5f, 1});
      break;
    case 4:  // radar dish
      c.Fill(Capsule(64, 112, 64, 64, 4), Rgba{0.6f, 0.62f, 0.68f, 1});
      c.Fill(Minus(Circle(60, 52, 40), Circle(74, 38, 38)), Rgba{0.78f, 0.82f, 0.9f, 1});
      c.Fill(Capsule(54, 58, 84, 28, 3), Rgba{0.55f, 0.57f, 0.62f, 1});
      c.Fill(Circle(86, 26, 6), Rgba{0.9f, 0.2f, 0.2f, 1});
      break;
    default: {  // heart balloon
      c.Fill(Capsule(64, 112, 64, 84, 1.5f), Rgba{0.6f, 0.6f, 0.65f, 1});
      const Shape heart = Union(Union(Circle(48, 44, 20), Circle(80, 44, 20)),
                                Poly({{30, 54}, {98, 54}, {64, 88}}));
      c.Fill(heart, Rgba{1.0f, 0.33f, 0.52f, 1});
      c.Fill(Ellipse(44, 38, 7, 5), Rgba{1, 0.75f, 0.85f, 1});
      break;
    }
  }
  Save("Texture/decorateicon/dec" + std::to_string(n), c);
}

// ---------------------------------------------------------------- controls

void TagButton(const std::string& path, bool open) {
  Canvas c(200, 80);
  const Rgba top = open ? Rgba{1.0f, 0.78f, 0.25f, 1} : Rgba{0.62f, 0.66f, 0.74f, 1};
  const Rgba bottom = open ? Rgba{0.96f, 0.55f, 0.12f, 1} : Rgba{0.46f, 0.5f, 0.58f, 1};
  c.Fill(RoundRect(2, 6, 198, 78, 22), Rgba{0, 0, 0, 0.25f});
  c.Fill(RoundRect(2, 2, 198, 72, 22), VGrad(top, bottom, 2, 72));
  c.Fill(RoundRect(12, 6, 188, 24, 10), Rgba{1, 1, 1, open ? 0.35f : 0.15f});
  Save(path, c);
}

void Button(const std::string& path, Rgba top, Rgba bottom) {
  Canvas c(256, 96);
  c.Fill(RoundRect(4, 10, 252, 94, 30), Rgba{0, 0, 0, 0.28f});
  c.Fill(RoundRect(4, 4, 252, 86, 30), VGrad(top, bottom, 4, 86));
  c.Fill(RoundRect(18, 10, 238, 34, 12), Rgba{1, 1, 1, 0.30f});
  Save(path, c);
}

void Panel() {
  Canvas c(256, 256);
  c.Fill(RoundRect(2, 6, 254, 254, 36), Rgba{0, 0, 0, 0.25f});
  c.Fill(RoundRect(2, 2, 254, 250, 36), VGrad({1, 1, 1, 1}, {0.9f, 0.92f, 0.96f, 1}, 2, 250));
  Save("Texture/UI/panel", c);
}

void Round() {
  Canvas c(64, 64);
  for (int i = 0; i < 8; ++i) c.Fill(Circle(32, 32, 31 - i * 1.5f), Rgba{1, 1, 1, 0.16f});
  c.Fill(Circle(32, 32, 18), kWhiteC);
  Save("Texture/UI/round", c);
}

void Arrow() {
  // A long arrow whose head sits at the right end; the fill amount shows the
  // part of it between the source building and the finger. The head (the
  // last kArrowHeadShare of the picture) keeps its shape on screen, the
  // shaft stretches. White inside a dark navy rim and a soft dark halo, so
  // that it reads on light tiles, on dyed ones and on the grey rim alike.
  Canvas c(512, 64);
  const Shape arrow = Union(Rect(0, 24, 462, 40), Poly({{454, 8}, {504, 32}, {454, 56}}));
  c.Fill(Grow(arrow, 7), Rgba{0.02f, 0.04f, 0.1f, 0.3f});
  c.Fill(Grow(arrow, 4), Rgba{0.08f, 0.15f, 0.33f, 1});
  c.Fill(arrow, VGrad({1, 1, 1, 1}, {0.86f, 0.9f, 0.97f, 1}, 8, 56));
  Save("Texture/UI/arrow", c);
}

void Hand() {
  // A pointing hand, finger up, with a dark outline so it reads on any map.
  // Square, like the element that shows it.
  Canvas c(128, 128);
  const Rgba skin{1.0f, 0.86f, 0.72f, 1}, line{0.25f, 0.15f, 0.1f, 1};
  const Shape finger = Capsule(54, 16, 54, 64, 11);
  const Shape palm = RoundRect(36, 56, 100, 122, 22);
  const Shape knuckles = Union(Union(Capsule(70, 58, 70, 74, 10), Capsule(84, 63, 84, 78, 9)),
                               Capsule(96, 70, 96, 84, 8));
  const Shape thumb = Capsule(37, 86, 22, 70, 9);
  const Shape all = Union(Union(finger, palm), Union(knuckles, thumb));
  const float o = 3.5f;  // outline width
  c.Fill(Union(Union(Capsule(54, 16, 54, 64, 11 + o),
                     RoundRect(36 - o, 56 - o, 100 + o, 122 + o, 22 + o)),
               Union(Union(Capsule(70, 58, 70, 74, 10 + o), Capsule(84, 63, 84, 78, 9 + o)),
                     Union(Capsule(96, 70, 96, 84, 8 + o), Capsule(37, 86, 22, 70, 9 + o)))),
         line);
  c.Fill(all, skin);
  c.Fill(Ellipse(54, 20, 5, 4), Rgba{1, 0.95f, 0.92f, 1});
  Save("Texture/UI/hand", c);
}

void Gear() {
  Canvas c(96, 96);
  c.Fill(Circle(48, 50, 44), Rgba{0, 0, 0, 0.25f});
  c.Fill(Circle(48, 47, 44), VGrad({0.35f, 0.4f, 0.52f, 1}, {0.22f, 0.26f, 0.36f, 1}, 3, 91));
  std::vector<Vec2> teeth;
  for (int i = 0; i < 32; ++i) {
    const float a = 2 * kPi * i / 32;
    const float r = (i / 2) % 2 ? 22.0f : 29.0f;
    teeth.push_back({48 + std::sin(a) * r, 47 - std::cos(a) * r});
  }
  c.Fill(Minus(Poly(teeth), Circle(48, 47, 9)), kWhiteC);
  Save("Texture/UI/gear", c);
}

// The fight's pause button: the gear's round plate with two bars.
void PauseIcon() {
  Canvas c(96, 96);
  c.Fill(Circle(48, 50, 44), Rgba{0, 0, 0, 0.25f});
  c.Fill(Circle(48, 47, 44), VGrad({0.35f, 0.4f, 0.52f, 1}, {0.22f, 0.26f, 0.36f, 1}, 3, 91));
  c.Fill(RoundRect(31, 27, 43, 67, 3), kWhiteC);
  c.Fill(RoundRect(53, 27, 65, 67, 3), kWhiteC);
  Save("Texture/UI/pause", c);
}

// A level select tile: a rounded square, white to tint, with a soft shadow.
void Tile() {
  Canvas c(128, 128);
  c.Fill(RoundRect(4, 10, 124, 126, 22), Rgba{0, 0, 0, 0.3f});
  c.Fill(RoundRect(4, 4, 124, 120, 22), VGrad({1, 1, 1, 1}, {0.86f, 0.88f, 0.93f, 1}, 4, 120));
  c.Fill(RoundRect(14, 10, 114, 30, 10), Rgba{1, 1, 1, 0.35f});
  Save("Texture/UI/tile", c);
}

void Close() {
  Canvas c(64, 64);
  c.Fill(Circle(32, 33, 30), Rgba{0, 0, 0, 0.25f});
  c.Fill(Circle(32, 31, 30), Rgba{0.92f, 0.3f, 0.3f, 1});
  c.Fill(Union(Capsule(21, 20, 43, 42, 4.5f), Capsule(43, 20, 21, 42, 4.5f)), kWhiteC);
  Save("Texture/UI/close", c);
}

void Marks() {
  {
    Canvas c(64, 64);
    c.Fill(Circle(32, 32, 28), Rgba{0.2f, 0.75f, 0.35f, 1});
    c.Fill(Union(Capsule(18, 33, 28, 43, 5), Capsule(28, 43, 47, 22, 5)), kWhiteC);
    Save("Texture/UI/check", c);
  }
  {
    Canvas c(64, 64);
    c.Fill(Minus(Capsule(32, 14, 32, 30, 14), Capsule(32, 14, 32, 30, 8)),
           Rgba{0.75f, 0.78f, 0.85f, 1});
    c.Fill(RoundRect(12, 28, 52, 60, 6), Rgba{0.98f, 0.75f, 0.2f, 1});
    c.Fill(Circle(32, 40, 5), Rgba{0.4f, 0.28f, 0.05f, 1});
    c.Fill(Rect(30, 42, 34, 52), Rgba{0.4f, 0.28f, 0.05f, 1});
    Save("Texture/UI/lock", c);
  }
  {
    Canvas c(220, 220);
    c.Fill(Minus(RoundRect(0, 0, 220, 220, 30), RoundRect(9, 9, 211, 211, 22)),
           Rgba{1.0f, 0.72f, 0.15f, 1});
    Save("Texture/UI/frame", c);
  }
  {
    Canvas c(220, 220);
    c.Fill(RoundRect(6, 10, 214, 218, 26), Rgba{0, 0, 0, 0.2f});
    c.Fill(RoundRect(6, 6, 214, 212, 26),
           VGrad({0.99f, 0.99f, 1, 1}, {0.86f, 0.9f, 0.97f, 1}, 6, 212));
    Save("Texture/UI/itembg", c);
  }
}

void SettingIcons() {
  const Rgba ink{0.2f, 0.24f, 0.34f, 1};
  {
    Canvas c(64, 64);  // a pair of notes
    c.Fill(Ellipse(20, 48, 8, 6), ink);
    c.Fill(Ellipse(46, 42, 8, 6), ink);
    c.Fill(Rect(25, 14, 29, 48), ink);
    c.Fill(Rect(51, 8, 55, 42), ink);
    c.Fill(Poly({{25, 14}, {55, 8}, {55, 16}, {25, 22}}), ink);
    Save("Texture/UI/music", c);
  }
  {
    Canvas c(64, 64);  // a speaker with waves
    c.Fill(Poly({{8, 24}, {18, 24}, {32, 12}, {32, 52}, {18, 40}, {8, 40}}), ink);
    // Two sound waves: rings cut to the right of the speaker.
    const Shape waves = Minus(Union(Minus(Circle(30, 32, 16), Circle(30, 32, 12)),
                                    Minus(Circle(30, 32, 24), Circle(30, 32, 20))),
                              Rect(0, 0, 38, 64));
    c.Fill(waves, ink);
    Save("Texture/UI/sound", c);
  }
  {
    Canvas c(64, 64);  // a phone with shake marks
    c.Fill(RoundRect(22, 8, 42, 56, 5), ink);
    c.Fill(RoundRect(25, 13, 39, 48, 2), Rgba{0.85f, 0.9f, 1, 1});
    for (float s : {-1.0f, 1.0f}) {
      c.Fill(Capsule(32 + s * 16, 22, 32 + s * 16, 42, 2), ink);
      c.Fill(Capsule(32 + s * 24, 26, 32 + s * 24, 38, 2), ink);
    }
    Save("Texture/UI/vibrate", c);
  }
  for (bool on : {true, false}) {
    Canvas c(120, 64);
    const Rgba track = on ? Rgba{0.25f, 0.78f, 0.4f, 1} : Rgba{0.7f, 0.72f, 0.78f, 1};
    c.Fill(RoundRect(4, 8, 116, 60, 26), track);
    c.Fill(Circle(on ? 90.f : 30.f, 35, 22), Rgba{0, 0, 0, 0.2f});
    c.Fill(Circle(on ? 90.f : 30.f, 33, 22), kWhiteC);
    Save(on ? "Texture/UI/toggleon" : "Texture/UI/toggleoff", c);
  }
}

// The end screens' ribbons; the win screen puts the stars earned on its own.
void Ribbon(const std::string& path, Rgba top, Rgba bottom) {
  Canvas c(512, 160);
  const Rgba fold = Mix(bottom, Rgba{0, 0, 0, 1}, 0.35f);
  c.Fill(Poly({{0, 50}, {70, 50}, {70, 140}, {0, 140}, {28, 95}}), fold);
  c.Fill(Poly({{512, 50}, {442, 50}, {442, 140}, {512, 140}, {484, 95}}), fold);
  c.Fill(RoundRect(40, 20, 472, 128, 14), VGrad(top, bottom, 20, 128));
  c.Fill(RoundRect(56, 28, 456, 52, 10), Rgba{1, 1, 1, 0.25f});
  Save(path, c);
}

// A star earned (gold, with a dark rim that reads on the ribbon and on any
// tile) and a star not earned (a dark socket of the same shape).
void Stars() {
  for (bool earned : {true, false}) {
    Canvas c(64, 64);
    c.Fill(Star(32, 35, 30, 14, 5), Rgba{0, 0, 0, 0.25f});
    c.Fill(Star(32, 33, 30, 14, 5), earned ? Rgba{0.55f, 0.33f, 0.05f, 1} : Rgba{0.12f, 0.14f, 0.2f, 0.85f});
    if (earned) {
      c.Fill(Star(32, 33, 25, 11.5f, 5), VGrad({1.0f, 0.93f, 0.45f, 1}, {1.0f, 0.7f, 0.12f, 1}, 8, 58));
      c.Fill(Ellipse(25, 24, 6, 3.5f), Rgba{1, 1, 1, 0.55f});
    } else {
      c.Fill(Star(32, 33, 24, 11, 5), Rgba{0.32f, 0.35f, 0.44f, 0.9f});
    }
    Save(earned ? "Texture/UI/star" : "Texture/UI/staroff", c);
  }
}

void DrawAll() {
  for (int i = 1; i <= 5; ++i) {
    SoldierIcon(i);
    DecorationIcon(i);
  }
  TagButton("Texture/chooseUI/tagground", true);
  TagButton("Texture/chooseUI/taggroundclose", false);
  Arrow();
  Hand();
  Button("Texture/UI/button", {1, 1, 1, 1}, {0.84f, 0.86f, 0.9f, 1});
  Button("Texture/UI/buttongreen", {0.45f, 0.88f, 0.45f, 1}, {0.16f, 0.66f, 0.3f, 1});
  Button("Texture/UI/buttonorange", {1.0f, 0.75f, 0.3f, 1}, {0.95f, 0.48f, 0.12f, 1});
  Panel();
  Round();
  Gear();
  PauseIcon();
  Tile();
  Close();
  Marks();
  SettingIcons();
  Ribbon("Texture/UI/win", {1.0f, 0.72f, 0.25f, 1}, {0.92f, 0.42f, 0.12f, 1});
  Ribbon("Texture/UI/lose", {0.55f, 0.6f, 0.72f, 1}, {0.32f, 0.36f, 0.48f, 1});
  Stars();
}

}  // namespace

std::vector<std::pair<std::string, std::shared_ptr<const Picture>>>& MadePictures() {
  // Read from the file the build baked, or drawn here when there is none.
  if (Drawn().empty() && !ReadBakedContent()) DrawAll();
  return Drawn();
}

std::vector<std::pair<std::string, std::shared_ptr<const Picture>>>& PictureCache() {
  return Drawn();
}

void DrawPictures() {
  Drawn().clear();
  DrawAll();
}

void LoadPictures() {
  for (const auto& [path, picture] : MadePictures()) Resources::AddPicture(path, picture);
}
