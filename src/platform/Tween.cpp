/*
 * Keeps the current scene's list of position and scale tweens and steps it. MoveLocal and
 * ScaleLocal append a record through Add, which reads the start value at that moment; RunTweens
 * ages the records, sets each object's value through Evaluate and drops the finished ones. Tweens
 * on the same object don't replace each other: the later record writes last.
 */
#include "platform/Tween.h"

#include <cmath>

#include "platform/SceneInternal.h"
#include "platform/Time.h"

namespace {
constexpr float kPi = 3.14159265358979323846f;

void Add(SceneObject* object, bool scale, Vec3 to, float seconds, Ease ease,
         std::function<void()> onComplete) {
  if (!object) return;
  Scene::Impl::TweenRec t;
  t.object = ObjectRef(object);
  t.scale = scale;
  t.from = scale ? object->localScale() : object->localPosition();
  t.to = to;
  t.seconds = seconds;
  t.ease = ease;
  t.createdFrame = Time::frameCount();
  t.onComplete = std::move(onComplete);
  Scene::Current().impl().tweens.push_back(std::move(t));
}
}  // namespace

namespace Tween {
void MoveLocal(SceneObject* object, Vec3 to, float seconds, Ease ease,
               std::function<void()> onComplete) {
  Add(object, false, to, seconds, ease, std::move(onComplete));
}

void ScaleLocal(SceneObject* object, Vec3 to, float seconds, Ease ease,
                std::function<void()> onComplete) {
  Add(object, true, to, seconds, ease, std::move(onComplete));
}

float Evaluate(Ease ease, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::OutBack: {
      // Overshoots before settling: at t = 0.5, u is -0.5 and the result is 1 - 0.338 + 0.425 =
      // 1.088, past the target.
      const float c1 = 1.70158f, c3 = c1 + 1, u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
  }
  return t;
}

int ActiveCount() { return static_cast<int>(Scene::Current().impl().tweens.size()); }
}  // namespace Tween

namespace SceneDetail {
void RunTweens(Scene::Impl& impl, float dt) {
  auto& v = impl.tweens;
  const long frame = Time::frameCount();
  // Tweens made during this pass (by a completion action) start next frame.
  const size_t count = v.size();
  for (size_t i = 0; i < count; ++i) {
    SceneObject* o = v[i].object.get();
    if (!o) {
      v[i].over = true;  // the object is gone: end without the action
      continue;
    }
    if (v[i].createdFrame >= frame) continue;
    v[i].elapsed += dt;
    // The tolerance absorbs rounding in the summed steps: for 0.5 seconds, 0.499995 is done. A
    // zero duration is done at its first step, so the division below is not reached with zero.
    const bool done = v[i].elapsed >= double(v[i].seconds) - 1e-5;
    const float t = done ? 1.0f : float(v[i].elapsed / double(v[i].seconds));
    const float k = Tween::Evaluate(v[i].ease, t);
    const Vec3 value = v[i].from + (v[i].to - v[i].from) * k;
    if (v[i].scale)
      o->setLocalScale(done ? v[i].to : value);
    else
      o->setLocalPosition(done ? v[i].to : value);
    if (done) {
      v[i].over = true;
      // Held in a local, so the running function doesn't live in a vector that may reallocate
      // under it.
      std::function<void()> action = std::move(v[i].onComplete);
      if (action) action();  // may add tweens: v may reallocate
    }
  }
  size_t w = 0;
  // Runs to the current size, not count, so that tweens added by actions are kept, in order.
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i].over) continue;
    if (w != i) v[w] = std::move(v[i]);
    ++w;
  }
  v.resize(w);
}
}  // namespace SceneDetail
