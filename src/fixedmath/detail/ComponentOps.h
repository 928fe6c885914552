// Per-component steps shared by the fixed-point vectors: a function applied to
// x, y, then z and w where the vector has them, and the small component rules
// (reciprocal, inverse root, clamps) written once.
#pragma once

#include "fixedmath/VT_MathLib.h"
#include "fixedmath/VT_Real.h"

namespace VT_MathI::detail {

template <class V, class F>
void EachComponent(V& v, F f) {
  v.x = f(v.x);
  v.y = f(v.y);
  if constexpr (requires { v.z; }) v.z = f(v.z);
  if constexpr (requires { v.w; }) v.w = f(v.w);
}

inline VT_Real OneOver(VT_Real c) { return 1 / c; }
inline VT_Real InvSqrt(VT_Real c) { return 1 / VT_MathLib::Sqrt(c); }
inline VT_Real AtMostOne(VT_Real c) { return c > 1 ? VT_Real::ONE : c; }
inline VT_Real AtLeastZero(VT_Real c) { return c < 0 ? VT_Real::ZERO : c; }

}  // namespace VT_MathI::detail
