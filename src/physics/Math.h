// `Math`: the physics engine's static arithmetic helpers and frame products.
// Inverses go through the determinant as written; sin, cos and atan2 are taken
// in double precision on the widened argument and narrowed. Pure functions.
#pragma once

#include <cmath>
#include <cstdint>

#include "physics/Mat33.h"
#include "physics/Matrix3x2.h"
#include "physics/Transform.h"
#include "physics/Vector2.h"

namespace physics {

struct Math {
  // The engine's rounding hook: collision results stay plain single precision.
  static float Round(float value, int /*d*/) { return value; }
  static Vector2 Round(Vector2 value, int /*d*/) { return value; }
  // Squared distance rounded half-to-even to 6 decimals, as the battle's
  // deterministic helpers round it: the minimum-move test compares against it.
  static float Distancesq(Vector2 value, Vector2 value2);
  static Vector2 Normalize(Vector2 value, int /*d*/) {
    return value * (1.0f / std::sqrt(value.x * value.x + value.y * value.y));
  }
  static int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
  static float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
  }
  static float Abs(float v) { return std::fabs(v); }
  static int Abs(int v) { return v < 0 ? -v : v; }
  static float Sqrt(float v) { return std::sqrt(v); }
  static float Floor(float v) { return std::floor(v); }
  static float Sin(float v) { return static_cast<float>(std::sin(static_cast<double>(v))); }
  static float Cos(float v) { return static_cast<float>(std::cos(static_cast<double>(v))); }
  static float Atan2(float value, float v2) {
    return static_cast<float>(std::atan2(static_cast<double>(value), static_cast<double>(v2)));
  }
  static float Max(float a, float b) { return a > b ? a : b; }
  static float Min(float a, float b) { return a < b ? a : b; }
  static int Max(int a, int b) { return a > b ? a : b; }
  static bool IsValid(float x) { return std::isfinite(x); }
  static float InvSqrt(float x);
  static std::uint32_t NextPowerOfTwo(std::uint32_t x);
  static bool IsPowerOfTwo(std::uint32_t x) { return x != 0 && (x & (x - 1)) == 0; }

  // v times the inverse of A's linear part.
  static Vector2 MulT(const Matrix3x2& A, Vector2 v);
  // v rotated by A's linear part.
  static Vector2 Mul(const Matrix3x2& A, Vector2 v) {
    return {v.x * A.M11 + v.y * A.M21, v.x * A.M12 + v.y * A.M22};
  }
  static Matrix3x2 Mul(const Matrix3x2& A, const Matrix3x2& B) { return A * B; }
  static Matrix3x2 MulT(const Matrix3x2& A, const Matrix3x2& B);
  static Vector2 Mul(const Transform& T, Vector2 v) {
    return T.p + Vector2(T.q.M31 + (v.x * T.q.M11 + v.y * T.q.M21), T.q.M32 + (v.x * T.q.M12 + v.y * T.q.M22));
  }
  static Vector2 MulT(const Transform& T, Vector2 v);
  static Transform Mul(const Transform& A, const Transform& B);
  static Transform MulT(const Transform& A, const Transform& B);
  static Vec3 Mul(const Mat33& A, Vec3 v) { return v.x * A.ex + v.y * A.ey + v.z * A.ez; }
  static Vector2 Mul(const Rot& q, Vector2 v) { return {q.c * v.x - q.s * v.y, q.s * v.x + q.c * v.y}; }
  static Vector2 MulT(const Rot& q, Vector2 v) { return {q.c * v.x + q.s * v.y, q.c * v.y - q.s * v.x}; }
  static Vector2 Mul22(const Mat33& A, Vector2 v) {
    return {A.ex.x * v.x + A.ey.x * v.y, A.ex.y * v.x + A.ey.y * v.y};
  }
};

}  // namespace physics
