/*
 * Holds one process-wide set of hash maps from path to asset, filled by the Add functions and
 * emptied by Clear. Adding under a path already in use replaces that entry. The lookups hand out
 * plain pointers to what the registry holds, so callers own nothing and must not keep them past
 * Clear.
 */
#include "platform/Resources.h"

#include <unordered_map>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"

namespace {
// Paths hash and compare as views, so a lookup makes no string.
struct PathHash {
  using is_transparent = void;
  size_t operator()(std::string_view path) const { return std::hash<std::string_view>()(path); }
};
// Both is_transparent in the hash and equal_to<> are needed for find to take a string_view; with
// either missing the lookups would not compile.
template <class T>
using ByPath = std::unordered_map<std::string, T, PathHash, std::equal_to<>>;

// Looked up by path while the game plays (every soldier asks for its skin
// and its colour), never walked in order: hashed.
struct Registry {
  ByPath<std::unique_ptr<SceneObject>> templates;
  ByPath<Material> materials;
  ByPath<std::shared_ptr<const Picture>> pictures;
  ByPath<SoundClip> sounds;
  ByPath<MeshData> meshes;
};
Registry& Reg() {
  static Registry r;
  return r;
}
bool& Kept() {
  static bool kept = false;
  return kept;
}

// Points at the value inside the map; later additions may rehash but do not move it.
template <class Map>
auto* Lookup(Map& map, std::string_view path, const char* what) {
  auto it = map.find(path);
  if (it == map.end()) {
    Log::Error(std::string("Resources: no ") + what + " at \"" + std::string(path) + "\"");
    // The cast gives both returns the same type, which the deduced auto* requires.
    return static_cast<decltype(&it->second)>(nullptr);
  }
  return &it->second;
}
}  // namespace

namespace Resources {
SceneObject* AddTemplate(const std::string& path, std::unique_ptr<SceneObject> tmpl) {
  SceneObject* raw = tmpl.get();
  // Replacing an entry destroys the template it held, along with its children.
  Reg().templates[path] = std::move(tmpl);
  return raw;
}

SceneObject* NewTemplate(const std::string& path, const std::string& name) {
  return AddTemplate(path, std::make_unique<SceneObject>(name));
}

SceneObject* NewTemplateChild(SceneObject* parent, const std::string& name) {
  // CreateObject copies the parent's in-scene flag, which keeps the child outside the scene; a
  // null parent would make a scene root instead.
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

SceneObject* Template(std::string_view path) {
  auto* p = Lookup(Reg().templates, path, "template");
  return p ? p->get() : nullptr;
}
const Material* LoadMaterial(std::string_view path) {
  return Lookup(Reg().materials, path, "material");
}
const Picture* LoadPicture(std::string_view path) {
  const auto* p = Lookup(Reg().pictures, path, "picture");
  return p ? p->get() : nullptr;
}
const SoundClip* LoadSound(std::string_view path) { return Lookup(Reg().sounds, path, "sound"); }
SceneObject* FindTemplate(std::string_view path) {
  auto& templates = Reg().templates;
  auto it = templates.find(path);
  return it == templates.end() ? nullptr : it->second.get();
}
const MeshData* Mesh(std::string_view name) {
  auto it = Reg().meshes.find(name);
  return it == Reg().meshes.end() ? nullptr : &it->second;
}

// Meshes are not consulted, so a name registered only as a mesh gives false.
bool Has(std::string_view path) {
  const Registry& r = Reg();
  return r.templates.contains(path) || r.materials.contains(path) || r.pictures.contains(path) ||
         r.sounds.contains(path);
}

void KeepThroughClear(bool keep) { Kept() = keep; }

// Scene::Reset deletes the old scene before calling this, so copies still waiting to make their
// children from a template are gone before it is.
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
