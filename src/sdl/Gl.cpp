#include "sdl/Gl.h"

#include <SDL.h>

GlFunctions gl;

bool GlFunctions::Load(std::string& missing) {
#define TINTWAR_GL_LOAD(type, name)                                 \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!name) {                                                      \
    missing = "gl" #name;                                           \
    return false;                                                   \
  }
  TINTWAR_GL_FUNCTIONS(TINTWAR_GL_LOAD)
#undef TINTWAR_GL_LOAD
  return true;
}

const char* GlFunctions::ShaderPrefix() const {
  return es ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n"
            : "#version 330 core\n";
}
