#include "platform/Physics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/ContactTable.h"
#include "platform/SceneInternal.h"
#include "platform/Time.h"

namespace {
void CallAll(SceneObject* self, SceneObject* other, bool enter) {
  if (!(enter ? self->hearsEnter() : self->hearsExit())) return;
  const auto& comps = self->components();
  const size_t n = comps.size();  // components added by a handler wait for the next contact
  for (size_t i = 0; i < n && i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->started() || c->removed()) continue;
    if (enter) {
      if (c->hearsEnter()) c->OnTriggerEnter(other);
    } else if (c->hearsExit()) {
      c->OnTriggerExit(other);
    }
  }
}
}  // namespace

namespace SceneDetail {
void SortPairs(std::vector<ContactTable::Pair>& pairs) {
  using Pair = ContactTable::Pair;
  const size_t n = pairs.size();
  auto before = [](const Pair& x, const Pair& y) {
    return x.idA < y.idA || (x.idA == y.idA && x.idB < y.idB);
  };
  constexpr size_t kFew = 256;
  if (n < kFew) {
    std::sort(pairs.begin(), pairs.end(), before);
    return;
  }
  // Both numbers less their least, side by side in one key: the keys are in
  // the order of the pairs.
  long loA = pairs[0].idA, hiA = loA, loB = pairs[0].idB, hiB = loB;
  for (const Pair& p : pairs) {
    loA = std::min(loA, p.idA);
    hiA = std::max(hiA, p.idA);
    loB = std::min(loB, p.idB);
    hiB = std::max(hiB, p.idB);
  }
  auto above = [](long v, long least) {
    return static_cast<uint64_t>(v) - static_cast<uint64_t>(least);
  };
  const int bitsA = std::bit_width(above(hiA, loA));
  const int bitsB = std::bit_width(above(hiB, loB));
  if (bitsA + bitsB > 64) {
    std::sort(pairs.begin(), pairs.end(), before);
    return;
  }
  struct Keyed {
    uint64_t key;
    uint32_t at;
  };
  static std::vector<Keyed> keys, other;  // kept between calls: no allocation
  static std::vector<Pair> sorted;
  keys.resize(n);
  other.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const uint64_t a = above(pairs[i].idA, loA), b = above(pairs[i].idB, loB);
    keys[i] = {bitsB == 64 ? b : (a << bitsB) | b, static_cast<uint32_t>(i)};
  }
  // Least significant digit first, each pass keeping the order of the last;
  // the counts of every pass's digits in one reading.
  constexpr int kDigit = 11, kValues = 1 << kDigit;
  const int passes = (bitsA + bitsB + kDigit - 1) / kDigit;
  static std::vector<uint32_t> counts;
  counts.assign(size_t(passes) * kValues, 0);
  for (const Keyed& k : keys)
    for (int pass = 0; pass < passes; ++pass)
      ++counts[size_t(pass) * kValues + ((k.key >> (kDigit * pass)) & (kValues - 1))];
  for (int pass = 0; pass < passes; ++pass) {
    uint32_t* start = &counts[size_t(pass) * kValues];
    uint32_t sum = 0;
    for (int d = 0; d < kValues; ++d) {
      const uint32_t c = start[d];
      start[d] = sum;
      sum += c;
    }
    const int shift = kDigit * pass;
    for (const Keyed& k : keys) other[start[(k.key >> shift) & (kValues - 1)]++] = k;
    keys.swap(other);
  }
  sorted.resize(n);
  for (size_t i = 0; i < n; ++i) sorted[i] = pairs[keys[i].at];
  pairs.swap(sorted);
}

bool TakesPart(const SceneObject& o) {
  return o.shape() && o.shape()->enabled && !o.isMarkedForDestroy() && o.activeInHierarchy();
}

void WakeShapes(SceneObject* o) {
  if (!o->engine_->inScene) return;
  ContactTable& table = Scene::Current().impl().contacts;
  if (o->children().empty()) {
    if (o->engine_->shapeSlot >= 0) table.wake(o->engine_->shapeSlot);
    return;
  }
  static std::vector<SceneObject*> stack;  // kept between calls: no allocation
  stack.assign(1, o);
  while (!stack.empty()) {
    SceneObject* at = stack.back();
    stack.pop_back();
    if (at->engine_->shapeSlot >= 0) table.wake(at->engine_->shapeSlot);
    for (auto& ch : at->children()) stack.push_back(ch.get());
  }
}

void RunContacts(Scene& scene) {
  Scene::Impl& im = scene.impl();
  ContactTable& table = im.contacts;
  const long frame = Time::frameCount();
  // Only the woken shapes are looked at again; an object made during this
  // frame waits for the next one.
  CrowdTable& crowd = im.crowd;
  table.refresh([frame](const SceneObject* o) { return o->engine_->enterFrame < frame; },
                [](const SceneObject* o) { return !o->isDestroyed() && TakesPart(*o); },
                [](const SceneObject* o) { return MakeWorldShape(o); },
                [&crowd](int32_t handle, bool takesPart, const SceneObject& o) {
                  crowd.recheck(handle, takesPart, o);
                });

  // The overlaps of the moving shapes, compared with the pairs kept from
  // the last step.
  using Pair = Scene::Impl::Pair;
  table.findHits(im.hits);
  table.settle(im.hits, im.begunHits, im.endedHits);
  std::vector<Pair>& ended = im.ended;
  std::vector<Pair>& begun = im.begun;
  ended.clear();
  begun.clear();
  im.marchContacts.run(table, crowd, begun, ended);
  table.freeWaiting();
  im.lastShapeCount = table.size();
  // A pair where neither side has a handler for the call needs none. The
  // marchers' pairs are in `out` already.
  auto inOrder = [&table](const std::vector<ContactTable::Hit>& hits, std::vector<Pair>& out,
                          bool enter) {
    for (const ContactTable::Hit& h : hits) {
      int32_t a = h.a, b = h.b;
      if (enter ? !table.hearsEnter(a) && !table.hearsEnter(b)
                : !table.hearsExit(a) && !table.hearsExit(b))
        continue;
      if (table.id(a) > table.id(b)) std::swap(a, b);
      out.push_back({table.id(a), table.id(b), table.object(a), table.object(b), table.hears(a),
                     table.hears(b)});
    }
    SortPairs(out);
  };
  inOrder(im.endedHits, ended, false);
  inOrder(im.begunHits, begun, true);
  // Every pair that begins was found between shapes that take part. Until
  // a handler changes something that may stop that (a hide, a
  // destruction, a mark for it, a change of handlers), the checks of the
  // begins need not read the objects, and a side without handlers for
  // begins is passed over: in a big step, most pairs are soldiers stepping
  // onto tiles, and only the soldier listens.
  const uint64_t edits = table.edits();
  const long shown = ShowEpoch();
  auto untouched = [&] { return table.edits() == edits && ShowEpoch() == shown; };

  // Ends first, then begins, each in pair order. A pair whose object has
  // been hidden, destroyed or marked for destruction (also by an earlier
  // handler of this step) ends silently or is skipped. Objects in pairs are
  // never freed memory: the end of a frame drops their pairs first.
  for (const Pair& p : ended) {
    if (p.a->isDestroyed() || p.b->isDestroyed() || !TakesPart(*p.a) || !TakesPart(*p.b)) continue;
    CallAll(p.a, p.b, false);
    CallAll(p.b, p.a, false);
  }
  // The objects of a big step's pairs lie all over the memory: ask for what
  // the calls read a few pairs ahead.
  constexpr size_t kAhead = 8;
  auto hearing = [](const Pair& q, int side) { return ((side ? q.hearsB : q.hearsA) & 1) != 0; };
  for (size_t i = 0; i < begun.size(); ++i) {
    if (i + kAhead < begun.size()) {
      // A side whose handlers run: its flags, its tag and its list of
      // components; the other side handlers look at: its name and tag.
      const Pair& q = begun[i + kAhead];
      for (int side = 0; side < 2; ++side) {
        const SceneObject* o = side ? q.b : q.a;
        if (hearing(q, side)) {
          __builtin_prefetch(o);
          __builtin_prefetch(&o->components());
        }
        if (hearing(q, 1 - side)) __builtin_prefetch(&o->name());
        __builtin_prefetch(&o->tag());
      }
    }
    if (i + kAhead / 2 < begun.size()) {
      const Pair& q = begun[i + kAhead / 2];
      for (int side = 0; side < 2; ++side)
        if (hearing(q, side)) __builtin_prefetch((side ? q.b : q.a)->components().data());
    }
    if (i + kAhead / 4 < begun.size()) {
      const Pair& q = begun[i + kAhead / 4];
      for (int side = 0; side < 2; ++side) {
        const SceneObject* o = side ? q.b : q.a;
        if (hearing(q, side) && !o->components().empty())
          __builtin_prefetch(o->components()[0].get());
      }
    }
    const Pair& p = begun[i];
    SceneObject* x = p.a;
    SceneObject* y = p.b;
    if (untouched()) {
      if (p.hearsA & 1) CallAll(x, y, true);
      if (p.hearsB & 1) CallAll(y, x, true);
      continue;
    }
    if (x->isDestroyed() || y->isDestroyed() || !TakesPart(*x) || !TakesPart(*y)) continue;
    CallAll(x, y, true);
    CallAll(y, x, true);
  }
}

}  // namespace SceneDetail

namespace {
// Distance along a unit ray to a shape, or a negative value for a miss. A ray
// that starts inside a shape does not hit it.
float RayDistance(const Ray& ray, const WorldShape& w) {
  const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
  const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
  if (w.sphere) {
    const float r = w.radius();
    const float oc[3] = {o[0] - w.centre(0), o[1] - w.centre(1), o[2] - w.centre(2)};
    const float bq = oc[0] * d[0] + oc[1] * d[1] + oc[2] * d[2];
    const float cq = oc[0] * oc[0] + oc[1] * oc[1] + oc[2] * oc[2] - r * r;
    if (cq <= 0) return -1;
    const float disc = bq * bq - cq;
    if (disc < 0) return -1;
    const float t = -bq - std::sqrt(disc);
    return t >= 0 ? t : -1;
  }
  float tmin = -std::numeric_limits<float>::infinity();
  float tmax = std::numeric_limits<float>::infinity();
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(d[k]) < 1e-12f) {
      if (o[k] < w.mn[k] || o[k] > w.mx[k]) return -1;
      continue;
    }
    float t1 = (w.mn[k] - o[k]) / d[k];
    float t2 = (w.mx[k] - o[k]) / d[k];
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
  }
  if (tmax < tmin || tmax < 0 || tmin < 0) return -1;
  return tmin;
}
}  // namespace

namespace Physics {
SceneObject* Raycast(const Ray& rayIn, float maxDistance, const std::string& layer) {
  Ray ray = rayIn;
  const float len = ray.direction.magnitude();
  if (!(len > 0)) return nullptr;
  ray.direction = ray.direction / len;
  SceneObject* best = nullptr;
  float bestT = maxDistance;
  const ContactTable& table = Scene::Current().impl().contacts;
  // A finger's ray passes every shape of the board (a thousand in a big
  // battle) and meets a few: layers compare as kept texts, and the walk up
  // the parents for a hidden one waits until a shape at rest is met.
  const Tag wanted(layer);
  const auto closer = [&](float t, const SceneObject* o) {
    return !(t < 0 || t > bestT || (best && t == bestT && o->id() > best->id()));
  };
  for (SceneObject* o : Scene::Current().impl().shapeObjects) {
    if (o->isDestroyed() || !o->shape()->enabled || !(o->layer() == wanted)) continue;
    // A shape at rest since the last contact step: the table's box is its own.
    const int32_t slot = o->engine_->shapeSlot;
    const WorldShape* kept = slot >= 0 ? table.keptBox(slot) : nullptr;
    float t;
    if (kept) {
      t = RayDistance(ray, *kept);
      if (!closer(t, o) || !o->activeInHierarchy()) continue;
    } else {
      // A shape's box is made only for a shown object (making it brings the
      // object's place up to date).
      if (!o->activeInHierarchy()) continue;
      t = RayDistance(ray, MakeWorldShape(o));
      if (!closer(t, o)) continue;
    }
    best = o;
    bestT = t;
  }
  return best;
}

int LastContactShapeCount() { return Scene::Current().impl().lastShapeCount; }

int LastContactPairCount() { return Scene::Current().impl().contacts.pairCount(); }

void RunContactStep() { SceneDetail::RunContacts(Scene::Current()); }
}  // namespace Physics

namespace {
struct CameraFrame {
  Vec3 pos, right, up, forward;
  float halfW, halfH;
};

CameraFrame FrameOf(const SceneObject& camera, float aspect) {
  const SceneObject::EngineData& e = SceneDetail::World(camera);
  CameraFrame f;
  f.pos = e.worldPosition;
  const Mat3& rot = SceneDetail::WorldRotation(camera);
  f.right = rot * Vec3{1, 0, 0};
  f.up = rot * Vec3{0, 1, 0};
  f.forward = rot * Vec3{0, 0, 1};
  f.halfH = camera.camera() ? camera.camera()->orthographicSize : 5.0f;
  f.halfW = f.halfH * aspect;
  return f;
}

float ScreenAspect() { return float(Screen::width()) / float(Screen::height()); }

Vec3 ScreenToWorld(const CameraFrame& f, const Vec3& screen) {
  const float x = (screen.x / Screen::width() - 0.5f) * 2 * f.halfW;
  const float y = (screen.y / Screen::height() - 0.5f) * 2 * f.halfH;
  return f.pos + f.right * x + f.up * y + f.forward * screen.z;
}
}  // namespace

namespace CameraMath {
Vec3 WorldToScreenPoint(const SceneObject& camera, const Vec3& world) {
  const CameraFrame f = FrameOf(camera, ScreenAspect());
  const Vec3 d = world - f.pos;
  const float x = Vec3::Dot(d, f.right), y = Vec3::Dot(d, f.up), z = Vec3::Dot(d, f.forward);
  return {(x / f.halfW * 0.5f + 0.5f) * Screen::width(),
          (y / f.halfH * 0.5f + 0.5f) * Screen::height(), z};
}

Vec3 ScreenToWorldPoint(const SceneObject& camera, const Vec3& screen) {
  return ScreenToWorld(FrameOf(camera, ScreenAspect()), screen);
}

Ray ScreenPointToRay(const SceneObject& camera, const Vec2& screen) {
  const float nearClip = camera.camera() ? camera.camera()->nearClip : 0.3f;
  const CameraFrame f = FrameOf(camera, ScreenAspect());
  return {ScreenToWorld(f, {screen.x, screen.y, nearClip}), f.forward};
}

void ViewProjection(const SceneObject& camera, float aspect, float view[16], float proj[16]) {
  const CameraFrame f = FrameOf(camera, aspect);
  // View space: x right, y up, z = depth along forward (no flip), so
  // clip z grows with depth like GL's default depth test expects.
  const Vec3 axes[3] = {f.right, f.up, f.forward};
  for (int i = 0; i < 16; ++i) view[i] = proj[i] = 0;
  for (int row = 0; row < 3; ++row) {
    view[0 * 4 + row] = axes[row].x;
    view[1 * 4 + row] = axes[row].y;
    view[2 * 4 + row] = axes[row].z;
    view[3 * 4 + row] = -Vec3::Dot(axes[row], f.pos);
  }
  view[15] = 1;
  const float n = camera.camera() ? camera.camera()->nearClip : 0.3f;
  const float fa = camera.camera() ? camera.camera()->farClip : 1000.0f;
  proj[0] = 1.0f / f.halfW;
  proj[5] = 1.0f / f.halfH;
  proj[10] = 2.0f / (fa - n);
  proj[14] = -(fa + n) / (fa - n);
  proj[15] = 1;
}
}  // namespace CameraMath
