#pragma once
// Small shared helpers of the units; one instance, made on first use.

#include <memory>

class ToolData {
 public:
  static ToolData& GetInstance();
  static void ResetInstance();

  /// Heading in degrees of the vector (x, y), the rule soldiers use too:
  /// (1, 0) -> 0, (0, 1) -> 90, (-1, 0) -> 180, (0, -1) -> 270, (0, 0) -> 0,
  /// otherwise from atan(y / x) (-180..180 in the lower half-plane for x < 0).
  float GetAngle(float x, float y) const;

  static std::unique_ptr<ToolData> instance;
};
