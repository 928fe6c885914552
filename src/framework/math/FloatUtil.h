// The rounding every battle quantity passes through so that a battle comes out
// bit for bit the same on every device: single-precision arithmetic in the
// written order, then rounding to a fixed number of decimals in double
// precision with ties to even. Pure functions; any thread; nothing allocates.
// The rounding and the comparisons are inline: every agent asks them every
// tick, mostly with a constant decimal count that the check then folds away.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/engine/EngineMath.h"

namespace fw {

using platform::engine::Vector2;

class FloatUtil {
 public:
  static constexpr std::int32_t Digits1 = 2;
  static constexpr std::int32_t Digits2 = 4;
  static constexpr std::int32_t Digits3 = 6;
  static constexpr std::int32_t DigitsDefult = 6;
  static constexpr float kDefaultDifference = 0.00001f;

  // x rounded to d decimals (0 to 15; anything else raises std::out_of_range).
  // Magnitudes of 1e16 and more, infinities and NaN pass through unchanged.
  static float Round(float x, std::int32_t d = DigitsDefult);
  static Vector2 Round(Vector2 a, std::int32_t d = DigitsDefult);

  // Both sides rounded to d decimals in double precision, then compared.
  static bool LargerThan(float x, float y, std::int32_t d = Digits2);
  static bool LargerOrEqual(float x, float y, std::int32_t d = Digits2);
  static bool LessThan(float x, float y, std::int32_t d = Digits2);
  static bool LessOrEqual(float x, float y, std::int32_t d = Digits2);

  static bool IsNaN(Vector2 value);
  static bool IsZero(Vector2 value);
  // abs(a - b) < difference, strictly.
  static bool Equal(float a, float b, float difference = kDefaultDifference);
  static bool Equal(Vector2 a, Vector2 b, float difference = kDefaultDifference);

  // x / y rounded; by zero, x unchanged and unrounded.
  static float Divide(float x, float y, std::int32_t d = DigitsDefult);
  static float Distance(Vector2 p, Vector2 q, std::int32_t d = DigitsDefult);
  static float Distancesq(Vector2 p, Vector2 q, std::int32_t d = DigitsDefult);
  static float Lengthsq(Vector2 value, std::int32_t d = DigitsDefult);
  // No test for the zero vector: it gives NaN components.
  static Vector2 Normalize(Vector2 value, std::int32_t d = DigitsDefult);
  static float Sqrt(float value, std::int32_t d = DigitsDefult);

  // x with its fraction dropped (toward zero) as an int. NaN and values
  // outside the int range (the infinities too) give the smallest int, as the
  // battle's property and HP readers have always read them.
  static std::int32_t TruncateToInt(float x);

  // The rounded value before it is narrowed to single precision: a key that
  // orders exactly as the comparisons above do.
  static double RoundToDouble(float x, std::int32_t d);
};

namespace float_detail {

inline constexpr double kPowers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

[[noreturn]] void RefuseDecimals(std::int32_t d);

inline void CheckDecimals(std::int32_t d) {
  if (d < 0 || d > 15) [[unlikely]] RefuseDecimals(d);
}

// Ties to even on the exact scaled value, with the library's trunc, floor and
// ceil: the form every other one must agree with. Out of line: only
// magnitudes of 2^52 and more reach it.
double RoundHalfEvenLibrary(double x);

// From 2^52 up every double is whole; below it, adding 2^52 lands where the
// doubles are exactly the whole numbers, so the sum rounds to the nearest one,
// ties to even.
inline constexpr double kTwo52 = 0x1p52;
// The largest double below 0.5: floor(x + 0.5) takes it to 1, since the sum
// rounds up to 1 before the floor.
inline constexpr double kBelowHalf = 0x1.fffffffffffffp-2;

// The same result as RoundHalfEvenLibrary for every double, without its
// library calls and its sign branch, which the position data keeps
// mispredicting. Below 2^52, floor(|x| + 0.5) in double is the nearest whole
// number to |x| except at kBelowHalf, and a tie goes to even in both; the
// negative side is the positive one mirrored (ceil(x - 0.5) is
// -floor(|x| + 0.5)), and -0 takes the positive side, giving +0.
inline double RoundHalfEven(double x) {
  const double magnitude = std::fabs(x);
  if (!(magnitude < kTwo52)) [[unlikely]] return RoundHalfEvenLibrary(x);
  double whole = (magnitude + kTwo52) - kTwo52;
  if (magnitude == kBelowHalf) whole = 1.0;
  const std::uint64_t sign = static_cast<std::uint64_t>(x < 0.0) << 63;
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(whole) ^ sign);
}

inline double RoundChecked(float v, std::int32_t d) {
  const double x = v;
  if (!(std::fabs(x) < 1e16)) return x;
  const double p = kPowers[d];
  return RoundHalfEven(x * p) / p;
}

// Below 2^51, whole numbers that differ (by 1 at least) still differ once
// divided by 10^d: the doubles near the quotients lie at most 0.5 / 10^d
// apart. So where both scaled values are that small, their whole numbers
// compare as the rounded values do, and the divisions are saved.
inline constexpr double kTwo51 = 0x1p51;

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

struct Greater {
  bool operator()(double a, double b) const { return a > b; }
};
struct GreaterOrEqual {
  bool operator()(double a, double b) const { return a >= b; }
};
struct Less {
  bool operator()(double a, double b) const { return a < b; }
};
struct LessOrEqual {
  bool operator()(double a, double b) const { return a <= b; }
};

}  // namespace float_detail

inline double FloatUtil::RoundToDouble(float v, std::int32_t d) {
  float_detail::CheckDecimals(d);
  return float_detail::RoundChecked(v, d);
}

inline float FloatUtil::Round(float x, std::int32_t d) { return static_cast<float>(RoundToDouble(x, d)); }

// Inline, like the rounding: every facing and every step asks it, with a
// constant decimal count.
inline Vector2 FloatUtil::Normalize(Vector2 value, std::int32_t d) {
  const float len = std::sqrt(value.x * value.x + value.y * value.y);
  const float inv = 1.0f / len;
  return {Round(value.x * inv, d), Round(value.y * inv, d)};
}

// The rounding never decreases as its input grows (checked for every float at
// every decimal count), so inputs in the order asked for settle a comparison
// without rounding, and only the others can round to equal. NaN fails both the
// plain and the rounded comparison.
inline bool FloatUtil::LargerThan(float x, float y, std::int32_t d) {
  float_detail::CheckDecimals(d);
  return x > y && float_detail::CompareRounded(x, y, d, float_detail::Greater());
}
inline bool FloatUtil::LargerOrEqual(float x, float y, std::int32_t d) {
  float_detail::CheckDecimals(d);
  return x >= y || float_detail::CompareRounded(x, y, d, float_detail::GreaterOrEqual());
}
inline bool FloatUtil::LessThan(float x, float y, std::int32_t d) {
  float_detail::CheckDecimals(d);
  return x < y && float_detail::CompareRounded(x, y, d, float_detail::Less());
}
inline bool FloatUtil::LessOrEqual(float x, float y, std::int32_t d) {
  float_detail::CheckDecimals(d);
  return x <= y || float_detail::CompareRounded(x, y, d, float_detail::LessOrEqual());
}

}  // namespace fw
