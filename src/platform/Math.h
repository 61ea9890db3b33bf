#pragma once
// Small value types shared by the engine layer and the game: single-precision
// vectors and colours, plus the rounding rule the game uses for node ids.

#include <cmath>
#include <cstdint>

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const Vec3& o) const { return !(*this == o); }

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  static float Distance(const Vec3& a, const Vec3& b) { return (a - b).magnitude(); }
  static float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
};

/// RGBA colour, each channel 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

/// std::fmod(x, y) for floats, the same value to the bit, without the
/// library's long path in the common case 0 <= x < 2^23 * y, y finite: the remainder
/// x - n * y with n the whole part of x / y is exact in double (n * y needs
/// at most 48 bits and the remainder fewer than y has), and a quotient that
/// rounded up to the next whole number shows as a negative remainder.
inline float Fmod(float x, float y) {
  if (x >= 0 && y > 0 && y <= 3.4e38f && x < y * 8388608.0f) {
    if (x < y) return x;
    const double xd = x, yd = y;
    const double n = static_cast<double>(static_cast<int64_t>(xd / yd));
    double r = xd - n * yd;
    if (r < 0) r += yd;
    return static_cast<float>(r);
  }
  return std::fmod(x, y);
}

/// Fmod(x, y) given a guess of the whole part of x / y that is right or one
/// off: the remainder of the guess corrected once, exact as in Fmod (with x
/// at least y the remainder has no more bits than y has). Any other guess
/// falls back to Fmod.
inline float FmodNear(float x, float y, int64_t guess) {
  if (!(x >= 0 && y > 0 && y <= 3.4e38f && x < y * 8388608.0f) || guess < 0 ||
      guess > (int64_t(1) << 23))
    return std::fmod(x, y);
  if (x < y) return x;
  const double xd = x, yd = y;
  double r = xd - static_cast<double>(guess) * yd;
  if (r < 0) {
    r += yd;
    if (r < 0) return Fmod(x, y);
  } else if (r >= yd) {
    r -= yd;
    if (r >= yd) return Fmod(x, y);
  }
  return static_cast<float>(r);
}

/// Round to the nearest whole number, a half going to the even neighbour
/// (2.5 -> 2, 3.5 -> 4, -0.5 -> 0). Used wherever the game turns a world
/// position into a cell.
inline int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }

/// a + b held at the ends of int instead of overflowing. Troop counts use it:
/// arrivals are not capped, so a count can grow as far as play takes it.
inline int SaturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  if (sum > 2147483647LL) return 2147483647;
  if (sum < -2147483647LL - 1) return -2147483647 - 1;
  return static_cast<int>(sum);
}

/// The whole part of v (towards zero) held at the ends of int; 0 for NaN.
inline int SaturatingInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

/// 3x3 rotation from local rotation angles in degrees. Rotations apply about
/// z first, then x, then y (R = Ry * Rx * Rz), in a left-handed frame:
/// x right, y up, z forward. A rotation of +90 about y turns +z into +x.
struct Mat3 {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  static Mat3 FromEulerDegrees(const Vec3& e);
  Vec3 operator*(const Vec3& v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  Mat3 operator*(const Mat3& o) const;
  Mat3 transposed() const;
};

/// A point placed by a column-major 3x3 linear part and a translation (the
/// way the transform cache places a child by its parent).
inline Vec3 PlaceBy(const float* a, const Vec3& q, const Vec3& t) {
  return {a[0] * t.x + a[3] * t.y + a[6] * t.z + q.x, a[1] * t.x + a[4] * t.y + a[7] * t.z + q.y,
          a[2] * t.x + a[5] * t.y + a[8] * t.z + q.z};
}

/// Affine transform: world = rotation * (scale * local) + translation.
/// Column-major 4x4 for the renderer is built from it with toColumnMajor().
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major
  static Mat4 TRS(const Vec3& t, const Vec3& eulerDegrees, const Vec3& s);
  Mat4 operator*(const Mat4& o) const;
  Vec3 transformPoint(const Vec3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  Vec3 transformVector(const Vec3& v) const;
  Mat4 inverse() const;  // general affine inverse
};
