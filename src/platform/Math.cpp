/*
 * Builds rotations from Euler angles and composes, applies and inverts the affine transforms made
 * with them. Mat3 is indexed m[row][col] but Mat4 is a flat array indexed m[col * 4 + row], so TRS
 * swaps the index order when it copies the rotation across. In both products the right operand
 * acts on a vector first.
 */
#include "platform/Math.h"

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}

Mat3 Mat3::FromEulerDegrees(const Vec3& e) {
  const float x = e.x * kDegToRad, y = e.y * kDegToRad, z = e.z * kDegToRad;
  const float cx = std::cos(x), sx = std::sin(x);
  const float cy = std::cos(y), sy = std::sin(y);
  const float cz = std::cos(z), sz = std::sin(z);
  // Ry * Rx * Rz written out.
  Mat3 r;
  r.m[0][0] = cy * cz + sy * sx * sz;
  r.m[0][1] = -cy * sz + sy * sx * cz;
  // The third column is where +z goes: for e = (0, 90, 0), sy is 1 and cy about 0, giving roughly
  // (1, 0, 0).
  r.m[0][2] = sy * cx;
  r.m[1][0] = cx * sz;
  r.m[1][1] = cx * cz;
  r.m[1][2] = -sx;
  r.m[2][0] = -sy * cz + cy * sx * sz;
  r.m[2][1] = sy * sz + cy * sx * cz;
  r.m[2][2] = cy * cx;
  return r;
}

Mat3 Mat3::operator*(const Mat3& o) const {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
  return r;
}

Mat3 Mat3::transposed() const {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
  return r;
}

Mat4 Mat4::TRS(const Vec3& t, const Vec3& eulerDegrees, const Vec3& s) {
  const Mat3 r = Mat3::FromEulerDegrees(eulerDegrees);
  Mat4 out;
  const float sc[3] = {s.x, s.y, s.z};
  // Scaling whole columns applies the scale along the local axes, before the rotation.
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) out.m[col * 4 + row] = r.m[row][col] * sc[col];
  out.m[3] = out.m[7] = out.m[11] = 0;
  out.m[12] = t.x;
  out.m[13] = t.y;
  out.m[14] = t.z;
  out.m[15] = 1;
  return out;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      float v = 0;
      for (int k = 0; k < 4; ++k) v += m[k * 4 + row] * o.m[col * 4 + k];
      r.m[col * 4 + row] = v;
    }
  return r;
}

// Leaves out m[12] to m[14], so directions and offsets turn and scale but do not move.
Vec3 Mat4::transformVector(const Vec3& v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::inverse() const {
  // Affine: invert the 3x3 part, then the translation.
  const float a = m[0], b = m[4], c = m[8];
  const float d = m[1], e = m[5], f = m[9];
  const float g = m[2], h = m[6], i = m[10];
  // Cofactors of the first row, signs included; they give the determinant and, divided by it, the
  // inverse's first column.
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  Mat4 r;
  // Here r keeps its identity linear part, so the result undoes only the translation. The test is
  // exact: a tiny nonzero determinant still goes through the division.
  if (det == 0.0f) {
    // A zero scale collapses space; give the identity rather than infinities.
    r.m[12] = -m[12];
    r.m[13] = -m[13];
    r.m[14] = -m[14];
    return r;
  }
  const float inv = 1.0f / det;
  const float n00 = A * inv, n01 = -(b * i - c * h) * inv, n02 = (b * f - c * e) * inv;
  const float n10 = B * inv, n11 = (a * i - c * g) * inv, n12 = -(a * f - c * d) * inv;
  const float n20 = C * inv, n21 = -(a * h - b * g) * inv, n22 = (a * e - b * d) * inv;
  r.m[0] = n00;
  r.m[4] = n01;
  r.m[8] = n02;
  r.m[1] = n10;
  r.m[5] = n11;
  r.m[9] = n12;
  r.m[2] = n20;
  r.m[6] = n21;
  r.m[10] = n22;
  r.m[3] = r.m[7] = r.m[11] = 0;
  const float tx = m[12], ty = m[13], tz = m[14];
  // From p = M * q + t follows q = inv(M) * p - inv(M) * t. With scale 2 and t = 6 this stores -3,
  // and 10 maps back to 0.5 * 10 - 3 = 2.
  r.m[12] = -(n00 * tx + n01 * ty + n02 * tz);
  r.m[13] = -(n10 * tx + n11 * ty + n12 * tz);
  r.m[14] = -(n20 * tx + n21 * ty + n22 * tz);
  r.m[15] = 1;
  return r;
}
