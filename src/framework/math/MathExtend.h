// Angle wrapping, the gap from a point to an axis-aligned box, quarter turns
// and the signed fractional part. Pure; any thread.
#pragma once

#include <cmath>
#include <utility>

#include "platform/engine/EngineMath.h"

namespace fw {

using platform::engine::Bounds;
using platform::engine::Vector2;
using platform::engine::Vector3;

class MathExtend {
 public:
  // Degrees into (-180, 180] by one correction each way per component.
  static void AngleInPi(Vector3& euler) {
    euler.x = InPi(euler.x);
    euler.y = InPi(euler.y);
    euler.z = InPi(euler.z);
  }
  // One correction each way, no loop: 725 gives 365.
  static float AngleIn2Pi(float angle) {
    if (angle > 360.0f) angle = angle - 360.0f;
    if (angle < 0.0f) angle = angle + 360.0f;
    return angle;
  }
  // From the point to the nearest face of the box; zero on axes where it is inside.
  static Vector3 MinVectorToAABB(Vector3 point, Bounds aabb) {
    return {Gap(aabb.center.x - point.x, aabb.extents.x), Gap(aabb.center.y - point.y, aabb.extents.y),
            Gap(aabb.center.z - point.z, aabb.extents.z)};
  }
  // The signed fractional part: -2.5 gives -0.5.
  static float DecimalPart(float value) { return value - std::trunc(value); }
  static Vector2 Rotate90CW(Vector2 vec) { return {vec.y, -vec.x}; }
  static Vector2 Rotate90CCW(Vector2 vec) { return {-vec.y, vec.x}; }
  template <class T>
  static void Swap(T& a, T& b) {
    std::swap(a, b);
  }

 private:
  static float InPi(float a) {
    if (a > 180.0f) a = a - 360.0f;
    if (a < -180.0f) a = a + 360.0f;
    return a;
  }
  static float Gap(float toCentre, float extent) {
    const float gap = std::fabs(toCentre) - extent;
    if (!(gap > 0.0f)) return 0.0f;
    return toCentre < 0.0f ? -gap : gap;
  }
};

}  // namespace fw
