/*
 * Dyes a floor tile and plays its shrink-and-grow pulse. A dye arrives through setGroudState or
 * straight at Lighting, which secures the full size, starts Rise and recolours the renderer's
 * first material. Map construction uses setMaterialByType instead, which replaces that material
 * without a pulse. Overlapping pulses share light and the stored scales.
 */
#include "map/GroundScript.h"

#include "platform/Resources.h"
#include "platform/SceneObject.h"

void GroundScript::takeScale() {
  // Taken only once: a second reading during a pulse would store the shrunken size as the full
  // one.
  if (scaleTaken_) return;
  scalex = object()->localScale().x;
  scalez = object()->localScale().z;
  scaleTaken_ = true;
}

void GroundScript::Start() { takeScale(); }

const Material& GroundScript::getMaterial(const std::string& _type) const {
  if (_type == "Our") return our;
  if (_type == "Enemy1") return Enemy1;
  if (_type == "Enemy2") return Enemy2;
  if (_type == "Enemy3") return Enemy3;
  return ground;
}

void GroundScript::setMaterial(const Material& targetMaterial) {
  MeshRenderer* renderer = object()->renderer();
  if (!renderer) return;
  if (renderer->materials.empty())
    renderer->materials.push_back(targetMaterial);
  else
    renderer->materials[0] = targetMaterial;
}

void GroundScript::setMaterialByType(const std::string& _type) {
  material = getMaterial(_type);
  setMaterial(material);
  groundState = _type;
}

const Material* GroundScript::GetRoundMesh(const std::string& tag) const {
  const char* path = "Material/Round0";
  if (tag == "Our") path = "Material/Round1";
  else if (tag == "Enemy1") path = "Material/Round2";
  else if (tag == "Enemy2") path = "Material/Round3";
  else if (tag == "Enemy3") path = "Material/Round4";
  return Resources::LoadMaterial(path);
}

void GroundScript::Lighting(const std::string& tag) {
  // A tile dyed before it started keeps the size it has now as its full size.
  takeScale();
  // Must be set before Rise runs, because its loop tests light before the first step and would
  // skip the pulse.
  light = true;
  StartSequence(Rise());
  MeshRenderer* renderer = object()->renderer();
  const Material* dyed = GetRoundMesh(tag);
  // A missing dye leaves the colour as it was, while the pulse still plays.
  if (renderer && !renderer->materials.empty() && dyed)
    renderer->materials[0].copyPropertiesFrom(*dyed);
}

void GroundScript::setGroudState(const std::string& tag) {
  object()->setTag(tag);
  Lighting(tag);
}

Sequence GroundScript::Rise() {
  // Another pulse that finishes first clears light; this one then ends at its
  // next step, so overlapping dyes always end at the full size.
  for (int i = 0; light && i < 3; ++i) {
    // With scalex 1 the widths are 0.94, 0.96 and 0.98, then 1 after the loop.
    const float step = 0.02f * static_cast<float>(i);
    object()->setLocalScale(Vec3(scalex - 0.06f + step, 0.1f, scalez - 0.06f + step));
    co_await WaitSeconds(0.1f);
  }
  object()->setLocalScale(Vec3(scalex, 0.1f, scalez));
  light = false;
}

Vec3 GroundScript::getGroundPos() const { return object()->position(); }

Material GroundScript::getGroundMaterial() {
  MeshRenderer* renderer = object()->renderer();
  // Without a renderer material, the value stored by an earlier call is returned.
  if (renderer && !renderer->materials.empty()) material2 = renderer->materials[0];
  return material2;
}
