#include "platform/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/SceneInternal.h"
#include "platform/Time.h"

namespace {
// One trigger shape in world space for this contact step: its bounding box
// (a sphere's centre and radius follow from it). Kept to 32 bytes so the
// broad phase streams through little memory.
struct WorldShape {
  float mn[3], mx[3];
  uint32_t sphere;
  uint32_t unused;
  float centre(int k) const { return (mn[k] + mx[k]) * 0.5f; }
  float radius() const { return (mx[0] - mn[0]) * 0.5f; }
};

WorldShape MakeWorldShape(const SceneObject* o) {
  const TriggerShape& sh = *o->shape();
  const SceneObject::EngineData& e = SceneDetail::World(*o);
  const Vec3& s = e.worldScale;
  const float pos[3] = {e.worldPosition.x, e.worldPosition.y, e.worldPosition.z};
  const float sc[3] = {s.x, s.y, s.z};
  const float cen[3] = {sh.center.x, sh.center.y, sh.center.z};
  const float size[3] = {sh.size.x, sh.size.y, sh.size.z};
  WorldShape w;
  w.sphere = sh.kind == TriggerShape::Kind::Sphere;
  w.unused = 0;
  const float maxScale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  const float r = std::fabs(sh.radius) * maxScale;
  for (int k = 0; k < 3; ++k) {
    const float c = pos[k] + cen[k] * sc[k];
    const float half = w.sphere ? r : std::fabs(size[k] * sc[k]) * 0.5f;
    w.mn[k] = c - half;
    w.mx[k] = c + half;
  }
  return w;
}

bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
  return a.mn[0] < b.mx[0] && b.mn[0] < a.mx[0] && a.mn[1] < b.mx[1] && b.mn[1] < a.mx[1] &&
         a.mn[2] < b.mx[2] && b.mn[2] < a.mx[2];
}

bool SphereBox(const WorldShape& s, const WorldShape& b) {
  float d2 = 0;
  for (int k = 0; k < 3; ++k) {
    const float c = s.centre(k);
    const float v = std::clamp(c, b.mn[k], b.mx[k]) - c;
    d2 += v * v;
  }
  const float r = s.radius();
  return d2 < r * r;
}

// Exact test, once the bounding boxes overlap.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
  if (a.sphere && b.sphere) {
    float d2 = 0;
    for (int k = 0; k < 3; ++k) d2 += (a.centre(k) - b.centre(k)) * (a.centre(k) - b.centre(k));
    const float r = a.radius() + b.radius();
    return d2 < r * r;
  }
  if (a.sphere) return SphereBox(a, b);
  if (b.sphere) return SphereBox(b, a);
  return true;
}

// Scratch buffers kept between steps so a step does not allocate.
struct Scratch {
  struct Entry {
    float mn0, mx0, mn1, mx1;  // the box on the two grid axes
    int32_t index;             // into shapes
    int32_t c0, c1;            // the cell of the box's low corner
  };
  std::vector<WorldShape> shapes;
  std::vector<SceneObject*> objects;  // per shape
  std::vector<long> ids;              // per shape: creation number, ascending
  float lo[3], hi[3];                 // bounds of all shapes
  double extentSum[3];
  std::vector<int32_t> cellRange;  // per shape: x0, x1, y0, y1 (grid cells), x0 < 0: large
  std::vector<uint32_t> cellStart;
  std::vector<uint32_t> cellFill;
  std::vector<Entry> entries;
  std::vector<int32_t> big;                        // shapes too large for the grid
  std::vector<uint64_t> keys, keyTmp;              // (i << 32 | j) of the pairs found
  std::vector<std::pair<int32_t, int32_t>> found;  // (i, j), i < j, sorted
  std::vector<Scene::Impl::Pair> next;
  std::vector<Scene::Impl::Pair> ended;
  std::vector<size_t> begun;
};
Scratch& Scr() {
  static Scratch s;
  return s;
}

inline int32_t FastFloor(float v) {
  const int32_t i = static_cast<int32_t>(v);
  return i - (v < static_cast<float>(i));
}

constexpr int kMaxCellsPerShape = 64;
constexpr uint32_t kSweepFrom = 8;  // entries in a cell before it is swept

// LSD radix sort of pair keys whose two halves are below n.
void SortKeys(std::vector<uint64_t>& keys, std::vector<uint64_t>& tmp, int n) {
  if (keys.size() < 64) {
    std::sort(keys.begin(), keys.end());
    return;
  }
  int bits = 1;
  while ((1 << bits) < n) ++bits;
  // Digits of up to 16 bits: two passes (one per half) for up to 65,536 shapes.
  const int radix = std::min(bits, 16);
  const uint32_t mask = (1u << radix) - 1;
  tmp.resize(keys.size());
  static std::vector<uint32_t> count;
  count.resize(size_t(1) << radix);
  // The low half (j) then the high half (i), one digit at a time.
  for (int half = 0; half < 2; ++half)
    for (int shift = 0; shift < bits; shift += radix) {
      const int at = half * 32 + shift;
      std::fill(count.begin(), count.end(), 0u);
      for (uint64_t k : keys) ++count[(k >> at) & mask];
      uint32_t sum = 0;
      for (uint32_t& c : count) {
        const uint32_t v = c;
        c = sum;
        sum += v;
      }
      for (uint64_t k : keys) tmp[count[(k >> at) & mask]++] = k;
      keys.swap(tmp);
    }
}

// Finds every overlapping pair among the shapes, in (i, j) order. The shapes
// are sorted by creation id, so this is also (min id, max id) order.
//
// Broad phase: a dense uniform grid over the two axes along which the shapes
// spread most (the battlefield is flat, so those are x and z). Each shape is
// listed in every cell its box covers; a pair is reported only from the cell
// holding the low corner of the two boxes' intersection, so it is found once.
void FindPairs(Scratch& s) {
  const auto& sh = s.shapes;
  const int n = static_cast<int>(sh.size());
  s.found.clear();
  s.big.clear();
  s.keys.clear();
  if (n < 2) return;

  const float* lo = s.lo;
  const float* hi = s.hi;
  const double* extentSum = s.extentSum;
  // Grid axes: the two widest; the third is left to the exact tests.
  int a0 = 0, a1 = 2;
  {
    const float r[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    int thin = 0;
    for (int k = 1; k < 3; ++k)
      if (r[k] < r[thin]) thin = k;
    a0 = thin == 0 ? 1 : 0;
    a1 = thin == 2 ? 1 : 2;
  }
  // Cell edge: twice the mean shape extent, so most shapes cover one or two
  // cells per axis; larger when the grid would have far more cells than shapes.
  float cell = float(std::max(extentSum[a0], extentSum[a1]) * 2.0 / n);
  if (!(cell > 1e-6f)) cell = 1e-6f;
  const double maxCells = 4.0 * n + 64;
  for (;;) {
    const double cx = std::floor((hi[a0] - lo[a0]) / cell) + 1;
    const double cy = std::floor((hi[a1] - lo[a1]) / cell) + 1;
    if (cx * cy <= maxCells) break;
    cell *= float(std::sqrt(cx * cy / maxCells)) * 1.01f;
  }
  const float inv = 1.0f / cell;
  const int32_t nx = FastFloor((hi[a0] - lo[a0]) * inv) + 1;
  const int32_t ny = FastFloor((hi[a1] - lo[a1]) * inv) + 1;
  const float o0 = lo[a0], o1 = lo[a1];

  s.cellRange.resize(size_t(n) * 4);
  s.cellStart.assign(size_t(nx) * ny + 1, 0);
  uint32_t* start = s.cellStart.data();
  for (int i = 0; i < n; ++i) {
    int32_t* r = &s.cellRange[size_t(i) * 4];
    r[0] = std::min(FastFloor((sh[i].mn[a0] - o0) * inv), nx - 1);
    r[1] = std::min(FastFloor((sh[i].mx[a0] - o0) * inv), nx - 1);
    r[2] = std::min(FastFloor((sh[i].mn[a1] - o1) * inv), ny - 1);
    r[3] = std::min(FastFloor((sh[i].mx[a1] - o1) * inv), ny - 1);
    if ((r[1] - r[0] + 1) * (r[3] - r[2] + 1) > kMaxCellsPerShape) {
      s.big.push_back(i);
      r[0] = -1;
      continue;
    }
    for (int32_t y = r[2]; y <= r[3]; ++y)
      for (int32_t x = r[0]; x <= r[1]; ++x) ++start[size_t(y) * nx + x + 1];
  }
  const size_t cells = size_t(nx) * ny;
  for (size_t c = 0; c < cells; ++c) start[c + 1] += start[c];
  s.entries.resize(start[cells]);
  s.cellFill.assign(start, start + cells);
  uint32_t* fill = s.cellFill.data();
  Scratch::Entry* entries = s.entries.data();
  for (int i = 0; i < n; ++i) {
    const int32_t* r = &s.cellRange[size_t(i) * 4];
    if (r[0] < 0) continue;
    const Scratch::Entry e{sh[i].mn[a0], sh[i].mx[a0], sh[i].mn[a1], sh[i].mx[a1], i, r[0], r[2]};
    for (int32_t y = r[2]; y <= r[3]; ++y)
      for (int32_t x = r[0]; x <= r[1]; ++x) entries[fill[size_t(y) * nx + x]++] = e;
  }

  // Pairs within each cell.
  for (int32_t y = 0; y < ny; ++y) {
    for (int32_t x = 0; x < nx; ++x) {
      const size_t c = size_t(y) * nx + x;
      const uint32_t b = start[c], e = start[c + 1];
      if (e - b < 2) continue;
      // A crowded cell (soldiers waiting on a building) is swept along the
      // first axis: sorted by low edge, a box meets only those that start
      // before it ends. Pair order does not matter here: the keys are
      // sorted below.
      bool swept = false;
      if (e - b > kSweepFrom) {
        bool finite = true;
        for (uint32_t p = b; p < e && finite; ++p)
          finite = std::isfinite(entries[p].mn0) && std::isfinite(entries[p].mx0);
        if (finite) {
          std::sort(entries + b, entries + e, [](const Scratch::Entry& u, const Scratch::Entry& v) {
            return u.mn0 < v.mn0 || (u.mn0 == v.mn0 && u.index < v.index);
          });
          swept = true;
        }
      }
      for (uint32_t p = b; p + 1 < e; ++p) {
        const Scratch::Entry& ea = entries[p];
        for (uint32_t q = p + 1; q < e; ++q) {
          const Scratch::Entry& eb = entries[q];
          if (swept && !(eb.mn0 < ea.mx0)) break;
          if (!(ea.mn0 < eb.mx0 && eb.mn0 < ea.mx0 && ea.mn1 < eb.mx1 && eb.mn1 < ea.mx1)) continue;
          // Report the pair only from the cell holding the low corner of the
          // two boxes' intersection, so it is found once. The cell of a
          // coordinate grows with it, so that corner's cell is the larger of
          // the two boxes' own low-corner cells.
          if (std::max(ea.c0, eb.c0) != x || std::max(ea.c1, eb.c1) != y) continue;
          const WorldShape& sa = sh[ea.index];
          const WorldShape& sb = sh[eb.index];
          if (BoxesOverlap(sa, sb) && ShapesOverlap(sa, sb)) {
            const uint32_t lo = uint32_t(std::min(ea.index, eb.index));
            const uint32_t hi = uint32_t(std::max(ea.index, eb.index));
            s.keys.push_back(uint64_t(lo) << 32 | hi);
          }
        }
      }
    }
  }
  // Large shapes meet everything by brute force.
  for (int i : s.big)
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      const bool otherBig = s.cellRange[size_t(j) * 4] < 0;
      if (otherBig && j < i) continue;  // that pair is found from j
      if (BoxesOverlap(sh[i], sh[j]) && ShapesOverlap(sh[i], sh[j])) {
        const uint32_t lo = uint32_t(std::min(i, j)), hi = uint32_t(std::max(i, j));
        s.keys.push_back(uint64_t(lo) << 32 | hi);
      }
    }
  SortKeys(s.keys, s.keyTmp, n);
  s.found.reserve(s.keys.size());
  for (uint64_t k : s.keys) s.found.emplace_back(int32_t(k >> 32), int32_t(k & 0xffffffffu));
}

void CallAll(SceneObject* self, SceneObject* other, bool enter) {
  const auto& comps = self->components();
  const size_t n = comps.size();  // components added by a handler wait for the next contact
  for (size_t i = 0; i < n && i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->started() || c->removed()) continue;
    if (enter)
      c->OnTriggerEnter(other);
    else
      c->OnTriggerExit(other);
  }
}
}  // namespace

namespace SceneDetail {
bool TakesPart(const SceneObject& o) {
  return o.shape() && o.shape()->enabled && !o.isMarkedForDestroy() && o.activeInHierarchy();
}

void RunContacts(Scene& scene) {
  Scene::Impl& im = scene.impl();
  Scratch& s = Scr();
  if (im.shapesNeedSort) {
    std::stable_sort(im.shapeObjects.begin(), im.shapeObjects.end(),
                     [](const SceneObject* a, const SceneObject* b) { return a->id() < b->id(); });
    im.shapesNeedSort = false;
  }
  s.shapes.clear();
  s.objects.clear();
  s.ids.clear();
  for (int k = 0; k < 3; ++k) {
    s.lo[k] = std::numeric_limits<float>::max();
    s.hi[k] = -std::numeric_limits<float>::max();
    s.extentSum[k] = 0;
  }
  // The objects lie all over the heap; fetch them a few steps ahead (the
  // object first, then the shape and cache it points to).
  const auto& objs = im.shapeObjects;
  const long frame = Time::frameCount();
  const size_t count = objs.size();
  constexpr size_t kAhead = 12;
  const SceneObject* lastParent = nullptr;
  bool lastParentShown = true;
  for (size_t k = 0; k < count; ++k) {
    if (k + 2 * kAhead < count) __builtin_prefetch(objs[k + 2 * kAhead]);
    if (k + kAhead < count) {
      const SceneObject* ahead = objs[k + kAhead];
      __builtin_prefetch(ahead->engine_.get());
      __builtin_prefetch(ahead->shape());
    }
    SceneObject* o = objs[k];
    if (o->isDestroyed() || o->engine_->enterFrame >= frame) continue;
    const TriggerShape* shape = o->shape();
    if (!shape || !shape->enabled || o->isMarkedForDestroy() || !o->activeSelf()) continue;
    // Shapes mostly come in runs under one parent (tiles, a building's
    // soldiers); nothing changes what is shown during this pass.
    const SceneObject* parent = o->parent();
    if (parent != lastParent) {
      lastParent = parent;
      lastParentShown = !parent || parent->activeInHierarchy();
    }
    if (!lastParentShown) continue;
    const WorldShape w = MakeWorldShape(o);
    for (int a = 0; a < 3; ++a) {
      s.lo[a] = std::min(s.lo[a], w.mn[a]);
      s.hi[a] = std::max(s.hi[a], w.mx[a]);
      s.extentSum[a] += w.mx[a] - w.mn[a];
    }
    s.shapes.push_back(w);
    s.objects.push_back(o);
    s.ids.push_back(o->id());
  }
  im.lastShapeCount = static_cast<int>(s.shapes.size());
  FindPairs(s);

  // Merge the sorted old pairs with the sorted new ones.
  s.next.clear();
  s.ended.clear();
  s.begun.clear();
  size_t a = 0, b = 0;
  const auto& old = im.pairs;
  const size_t nOld = old.size(), nNew = s.found.size();
  while (a < nOld || b < nNew) {
    if (b < nNew) {
      const long x = s.ids[s.found[b].first], y = s.ids[s.found[b].second];
      if (a < nOld && old[a].idA == x && old[a].idB == y) {
        s.next.push_back(old[a]);
        ++a;
        ++b;
        continue;
      }
      if (a == nOld || x < old[a].idA || (x == old[a].idA && y < old[a].idB)) {
        s.begun.push_back(s.next.size());
        s.next.push_back({x, y, s.objects[s.found[b].first], s.objects[s.found[b].second]});
        ++b;
        continue;
      }
    }
    s.ended.push_back(old[a]);
    ++a;
  }
  im.pairs.swap(s.next);

  // Ends first, then begins, each in pair order. A pair whose object has
  // been hidden, destroyed or marked for destruction (also by an earlier
  // handler of this step) ends silently or is skipped. Objects in pairs are
  // never freed memory: the end of a frame drops their pairs first.
  // Handlers touch objects all over the heap: fetch a few pairs ahead.
  constexpr size_t kPairAhead = 4;
  for (size_t k = 0; k < s.ended.size(); ++k) {
    if (k + kPairAhead < s.ended.size()) {
      __builtin_prefetch(s.ended[k + kPairAhead].a);
      __builtin_prefetch(s.ended[k + kPairAhead].b);
    }
    const Scene::Impl::Pair& p = s.ended[k];
    --p.a->engine_->pairCount;
    --p.b->engine_->pairCount;
    if (p.a->isDestroyed() || p.b->isDestroyed() || !TakesPart(*p.a) || !TakesPart(*p.b)) continue;
    CallAll(p.a, p.b, false);
    CallAll(p.b, p.a, false);
  }
  for (size_t k = 0; k < s.begun.size(); ++k) {
    if (k + kPairAhead < s.begun.size()) {
      __builtin_prefetch(im.pairs[s.begun[k + kPairAhead]].a);
      __builtin_prefetch(im.pairs[s.begun[k + kPairAhead]].b);
    }
    const size_t idx = s.begun[k];
    SceneObject* x = im.pairs[idx].a;
    SceneObject* y = im.pairs[idx].b;
    ++x->engine_->pairCount;
    ++y->engine_->pairCount;
    if (x->isDestroyed() || y->isDestroyed() || !TakesPart(*x) || !TakesPart(*y)) continue;
    CallAll(x, y, true);
    CallAll(y, x, true);
  }
}

void DropPairsOfFreed(Scene::Impl& im) {
  // Creation numbers of the objects about to be freed that still sit in pairs.
  std::vector<long> gone;
  std::vector<const SceneObject*> stack;
  for (auto& g : im.graveyard) stack.push_back(g.get());
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    if (o->engine_->pairCount > 0) gone.push_back(o->id());
    for (auto& ch : o->children()) stack.push_back(ch.get());
  }
  if (gone.empty()) return;
  std::sort(gone.begin(), gone.end());
  auto isGone = [&gone](long id) { return std::binary_search(gone.begin(), gone.end(), id); };
  auto& v = im.pairs;
  v.erase(std::remove_if(v.begin(), v.end(),
                         [&](const Scene::Impl::Pair& p) {
                           if (!isGone(p.idA) && !isGone(p.idB)) return false;
                           --p.a->engine_->pairCount;
                           --p.b->engine_->pairCount;
                           return true;
                         }),
          v.end());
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
  for (SceneObject* o : Scene::Current().impl().shapeObjects) {
    if (o->isDestroyed() || !o->shape()->enabled || o->layer() != layer || !o->activeInHierarchy())
      continue;
    const float t = RayDistance(ray, MakeWorldShape(o));
    if (t < 0 || t > bestT) continue;
    if (best && t == bestT && o->id() > best->id()) continue;
    best = o;
    bestT = t;
  }
  return best;
}

int LastContactShapeCount() { return Scene::Current().impl().lastShapeCount; }

int LastContactPairCount() { return static_cast<int>(Scene::Current().impl().pairs.size()); }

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
