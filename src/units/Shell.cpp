#include "units/Shell.h"

#include <cmath>
#include <string>

#include "flow/GameData.h"
#include "flow/PlayerData.h"
#include "map/GroundScript.h"
#include "map/NodeManager.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "units/ToolData.h"

namespace {
// The map's frame: cell (x, y) lies at (x, ., -y) relative to the parent of
// the fort (the map slot's "Grounds"). While that stands at the world origin
// this is plain world space.
Mat4 MapFrame(const SceneObject& shell) {
  const SceneObject* fort = shell.parent();
  const SceneObject* grounds = fort ? fort->parent() : nullptr;
  return grounds ? grounds->localToWorld() : Mat4();
}
}  // namespace

const char* Shell::MaterialFor(const std::string& tag) {
  if (tag == "Our") return "Material/zidan_01";
  if (tag == "Enemy1") return "Material/zidan_02";
  if (tag == "Enemy2") return "Material/zidan_03";
  if (tag == "Enemy3") return "Material/zidan_04";
  return "Material/Fort";
}

void Shell::SetEnd(int num) {
  end = num;
  SetRoad();
}

void Shell::SetMaterial() {
  SceneObject* box = object()->find("sold1/box");
  if (!box || !box->renderer() || box->renderer()->materials.empty()) return;
  if (const Material* m = Resources::LoadMaterial(MaterialFor(object()->tag())))
    box->renderer()->materials[0].copyPropertiesFrom(*m);
}

void Shell::SetRoad() {
  const SceneObject* fort = object()->parent();
  Vec3 p = fort ? fort->localPosition() : object()->localPosition();
  startx = RoundHalfEven(p.x);
  starty = RoundHalfEven(-p.z);
  const float dx = float(GetX(end) - startx);
  const float dy = float(GetY(end) - starty);
  roadlenth = std::sqrt(dx * dx + dy * dy);
  const float v = maxH * 4 / endtime;  // vertical launch speed
  addg = v * 2 / endtime;
  const float across = roadlenth / endtime;  // ground speed
  speed = std::sqrt(across * across + v * v);
  startangle = Vec3(std::atan(v / across), 0, ToolData::GetInstance().GetAngle(dy, dx));
}

std::pair<Vec3, Vec3> Shell::GetPoint(float time1) const {
  const float a = startangle.x;
  const float ex = float(GetX(end));
  const float ey = float(GetY(end));
  // The ground track, worked out factor by factor from left to right so that
  // every shell lands on the same float positions. A shell aimed at its own
  // cell would divide by zero; it goes straight up.
  const bool moves = roadlenth > 0;
  const float x = moves ? speed * (ex - startx) * std::cos(a) * time1 / roadlenth + startx
                        : float(startx);
  const double rise = double(speed) * std::sin(double(a)) * time1 -
                      0.5 * double(addg) * double(time1) * double(time1);
  const float y = float(rise) - 0.5f;
  const float r = moves ? speed * (ey - starty) * std::cos(a) * time1 / roadlenth + starty
                        : float(starty);
  float pitch = 0;
  if (time1 != endtime / 2)
    pitch = std::atan((speed * std::sin(a) - addg * time1) / (speed * std::cos(a)));
  return {Vec3(x, y, -r), Vec3(pitch, 0, startangle.z)};
}

void Shell::Update(float dt) {
  // The win sequence carries the finished map away; shells still in the air
  // are dropped rather than land on the next level.
  if (GameData::GetInstance().cameraaddz < -10) {
    Scene::Current().Destroy(object());
    return;
  }
  if (timer == endtime) return;  // landed: stays where it is
  timer += dt;
  if (timer > endtime) timer = endtime;
  Vec3 target = MapFrame(*object()).transformPoint(GetPoint(timer).first);
  object()->translateWorld(target - object()->position());
}

void Shell::OnTriggerEnter(SceneObject* other) {
  if (!other || object()->isMarkedForDestroy()) return;
  if (other->name().find("Ground") == std::string::npos) return;
  if (!PlayerData::GetInstance().isgrounddying) return;
  if (other->tag() != object()->tag()) {
    other->setTag(object()->tag());
    if (GroundScript* g = other->getComponent<GroundScript>()) g->Lighting(object()->tag());
  }
  // Free the aimed cell even when another tile was touched first.
  NodeManager::GetInstance().SetIsShell(GetX(end), GetY(end), false);
  Scene::Current().Destroy(object());
}
