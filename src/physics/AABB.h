// `AABB`, the axis-aligned box of the broad phase and the shapes, with the
// ray-cast records that shapes and the tree exchange. Plain values. Boxes that
// only touch count as intersecting.
#pragma once

#include "physics/Vector2.h"

namespace physics {

struct RayCastInput {
  Vector2 p1, p2;
  float maxFraction = 0.0f;
};

struct RayCastOutput {
  Vector2 normal;
  float fraction = 0.0f;
};

enum class SegmentCollide { StartInsideCollide = -1, MissCollide = 0, HitCollide = 1 };

struct AABB {
  Vector2 lowerBound;
  Vector2 upperBound;

  AABB() = default;
  AABB(Vector2 lower, Vector2 upper) : lowerBound(lower), upperBound(upper) {}

  Vector2 Size() const { return upperBound - lowerBound; }
  Vector2 GetCenter() const { return 0.5f * (lowerBound + upperBound); }
  Vector2 GetExtents() const { return 0.5f * (upperBound - lowerBound); }
  float GetPerimeter() const {
    const float w = (upperBound.x - lowerBound.x) + (upperBound.y - lowerBound.y);
    return w + w;
  }
  void Combine(const AABB& aabb) {
    lowerBound = Min(lowerBound, aabb.lowerBound);
    upperBound = Max(upperBound, aabb.upperBound);
  }
  static AABB Combine(const AABB& aabb1, const AABB& aabb2) {
    return {Min(aabb1.lowerBound, aabb2.lowerBound), Max(aabb1.upperBound, aabb2.upperBound)};
  }
  AABB Enlarged(float amount) const {
    return {lowerBound - Vector2(amount, amount), upperBound + Vector2(amount, amount)};
  }
  // All four sides are compared without short-circuit: tree walks call this
  // in their innermost loop, where a branch per side mispredicts often.
  bool Intersects(const AABB& other) const {
    return (other.lowerBound.y <= upperBound.y) & (lowerBound.y <= other.upperBound.y) &
           (lowerBound.x <= other.upperBound.x) & (other.lowerBound.x <= upperBound.x);
  }
  bool Contains(const AABB& aabb) const {
    return lowerBound.x <= aabb.lowerBound.x && lowerBound.y <= aabb.lowerBound.y &&
           aabb.upperBound.x <= upperBound.x && aabb.upperBound.y <= upperBound.y;
  }
  bool RayCast(RayCastOutput& output, const RayCastInput& input) const;
  bool IsValid() const;
};

}  // namespace physics
