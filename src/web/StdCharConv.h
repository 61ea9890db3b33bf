#pragma once
// Included before every file of the browser build (see cmake/Web.cmake): its
// C++ library declares no floating-point std::to_chars or std::from_chars, so
// the game's calls to them land on the portable versions, which write and
// read the same text as the desktop build's library.

#include "web/CharConvFallback.h"

namespace std {
inline to_chars_result to_chars(char* first, char* last, float v) {
  return CharConvFallback::ToChars(first, last, v);
}
inline to_chars_result to_chars(char* first, char* last, double v) {
  return CharConvFallback::ToChars(first, last, v);
}
inline from_chars_result from_chars(const char* first, const char* last, float& v,
                                    chars_format fmt = chars_format::general) {
  return CharConvFallback::FromChars(first, last, v, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, double& v,
                                    chars_format fmt = chars_format::general) {
  return CharConvFallback::FromChars(first, last, v, fmt);
}
}  // namespace std
