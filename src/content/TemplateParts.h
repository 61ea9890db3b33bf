#pragma once
// Small pieces that the content code puts on template objects: a mesh with
// its one material, and an axis-aligned trigger box.

#include "platform/Features.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace TemplateParts {

/// Draws the object with a registered mesh and one material (the one the
/// game dyes).
inline void Draw(SceneObject* o, const char* mesh, const Material& m) {
  MeshRenderer* r = o->addRenderer();
  r->mesh = mesh;
  r->materials = {m};
}

/// Gives the object a trigger box; centre and size in its own space.
inline void Box(SceneObject* o, Vec3 center, Vec3 size) {
  TriggerShape* s = o->addShape();
  s->kind = TriggerShape::Kind::Box;
  s->center = center;
  s->size = size;
}

}  // namespace TemplateParts
