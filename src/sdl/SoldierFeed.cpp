#include "sdl/SoldierFeed.h"

#include <cmath>
#include <cstring>

namespace {

bool IsIdentity(const SceneObject& o) {
  return o.localPosition() == Vec3(0, 0, 0) && o.localEulerAngles() == Vec3(0, 0, 0) &&
         o.localScale() == Vec3(1, 1, 1);
}

bool Uniform(const Vec3& s) { return s.x == s.y && s.y == s.z && s.x > 0; }

/// The skin number of a mesh named "soldier<digit>", or 0.
int SkinOfMesh(const std::string& mesh) {
  constexpr size_t kPrefix = sizeof("soldier") - 1;
  if (mesh.size() != kPrefix + 1 || mesh.compare(0, kPrefix, "soldier") != 0) return 0;
  const char d = mesh[kPrefix];
  return d >= '1' && d <= '9' ? d - '0' : 0;
}

/// The world matrix's uniform scale when `world` only moves and scales
/// evenly (no turn, no stretch), else 0.
float UprightScale(const Mat4& world) {
  const float* m = world.m;
  const float s = m[0];
  if (!(s > 0) || m[1] != 0 || m[2] != 0 || m[4] != 0 || m[5] != s || m[6] != 0 || m[8] != 0 ||
      m[9] != 0 || m[10] != s)
    return 0;
  return s;
}

}  // namespace

bool TakeStandIn(const SceneObject& o, const StandIn& look, std::vector<SoldierInstance>& out) {
  const int skin = SkinOfMesh(look.mesh);
  if (!skin || look.color.a < 0.999f || look.turn.x != 0 || look.turn.z != 0) return false;
  const Mat4 world = o.localToWorld();
  const float s = UprightScale(world);
  if (s == 0) return false;
  SoldierInstance in;
  in.position = world.transformPoint(look.offset);
  in.heading = look.turn.y;
  in.scale = s;
  in.skin = skin;
  in.color = look.color;
  in.emission = look.emission;
  out.push_back(in);
  return true;
}

const SceneObject* SoldierModel(const SceneObject& o) {
  const std::string& name = o.name();
  if (name.size() < 7 || std::memcmp(name.data(), "Soldier", 7) != 0) return nullptr;
  for (const auto& ch : o.children())
    if (ch->name() == "Model") return ch.get();
  return nullptr;
}

namespace {

enum class Read { Taken, Hidden, Other };

// A soldier: "Soldier(Clone)" with a child "Model" holding one skin copy
// whose child "box" draws the skin's mesh in the camp's material.
Read ReadSoldier(const SceneObject& o, const SceneObject& model, std::vector<SoldierInstance>& out) {
  if (model.renderer() || model.particles() || model.label()) return Read::Other;
  if (!model.activeSelf()) return Read::Hidden;
  if (model.children().size() != 1) return Read::Other;
  const SceneObject& skin = *model.children()[0];
  if (!skin.activeSelf()) return Read::Hidden;
  if (!IsIdentity(skin) || skin.renderer() || skin.particles() || skin.label() ||
      skin.children().size() != 1)
    return Read::Other;
  const SceneObject& box = *skin.children()[0];
  if (!box.activeSelf()) return Read::Hidden;
  const MeshRenderer* r = box.renderer();
  if (!IsIdentity(box) || !box.children().empty() || box.particles() || box.label() || !r)
    return Read::Other;
  if (!r->enabled) return Read::Hidden;
  const int skinNumber = SkinOfMesh(r->mesh);
  const Color color = r->materials.empty() ? Color{1, 1, 1, 1} : r->materials[0].color;
  if (!skinNumber || color.a < 0.999f) return Read::Other;
  // The model turns about the vertical only; what it stands in may move and
  // scale it evenly, but not turn or stretch it.
  const Vec3& turn = model.localEulerAngles();
  if (turn.x != 0 || turn.z != 0 || !Uniform(model.localScale())) return Read::Other;
  const Mat4 world = o.localToWorld();
  const float s = UprightScale(world);
  if (s == 0) return Read::Other;
  SoldierInstance in;
  in.position = world.transformPoint(model.localPosition());
  in.heading = turn.y;
  in.scale = s * model.localScale().x;
  in.skin = skinNumber;
  in.color = color;
  in.emission = r->materials.empty() ? Color{0, 0, 0, 1} : r->materials[0].emission;
  out.push_back(in);
  return Read::Taken;
}

}  // namespace

void FillSoldiers(const std::vector<const SceneObject*>& soldiers,
                  std::vector<SoldierInstance>& out, std::vector<const SceneObject*>& others) {
  for (const SceneObject* o : soldiers) {
    const SceneObject* model = SoldierModel(*o);
    if (model && ReadSoldier(*o, *model, out) == Read::Other) others.push_back(model);
  }
}
