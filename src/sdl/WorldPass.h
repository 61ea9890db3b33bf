#pragma once
// The world pass: every shown mesh renderer of the scene (and every piece of
// an effect burst) as an instance of its mesh, lit by one soft directional
// light. Small meshes with many instances are placed and lit on the CPU and
// drawn merged; the rest are instanced draws, one per mesh, opaque first,
// then the transparent ones over them.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Math.h"
#include "platform/Resources.h"
#include "sdl/Gl.h"
#include "sdl/MergedBatch.h"
#include "sdl/RenderFrame.h"
#include "sdl/StreamBuffer.h"

/// One instance of a mesh: model matrix, colour, emission (24 floats).
struct MeshInstance {
  float model[16];
  Color color;
  Color emission;
};

/// A mesh of the registry with its GPU copy and this frame's instances.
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
  std::vector<MeshInstance> opaque, transparent;
  // The vertices (kFloats each) and indices, kept on the CPU: small meshes
  // (`mergeable`) are drawn merged, and the soldier pass places its poses
  // from them.
  std::vector<float> cpuVertices;
  std::vector<uint32_t> cpuIndices;
  bool mergeable = false;

  static constexpr int kFloats = 10;  // position, normal, colour
};

class WorldPass {
 public:
  explicit WorldPass(RenderFrame& frame) : frame_(frame), merged_(frame) {}
  /// Compiles the pass's shaders and makes its streamed buffers.
  bool Init(std::string& error);

  /// The GPU copy of the registry's mesh `name`, made on first use and made
  /// again when the registry was filled anew; null (logged once) when the
  /// registry has no such mesh. The pointer stays good for the renderer's
  /// life.
  GpuMesh* Mesh(const std::string& name);
  /// Adds one instance of `m` placed by `world`, unless the view does not
  /// reach it; a model a few pixels across uses the mesh's far version.
  void Add(GpuMesh* m, const Mat4& world, const Color& color, const Color& emission);
  bool empty() const { return used_.empty(); }
  /// The merged batch, whose program other merged batches may share.
  const MergedBatch& merged() const { return merged_; }
  /// Whether a sphere (world centre and radius) reaches into the view; one
  /// that does not counts as culled.
  bool InView(const Vec3& center, float radius);
  /// The version of `m` to draw at a bounding radius of `pixels` on the
  /// screen: its far or middle version when it has one and is that small.
  GpuMesh* Detail(GpuMesh* m, float pixels);

  /// Draws this batch's instances in two steps: BeginDraw sets the depth
  /// test and the back-face culling and draws the opaque instances, then
  /// what else is opaque (the soldiers) may be drawn, and EndDraw draws the
  /// transparent instances over it all (blended, without depth writes).
  /// Nothing without a camera, nor when neither this pass nor the caller
  /// (`more`) has anything to draw.
  void BeginDraw(bool more);
  void EndDraw();
  /// Whether BeginDraw drew: the camera sees a world this batch.
  bool drawing() const { return drawing_; }
  /// Forgets this batch's instances.
  void Reset();

 private:
  struct Range {
    GpuMesh* mesh;
    size_t first, count;  // instances in `upload_`
  };
  struct Pass {
    std::vector<GpuMesh*> toMerge;          // meshes drawn merged
    size_t rangeFirst = 0, rangeCount = 0;  // entries of `ranges_`
  };
  void Prepare();
  void DrawMeshes(bool transparent);
  void AppendMerged(const GpuMesh& m, const std::vector<MeshInstance>& list);

  RenderFrame& frame_;
  GLuint meshProgram_ = 0;
  GLint uViewProj_ = -1, uLightDir_ = -1;
  StreamBuffer instances_;
  MergedBatch merged_;
  bool drawing_ = false;
  std::unordered_map<std::string, std::unique_ptr<GpuMesh>> meshes_;
  std::unordered_set<std::string> missing_;
  std::vector<GpuMesh*> used_;  // meshes with instances this batch
  Pass passes_[2];              // opaque, transparent
  std::vector<MeshInstance> upload_;
  std::vector<Range> ranges_;
  std::vector<Vec2> screen_;     // one merged instance's vertices on the screen
  std::vector<uint32_t> remap_;  // and their places in the merged batch
};
