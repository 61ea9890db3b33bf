#include "units/OurSquar.h"

#include <algorithm>
#include <limits>

#include "ai/EnemyAI.h"
#include "feedback/Guide.h"
#include "flow/PlayerData.h"
#include "map/AStar.h"
#include "map/NodeManager.h"
#include "skins/SkinData.h"
#include "units/EnemySquar.h"

namespace {
bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
bool IsCampTag(const std::string& tag) {
  return tag == "Our" || tag == "Fort" || tag == "Enemy1" || tag == "Enemy2" || tag == "Enemy3";
}
// How far along the ray it leaves the box between two corners (the ray
// starts outside it and meets it); 0 when it never does.
float ExitDistance(const Ray& ray, const Vec3& a, const Vec3& b) {
  float out = std::numeric_limits<float>::max();
  const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
  const float d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
  const float lo[3] = {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
  const float hi[3] = {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    out = std::min(out, std::max((lo[i] - o[i]) / d[i], (hi[i] - o[i]) / d[i]));
  }
  return out == std::numeric_limits<float>::max() ? 0.0f : out;
}

// A node id names a cell of the current grid (the path finder takes only those).
bool OnGrid(int id) {
  const NodeManager& nodes = NodeManager::GetInstance();
  if (id < 0) return false;
  return NodeManager::GetX(id) < nodes.GetMaxX() && NodeManager::GetY(id) < nodes.GetMaxY();
}
}  // namespace

void OurSquar::onCopied(const CopyMap& m) {
  SquarCore::onCopied(m);
  target = m.remap(target);
  startpoint = m.remap(startpoint);
}

void OurSquar::Start() {
  setRise();
  clickNum = 0;
}

void OurSquar::ChangeTarget(SceneObject* obj, bool on_off) {
  if (!obj) return;
  if (OurSquar* o = obj->getComponent<OurSquar>()) o->isSpark = on_off;
  if (EnemySquar* e = obj->getComponent<EnemySquar>()) e->isSpark = on_off;
}

void OurSquar::CancelDrag() {
  if (clickNum != 1) return;
  if (EnemyAI* ai = SlotAI()) ai->CloseArrow();
  if (target && target.get() != object()) ChangeTarget(target.get(), false);
  isSpark = false;
  clickNum = 0;
}

Vec3 OurSquar::CoordinateTest(SceneObject* obj) const { return obj->position(); }

SceneObject* OurSquar::RayTest() {
  SceneObject* cam = Scene::Current().MainCamera();
  if (!cam) return nullptr;
  const Ray ray = CameraMath::ScreenPointToRay(*cam, Pointer::position());
  SceneObject* hit = Physics::Raycast(ray, 1000.0f, "Default");
  // The camera looks at the board from the front and above, so the trigger
  // box of the tile in front of a building (it stands at the soldiers'
  // height) lies over the foot of the building's model on the screen. A ray
  // that meets a tile goes on from where it leaves the tile's box, for one
  // cell: a finger on the foot of a building presses the building it sees.
  const TriggerShape* tile = hit && hit->tag() == "Ground" ? hit->shape() : nullptr;
  if (!tile) return hit;
  const Mat4 world = hit->localToWorld();
  const float out = ExitDistance(ray, world.transformPoint(tile->center - tile->size * 0.5f),
                                 world.transformPoint(tile->center + tile->size * 0.5f));
  if (!(out > 0)) return hit;
  SceneObject* behind =
      Physics::Raycast(Ray{ray.origin + ray.direction * (out + 1e-3f), ray.direction}, 1.0f, "Default");
  return behind && IsCampTag(behind->tag()) ? behind : hit;
}

void OurSquar::Update(float dt) {
  isrefresh = SkinData::GetInstance().isrefresh;
  if (!PlayerData::GetInstance().isfighting) {
    DecorationRefresh();
    return;
  }
  Highlight(dt);
  Growth(dt);
  Gesture();
  if (OutSoldier) {
    if (SceneObject* parent = object()->parent())
      if (SceneObject* slot = parent->parent())
        if (Guide* guide = slot->getComponent<Guide>()) guide->stopguide = true;
    int sent = 0;
    const Wave wave = StreamStep(dt, toSend < 0 ? 3 : std::min(toSend, 3), &sent);
    if (toSend > 0) toSend -= sent;
    if (wave == Wave::Ended) {
      OutSoldier = false;
      clickNum = 0;
    }
  }
}

void OurSquar::Gesture() {
  SceneObject* self = object();
  EnemyAI* ai = SlotAI();

  // Press on this building: start a drag (also while a stream runs: redirect).
  if (Pointer::pressed() && (clickNum == 0 || OutSoldier)) {
    if (RayTest() == self) {
      clickNum = 1;
      startNode = NodeIdOf(*self);
      startpoint = self;
      isSpark = true;
      isBright = false;
    }
  }

  // Drag: the arrow follows the finger, or snaps to the building under it.
  if (Pointer::held() && clickNum == 1) {
    SceneObject* cam = Scene::Current().MainCamera();
    const Vec3 s = startpoint ? startpoint->position() : self->position();
    // The arrow runs from the middle of the building's model, where the
    // player pressed it.
    const Vec3 lift(0, EnemyAI::kArrowLift, 0);
    if (cam) {
      const Vec2 p = Pointer::position();
      const Vec3 w = CameraMath::ScreenToWorldPoint(*cam, Vec3(p.x, p.y, 0));
      if (Vec3::Distance(s, w) > 1 && ai) ai->SetArrow(self, s + lift, w, false);
    }
    if (SceneObject* H = RayTest()) {
      if (target != H && target && target != self) ChangeTarget(target.get(), false);
      if (IsCampTag(H->tag()) && H != self && !Contains(H->name(), "Soldier") &&
          !Contains(H->name(), "Ground")) {
        target = H;
        if (ai) ai->SetArrow(self, s + lift, H->position() + lift, false);
        ChangeTarget(H, true);
      }
    } else if (target && target != self) {
      ChangeTarget(target.get(), false);
    }
  }

  // Release: every building closes the arrow and clears its marks; the one
  // that was pressed sends its troops when the release is over a building
  // that a path reaches.
  if (Pointer::released()) {
    if (ai) ai->CloseArrow();
    if (target && target != self) ChangeTarget(target.get(), false);
    isSpark = false;
    if (clickNum == 1) {
      clickNum = 0;
      SceneObject* H = RayTest();
      if (!H) return;
      target = H;
      const std::string& name = H->name();
      if (H == self || Contains(name, "Ground") || Contains(name, "Wall") || Contains(name, "Soldier"))
        return;
      if (!IsCampTag(H->tag())) return;
      endNode = NodeIdOf(*H);
      std::vector<int> found;
      if (OnGrid(startNode) && OnGrid(endNode))
        found = AStar::GetInstance().FindPath(startNode, endNode);
      if (found.size() >= 2) {
        path = std::move(found);
        toSend = PlayerData::TroopsToSend(GetCount(), PlayerData::GetInstance().troopShare);
        OutSoldier = true;
        clickNum = 2;
        StreamSetup();
      }
    }
  }
}

void OurSquar::ChangeCamp(const std::string& camp) {
  if (camp == "Our") {
    object()->setTag("Our");
    PaintModel("Material/Our");
    return;
  }
  const std::string ring = SmokeRingFor(camp);
  if (ring.empty()) return;
  if (SceneObject* sign = object()->findChild("mysign")) sign->setActive(false);
  object()->setTag(camp);
  PaintModel(CampMaterialFor(camp));
  EnemySquar* next = object()->addComponent<EnemySquar>();
  HandOver(*next);
  next->getText();
  PlaySmoke(ring);
  destroySelf();
  if (EnemyAI* ai = Scene::Current().FindComponent<EnemyAI>()) ai->IsEnd();
}
