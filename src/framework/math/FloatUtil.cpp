/*
 * Holds the out-of-line half of the float helpers. Results are computed in single precision and
 * rounded once at the end by the inline `Round`, so changing the order of operations can change
 * the last bits.
 */
#include "framework/math/FloatUtil.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "framework/text/Format.h"

namespace fw {

namespace float_detail {

void RefuseDecimals(std::int32_t d) {
  throw std::out_of_range(Format("FloatUtil.Round: decimals must be 0 to 15, got {0}", d));
}

namespace {
bool IsEven(double whole) { return std::fmod(whole, 2.0) == 0.0; }
}  // namespace

double RoundHalfEvenLibrary(double x) {
  // The fraction left is exact, so a tie is recognised exactly: 2.5 gives 2, 3.5 gives 4 and -2.5
  // gives -2.
  const double i = std::trunc(x);
  const double f = x - i;
  if (x >= 0.0) {
    if (f == 0.5) return IsEven(i) ? i : i + 1.0;
    return std::floor(x + 0.5);
  }
  if (f == -0.5) return IsEven(i) ? i : i - 1.0;
  return std::ceil(x - 0.5);
}

}  // namespace float_detail

Vector2 FloatUtil::Round(Vector2 a, std::int32_t d) { return {Round(a.x, d), Round(a.y, d)}; }

bool FloatUtil::IsNaN(Vector2 value) { return std::isnan(value.x) || std::isnan(value.y); }
bool FloatUtil::IsZero(Vector2 value) { return value.x == 0.0f && value.y == 0.0f; }

// False whenever either side is NaN, and also for two equal infinities, whose difference is NaN.
bool FloatUtil::Equal(float a, float b, float difference) { return std::fabs(a - b) < difference; }
bool FloatUtil::Equal(Vector2 a, Vector2 b, float difference) {
  return Equal(a.x, b.x, difference) && Equal(a.y, b.y, difference);
}

float FloatUtil::Divide(float x, float y, std::int32_t d) {
  // Returns before `Round`, so d is not checked on this path; -0 counts as zero too.
  if (y == 0.0f) return x;
  return Round(x / y, d);
}

float FloatUtil::Distance(Vector2 p, Vector2 q, std::int32_t d) {
  const float dx = q.x - p.x;
  const float dy = q.y - p.y;
  return Round(std::sqrt(dx * dx + dy * dy), d);
}

// Rounded on its own, so it need not equal the square of the rounded `Distance`.
float FloatUtil::Distancesq(Vector2 p, Vector2 q, std::int32_t d) {
  const float dx = q.x - p.x;
  const float dy = q.y - p.y;
  return Round(dx * dx + dy * dy, d);
}

float FloatUtil::Lengthsq(Vector2 value, std::int32_t d) { return Round(value.x * value.x + value.y * value.y, d); }

float FloatUtil::Sqrt(float value, std::int32_t d) { return Round(std::sqrt(value), d); }

std::int32_t FloatUtil::TruncateToInt(float x) {
  // 2^31 is exact in single precision, and no float lies between -2^31 and
  // the next one down, so this range is exactly the one that truncates into int.
  constexpr float kLimit = 2147483648.0f;
  // Written as a negation so that NaN, which fails both comparisons, is caught too; casting it or
  // an out-of-range value is undefined.
  if (!(x >= -kLimit && x < kLimit)) return INT32_MIN;
  // The conversion itself truncates toward zero, without a library call.
  return static_cast<std::int32_t>(x);
}

}  // namespace fw
