// `EdgeShape`: a line segment with optional ghost vertices before and after it
// (which decide the adjacency of chained edges) and a skin of
// `Settings::PolygonRadius`. A one-sided edge is hit by rays only from its right.
#pragma once

#include <optional>

#include "physics/Settings.h"
#include "physics/Shape.h"

namespace physics {

class EdgeShape final : public Shape {
 public:
  EdgeShape() : Shape(Edge) { m_radius = Settings::PolygonRadius; }
  EdgeShape(Vector2 v1, Vector2 v2) : EdgeShape() { SetTwoSided(v1, v2); }

  void SetTwoSided(Vector2 v1, Vector2 v2) {
    m_vertex1 = v1;
    m_vertex2 = v2;
    m_oneSided = false;
  }
  void SetOneSided(Vector2 v0, Vector2 v1, Vector2 v2, Vector2 v3) {
    Set(v0, v1, v2, v3);
    m_oneSided = true;
  }
  void Set(Vector2 v1, Vector2 v2) {
    m_vertex1 = v1;
    m_vertex2 = v2;
  }
  void Set(Vector2 v0, Vector2 v1, Vector2 v2, Vector2 v3) {
    m_vertex0 = v0;
    m_vertex1 = v1;
    m_vertex2 = v2;
    m_vertex3 = v3;
  }
  Vector2 Vertex1() const { return m_vertex1; }
  Vector2 Vertex2() const { return m_vertex2; }

  std::unique_ptr<Shape> Clone() const override { return std::make_unique<EdgeShape>(*this); }
  int GetChildCount() const override { return 1; }
  bool TestPoint(const Transform&, Vector2) const override { return false; }
  bool RayCast(RayCastOutput& output, const RayCastInput& input, const Transform& xf,
               int childIndex) const override;
  void ComputeAABB(AABB& aabb, const Transform& xf, int childIndex) const override;
  void ComputeMass(MassData& massData, float density) const override;
  bool IsFinite() const override;

  bool m_oneSided = false;
  std::optional<Vector2> m_vertex0;
  Vector2 m_vertex1, m_vertex2;
  std::optional<Vector2> m_vertex3;
};

}  // namespace physics
