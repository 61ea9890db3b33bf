#pragma once

#include <string>

#include "sdl/Gl.h"

class ProgramCache;

/// Compiles a vertex and a fragment shader (bodies without the version line,
/// which the context's prefix gives) and links them; 0 with the GL's message
/// in `error` when either fails.
GLuint LinkProgram(const char* vertexBody, const char* fragmentBody, std::string& error);

/// While set, LinkProgram takes programs from `cache` and keeps there those
/// it compiles (the renderer sets it while it makes its programs).
void UseProgramCache(ProgramCache* cache);

/// The fragment shader of passes whose vertices carry their finished colour.
extern const char* const kVertexColourFragment;
