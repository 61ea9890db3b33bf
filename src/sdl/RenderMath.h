#pragma once
// Small helpers of the renderer's passes: column-major 4 by 4 products, the
// clip-space point of a world point, and deterministic per-particle numbers.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/Math.h"

struct V4 {
  float x, y, z, w;
};

/// out = a * b, column-major like the GL's matrices (out may alias a or b).
inline void MulMat(const float a[16], const float b[16], float out[16]) {
  float r[16];
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float v = 0;
      for (int k = 0; k < 4; ++k) v += a[k * 4 + row] * b[c * 4 + k];
      r[c * 4 + row] = v;
    }
  std::memcpy(out, r, sizeof r);
}

inline V4 MulPoint(const float m[16], const Vec3& p) {
  return {
      m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
      m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14], m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]};
}

/// Length of one row's xyz part: how much a world distance grows in that
/// clip coordinate.
inline float RowLength(const float m[16], int row) {
  return std::sqrt(m[row] * m[row] + m[4 + row] * m[4 + row] + m[8 + row] * m[8 + row]);
}

/// Deterministic per-particle numbers in [0, 1): effects must not draw from
/// the game's random source, or watching a fight would change its outcome.
inline float Hash01(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return float(h & 0xFFFFFF) / float(0x1000000);
}

inline float Smooth01(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
