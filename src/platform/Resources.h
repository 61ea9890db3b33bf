#pragma once
// Resources by path: templates (scene objects kept outside the scene),
// materials, pictures, sound clips and meshes. The game's content code fills
// the registry at start (src/content). An unknown path gives null with one
// error log line naming the path, and callers cope.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Features.h"
#include "platform/Math.h"

class SceneObject;

/// RGBA8 picture, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

/// Mono 16-bit PCM clip.
struct SoundClip {
  int sampleRate = 44100;
  std::vector<int16_t> samples;
  float seconds() const { return sampleRate ? float(samples.size()) / sampleRate : 0.f; }
};

/// Triangle mesh: positions, normals and per-vertex colours (multiplied by
/// the material colour when drawn), indexed triangles.
struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Color> colors;  // empty: white
  std::vector<uint32_t> indices;
};

namespace Resources {
/// Registers a template under a path; the registry owns it. The template is
/// not part of the scene: it never starts, steps or collides.
SceneObject* AddTemplate(const std::string& path, std::unique_ptr<SceneObject> tmpl);
/// Makes an empty template object owned by the registry (for building templates in code).
SceneObject* NewTemplate(const std::string& path, const std::string& name);
/// Makes a child of a template object (also outside the scene).
SceneObject* NewTemplateChild(SceneObject* parent, const std::string& name);
void AddMaterial(const std::string& path, const Material& m);
void AddPicture(const std::string& path, Picture p);
/// Registers a picture that its maker keeps too (the content's pictures,
/// registered again by every new scene): shared, not copied.
void AddPicture(const std::string& path, std::shared_ptr<const Picture> p);
void AddSound(const std::string& path, SoundClip c);
void AddMesh(const std::string& name, MeshData m);

/// Lookups: null (with one error log line) when the path is unknown. A
/// path given as a literal is looked up as it is, without a string made of it.
SceneObject* Template(std::string_view path);
const Material* LoadMaterial(std::string_view path);
const Picture* LoadPicture(std::string_view path);
const SoundClip* LoadSound(std::string_view path);
/// Meshes are looked up by the renderer; null without a log line.
const MeshData* Mesh(std::string_view name);
/// A template, or null without a log line: one look-up where code that
/// copies a template only when there is one would ask Has and Template.
SceneObject* FindTemplate(std::string_view path);
/// Whether a path is known, without a log line.
bool Has(std::string_view path);
/// Forgets everything registered, unless KeepThroughClear holds it.
void Clear();
/// While set, Clear (which every Scene::Reset calls) keeps the registry as it
/// is: a process that plays many games in a row makes its content once.
/// Play never changes a template (copies are made and changed), so a game
/// started over kept content plays as one started over fresh content.
void KeepThroughClear(bool keep);
}  // namespace Resources
