#include "sdl/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/Engine.h"
#include "sdl/Font.h"
#include "sdl/Gl.h"

namespace {

// ---------------------------------------------------------------- shaders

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

// Merged batches arrive in world space, already lit (see AppendMerged): the
// colour is stored at a quarter, so that bright emissive parts above one
// still fit a normalised 16-bit channel.
const char* kMergedVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  gl_Position = uViewProj * vec4(aPos, 1.0);
  vColor = aColor * 4.0;
}
)";

const char* kMeshFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
layout(location = 4) in vec4 aOutline;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
out vec4 vOutline;
void main() {
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor;
  vParams = aParams;
  vOutline = aOutline;
}
)";

// Modes: 0 picture (atlas), 1 distance-field text with an optional outline,
// 2 soft disc (uv 0..1 over the quad).
const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
in vec4 vOutline;
uniform sampler2D uPictures;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
  if (vParams.x < 0.5) {
    fragColor = texture(uPictures, vUv) * vColor;
  } else if (vParams.x < 1.5) {
    float d = texture(uFont, vUv).r;
    float w = max(fwidth(d) * 0.7, 1e-4);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    float edge = vParams.y;
    float outer = smoothstep(edge - w, edge + w, d);
    vec4 c = mix(vOutline, vColor, fill);
    float a = vOutline.a > 0.0 ? c.a * outer : vColor.a * fill;
    fragColor = vec4(c.rgb, a);
  } else {
    float r = length(vUv * 2.0 - 1.0);
    float w = max(fwidth(r), 1e-4);
    float soft = max(vParams.z, w * 1.5);
    float a = 1.0 - smoothstep(1.0 - soft, 1.0, r);
    fragColor = vec4(vColor.rgb, vColor.a * a);
  }
}
)";

// ---------------------------------------------------------------- small math

struct V4 {
  float x, y, z, w;
};

void MulMat(const float a[16], const float b[16], float out[16]) {
  float r[16];
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float v = 0;
      for (int k = 0; k < 4; ++k) v += a[k * 4 + row] * b[c * 4 + k];
      r[c * 4 + row] = v;
    }
  std::memcpy(out, r, sizeof r);
}

V4 MulPoint(const float m[16], const Vec3& p) {
  return {
      m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
      m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14], m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]};
}

float RowLength(const float m[16], int row) {
  return std::sqrt(m[row] * m[row] + m[4 + row] * m[4 + row] + m[8 + row] * m[8 + row]);
}

// Deterministic per-particle numbers in [0, 1): effects must not draw from
// the game's random source, or watching a fight would change its outcome.
float Hash01(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return float(h & 0xFFFFFF) / float(0x1000000);
}

float Smooth01(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// ---------------------------------------------------------------- GL helpers

GLuint Compile(GLenum type, const char* body, std::string& error) {
  GLuint s = gl.CreateShader(type);
  const char* parts[2] = {gl.ShaderPrefix(), body};
  gl.ShaderSource(s, 2, parts, nullptr);
  gl.CompileShader(s);
  GLint ok = 0;
  gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    gl.GetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    gl.DeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) return 0;
  GLuint p = gl.CreateProgram();
  gl.AttachShader(p, v);
  gl.AttachShader(p, f);
  gl.LinkProgram(p);
  gl.DeleteShader(v);
  gl.DeleteShader(f);
  GLint ok = 0;
  gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    gl.GetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    gl.DeleteProgram(p);
    return 0;
  }
  return p;
}

// One instance of a mesh: model matrix, colour, emission (24 floats).
struct Instance {
  float model[16];
  Color color;
  Color emission;
};

// Below these on-screen radii (pixels) a model uses its far version, or its
// middle one.
constexpr float kFarPixels = 24.0f;
constexpr float kMidPixels = 64.0f;
// Below this edge length (pixels) an effect's spark cube is drawn as a fleck.
constexpr float kFleckPixels = 8.0f;

struct GpuMesh {
  const MeshData* source = nullptr;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  Vec3 center{0, 0, 0};
  float radius = 0;  // bounding sphere around center, mesh units
  // The mesh's "_far" and "_mid" versions, drawn instead while the model is
  // small on the screen (null when it has none); looked up once.
  GpuMesh* far = nullptr;
  GpuMesh* mid = nullptr;
  bool farLooked = false;
  std::string name;
  std::vector<Instance> opaque, transparent;
  // The vertices (kMeshFloats each) and indices kept on the CPU for small
  // meshes, which are drawn merged (see kMergeVertices).
  std::vector<float> cpuVertices;
  std::vector<uint32_t> cpuIndices;
};

constexpr int kMeshFloats = 10;  // position, normal, colour

// Software GL pays a fixed cost for every instance of an instanced draw, so a
// crowd of small models (soldiers, wall blocks, sparks) is cheaper placed in
// world space on the CPU and drawn as one batch. Meshes up to this many
// vertices go that way once they have kMergeMinInstances instances.
constexpr size_t kMergeVertices = 96;
constexpr size_t kMergeMinInstances = 8;
// The merged batch goes to the GL in chunks of about this many indices: a
// burst of effects then needs a few small buffers instead of one the size of
// the burst, and software GL rasterises one chunk while the next is built,
// holding a small scene at a time.
constexpr size_t kChunkIndices = 3 * 20000;

// A vertex of the merged batch: world position and lit colour (a quarter of
// it, see kMergedVertex).
struct MergedVertex {
  float pos[3];
  uint16_t color[4];
};
constexpr float kMergedColorRange = 4.0f;

// A growing array of plain values that is never cleared to zero: the
// merged batch of a burst of effects is refilled every frame, and
// value-initialising it first cost as much as filling it.
template <class T>
class ScratchArray {
 public:
  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }
  /// Makes room for `more` values after the current ones.
  T* Grow(size_t more) {
    if (size_ + more > capacity_) {
      const size_t cap = std::max(size_ + more, capacity_ + capacity_ / 2);
      std::unique_ptr<T[]> bigger(new T[cap]);
      if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_ * sizeof(T));
      data_ = std::move(bigger);
      capacity_ = cap;
    }
    return data_.get() + size_;
  }
  void SetSize(size_t n) { size_ = n; }
  T& operator[](size_t i) { return data_[i]; }

 private:
  std::unique_ptr<T[]> data_;
  size_t size_ = 0, capacity_ = 0;
};

struct UiVertex {
  float x, y, u, v;
  Color color;
  float params[4];
  Color outline;
};

// A buffer refilled every frame. Its storage is made again only when the
// data outgrows it, or after the data has stayed far below it for a while (a
// burst of effects is over): software GL zeroes and faults in fresh storage
// page by page, which cost more than the draws themselves when it was done
// every frame.
struct StreamBuffer {
  GLuint id = 0;
  size_t capacity = 0;
  int smallFrames = 0;

  void Upload(GLenum target, const void* data, size_t bytes) {
    constexpr size_t kGrain = 64 * 1024;
    constexpr int kShrinkAfter = 90;  // frames
    gl.BindBuffer(target, id);
    bool remake = bytes > capacity;
    if (!remake && capacity > 4 * kGrain && bytes < capacity / 4) {
      remake = ++smallFrames > kShrinkAfter;
    } else {
      smallFrames = 0;
    }
    if (remake) {
      capacity = (std::max(bytes + bytes / 4, kGrain) + kGrain - 1) / kGrain * kGrain;
      gl.BufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
      smallFrames = 0;
    }
    if (bytes > 0) gl.BufferSubData(target, 0, GLsizeiptr(bytes), data);
  }
};

// The streamed buffers. One set is enough: the GL reads vertex data when
// the draw is issued (software GL shades the vertices right then), and a
// driver that reads it later keeps a copy when the buffer is written again.
struct StreamSet {
  GLuint mergedVao = 0, uiVao = 0;
  StreamBuffer mergedVertices, mergedIndices, instances, ui;
};

// Pictures packed into one texture so that the whole interface is one draw.
class PictureAtlas {
 public:
  static constexpr int kSize = 1024;
  struct Rect {
    float u0, v0, u1, v1;
  };

  void Init() {
    gl.GenTextures(1, &tex_);
    gl.BindTexture(GL_TEXTURE_2D, tex_);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    Reset();
  }
  GLuint texture() const { return tex_; }

  /// The white texel block used by plain coloured quads.
  Rect White() const {
    const float c = 2.0f / kSize;
    return {c, c, c, c};
  }

  /// Where the picture at `path` lies in the atlas; false when there is no
  /// such picture (logged once per path).
  bool Find(const std::string& path, Rect& out) {
    auto it = byPath_.find(path);
    const Picture* pic = nullptr;
    if (it == byPath_.end() || !it->second.valid) {
      if (missing_.count(path)) return false;
      if (!Resources::Has(path) || !(pic = Resources::LoadPicture(path)) || pic->width <= 0 ||
          pic->height <= 0 || pic->rgba.size() < size_t(pic->width) * pic->height * 4) {
        missing_.insert(path);
        Log::Error("renderer: no picture \"" + path + "\"; drawn as a plain colour");
        return false;
      }
      Entry e;
      if (!Place(*pic, e.rect)) return false;
      e.source = pic;
      e.valid = true;
      byPath_[path] = e;
      out = e.rect;
      return true;
    }
    out = it->second.rect;
    return true;
  }

 private:
  struct Entry {
    const Picture* source = nullptr;
    Rect rect{};
    bool valid = false;
  };

  void Reset() {
    byPath_.clear();
    penX_ = 8;
    penY_ = 0;
    rowH_ = 8;
    std::vector<uint8_t> white(8 * 8 * 4, 255);
    gl.BindTexture(GL_TEXTURE_2D, tex_);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
  }

  bool Place(const Picture& p, Rect& out) {
    const int pad = 2;
    const int w = p.width + 2 * pad, h = p.height + 2 * pad;
    if (w > kSize || h > kSize) {
      Log::Error("renderer: picture too large for the atlas");
      return false;
    }
    if (penX_ + w > kSize) {
      penX_ = 0;
      penY_ += rowH_;
      rowH_ = 0;
    }
    if (penY_ + h > kSize) {
      // Full: start over; pictures still in use are packed again on demand.
      Reset();
      if (penX_ + w > kSize) {
        penX_ = 0;
        penY_ += rowH_;
        rowH_ = 0;
      }
    }
    // Copy with the edge pixels repeated into the padding, so filtering at
    // the border never picks up a neighbour.
    std::vector<uint8_t> buf(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      const int sy = std::clamp(y - pad, 0, p.height - 1);
      for (int x = 0; x < w; ++x) {
        const int sx = std::clamp(x - pad, 0, p.width - 1);
        std::memcpy(&buf[(size_t(y) * w + x) * 4], &p.rgba[(size_t(sy) * p.width + sx) * 4], 4);
      }
    }
    gl.BindTexture(GL_TEXTURE_2D, tex_);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, w, h, GL_RGBA, GL_UNSIGNED_BYTE, buf.data());
    // Rows from the top: v0 is the picture's top row.
    out.u0 = float(penX_ + pad) / kSize;
    out.v0 = float(penY_ + pad) / kSize;
    out.u1 = float(penX_ + pad + p.width) / kSize;
    out.v1 = float(penY_ + pad + p.height) / kSize;
    penX_ += w;
    rowH_ = std::max(rowH_, h);
    return true;
  }

  GLuint tex_ = 0;
  int penX_ = 0, penY_ = 0, rowH_ = 0;
  std::unordered_map<std::string, Entry> byPath_;
  std::unordered_set<std::string> missing_;
};

}  // namespace

struct Renderer::Impl {
  Vec3 light{0, 1, 0};

  GLuint meshProgram = 0, mergedProgram = 0, uiProgram = 0;
  GLint uMergedViewProj = -1;
  GLint uViewProj = -1, uLightDir = -1, uScreen = -1, uPictures = -1, uFont = -1;
  StreamSet stream;
  GLsync previousFrame = nullptr;
  GLuint fontTex = 0;
  Font font;
  PictureAtlas pictures;
  std::unordered_map<std::string, std::unique_ptr<GpuMesh>> meshes;
  std::unordered_set<std::string> missingMeshes;
  std::vector<GpuMesh*> used;  // meshes with instances this frame
  // The meshes of one batch, both passes, gathered and uploaded at once.
  struct Range {
    GpuMesh* mesh;
    size_t first, count;  // instances in `upload`
  };
  struct Pass {
    std::vector<GpuMesh*> toMerge;          // meshes drawn merged
    size_t rangeFirst = 0, rangeCount = 0;  // entries of `ranges`
  };
  Pass passes[2];  // opaque, transparent
  std::vector<Instance> upload;
  std::vector<Range> ranges;
  ScratchArray<MergedVertex> merged;
  ScratchArray<uint32_t> mergedIndices;
  std::vector<Vec2> screen;          // one merged instance's vertices on the screen
  std::vector<uint32_t> remap;       // and their places in `merged`
  std::vector<UiVertex> ui;          // the interface, hierarchy order
  std::vector<UiVertex> labelVerts;  // world labels, under the interface
  std::vector<UiVertex>* target = &ui;
  RenderStats stats;

  // Frame state.
  float viewProj[16];
  int width = 0, height = 0;
  float uiScale = 1;        // drawable pixels per layout pixel
  float worldToPixels = 1;  // pixels per world unit at the camera
  bool haveCamera = false;
  // The primitives the effects are made of, looked up once a frame.
  GpuMesh* fxSphere = nullptr;
  GpuMesh* fxCube = nullptr;
  GpuMesh* fxRing = nullptr;
  GpuMesh* fxFleck = nullptr;

  GpuMesh* Mesh(const std::string& name);
  /// An element's rectangle in drawable pixels (Ui::ScreenRect works in
  /// layout pixels).
  void ScreenRect(const SceneObject& o, Vec2& c, Vec2& s) const {
    Ui::ScreenRect(o, c, s);
    c = {c.x * uiScale, c.y * uiScale};
    s = {s.x * uiScale, s.y * uiScale};
  }
  void Collect(const SceneObject& o, bool inUi, float uiRotation);
  void AddInstance(GpuMesh* m, const Mat4& world, const Color& c, const Color& e);
  void AddParticles(const SceneObject& o, const ParticleEffect& p);
  void AddWorldLabel(const SceneObject& o, const TextLabel& l);
  void AddUiElement(const SceneObject& o, const UiElement& e, float rotation);
  void AddUiLabel(const SceneObject& o, const TextLabel& l, float rotation);
  void Quad(float cx, float cy, float hw, float hh, float rotDeg, float u0, float v0, float u1,
            float v1, const Color& c, float mode, float p1, float p2, const Color& outline);
  void Text(const std::string& s, float px, float cx, float cy, const Color& c, float outlinePx);
  void Disc(float cx, float cy, float r, const Color& c, float softness);
  void PrepareMeshes();
  void DrawMergedChunk(bool more);
  void DrawMeshes(bool transparent);
  void AppendMerged(const GpuMesh& m, const std::vector<Instance>& list);
  void DrawUi();
};

GpuMesh* Renderer::Impl::Mesh(const std::string& name) {
  const MeshData* src = Resources::Mesh(name);
  auto it = meshes.find(name);
  if (it != meshes.end() && it->second->source == src && src) return it->second.get();
  if (!src || src->positions.empty() || src->indices.empty()) {
    if (!missingMeshes.count(name)) {
      missingMeshes.insert(name);
      Log::Error("renderer: no mesh \"" + name + "\"");
    }
    return nullptr;
  }
  // A new mesh, or the registry was filled again (a new scene): the GPU
  // copy is made or refreshed in place, so pointers to it stay good.
  GpuMesh* m = nullptr;
  if (it != meshes.end()) {
    m = it->second.get();
  } else {
    auto fresh = std::make_unique<GpuMesh>();
    m = fresh.get();
    m->name = name;
    gl.GenVertexArrays(1, &m->vao);
    gl.GenBuffers(1, &m->vbo);
    gl.GenBuffers(1, &m->ibo);
    meshes[name] = std::move(fresh);
  }
  for (auto& [n, other] : meshes) other->farLooked = false;
  m->source = src;
  const size_t n = src->positions.size();
  std::vector<float> v(n * 10);
  Vec3 lo = src->positions[0], hi = lo;
  for (size_t i = 0; i < n; ++i) {
    const Vec3& p = src->positions[i];
    const Vec3 nn = i < src->normals.size() ? src->normals[i] : Vec3{0, 1, 0};
    const Color c = i < src->colors.size() ? src->colors[i] : Color{1, 1, 1, 1};
    float* d = &v[i * 10];
    d[0] = p.x, d[1] = p.y, d[2] = p.z;
    d[3] = nn.x, d[4] = nn.y, d[5] = nn.z;
    d[6] = c.r, d[7] = c.g, d[8] = c.b, d[9] = c.a;
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  m->center = (lo + hi) * 0.5f;
  m->radius = (hi - lo).magnitude() * 0.5f;
  std::vector<uint32_t> idx;
  idx.reserve(src->indices.size());
  for (uint32_t i : src->indices)
    if (i < n) idx.push_back(i);
  m->indexCount = GLsizei(idx.size() / 3 * 3);
  idx.resize(size_t(m->indexCount));
  if (n <= kMergeVertices) {
    m->cpuVertices = v;
    m->cpuIndices = idx;
  } else {
    m->cpuVertices.clear();
    m->cpuIndices.clear();
  }

  gl.BindVertexArray(m->vao);
  gl.BindBuffer(GL_ARRAY_BUFFER, m->vbo);
  gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
  gl.EnableVertexAttribArray(0);
  gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 40, reinterpret_cast<void*>(0));
  gl.EnableVertexAttribArray(1);
  gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 40, reinterpret_cast<void*>(12));
  gl.EnableVertexAttribArray(2);
  gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 40, reinterpret_cast<void*>(24));
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ibo);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
  for (int a = 3; a <= 8; ++a) {
    gl.EnableVertexAttribArray(GLuint(a));
    gl.VertexAttribDivisor(GLuint(a), 1);
  }
  gl.BindVertexArray(0);
  return m;
}

void Renderer::Impl::AddInstance(GpuMesh* m, const Mat4& world, const Color& c, const Color& e) {
  // Cull against the orthographic view volume with the mesh's bounding sphere.
  const Vec3 center = world.transformPoint(m->center);
  const float sx = Vec3{world.m[0], world.m[1], world.m[2]}.magnitude();
  const float sy = Vec3{world.m[4], world.m[5], world.m[6]}.magnitude();
  const float sz = Vec3{world.m[8], world.m[9], world.m[10]}.magnitude();
  const float r = m->radius * std::max({sx, sy, sz});
  if (r <= 0) return;  // scaled to nothing (a tween from zero)
  const V4 clip = MulPoint(viewProj, center);
  const float w = std::fabs(clip.w) > 1e-6f ? std::fabs(clip.w) : 1.0f;
  if (std::fabs(clip.x) > w + r * RowLength(viewProj, 0) ||
      std::fabs(clip.y) > w + r * RowLength(viewProj, 1) ||
      std::fabs(clip.z) > w + r * RowLength(viewProj, 2)) {
    ++stats.culled;
    return;
  }
  // A model a few pixels across is drawn from its far version when it has one.
  if (!m->farLooked) {
    m->farLooked = true;
    m->far = Resources::Mesh(m->name + "_far") ? Mesh(m->name + "_far") : nullptr;
    m->mid = Resources::Mesh(m->name + "_mid") ? Mesh(m->name + "_mid") : nullptr;
  }
  const float pixels = r * worldToPixels;
  if (m->far && pixels < kFarPixels) {
    m = m->far;
  } else if (m->mid && pixels < kMidPixels) {
    m = m->mid;
  }
  Instance in;
  std::memcpy(in.model, world.m, sizeof in.model);
  in.color = c;
  in.emission = e;
  auto& list = c.a < 0.999f ? m->transparent : m->opaque;
  if (m->opaque.empty() && m->transparent.empty()) used.push_back(m);
  list.push_back(in);
}

void Renderer::Impl::AddParticles(const SceneObject& o, const ParticleEffect& p) {
  if (!p.playing || p.duration <= 0) return;
  const float t = float(Time::time() - p.startTime);
  if (t < 0 || t > p.duration) return;
  const float k = t / p.duration;  // 0..1 over the effect's life
  const Vec3 at = o.position();
  const uint32_t seed = uint32_t(o.id()) * 131u + uint32_t(p.playCount);
  Color c = p.color;
  auto put = [&](GpuMesh* m, const Vec3& pos, const Vec3& euler, const Vec3& scale,
                 const Color& col) {
    if (m) AddInstance(m, Mat4::TRS(pos, euler, scale), col, {0, 0, 0, 1});
  };
  const std::string& kind = p.kind;
  if (kind.find("smoke") != std::string::npos) {
    // Capture: a ring in the new holder's colour sweeping out over the
    // ground, with puffs of smoke thrown up around it.
    const float s = 0.5f + 1.6f * Smooth01(k * 1.3f);
    Color rc = c;
    rc.a = 0.85f * (1 - k);
    put(fxRing, at + Vec3{0, 0.05f, 0}, {0, 0, 0}, {s, 1, s}, rc);
    for (uint32_t i = 0; i < 10; ++i) {
      const float ang = (i + Hash01(seed, i) * 0.6f) * 6.2831853f / 10;
      const float dist = 0.35f + 0.9f * Smooth01(k) * (0.7f + 0.3f * Hash01(seed, i + 50));
      const float up = 0.2f + 0.7f * k * Hash01(seed, i + 90);
      const float ps = (0.28f + 0.12f * Hash01(seed, i + 20)) * (1 - k * 0.7f);
      Color pc{0.92f, 0.92f, 0.95f, 0.8f * (1 - k)};
      put(fxSphere, at + Vec3{std::cos(ang) * dist, up, std::sin(ang) * dist}, {0, 0, 0},
          {ps, ps, ps}, pc);
    }
  } else if (kind.find("win") != std::string::npos) {
    // Confetti: a burst of spinning flakes that fall back down.
    static const Color kConfetti[] = {{0.20f, 0.55f, 1.0f, 1},  {1.0f, 0.35f, 0.20f, 1},
                                      {1.0f, 0.85f, 0.15f, 1},  {0.65f, 0.35f, 0.95f, 1},
                                      {0.30f, 0.85f, 0.45f, 1}, {1, 1, 1, 1}};
    for (uint32_t i = 0; i < 90; ++i) {
      const float ang = Hash01(seed, i) * 6.2831853f;
      const float speed = 2.5f + 4.0f * Hash01(seed, i + 1000);
      const float vy = 5.0f + 6.0f * Hash01(seed, i + 2000);
      const float tt = t * 1.2f;
      const Vec3 pos = at + Vec3{std::cos(ang) * speed * tt, vy * tt - 6.0f * tt * tt,
                                 std::sin(ang) * speed * tt};
      Color fc = kConfetti[i % 6];
      fc.a = k > 0.75f ? (1 - k) * 4 : 1.0f;
      const float spin = t * (200 + 300 * Hash01(seed, i + 3000));
      put(fxCube, pos, {spin, spin * 0.7f, spin * 0.3f}, {0.22f, 0.04f, 0.14f}, fc);
    }
    Color flash = c;
    flash.a = 0.5f * (1 - k);
    const float fs = 1 + 5 * Smooth01(k * 2);
    put(fxRing, at, {0, 0, 0}, {fs, 1, fs}, flash);
  } else if (kind.find("dye") != std::string::npos || kind.find("ranse") != std::string::npos) {
    // A splash of paint on the tile: a flat ring and a few drops.
    const float s = 0.3f + 0.8f * Smooth01(k * 1.5f);
    Color rc = c;
    rc.a = 0.9f * (1 - k);
    put(fxRing, at + Vec3{0, 0.06f, 0}, {0, 0, 0}, {s, 1, s}, rc);
    for (uint32_t i = 0; i < 6; ++i) {
      const float ang = (i + Hash01(seed, i)) * 6.2831853f / 6;
      const float d = 0.15f + 0.45f * Smooth01(k);
      const float up = 0.5f * std::sin(std::min(k * 3.14159f, 3.14159f)) * Hash01(seed, i + 7);
      const float ds = 0.12f * (1 - k * 0.5f);
      put(fxSphere, at + Vec3{std::cos(ang) * d, 0.1f + up, std::sin(ang) * d}, {0, 0, 0},
          {ds, ds, ds}, rc);
    }
  } else {
    // Meeting of two soldiers ("meet", "yan") and anything else: a quick
    // white flash with sparks in the effect's colour.
    Color fc{1, 1, 1, 0.7f * (1 - k)};
    const float fs = 0.25f + 0.5f * Smooth01(k * 2);
    put(fxSphere, at + Vec3{0, 0.15f, 0}, {0, 0, 0}, {fs, fs, fs}, fc);
    Color sc = c;
    sc.a = 1 - k;
    for (uint32_t i = 0; i < 8; ++i) {
      const float ang = (i + Hash01(seed, i) * 0.5f) * 6.2831853f / 8;
      const float d = 0.1f + 0.55f * Smooth01(k);
      const float ss = 0.09f * (1 - k * 0.6f);
      // A spark a few pixels wide is drawn as a fleck (see Meshes.cpp).
      GpuMesh* spark = ss * worldToPixels < kFleckPixels && fxFleck ? fxFleck : fxCube;
      put(spark, at + Vec3{std::cos(ang) * d, 0.15f + 0.3f * k, std::sin(ang) * d},
          {45, ang * 57.3f, 0}, {ss, ss, ss}, sc);
    }
  }
}

void Renderer::Impl::Quad(float cx, float cy, float hw, float hh, float rotDeg, float u0, float v0,
                          float u1, float v1, const Color& c, float mode, float p1, float p2,
                          const Color& outline) {
  const float a = rotDeg * 3.14159265f / 180.0f;
  const float ca = std::cos(a), sa = std::sin(a);
  auto corner = [&](float dx, float dy, float u, float v) {
    UiVertex vx;
    vx.x = cx + dx * ca - dy * sa;
    vx.y = cy + dx * sa + dy * ca;
    vx.u = u;
    vx.v = v;
    vx.color = c;
    vx.params[0] = mode;
    vx.params[1] = p1;
    vx.params[2] = p2;
    vx.params[3] = 0;
    vx.outline = outline;
    return vx;
  };
  const UiVertex bl = corner(-hw, -hh, u0, v1), br = corner(hw, -hh, u1, v1);
  const UiVertex tr = corner(hw, hh, u1, v0), tl = corner(-hw, hh, u0, v0);
  target->insert(target->end(), {bl, br, tr, bl, tr, tl});
  ++stats.uiQuads;
}

void Renderer::Impl::Text(const std::string& s, float px, float cx, float cy, const Color& c,
                          float outlinePx) {
  if (s.empty() || px < 1 || c.a <= 0) return;
  // The outline is given in screen pixels; in atlas units it depends on the
  // size the text is drawn at.
  const float edge =
      outlinePx > 0 ? 0.5f - outlinePx * (font.bakedLineHeight() / px) * font.edgePerBakedPixel()
                    : 0.5f;
  const Color ol = outlinePx > 0 ? Color{0.05f, 0.06f, 0.1f, 0.9f * c.a} : Color{0, 0, 0, 0};
  font.Layout(s, px, cx, cy, [&](const Font::Quad& q) {
    Quad((q.x0 + q.x1) * 0.5f, (q.y0 + q.y1) * 0.5f, (q.x1 - q.x0) * 0.5f, (q.y1 - q.y0) * 0.5f, 0,
         q.u0, q.v1, q.u1, q.v0, c, 1, std::max(edge, 0.08f), 0, ol);
  });
}

void Renderer::Impl::Disc(float cx, float cy, float r, const Color& c, float softness) {
  Quad(cx, cy, r, r, 0, 0, 0, 1, 1, c, 2, 0, softness, {0, 0, 0, 0});
}

void Renderer::Impl::AddWorldLabel(const SceneObject& o, const TextLabel& l) {
  if (!haveCamera || l.text.empty()) return;
  const Vec3 p = o.position();
  const V4 clip = MulPoint(viewProj, p);
  const float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1.0f;
  const float nx = clip.x / w, ny = clip.y / w, nz = clip.z / w;
  if (nx < -1.1f || nx > 1.1f || ny < -1.1f || ny > 1.1f || nz < -1 || nz > 1) return;
  const float sx = (nx + 1) * 0.5f * width, sy = (ny + 1) * 0.5f * height;
  // Troop counts keep a readable size however far the camera zooms out for a
  // big map, and never grow into banners on a small one.
  float px = l.size * o.lossyScale().y * worldToPixels;
  px = std::clamp(px, 20.0f * uiScale, 44.0f * uiScale);
  // A soft shadow and a firm dark outline keep the count readable over any
  // roof, tile or soldier without hiding the building under it.
  target = &labelVerts;
  const float tw = font.Measure(l.text, px);
  Disc(sx, sy - px * 0.06f, std::max(tw * 0.5f + px * 0.2f, px * 0.5f),
       {0.02f, 0.03f, 0.06f, 0.22f * l.color.a}, 0.6f);
  Text(l.text, px, sx, sy, l.color, std::max(1.5f, px * 0.12f));
  target = &ui;
  ++stats.labels;
}

void Renderer::Impl::AddUiElement(const SceneObject& o, const UiElement& e, float rotation) {
  Vec2 c, s;
  ScreenRect(o, c, s);
  if (s.x <= 0 || s.y <= 0 || e.color.a <= 0) return;
  const std::string& path = !e.overridePicture.empty() ? e.overridePicture : e.picture;
  PictureAtlas::Rect r = pictures.White();
  bool picture = false;
  if (!path.empty()) picture = pictures.Find(path, r);
  // An element with neither picture nor colour of its own that only holds a
  // text is a text box: its rectangle is not painted.
  if (!picture && o.label() && path.empty()) return;
  const float fill = std::clamp(e.fillAmount, 0.0f, 1.0f);
  if (fill <= 0) return;
  // A partly filled image shows the part at its right end, in its own
  // rotated frame: the drag arrow's head sits at the image's right edge, at
  // the finger, and the fill amount is the share of the image between the
  // source building and the finger.
  const float hw = s.x * 0.5f, hh = s.y * 0.5f;
  const float a = rotation * 3.14159265f / 180.0f;
  const float shift = hw * (1 - fill);
  const float cx = c.x + shift * std::cos(a), cy = c.y + shift * std::sin(a);
  const float u0 = r.u1 - (r.u1 - r.u0) * fill;
  Quad(cx, cy, hw * fill, hh, rotation, u0, r.v0, r.u1, r.v1, e.color, 0, 0, 0, {0, 0, 0, 0});
}

void Renderer::Impl::AddUiLabel(const SceneObject& o, const TextLabel& l, float rotation) {
  (void)rotation;
  Vec2 c{0, 0}, s{0, 0};
  float scale = 1;
  if (o.ui()) {
    ScreenRect(o, c, s);
    scale = o.ui()->size.y > 0 ? s.y / o.ui()->size.y : 1;
  } else {
    // A label without a rectangle of its own: place it from its parent's.
    const SceneObject* p = o.parent();
    while (p && !p->ui()) p = p->parent();
    if (p) {
      ScreenRect(*p, c, s);
      scale = p->ui()->size.y > 0 ? s.y / p->ui()->size.y : 1;
    } else {
      c = {width * 0.5f, height * 0.5f};
      scale = uiScale;
    }
    c.x += o.localPosition().x * scale;
    c.y += o.localPosition().y * scale;
    scale *= o.localScale().y;
  }
  const float px = l.size * scale;
  const float lum = 0.3f * l.color.r + 0.59f * l.color.g + 0.11f * l.color.b;
  // Light text gets a thin dark outline so it reads over any background.
  Text(l.text, px, c.x, c.y, l.color, lum > 0.55f ? std::max(1.0f, px * 0.07f) : 0.0f);
}

void Renderer::Impl::Collect(const SceneObject& o, bool inUi, float uiRotation) {
  if (!o.activeSelf()) return;
  const bool ui = inUi || o.ui() != nullptr;
  if (ui) {
    const float rot = uiRotation + o.localEulerAngles().z;
    if (o.ui()) AddUiElement(o, *o.ui(), rot);
    if (o.label()) AddUiLabel(o, *o.label(), rot);
    for (const auto& ch : o.children()) Collect(*ch, true, rot);
    return;
  }
  if (haveCamera) {
    if (const MeshRenderer* r = o.renderer(); r && r->enabled && !r->mesh.empty()) {
      if (GpuMesh* m = Mesh(r->mesh)) {
        const Color c = r->materials.empty() ? Color{1, 1, 1, 1} : r->materials[0].color;
        const Color e = r->materials.empty() ? Color{0, 0, 0, 1} : r->materials[0].emission;
        AddInstance(m, o.localToWorld(), c, e);
      }
    }
    if (const ParticleEffect* p = o.particles()) AddParticles(o, *p);
    if (const TextLabel* l = o.label()) AddWorldLabel(o, *l);
    // An object whose children are not made yet (a marching soldier) is
    // drawn as its stand-in.
    if (const StandIn* s = o.standIn(); s && s->shown && o.childrenPending() && !s->mesh.empty())
      if (GpuMesh* m = Mesh(s->mesh))
        AddInstance(m, o.localToWorld() * Mat4::TRS(s->offset, s->turn, Vec3(1, 1, 1)), s->color,
                    s->emission);
  }
  for (const auto& ch : o.children()) Collect(*ch, false, 0);
}

void Renderer::Impl::AppendMerged(const GpuMesh& m, const std::vector<Instance>& list) {
  const size_t nv = m.cpuVertices.size() / kMeshFloats;
  const size_t ni = m.cpuIndices.size() / 3 * 3;
  screen.resize(nv);
  remap.resize(nv);
  const float* v = m.cpuVertices.data();
  const uint32_t* idx = m.cpuIndices.data();
  const Vec3 L = light;
  for (const Instance& in : list) {
    // Room for the whole model; faces turned away leave some of it unused.
    merged.Grow(nv);
    uint32_t* outI = mergedIndices.Grow(ni);
    MergedVertex* const outV0 = merged.data();
    size_t outVertex = merged.size();
    const float* t = in.model;
    // Where each vertex lands on the screen. The GL would drop every face
    // turned away from the camera (clockwise on the screen is the front, see
    // Draw) after running the vertex shader on it; dropping them here first
    // halves what software GL has to shade and set up, for the same picture.
    float mvp[16];
    MulMat(viewProj, t, mvp);
    bool cull = true;
    for (size_t i = 0; i < nv; ++i) {
      const float* p = v + i * kMeshFloats;
      const float x = mvp[0] * p[0] + mvp[4] * p[1] + mvp[8] * p[2] + mvp[12];
      const float y = mvp[1] * p[0] + mvp[5] * p[1] + mvp[9] * p[2] + mvp[13];
      const float w = mvp[3] * p[0] + mvp[7] * p[1] + mvp[11] * p[2] + mvp[15];
      if (!(w > 1e-6f)) cull = false;  // behind the eye: leave it to the GL's clipping
      const float iw = w != 0 ? 1.0f / w : 1.0f;
      screen[i] = {x * iw, y * iw};
      remap[i] = UINT32_MAX;
    }
    const uint32_t base = uint32_t(outVertex);
    uint32_t count = 0;
    const float cr = in.color.r, cg = in.color.g, cb = in.color.b, ca = in.color.a;
    for (size_t k = 0; k < ni; k += 3) {
      const uint32_t a = idx[k], b = idx[k + 1], c = idx[k + 2];
      if (cull) {
        const Vec2 pa = screen[a], pb = screen[b], pc = screen[c];
        const float area = (pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y);
        if (!(area < 0)) continue;
      }
      for (uint32_t j : {a, b, c}) {
        if (remap[j] == UINT32_MAX) {
          remap[j] = count++;
          const float* p = v + j * kMeshFloats;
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
          const float rgba[4] = {p[6] * cr * f + in.emission.r, p[7] * cg * f + in.emission.g,
                                 p[8] * cb * f + in.emission.b, p[9] * ca};
          for (int q = 0; q < 4; ++q)
            o.color[q] =
                uint16_t(std::clamp(rgba[q] / kMergedColorRange, 0.0f, 1.0f) * 65535.0f + 0.5f);
        }
        *outI++ = base + remap[j];
      }
    }
    merged.SetSize(outVertex);
    mergedIndices.SetSize(size_t(outI - mergedIndices.data()));
    if (mergedIndices.size() >= kChunkIndices) DrawMergedChunk(true);
  }
}

void Renderer::Impl::PrepareMeshes() {
  upload.clear();
  ranges.clear();
  for (int t = 0; t < 2; ++t) {
    Pass& p = passes[t];
    p.toMerge.clear();
    p.rangeFirst = ranges.size();
    for (GpuMesh* m : used) {
      const auto& list = t ? m->transparent : m->opaque;
      if (list.empty()) continue;
      stats.instances += int(list.size());
      if (!m->cpuVertices.empty() && list.size() >= kMergeMinInstances) {
        p.toMerge.push_back(m);
        continue;
      }
      ranges.push_back({m, upload.size(), list.size()});
      upload.insert(upload.end(), list.begin(), list.end());
    }
    p.rangeCount = ranges.size() - p.rangeFirst;
  }
  stream.instances.Upload(GL_ARRAY_BUFFER, upload.data(), upload.size() * sizeof(Instance));
}

void Renderer::Impl::DrawMergedChunk(bool more) {
  if (mergedIndices.empty()) return;
  StreamSet& s = stream;
  gl.UseProgram(mergedProgram);
  gl.BindVertexArray(s.mergedVao);
  s.mergedVertices.Upload(GL_ARRAY_BUFFER, merged.data(), merged.size() * sizeof(MergedVertex));
  s.mergedIndices.Upload(GL_ELEMENT_ARRAY_BUFFER, mergedIndices.data(),
                         mergedIndices.size() * sizeof(uint32_t));
  gl.DrawElements(GL_TRIANGLES, GLsizei(mergedIndices.size()), GL_UNSIGNED_INT, nullptr);
  ++stats.drawCalls;
  merged.clear();
  mergedIndices.clear();
  // Let software GL rasterise what it has while the next chunk is built.
  if (more) gl.Flush();
}

void Renderer::Impl::DrawMeshes(bool transparent) {
  const Pass& p = passes[transparent ? 1 : 0];
  merged.clear();
  mergedIndices.clear();
  for (GpuMesh* m : p.toMerge) AppendMerged(*m, transparent ? m->transparent : m->opaque);
  DrawMergedChunk(false);
  StreamSet& s = stream;
  if (p.rangeCount > 0) gl.UseProgram(meshProgram);
  for (size_t r = p.rangeFirst; r < p.rangeFirst + p.rangeCount; ++r) {
    const Range& range = ranges[r];
    gl.BindVertexArray(range.mesh->vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, s.instances.id);
    const size_t base = range.first * sizeof(Instance);
    for (int a = 0; a < 4; ++a)
      gl.VertexAttribPointer(GLuint(3 + a), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                             reinterpret_cast<void*>(base + size_t(a) * 16));
    gl.VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                           reinterpret_cast<void*>(base + 64));
    gl.VertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                           reinterpret_cast<void*>(base + 80));
    gl.DrawElementsInstanced(GL_TRIANGLES, range.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                             GLsizei(range.count));
    ++stats.drawCalls;
  }
  gl.BindVertexArray(0);
}

void Renderer::Impl::DrawUi() {
  // World labels first, so they sit over the 3D scene and under every
  // screen of the interface; all of it in one draw.
  ui.insert(ui.begin(), labelVerts.begin(), labelVerts.end());
  labelVerts.clear();
  if (ui.empty()) return;
  gl.UseProgram(uiProgram);
  gl.Uniform2f(uScreen, float(width), float(height));
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindTexture(GL_TEXTURE_2D, pictures.texture());
  gl.ActiveTexture(GL_TEXTURE1);
  gl.BindTexture(GL_TEXTURE_2D, fontTex);
  StreamSet& s = stream;
  gl.BindVertexArray(s.uiVao);
  s.ui.Upload(GL_ARRAY_BUFFER, ui.data(), ui.size() * sizeof(UiVertex));
  gl.DrawArrays(GL_TRIANGLES, 0, GLsizei(ui.size()));
  ++stats.drawCalls;
  gl.BindVertexArray(0);
  ui.clear();
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

const RenderStats& Renderer::stats() const { return impl_->stats; }

bool Renderer::Init(std::string& error) {
  Impl& d = *impl_;
  d.meshProgram = Link(kMeshVertex, kMeshFragment, error);
  if (!d.meshProgram) return false;
  d.uiProgram = Link(kUiVertex, kUiFragment, error);
  if (!d.uiProgram) return false;
  d.mergedProgram = Link(kMergedVertex, kMeshFragment, error);
  if (!d.mergedProgram) return false;
  d.uMergedViewProj = gl.GetUniformLocation(d.mergedProgram, "uViewProj");
  d.uViewProj = gl.GetUniformLocation(d.meshProgram, "uViewProj");
  d.uLightDir = gl.GetUniformLocation(d.meshProgram, "uLightDir");
  d.uScreen = gl.GetUniformLocation(d.uiProgram, "uScreen");
  d.uPictures = gl.GetUniformLocation(d.uiProgram, "uPictures");
  d.uFont = gl.GetUniformLocation(d.uiProgram, "uFont");
  gl.UseProgram(d.uiProgram);
  gl.Uniform1i(d.uPictures, 0);
  gl.Uniform1i(d.uFont, 1);
  gl.UseProgram(0);

  {
    StreamSet& set = d.stream;
    gl.GenBuffers(1, &set.mergedVertices.id);
    gl.GenBuffers(1, &set.mergedIndices.id);
    gl.GenBuffers(1, &set.instances.id);
    gl.GenBuffers(1, &set.ui.id);

    gl.GenVertexArrays(1, &set.mergedVao);
    gl.BindVertexArray(set.mergedVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, set.mergedVertices.id);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, set.mergedIndices.id);
    GLsizei stride = sizeof(MergedVertex);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 4, GL_UNSIGNED_SHORT, GL_TRUE, stride, reinterpret_cast<void*>(12));
    gl.BindVertexArray(0);

    gl.GenVertexArrays(1, &set.uiVao);
    gl.BindVertexArray(set.uiVao);
    gl.BindBuffer(GL_ARRAY_BUFFER, set.ui.id);
    stride = sizeof(UiVertex);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
    gl.EnableVertexAttribArray(3);
    gl.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(32));
    gl.EnableVertexAttribArray(4);
    gl.VertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(48));
    gl.BindVertexArray(0);
  }

  d.pictures.Init();

  d.font.Load({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
               "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
               "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
               "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
               "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
               "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"});
  gl.GenTextures(1, &d.fontTex);
  gl.BindTexture(GL_TEXTURE_2D, d.fontTex);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::vector<uint8_t> empty(size_t(d.font.atlasWidth()) * d.font.atlasHeight(), 0);
  const std::vector<uint8_t>& pixels = d.font.loaded() ? d.font.atlas() : empty;
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, d.font.atlasWidth(), d.font.atlasHeight(), 0, GL_RED,
                GL_UNSIGNED_BYTE, pixels.data());
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return true;
}

void Renderer::Draw(int w, int h, int screenW, int screenH) {
  Impl& d = *impl_;
  d.stats = RenderStats{};
  d.width = std::max(w, 1);
  d.height = std::max(h, 1);
  // Layout pixels are square: one scale for both axes.
  // Light from the upper left, a little from the camera's side.
  d.light = Vec3{-0.35f, 1.0f, -0.55f} / Vec3{-0.35f, 1.0f, -0.55f}.magnitude();
  d.uiScale =
      std::min(d.width / float(std::max(screenW, 1)), d.height / float(std::max(screenH, 1)));

  Scene& scene = Scene::Current();
  const SceneObject* cam = scene.MainCamera();
  Color bg{0.10f, 0.11f, 0.16f, 1};
  d.haveCamera = cam && cam->camera();
  if (d.haveCamera) {
    float view[16], proj[16];
    CameraMath::ViewProjection(*cam, float(d.width) / float(d.height), view, proj);
    MulMat(proj, view, d.viewProj);
    bg = cam->camera()->background;
    d.worldToPixels = d.height / (2.0f * std::max(cam->camera()->orthographicSize, 0.01f));
    d.fxSphere = d.Mesh("sphere");
    d.fxCube = d.Mesh("cube");
    d.fxRing = d.Mesh("ring");
    d.fxFleck = d.Mesh("fleck");
  }

  gl.Viewport(0, 0, d.width, d.height);
  gl.ClearColor(bg.r, bg.g, bg.b, 1);
  gl.DepthMask(GL_TRUE);
  gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  auto reset = [&d] {
    for (GpuMesh* m : d.used) {
      m->opaque.clear();
      m->transparent.clear();
    }
    d.used.clear();
    d.ui.clear();
    d.labelVerts.clear();
  };
  auto drawBatch = [&d] {
    if (d.haveCamera && !d.used.empty()) {
      gl.UseProgram(d.mergedProgram);
      gl.UniformMatrix4fv(d.uMergedViewProj, 1, GL_FALSE, d.viewProj);
      gl.UseProgram(d.meshProgram);
      gl.UniformMatrix4fv(d.uViewProj, 1, GL_FALSE, d.viewProj);
      gl.Uniform3f(d.uLightDir, d.light.x, d.light.y, d.light.z);
      gl.Enable(GL_DEPTH_TEST);
      gl.DepthFunc(GL_LEQUAL);
      gl.Disable(GL_BLEND);
      // Faces are wound counter-clockwise seen from outside in the game's
      // left-handed frame, which the camera's projection turns clockwise on
      // the screen. Faces turned away are dropped before they are rasterised.
      gl.Enable(GL_CULL_FACE);
      gl.FrontFace(GL_CW);
      gl.CullFace(GL_BACK);
      d.PrepareMeshes();
      d.DrawMeshes(false);
      gl.Enable(GL_BLEND);
      gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      gl.DepthMask(GL_FALSE);
      d.DrawMeshes(true);
      gl.DepthMask(GL_TRUE);
      gl.Disable(GL_CULL_FACE);
    }
    gl.Disable(GL_DEPTH_TEST);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    d.DrawUi();
    gl.Disable(GL_BLEND);
  };

  // Top-level objects draw in their order: the world, then the interface
  // over it. A 3D object that comes after a shown screen of the interface
  // (the skin screen's turning preview) is drawn over that screen, in a
  // second batch; the game's own scene needs one batch.
  reset();
  bool interfaceShown = false;
  for (const auto& root : scene.roots()) {
    const bool isUi = root->ui() != nullptr;
    if (!isUi && interfaceShown && root->activeSelf()) {
      drawBatch();
      reset();
      gl.Clear(GL_DEPTH_BUFFER_BIT);
      interfaceShown = false;
    }
    d.Collect(*root, false, 0);
    if (isUi && root->activeSelf()) interfaceShown = true;
  }
  drawBatch();
  reset();
  // Hand the frame to the GL now. A window's swap does this too, but an
  // offscreen surface's swap does not, and software GL then keeps piling
  // frame after frame into one scene until it is full.
  gl.Flush();
  // At most one frame in flight: wait until the previous one is drawn.
  // Without a swap that waits (offscreen runs), the game would run ahead and
  // software GL would hold the scenes of many frames at once.
  if (d.previousFrame) {
    gl.ClientWaitSync(d.previousFrame, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
    gl.DeleteSync(d.previousFrame);
  }
  d.previousFrame = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void Renderer::ReadPixels(int w, int h, std::vector<uint8_t>& rgba) const {
  rgba.assign(size_t(w) * h * 4, 0);
  std::vector<uint8_t> rows(rgba.size());
  gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL reads bottom row first; pictures are stored top row first.
  for (int y = 0; y < h; ++y)
    std::memcpy(&rgba[size_t(y) * w * 4], &rows[size_t(h - 1 - y) * w * 4], size_t(w) * 4);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}
