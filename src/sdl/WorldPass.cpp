/*
 * Draws the scene's meshes, many copies at a time. Add drops a placed mesh that is out of view,
 * picks its detail level and files the copy in that mesh's opaque or transparent list, while used_
 * remembers which meshes hold copies. BeginDraw sorts both kinds into merged and instanced work,
 * uploads the instanced copies once and draws the opaque ones. EndDraw then blends the transparent
 * ones over them from the same upload, so it has to come second. Reset empties the lists, without
 * which the old copies would be drawn again.
 */
#include "sdl/WorldPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Log.h"
#include "sdl/GlProgram.h"
#include "sdl/RenderMath.h"

namespace {

// AppendMerged repeats this lighting on the CPU, so its numbers must change together with these,
// or a mesh would change shade when its copy count crosses the merge limit. With the light
// straight above, an upward face gets 0.28 + 0.17 + 0.66 = 1.11 times its colour and a downward
// face 0.28.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
out vec4 vColor;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 wp = m * vec4(aPos, 1.0);
  gl_Position = uViewProj * wp;
  vec3 n = mat3(m) * aNormal;
  float len = length(n);
  n = len > 1e-6 ? n / len : vec3(0.0, 1.0, 0.0);
  // Wrapped diffuse and a sky term: no face goes black, yet top, front and
  // sides of a box keep clearly different shades.
  float wrap = clamp(dot(n, uLightDir) * 0.6 + 0.4, 0.0, 1.0);
  float sky = 0.5 + 0.5 * n.y;
  vec3 base = aColor.rgb * iColor.rgb;
  vec3 c = base * (0.28 + 0.17 * sky + 0.66 * wrap) + iEmission.rgb;
  vColor = vec4(c, aColor.a * iColor.a);
}
)";

// Below these on-screen radii (pixels) a model uses its far version, or its
// middle one.
constexpr float kFarPixels = 24.0f;
constexpr float kMidPixels = 64.0f;

// Small meshes are placed and lit on the CPU and drawn merged (see
// MergedBatch): meshes up to this many vertices go that way once they have
// kMergeMinInstances instances.
constexpr size_t kMergeVertices = 96;
constexpr size_t kMergeMinInstances = 8;

}  // namespace

bool WorldPass::Init(std::string& error) {
  meshProgram_ = LinkProgram(kMeshVertex, kVertexColourFragment, error);
  if (!meshProgram_) return false;
  uViewProj_ = gl.GetUniformLocation(meshProgram_, "uViewProj");
  uLightDir_ = gl.GetUniformLocation(meshProgram_, "uLightDir");

  instances_.Create();
  return merged_.Init(error);
}

// The cached copy holds as long as the registry returns the same MeshData pointer; a different
// pointer rebuilds it. The result is null for a missing or empty mesh, and that is logged once per
// name even when the mesh is asked for every frame.
GpuMesh* WorldPass::Mesh(const std::string& name) {
  const MeshData* src = Resources::Mesh(name);
  auto it = meshes_.find(name);
  if (it != meshes_.end() && it->second->source == src && src) return it->second.get();
  if (!src || src->positions.empty() || src->indices.empty()) {
    if (!missing_.count(name)) {
      missing_.insert(name);
      Log::Error("renderer: no mesh \"" + name + "\"");
    }
    return nullptr;
  }
  // A new mesh, or the registry was filled again (a new scene): the GPU
  // copy is made or refreshed in place, so pointers to it stay good.
  GpuMesh* m = nullptr;
  if (it != meshes_.end()) {
    m = it->second.get();
  } else {
    // The map owns the mesh through a pointer, so the object keeps its address when the map grows.
    auto fresh = std::make_unique<GpuMesh>();
    m = fresh.get();
    m->name = name;
    gl.GenVertexArrays(1, &m->vao);
    gl.GenBuffers(1, &m->vbo);
    gl.GenBuffers(1, &m->ibo);
    meshes_[name] = std::move(fresh);
  }
  // The mesh being built may be the far or middle version of another one, so every mesh has to
  // look for its versions again.
  for (auto& [n, other] : meshes_) other->farLooked = false;
  m->source = src;
  const size_t n = src->positions.size();
  std::vector<float> v(n * GpuMesh::kFloats);
  Vec3 lo = src->positions[0], hi = lo;
  for (size_t i = 0; i < n; ++i) {
    const Vec3& p = src->positions[i];
    const Vec3 nn = i < src->normals.size() ? src->normals[i] : Vec3{0, 1, 0};
    const Color c = i < src->colors.size() ? src->colors[i] : Color{1, 1, 1, 1};
    // Ten floats a vertex: position, normal, colour. They match the 40-byte stride and the offsets
    // 0, 12 and 24 given to the GL below. Absent normals point up and absent colours are white.
    float* d = &v[i * GpuMesh::kFloats];
    d[0] = p.x, d[1] = p.y, d[2] = p.z;
    d[3] = nn.x, d[4] = nn.y, d[5] = nn.z;
    d[6] = c.r, d[7] = c.g, d[8] = c.b, d[9] = c.a;
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  // The sphere around the bounding box: a box of 2 x 2 x 1 has a diagonal of 3 and so a radius of
  // 1.5. A mesh that is a single point gets radius 0, and Add skips it.
  m->center = (lo + hi) * 0.5f;
  m->radius = (hi - lo).magnitude() * 0.5f;
  std::vector<uint32_t> idx;
  idx.reserve(src->indices.size());
  // AppendMerged uses these indices without a range check, so those past the last vertex are left
  // out here.
  for (uint32_t i : src->indices)
    if (i < n) idx.push_back(i);
  // Rounded down to whole triangles: 8 indices become 6.
  m->indexCount = GLsizei(idx.size() / 3 * 3);
  idx.resize(size_t(m->indexCount));
  m->cpuVertices = v;
  m->cpuIndices = idx;
  m->mergeable = n <= kMergeVertices;

  gl.BindVertexArray(m->vao);
  gl.BindBuffer(GL_ARRAY_BUFFER, m->vbo);
  gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
  gl.EnableVertexAttribArray(0);
  gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 40, reinterpret_cast<void*>(0));
  gl.EnableVertexAttribArray(1);
  gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 40, reinterpret_cast<void*>(12));
  gl.EnableVertexAttribArray(2);
  gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 40, reinterpret_cast<void*>(24));
  // The vertex array object records the index buffer binding, so this must happen while the vao is
  // bound.
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ibo);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
  // The per-instance attributes step once per copy. Their pointers are set in DrawMeshes, because
  // they depend on where a mesh's copies start in the shared buffer.
  for (int a = 3; a <= 8; ++a) {
    gl.EnableVertexAttribArray(GLuint(a));
    gl.VertexAttribDivisor(GLuint(a), 1);
  }
  gl.BindVertexArray(0);
  return m;
}

// Tests a sphere in clip space by widening each limit by the radius scaled to that axis. With w =
// 1, r = 2 and a row length of 0.1, a centre is kept up to 1.2. A w close to zero counts as 1.
bool WorldPass::InView(const Vec3& center, float r) {
  // Against the orthographic view volume.
  const float* viewProj = frame_.viewProj;
  const V4 clip = MulPoint(viewProj, center);
  const float w = std::fabs(clip.w) > 1e-6f ? std::fabs(clip.w) : 1.0f;
  if (std::fabs(clip.x) > w + r * RowLength(viewProj, 0) ||
      std::fabs(clip.y) > w + r * RowLength(viewProj, 1) ||
      std::fabs(clip.z) > w + r * RowLength(viewProj, 2)) {
    ++frame_.stats.culled;
    return false;
  }
  return true;
}

// The limits are exclusive: 23 pixels gives the far version, 24 the middle one, 64 the full mesh.
// An absent version falls through to the next finer one. The registry is asked first so that an
// absent version is not logged as an error. Building a version clears farLooked again, this mesh's
// included, so the look-up repeats once on the next call and then settles.
GpuMesh* WorldPass::Detail(GpuMesh* m, float pixels) {
  if (!m->farLooked) {
    m->farLooked = true;
    m->far = Resources::Mesh(m->name + "_far") ? Mesh(m->name + "_far") : nullptr;
    m->mid = Resources::Mesh(m->name + "_mid") ? Mesh(m->name + "_mid") : nullptr;
  }
  if (m->far && pixels < kFarPixels) return m->far;
  if (m->mid && pixels < kMidPixels) return m->mid;
  return m;
}

void WorldPass::Add(GpuMesh* m, const Mat4& world, const Color& c, const Color& e) {
  // Cull with the mesh's bounding sphere.
  const Vec3 center = world.transformPoint(m->center);
  // The lengths of the matrix columns are the scales along the three axes. The largest one is used
  // so that the sphere still holds a stretched model: scales 1, 3 and 2 turn a radius of 0.5 into
  // 1.5.
  const float sx = Vec3{world.m[0], world.m[1], world.m[2]}.magnitude();
  const float sy = Vec3{world.m[4], world.m[5], world.m[6]}.magnitude();
  const float sz = Vec3{world.m[8], world.m[9], world.m[10]}.magnitude();
  const float r = m->radius * std::max({sx, sy, sz});
  if (r <= 0) return;  // scaled to nothing (a tween from zero)
  if (!InView(center, r)) return;
  // A model a few pixels across is drawn from its far version when it has one.
  m = Detail(m, r * frame_.worldToPixels);
  MeshInstance in;
  std::memcpy(in.model, world.m, sizeof in.model);
  in.color = c;
  in.emission = e;
  // The copy's own alpha decides the pass; the alpha of the vertex colours plays no part.
  auto& list = c.a < 0.999f ? m->transparent : m->opaque;
  // Must run before the push: the lists are empty only for the first copy, which puts each mesh in
  // used_ once.
  if (m->opaque.empty() && m->transparent.empty()) used_.push_back(m);
  list.push_back(in);
}

void WorldPass::Reset() {
  for (GpuMesh* m : used_) {
    m->opaque.clear();
    m->transparent.clear();
  }
  used_.clear();
}

// With `more` set, the GL state is prepared even when no mesh was added. The decision is kept in
// drawing_ so that EndDraw does its half only when this half ran.
void WorldPass::BeginDraw(bool more) {
  drawing_ = frame_.haveCamera && (more || !used_.empty());
  if (!drawing_) return;
  gl.UseProgram(meshProgram_);
  gl.UniformMatrix4fv(uViewProj_, 1, GL_FALSE, frame_.viewProj);
  gl.Uniform3f(uLightDir_, frame_.light.x, frame_.light.y, frame_.light.z);
  gl.Enable(GL_DEPTH_TEST);
  gl.DepthFunc(GL_LEQUAL);
  gl.Disable(GL_BLEND);
  // Faces are wound counter-clockwise seen from outside in the game's
  // left-handed frame, which the camera's projection turns clockwise on
  // the screen. Faces turned away are dropped before they are rasterised.
  gl.Enable(GL_CULL_FACE);
  gl.FrontFace(GL_CW);
  gl.CullFace(GL_BACK);
  Prepare();
  DrawMeshes(false);
}

void WorldPass::EndDraw() {
  if (!drawing_) return;
  gl.Enable(GL_BLEND);
  // Alpha has its own factors so that blending over an opaque pixel leaves it opaque: 0.5 over 1
  // gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
  gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent faces are still hidden by opaque ones but do not hide each other. Depth writes
  // must come back on afterwards, since the mask also blocks clearing the depth buffer.
  gl.DepthMask(GL_FALSE);
  DrawMeshes(true);
  gl.DepthMask(GL_TRUE);
  gl.Disable(GL_CULL_FACE);
}

// Lays the copies of both passes end to end in one array. Opaque lists of 3 and 5 copies become
// ranges starting at 0 and 3, and the transparent ranges follow them.
void WorldPass::Prepare() {
  upload_.clear();
  ranges_.clear();
  for (int t = 0; t < 2; ++t) {
    Pass& p = passes_[t];
    p.toMerge.clear();
    p.rangeFirst = ranges_.size();
    for (GpuMesh* m : used_) {
      const auto& list = t ? m->transparent : m->opaque;
      if (list.empty()) continue;
      frame_.stats.instances += int(list.size());
      // Counted per list, so one mesh can be merged in one pass and instanced in the other.
      if (m->mergeable && list.size() >= kMergeMinInstances) {
        p.toMerge.push_back(m);
        continue;
      }
      ranges_.push_back({m, upload_.size(), list.size()});
      upload_.insert(upload_.end(), list.begin(), list.end());
    }
    p.rangeCount = ranges_.size() - p.rangeFirst;
  }
  instances_.Upload(GL_ARRAY_BUFFER, upload_.data(), upload_.size() * sizeof(MeshInstance));
}

void WorldPass::DrawMeshes(bool transparent) {
  const Pass& p = passes_[transparent ? 1 : 0];
  merged_.Begin();
  for (GpuMesh* m : p.toMerge) AppendMerged(*m, transparent ? m->transparent : m->opaque);
  merged_.Flush();
  if (p.rangeCount > 0) gl.UseProgram(meshProgram_);
  for (size_t r = p.rangeFirst; r < p.rangeFirst + p.rangeCount; ++r) {
    const Range& range = ranges_[r];
    gl.BindVertexArray(range.mesh->vao);
    // Attribute pointers take the buffer bound at the time of the call, and the vao does not
    // restore that binding.
    gl.BindBuffer(GL_ARRAY_BUFFER, instances_.id);
    // The draw call starts at the first instance the pointers show, so they are moved to each
    // range's own start. Within an instance the matrix fills bytes 0 to 63, the colour starts at
    // 64 and the emission at 80.
    const size_t base = range.first * sizeof(MeshInstance);
    for (int a = 0; a < 4; ++a)
      gl.VertexAttribPointer(GLuint(3 + a), 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                             reinterpret_cast<void*>(base + size_t(a) * 16));
    gl.VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                           reinterpret_cast<void*>(base + 64));
    gl.VertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                           reinterpret_cast<void*>(base + 80));
    gl.DrawElementsInstanced(GL_TRIANGLES, range.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                             GLsizei(range.count));
    ++frame_.stats.drawCalls;
  }
  gl.BindVertexArray(0);
}

void WorldPass::AppendMerged(const GpuMesh& m, const std::vector<MeshInstance>& list) {
  constexpr int kFloats = GpuMesh::kFloats;
  const size_t nv = m.cpuVertices.size() / kFloats;
  const size_t ni = m.cpuIndices.size() / 3 * 3;
  screen_.resize(nv);
  remap_.resize(nv);
  const float* v = m.cpuVertices.data();
  const uint32_t* idx = m.cpuIndices.data();
  const Vec3 L = frame_.light;
  for (const MeshInstance& in : list) {
    // Room for the whole model; faces turned away leave some of it unused.
    MergedVertex* const outV0 = merged_.GrowVertices(nv);
    uint32_t* const outI0 = merged_.GrowIndices(ni);
    uint32_t* outI = outI0;
    size_t outVertex = 0;
    const float* t = in.model;
    // Where each vertex lands on the screen. The GL would drop every face
    // turned away from the camera (clockwise on the screen is the front, see
    // Draw) after running the vertex shader on it; dropping them here first
    // halves what software GL has to shade and set up, for the same picture.
    float mvp[16];
    MulMat(frame_.viewProj, t, mvp);
    bool cull = true;
    for (size_t i = 0; i < nv; ++i) {
      const float* p = v + i * kFloats;
      const float x = mvp[0] * p[0] + mvp[4] * p[1] + mvp[8] * p[2] + mvp[12];
      const float y = mvp[1] * p[0] + mvp[5] * p[1] + mvp[9] * p[2] + mvp[13];
      const float w = mvp[3] * p[0] + mvp[7] * p[1] + mvp[11] * p[2] + mvp[15];
      // Dividing by a negative w would mirror the point and spoil the winding test, so one such
      // vertex turns off culling for the whole copy.
      if (!(w > 1e-6f)) cull = false;  // behind the eye: leave it to the GL's clipping
      const float iw = w != 0 ? 1.0f / w : 1.0f;
      screen_[i] = {x * iw, y * iw};
      remap_[i] = UINT32_MAX;
    }
    // The copy's vertices are numbered from here, as all copies share one index list.
    const uint32_t base = uint32_t(merged_.vertexCount());
    uint32_t count = 0;
    const float cr = in.color.r, cg = in.color.g, cb = in.color.b, ca = in.color.a;
    for (size_t k = 0; k < ni; k += 3) {
      const uint32_t a = idx[k], b = idx[k + 1], c = idx[k + 2];
      if (cull) {
        const Vec2 pa = screen_[a], pb = screen_[b], pc = screen_[c];
        // Twice the signed area, negative when clockwise with y up: (0,0), (0,1), (1,0) gives -1
        // and is kept. Triangles seen edge-on give 0 and are dropped.
        const float area = (pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y);
        if (!(area < 0)) continue;
      }
      for (uint32_t j : {a, b, c}) {
        // A vertex is placed and lit when the first kept triangle needs it, and later triangles
        // reuse its number. Vertices used only by dropped faces cost no lighting.
        if (remap_[j] == UINT32_MAX) {
          remap_[j] = count++;
          const float* p = v + j * kFloats;
          MergedVertex& o = outV0[outVertex++];
          o.pos[0] = t[0] * p[0] + t[4] * p[1] + t[8] * p[2] + t[12];
          o.pos[1] = t[1] * p[0] + t[5] * p[1] + t[9] * p[2] + t[13];
          o.pos[2] = t[2] * p[0] + t[6] * p[1] + t[10] * p[2] + t[14];
          // The light of kMeshVertex, worked out here once per vertex.
          float nx = t[0] * p[3] + t[4] * p[4] + t[8] * p[5];
          float ny = t[1] * p[3] + t[5] * p[4] + t[9] * p[5];
          float nz = t[2] * p[3] + t[6] * p[4] + t[10] * p[5];
          const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
          if (len > 1e-6f) {
            nx /= len, ny /= len, nz /= len;
          } else {
            nx = 0, ny = 1, nz = 0;
          }
          const float wrap = std::clamp((nx * L.x + ny * L.y + nz * L.z) * 0.6f + 0.4f, 0.0f, 1.0f);
          const float sky = 0.5f + 0.5f * ny;
          const float f = 0.28f + 0.17f * sky + 0.66f * wrap;
          // Emission is added after the shading, so it glows the same on lit and unlit sides.
          const float rgba[4] = {p[6] * cr * f + in.emission.r, p[7] * cg * f + in.emission.g,
                                 p[8] * cb * f + in.emission.b, p[9] * ca};
          for (int q = 0; q < 4; ++q) o.color[q] = MergedBatch::Channel(rgba[q]);
        }
        *outI++ = base + remap_[j];
      }
    }
    // Reports how much of the reserved room was really filled.
    merged_.Commit(outVertex, size_t(outI - outI0));
  }
}
