#pragma once
// Plain data that a scene object may carry besides its components: a mesh
// renderer with materials, a text label, an interface element, a trigger
// shape, a camera, a particle effect, an animator and a sound source. The
// simulation writes them; the renderer and the audio backend only read them.
// A copy of an object copies all of them by value.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Material.h"
#include "platform/Math.h"

/// Draws a mesh from the mesh registry (Resources::AddMesh) with materials.
struct MeshRenderer {
  std::string mesh;        // mesh name, e.g. "cube"
  MaterialList materials;  // the first one is the one the game dyes
  bool enabled = true;
};

/// A text label: in the world (troop counts) or in the interface.
struct TextLabel {
  std::string text;
  float size = 1.0f;  // world units (world label) or pixels of line height (interface)
  Color color{1, 1, 1, 1};
  bool bold = false;
};

/// An interface element. Its object's local position is in pixels from the
/// parent's centre (the screen's centre for top-level elements); size is the
/// rectangle in pixels.
struct UiElement {
  Vec2 size{100, 100};
  std::string picture;          // picture resource path
  std::string overridePicture;  // when set, shown instead of picture
  Color color{1, 1, 1, 1};
  float fillAmount = 1.0f;      // 0..1, the shown part runs from the right end (the drag arrow's head)
  /// Share of the picture at its right end (the drag arrow's head) that a
  /// partly filled image draws at the picture's own proportions; the rest
  /// of the shown part stretches. 0: the whole shown part stretches.
  float fillCapShare = 0;
  /// Drawn under the troop counts of the world (the drag arrow, so that it
  /// never hides a count), still over the world itself.
  bool underWorldLabels = false;
  bool catchesPointer = true;   // takes part in the hit test
  bool isInputField = false;    // a text input field; its text is in inputText
  std::string inputText;
  /// Called when the pointer is pressed and released over the element.
  std::function<void()> onClick;
};

/// A trigger shape for contacts and ray tests. Centre and size are in the
/// object's own space and follow its world position and scale (rotation is
/// ignored: shapes are axis-aligned).
struct TriggerShape {
  enum class Kind { Box, Sphere };
  Kind kind = Kind::Box;
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};  // box edge lengths
  float radius = 0.5f; // sphere radius
  bool enabled = true;
};

/// Orthographic camera. It looks along its object's forward axis (+z turned
/// by the object's rotation) with the object's up axis up.
struct CameraData {
  float orthographicSize = 5.0f;  // half the view height in world units
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  Color background{0.1f, 0.1f, 0.12f, 1};
};

/// A particle effect; the renderer draws it from its kind while it plays.
struct ParticleEffect {
  std::string kind;        // e.g. "smoke", "win", "meet"
  Color color{1, 1, 1, 1};
  float duration = 1.0f;   // seconds
  bool playing = false;
  double startTime = 0;    // Time::time() at the last play()
  int playCount = 0;
  void play();
  void stop() { playing = false; }
};

/// Animation states played by name.
struct Animator {
  std::string state;       // last state played
  int layer = 0;
  float normalizedTime = 0;
  double startTime = 0;
  int playCount = 0;
  void play(const std::string& name, int layer, float normalizedTime);
};

/// What the renderer draws for an object whose children are still to be made
/// (SceneObject's children on demand): one mesh in one colour, offset and
/// turned from the object. Once the children are made they are drawn instead.
struct StandIn {
  std::string mesh;
  Color color{1, 1, 1, 1};
  Color emission{0, 0, 0, 1};
  Vec3 offset{0, 0, 0};
  Vec3 turn{0, 0, 0};  // Euler angles in degrees
  bool shown = true;
};

struct SoundClip;

/// A sound source: a clip, play and stop. The audio backend mixes playing sources.
struct SoundSource {
  std::string clip;  // sound resource path, empty for none
  bool loop = false;
  float volume = 1.0f;
  bool playing = false;
  int playCount = 0;  // plays so far (tests and the backend read it)
  void play();
  void stop();
};
