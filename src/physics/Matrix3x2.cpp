/*
 * Builds, inverts and solves with the linear 2x2 part of the matrix; a zero determinant is not
 * caught and divides by zero.
 */
#include "physics/Matrix3x2.h"

#include <cmath>

namespace physics {

Matrix3x2 Matrex::CreateRotation(float angle) {
  const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
  const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
  Matrix3x2 m;
  m.M11 = c;
  m.M12 = s;
  m.M21 = -s;
  m.M22 = c;
  return m;
}

// Drops the translation row. The local copy lets `result` be the same object as `matrix`.
void Matrex::Invert(const Matrix3x2& matrix, Matrix3x2& result) {
  const float inv = 1.0f / (matrix.M11 * matrix.M22 - matrix.M21 * matrix.M12);
  Matrix3x2 r;
  r.M11 = matrix.M22 * inv;
  r.M12 = -matrix.M12 * inv;
  r.M21 = -matrix.M21 * inv;
  r.M22 = matrix.M11 * inv;
  r.M31 = 0.0f;
  r.M32 = 0.0f;
  result = r;
}

// Treats b as a column vector, unlike the row-vector product `v * m`.
Vector2 Matrex::Solve(const Matrix3x2& m, Vector2 b) {
  const float det = m.M11 * m.M22 - m.M21 * m.M12;
  return {(1.0f / det) * (b.x * m.M22 - b.y * m.M12), (1.0f / det) * (b.y * m.M11 - b.x * m.M21)};
}

}  // namespace physics
