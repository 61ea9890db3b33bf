/*
 * Keeps one shared set of level tuning values, created on first use, and restyles a renderer's
 * first material from a loaded one.
 */
#include "flow/GameData.h"

#include "platform/Resources.h"
#include "platform/SceneObject.h"

std::unique_ptr<GameData> GameData::instance;

GameData& GameData::GetInstance() {
  if (!instance) instance = std::make_unique<GameData>();
  return *instance;
}

// Destroys the old object, so a reference kept from an earlier GetInstance call must be fetched
// again.
void GameData::ResetInstance() { instance = std::make_unique<GameData>(); }

void GameData::SetRise(const float* rise, const float* limit) {
  for (int i = 0; i < 3; ++i) {
    riseSpeed[i] = rise[i];
    numLimit[i] = limit[i];
  }
}

float GameData::GetRiseSpeed(int num) const { return num >= 0 && num < 3 ? riseSpeed[num] : 0.f; }

float GameData::GetNumLimit(int num) const { return num >= 0 && num < 3 ? numLimit[num] : 0.f; }

void GameData::ChangeMeshRender(SceneObject* go, std::string_view path) {
  if (!go) return;
  MeshRenderer* renderer = go->renderer();
  if (!renderer || renderer->materials.empty()) return;
  // The registry logs an unknown path itself.
  const Material* source = Resources::LoadMaterial(path);
  if (!source) return;
  // Index 0 exists here only because the empty check above has already returned.
  renderer->materials[0].copyPropertiesFrom(*source);
}
