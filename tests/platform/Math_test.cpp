// The remainders the soldiers' walk works out without the library: the
// same numbers as std::fmod, to the bit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "platform/Math.h"

namespace {

uint32_t Bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

TEST(MathFmod, SameAsTheLibraryToTheBit) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float tiny = std::numeric_limits<float>::denorm_min();
  struct Case {
    float x, y;
  };
  // Whole multiples, a remainder just below y, the walk's own numbers (a
  // third of a second a leg), signed zeros, tiny and huge ones, and those
  // the short way leaves to the library (negative, infinite, not a number).
  const Case cases[] = {{0, 3},         {-0.0f, 3},      {9, 3},         {8.999999f, 3},
                        {1e-30f, 33.3f}, {100.0f / 3, 100.0f / 3},       {1234.5f, 33.333332f},
                        {tiny, 1},      {1, tiny},       {3e38f, 1e-3f}, {5, inf},
                        {inf, 5},       {nan, 1},        {1, nan},       {-7.5f, 2},
                        {7.5f, -2},     {16777216.0f, 1}, {16777215.0f, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(Bits(Fmod(c.x, c.y)), Bits(std::fmod(c.x, c.y))) << c.x << " " << c.y;
    // Guesses of the whole part: right, one off either way, far off.
    const double q = c.y != 0 ? std::trunc(double(c.x) / double(c.y)) : 0;
    const int64_t g = std::isfinite(q) && std::fabs(q) < 1e15 ? static_cast<int64_t>(q) : 0;
    for (int64_t guess : {g, g - 1, g + 1, g + 7, int64_t(-1)})
      EXPECT_EQ(Bits(FmodNear(c.x, c.y, guess)), Bits(std::fmod(c.x, c.y)))
          << c.x << " " << c.y << " guess " << guess;
  }
  // Numbers of any bits, and clocks and leg times as soldiers have them.
  std::mt19937 random(5);
  std::uniform_real_distribution<float> unit(0, 1);
  for (int i = 0; i < 100000; ++i) {
    const uint32_t a = random(), b = random();
    float x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    ASSERT_EQ(Bits(Fmod(x, y)), Bits(std::fmod(x, y))) << x << " " << y;
    const float legTime = 1.0f / (1 + unit(random) * 5), timer = unit(random) * 600;
    const int k = static_cast<int>(timer / legTime);
    for (int guess : {k, k + 1, k - 1})
      ASSERT_EQ(Bits(FmodNear(timer * 100.0f, legTime * 100.0f, guess)),
                Bits(std::fmod(timer * 100.0f, legTime * 100.0f)))
          << timer << " " << legTime;
  }
}

}  // namespace
