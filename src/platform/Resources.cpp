#include "platform/Resources.h"

#include <unordered_map>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"

namespace {
// Looked up by path while the game plays (every soldier asks for its skin
// and its colour), never walked in order: hashed.
struct Registry {
  std::unordered_map<std::string, std::unique_ptr<SceneObject>> templates;
  std::unordered_map<std::string, Material> materials;
  std::unordered_map<std::string, std::shared_ptr<const Picture>> pictures;
  std::unordered_map<std::string, SoundClip> sounds;
  std::unordered_map<std::string, MeshData> meshes;
};
Registry& Reg() {
  static Registry r;
  return r;
}
bool& Kept() {
  static bool kept = false;
  return kept;
}

template <class Map>
auto* Lookup(Map& map, const std::string& path, const char* what) {
  auto it = map.find(path);
  if (it == map.end()) {
    Log::Error(std::string("Resources: no ") + what + " at \"" + path + "\"");
    return static_cast<decltype(&it->second)>(nullptr);
  }
  return &it->second;
}
}  // namespace

namespace Resources {
SceneObject* AddTemplate(const std::string& path, std::unique_ptr<SceneObject> tmpl) {
  SceneObject* raw = tmpl.get();
  Reg().templates[path] = std::move(tmpl);
  return raw;
}

SceneObject* NewTemplate(const std::string& path, const std::string& name) {
  return AddTemplate(path, std::make_unique<SceneObject>(name));
}

SceneObject* NewTemplateChild(SceneObject* parent, const std::string& name) {
  return Scene::Current().CreateObject(name, parent);
}

void AddMaterial(const std::string& path, const Material& m) { Reg().materials[path] = m; }
void AddPicture(const std::string& path, Picture p) {
  Reg().pictures[path] = std::make_shared<const Picture>(std::move(p));
}
void AddPicture(const std::string& path, std::shared_ptr<const Picture> p) {
  Reg().pictures[path] = std::move(p);
}
void AddSound(const std::string& path, SoundClip c) { Reg().sounds[path] = std::move(c); }
void AddMesh(const std::string& name, MeshData m) { Reg().meshes[name] = std::move(m); }

SceneObject* Template(const std::string& path) {
  auto* p = Lookup(Reg().templates, path, "template");
  return p ? p->get() : nullptr;
}
const Material* LoadMaterial(const std::string& path) {
  return Lookup(Reg().materials, path, "material");
}
const Picture* LoadPicture(const std::string& path) {
  const auto* p = Lookup(Reg().pictures, path, "picture");
  return p ? p->get() : nullptr;
}
const SoundClip* LoadSound(const std::string& path) { return Lookup(Reg().sounds, path, "sound"); }
const MeshData* Mesh(const std::string& name) {
  auto it = Reg().meshes.find(name);
  return it == Reg().meshes.end() ? nullptr : &it->second;
}

bool Has(const std::string& path) {
  const Registry& r = Reg();
  return r.templates.count(path) || r.materials.count(path) || r.pictures.count(path) ||
         r.sounds.count(path);
}

void KeepThroughClear(bool keep) { Kept() = keep; }

void Clear() {
  if (Kept()) return;
  Registry& r = Reg();
  r.templates.clear();
  r.materials.clear();
  r.pictures.clear();
  r.sounds.clear();
  r.meshes.clear();
}
}  // namespace Resources
