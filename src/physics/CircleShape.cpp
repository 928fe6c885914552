/*
 * Answers point, ray and box queries by first carrying the circle's centre through the transform,
 * and derives mass data about the body's origin.
 */
#include "physics/CircleShape.h"

#include <cmath>

#include "physics/Math.h"
#include "physics/Settings.h"

namespace physics {

bool CircleShape::TestPoint(const Transform& xf, Vector2 p) const {
  const Vector2 center = Math::Mul(xf, m_p);
  const Vector2 d = p - center;
  return Dot(d, d) <= m_radius * m_radius;
}

bool CircleShape::RayCast(RayCastOutput& output, const RayCastInput& input, const Transform& xf,
                          int /*childIndex*/) const {
  output = RayCastOutput();
  const Vector2 position = Math::Mul(xf, m_p);
  const Vector2 s = input.p1 - position;
  const Vector2 d = input.p2 - input.p1;
  const float rr = Dot(d, d);
  if (rr < Settings::FltEpsilon) return false;
  const float c = Dot(s, d);
  // Quarter discriminant of |s + t * d| = radius. With radius 1 at the origin and a ray from (-3,
  // 0) to (1, 0), rr is 16, c is -12, sigma is 16, a is 8 and the fraction 0.5, a hit at x = -1.
  const float sigma = c * c - (Dot(s, s) - m_radius * m_radius) * rr;
  if (sigma < 0.0f) return false;
  const float t = c + std::sqrt(sigma);
  // A positive t puts the entry point behind p1. A ray that starts inside the circle ends here too
  // and reports a miss.
  if (t > 0.0f) return false;
  const float a = -t;
  if (rr * input.maxFraction < a) return false;
  output.fraction = a / rr;
  const Vector2 n = s + output.fraction * d;
  output.normal = n * (1.0f / std::sqrt(n.LengthSquared()));
  return true;
}

void CircleShape::ComputeAABB(AABB& aabb, const Transform& xf, int /*childIndex*/) const {
  const Vector2 p = Math::Mul(xf, m_p);
  aabb.lowerBound = p - Vector2(m_radius, m_radius);
  aabb.upperBound = p + Vector2(m_radius, m_radius);
}

void CircleShape::ComputeMass(MassData& massData, float density) const {
  massData.mass = ((m_radius * density) * Settings::Pi) * m_radius;
  massData.center = m_p;
  // Parallel axis theorem: radius 2 with the centre at (3, 0) gives mass * (2 + 9).
  massData.I = massData.mass * ((m_radius * m_radius * 0.5f + m_p.x * m_p.x) + m_p.y * m_p.y);
}

bool CircleShape::IsFinite() const { return Vectex::IsValid(m_p) && std::isfinite(m_radius); }

}  // namespace physics
