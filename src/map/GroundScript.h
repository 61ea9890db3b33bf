#pragma once
// A ground tile: the floor of one walkable cell. Its tag names the camp that
// holds the cell ("Ground" unheld, "Our", "Enemy1".."Enemy3", "Fort") and its
// material shows that camp's colour. Soldiers and shells dye it through
// Lighting, which also plays a short pulse: the tile shrinks by 0.06 and
// grows back in three steps of 0.1 seconds.

#include <string>

#include "platform/Component.h"
#include "platform/Features.h"
#include "platform/Math.h"
#include "platform/Sequence.h"

class GroundScript : public ComponentOf<GroundScript> {
 public:
  /// The starting material chosen by setMaterialByType.
  Material material;
  /// Filled by getGroundMaterial with the renderer's current material.
  Material material2;
  /// The type text the tile was made with.
  std::string groundState = "Ground";
  /// Starting materials per camp, set on the template.
  Material ground;
  Material our;
  Material Enemy1;
  Material Enemy2;
  Material Enemy3;
  /// The tile's horizontal local scales when it started.
  float scalex = 0;
  float scalez = 0;
  /// True while a pulse runs.
  bool light = false;

  void Start() override;

  /// The tile's starting look for a type ("Ground", "Our", "Enemy1".."Enemy3";
  /// anything else looks like "Ground"); remembers the type in groundState.
  /// The tag is not changed. Called by map construction.
  void setMaterialByType(const std::string& _type);
  /// The starting material for a type.
  const Material& getMaterial(const std::string& _type) const;
  /// Sets the renderer's first material.
  void setMaterial(const Material& targetMaterial);
  const std::string& getGroundState() const { return groundState; }
  void setGroundState(const std::string& value) { groundState = value; }
  /// Dyed material for a tag: "Material/Round0" (unheld, "Fort" and unknown
  /// tags) or "Material/Round1".."Material/Round4" for "Our", "Enemy1".."Enemy3".
  /// Null (logged by the registry) when the resource is missing.
  const Material* GetRoundMesh(const std::string& tag) const;
  /// Dyes the tile in tag's colour and starts a pulse. The caller sets the
  /// tile's tag first. Called by soldiers and shells.
  void Lighting(const std::string& tag);
  /// Sets the tile's tag, then Lighting(tag).
  void setGroudState(const std::string& tag);
  /// The pulse: scales (scalex - 0.06 + 0.02 i, 0.1, scalez - 0.06 + 0.02 i)
  /// for i = 0, 1, 2, 0.1 s each, then the full size; stops early once light
  /// goes false (another pulse finished).
  Sequence Rise();
  Vec3 getGroundPos() const;
  /// Stores the renderer's current first material in material2 and returns it.
  Material getGroundMaterial();

 private:
  // Whether scalex/scalez were taken already (a tile dyed before its Start
  // takes them at the first dye, and Start then keeps them).
  bool scaleTaken_ = false;
  void takeScale();
};
