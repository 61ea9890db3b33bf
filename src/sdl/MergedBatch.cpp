/*
 * Gathers world-space triangles in CPU arrays and draws them in chunks with one program. Begin
 * sets the camera matrix and empties the arrays, Commit counts in new geometry and draws once
 * enough has gathered, and DrawChunk sends whatever is left.
 */
#include "sdl/MergedBatch.h"

#include "sdl/GlProgram.h"

namespace {

// The vertices arrive in world space, already lit, the colour at a quarter.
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

}  // namespace

bool MergedBatch::Init(std::string& error, const MergedBatch* like) {
  // A shared program also shares its matrix uniform, so Begin on one batch sets it for the other;
  // buffers and vertex array stay separate.
  if (like && like->program_) {
    program_ = like->program_;
    uViewProj_ = like->uViewProj_;
  } else {
    program_ = LinkProgram(kMergedVertex, kVertexColourFragment, error);
    if (!program_) return false;
    uViewProj_ = gl.GetUniformLocation(program_, "uViewProj");
  }
  vertexBuffer_.Create();
  indexBuffer_.Create();
  gl.GenVertexArrays(1, &vao_);
  gl.BindVertexArray(vao_);
  gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.id);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_.id);
  const GLsizei stride = sizeof(MergedVertex);
  gl.EnableVertexAttribArray(0);
  gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  gl.EnableVertexAttribArray(1);
  // Normalised 16-bit channels read as 0 to 1 and the shader multiplies by 4, so a colour of 1.0
  // is stored as about 16384.
  gl.VertexAttribPointer(1, 4, GL_UNSIGNED_SHORT, GL_TRUE, stride, reinterpret_cast<void*>(12));
  gl.BindVertexArray(0);
  return true;
}

void MergedBatch::Begin() {
  gl.UseProgram(program_);
  gl.UniformMatrix4fv(uViewProj_, 1, GL_FALSE, frame_.viewProj);
  vertices_.clear();
  indices_.clear();
}

void MergedBatch::Commit(size_t vertexCount, size_t indexCount) {
  vertices_.SetSize(vertices_.size() + vertexCount);
  indices_.SetSize(indices_.size() + indexCount);
  // Checked after the whole addition, so a chunk may exceed kChunkIndices but never splits one
  // commit.
  if (indices_.size() >= kChunkIndices) DrawChunk(true);
}

void MergedBatch::DrawChunk(bool more) {
  if (indices_.empty()) return;
  gl.UseProgram(program_);
  gl.BindVertexArray(vao_);
  vertexBuffer_.Upload(GL_ARRAY_BUFFER, vertices_.data(), vertices_.size() * sizeof(MergedVertex));
  indexBuffer_.Upload(GL_ELEMENT_ARRAY_BUFFER, indices_.data(), indices_.size() * sizeof(uint32_t));
  gl.DrawElements(GL_TRIANGLES, GLsizei(indices_.size()), GL_UNSIGNED_INT, nullptr);
  ++frame_.stats.drawCalls;
  // Both arrays empty together, so indices of the next chunk count from zero again.
  vertices_.clear();
  indices_.clear();
  // Let software GL rasterise what it has while the next chunk is built.
  if (more) gl.Flush();
}
