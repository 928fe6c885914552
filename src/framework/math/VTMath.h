// Tolerance comparisons of floats and vectors, and two bit operations. Pure; any thread.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/engine/EngineMath.h"

namespace fw {

using platform::engine::Vector2;
using platform::engine::Vector3;

class VTMath {
 public:
  // Between values of 128 and above, neighbouring floats lie at least 0.000015 apart, so there
  // this default accepts identical values only.
  static constexpr float kDefaultDifference = 0.00001f;

  // The bound is strict, so a difference of 0 rejects even identical values, and a NaN on either
  // side never compares equal.
  static bool FloatEqual(float a, float b, float difference = kDefaultDifference) {
    return std::fabs(a - b) < difference;
  }
  // Each axis is tested alone: (0, 0) equals (0.000009, 0.000009) by default, though the points
  // lie about 0.0000127 apart.
  static bool Equal(Vector2 a, Vector2 b, float difference = kDefaultDifference) {
    return FloatEqual(a.x, b.x, difference) && FloatEqual(a.y, b.y, difference);
  }
  static bool Vector2Equal(Vector2 a, Vector2 b, float difference = kDefaultDifference) {
    return Equal(a, b, difference);
  }
  static bool Vector3Equal(Vector3 a, Vector3 b, float difference = kDefaultDifference) {
    return FloatEqual(a.x, b.x, difference) && FloatEqual(a.y, b.y, difference) && FloatEqual(a.z, b.z, difference);
  }
  static std::int32_t BitOr(std::int32_t a, std::int32_t b) { return a | b; }
  // Bitwise AND, whatever the name says.
  static std::int32_t BitAdd(std::int32_t a, std::int32_t b) { return a & b; }
};

}  // namespace fw
