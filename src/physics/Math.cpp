#include "physics/Math.h"

#include <bit>

namespace physics {
namespace {

// Half-to-even rounding to d decimals in double precision on the exact
// single-precision input; the battle's float helpers round the same way.
float RoundToDecimals(float value, int d) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  double x = value;
  if (!(std::fabs(x) < 1e16)) return static_cast<float>(x);
  const double p = kPowers[d];
  x = x * p;
  const double i = std::trunc(x);
  const double f = x - i;
  double r;
  if (x >= 0.0) {
    r = f == 0.5 ? (std::fmod(i, 2.0) == 0.0 ? i : i + 1.0) : std::floor(x + 0.5);
  } else {
    r = f == -0.5 ? (std::fmod(i, 2.0) == 0.0 ? i : i - 1.0) : std::ceil(x - 0.5);
  }
  return static_cast<float>(r / p);
}

}  // namespace

float Math::Distancesq(Vector2 value, Vector2 value2) {
  const float dx = value2.x - value.x;
  const float dy = value2.y - value.y;
  return RoundToDecimals(dx * dx + dy * dy, 6);
}

float Math::InvSqrt(float x) {
  const std::int32_t bits = std::bit_cast<std::int32_t>(x);
  const float y = std::bit_cast<float>(0x5F3759DF - (bits >> 1));
  return (x * -0.5f * y * y + 1.5f) * y;
}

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
