#include "map/BoardView.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/Engine.h"

namespace {

// World extents of what stands in a cell, from the cell's position: tiles,
// wall cells and obstacles are flat (their tops a little below the
// buildings' base), a building's model rises about a cell.
constexpr float kCellHalf = 0.5f;
constexpr float kFlatBelow = -0.12f, kFlatAbove = 0.08f;
constexpr float kBuildingAbove = 1.1f;
// A troop count: its label's half width and how far its glyphs reach above
// and below the label's point (counts are drawn at most 44 pixels tall).
constexpr float kCountHalfWidth = 0.5f, kCountAbove = 0.35f, kCountBelow = 0.25f;

// Calls `visit` with the world points that the board's box must hold.
void BoardPoints(const SceneObject& grounds, const std::function<void(const Vec3&)>& visit) {
  auto box = [&visit](const Vec3& c, float below, float above) {
    for (float dx : {-kCellHalf, kCellHalf})
      for (float dz : {-kCellHalf, kCellHalf})
        for (float dy : {below, above}) visit(c + Vec3(dx, dy, dz));
  };
  for (const auto& child : grounds.children()) {
    const SceneObject& o = *child;
    if (!o.activeSelf() || o.isDestroyed() || o.isMarkedForDestroy()) continue;
    const Vec3 p = o.position();
    if (const SceneObject* text = o.findChild("Text")) {
      box(p, kFlatBelow, kBuildingAbove);
      const Vec3 t = text->position();
      for (float dx : {-kCountHalfWidth, kCountHalfWidth})
        for (float dy : {-kCountBelow, kCountAbove}) visit(t + Vec3(dx, dy, 0));
      continue;
    }
    bool modelled = false;
    // Anything else with models of its own beyond one flat cell (the boss
    // doll on its stand): the corners of its meshes.
    std::function<void(const SceneObject&)> meshes = [&](const SceneObject& m) {
      if (!m.activeSelf()) return;
      if (const MeshRenderer* r = m.renderer(); r && r->enabled && !r->mesh.empty())
        if (const MeshData* mesh = Resources::Mesh(r->mesh); mesh && !mesh->positions.empty()) {
          Vec3 lo = mesh->positions[0], hi = lo;
          for (const Vec3& v : mesh->positions) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
          }
          const Mat4 world = m.localToWorld();
          for (float x : {lo.x, hi.x})
            for (float y : {lo.y, hi.y})
              for (float z : {lo.z, hi.z}) visit(world.transformPoint({x, y, z}));
          modelled = true;
        }
      for (const auto& ch : m.children()) meshes(*ch);
    };
    if (o.childCount() > 0) meshes(o);
    if (!modelled) box(p, kFlatBelow, kFlatAbove);
  }
}

struct Axes {
  Vec3 right, up;
};

Axes AxesOf(const SceneObject& camera) {
  const Mat3 r = camera.worldRotation();
  return {r * Vec3(1, 0, 0), r * Vec3(0, 1, 0)};
}

}  // namespace

BoardView::Box BoardView::OnScreen(const SceneObject& camera, float size, const Vec3& position,
                                   const SceneObject& grounds) {
  const Axes a = AxesOf(camera);
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const float k = h / (2 * std::max(size, 1e-3f));  // layout pixels per world unit
  Box b;
  BoardPoints(grounds, [&](const Vec3& p) {
    const Vec3 d = p - position;
    const float x = w * 0.5f + Vec3::Dot(d, a.right) * k;
    const float y = h * 0.5f + Vec3::Dot(d, a.up) * k;
    if (b.x0 > b.x1) {
      b = {x, y, x, y};
      return;
    }
    b.x0 = std::min(b.x0, x);
    b.y0 = std::min(b.y0, y);
    b.x1 = std::max(b.x1, x);
    b.y1 = std::max(b.y1, y);
  });
  return b;
}

BoardView::Correction BoardView::Fit(const SceneObject& camera, float size, const Vec3& position,
                                     const SceneObject& grounds) {
  Correction c;
  const Box b = OnScreen(camera, size, position, grounds);
  if (b.x0 > b.x1 || !(size > 0)) return c;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // The free band, and the view's scale that fits the board into it (never
  // closer than the fit).
  const float bandW = std::max(w - 2 * kSide, 1.0f), bandH = std::max(h - kTopBar - kBottomBar, 1.0f);
  const float grow = std::max({1.0f, (b.x1 - b.x0) / bandW, (b.y1 - b.y0) / bandH});
  const float newSize = size * grow;
  // The board's box scaled about the screen's centre, then moved into the
  // band by the least shift.
  auto scaled = [grow](float v, float centre) { return centre + (v - centre) / grow; };
  const float x0 = scaled(b.x0, w * 0.5f), x1 = scaled(b.x1, w * 0.5f);
  const float y0 = scaled(b.y0, h * 0.5f), y1 = scaled(b.y1, h * 0.5f);
  auto shiftInto = [](float lo, float hi, float bandLo, float bandHi) {
    if (hi - lo > bandHi - bandLo) return (bandLo + bandHi) * 0.5f - (lo + hi) * 0.5f;
    if (lo < bandLo) return bandLo - lo;
    if (hi > bandHi) return bandHi - hi;
    return 0.0f;
  };
  const float sx = shiftInto(x0, x1, kSide, w - kSide);
  const float sy = shiftInto(y0, y1, kBottomBar, h - kTopBar);
  // Moving the board up on the screen is moving the camera down its up
  // axis; pixels to world units at the new scale.
  const float k = h / (2 * newSize);
  const Axes a = AxesOf(camera);
  c.size = newSize - size;
  c.move = a.right * (-sx / k) + a.up * (-sy / k);
  // Keep the camera's height: slide along its forward axis, which an
  // orthographic view does not see, to undo the height change.
  const Mat3 r = camera.worldRotation();
  const Vec3 forward = r * Vec3(0, 0, 1);
  if (std::fabs(forward.y) > 1e-4f) c.move = c.move - forward * (c.move.y / forward.y);
  return c;
}
