#pragma once
// Marching objects as plain records. Thousands of soldiers walk at once, and
// a frame that visited each one's component and scene object would spend
// its time waiting for memory. So while an object marches, what its walk
// reads and writes every frame (its clock, its route, its place, its turn)
// lives in one record of a flat array, the crowd: step 3 of a frame hands
// runs of records to their owners' class in one call, in the order the
// owners' per-frame steps would have run, and step 5 reads the trigger box
// straight from the record. The scene object is not touched: it reads its
// local position and its stand-in's turn from the record whenever something
// asks for them, so everything that looks at the object sees what it would
// have seen.
//
// Anything else that happens to a marcher goes through its object and
// component as before. When the record could no longer stand for the object
// (its children are made, it is turned, scaled, moved under another parent,
// hidden for good by destruction, or its owner lets go), the object leaves
// the crowd: it takes its place back, the owner takes its numbers back
// (Kind::left), and the owner's own per-frame step runs again from then on.

#include <cstdint>

#include "platform/Math.h"

class Component;
class SceneObject;

/// Four floats worked on at once (the compiler's vectors: SSE on a PC,
/// SIMD128 or plain floats on the web). A lane does the very operations of
/// the plain code, in its order, so the results are the same to the bit.
using MarchLanes = float __attribute__((vector_size(16)));

/// Where a marcher's parent puts it: the parent's world transform as the
/// object's transform cache would read it. The engine keeps one per parent.
struct MarchFrame {
  float linear[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // the parent's rotation * scale, column-major
  Vec3 pos;                                       // the parent's world position
  Vec3 scale{1, 1, 1};                            // the object's world scale
  Mat4 inverse;                                   // the inverse of the parent's world matrix
  Mat3 turn;                                      // the object's world rotation
  bool root = true;                               // no parent: local is world
  // The columns of turn, linear and inverse, and pos, as lanes (SetLanes).
  MarchLanes turnCol[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  MarchLanes linearCol[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  MarchLanes inverseCol[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}};
  MarchLanes posLanes = {0, 0, 0, 0};

  // --- engine bookkeeping
  const SceneObject* parent = nullptr;
  uint32_t serial = 0;   // the parent's transform cache serial when read
  long moveEpoch = -1;   // the move epoch when last looked at
  long shownEpoch = -1;  // show epoch when `shown` was worked out
  bool shown = true;     // the parent is shown in the hierarchy
  bool read = false;     // read from the parent at least once
  uint32_t version = 1;  // counts the times it was read again
  int refs = 0;
  // The box of one shape on an object in this frame, less the position:
  // its centre offset and half sizes (shape -1: none worked out yet).
  int32_t boxShape = -1;
  bool boxSphere = false;
  float boxOffset[3] = {0, 0, 0}, boxHalf[3] = {0, 0, 0};
  MarchLanes boxOffsetLanes = {0, 0, 0, 0}, boxHalfLanes = {0, 0, 0, 0};
};

/// What the marchers of one stream share: their route and their pace. The
/// crowd keeps one of each for all the records that walk it (Join).
struct MarchRoute {
  const Vec3* points = nullptr;  // the route's world points (the owner keeps them)
  uint32_t pointCount = 0;
  uint32_t legs = 0;     // legs a marcher may walk (the route's and its road's)
  float legTime = 1;     // seconds a leg takes
  float pace = 0.01f;    // the owner's speed over 100
  float lateStart = 0;   // the owner's clock for a late start
  int refs = 0;          // engine: records that walk it
  bool operator==(const MarchRoute& o) const {
    return points == o.points && pointCount == o.pointCount && legs == o.legs &&
           legTime == o.legTime && pace == o.pace && lateStart == o.lateStart;
  }
};

/// One marching object. `local` is the object's local position; the owner's
/// step reads and writes the clock, the leg, the flags' owner bits and the
/// numbers of Face. One record fills a cache line.
struct Marcher {
  Vec3 local;
  // Where `local` puts the object in the world, while `seen` is its
  // frame's version (engine).
  Vec3 world;
  // The last move's two numbers the owner's heading is worked out from
  // (Kind::heading), when something asks for the stand-in's turn.
  float faceX = 0, faceY = 0;
  float timer = 0;   // the owner's clock, seconds
  uint32_t leg = 0;  // the leg of the route walked last
  /// Bits: the owner's in the low 16 (kOwnerBits), the engine's above.
  uint32_t flags = 0;
  uint32_t seen = 0;
  const MarchRoute* route = nullptr;
  MarchFrame* frame = nullptr;

  static constexpr uint32_t kOwnerBits = 0xffffu;
  // Engine bits.
  static constexpr uint32_t kPlaceStale = 1u << 16;  // the object's local position is behind
  static constexpr uint32_t kTurnStale = 1u << 17;   // its stand-in's turn is behind
  static constexpr uint32_t kHidden = 1u << 18;      // the object itself is hidden
  static constexpr uint32_t kTakesPart = 1u << 19;   // in contacts
};

static_assert(sizeof(Marcher) <= 64, "a record fills at most a cache line");

namespace Crowd {
/// A run of records of one owner class, all to be stepped this frame.
using Step = void (*)(Marcher* first, Marcher* last, float dt);
/// The owner takes its numbers back when its object leaves the crowd.
using Left = void (*)(Component& owner, const Marcher& m);
/// The stand-in's turn about the vertical, in degrees, from Face's numbers.
using Heading = float (*)(float x, float y);
/// What a class of marching components gives the crowd (one static each).
struct Kind {
  Step step;
  Left left;
  Heading heading;
};

/// Puts the owner's object into the crowd with the walk of `start` (its
/// place and its stand-in's turn come from the object, its route is kept as
/// the crowd's own copy of *start.route). From then on the
/// owner's per-frame step is not called: step 3 calls kind.step for its
/// record instead. False, and nothing done, when the object cannot march as
/// a record: not in the scene, destroyed, with children made or to be made
/// from a template without them on demand, turned or scaled itself, in a
/// crowd already, or joined from inside a frame's per-frame steps.
bool Join(Component& owner, const Kind& kind, const Marcher& start);
/// The object's record while it marches, else null. Records move when the
/// crowd changes: look the record up again rather than keep the pointer.
Marcher* Of(const SceneObject& o);
/// The component that owns a record.
Component* Owner(const Marcher& m);
/// The record walks another route (or the same one with other numbers).
void SetRoute(Marcher& m, const MarchRoute& route);
/// Takes the object out of the crowd (see above); nothing when it is not in.
void Leave(SceneObject& o);

/// Counts the times some world transform went stale, anywhere (engine-kept:
/// a frame is read again from its parent only after it moved on).
inline long& MoveEpoch() {
  static long epoch = 0;
  return epoch;
}
/// Reads a frame from its parent again (engine).
void RefreshFrame(MarchFrame& f);
/// The frame, up to date.
inline const MarchFrame& FrameOf(const Marcher& m) {
  if (m.frame->moveEpoch != MoveEpoch()) RefreshFrame(*m.frame);
  return *m.frame;
}
/// The frame's lanes again, after its turn, linear part, position or
/// inverse changed.
inline void SetLanes(MarchFrame& f) {
  for (int c = 0; c < 3; ++c) {
    f.turnCol[c] = MarchLanes{f.turn.m[0][c], f.turn.m[1][c], f.turn.m[2][c], 0};
    f.linearCol[c] = MarchLanes{f.linear[3 * c], f.linear[3 * c + 1], f.linear[3 * c + 2], 0};
  }
  for (int c = 0; c < 4; ++c)
    f.inverseCol[c] =
        MarchLanes{f.inverse.m[4 * c], f.inverse.m[4 * c + 1], f.inverse.m[4 * c + 2], 0};
  f.posLanes = MarchLanes{f.pos.x, f.pos.y, f.pos.z, 0};
}
inline MarchLanes LanesOf(const Vec3& v) { return MarchLanes{v.x, v.y, v.z, 0}; }
inline Vec3 Vec3Of(MarchLanes l) { return {l[0], l[1], l[2]}; }
/// col[0] * v[0] + col[1] * v[1] + col[2] * v[2], added from the left, as
/// Mat3 * Vec3, PlaceBy and Mat4::transformPoint add.
inline MarchLanes Combine(const MarchLanes* col, MarchLanes v) {
  return col[0] * v[0] + col[1] * v[1] + col[2] * v[2];
}
/// Where a local position puts an object in a frame.
inline MarchLanes PlaceLanes(const MarchFrame& f, MarchLanes local) {
  return f.root ? local : Combine(f.linearCol, local) + f.posLanes;
}
inline Vec3 Place(const MarchFrame& f, const Vec3& local) {
  return f.root ? local : Vec3Of(PlaceLanes(f, LanesOf(local)));
}
/// The world position of a marcher's object, as SceneObject::position()
/// reads it.
inline Vec3 Position(const Marcher& m) {
  const MarchFrame& f = FrameOf(m);
  return m.seen == f.version ? m.world : Place(f, m.local);
}
/// Moves the marcher toward a world point: the difference from where it
/// stands, applied as SceneObject::translate would (along the object's own
/// axes: setPosition(position() + worldRotation * delta)). Returns the
/// difference; a zero difference moves nothing.
inline Vec3 MoveToward(Marcher& m, const Vec3& target) {
  const MarchFrame& f = FrameOf(m);
  const Vec3 world = m.seen == f.version ? m.world : Place(f, m.local);
  const Vec3 delta = target - world;
  if (delta != Vec3(0, 0, 0)) {
    const MarchLanes next = LanesOf(world) + Combine(f.turnCol, LanesOf(delta));
    const MarchLanes local = f.root ? next : Combine(f.inverseCol, next) + f.inverseCol[3];
    m.local = Vec3Of(local);
    m.world = Vec3Of(PlaceLanes(f, local));
    m.flags |= Marcher::kPlaceStale;
  } else {
    m.world = world;
  }
  m.seen = f.version;
  return delta;
}
/// Turns the stand-in to the heading of (x, y): from then on the object's
/// stand-in reads (0, kind.heading(x, y), 0), worked out only when asked for.
inline void Face(Marcher& m, float x, float y) {
  m.faceX = x;
  m.faceY = y;
  m.flags |= Marcher::kTurnStale;
}
/// Asks the memory for the route point a marcher walks next (a run of
/// records steps faster when it asks a few records ahead).
inline void Prefetch(const Marcher& m) {
  if (m.leg < m.route->pointCount) __builtin_prefetch(m.route->points + m.leg);
}
/// The frame of an object that does not march (computed now, not kept), for
/// an owner that walks the same way outside the crowd.
MarchFrame FrameFor(const SceneObject& o);
}  // namespace Crowd
