#include "sdl/EffectPass.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "sdl/RenderMath.h"

namespace {

// Below this edge length (pixels) an effect's spark cube is drawn as a fleck.
constexpr float kFleckPixels = 8.0f;
// Below this radius (pixels) a sphere (a drop, a puff) is drawn as the tiny
// one.
constexpr float kTinyPixels = 6.0f;

enum Kind { kSmoke, kWin, kDye, kMeet };

}  // namespace

void EffectPass::BeginFrame() {
  sphere_ = world_.Mesh("sphere");
  cube_ = world_.Mesh("cube");
  ring_ = world_.Mesh("ring");
  fleck_ = world_.Mesh("fleck");
  tiny_ = Resources::Mesh("sphere_tiny") ? world_.Mesh("sphere_tiny") : nullptr;
  bursts_.clear();
}

int EffectPass::SmallPieces(int kind) {
  switch (kind) {
    case kSmoke: return 10;
    case kWin: return 90;
    case kDye: return 6;
    default: return 8;
  }
}

void EffectPass::PutSphere(const Vec3& pos, float scale, const Color& c) {
  GpuMesh* m = tiny_ && scale * 0.5f * frame_.worldToPixels < kTinyPixels ? tiny_ : sphere_;
  Put(m, pos, {0, 0, 0}, {scale, scale, scale}, c);
}

void EffectPass::Put(GpuMesh* m, const Vec3& pos, const Vec3& euler, const Vec3& scale,
                     const Color& c) {
  if (m) world_.Add(m, Mat4::TRS(pos, euler, scale), c, {0, 0, 0, 1});
}

void EffectPass::Add(const SceneObject& o, const ParticleEffect& p) {
  if (!p.playing || p.duration <= 0) return;
  const float t = float(Time::time() - p.startTime);
  if (t < 0 || t > p.duration) return;
  const std::string& kind = p.kind;
  int k = kMeet;
  if (kind.find("smoke") != std::string::npos) k = kSmoke;
  else if (kind.find("win") != std::string::npos) k = kWin;
  else if (kind.find("dye") != std::string::npos || kind.find("ranse") != std::string::npos) k = kDye;
  bursts_.push_back({&o, &p, t, k});
}

void EffectPass::Emit() {
  int small = 0;
  for (const Burst& b : bursts_) small += SmallPieces(b.kind);
  const int n = int(bursts_.size());
  const EffectShare share = ShareEffectBudget(n, small, kPieceBudget);
  SmallPieceDealer dealer(share.smallShare);
  for (int j = 0; j < n; ++j) {
    const Burst& b = bursts_[size_t(j)];
    Draw(b, KeptPiece(j, n, share.leads), dealer.Next(SmallPieces(b.kind)));
  }
  bursts_.clear();
}

void EffectPass::Draw(const Burst& b, bool lead, int keep) {
  const SceneObject& o = *b.object;
  const ParticleEffect& p = *b.effect;
  const float t = b.age;
  const float k = t / p.duration;  // 0..1 over the effect's life
  const Vec3 at = o.position();
  const uint32_t seed = uint32_t(o.id()) * 131u + uint32_t(p.playCount);
  Color c = p.color;
  // The small pieces this burst keeps (`keep`) are spread evenly over its n.
  const int n = SmallPieces(b.kind);
  if (b.kind == kSmoke) {
    // Capture: a ring in the new holder's colour sweeping out over the
    // ground, with puffs of smoke thrown up around it.
    const float s = 0.5f + 1.6f * Smooth01(k * 1.3f);
    Color rc = c;
    rc.a = 0.85f * (1 - k);
    if (lead) Put(ring_, at + Vec3{0, 0.05f, 0}, {0, 0, 0}, {s, 1, s}, rc);
    for (uint32_t i = 0; i < 10; ++i) {
      if (!KeptPiece(int(i), n, keep)) continue;
      const float ang = (i + Hash01(seed, i) * 0.6f) * 6.2831853f / 10;
      const float dist = 0.35f + 0.9f * Smooth01(k) * (0.7f + 0.3f * Hash01(seed, i + 50));
      const float up = 0.2f + 0.7f * k * Hash01(seed, i + 90);
      const float ps = (0.28f + 0.12f * Hash01(seed, i + 20)) * (1 - k * 0.7f);
      Color pc{0.92f, 0.92f, 0.95f, 0.8f * (1 - k)};
      PutSphere(at + Vec3{std::cos(ang) * dist, up, std::sin(ang) * dist}, ps, pc);
    }
  } else if (b.kind == kWin) {
    // Confetti: a burst of spinning flakes that fall back down.
    static const Color kConfetti[] = {{0.20f, 0.55f, 1.0f, 1},  {1.0f, 0.35f, 0.20f, 1},
                                      {1.0f, 0.85f, 0.15f, 1},  {0.65f, 0.35f, 0.95f, 1},
                                      {0.30f, 0.85f, 0.45f, 1}, {1, 1, 1, 1}};
    for (uint32_t i = 0; i < 90; ++i) {
      if (!KeptPiece(int(i), n, keep)) continue;
      const float ang = Hash01(seed, i) * 6.2831853f;
      const float speed = 2.5f + 4.0f * Hash01(seed, i + 1000);
      const float vy = 5.0f + 6.0f * Hash01(seed, i + 2000);
      const float tt = t * 1.2f;
      const Vec3 pos = at + Vec3{std::cos(ang) * speed * tt, vy * tt - 6.0f * tt * tt,
                                 std::sin(ang) * speed * tt};
      Color fc = kConfetti[i % 6];
      fc.a = k > 0.75f ? (1 - k) * 4 : 1.0f;
      const float spin = t * (200 + 300 * Hash01(seed, i + 3000));
      Put(cube_, pos, {spin, spin * 0.7f, spin * 0.3f}, {0.22f, 0.04f, 0.14f}, fc);
    }
    Color flash = c;
    flash.a = 0.5f * (1 - k);
    const float fs = 1 + 5 * Smooth01(k * 2);
    if (lead) Put(ring_, at, {0, 0, 0}, {fs, 1, fs}, flash);
  } else if (b.kind == kDye) {
    // A splash of paint on the tile: a flat ring and a few drops.
    const float s = 0.3f + 0.8f * Smooth01(k * 1.5f);
    Color rc = c;
    rc.a = 0.9f * (1 - k);
    if (lead) Put(ring_, at + Vec3{0, 0.06f, 0}, {0, 0, 0}, {s, 1, s}, rc);
    for (uint32_t i = 0; i < 6; ++i) {
      if (!KeptPiece(int(i), n, keep)) continue;
      const float ang = (i + Hash01(seed, i)) * 6.2831853f / 6;
      const float d = 0.15f + 0.45f * Smooth01(k);
      const float up = 0.5f * std::sin(std::min(k * 3.14159f, 3.14159f)) * Hash01(seed, i + 7);
      const float ds = 0.12f * (1 - k * 0.5f);
      PutSphere(at + Vec3{std::cos(ang) * d, 0.1f + up, std::sin(ang) * d}, ds, rc);
    }
  } else {
    // Meeting of two soldiers ("meet", "yan") and anything else: a quick
    // white flash with sparks in the effect's colour.
    Color fc{1, 1, 1, 0.7f * (1 - k)};
    const float fs = 0.25f + 0.5f * Smooth01(k * 2);
    if (lead) PutSphere(at + Vec3{0, 0.15f, 0}, fs, fc);
    Color sc = c;
    sc.a = 1 - k;
    for (uint32_t i = 0; i < 8; ++i) {
      if (!KeptPiece(int(i), n, keep)) continue;
      const float ang = (i + Hash01(seed, i) * 0.5f) * 6.2831853f / 8;
      const float d = 0.1f + 0.55f * Smooth01(k);
      const float ss = 0.09f * (1 - k * 0.6f);
      // A spark a few pixels wide is drawn as a fleck (see Meshes.cpp).
      GpuMesh* spark = ss * frame_.worldToPixels < kFleckPixels && fleck_ ? fleck_ : cube_;
      Put(spark, at + Vec3{std::cos(ang) * d, 0.15f + 0.3f * k, std::sin(ang) * d},
          {45, ang * 57.3f, 0}, {ss, ss, ss}, sc);
    }
  }
}
