// The rotation matrix a `Transform` holds: a 2D affine matrix of six floats
// applied to row vectors, and `Matrex`, its static helpers. The inverse is
// always taken through the determinant (never the transpose), so results match
// the engine's own arithmetic to the last bit.
#pragma once

#include "physics/Vector2.h"

namespace physics {

struct Matrix3x2 {
  float M11 = 1.0f, M12 = 0.0f;
  float M21 = 0.0f, M22 = 1.0f;
  float M31 = 0.0f, M32 = 0.0f;

  static constexpr Matrix3x2 Identity() { return {}; }
  friend constexpr bool operator==(const Matrix3x2&, const Matrix3x2&) = default;
};

// A·B: applies A first, then B.
constexpr Matrix3x2 operator*(const Matrix3x2& a, const Matrix3x2& b) {
  Matrix3x2 m;
  m.M11 = a.M11 * b.M11 + a.M12 * b.M21;
  m.M12 = a.M11 * b.M12 + a.M12 * b.M22;
  m.M21 = a.M21 * b.M11 + a.M22 * b.M21;
  m.M22 = a.M21 * b.M12 + a.M22 * b.M22;
  m.M31 = a.M31 * b.M11 + a.M32 * b.M21 + b.M31;
  m.M32 = a.M31 * b.M12 + a.M32 * b.M22 + b.M32;
  return m;
}

// v·M including the translation row (zero for a pure rotation).
constexpr Vector2 operator*(Vector2 v, const Matrix3x2& m) {
  return {v.x * m.M11 + v.y * m.M21 + m.M31, v.x * m.M12 + v.y * m.M22 + m.M32};
}

struct Matrex {
  // cos and sin in double precision on the widened angle, then narrowed.
  static Matrix3x2 CreateRotation(float angle);
  static void Invert(const Matrix3x2& matrix, Matrix3x2& result);
  static Vector2 Solve(const Matrix3x2& m, Vector2 b);
};

}  // namespace physics
