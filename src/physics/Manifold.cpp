/*
 * Turns a contact manifold, stored in the bodies' local coordinates, into a world normal, contact
 * points and separations, and compares two manifolds to tell which points were added, kept or
 * removed. The normal leaves here pointing from A to B for each manifold type, and a negative
 * separation means overlap.
 */
#include "physics/Manifold.h"

#include "physics/Math.h"

namespace physics {

void WorldManifold::Initialize(const Manifold& manifold, const Transform& xfA, float radiusA, const Transform& xfB,
                               float radiusB) {
  // An empty manifold leaves all the fields as they were, so callers must not read them then.
  if (manifold.pointCount == 0) return;
  switch (manifold.type) {
    case ManifoldType::Circles: {
      // Stays in use when the centres nearly coincide and give no direction to normalise.
      normal = Vector2(1.0f, 0.0f);
      const Vector2 pointA = Math::Mul(xfA, manifold.localPoint);
      const Vector2 pointB = Math::Mul(xfB, manifold.points[0].localPoint);
      if ((pointA - pointB).LengthSquared() > Settings::FltEpsilonSquared) {
        const Vector2 d = pointB - pointA;
        normal = d * (1.0f / d.Length());
      }
      const Vector2 cA = pointA + radiusA * normal;
      const Vector2 cB = pointB - radiusB * normal;
      // Midway between the two surfaces: centres at x = 0 and 3 with radii 1 give surfaces at 1
      // and 2, a point at 1.5 and a separation of 1.
      points[0] = 0.5f * (cA + cB);
      separations[0] = Dot(cB - cA, normal);
      break;
    }
    case ManifoldType::FaceA: {
      normal = Math::Mul(xfA.q, manifold.localNormal);
      const Vector2 planePoint = Math::Mul(xfA, manifold.localPoint);
      for (int i = 0; i < manifold.pointCount; ++i) {
        const Vector2 clipPoint = Math::Mul(xfB, manifold.points[i].localPoint);
        // Slides the clip point along the normal onto A's surface. At height 0.3 over the plane,
        // with radii 0.1 for A and 0.5 for B, cA is at 0.1 and cB at -0.2, so the separation is
        // -0.3.
        const Vector2 cA = clipPoint + (radiusA - Dot(clipPoint - planePoint, normal)) * normal;
        const Vector2 cB = clipPoint - radiusB * normal;
        points[i] = 0.5f * (cA + cB);
        separations[i] = Dot(cB - cA, normal);
      }
      break;
    }
    case ManifoldType::FaceB: {
      normal = Math::Mul(xfB.q, manifold.localNormal);
      const Vector2 planePoint = Math::Mul(xfB, manifold.localPoint);
      for (int i = 0; i < manifold.pointCount; ++i) {
        const Vector2 clipPoint = Math::Mul(xfA, manifold.points[i].localPoint);
        const Vector2 cB = clipPoint + (radiusB - Dot(clipPoint - planePoint, normal)) * normal;
        const Vector2 cA = clipPoint - radiusA * normal;
        points[i] = 0.5f * (cA + cB);
        // The operands are swapped against the other face case because the normal still points out
        // of B here.
        separations[i] = Dot(cA - cB, normal);
      }
      // The reference face was B's: report the normal from A to B.
      normal = -normal;
      break;
    }
  }
}

// Points are matched by id key, not by position in the array. Keys 5, 7 followed by 7, 9 give
// Remove, Persist for the first and Persist, Add for the second; unused slots stay Null.
void Global::GetPointStates(std::array<PointState, Settings::MaxManifoldPoints>& state1,
                            std::array<PointState, Settings::MaxManifoldPoints>& state2, const Manifold& manifold1,
                            const Manifold& manifold2) {
  state1.fill(PointState::Null);
  state2.fill(PointState::Null);
  for (int i = 0; i < manifold1.pointCount; ++i) {
    const std::uint32_t key = manifold1.points[i].id.key();
    state1[i] = PointState::Remove;
    for (int j = 0; j < manifold2.pointCount; ++j) {
      if (manifold2.points[j].id.key() == key) {
        state1[i] = PointState::Persist;
        break;
      }
    }
  }
  for (int i = 0; i < manifold2.pointCount; ++i) {
    const std::uint32_t key = manifold2.points[i].id.key();
    state2[i] = PointState::Add;
    for (int j = 0; j < manifold1.pointCount; ++j) {
      if (manifold1.points[j].id.key() == key) {
        state2[i] = PointState::Persist;
        break;
      }
    }
  }
}

}  // namespace physics
