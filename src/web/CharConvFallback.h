#pragma once
// Shortest round-trip text of floats and doubles, and the reverse, for C++
// libraries whose <charconv> has only the integer functions (the WebAssembly
// toolchain's). The game prints reals into its event trace and reads them
// from level files and the command line, and the browser build must write
// and read exactly what the desktop build does, byte for byte. The results
// follow std::to_chars(first, last, value) and std::from_chars:
//   - the fewest significant digits that read back as the same value, and of
//     those the one nearest to it;
//   - written plainly ("603", "0.25") or in exponent form ("1e+22",
//     "1.5e-07"), whichever is shorter, plainly when both are as long;
//   - "inf", "-inf", "nan", "-nan", "0", "-0".
// Built on printf and strtod, which every C library has; slower than the real
// thing, which only matters where the real thing is missing.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace CharConvFallback {

namespace detail {

inline float ReadBack(const char* s, float) { return std::strtof(s, nullptr); }
inline double ReadBack(const char* s, double) { return std::strtod(s, nullptr); }
template <typename T>
constexpr int MaxDigits() {
  return sizeof(T) == sizeof(float) ? 9 : 17;
}

/// The shortest decimal that reads back as `a` (> 0, finite): its digits
/// without trailing zeros, and the power of ten of the first digit.
template <typename T>
void ShortestDigits(T a, std::string& digits, int& exp10) {
  char buf[64];
  for (int p = 1; p <= MaxDigits<T>(); ++p) {
    // The nearest p-digit decimal; where the round-trip interval is lopsided
    // (at a power of two) a neighbour of it may be the one that reads back.
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, double(a));
    uint64_t m = 0;
    const char* c = buf;
    for (; *c && *c != 'e'; ++c)
      if (*c >= '0' && *c <= '9') m = m * 10 + uint64_t(*c - '0');
    const int e = std::atoi(c + 1);
    uint64_t low = 1;
    for (int i = 1; i < p; ++i) low *= 10;  // 10^(p-1): the smallest p-digit number
    bool found = false;
    uint64_t bestM = 0;
    int bestE = 0;
    long double bestDistance = 0;
    // printf's own rounding first, so that it wins a tie (half to even).
    for (int step : {0, -1, 1}) {
      uint64_t cm = m + uint64_t(int64_t(step));
      int ce = e;
      if (cm < low) {  // 1000 - 1 = 999: one digit fewer, so one power lower
        cm = low * 10 - 1;
        --ce;
      } else if (cm >= low * 10) {  // 999 + 1 = 1000
        cm = low;
        ++ce;
      }
      char text[48];
      std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(cm), ce - p + 1);
      if (ReadBack(text, T()) != a) continue;
      const long double distance = std::fabs(std::strtold(text, nullptr) - (long double)a);
      if (!found || distance < bestDistance) {
        found = true;
        bestM = cm;
        bestE = ce;
        bestDistance = distance;
      }
    }
    if (!found) continue;
    digits = std::to_string(bestM);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    exp10 = bestE;
    return;
  }
  // Not reached: MaxDigits digits always read back.
  std::snprintf(buf, sizeof buf, "%.*e", MaxDigits<T>() - 1, double(a));
  digits = buf;
  exp10 = 0;
}

/// Digits d1 d2 d3... meaning d1.d2d3... x 10^exp10 (the value `v`), as the
/// shorter of the plain and the exponent form. A whole number written plainly
/// shows all its digits exactly (134217728, not 134217730), as the standard
/// libraries do.
inline std::string Format(const std::string& d, int exp10, double v) {
  const int n = int(d.size());
  std::string sci = d.substr(0, 1);
  if (n > 1) sci += "." + d.substr(1);
  char ex[16];
  std::snprintf(ex, sizeof ex, "e%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
  sci += ex;
  std::string plain;
  if (exp10 < 0) {
    plain = "0." + std::string(size_t(-exp10 - 1), '0') + d;
  } else if (n <= exp10 + 1) {
    if (n < exp10 + 1 && exp10 < 400) {
      char whole[400];
      std::snprintf(whole, sizeof whole, "%.0f", v);
      plain = whole;
    } else {
      plain = d + std::string(size_t(exp10 + 1 - n), '0');
    }
  } else {
    plain = d.substr(0, size_t(exp10 + 1)) + "." + d.substr(size_t(exp10 + 1));
  }
  return plain.size() <= sci.size() ? plain : sci;
}

}  // namespace detail

template <typename T>
std::string ShortestText(T v) {
  const bool negative = std::signbit(v);
  if (std::isnan(v)) return negative ? "-nan" : "nan";
  if (std::isinf(v)) return negative ? "-inf" : "inf";
  if (v == 0) return negative ? "-0" : "0";
  std::string digits;
  int exp10 = 0;
  detail::ShortestDigits<T>(std::fabs(v), digits, exp10);
  return (negative ? "-" : "") + detail::Format(digits, exp10, double(std::fabs(v)));
}

template <typename T>
std::to_chars_result ToChars(char* first, char* last, T v) {
  const std::string text = ShortestText(v);
  if (last - first < std::ptrdiff_t(text.size())) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

template <typename T>
std::from_chars_result FromChars(const char* first, const char* last, T& value,
                                 std::chars_format fmt = std::chars_format::general) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  auto lower = [](char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
  auto startsWith = [&](const char* at, const char* word) {
    for (; *word; ++word, ++at)
      if (at >= last || lower(*at) != *word) return false;
    return true;
  };
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (startsWith(p, "inf") || startsWith(p, "nan")) {
    const bool nan = lower(*p) == 'n';
    const char* end = p + 3;
    if (!nan && startsWith(p, "infinity")) end = p + 8;
    if (nan && end < last && *end == '(') {
      const char* q = end + 1;
      while (q < last && (isDigit(*q) || *q == '_' || (lower(*q) >= 'a' && lower(*q) <= 'z'))) ++q;
      if (q < last && *q == ')') end = q + 1;
    }
    const bool negative = *first == '-';
    if (nan)
      value = negative ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
    else
      value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return {end, std::errc()};
  }
  int mantissaDigits = 0;
  bool nonZero = false;
  const auto mantissaDigit = [&] {
    nonZero = nonZero || *p != '0';
    ++p;
    ++mantissaDigits;
  };
  while (p < last && isDigit(*p)) mantissaDigit();
  if (p < last && *p == '.') {
    ++p;
    while (p < last && isDigit(*p)) mantissaDigit();
  }
  if (mantissaDigits == 0) return {first, std::errc::invalid_argument};
  const bool allowExponent = (unsigned(fmt) & unsigned(std::chars_format::scientific)) != 0;
  const bool needExponent = fmt == std::chars_format::scientific;
  bool hasExponent = false;
  if (allowExponent && p < last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-')) ++q;
    if (q < last && isDigit(*q)) {
      while (q < last && isDigit(*q)) ++q;
      p = q;
      hasExponent = true;
    }
  }
  if (needExponent && !hasExponent) return {first, std::errc::invalid_argument};
  const std::string text(first, p);
  const T read = detail::ReadBack(text.c_str(), T());
  // Too large, or so small that nothing but zero is left: out of range, as
  // the standard functions say (a subnormal result is a value like others).
  if (std::isinf(read) || (read == 0 && nonZero)) return {p, std::errc::result_out_of_range};
  value = read;
  return {p, std::errc()};
}

}  // namespace CharConvFallback
