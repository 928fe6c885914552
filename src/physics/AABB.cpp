/*
 * Casts a ray against a box by narrowing the interval of fractions in which it lies between both
 * pairs of sides, and checks that a box is ordered and its corners valid.
 */
#include "physics/AABB.h"

#include <cmath>
#include <utility>

#include "physics/Settings.h"

namespace physics {

bool AABB::RayCast(RayCastOutput& output, const RayCastInput& input) const {
  output = RayCastOutput();
  float tmin = -3.4028235e38f;
  float tmax = 3.4028235e38f;
  const Vector2 p = input.p1;
  const Vector2 d = input.p2 - input.p1;
  const Vector2 absD = Abs(d);
  Vector2 normal;
  for (int i = 0; i < 2; ++i) {
    const float pi = Vectex::GetIdx(p, i);
    const float di = Vectex::GetIdx(d, i);
    const float lower = Vectex::GetIdx(lowerBound, i);
    const float upper = Vectex::GetIdx(upperBound, i);
    // Parallel to this pair of sides: dividing by `di` would blow up, so only the start position
    // decides.
    if (Vectex::GetIdx(absD, i) < Settings::FltEpsilon) {
      if (pi < lower || upper < pi) return false;
      continue;
    }
    const float inv = 1.0f / di;
    float t1 = inv * (lower - pi);
    float t2 = inv * (upper - pi);
    float s = -1.0f;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1.0f;
    }
    if (t1 > tmin) {
      normal = i == 0 ? Vector2(s, 0.0f) : Vector2(0.0f, s);
      tmin = t1;
    }
    tmax = tmax < t2 ? tmax : t2;
    if (tmin > tmax) return false;
  }
  // A start inside the box leaves tmin negative and counts as a miss. From (-2,1) to (2,1), the
  // box (0,0)-(2,2) is hit at 0.5 with normal (-1,0).
  if (tmin < 0.0f || input.maxFraction < tmin) return false;
  output.fraction = tmin;
  output.normal = normal;
  return true;
}

bool AABB::IsValid() const {
  const Vector2 d = upperBound - lowerBound;
  return d.x >= 0.0f && d.y >= 0.0f && Vectex::IsValid(lowerBound) && Vectex::IsValid(upperBound);
}

}  // namespace physics
