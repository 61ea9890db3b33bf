#pragma once
// Where the soldier pass gets its soldiers from. A marching soldier is one
// scene object drawn as its stand-in (its skin's mesh, camp colour and
// heading, held on the object): TakeStandIn reads it straight into the list.
// A soldier whose parts were made (its model and skin, once something asked
// for them) is noted by the scene walk (SoldierModel), which leaves its model
// alone, and FillSoldiers then reads the few numbers the pass needs.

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

/// Adds the stand-in `look` of `o` to `out` when it is a soldier's (one of
/// the soldier meshes, opaque, turned about the vertical only, on an object
/// that stands upright and evenly scaled); false, leaving it to the world
/// pass, otherwise.
bool TakeStandIn(const SceneObject& o, const StandIn& look, std::vector<SoldierInstance>& out);

/// The "Model" child of `o` when `o` is a soldier ("Soldier..." with a child
/// "Model"), else null. Cheap: the scene walk asks it of every object, and
/// leaves the model of a soldier to FillSoldiers.
const SceneObject* SoldierModel(const SceneObject& o);

/// Reads the soldiers the walk found (their objects, in walking order):
/// those whose model stands upright and wears one of the soldier meshes go to
/// `out` (none for a hidden model); the models of the others go to `others`,
/// to be drawn as any objects are.
void FillSoldiers(const std::vector<const SceneObject*>& soldiers,
                  std::vector<SoldierInstance>& out, std::vector<const SceneObject*>& others);
