// `PolygonShape`: a convex counter-clockwise polygon of 3 to 8 vertices with
// outward unit edge normals and a skin of `Settings::PolygonRadius`. Degenerate
// hull input becomes the 2 x 2 box around the origin.
#pragma once

#include <array>
#include <span>

#include "physics/Settings.h"
#include "physics/Shape.h"

namespace physics {

class PolygonShape final : public Shape {
 public:
  PolygonShape() : Shape(Polygon) { m_radius = Settings::PolygonRadius; }
  explicit PolygonShape(std::span<const Vector2> vertices) : PolygonShape() { Set(vertices); }
  PolygonShape(float hX, float hY) : PolygonShape() { SetAsBox(hX, hY); }

  // Builds the convex hull of the first 8 points, welding points closer than
  // half the linear slop.
  void Set(std::span<const Vector2> vertices);
  void SetAsBox(float hx, float hy);
  void SetAsBox(float hx, float hy, Vector2 center, float angle);
  const std::array<Vector2, Settings::MaxPolygonVertices>& GetVertices() const { return m_vertices; }

  std::unique_ptr<Shape> Clone() const override { return std::make_unique<PolygonShape>(*this); }
  int GetChildCount() const override { return 1; }
  bool TestPoint(const Transform& xf, Vector2 p) const override;
  bool RayCast(RayCastOutput& output, const RayCastInput& input, const Transform& xf,
               int childIndex) const override;
  void ComputeAABB(AABB& aabb, const Transform& xf, int childIndex) const override;
  void ComputeMass(MassData& massData, float density) const override;
  bool IsFinite() const override;

  Vector2 m_centroid;
  int m_count = 0;
  std::array<Vector2, Settings::MaxPolygonVertices> m_normals{};
  std::array<Vector2, Settings::MaxPolygonVertices> m_vertices{};

 private:
  void ComputeNormalsAndCentroid();
};

}  // namespace physics
