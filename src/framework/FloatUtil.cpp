#include "framework/FloatUtil.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "framework/Format.h"

namespace fw {

namespace {

constexpr double kPowers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

bool IsEven(double whole) { return std::fmod(whole, 2.0) == 0.0; }

// Ties to even on the exact scaled value; other values to the nearest integer.
double RoundHalfEvenLibrary(double x) {
  const double i = std::trunc(x);
  const double f = x - i;
  if (x >= 0.0) {
    if (f == 0.5) return IsEven(i) ? i : i + 1.0;
    return std::floor(x + 0.5);
  }
  if (f == -0.5) return IsEven(i) ? i : i - 1.0;
  return std::ceil(x - 0.5);
}

// From 2^52 up every double is whole; below it, adding 2^52 lands where the
// doubles are exactly the whole numbers, so the sum rounds to the nearest one,
// ties to even.
constexpr double kTwo52 = 0x1p52;
// The largest double below 0.5: floor(x + 0.5) takes it to 1, since the sum
// rounds up to 1 before the floor.
constexpr double kBelowHalf = 0x1.fffffffffffffp-2;

// The same result as RoundHalfEvenLibrary for every double, without its
// library calls and its sign branch, which the position data keeps
// mispredicting. Below 2^52, floor(|x| + 0.5) in double is the nearest whole
// number to |x| except at kBelowHalf, and a tie goes to even in both; the
// negative side is the positive one mirrored (ceil(x - 0.5) is
// -floor(|x| + 0.5)), and -0 takes the positive side, giving +0.
double RoundHalfEven(double x) {
  const double magnitude = std::fabs(x);
  if (!(magnitude < kTwo52)) return RoundHalfEvenLibrary(x);
  double whole = (magnitude + kTwo52) - kTwo52;
  if (magnitude == kBelowHalf) whole = 1.0;
  const std::uint64_t sign = static_cast<std::uint64_t>(x < 0.0) << 63;
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(whole) ^ sign);
}

[[noreturn]] void RefuseDecimals(std::int32_t d) {
  throw std::out_of_range(Format("FloatUtil.Round: decimals must be 0 to 15, got {0}", d));
}

void CheckDecimals(std::int32_t d) {
  if (d < 0 || d > 15) [[unlikely]] RefuseDecimals(d);
}

double RoundChecked(float v, std::int32_t d) {
  const double x = v;
  if (!(std::fabs(x) < 1e16)) return x;
  const double p = kPowers[d];
  return RoundHalfEven(x * p) / p;
}

// Below 2^51, whole numbers that differ (by 1 at least) still differ once
// divided by 10^d: the doubles near the quotients lie at most 0.5 / 10^d
// apart. So where both scaled values are that small, their whole numbers
// compare as the rounded values do, and the divisions are saved.
constexpr double kTwo51 = 0x1p51;

template <class Compare>
bool CompareRounded(float x, float y, std::int32_t d, Compare compare) {
  const double p = kPowers[d];
  const double scaledX = static_cast<double>(x) * p;
  const double scaledY = static_cast<double>(y) * p;
  if (std::fabs(scaledX) < kTwo51 && std::fabs(scaledY) < kTwo51) {
    // Rounding moves each by half at most, so values more than one apart keep
    // their order once rounded. The computed gap exceeds 1 only when the exact
    // one does (rounding of the subtraction never crosses 1), and most
    // comparisons of battle times end here without rounding.
    const double gap = scaledX - scaledY;
    if (gap > 1.0 || gap < -1.0) return compare(scaledX, scaledY);
    return compare(RoundHalfEven(scaledX), RoundHalfEven(scaledY));
  }
  return compare(RoundChecked(x, d), RoundChecked(y, d));
}

}  // namespace

double FloatUtil::RoundToDouble(float v, std::int32_t d) {
  CheckDecimals(d);
  return RoundChecked(v, d);
}

float FloatUtil::Round(float x, std::int32_t d) { return static_cast<float>(RoundToDouble(x, d)); }

Vector2 FloatUtil::Round(Vector2 a, std::int32_t d) { return {Round(a.x, d), Round(a.y, d)}; }

// The rounding never decreases as its input grows (checked for every float at
// every decimal count), so inputs in the order asked for settle a comparison
// without rounding, and only the others can round to equal. NaN fails both the
// plain and the rounded comparison.
bool FloatUtil::LargerThan(float x, float y, std::int32_t d) {
  CheckDecimals(d);
  return x > y && CompareRounded(x, y, d, std::greater<>());
}
bool FloatUtil::LargerOrEqual(float x, float y, std::int32_t d) {
  CheckDecimals(d);
  return x >= y || CompareRounded(x, y, d, std::greater_equal<>());
}
bool FloatUtil::LessThan(float x, float y, std::int32_t d) {
  CheckDecimals(d);
  return x < y && CompareRounded(x, y, d, std::less<>());
}
bool FloatUtil::LessOrEqual(float x, float y, std::int32_t d) {
  CheckDecimals(d);
  return x <= y || CompareRounded(x, y, d, std::less_equal<>());
}

bool FloatUtil::IsNaN(Vector2 value) { return std::isnan(value.x) || std::isnan(value.y); }
bool FloatUtil::IsZero(Vector2 value) { return value.x == 0.0f && value.y == 0.0f; }

bool FloatUtil::Equal(float a, float b, float difference) { return std::fabs(a - b) < difference; }
bool FloatUtil::Equal(Vector2 a, Vector2 b, float difference) {
  return Equal(a.x, b.x, difference) && Equal(a.y, b.y, difference);
}

float FloatUtil::Divide(float x, float y, std::int32_t d) {
  if (y == 0.0f) return x;
  return Round(x / y, d);
}

float FloatUtil::Distance(Vector2 p, Vector2 q, std::int32_t d) {
  const float dx = q.x - p.x;
  const float dy = q.y - p.y;
  return Round(std::sqrt(dx * dx + dy * dy), d);
}

float FloatUtil::Distancesq(Vector2 p, Vector2 q, std::int32_t d) {
  const float dx = q.x - p.x;
  const float dy = q.y - p.y;
  return Round(dx * dx + dy * dy, d);
}

float FloatUtil::Lengthsq(Vector2 value, std::int32_t d) { return Round(value.x * value.x + value.y * value.y, d); }

Vector2 FloatUtil::Normalize(Vector2 value, std::int32_t d) {
  const float len = std::sqrt(value.x * value.x + value.y * value.y);
  const float inv = 1.0f / len;
  return {Round(value.x * inv, d), Round(value.y * inv, d)};
}

float FloatUtil::Sqrt(float value, std::int32_t d) { return Round(std::sqrt(value), d); }

std::int32_t FloatUtil::TruncateToInt(float x) {
  // 2^31 is exact in single precision, and no float lies between -2^31 and
  // the next one down, so this range is exactly the one that truncates into int.
  constexpr float kLimit = 2147483648.0f;
  if (!(x >= -kLimit && x < kLimit)) return INT32_MIN;
  // The conversion itself truncates toward zero, without a library call.
  return static_cast<std::int32_t>(x);
}

}  // namespace fw
