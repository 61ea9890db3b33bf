#pragma once

#include <string>

#include "sdl/Gl.h"

/// Compiles a vertex and a fragment shader (bodies without the version line,
/// which the context's prefix gives) and links them; 0 with the GL's message
/// in `error` when either fails.
GLuint LinkProgram(const char* vertexBody, const char* fragmentBody, std::string& error);

/// The fragment shader of passes whose vertices carry their finished colour.
extern const char* const kVertexColourFragment;
