// The game's models, built in code from boxes, cylinders, cones, spheres and
// prisms. One world unit is one map cell. Conventions for every model:
//   - y is up; soldiers face +z (their heading 0, up the map); buildings,
//     the doll and the decorations show their fronts to -z, the side the
//     camera looks from; the turret's barrel points along +z;
//   - the base of a standing model (buildings, soldiers, decorations, the
//     doll, the turret, the obstacle) is at y = 0, centred on x = z = 0;
//   - the vertex colours are multiplied by the renderer's material colour, so
//     parts meant to take the camp colour are white and details are shades
//     of grey (darker parts of the same colour) or near black (windows,
//     eyes). Decorations, the doll and the obstacle carry their own colours
//     and are meant to be drawn with a white material.
// Primitives: "cube" 1 x 1 x 1 centred; "sphere" diameter 1 centred;
// "cylinder" and "cone" radius 0.5 from y = -0.5 to 0.5; "plane" 1 x 1 in xz
// facing +y; "ring" a flat band from radius 0.4 to 0.5 at y = 0 (effects);
// "fleck" a tetrahedron on four corners of the unit cube (tiny sparks).
// "plate" is a slab in the xy plane (x from -0.675 to 0.675, y from -0.44
// to 0.44, thickness 0.1 along z), so that its first two scale axes stretch
// it; the scene turns it to lie flat (rotation (90, 90, 0): x along the rows,
// y along the columns). "tile" is one cell of ground, 0.96 wide, its top at
// y = 0.05 (a flat cell: the rim slopes down to y = 0). "wall" is a
// 1 x 1 x 1 stone block centred on its cell. "laser"
// is a band of light 1 wide in x and 0.5 deep in z, from y = 0 to 0.8.

#include <cmath>
#include <vector>

#include "content/Content.h"
#include "platform/Resources.h"

namespace {

constexpr float kPi = 3.14159265358979f;

const Color kWhite{1, 1, 1, 1};
const Color kShade{0.72f, 0.72f, 0.72f, 1};  // the camp colour, darker
const Color kDeep{0.45f, 0.45f, 0.48f, 1};   // darker still (roofs, trims)
const Color kDark{0.10f, 0.10f, 0.13f, 1};   // windows, doors, eyes

/// Appends parts to one mesh; an optional placement (rotation in degrees and
/// offset) applies to everything added until it is changed.
class Builder {
 public:
  explicit Builder(MeshData& m) : m_(m) {}

  void Place(const Vec3& offset, const Vec3& eulerDeg = {0, 0, 0}, float scale = 1) {
    offset_ = offset;
    rot_ = Mat3::FromEulerDegrees(eulerDeg);
    scale_ = scale;
  }
  void Unplace() { Place({0, 0, 0}); }
  /// A scale applied to the whole model, after any placement.
  void SetBase(float scale) { base_ = scale; }

  /// A flat-shaded polygon (convex, counter-clockwise seen from the front).
  void Face(const std::vector<Vec3>& pts, const Color& c) {
    const Vec3 n = Normal(pts[0], pts[1], pts[2]);
    const uint32_t base = uint32_t(m_.positions.size());
    for (const Vec3& p : pts) Vertex(p, n, c);
    for (size_t i = 1; i + 1 < pts.size(); ++i)
      Tri(base, base + uint32_t(i), base + uint32_t(i + 1));
  }

  /// Faces of an axis-aligned box, for BoxFaces.
  enum BoxSide { kMinusZ = 1, kPlusZ = 2, kMinusX = 4, kPlusX = 8, kTop = 16, kBottom = 32 };
  static constexpr int kAllSides = 63;

  /// The faces `sides` (BoxSide bits) of the box from lo to hi; the top may
  /// have its own colour.
  void BoxFaces(const Vec3& lo, const Vec3& hi, const Color& c, int sides,
                const Color* top = nullptr) {
    const Vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z},
                       {lo.x, hi.y, lo.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
                       {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    if (sides & kMinusZ) Face({p[0], p[3], p[2], p[1]}, c);
    if (sides & kPlusZ) Face({p[5], p[6], p[7], p[4]}, c);
    if (sides & kMinusX) Face({p[4], p[7], p[3], p[0]}, c);
    if (sides & kPlusX) Face({p[1], p[2], p[6], p[5]}, c);
    if (sides & kTop) Face({p[3], p[7], p[6], p[2]}, top ? *top : c);
    if (sides & kBottom) Face({p[4], p[0], p[1], p[5]}, c);
  }

  /// Axis-aligned box from lo to hi; the top may have its own colour.
  void Box(const Vec3& lo, const Vec3& hi, const Color& c, const Color* top = nullptr) {
    BoxFaces(lo, hi, c, kAllSides, top);
  }
  void BoxC(const Vec3& center, const Vec3& size, const Color& c, const Color* top = nullptr) {
    Box(center - size * 0.5f, center + size * 0.5f, c, top);
  }

  /// Frustum of a cone around the y axis from y0 (radius r0) to y1 (radius
  /// r1), smooth sides, flat caps; r1 = 0 makes a cone.
  void Frustum(float y0, float r0, float y1, float r1, int seg, const Color& side, const Color& cap,
               bool bottomCap = true, float phase = 0) {
    const uint32_t base = uint32_t(m_.positions.size());
    const float slope = (r0 - r1) / std::max(y1 - y0, 1e-4f);
    for (int i = 0; i <= seg; ++i) {
      const float a = phase + 2 * kPi * i / seg;
      const float cx = std::sin(a), cz = std::cos(a);
      Vec3 n{cx, slope, cz};
      n = n / n.magnitude();
      Vertex({cx * r0, y0, cz * r0}, n, side);
      Vertex({cx * r1, y1, cz * r1}, n, side);
    }
    for (int i = 0; i < seg; ++i) {
      const uint32_t a = base + uint32_t(2 * i);
      Tri(a, a + 2, a + 3);
      Tri(a, a + 3, a + 1);
    }
    if (r1 > 0) Disc(y1, r1, seg, cap, true, phase);
    if (bottomCap && r0 > 0) Disc(y0, r0, seg, cap, false, phase);
  }
  void Cylinder(float y0, float y1, float r, int seg, const Color& side, const Color& cap,
                float phase = 0) {
    Frustum(y0, r, y1, r, seg, side, cap, true, phase);
  }

  void Disc(float y, float r, int seg, const Color& c, bool up, float phase = 0) {
    std::vector<Vec3> pts;
    for (int i = 0; i < seg; ++i) {
      const float a = phase + 2 * kPi * (up ? i : seg - i) / seg;
      pts.push_back({std::sin(a) * r, y, std::cos(a) * r});
    }
    Face(pts, c);
  }

  /// UV sphere; `squash` scales it along y.
  void Sphere(const Vec3& c, float r, int rings, int seg, const Color& col, float squash = 1) {
    const uint32_t base = uint32_t(m_.positions.size());
    for (int i = 0; i <= rings; ++i) {
      const float v = kPi * i / rings;
      for (int j = 0; j <= seg; ++j) {
        const float u = 2 * kPi * j / seg;
        const Vec3 n{std::sin(v) * std::sin(u), std::cos(v), std::sin(v) * std::cos(u)};
        Vertex(c + Vec3{n.x * r, n.y * r * squash, n.z * r}, n, col);
      }
    }
    for (int i = 0; i < rings; ++i)
      for (int j = 0; j < seg; ++j) {
        const uint32_t a = base + uint32_t(i * (seg + 1) + j), b = a + uint32_t(seg + 1);
        Tri(a, b, a + 1);
        Tri(a + 1, b, b + 1);
      }
  }

  /// A prism along z from z0 to z1 whose cross-section is the polygon `xy`
  /// (counter-clockwise in the xy plane).
  void Prism(const std::vector<Vec2>& xy, float z0, float z1, const Color& c, const Color& ends) {
    std::vector<Vec3> front, back;
    for (size_t i = 0; i < xy.size(); ++i) {
      const Vec2 a = xy[i], b = xy[(i + 1) % xy.size()];
      Face({{a.x, a.y, z0}, {b.x, b.y, z0}, {b.x, b.y, z1}, {a.x, a.y, z1}}, c);
    }
    for (size_t i = 0; i < xy.size(); ++i) back.push_back({xy[i].x, xy[i].y, z1});
    for (size_t i = xy.size(); i-- > 0;) front.push_back({xy[i].x, xy[i].y, z0});
    Face(back, ends);
    Face(front, ends);
  }

  /// Flat band between radii r0 and r1 at height y, facing up (faces are
  /// drawn from both sides, so one is enough).
  void Band(float y, float r0, float r1, int seg, const Color& c) {
    for (int i = 0; i < seg; ++i) {
      const float a = 2 * kPi * i / seg, b = 2 * kPi * (i + 1) / seg;
      const Vec3 p0{std::sin(a) * r0, y, std::cos(a) * r0},
          p1{std::sin(a) * r1, y, std::cos(a) * r1};
      const Vec3 q0{std::sin(b) * r0, y, std::cos(b) * r0},
          q1{std::sin(b) * r1, y, std::cos(b) * r1};
      Face({p0, p1, q1, q0}, c);
    }
  }

  /// Two pyramids base to base around the y axis: a round part (a head, a
  /// body) in a handful of faces; `seg` corners at height y with radius r,
  /// tips `up` above and `down` below.
  void Bipyramid(float y, float r, float up, float down, int seg, const Color& c,
                 float phase = 0) {
    const Vec3 top{0, y + up, 0}, bottom{0, y - down, 0};
    for (int i = 0; i < seg; ++i) {
      const float a = phase + 2 * kPi * i / seg, b = phase + 2 * kPi * (i + 1) / seg;
      const Vec3 p{std::sin(a) * r, y, std::cos(a) * r}, q{std::sin(b) * r, y, std::cos(b) * r};
      Face({p, q, top}, c);
      if (down > 0) Face({q, p, bottom}, c);
    }
  }

  /// The sides of a frustum around the y axis with `seg` flat faces and no
  /// caps (r1 = 0: a pointed cone of `seg` triangles).
  void Sides(float y0, float r0, float y1, float r1, int seg, const Color& c, float phase = 0) {
    for (int i = 0; i < seg; ++i) {
      const float a = phase + 2 * kPi * i / seg, b = phase + 2 * kPi * (i + 1) / seg;
      const Vec3 p0{std::sin(a) * r0, y0, std::cos(a) * r0}, q0{std::sin(b) * r0, y0, std::cos(b) * r0};
      const Vec3 p1{std::sin(a) * r1, y1, std::cos(a) * r1}, q1{std::sin(b) * r1, y1, std::cos(b) * r1};
      if (r1 > 0)
        Face({p0, q0, q1, p1}, c);
      else
        Face({p0, q0, p1}, c);
    }
  }

  /// A box from lo to hi without its bottom, and optionally without its top.
  void OpenBox(const Vec3& lo, const Vec3& hi, const Color& c, bool top = true) {
    BoxFaces(lo, hi, c, kAllSides & ~kBottom & ~(top ? 0 : kTop));
  }

  /// The front (+z) and the two sides of a box from lo to hi: a part that
  /// stands out of a model's front, whose other faces are inside it.
  void Front(const Vec3& lo, const Vec3& hi, const Color& c) {
    BoxFaces(lo, hi, c, kPlusZ | kMinusX | kPlusX);
  }

  /// A round part (a head, a body) a few pixels across, in as few faces as
  /// the camera can take: a band of four faces around the y axis, turned so
  /// that an edge points at the viewer, under a flat top, with normals
  /// pointing away from the centre so the light shades it like a ball. Seen
  /// from above at the fight camera's angle it shows six triangles. Radii
  /// rx, ry, rz around c; open below, where the camera never looks.
  void Ball(const Vec3& c, float rx, float ry, float rz, const Color& col) {
    constexpr uint32_t kSeg = 4;
    const uint32_t base = uint32_t(m_.positions.size());
    const float ringY[2] = {-0.8f, 0.55f}, ringR[2] = {1.05f, 1.05f};
    for (int ring = 0; ring < 2; ++ring)
      for (uint32_t i = 0; i < kSeg; ++i) {
        const float a = 2 * kPi / kSeg * i;
        const Vec3 d{std::sin(a) * ringR[ring], ringY[ring], std::cos(a) * ringR[ring]};
        Vertex(c + Vec3{d.x * rx, d.y * ry, d.z * rz}, d / d.magnitude(), col);
      }
    for (uint32_t i = 0; i < kSeg; ++i) {
      const uint32_t j = (i + 1) % kSeg;
      Tri(base + i, base + j, base + kSeg + j);
      Tri(base + i, base + kSeg + j, base + kSeg + i);
    }
    Tri(base + kSeg, base + kSeg + 1, base + kSeg + 2);
    Tri(base + kSeg, base + kSeg + 2, base + kSeg + 3);
  }

  /// A flat upright quad in the xy plane at depth z, seen from both sides.
  void Fin(float x0, float y0, float x1, float y1, float z, const Color& c) {
    const Vec3 a{x0, y0, z}, b{x1, y0, z}, cc{x1, y1, z}, d{x0, y1, z};
    Face({a, d, cc, b}, c);
    Face({a, b, cc, d}, c);
  }

 private:
  Vec3 Xf(const Vec3& p) const { return (rot_ * (p * scale_) + offset_) * base_; }
  static Vec3 Normal(const Vec3& a, const Vec3& b, const Vec3& c) {
    // Points listed counter-clockwise as seen from the side the face shows.
    Vec3 n = Vec3::Cross(b - a, c - a);
    const float l = n.magnitude();
    return l > 0 ? n / l : Vec3{0, 1, 0};
  }
  void Vertex(const Vec3& p, const Vec3& n, const Color& c) {
    m_.positions.push_back(Xf(p));
    m_.normals.push_back(rot_ * n);
    m_.colors.push_back(c);
  }
  void Tri(uint32_t a, uint32_t b, uint32_t c) { m_.indices.insert(m_.indices.end(), {a, b, c}); }

  MeshData& m_;
  Vec3 offset_{0, 0, 0};
  Mat3 rot_;
  float scale_ = 1;
  float base_ = 1;
};

using BuildFn = void (*)(Builder&);

void Register(const char* name, BuildFn fn) {
  MeshData m;
  Builder b(m);
  fn(b);
  Resources::AddMesh(name, std::move(m));
}

// ---------------------------------------------------------------- primitives

void Cube(Builder& b) { b.BoxC({0, 0, 0}, {1, 1, 1}, kWhite); }
void SphereMesh(Builder& b) { b.Sphere({0, 0, 0}, 0.5f, 10, 16, kWhite); }
void CylinderMesh(Builder& b) { b.Cylinder(-0.5f, 0.5f, 0.5f, 20, kWhite, kWhite); }
void ConeMesh(Builder& b) { b.Frustum(-0.5f, 0.5f, 0.5f, 0, 20, kWhite, kWhite); }
void PlaneMesh(Builder& b) {
  b.Face({{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}}, kWhite);
}
void RingMesh(Builder& b) { b.Band(0, 0.4f, 0.5f, 32, kWhite); }
// Effects throw spheres and rings by the thousand when a whole army is
// cleared at once, each a few pixels across: far versions with a fraction of
// the faces keep such a burst cheap to draw; a middle version serves the
// flashes a few dozen pixels across.
void SphereFar(Builder& b) { b.Sphere({0, 0, 0}, 0.5f, 4, 7, kWhite); }
void SphereMid(Builder& b) { b.Sphere({0, 0, 0}, 0.5f, 6, 11, kWhite); }
void RingFar(Builder& b) { b.Band(0, 0.4f, 0.5f, 14, kWhite); }
// Drops of paint and puffs a few pixels across: eight faces.
void SphereTiny(Builder& b) { b.Bipyramid(0, 0.5f, 0.5f, 0.5f, 4, kWhite, kPi / 4); }
// The sparks of a meeting are cubes a few pixels wide, two thousand at once
// when an army is cleared: drawn that small, a tetrahedron on four of the
// unit cube's corners keeps the outline of the cube (seen along an axis it
// covers the same square) with half its faces.
void Fleck(Builder& b) {
  const Vec3 p[4] = {
      {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}};
  for (int skip = 0; skip < 4; ++skip) {
    std::vector<Vec3> f;
    for (int i = 0; i < 4; ++i)
      if (i != skip) f.push_back(p[i]);
    // Counter-clockwise seen from outside: the normal points away from the
    // corner left out.
    if (Vec3::Dot(Vec3::Cross(f[1] - f[0], f[2] - f[0]), f[0] - p[skip]) < 0) std::swap(f[1], f[2]);
    b.Face(f, kWhite);
  }
}

// ---------------------------------------------------------------- map pieces

// Map pieces are drawn by the hundred (a map has over a thousand wall
// blocks): a few faces each, none underneath.

void Tile(Builder& b) {
  // A flat cell with a chamfered rim, so neighbouring tiles read as separate.
  const float h = 0.48f, t = 0.42f, top = 0.05f, rim = 0.0f;
  b.Face({{-t, top, -t}, {-t, top, t}, {t, top, t}, {t, top, -t}}, kWhite);
  const Vec3 in[4] = {{-t, top, -t}, {-t, top, t}, {t, top, t}, {t, top, -t}};
  const Vec3 out[4] = {{-h, rim, -h}, {-h, rim, h}, {h, rim, h}, {h, rim, -h}};
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    b.Face({in[i], out[i], out[j], in[j]}, {0.86f, 0.86f, 0.86f, 1});
  }
}

void Wall(Builder& b) {
  // A stone block with a lighter top; its bottom is never seen.
  const Color top{0.95f, 0.95f, 0.95f, 1};
  const Vec3 p[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                     {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                     {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
  b.Face({p[0], p[3], p[2], p[1]}, kShade);  // -z
  b.Face({p[5], p[6], p[7], p[4]}, kShade);  // +z
  b.Face({p[4], p[7], p[3], p[0]}, kShade);  // -x
  b.Face({p[1], p[2], p[6], p[5]}, kShade);  // +x
  b.Face({p[3], p[7], p[6], p[2]}, top);     // +y
}

void Plate(Builder& b) {
  // The board under the map: a slab with a darker rim. The map build scales
  // it by (1 + rows x 0.74, 1 + columns x 1.14); these proportions make that
  // cover the rows and columns with a small margin.
  const float hx = 0.675f, hy = 0.44f;
  b.Box({-hx, -hy, -0.05f}, {hx, hy, 0.05f}, kShade);
  b.Box({-hx + 0.03f, -hy + 0.03f, -0.06f}, {hx - 0.03f, hy - 0.03f, 0.06f}, kWhite);
}

void Obstacle(Builder& b) {
  // A heap of boulders with a few tufts of grass.
  const Color rock{0.55f, 0.53f, 0.50f, 1}, rock2{0.66f, 0.64f, 0.60f, 1};
  const Color grass{0.35f, 0.62f, 0.28f, 1};
  b.Sphere({-0.12f, 0.2f, 0.05f}, 0.26f, 5, 7, rock, 0.8f);
  b.Sphere({0.16f, 0.16f, -0.08f}, 0.21f, 5, 7, rock2, 0.75f);
  b.Sphere({0.05f, 0.12f, 0.22f}, 0.15f, 4, 6, rock, 0.8f);
  b.Place({-0.3f, 0, -0.22f});
  b.Frustum(0, 0.06f, 0.16f, 0, 5, grass, grass, false);
  b.Place({0.32f, 0, 0.18f});
  b.Frustum(0, 0.05f, 0.13f, 0, 5, grass, grass, false);
  b.Unplace();
}

// ---------------------------------------------------------------- buildings
// Footprints stay within +-0.45 so that neighbouring buildings never touch.

// Seen from above, the roofs fill most of a building's picture: they carry
// the full camp colour, the walls a shade of it.
const Color kWall{0.8f, 0.8f, 0.82f, 1};
// Buildings are the pieces the player reads the game by: drawn a little
// larger than their proportions below, still inside their cell.
constexpr float kBuildingScale = 1.12f;

void Building1(Builder& b) {
  b.SetBase(kBuildingScale);
  // Level 1: a cottage with a gable roof and a door.
  b.Box({-0.32f, 0, -0.28f}, {0.32f, 0.42f, 0.28f}, kWall);
  b.Prism({{-0.4f, 0.42f}, {0.4f, 0.42f}, {0, 0.72f}}, -0.34f, 0.34f, kWhite, kShade);
  b.Box({-0.08f, 0, -0.29f}, {0.08f, 0.24f, -0.27f}, kDark);
  b.Box({0.15f, 0.2f, -0.29f}, {0.25f, 0.3f, -0.27f}, kDark);
  b.Box({-0.25f, 0.2f, -0.29f}, {-0.15f, 0.3f, -0.27f}, kDark);
}

void Building2(Builder& b) {
  b.SetBase(kBuildingScale);
  // Level 2: a two-storey house with a wing and a chimney; its ridge runs
  // higher and further back than the cottage's.
  b.Box({-0.38f, 0, -0.3f}, {0.38f, 0.62f, 0.3f}, kWall);
  b.Box({-0.4f, 0.3f, -0.32f}, {0.4f, 0.34f, 0.32f}, kDeep);  // storey band
  b.Prism({{-0.45f, 0.62f}, {0.45f, 0.62f}, {0.0f, 0.9f}}, -0.38f, 0.38f, kWhite, kShade);
  b.Box({0.18f, 0.7f, 0.05f}, {0.3f, 1.0f, 0.17f}, kDeep);  // chimney
  b.Box({-0.09f, 0, -0.31f}, {0.09f, 0.26f, -0.29f}, kDark);
  for (float x : {-0.26f, 0.2f}) b.Box({x, 0.12f, -0.31f}, {x + 0.1f, 0.24f, -0.29f}, kDark);
  for (float x : {-0.26f, -0.05f, 0.16f})
    b.Box({x, 0.42f, -0.31f}, {x + 0.1f, 0.54f, -0.29f}, kDark);
}

void Building3(Builder& b) {
  b.SetBase(kBuildingScale);
  // Level 3: a round castle keep with battlements and a pennant.
  b.Cylinder(0, 0.95f, 0.3f, 16, kWall, kWhite);
  b.Frustum(0, 0.4f, 0.12f, 0.34f, 16, kShade, kShade);  // plinth
  b.Cylinder(0.95f, 1.05f, 0.36f, 16, kWhite, kWhite);   // parapet
  for (int i = 0; i < 8; ++i) {
    const float a = 2 * kPi * i / 8;
    b.Place({std::sin(a) * 0.3f, 1.05f, std::cos(a) * 0.3f}, {0, a * 180 / kPi, 0});
    b.BoxC({0, 0.07f, 0}, {0.12f, 0.14f, 0.1f}, kWhite);
  }
  b.Unplace();
  b.Box({-0.08f, 0.1f, -0.31f}, {0.08f, 0.36f, -0.26f}, kDark);   // gate
  b.Box({-0.05f, 0.55f, -0.31f}, {0.05f, 0.72f, -0.27f}, kDark);  // arrow slit
  b.Cylinder(1.05f, 1.45f, 0.015f, 5, kDeep, kDeep);
  b.Prism({{0.0f, 1.45f}, {0.0f, 1.3f}, {0.2f, 1.38f}}, -0.01f, 0.01f, kWhite, kWhite);
}

void Fort(Builder& b) {
  // The neutral forts' bastion: a low five-pointed star wall around the keep.
  std::vector<Vec2> star;
  for (int i = 0; i < 10; ++i) {
    const float a = 2 * kPi * i / 10;
    const float r = (i % 2 == 0) ? 0.46f : 0.3f;
    star.push_back({std::sin(a) * r, std::cos(a) * r});
  }
  // Prism runs along z; lay it flat by turning it about x.
  b.Place({0, 0, 0}, {-90, 0, 0});
  b.Prism(star, 0, 0.16f, kShade, kWhite);
  b.Unplace();
}

void Turret(Builder& b) {
  // A cannon on a turntable; the barrel points along +z.
  b.Cylinder(0, 0.1f, 0.2f, 14, kShade, kShade);
  b.Sphere({0, 0.16f, 0}, 0.15f, 6, 10, kWhite);
  b.Place({0, 0.18f, 0.02f}, {78, 0, 0});
  b.Cylinder(0, 0.32f, 0.055f, 10, kDeep, kDark);
  b.Unplace();
}

void Shell(Builder& b) {
  b.Sphere({0, 0, 0}, 0.5f, 6, 10, kWhite);
  b.Sphere({0, 0.18f, -0.18f}, 0.16f, 4, 6, {1.4f, 1.4f, 1.4f, 1});
}

void Doll(Builder& b) {
  // The boss: a nesting doll with a painted face, about 1.6 cells tall.
  const Color red{0.85f, 0.18f, 0.2f, 1}, skin{1.0f, 0.86f, 0.74f, 1};
  const Color gold{1.0f, 0.8f, 0.25f, 1}, black{0.08f, 0.06f, 0.08f, 1};
  b.Frustum(0, 0.42f, 0.7f, 0.5f, 20, red, red);
  b.Sphere({0, 0.78f, 0}, 0.5f, 10, 20, red, 0.9f);
  b.Sphere({0, 1.18f, 0}, 0.36f, 10, 20, red);
  b.Place({0, 1.16f, -0.2f}, {-90, 0, 0});
  b.Frustum(0, 0.25f, 0.18f, 0.22f, 18, skin, skin);  // face
  b.Unplace();
  b.Sphere({-0.1f, 1.22f, -0.37f}, 0.045f, 4, 8, black);
  b.Sphere({0.1f, 1.22f, -0.37f}, 0.045f, 4, 8, black);
  b.Sphere({-0.15f, 1.1f, -0.36f}, 0.05f, 4, 8, {1.0f, 0.5f, 0.55f, 1});
  b.Sphere({0.15f, 1.1f, -0.36f}, 0.05f, 4, 8, {1.0f, 0.5f, 0.55f, 1});
  b.Box({-0.06f, 1.02f, -0.38f}, {0.06f, 1.04f, -0.36f}, black);
  b.Place({0, 0.5f, -0.44f}, {-75, 0, 0});
  b.Cylinder(0, 0.04f, 0.22f, 14, gold, gold);  // apron flower
  b.Unplace();
  b.Band(0.7f, 0.49f, 0.53f, 24, gold);
}

void Laser(Builder& b) {
  const Color core{1, 1, 1, 1}, glow{0.8f, 0.8f, 0.8f, 1};
  b.Box({-0.5f, 0, -0.25f}, {0.5f, 0.8f, 0.25f}, glow);
  b.Box({-0.5f, 0.1f, -0.1f}, {0.5f, 0.6f, 0.1f}, core);
}

// ---------------------------------------------------------------- soldiers
// About 0.22 wide and 0.3 to 0.4 tall: three walk side by side in a cell.
// A fight may have two thousand of them on the map, a dozen pixels tall each:
// they are low in polygons (about a hundred triangles), with no bottoms.

void Eyes(Builder& b, float y, float z, float dx, float r) {
  b.BoxC({-dx, y, z}, {r * 2, r * 2, r}, kDark);
  b.BoxC({dx, y, z}, {r * 2, r * 2, r}, kDark);
}

void Soldier1(Builder& b) {
  // The pawn: round head on a flared body.
  b.Frustum(0, 0.11f, 0.2f, 0.06f, 8, kWhite, kShade, false);
  b.Sphere({0, 0.27f, 0}, 0.09f, 4, 8, kWhite);
  Eyes(b, 0.29f, 0.08f, 0.035f, 0.016f);
}

void Soldier2(Builder& b) {
  // The robot: boxy body and head, with an antenna.
  b.Box({-0.09f, 0.05f, -0.06f}, {0.09f, 0.2f, 0.06f}, kWhite);
  b.Box({-0.07f, 0, -0.04f}, {-0.02f, 0.05f, 0.04f}, kDeep);
  b.Box({0.02f, 0, -0.04f}, {0.07f, 0.05f, 0.04f}, kDeep);
  b.Box({-0.075f, 0.21f, -0.065f}, {0.075f, 0.33f, 0.065f}, kShade);
  b.Box({-0.055f, 0.25f, 0.06f}, {0.055f, 0.29f, 0.07f}, kDark);  // visor
  b.Box({-0.008f, 0.33f, -0.008f}, {0.008f, 0.4f, 0.008f}, kDeep);
  b.BoxC({0, 0.41f, 0}, {0.04f, 0.04f, 0.04f}, kWhite);
}

void Soldier3(Builder& b) {
  // The knight: a cone cloak, a round head and a pointed helmet with a spear.
  b.Frustum(0, 0.12f, 0.22f, 0.03f, 8, kWhite, kShade, false);
  b.Sphere({0, 0.25f, 0}, 0.075f, 4, 8, kShade);
  b.Frustum(0.27f, 0.08f, 0.4f, 0, 8, kWhite, kWhite, false);
  b.Box({-0.05f, 0.24f, 0.06f}, {0.05f, 0.26f, 0.075f}, kDark);  // visor slit
  b.Place({0.12f, 0.02f, 0.02f}, {0, 0, -8});
  b.Box({-0.01f, 0, -0.01f}, {0.01f, 0.3f, 0.01f}, kDeep);  // spear
  b.Unplace();
}

void Soldier4(Builder& b) {
  // The bean: a squat round body with big eyes and little feet.
  b.Sphere({0, 0.15f, 0}, 0.12f, 5, 10, kWhite, 1.15f);
  b.BoxC({-0.05f, 0.02f, 0.02f}, {0.06f, 0.04f, 0.07f}, kShade);
  b.BoxC({0.05f, 0.02f, 0.02f}, {0.06f, 0.04f, 0.07f}, kShade);
  b.BoxC({-0.045f, 0.2f, 0.105f}, {0.055f, 0.055f, 0.03f}, {1.4f, 1.4f, 1.4f, 1});
  b.BoxC({0.045f, 0.2f, 0.105f}, {0.055f, 0.055f, 0.03f}, {1.4f, 1.4f, 1.4f, 1});
  Eyes(b, 0.2f, 0.122f, 0.045f, 0.014f);
}

void Soldier5(Builder& b) {
  // The bunny: a round body, a head and two tall ears.
  b.Sphere({0, 0.1f, 0}, 0.1f, 4, 8, kWhite);
  b.Sphere({0, 0.24f, 0.01f}, 0.075f, 4, 8, kWhite);
  for (float s : {-1.0f, 1.0f}) {
    b.Place({s * 0.035f, 0.3f, 0}, {0, 0, -s * 12});
    b.BoxC({0, 0.08f, 0}, {0.04f, 0.17f, 0.025f}, kShade);
  }
  b.Unplace();
  b.BoxC({0, 0.09f, -0.1f}, {0.05f, 0.05f, 0.04f}, kShade);  // tail
  Eyes(b, 0.26f, 0.075f, 0.03f, 0.014f);
}

// Far versions: a soldier on the map is ten to twenty pixels tall, and a
// fight may hold ten thousand of them; these keep each skin's outline and
// colours in a dozen triangles or so (fewer than ten face the camera at any
// heading). The renderer picks "<mesh>_far" for a model drawn small on the
// screen, the full model for the skin screen's preview and close views.

void Soldier1Far(Builder& b) {
  b.Sides(0, 0.11f, 0.2f, 0.06f, 4, kWhite, kPi / 4);
  b.Ball({0, 0.27f, 0}, 0.085f, 0.09f, 0.085f, kWhite);
}

void Soldier2Far(Builder& b) {
  b.OpenBox({-0.09f, 0, -0.06f}, {0.09f, 0.2f, 0.06f}, kWhite, false);
  b.OpenBox({-0.075f, 0.2f, -0.065f}, {0.075f, 0.33f, 0.065f}, kShade);
  b.Sides(0.33f, 0.016f, 0.45f, 0, 3, kDeep);  // the antenna
}

void Soldier3Far(Builder& b) {
  b.Sides(0, 0.12f, 0.22f, 0.05f, 4, kWhite, kPi / 4);
  b.Sides(0.2f, 0.085f, 0.4f, 0, 4, kShade, kPi / 4);
}

void Soldier4Far(Builder& b) {
  b.Ball({0, 0.15f, 0}, 0.12f, 0.138f, 0.12f, kWhite);
  b.Front({-0.075f, 0.17f, 0.06f}, {0.075f, 0.23f, 0.115f}, {1.4f, 1.4f, 1.4f, 1});
}

void Soldier5Far(Builder& b) {
  b.Ball({0, 0.16f, 0}, 0.09f, 0.16f, 0.09f, kWhite);
  b.Fin(-0.055f, 0.28f, -0.015f, 0.46f, 0, kShade);
  b.Fin(0.015f, 0.28f, 0.055f, 0.46f, 0, kShade);
}

// ---------------------------------------------------------------- decorations
// Set on top of the player's buildings; about 0.3 tall, own colours.

void Deco1(Builder& b) {
  // A flag on a pole.
  const Color pole{0.55f, 0.45f, 0.35f, 1}, cloth{0.95f, 0.25f, 0.25f, 1};
  b.Cylinder(0, 0.42f, 0.012f, 6, pole, pole);
  b.Sphere({0, 0.43f, 0}, 0.022f, 4, 6, {1, 0.85f, 0.3f, 1});
  b.Prism({{0.0f, 0.4f}, {0.0f, 0.26f}, {0.22f, 0.33f}}, -0.008f, 0.008f, cloth, cloth);
}

void Deco2(Builder& b) {
  // A golden crown with jewels.
  const Color gold{1.0f, 0.78f, 0.2f, 1}, jewel{0.9f, 0.15f, 0.3f, 1};
  b.Cylinder(0, 0.08f, 0.13f, 16, gold, gold);
  for (int i = 0; i < 5; ++i) {
    const float a = 2 * kPi * i / 5;
    b.Place({std::sin(a) * 0.11f, 0.08f, std::cos(a) * 0.11f});
    b.Frustum(0, 0.035f, 0.1f, 0, 4, gold, gold, false, kPi / 4);
    b.Sphere({0, 0.11f, 0}, 0.018f, 3, 5, jewel);
  }
  b.Unplace();
  b.Sphere({0, 0.04f, 0.13f}, 0.025f, 3, 6, jewel);
}

void Deco3(Builder& b) {
  // A star on a short stick.
  const Color gold{1.0f, 0.85f, 0.25f, 1}, stick{0.5f, 0.5f, 0.55f, 1};
  b.Cylinder(0, 0.14f, 0.012f, 6, stick, stick);
  std::vector<Vec2> star;
  for (int i = 0; i < 10; ++i) {
    const float a = 2 * kPi * i / 10;
    const float r = (i % 2 == 0) ? 0.12f : 0.05f;
    star.push_back({std::sin(a) * r, 0.25f + std::cos(a) * r});
  }
  b.Prism(star, -0.025f, 0.025f, gold, gold);
}

void Deco4(Builder& b) {
  // A radar dish on a mast.
  const Color metal{0.75f, 0.78f, 0.82f, 1}, dish{0.92f, 0.94f, 0.97f, 1};
  b.Cylinder(0, 0.16f, 0.02f, 6, metal, metal);
  b.Place({0, 0.2f, 0}, {-55, 0, 0});
  b.Frustum(-0.04f, 0.02f, 0.04f, 0.13f, 14, dish, dish);
  b.Cylinder(0.0f, 0.1f, 0.01f, 5, metal, metal);
  b.Sphere({0, 0.11f, 0}, 0.02f, 3, 5, {0.9f, 0.2f, 0.2f, 1});
  b.Unplace();
}

void Deco5(Builder& b) {
  // A heart-shaped balloon on a string.
  const Color pink{1.0f, 0.35f, 0.55f, 1}, string{0.9f, 0.9f, 0.9f, 1};
  b.Cylinder(0, 0.2f, 0.006f, 4, string, string);
  b.Sphere({-0.045f, 0.3f, 0}, 0.065f, 6, 10, pink);
  b.Sphere({0.045f, 0.3f, 0}, 0.065f, 6, 10, pink);
  b.Place({0, 0.215f, 0}, {0, 0, 180});
  b.Frustum(-0.07f, 0.085f, 0.0f, 0.0f, 10, pink, pink, true);
  b.Unplace();
}

}  // namespace

void LoadMeshes() {
  Register("cube", Cube);
  Register("sphere", SphereMesh);
  Register("cylinder", CylinderMesh);
  Register("cone", ConeMesh);
  Register("plane", PlaneMesh);
  Register("ring", RingMesh);
  Register("sphere_far", SphereFar);
  Register("sphere_mid", SphereMid);
  Register("ring_far", RingFar);
  Register("sphere_tiny", SphereTiny);
  Register("fleck", Fleck);
  Register("tile", Tile);
  Register("wall", Wall);
  Register("plate", Plate);
  Register("obstacle", Obstacle);
  Register("building1", Building1);
  Register("building2", Building2);
  Register("building3", Building3);
  Register("fort", Fort);
  Register("turret", Turret);
  Register("shell", Shell);
  Register("doll", Doll);
  Register("laser", Laser);
  Register("soldier1", Soldier1);
  Register("soldier2", Soldier2);
  Register("soldier3", Soldier3);
  Register("soldier4", Soldier4);
  Register("soldier5", Soldier5);
  Register("soldier1_far", Soldier1Far);
  Register("soldier2_far", Soldier2Far);
  Register("soldier3_far", Soldier3Far);
  Register("soldier4_far", Soldier4Far);
  Register("soldier5_far", Soldier5Far);
  Register("deco1", Deco1);
  Register("deco2", Deco2);
  Register("deco3", Deco3);
  Register("deco4", Deco4);
  Register("deco5", Deco5);
}
