// The angle constants of the fixed-point library. Angles without a unit are
// radians. The constants made from whole numbers and decimals are fixed at
// compile time; the three made from single-precision literals go through the
// float conversion of "common" when the library starts, and must not be read
// from another static initialiser.
#pragma once

#include "fixedmath/VT_Real.h"
#include "fixedmath/detail/RawReal.h"

namespace VT_MathI {

struct VT_MathDef {
  static constexpr VT_Real PI = VT_Real::MakeDecimal(31416, 4);
  static constexpr VT_Real TWO_PI = VT_Real::MakeDecimal(62832, 4);
  static constexpr VT_Real HALF_PI = VT_Real::MakeDecimal(15708, 4);
  // PI divided by an integer: the native quotient truncates toward zero.
  static constexpr VT_Real PI_DIV_2 = detail::RawReal(PI.Raw() / 2);
  static constexpr VT_Real PI_DIV_4 = detail::RawReal(PI.Raw() / 4);
  static constexpr VT_Real PI_DIV_5 = detail::RawReal(PI.Raw() / 5);
  static constexpr VT_Real PI_DIV_6 = detail::RawReal(PI.Raw() / 6);
  static constexpr VT_Real PI_DIV_8 = detail::RawReal(PI.Raw() / 8);
  static constexpr VT_Real DEG_45 = detail::WholeReal(45);
  static constexpr VT_Real DEG_90 = detail::WholeReal(90);
  static constexpr VT_Real DEG_180 = detail::WholeReal(180);
  static constexpr VT_Real DEG_360 = detail::WholeReal(360);
  static constexpr VT_Real N_PI = detail::RawReal(-PI.Raw());
  static constexpr VT_Real N_DEG_180 = detail::WholeReal(-180);
  static const VT_Real DEG2RAD;
  static const VT_Real RAD2DEG;
  static const VT_Real QUAN_EPSILON;
};

}  // namespace VT_MathI
