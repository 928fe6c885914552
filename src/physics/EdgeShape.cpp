/*
 * Treats a segment in body space as a collision shape: rays are moved into its local frame and
 * tested there, while boxes are built from its end points in world space. The skin radius widens
 * the box only; the ray test and the mass data use the bare segment.
 */
#include "physics/EdgeShape.h"

#include <cmath>

#include "physics/Math.h"

namespace physics {

bool EdgeShape::RayCast(RayCastOutput& output, const RayCastInput& input, const Transform& xf,
                        int /*childIndex*/) const {
  output = RayCastOutput();
  const Vector2 p1 = Math::MulT(xf, input.p1);
  const Vector2 p2 = Math::MulT(xf, input.p2);
  const Vector2 d = p2 - p1;
  const Vector2 v1 = m_vertex1;
  const Vector2 v2 = m_vertex2;
  const Vector2 e = v2 - v1;
  // Points to the right of the direction from vertex 1 to vertex 2: for (0,0) to (2,0) it is
  // (0,-1). A positive numerator therefore means that the ray starts on the left.
  Vector2 normal(e.y, -e.x);
  normal = normal * (1.0f / std::sqrt(normal.LengthSquared()));
  const float numerator = Dot(normal, v1 - p1);
  if (m_oneSided && numerator > 0.0f) return false;
  const float denominator = Dot(normal, d);
  if (denominator == 0.0f) return false;
  const float t = numerator / denominator;
  if (t < 0.0f || input.maxFraction < t) return false;
  const Vector2 q = p1 + t * d;
  const Vector2 r = v2 - v1;
  const float rr = Dot(r, r);
  // A zero-length edge gets this far because its normal is NaN, which makes the comparisons above
  // false.
  if (rr == 0.0f) return false;
  const float s = Dot(q - v1, r) / rr;
  if (s < 0.0f || 1.0f < s) return false;
  output.fraction = t;
  const Vector2 worldNormal = Math::Mul(xf.q, normal);
  output.normal = numerator > 0.0f ? -worldNormal : worldNormal;
  return true;
}

void EdgeShape::ComputeAABB(AABB& aabb, const Transform& xf, int /*childIndex*/) const {
  const Vector2 v1 = Math::Mul(xf, m_vertex1);
  const Vector2 v2 = Math::Mul(xf, m_vertex2);
  const Vector2 r(m_radius, m_radius);
  aabb.lowerBound = Min(v1, v2) - r;
  aabb.upperBound = Max(v1, v2) + r;
}

void EdgeShape::ComputeMass(MassData& massData, float /*density*/) const {
  massData.mass = 0.0f;
  massData.center = 0.5f * (m_vertex1 + m_vertex2);
  massData.I = 0.0f;
}

bool EdgeShape::IsFinite() const {
  return std::isfinite(m_radius) && Vectex::IsValid(m_vertex1) && Vectex::IsValid(m_vertex2) &&
         (!m_vertex0 || Vectex::IsValid(*m_vertex0)) && (!m_vertex3 || Vectex::IsValid(*m_vertex3));
}

}  // namespace physics
