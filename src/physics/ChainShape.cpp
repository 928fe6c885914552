/*
 * Stores a chain as a run of vertices in which child i is the edge from vertex i to vertex i + 1,
 * so a loop repeats its first vertex at the end and needs no special case for its closing edge.
 */
#include "physics/ChainShape.h"

#include <cmath>

#include "physics/Math.h"

namespace physics {

void ChainShape::CreateLoop(std::span<const Vector2> vertices) {
  if (vertices.size() < 3) return;
  m_vertices.assign(vertices.begin(), vertices.end());
  // The repeated vertex counts: A B C D is stored as A B C D A, so m_count is 5, there are 4
  // children, and the ghosts are D and B.
  m_vertices.push_back(vertices[0]);
  m_count = static_cast<int>(m_vertices.size());
  m_prevVertex = m_vertices[m_count - 2];
  m_nextVertex = m_vertices[1];
}

void ChainShape::CreateChain(std::span<const Vector2> vertices, Vector2 prevVertex, Vector2 nextVertex) {
  m_vertices.assign(vertices.begin(), vertices.end());
  m_count = static_cast<int>(m_vertices.size());
  m_prevVertex = prevVertex;
  m_nextVertex = nextVertex;
}

void ChainShape::GetChildEdge(EdgeShape& edge, int index) const {
  edge = EdgeShape();
  edge.m_radius = m_radius;
  const Vector2 v0 = index > 0 ? m_vertices[index - 1] : m_prevVertex;
  // index must lie in 0 to m_count - 2. The last child has no vertex two places on, so it takes
  // m_nextVertex instead.
  const Vector2 v3 = index < m_count - 2 ? m_vertices[index + 2] : m_nextVertex;
  edge.SetOneSided(v0, m_vertices[index], m_vertices[index + 1], v3);
}

bool ChainShape::RayCast(RayCastOutput& output, const RayCastInput& input, const Transform& xf,
                         int childIndex) const {
  const int i1 = childIndex;
  const int i2 = childIndex + 1 == m_count ? 0 : childIndex + 1;
  EdgeShape edge(m_vertices[i1], m_vertices[i2]);
  return edge.RayCast(output, input, xf, 0);
}

void ChainShape::ComputeAABB(AABB& aabb, const Transform& xf, int childIndex) const {
  const int i1 = childIndex;
  const int i2 = childIndex + 1 == m_count ? 0 : childIndex + 1;
  const Vector2 v1 = Math::Mul(xf, m_vertices[i1]);
  const Vector2 v2 = Math::Mul(xf, m_vertices[i2]);
  aabb.lowerBound = Min(v1, v2);
  aabb.upperBound = Max(v1, v2);
}

void ChainShape::ComputeMass(MassData& massData, float /*density*/) const { massData = MassData(); }

bool ChainShape::IsFinite() const {
  // The ghosts are checked too, since GetChildEdge passes them into the edges it builds.
  if (!std::isfinite(m_radius) || !Vectex::IsValid(m_prevVertex) || !Vectex::IsValid(m_nextVertex)) return false;
  for (const Vector2& v : m_vertices) {
    if (!Vectex::IsValid(v)) return false;
  }
  return true;
}

}  // namespace physics
