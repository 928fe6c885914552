// The rounding every battle quantity passes through so that a battle comes out
// bit for bit the same on every device: single-precision arithmetic in the
// written order, then rounding to a fixed number of decimals in double
// precision with ties to even. Pure functions; any thread; nothing allocates.
#pragma once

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

}  // namespace fw
