#pragma once
// The effect pass: each playing particle effect of the scene as a short
// procedural burst (a ring, puffs, sparks or confetti) whose pieces go to the
// world pass as instances of the primitive meshes. Every piece follows from
// the effect's age and a hash of its object, so a burst looks the same
// however often it is drawn.

#include "platform/Engine.h"
#include "sdl/RenderFrame.h"
#include "sdl/WorldPass.h"

class EffectPass {
 public:
  EffectPass(RenderFrame& frame, WorldPass& world) : frame_(frame), world_(world) {}
  /// Looks up the primitives the bursts are made of (once a frame: a new
  /// scene may have filled the registry anew).
  void BeginFrame();
  /// Adds the pieces of `p`, played by `o`, at the effect's current age.
  void Add(const SceneObject& o, const ParticleEffect& p);

 private:
  void Put(GpuMesh* m, const Vec3& pos, const Vec3& euler, const Vec3& scale, const Color& c);

  RenderFrame& frame_;
  WorldPass& world_;
  GpuMesh* sphere_ = nullptr;
  GpuMesh* cube_ = nullptr;
  GpuMesh* ring_ = nullptr;
  GpuMesh* fleck_ = nullptr;
};
