#pragma once
// Ray tests against trigger shapes, and the camera's conversions between
// world and screen. Contacts themselves are found by the scene in step 5 of
// every frame (shapes at rest kept in a table between frames, see
// ContactTable.h, then exact overlap tests); a begin is
// reported once per overlap, to both objects, in a deterministic order
// (pairs sorted by the objects' creation numbers). Objects that are hidden,
// destroyed or marked for destruction take no part; their pairs end without
// an exit call. An object made during a frame joins the contacts in the next
// frame, after its components have started. Only started components hear of
// contacts.

#include <string>

#include "platform/Math.h"

class SceneObject;

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

namespace Physics {
/// The nearest object on `layer` whose trigger shape the ray hits within
/// maxDistance, or null.
SceneObject* Raycast(const Ray& ray, float maxDistance, const std::string& layer = "Default");
/// Number of shapes that took part in the last contact step (benchmarks).
int LastContactShapeCount();
/// Number of overlapping pairs after the last contact step (benchmarks).
int LastContactPairCount();
/// Runs the contact step (step 5 of a frame) alone on the current scene;
/// benchmarks time it. Scene::Step calls it itself.
void RunContactStep();
}  // namespace Physics

/// Conversions through an orthographic camera object (its CameraData, world
/// position and rotation) and the current screen size. Screen points are
/// pixels with (0, 0) at the bottom left; z is the depth along the camera's
/// forward axis in world units.
namespace CameraMath {
Vec3 WorldToScreenPoint(const SceneObject& camera, const Vec3& world);
Vec3 ScreenToWorldPoint(const SceneObject& camera, const Vec3& screen);
Ray ScreenPointToRay(const SceneObject& camera, const Vec2& screen);
/// The camera's view and projection as column-major 4x4 matrices for a
/// given aspect (width / height); the renderer uses them.
void ViewProjection(const SceneObject& camera, float aspect, float view[16], float proj[16]);
}  // namespace CameraMath
