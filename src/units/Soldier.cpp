#include "units/Soldier.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "content/EffectTemplates.h"
#include "flow/GameData.h"
#include "flow/PlayerData.h"
#include "map/GroundScript.h"
#include "skins/SkinData.h"
#include "units/ToolData.h"

namespace {

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// A resource path of a prefix and a number ("Material/zidan_0" and 2), made
// in `out` for every soldier without a string on the heap or a format pass.
template <size_t N>
std::string_view Numbered(char (&out)[N], std::string_view prefix, int n) {
  static_assert(N >= 32, "room for a prefix and any int");
  const size_t length = std::min(prefix.size(), N - 12);
  std::memcpy(out, prefix.data(), length);
  const std::to_chars_result end = std::to_chars(out + length, out + N, n);
  return {out, static_cast<size_t>(end.ptr - out)};
}

// Lane offsets at a route point that is not the goal, by the step into the
// cell (d) and the step out of it (e). A soldier in a side lane keeps a
// quarter cell to the same side of its way: straight cells are passed off
// the centre line, corners are cut on its own side. Offsets are in cells,
// oy along the rows (positive toward larger rows, world -z).
struct LaneOffset {
  int d, e;
  bool acrossColumns;      // read the lane from x (true) or from z (false)
  float ox3, oy3;          // offset in lane 3
  float ox1, oy1;          // offset in lane 1
};

constexpr float q = 0.25f;
constexpr LaneOffset kLaneTable[] = {
    {1, 1, true, +q, 0, -q, 0},     {1, 3, true, +q, +q, -q, -q},   {1, 4, true, +q, -q, -q, +q},
    {2, 2, true, +q, 0, -q, 0},     {2, 3, true, +q, -q, -q, +q},   {2, 4, true, +q, +q, -q, -q},
    {3, 1, false, -q, -q, +q, +q},  {3, 2, false, +q, -q, -q, +q},  {3, 3, false, 0, -q, 0, +q},
    {4, 1, false, +q, -q, -q, +q},  {4, 2, false, -q, -q, +q, +q},  {4, 4, false, 0, -q, 0, +q},
};

// Lane from one world coordinate: the whole part of (v * 100) mod 100, the
// remainder taking the sign of v * 100. 25 / -75 is lane 3, -25 / 75 lane 1.
int LaneOf(float v) {
  const int k = static_cast<int>(std::fmod(v * 100.0f, 100.0f));
  if (k == 25 || k == -75) return 3;
  if (k == -25 || k == 75) return 1;
  return 2;
}

// The roads and lanes of the last few streams. A stream sends its soldiers in
// waves of three, one to a lane, all on the same path: they share the road
// and, lane by lane, the route points.
constexpr size_t kRecent = 8;

SharedList<int> SharedRoad(const std::vector<int>& goalFirst) {
  struct Recent {
    std::vector<int> from;  // the path finder's list
    SharedList<int> road;
  };
  static Recent recent[kRecent];
  static size_t next = 0;
  for (const Recent& r : recent)
    if (!r.road.empty() && r.from == goalFirst) return r.road;
  Recent& r = recent[next++ % kRecent];
  r.from = goalFirst;
  r.road.assign(goalFirst.rbegin(), goalFirst.rend());
  return r.road;
}

struct RecentRoute {
  SharedList<int> road;
  Vec3 spawn;
  SharedList<Vec3> points;
};
RecentRoute* RecentRoutes() {
  static RecentRoute recent[2 * kRecent];
  return recent;
}

}  // namespace

const char* Soldier::CampTagOf(int campNumber) {
  switch (campNumber) {
    case 1: return "Our";
    case 2: return "Enemy1";
    case 3: return "Enemy2";
    case 4: return "Enemy3";
    default: return "Fort";
  }
}

Soldier::Clock::operator float() const {
  if (owner_ && owner_->object())
    if (const Marcher* m = Crowd::Of(*owner_->object())) return m->timer;
  return own_;
}

Soldier::Clock& Soldier::Clock::operator=(float v) {
  if (owner_ && owner_->object())
    if (Marcher* m = Crowd::Of(*owner_->object())) {
      m->timer = v;
      return *this;
    }
  own_ = v;
  return *this;
}

SceneObject* Soldier::ModelRef::get() const {
  if (owner_ && owner_->object()) owner_->object()->makeChildren();
  return made_.get();
}

std::unique_ptr<Component> Soldier::clone() const {
  auto copy = std::make_unique<Soldier>(*this);
  copy->m_timer.owner_ = copy.get();
  copy->m_timer.own_ = m_timer;
  if (const Marcher* m = object() ? Crowd::Of(*object()) : nullptr)
    copy->lateStartChecked = (m->flags & kLateStartChecked) != 0;
  return copy;
}

void Soldier::onCopied(const CopyMap& m) {
  model_ = nullptr;
  m_timer.owner_ = this;
  yan = m.remap(yan);
  yan2 = m.remap(yan2);
  sodmodel.owner_ = this;
  sodmodel.made_ = m.remap(sodmodel.made_);
}

void Soldier::setRoad(const std::vector<int>& roadx) {
  if (roadx.empty())
    Road.clear();
  else if (Road.empty())
    Road = SharedRoad(roadx);
  else
    Road.append(roadx.rbegin(), roadx.rend());
  // A marching soldier walks as far as its road now goes.
  if (Marcher* m = object() ? Crowd::Of(*object()) : nullptr) {
    MarchRoute route = *m->route;
    route.legs = std::min(static_cast<uint32_t>(Road.size()), route.pointCount);
    Crowd::SetRoute(*m, route);
  }
}

void Soldier::SetCamp(const std::string& camp1) {
  if (camp1 == "fort") camp = 0;
  else if (camp1 == "Our") camp = 1;
  else if (camp1 == "Enemy1") camp = 2;
  else if (camp1 == "Enemy2") camp = 3;
  else if (camp1 == "Enemy3") camp = 4;
  object()->setTag(camp1);

  // Dress up: the camp's soldier skin under "Model", coloured by camp.
  const int n = camp >= 1 && camp <= 4 ? SkinData::GetInstance().GetSkin(camp - 1, 1) : 1;
  const auto choose = [this](int skin) {
    skinPathLength_ = Numbered(skinPath_, "Prefabs/SoldieSkin/sold", skin).size();
  };
  choose(n);
  // A skin number without a model (an opponent's skin not drawn yet) wears the first skin.
  if (!Resources::Has(skinPath())) choose(1);
  if (!object()->childrenPending()) {
    Dress();
    return;
  }
  // Until its children are made the soldier is drawn as its stand-in: the
  // skin's mesh in the camp's colour, where the model would stand.
  StandIn* look = object()->standIn();
  const SceneObject* skin = Resources::FindTemplate(skinPath());
  const SceneObject* box = skin ? skin->findChild("box") : nullptr;
  if (!look || !box || !box->renderer() || box->renderer()->materials.empty()) return;
  look->mesh = box->renderer()->mesh;
  // The skin's own colours, unless the camp has a colour of its own.
  const Material* colour = &box->renderer()->materials[0];
  char path[32];
  if (const Material* own = Resources::LoadMaterial(Numbered(path, "Material/zidan_0", camp)))
    colour = own;
  look->color = colour->color;
  look->emission = colour->emission;
}

void Soldier::OnChildrenMade() {
  if (skinPathLength_ > 0) Dress();
}

void Soldier::Dress() {
  SceneObject* model = object()->findChild("Model");
  SceneObject* skin = Resources::FindTemplate(skinPath());
  if (!model || !skin) return;
  SceneObject* made = Instantiate(skin, model);
  sodmodel.made_ = made;
  if (SceneObject* box = made->findChild("box")) {
    char path[32];
    GameData::GetInstance().ChangeMeshRender(box, Numbered(path, "Material/zidan_0", camp));
  }
  // What the stand-in showed carries over: the heading, and a dyed soldier's
  // hidden model.
  if (const StandIn* look = object()->standIn()) {
    if (model->localEulerAngles() != look->turn) model->setLocalEulerAngles(look->turn);
    if (!look->shown) made->setActive(false);
  }
  model_ = model;
}

int Soldier::Direction(int a, int b) const {
  const int ax = GetX(Road[a]), ay = GetY(Road[a]);
  const int bx = GetX(Road[b]), by = GetY(Road[b]);
  if (bx > ax) return 3;
  if (bx < ax) return 4;
  if (by > ay) return 2;
  if (by < ay) return 1;
  return 0;
}

int Soldier::SetCenterType1(const Vec3& p) { return LaneOf(p.x); }
int Soldier::SetCenterType2(const Vec3& p) { return LaneOf(p.z); }

void Soldier::CenterVector(int k) {
  const float X = static_cast<float>(GetX(Road[k]));
  const float Y = static_cast<float>(GetY(Road[k]));
  if (k == static_cast<int>(Road.size()) - 1) {
    roadCenter.push_back(Vec3(X, 0, -Y));  // the goal cell's centre
    return;
  }
  const int d = Direction(k - 1, k);
  const int e = Direction(k, k + 1);
  const Vec3& P = roadCenter[k - 1];
  float ox = 0, oy = 0;
  for (const LaneOffset& row : kLaneTable) {
    if (row.d != d || row.e != e) continue;
    const int lane = row.acrossColumns ? SetCenterType1(P) : SetCenterType2(P);
    if (lane == 3) { ox = row.ox3; oy = row.oy3; }
    if (lane == 1) { ox = row.ox1; oy = row.oy1; }
    break;
  }
  roadCenter.push_back(Vec3(X + ox, 0, -(Y + oy)));
}

Vec3 Soldier::FrameMovement(int k) const {
  if (k < static_cast<int>(roadCenter.size()) - 1)
    return (roadCenter[k + 1] - roadCenter[k]) * (moveSpeed / 100.0f);
  return Vec3(0, 0, 0);
}

float Soldier::GetAngle(float x, float y) {
  // The fort shells aim by the same table (0, -1 reads 270, 0, 0 reads 0).
  return ToolData::GetInstance().GetAngle(x, y);
}

void Soldier::Start() {
  // The meeting and clearing effects default to the shared effect templates
  // (the soldier template is made before the effects are registered).
  if (!yan)
    if (SceneObject* t = Resources::FindTemplate(EffectPaths::kYan)) yan = t;
  if (!yan2)
    if (SceneObject* t = Resources::FindTemplate(EffectPaths::kYan2)) yan2 = t;
  if (!object()->childrenPending()) model_ = object()->findChild("Model");

  if (Road.empty()) return;  // no path: the soldier never moves
  const Vec3 spawn = object()->position();
  RecentRoute* recent = RecentRoutes();
  RecentRoute* known = nullptr;
  for (size_t i = 0; i < 2 * kRecent && !known; ++i)
    if (recent[i].road.sharesWith(Road) && recent[i].spawn == spawn) known = &recent[i];
  if (known) {
    roadCenter = known->points;
  } else {
    roadCenter.clear();
    roadCenter.reserve(Road.size());
    roadCenter.push_back(spawn);
    for (int k = 1; k < static_cast<int>(Road.size()); ++k) CenterVector(k);
    static size_t next = 0;
    recent[next++ % (2 * kRecent)] = {Road, spawn, roadCenter};
  }
  oneTime = 1.0f / moveSpeed;
  // Every soldier made takes its camp's tag: kept once, not looked up.
  static const Tag kCampTags[] = {Tag(CampTagOf(0)), Tag(CampTagOf(1)), Tag(CampTagOf(2)),
                                  Tag(CampTagOf(3)), Tag(CampTagOf(4))};
  object()->setTag(camp >= 1 && camp <= 4 ? kCampTags[camp] : kCampTags[0]);
  // Marches as a record of the crowd while nothing needs its own object.
  marchedRoute_ = roadCenter;
  MarchRoute route;
  Crowd::Join(*this, kMarch, OwnWalk(route));
}

const Crowd::Kind Soldier::kMarch{&Soldier::MarchAll, &Soldier::LeftCrowd, &Soldier::GetAngle};

Marcher Soldier::OwnWalk(MarchRoute& route) const {
  const SharedList<Vec3>& points = object()->marching() ? marchedRoute_ : roadCenter;
  route.points = points.begin();
  route.pointCount = static_cast<uint32_t>(points.size());
  route.legs = std::min(static_cast<uint32_t>(Road.size()), route.pointCount);
  route.legTime = oneTime;
  route.pace = moveSpeed / 100.0f;
  route.lateStart = -0.15f / moveSpeed;
  Marcher m;
  m.local = object()->localPosition();
  m.timer = m_timer.own_;
  m.flags = lateStartChecked ? kLateStartChecked : 0;
  m.route = &route;
  return m;
}

void Soldier::LeftCrowd(Component& owner, const Marcher& m) {
  auto& s = static_cast<Soldier&>(owner);
  s.m_timer.own_ = m.timer;
  s.lateStartChecked = (m.flags & kLateStartChecked) != 0;
}

void Soldier::MarchAll(Marcher* first, Marcher* last, float dt) {
  // Out of a fight, or halted by the doll: each soldier's whole step.
  if (!PlayerData::GetInstance().isfighting || GameData::GetInstance().isstop) {
    for (Marcher* m = first; m != last; ++m) Crowd::Owner(*m)->Update(dt);
    return;
  }
  // A few soldiers at a time: where each is bound this moment, then the
  // moves (the soldiers do not depend on each other, and the processor
  // works on several of them at once so).
  constexpr std::ptrdiff_t kAhead = 8, kBatch = 16;
  Vec3 targets[kBatch];
  bool walks[kBatch];
  for (Marcher* m = first; m < last; m += kBatch) {
    const std::ptrdiff_t n = std::min(kBatch, last - m);
    for (std::ptrdiff_t j = 0; j < n; ++j) {
      if (last - (m + j) > kAhead) Crowd::Prefetch(m[j + kAhead]);
      walks[j] = Target(m[j], dt, targets[j]);
    }
    for (std::ptrdiff_t j = 0; j < n; ++j)
      if (walks[j]) Arrive(m[j], targets[j]);
  }
}

bool Soldier::Walk(Marcher& m, float dt) {
  Vec3 target;
  if (!Target(m, dt, target)) return false;
  Arrive(m, target);
  return true;
}

bool Soldier::Target(Marcher& m, float dt, Vec3& target) {
  // Side soldiers of a wave set off 0.05 s after the centre one. Only on the
  // first walking step: with a frame time that divides the delay the timer
  // comes back to exactly 0, and a second delay would follow, and another.
  if (!(m.flags & kLateStartChecked)) {
    m.flags |= kLateStartChecked;
    if (m.timer == 0 && m.local != Vec3(0, 0, 0)) m.timer = m.route->lateStart;
  }
  m.timer += dt;
  const MarchRoute& r = *m.route;
  // Neither a road nor a route, or the end of either: the soldier stands.
  if (m.timer < 0 || r.legs == 0) return false;
  // The leg walked now (a whole part: for a quotient of at least 0 the
  // conversion itself, without the library's floor).
  const float legs = m.timer / r.legTime;
  const int k = legs >= 0 ? static_cast<int>(legs) : static_cast<int>(std::floor(legs));
  if (k >= static_cast<int>(r.legs)) return false;
  m.leg = static_cast<uint32_t>(k);
  // Movement per hundredth of a second along leg k (none past the last point).
  const Vec3* p = r.points;
  const Vec3 step =
      k < static_cast<int>(r.pointCount) - 1 ? (p[k + 1] - p[k]) * r.pace : Vec3(0, 0, 0);
  target = p[k] + step * FmodNear(m.timer * 100.0f, r.legTime * 100.0f, k);
  return true;
}

void Soldier::Arrive(Marcher& m, const Vec3& target) {
  const Vec3 delta = Crowd::MoveToward(m, target);
  Crowd::Face(m, delta.z, delta.x);
}

void Soldier::Halt() {
  isstop = true;
  Crowd::Leave(*object());
}

void Soldier::Update(float dt) {
  if (!PlayerData::GetInstance().isfighting) {
    Destroy(object());
    return;
  }
  GameData& game = GameData::GetInstance();
  if (game.isstop && !isstop) Halt();
  if (isstop) {
    if (game.isdes) {
      StartSequence(CreatYan(yan2));
      Destroy(object());
    }
    return;
  }
  if (Marcher* m = Crowd::Of(*object())) {
    Walk(*m, dt);
    return;
  }
  // Outside the crowd: the same walk on the soldier's own numbers, then the
  // heading and the place onto its object (many soldiers march at once:
  // unchanged transforms are left untouched).
  MarchRoute route;
  Marcher m = OwnWalk(route);
  Vec3 target;
  const bool walks = Target(m, dt, target);
  m_timer.own_ = m.timer;
  lateStartChecked = (m.flags & kLateStartChecked) != 0;
  if (!walks) return;
  MarchFrame frame = Crowd::FrameFor(*object());
  m.frame = &frame;
  Arrive(m, target);
  const Vec3 facing(0, GetAngle(m.faceX, m.faceY), 0);
  if (StandIn* look = object()->standIn()) look->turn = facing;
  if (model_ && model_->localEulerAngles() != facing) model_->setLocalEulerAngles(facing);
  if (m.flags & Marcher::kPlaceStale) object()->setLocalPosition(m.local);
}

void Soldier::OnTriggerEnter(SceneObject* other) {
  if (!other) return;
  const std::string& name = other->name();
  if (Contains(name, "Soldier")) {
    if (other->tag() == object()->tag()) return;
    StartSequence(CreatYan(yan));
    Destroy(object());
    return;
  }
  if (other == object()->parent()) return;  // the sender
  if (Contains(name, "Ground")) {
    if (!PlayerData::GetInstance().isgrounddying || other->tag() == object()->tag()) return;
    other->setTag(object()->tag());
    if (GroundScript* tile = other->getComponent<GroundScript>()) tile->Lighting(object()->tag());
    // The dye effect of camps 1..4; a fort soldier (camp 0) has none to show.
    if (camp >= 1 && camp <= 4) {
      if (!object()->findChild("yan_2"))
        if (SceneObject* dye = Resources::FindTemplate(EffectPaths::kSoldierDye))
          Instantiate(dye, object())->setName("yan_2");
      if (SceneObject* dye = object()->find("yan_2/ranse_" + std::to_string(camp - 1))) {
        dye->setActive(true);
        if (Animator* anim = dye->animator()) anim->play("ranse_0", 0, 0.0f);
      }
    }
    StartSequence(DestroyYan());
    return;
  }
  if (other->tag() == "Obstacle") {
    Halt();
    return;
  }
  if (Contains(name, "shell")) return;
  // Any other building, a wall, the laser: gone at once, without effect (the
  // building's own handler of this contact still counts it).
  Scene::Current().DestroyImmediate(object());
}

Sequence Soldier::CreatYan(ObjectRef tmpl) {
  ObjectRef copy;
  if (PlayerData::GetInstance().deadeffect && tmpl) {
    SceneObject* made = Instantiate(tmpl.get(), object()->parent());
    made->setLocalPosition(object()->localPosition());
    copy = made;
  }
  co_await WaitSeconds(0.1f);
  if (!copy) co_return;
  co_await WaitSeconds(1.0f);
  if (copy) Destroy(copy.get());
  co_await WaitSeconds(0.1f);
}

Sequence Soldier::DestroyYan() {
  Crowd::Leave(*object());
  if (StandIn* look = object()->standIn()) look->shown = false;
  if (!object()->childrenPending() && sodmodel) sodmodel->setActive(false);
  Road.clear();
  co_await WaitSeconds(0.8f);
  Destroy(object());
}
