/*
 * Measures, normalizes and checks vectors, and copies Vector2 spans into Vec2 arrays.
 */
#include "physics/Vec2.h"

#include <cmath>

#include "physics/Settings.h"

namespace physics {

float Vec2::Length() const { return std::sqrt(X * X + Y * Y); }

float Vec2::Normalize() {
  const float length = Length();
  // Keeps 1 / length finite for a zero vector.
  if (length < Settings::FltEpsilon) return 0.0f;
  const float inv = 1.0f / length;
  X *= inv;
  Y *= inv;
  return length;
}

bool Vec2::IsValid() const { return std::isfinite(X) && std::isfinite(Y); }

std::vector<Vec2> Vec2::ConvertArray(std::span<const Vector2> vertices) {
  // Vec2's implicit constructor converts each element.
  return {vertices.begin(), vertices.end()};
}

}  // namespace physics
