#pragma once
// The effect pass: each playing particle effect of the scene as a short
// procedural burst (a ring or a flash, then puffs, drops, sparks or
// confetti) whose pieces go to the world pass as instances of the primitive
// meshes. Every piece follows from the effect's age and a hash of its
// object, so a burst looks the same however often it is drawn.
//
// A frame in which a whole army meets or dyes the ground at once holds
// hundreds of bursts; their pieces are capped (kPieceBudget, see
// EffectBudget.h) so that the total stays within the budget.

#include <vector>

#include "platform/Engine.h"
#include "sdl/EffectBudget.h"
#include "sdl/RenderFrame.h"
#include "sdl/WorldPass.h"

class EffectPass {
 public:
  EffectPass(RenderFrame& frame, WorldPass& world) : frame_(frame), world_(world) {}
  /// Looks up the primitives the bursts are made of (once a frame: a new
  /// scene may have filled the registry anew).
  void BeginFrame();
  /// Pieces of all bursts of one batch, at most.
  static constexpr int kPieceBudget = 600;

  /// Takes the effect `p` played by `o` into this batch (the objects must
  /// live until Emit).
  void Add(const SceneObject& o, const ParticleEffect& p);
  /// Hands the pieces of this batch's bursts, within the budget, to the
  /// world pass, and forgets the bursts.
  void Emit();


 private:
  struct Burst {
    const SceneObject* object;
    const ParticleEffect* effect;
    float age;  // seconds
    int kind;   // see SmallPieces
  };
  /// The small pieces of a kind of burst (besides its one lead piece).
  static int SmallPieces(int kind);
  void Draw(const Burst& b, bool lead, int keep);
  void Put(GpuMesh* m, const Vec3& pos, const Vec3& euler, const Vec3& scale, const Color& c);
  /// A sphere of `scale`, the tiny version when it is a few pixels across.
  void PutSphere(const Vec3& pos, float scale, const Color& c);

  std::vector<Burst> bursts_;
  RenderFrame& frame_;
  WorldPass& world_;
  GpuMesh* sphere_ = nullptr;
  GpuMesh* cube_ = nullptr;
  GpuMesh* ring_ = nullptr;
  GpuMesh* fleck_ = nullptr;
  GpuMesh* tiny_ = nullptr;
};
