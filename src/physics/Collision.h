// `Collision`: the static box-overlap test shared by the broad phase and the
// contact update, and the segment clipping of the narrow phase.
#pragma once

#include "physics/AABB.h"

namespace physics {

struct Collision {
  // Boxes that only touch overlap.
  static bool TestOverlap(const AABB& a, const AABB& b) {
    const Vector2 d1 = b.lowerBound - a.upperBound;
    const Vector2 d2 = a.lowerBound - b.upperBound;
    if (d1.x > 0.0f || d1.y > 0.0f) return false;
    if (d2.x > 0.0f || d2.y > 0.0f) return false;
    return true;
  }
};

}  // namespace physics
