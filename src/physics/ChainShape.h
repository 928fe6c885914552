// `ChainShape`: a polyline (or closed loop) of vertices whose children are its
// edges, each with its neighbours as ghost vertices. Owns its vertex array.
#pragma once

#include <span>
#include <vector>

#include "physics/EdgeShape.h"
#include "physics/Settings.h"
#include "physics/Shape.h"

namespace physics {

class ChainShape final : public Shape {
 public:
  ChainShape() : Shape(Chain) { m_radius = Settings::PolygonRadius; }

  // Fewer than 3 vertices leave the chain unchanged.
  void CreateLoop(std::span<const Vector2> vertices);
  void CreateChain(std::span<const Vector2> vertices, Vector2 prevVertex, Vector2 nextVertex);
  void GetChildEdge(EdgeShape& edge, int index) const;
  const std::vector<Vector2>& Vertices() const { return m_vertices; }

  std::unique_ptr<Shape> Clone() const override { return std::make_unique<ChainShape>(*this); }
  // A chain without an edge has no children (never a negative count).
  int GetChildCount() const override { return m_count > 1 ? m_count - 1 : 0; }
  bool TestPoint(const Transform&, Vector2) const override { return false; }
  bool RayCast(RayCastOutput& output, const RayCastInput& input, const Transform& xf,
               int childIndex) const override;
  void ComputeAABB(AABB& aabb, const Transform& xf, int childIndex) const override;
  void ComputeMass(MassData& massData, float density) const override;
  bool IsFinite() const override;

  int m_count = 0;
  Vector2 m_prevVertex, m_nextVertex;
  std::vector<Vector2> m_vertices;
};

}  // namespace physics
