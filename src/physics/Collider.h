// The manifold colliders of the polygon pairs: `PolygonAndPolygonCollider`
// (reference face by separating axis with hysteresis) and
// `EdgeAndPolygonCollider` (ghost vertices decide the edge's adjacency). Both
// are stateless; the contact kinds share one instance each.
#pragma once

#include <array>

#include "physics/EdgeShape.h"
#include "physics/Manifold.h"
#include "physics/PolygonShape.h"

namespace physics {

template <typename ShapeA, typename ShapeB>
class Collider {
 public:
  virtual ~Collider() = default;
  virtual void Collide(Manifold& manifold, const ShapeA& shapeA, const Transform& xfA, const ShapeB& shapeB,
                       const Transform& xfB) = 0;
};

class PolygonAndPolygonCollider final : public Collider<PolygonShape, PolygonShape> {
 public:
  void Collide(Manifold& manifold, const PolygonShape& polyA, const Transform& xfA, const PolygonShape& polyB,
               const Transform& xfB) override;
  static float FindMaxSeparation(int& edgeIndex, const PolygonShape& poly1, const Transform& xf1,
                                 const PolygonShape& poly2, const Transform& xf2);
};

class EdgeAndPolygonCollider final : public Collider<EdgeShape, PolygonShape> {
 public:
  void Collide(Manifold& manifold, const EdgeShape& edgeA, const Transform& xfA, const PolygonShape& polygonB,
               const Transform& xfB) override;

  struct TempPolygon {
    std::array<Vector2, Settings::MaxPolygonVertices> normals{};
    std::array<Vector2, Settings::MaxPolygonVertices> vertices{};
    int count = 0;
  };
  enum class AxisType { Unknown = 0, EdgeA = 1, EdgeB = 2 };
  struct EPAxis {
    AxisType type = AxisType::Unknown;
    int index = -1;
    float separation = 0.0f;
  };
  struct ReferenceFace {
    int i1 = 0, i2 = 0;
    Vector2 v1, v2, normal, sideNormal1;
    float sideOffset1 = 0.0f;
    Vector2 sideNormal2;
    float sideOffset2 = 0.0f;
  };
};

}  // namespace physics
