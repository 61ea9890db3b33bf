/*
 * Refills a GL buffer from its start, remaking the storage only when data outgrows it or stays
 * small for long.
 */
#include "sdl/StreamBuffer.h"

#include <algorithm>

void StreamBuffer::Upload(GLenum target, const void* data, size_t bytes) {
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
    // 100000 bytes plus a quarter is 125000, rounded up to two grains, 131072.
    capacity = (std::max(bytes + bytes / 4, kGrain) + kGrain - 1) / kGrain * kGrain;
    gl.BufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    smallFrames = 0;
  }
  if (bytes > 0) gl.BufferSubData(target, 0, GLsizeiptr(bytes), data);
}
