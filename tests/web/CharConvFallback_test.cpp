// The browser build prints and reads reals with the portable versions; the
// desktop library's real ones are the reference they must match exactly.

#include "web/CharConvFallback.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Shortest text that reads back to the same value, as std::to_chars gives it without a format. It
// writes no terminating zero, so the string is cut at r.ptr.
template <typename T>
std::string Reference(T v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The power-of-two loop starts at the smallest subnormal: for float, min_exponent - digits is -125
// - 24 = -149. Its bound is exclusive, so it stops at 2^127, the last power that is finite.
template <typename T>
std::vector<T> SpecialValues() {
  using L = std::numeric_limits<T>;
  std::vector<T> v = {T(0),          -T(0),         T(1),           T(-1),        T(0.1),
                      T(0.25),       T(603),        T(1) / T(3),    T(1e22),      T(1e21),
                      T(123456789),  T(1e-5),       T(1e-4),        T(0.001),     T(16777216),
                      L::min(),      L::max(),      L::denorm_min(), L::lowest(), L::epsilon(),
                      L::infinity(), -L::infinity()};
  // Powers of two: the round-trip interval is lopsided there.
  for (int e = L::min_exponent - L::digits; e < L::max_exponent; ++e)
    v.push_back(std::ldexp(T(1), e));
  // Powers of ten and their neighbours: the plain and exponent forms trade places.
  for (int e = L::min_exponent10; e <= L::max_exponent10; ++e) {
    // p need not be the closest value to the true power of ten: both printers get the same p, so
    // only their texts have to agree.
    const T p = T(std::pow(10.0L, e));
    v.push_back(p);
    v.push_back(std::nextafter(p, T(0)));
    v.push_back(std::nextafter(p, L::infinity()));
  }
  return v;
}

TEST(CharConvFallback, FloatsPrintAsTheLibraryDoes) {
  std::vector<float> values = SpecialValues<float>();
  // Every 65521st bit pattern reaches all exponents with many mantissas.
  for (uint64_t bits = 0; bits <= 0xffffffffu; bits += 65521) {
    float f;
    // The counter is 64 bits wide because a 32-bit one could never exceed 0xffffffff and the loop
    // would not end. It is narrowed here to copy the bits into a float.
    const uint32_t b = uint32_t(bits);
    std::memcpy(&f, &b, sizeof f);
    // NaNs are left out of the comparison; the infinities dropped here are already among the
    // special values.
    if (std::isfinite(f)) values.push_back(f);
  }
  int wrong = 0;
  for (float f : values) {
    const std::string want = Reference(f);
    const std::string got = CharConvFallback::ShortestText(f);
    // wrong rises only on a mismatch, and all mismatches are counted, but just the first ten are
    // printed.
    if (got != want && ++wrong <= 10) ADD_FAILURE() << "float " << want << " printed as " << got;
  }
  EXPECT_EQ(wrong, 0) << "of " << values.size() << " floats";
}

TEST(CharConvFallback, DoublesPrintAsTheLibraryDoes) {
  std::vector<double> values = SpecialValues<double>();
  // The fixed seed yields the same bit patterns on each run, so a failure can be repeated.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 30000; ++i) {
    const uint64_t b = rng();
    double d;
    std::memcpy(&d, &b, sizeof d);
    if (std::isfinite(d)) values.push_back(d);
  }
  // Game-like values: times and positions with few digits.
  for (int i = 0; i < 20000; ++i) values.push_back(double(i) / 60.0);
  // The product is rounded to float before widening, so i = 1 gives 0.10000000149011612 and not
  // 0.1.
  for (int i = 0; i < 1000; ++i) values.push_back(double(float(i) * 0.1f));
  int wrong = 0;
  for (double d : values) {
    const std::string want = Reference(d);
    const std::string got = CharConvFallback::ShortestText(d);
    if (got != want && ++wrong <= 10) ADD_FAILURE() << "double " << want << " printed as " << got;
  }
  EXPECT_EQ(wrong, 0) << "of " << values.size() << " doubles";
}

// 0.125 needs five characters and must fail with ptr at the buffer's end; 0.25 fills all four,
// which shows that no room is asked for a terminator.
TEST(CharConvFallback, ToCharsRefusesATooShortBuffer) {
  char buf[4];
  const auto r = CharConvFallback::ToChars(buf, buf + sizeof buf, 0.125f);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, buf + sizeof buf);
  const auto fits = CharConvFallback::ToChars(buf, buf + sizeof buf, 0.25f);
  EXPECT_EQ(fits.ec, std::errc());
  EXPECT_EQ(std::string(buf, fits.ptr), "0.25");
}

struct ReadCase {
  const char* text;
  std::chars_format fmt;
};

TEST(CharConvFallback, ReadsAsTheLibraryDoes) {
  using F = std::chars_format;
  // The format decides how far a text is read: "1e5" as fixed stops before the e and gives 1,
  // while "15" as scientific fails for lack of an exponent. A leading plus or space is refused.
  const ReadCase cases[] = {
      {"1.5", F::general},     {"-1.5", F::general},   {"0.25", F::fixed},     {"1e5", F::fixed},
      {"1e5", F::general},     {"1e5", F::scientific}, {"15", F::scientific},  {".5", F::general},
      {"5.", F::general},      {"", F::general},       {"-", F::general},      {"+1", F::general},
      {" 1", F::general},      {"1.5x", F::general},   {"1e", F::general},     {"1e+", F::general},
      {"1E-3", F::general},    {"inf", F::general},    {"-Infinity", F::fixed}, {"nan", F::general},
      {"nan(12)", F::general}, {"nanx", F::general},   {"1e400", F::general},  {"1e-400", F::general},
      {"1e-40", F::general},   {"0e-400", F::general}, {"12.5.1", F::fixed},   {"0x10", F::general},
      {"00012", F::fixed},     {".", F::general},      {"-.e1", F::general},   {"3.4e38", F::general},
      {"3.5e38", F::general},
  };
  for (const ReadCase& c : cases) {
    const char* first = c.text;
    const char* last = c.text + std::strlen(c.text);
    for (int asFloat = 0; asFloat < 2; ++asFloat) {
      SCOPED_TRACE(std::string(c.text) + (asFloat ? " as float" : " as double") + " format " +
                   std::to_string(int(c.fmt)));
      // -7 is a value no case spells, so a failed read that leaves its output untouched shows up
      // as -7 on both sides.
      double want = -7, got = -7;
      std::from_chars_result rw{}, rg{};
      if (asFloat) {
        float w = -7, g = -7;
        // Floats are read directly, not narrowed from double, because the range differs: 3.5e38 is
        // out of range for float but fine for double.
        rw = std::from_chars(first, last, w, c.fmt);
        rg = CharConvFallback::FromChars(first, last, g, c.fmt);
        want = w;
        got = g;
      } else {
        rw = std::from_chars(first, last, want, c.fmt);
        rg = CharConvFallback::FromChars(first, last, got, c.fmt);
      }
      EXPECT_EQ(rg.ec, rw.ec);
      EXPECT_EQ(rg.ptr - first, rw.ptr - first);
      // NaN never equals itself, so it needs its own check.
      if (std::isnan(want))
        EXPECT_TRUE(std::isnan(got));
      else
        EXPECT_EQ(got, want);
    }
  }
}

}  // namespace
