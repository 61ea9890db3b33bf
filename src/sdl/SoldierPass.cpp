/*
 * Turns the frame's soldier list into one merged batch. For each soldier, Draw tests the view,
 * picks a mesh by its size in pixels, and takes the turned and lit pose from a cache keyed by mesh
 * and whole degree. A soldier that repeats one already drawn on its pixel is skipped; for the
 * others the pose is copied, scaled and moved into the batch. The poses depend on the camera's
 * facing and the light, so Draw settles view_ before it asks for one.
 */
#include "sdl/SoldierPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sdl/RenderMath.h"

// The small tolerance absorbs rounding in the matrix; an exact comparison could throw away every
// pose for a camera that stands still.
bool SoldierPass::View::operator==(const View& o) const {
  auto near = [](const Vec3& a, const Vec3& b) {
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f &&
           std::fabs(a.z - b.z) < 1e-5f;
  };
  return orthographic == o.orthographic && near(facing, o.facing) && near(light, o.light);
}

// Keeps up to eight materials per pose and drops the one added first. The returned reference holds
// only until the next call on this pose, since adding or erasing moves the entries.
const std::vector<uint16_t>& SoldierPass::Pose::ChannelsFor(const Color& c, const Color& e) {
  for (const Dyed& d : dyed)
    if (d.color == c && d.emission == e) return d.channels;
  if (dyed.size() >= 8) dyed.erase(dyed.begin());
  Dyed d;
  d.color = c;
  d.emission = e;
  const size_t n = light.size() / 4;
  d.channels.resize(n * 4);
  // The light of the world pass's merged meshes, for this material.
  for (size_t i = 0; i < n; ++i) {
    const float* l = &light[i * 4];
    // Emission is added after the light, so it shows in shade too: light 0.5, colour 0.8 and
    // emission 0.1 give 0.5. Alpha takes no emission.
    d.channels[i * 4 + 0] = MergedBatch::Channel(l[0] * c.r + e.r);
    d.channels[i * 4 + 1] = MergedBatch::Channel(l[1] * c.g + e.g);
    d.channels[i * 4 + 2] = MergedBatch::Channel(l[2] * c.b + e.b);
    d.channels[i * 4 + 3] = MergedBatch::Channel(l[3] * c.a);
  }
  dyed.push_back(std::move(d));
  return dyed.back().channels;
}

GpuMesh* SoldierPass::MeshOfSkin(int skin) {
  if (skin <= 0) return nullptr;
  if (size_t(skin) >= skins_.size()) skins_.resize(size_t(skin) + 1, nullptr);
  // Looked up every frame (cheap, a handful of skins): a new scene may have
  // filled the registry anew, and the world pass then refreshes its copy.
  if (!skins_[size_t(skin)]) skins_[size_t(skin)] = world_.Mesh("soldier" + std::to_string(skin));
  return skins_[size_t(skin)];
}

SoldierPass::Pose& SoldierPass::PoseOf(GpuMesh* m, int degrees) {
  // The heading must be 0 to 359, which fits the low 9 bits (below 512) and so stays clear of the
  // mesh's bits.
  const uint64_t key = (uint64_t(reinterpret_cast<uintptr_t>(m)) << 9) | uint64_t(degrees);
  auto it = poses_.find(key);
  if (it != poses_.end()) return it->second;
  // References into an unordered_map survive later insertions, so a pose keeps its address until
  // poses_ is cleared; DrawnBefore uses that address as the pose's identity.
  Pose& pose = poses_[key];
  const Mat3 turn = Mat3::FromEulerDegrees({0, float(degrees), 0});
  const size_t nv = m->cpuVertices.size() / GpuMesh::kFloats;
  const float* v = m->cpuVertices.data();
  std::vector<Vec3> at(nv), normal(nv);
  for (size_t i = 0; i < nv; ++i) {
    const float* p = v + i * GpuMesh::kFloats;
    at[i] = turn * Vec3{p[0], p[1], p[2]};
    normal[i] = turn * Vec3{p[3], p[4], p[5]};
  }
  // Maps a mesh vertex to its place in the pose. UINT32_MAX means not copied yet, so shared
  // vertices are stored once and those of dropped faces not at all.
  std::vector<uint32_t> remap(nv, UINT32_MAX);
  const Vec3 L = view_.light;
  for (size_t k = 0; k + 2 < m->cpuIndices.size(); k += 3) {
    const uint32_t a = m->cpuIndices[k], b = m->cpuIndices[k + 1], c = m->cpuIndices[k + 2];
    // Faces turned away from the camera are dropped here, as the world
    // pass drops them for its merged meshes (clockwise on the screen is the
    // front); with a camera that is not orthographic the GL decides.
    if (view_.orthographic &&
        !(Vec3::Dot(Vec3::Cross(at[b] - at[a], at[c] - at[a]), view_.facing) < 0))
      continue;
    for (uint32_t j : {a, b, c}) {
      if (remap[j] == UINT32_MAX) {
        remap[j] = uint32_t(pose.positions.size() / 3);
        pose.positions.insert(pose.positions.end(), {at[j].x, at[j].y, at[j].z});
        Vec3 n = normal[j];
        const float len = n.magnitude();
        n = len > 1e-6f ? n / len : Vec3{0, 1, 0};
        // The light wraps past the edge of the lit side: a normal square to it still gets 0.4, and
        // zero is reached only at a dot product of -2/3.
        const float wrap = std::clamp(Vec3::Dot(n, L) * 0.6f + 0.4f, 0.0f, 1.0f);
        const float sky = 0.5f + 0.5f * n.y;
        // Runs from 0.28 (facing down, unlit) to 1.11 (facing up, fully lit), so a colour may pass
        // 1 here.
        const float f = 0.28f + 0.17f * sky + 0.66f * wrap;
        const float* p = v + j * GpuMesh::kFloats;
        pose.light.insert(pose.light.end(), {p[6] * f, p[7] * f, p[8] * f, p[9]});
      }
      pose.indices.push_back(remap[j]);
    }
  }
  return pose;
}

bool SoldierPass::DrawnBefore(int x, int y, const Pose& pose, const Color& c) {
  uint32_t bits[4];
  std::memcpy(bits, &c, sizeof bits);
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (uint64_t v : {uint64_t(uint32_t(x)) << 32 | uint32_t(y),
                     uint64_t(reinterpret_cast<uintptr_t>(&pose)), uint64_t(bits[0]) << 32 | bits[1],
                     uint64_t(bits[2]) << 32 | bits[3]}) {
    h ^= v;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  if (h == 0) h = 1;  // 0 marks an empty slot
  // The mask needs a power-of-two table, and the probe ends only at a match or an empty slot.
  // Draw's sizing leaves at least half the slots empty.
  const size_t mask = drawn_.size() - 1;
  for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
    if (drawn_[i] == h) return true;
    if (drawn_[i] == 0) {
      drawn_[i] = h;
      return false;
    }
  }
}

void SoldierPass::Draw() {
  if (list_.empty() || !world_.drawing()) return;
  // How the camera sees: for an orthographic view the screen area of a
  // triangle is its (unnormalised) normal dotted with the cross product of
  // the clip x and y rows.
  const float* vp = frame_.viewProj;
  View view;
  // These are the x, y and z factors of clip w; when all are zero, w is the same everywhere and
  // there is no perspective.
  view.orthographic = vp[3] == 0 && vp[7] == 0 && vp[11] == 0;
  const Vec3 rx{vp[0], vp[4], vp[8]}, ry{vp[1], vp[5], vp[9]};
  view.facing = Vec3::Cross(rx, ry);
  const float fl = view.facing.magnitude();
  if (fl > 0) view.facing = view.facing / fl;
  view.light = frame_.light;
  if (!(view == view_)) {
    poses_.clear();
    view_ = view;
  }

  // Room for every soldier at under half load.
  size_t slots = 64;
  while (slots < list_.size() * 2) slots *= 2;
  // 100 soldiers get 256 slots, as 128 is still below 200. Refilling with zeros also forgets the
  // last frame's soldiers.
  drawn_.assign(slots, 0);

  batch_.Begin();
  for (const SoldierInstance& s : list_) {
    GpuMesh* full = MeshOfSkin(s.skin);
    if (!full) continue;
    const float r = full->radius * s.scale;
    if (r <= 0) continue;
    if (!world_.InView(s.position + full->center * s.scale, r)) continue;
    GpuMesh* m = world_.Detail(full, r * frame_.worldToPixels);
    // Counts soldiers in view, including those skipped below; stats.soldiers counts only those
    // copied into the batch.
    ++frame_.stats.instances;
    // fmod keeps the sign, so -90 becomes 270 here, and 359.7 rounds to 360, which must wrap to 0.
    float h = std::fmod(s.heading, 360.0f);
    if (h < 0) h += 360.0f;
    int degrees = int(std::lround(h));
    if (degrees == 360) degrees = 0;
    Pose& pose = PoseOf(m, degrees);
    if (pose.indices.empty()) continue;
    const V4 clip = MulPoint(vp, s.position);
    const float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1.0f;
    // With floor, a base just left of the screen lands on pixel -1; plain truncation would merge
    // it with pixel 0.
    const int px = int(std::floor((clip.x / w + 1) * 0.5f * float(frame_.width)));
    const int py = int(std::floor((clip.y / w + 1) * 0.5f * float(frame_.height)));
    if (DrawnBefore(px, py, pose, s.color)) {
      ++frame_.stats.soldiersOverdrawn;
      continue;
    }
    const std::vector<uint16_t>& channels = pose.ChannelsFor(s.color, s.emission);
    const size_t nv = pose.positions.size() / 3, ni = pose.indices.size();
    MergedVertex* out = batch_.GrowVertices(nv);
    uint32_t* outI = batch_.GrowIndices(ni);
    // Pose indices start at 0, so they are shifted by the vertices already in the batch, read
    // before Commit adds this soldier's.
    const uint32_t base = uint32_t(batch_.vertexCount());
    const float* p = pose.positions.data();
    const float sc = s.scale;
    for (size_t i = 0; i < nv; ++i) {
      out[i].pos[0] = s.position.x + p[i * 3] * sc;
      out[i].pos[1] = s.position.y + p[i * 3 + 1] * sc;
      out[i].pos[2] = s.position.z + p[i * 3 + 2] * sc;
      std::memcpy(out[i].color, &channels[i * 4], sizeof out[i].color);
    }
    for (size_t k = 0; k < ni; ++k) outI[k] = base + pose.indices[k];
    batch_.Commit(nv, ni);
    ++frame_.stats.soldiers;
    frame_.stats.soldierTriangles += int(ni / 3);
  }
  batch_.Flush();
}
