#pragma once
// Where the soldier pass gets its soldiers from. Soldiers are scene objects
// today, so the scene walk hands each one to TakeSoldier, which reads the
// few numbers the pass needs and tells the walk to leave the soldier's model
// alone. A simulation that keeps its marching soldiers as plain records can
// fill the same list straight from them instead.

#include <vector>

#include "platform/Engine.h"

/// One soldier as the soldier pass draws it.
struct SoldierInstance {
  Vec3 position;  // world position of the model's base
  float heading;  // degrees about the vertical axis; 0 faces +z (up the map)
  float scale;    // uniform scale of the model
  int skin;       // the skin's mesh "soldier<skin>"
  Color color;    // the camp's material colour
  Color emission;
};

/// When `o` is a soldier whose model stands upright and wears one of the
/// soldier meshes, adds it to `out` (unless its model is hidden) and returns
/// its "Model" child, which the scene walk must then skip; otherwise null,
/// and the walk draws the soldier's parts as any other objects.
const SceneObject* TakeSoldier(const SceneObject& o, std::vector<SoldierInstance>& out);
