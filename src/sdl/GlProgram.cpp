/*
 * Turns a pair of shader bodies into a linked GL program, putting the context's version prefix in
 * front of each body. With a cache set and switched on, LinkProgram first looks for a finished
 * program under the full source texts, and compiles only on a miss, then adds the result.
 */
#include "sdl/GlProgram.h"

#include "sdl/ProgramCache.h"

namespace {

// Borrowed, not owned: this code never deletes it, and null means plain compiling.
ProgramCache* cache = nullptr;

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

}  // namespace

void UseProgramCache(ProgramCache* c) { cache = c; }

GLuint LinkProgram(const char* vs, const char* fs, std::string& error) {
  const bool cached = cache && cache->on();
  std::string vertex, fragment;
  if (cached) {
    vertex = std::string(gl.ShaderPrefix()) + vs;
    fragment = std::string(gl.ShaderPrefix()) + fs;
    if (GLuint p = cache->Find(vertex, fragment)) return p;
  }
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) return 0;
  GLuint p = gl.CreateProgram();
  gl.AttachShader(p, v);
  gl.AttachShader(p, f);
  // The hint acts at link time, so it has to come before LinkProgram; the entry point is null
  // where the GL has no program binaries.
  if (cached && gl.ProgramParameteri)
    gl.ProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  gl.LinkProgram(p);
  // GL only marks an attached shader for deletion, so the program keeps working.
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
  if (cached) cache->Add(vertex, fragment, p);
  return p;
}

const char* const kVertexColourFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";
