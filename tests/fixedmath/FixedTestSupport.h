// Small helpers of the fixed-point tests: values by raw digits, and raw rows
// of vectors and quaternions for table comparisons.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>

#include "fixedmath/VT_Quaternion.h"
#include "fixedmath/VT_Real.h"
#include "fixedmath/VT_Vector3.h"
#include "fixedmath/VT_Vector4.h"

namespace fixedtest {

using VT_MathI::VT_Real;

inline VT_Real Raw(std::int64_t raw) {
  VT_Real r;
  r.Deserialize(raw);
  return r;
}

inline VT_MathI::VT_Vector3 V3(std::int64_t x, std::int64_t y, std::int64_t z) {
  return {VT_Real(x), VT_Real(y), VT_Real(z)};
}

using Raws3 = std::array<std::int64_t, 3>;
using Raws4 = std::array<std::int64_t, 4>;

inline Raws3 RawsOf(const VT_MathI::VT_Vector3& v) { return {v.x.Raw(), v.y.Raw(), v.z.Raw()}; }
inline Raws4 RawsOf(const VT_MathI::VT_Vector4& v) { return {v.x.Raw(), v.y.Raw(), v.z.Raw(), v.w.Raw()}; }
inline Raws4 RawsOf(const VT_MathI::VT_Quaternion& q) { return {q.x.Raw(), q.y.Raw(), q.z.Raw(), q.w.Raw()}; }

}  // namespace fixedtest

// Failure messages show raw digits.
namespace VT_MathI {
inline void PrintTo(const VT_Real& v, std::ostream* os) { *os << "raw " << v.Raw(); }
inline void PrintTo(const VT_Vector3& v, std::ostream* os) {
  *os << "raw (" << v.x.Raw() << ", " << v.y.Raw() << ", " << v.z.Raw() << ")";
}
inline void PrintTo(const VT_Vector4& v, std::ostream* os) {
  *os << "raw (" << v.x.Raw() << ", " << v.y.Raw() << ", " << v.z.Raw() << ", " << v.w.Raw() << ")";
}
inline void PrintTo(const VT_Quaternion& q, std::ostream* os) {
  *os << "raw (" << q.x.Raw() << ", " << q.y.Raw() << ", " << q.z.Raw() << ", " << q.w.Raw() << ")";
}
}  // namespace VT_MathI
