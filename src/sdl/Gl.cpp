#include "sdl/Gl.h"

#include <SDL.h>

GlFunctions gl;

#ifdef __EMSCRIPTEN__
namespace {
// WebGL allows no waiting on a fence (and a wait through a looked-up pointer
// breaks there), while the browser paces the frames itself: no fence is made,
// so the renderer never waits on one.
GLsync NoFence(GLenum, GLbitfield) { return nullptr; }
}  // namespace
#endif

bool GlFunctions::Load(std::string& missing) {
#define TINTWAR_GL_LOAD(type, name)                                 \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!name) {                                                      \
    missing = "gl" #name;                                           \
    return false;                                                   \
  }
  TINTWAR_GL_FUNCTIONS(TINTWAR_GL_LOAD)
#undef TINTWAR_GL_LOAD
#ifdef __EMSCRIPTEN__
  FenceSync = NoFence;
#else
  GetProgramBinary =
      reinterpret_cast<PFNGLGETPROGRAMBINARYPROC>(SDL_GL_GetProcAddress("glGetProgramBinary"));
  ProgramBinary = reinterpret_cast<PFNGLPROGRAMBINARYPROC>(SDL_GL_GetProcAddress("glProgramBinary"));
  ProgramParameteri =
      reinterpret_cast<PFNGLPROGRAMPARAMETERIPROC>(SDL_GL_GetProcAddress("glProgramParameteri"));
#endif
  return true;
}

const char* GlFunctions::ShaderPrefix() const {
  return es ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n"
            : "#version 330 core\n";
}
