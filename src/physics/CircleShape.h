// `CircleShape`: a circle of radius `m_radius` around `m_p` in body coordinates.
#pragma once

#include "physics/Shape.h"

namespace physics {

// Pairs a body-space centre with the radius inherited from Shape and caches nothing derived from
// them, so a changed centre or radius takes effect at the next query.
class CircleShape final : public Shape {
 public:
  // m_radius keeps the value Shape gives it until Set or Radius is called.
  CircleShape() : Shape(Circle) {}
  CircleShape(Vector2 center, float radius) : CircleShape() { Set(center, radius); }

  Vector2 Center() const { return m_p; }
  void Center(Vector2 center) { m_p = center; }
  float Radius() const { return m_radius; }
  void Radius(float radius) { m_radius = radius; }
  void Set(Vector2 center, float radius) {
    m_p = center;
    m_radius = radius;
  }

  // The copy takes the inherited m_radius along with m_p, and the caller owns it.
  std::unique_ptr<Shape> Clone() const override { return std::make_unique<CircleShape>(*this); }
  int GetChildCount() const override { return 1; }
  bool TestPoint(const Transform& xf, Vector2 p) const override;
  bool RayCast(RayCastOutput& output, const RayCastInput& input, const Transform& xf,
               int childIndex) const override;
  void ComputeAABB(AABB& aabb, const Transform& xf, int childIndex) const override;
  void ComputeMass(MassData& massData, float density) const override;
  bool IsFinite() const override;

  Vector2 m_p;
};

}  // namespace physics
