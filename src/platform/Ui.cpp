#include "platform/Ui.h"

#include <cmath>

#include "platform/Pointer.h"
#include "platform/SceneInternal.h"
#include "platform/Time.h"

namespace Ui {
void ScreenRect(const SceneObject& element, Vec2& center, Vec2& size) {
  // The chain of interface ancestors, from the top-level element down.
  const SceneObject* chain[64];
  int n = 0;
  for (const SceneObject* o = &element; o && o->ui() && n < 64; o = o->parent()) chain[n++] = o;
  Vec2 c{Screen::width() * 0.5f, Screen::height() * 0.5f};
  Vec2 s{1, 1};
  for (int i = n - 1; i >= 0; --i) {
    const Vec3& p = chain[i]->localPosition();
    c.x += s.x * p.x;
    c.y += s.y * p.y;
    const Vec3& k = chain[i]->localScale();
    s.x *= k.x;
    s.y *= k.y;
  }
  center = c;
  const Vec2 own = element.ui() ? element.ui()->size : Vec2{0, 0};
  size = {std::fabs(own.x * s.x), std::fabs(own.y * s.y)};
}

namespace {
bool Contains(const SceneObject& e, Vec2 p) {
  Vec2 c, s;
  ScreenRect(e, c, s);
  return std::fabs(p.x - c.x) <= s.x * 0.5f && std::fabs(p.y - c.y) <= s.y * 0.5f;
}

// Depth-first in drawing order; the last hit is the top-most one.
void Walk(const SceneObject& o, Vec2 p, SceneObject*& best) {
  if (!o.activeSelf() || o.isDestroyed() || !o.uiBelow()) return;
  if (const UiElement* ui = o.ui())
    if (ui->catchesPointer && Contains(o, p)) best = const_cast<SceneObject*>(&o);
  for (auto& ch : o.children()) Walk(*ch, p, best);
}

// The element that takes a click: the hit element or its nearest interface
// ancestor with a handler (a label on a button passes the click on).
SceneObject* ClickTarget(SceneObject* hit) {
  for (SceneObject* o = hit; o && o->ui(); o = o->parent())
    if (o->ui()->onClick) return o;
  return nullptr;
}
}  // namespace

SceneObject* HitTest(Vec2 screen) {
  SceneObject* best = nullptr;
  for (auto& root : Scene::Current().roots()) Walk(*root, screen, best);
  return best;
}

SceneObject* HitTest(const SceneObject& canvas, Vec2 screen) {
  if (!canvas.activeInHierarchy()) return nullptr;
  SceneObject* best = nullptr;
  Walk(canvas, screen, best);
  return best;
}

Vec2 FromScreen(Vec2 screen) {
  return {screen.x - Screen::width() * 0.5f, screen.y - Screen::height() * 0.5f};
}

void ProcessClicks() {
  Scene::Impl& impl = Scene::Current().impl();
  if (Pointer::pressed()) impl.clickTarget = ObjectRef(ClickTarget(HitTest(Pointer::position())));
  if (Pointer::released()) {
    SceneObject* pressedOn = impl.clickTarget.get();
    impl.clickTarget = nullptr;
    if (!pressedOn) return;
    SceneObject* now = ClickTarget(HitTest(Pointer::position()));
    if (now == pressedOn && now->activeInHierarchy() && now->ui()->onClick) {
      // Copy: the handler may replace or remove itself.
      std::function<void()> handler = now->ui()->onClick;
      handler();
    }
  }
}
}  // namespace Ui
