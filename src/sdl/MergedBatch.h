#pragma once
// Triangles placed in world space and lit on the CPU, streamed to the GL in
// chunks and drawn with one small program. Software GL pays a fixed cost
// for every instance of an instanced draw, so crowds of small models (wall
// blocks, sparks, soldiers) are cheaper this way: the world pass merges its
// small meshes into one, the soldier pass writes its soldiers into another.

#include <cstddef>
#include <cstdint>
#include <string>

#include "sdl/Gl.h"
#include "sdl/RenderFrame.h"
#include "sdl/ScratchArray.h"
#include "sdl/StreamBuffer.h"

/// A vertex of a merged batch: world position and lit colour, stored at a
/// quarter (kColorRange) so that bright emissive parts above one still fit
/// a normalised 16-bit channel.
struct MergedVertex {
  float pos[3];
  uint16_t color[4];
};

class MergedBatch {
 public:
  static constexpr float kColorRange = 4.0f;
  /// The batch goes to the GL in chunks of about this many indices: a burst
  /// of effects then needs a few small buffers instead of one the size of
  /// the burst, and software GL rasterises one chunk while the next is
  /// built, holding a small scene at a time.
  static constexpr size_t kChunkIndices = 3 * 20000;

  explicit MergedBatch(RenderFrame& frame) : frame_(frame) {}
  /// Links the batch's program, or shares the one of `like` (the same
  /// shaders: linking them again would only lengthen the start).
  bool Init(std::string& error, const MergedBatch* like = nullptr);

  /// Quantises a lit colour (0 to kColorRange) to the vertex format.
  static uint16_t Channel(float v) {
    const float c = v / kColorRange;
    return uint16_t((c < 0 ? 0 : c > 1 ? 1 : c) * 65535.0f + 0.5f);
  }

  /// Room for `vertices` more vertices and `indices` more indices; write
  /// them, then Commit how many were used.
  MergedVertex* GrowVertices(size_t vertices) { return vertices_.Grow(vertices); }
  uint32_t* GrowIndices(size_t indices) { return indices_.Grow(indices); }
  size_t vertexCount() const { return vertices_.size(); }
  /// Takes the vertices and indices written since the last commit; sends a
  /// chunk to the GL when it is full (the GL state of the pass must be set).
  void Commit(size_t vertexCount, size_t indexCount);

  /// Sets the program's view for this frame (once a batch of the frame).
  void Begin();
  /// Draws what is left (depth test and blend as the caller set them).
  void Flush() { DrawChunk(false); }

 private:
  void DrawChunk(bool more);

  RenderFrame& frame_;
  GLuint program_ = 0, vao_ = 0;
  GLint uViewProj_ = -1;
  StreamBuffer vertexBuffer_, indexBuffer_;
  ScratchArray<MergedVertex> vertices_;
  ScratchArray<uint32_t> indices_;
};
