/*
 * Holds the longer arithmetic helpers: rounded distance, two bit-level routines, and the products
 * that map into a frame by its inverse.
 */
#include "physics/Math.h"

#include <bit>

#include "framework/math/FloatUtil.h"

namespace physics {
float Math::Distancesq(Vector2 value, Vector2 value2) {
  const float dx = value2.x - value.x;
  const float dy = value2.y - value.y;
  return fw::FloatUtil::Round(dx * dx + dy * dy, 6);
}

// Halving the float's bits gives a first guess at 1/sqrt(x), which one Newton step refines; this
// holds for positive x only.
float Math::InvSqrt(float x) {
  const std::int32_t bits = std::bit_cast<std::int32_t>(x);
  const float y = std::bit_cast<float>(0x5F3759DF - (bits >> 1));
  return (x * -0.5f * y * y + 1.5f) * y;
}

// Copies the top set bit into all lower bits, then adds 1, so the result is strictly greater: 5
// gives 8, 8 gives 16, 0 gives 1. From 2^31 up it wraps to 0.
std::uint32_t Math::NextPowerOfTwo(std::uint32_t x) {
  x |= x >> 1;
  x |= x >> 2;
  x |= x >> 4;
  x |= x >> 8;
  x |= x >> 16;
  return x + 1;
}

Vector2 Math::MulT(const Matrix3x2& A, Vector2 v) {
  const float inv = 1.0f / (A.M11 * A.M22 - A.M21 * A.M12);
  return {v.x * (A.M22 * inv) - v.y * (A.M21 * inv), v.y * (A.M11 * inv) - v.x * (A.M12 * inv)};
}

Matrix3x2 Math::MulT(const Matrix3x2& A, const Matrix3x2& B) {
  Matrix3x2 inverse;
  Matrex::Invert(A, inverse);
  return inverse * B;
}

// Reverses Mul only while the translation row of q is zero, since just T.p is subtracted.
Vector2 Math::MulT(const Transform& T, Vector2 v) {
  const Vector2 d = v - T.p;
  const Matrix3x2& q = T.q;
  const float inv = 1.0f / (q.M11 * q.M22 - q.M12 * q.M21);
  return {(q.M22 * inv) * d.x - (q.M21 * inv) * d.y, (q.M11 * inv) * d.y - (q.M12 * inv) * d.x};
}

Transform Math::Mul(const Transform& A, const Transform& B) {
  return {Mul(A, B.p), A.q * B.q};
}

Transform Math::MulT(const Transform& A, const Transform& B) {
  return {MulT(A, B.p), MulT(A.q, B.q)};
}

}  // namespace physics
