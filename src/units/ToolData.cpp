/*
 * Finds headings with atan(y / x), corrected by the signs, as the quotient alone cannot tell
 * opposite directions apart.
 */
#include "units/ToolData.h"

#include <cmath>

std::unique_ptr<ToolData> ToolData::instance;

ToolData& ToolData::GetInstance() {
  if (!instance) instance = std::make_unique<ToolData>();
  return *instance;
}

// References from an earlier GetInstance dangle afterwards; the next call makes a new instance.
void ToolData::ResetInstance() { instance.reset(); }

float ToolData::GetAngle(float x, float y) const {
  // 57.29578 turns radians into degrees.
  constexpr float kDeg = 57.29578f;
  if (x > 0) return y == 0 ? 0.0f : std::atan(y / x) * kDeg;
  if (x < 0) {
    if (y > 0) return 180.0f + std::atan(y / x) * kDeg;
    if (y == 0) return 180.0f;
    // (-1, -1): atan gives 45, so -135.
    return -180.0f + std::atan(y / x) * kDeg;
  }
  // x == 0: straight along the second axis; downwards reads 270, not -90.
  if (y > 0) return 90.0f;
  if (y < 0) return 270.0f;
  return 0.0f;
}
