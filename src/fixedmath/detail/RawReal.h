// Compile-time VT_Real values for the library's constant tables. The integer
// form is the plain product n x 10000 that the native integer product gives,
// so a constant made here equals the one made at run time.
#pragma once

#include <cstdint>

#include "fixedmath/VT_Real.h"

namespace VT_MathI::detail {

constexpr VT_Real RawReal(std::int64_t raw) {
  VT_Real r;
  r.Deserialize(raw);
  return r;
}

constexpr VT_Real WholeReal(std::int64_t n) { return RawReal(n * VT_Real::PrecisionReciprocal); }

}  // namespace VT_MathI::detail
