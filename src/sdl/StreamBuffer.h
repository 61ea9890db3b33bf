#pragma once

#include <cstddef>

#include "sdl/Gl.h"

/// A buffer refilled every frame. Its storage is made again only when the
/// data outgrows it, or after the data has stayed far below it for a while (a
/// burst of effects is over): software GL zeroes and faults in fresh storage
/// page by page, which cost more than the draws themselves when it was done
/// every frame.
///
/// One buffer a use is enough: the GL reads vertex data when the draw is
/// issued (software GL shades the vertices right then), and a driver that
/// reads it later keeps a copy when the buffer is written again.
struct StreamBuffer {
  GLuint id = 0;
  size_t capacity = 0;
  int smallFrames = 0;

  void Create() { gl.GenBuffers(1, &id); }
  /// Binds the buffer to `target` and fills it with `bytes` of `data`.
  void Upload(GLenum target, const void* data, size_t bytes);
};
