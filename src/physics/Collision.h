// `Collision`: the static box-overlap test shared by the broad phase and the
// contact update, and the segment clipping of the narrow phase.
#pragma once

#include <array>

#include "physics/AABB.h"
#include "physics/Manifold.h"

namespace physics {

class CircleShape;
class EdgeShape;
class PolygonShape;

struct Collision {
  // Boxes that only touch overlap.
  static bool TestOverlap(const AABB& a, const AABB& b) {
    const Vector2 d1 = b.lowerBound - a.upperBound;
    const Vector2 d2 = a.lowerBound - b.upperBound;
    if (d1.x > 0.0f || d1.y > 0.0f) return false;
    if (d2.x > 0.0f || d2.y > 0.0f) return false;
    return true;
  }

  // Clips a two-point segment against the half-plane normal·p <= offset.
  static int ClipSegmentToLine(std::array<ClipVertex, 2>& vOut, const std::array<ClipVertex, 2>& vIn,
                               Vector2 normal, float offset, int vertexIndexA);

  // The manifold functions of the circle and edge pairs; the polygon pairs have
  // their colliders.
  static void CollideCircles(Manifold& manifold, const CircleShape& circleA, const Transform& xfA,
                             const CircleShape& circleB, const Transform& xfB);
  static void CollidePolygonAndCircle(Manifold& manifold, const PolygonShape& polygonA, const Transform& xfA,
                                      const CircleShape& circleB, const Transform& xfB);
  static void CollideEdgeAndCircle(Manifold& manifold, const EdgeShape& edgeA, const Transform& xfA,
                                   const CircleShape& circleB, const Transform& xfB);
};

}  // namespace physics
