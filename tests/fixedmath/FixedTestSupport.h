// Small helpers of the fixed-point tests: values by raw digits, and raw rows
// of vectors and quaternions for table comparisons.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixedmath/VT_Matrix4.h"
#include "fixedmath/VT_Quaternion.h"
#include "fixedmath/VT_Real.h"
#include "fixedmath/VT_Vector2.h"
#include "fixedmath/VT_Vector3.h"
#include "fixedmath/VT_Vector4.h"

namespace fixedtest {

using VT_MathI::VT_Real;

// Sets the digits through Deserialize, whereas V3 and V4 pass their numbers to the VT_Real
// constructor.
inline VT_Real Raw(std::int64_t raw) {
  VT_Real r;
  r.Deserialize(raw);
  return r;
}

inline VT_MathI::VT_Vector3 V3(std::int64_t x, std::int64_t y, std::int64_t z) {
  return {VT_Real(x), VT_Real(y), VT_Real(z)};
}

inline VT_MathI::VT_Vector4 V4(std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t w) {
  return {VT_Real(x), VT_Real(y), VT_Real(z), VT_Real(w)};
}

using Raws3 = std::array<std::int64_t, 3>;
using Raws4 = std::array<std::int64_t, 4>;

inline Raws3 RawsOf(const VT_MathI::VT_Vector3& v) { return {v.x.Raw(), v.y.Raw(), v.z.Raw()}; }
// Vectors and quaternions both come out as x, y, z, w, so their raws can be compared with each
// other.
inline Raws4 RawsOf(const VT_MathI::VT_Vector4& v) { return {v.x.Raw(), v.y.Raw(), v.z.Raw(), v.w.Raw()}; }
inline Raws4 RawsOf(const VT_MathI::VT_Quaternion& q) { return {q.x.Raw(), q.y.Raw(), q.z.Raw(), q.w.Raw()}; }

// Rows of an edge-case table: each value shown by its raw digits, so that a
// row holds exactly when the raws agree.
inline std::string Show(bool b) { return b ? "true" : "false"; }
// A plain integer shows the same text as a VT_Real with those raw digits: Show(5) and Show(Raw(5))
// both give "5". An expected value can thus be written as a bare number.
template <VT_MathI::Integer I>
std::string Show(I v) {
  return std::to_string(v);
}
inline std::string Show(const VT_Real& v) { return std::to_string(v.Raw()); }
inline std::string Show(const VT_MathI::VT_Vector2& v) { return "(" + Show(v.x) + ", " + Show(v.y) + ")"; }
inline std::string Show(const VT_MathI::VT_Vector3& v) {
  return "(" + Show(v.x) + ", " + Show(v.y) + ", " + Show(v.z) + ")";
}
inline std::string Show(const VT_MathI::VT_Vector4& v) {
  return "(" + Show(v.x) + ", " + Show(v.y) + ", " + Show(v.z) + ", " + Show(v.w) + ")";
}
inline std::string Show(const VT_MathI::VT_Quaternion& q) {
  return "(" + Show(q.x) + ", " + Show(q.y) + ", " + Show(q.z) + ", " + Show(q.w) + ")";
}
inline std::string Show(const VT_MathI::VT_Matrix4& m) {
  std::string text = "[";
  for (int r = 0; r < 4; ++r) text += (r ? " " : "") + Show(m.GetRow(r));
  return text + "]";
}
// Takes a std::string; a bare literal would rather convert to bool and pick that overload.
inline std::string Show(const std::string& text) { return '"' + text + '"'; }

// Holding text lets rows of different value types share one table.
struct EdgeRow {
  std::string what;
  std::string actual;
  std::string expected;
};

// New Show overloads for VT_MathI types must be declared above this template: argument-dependent
// lookup searches their own namespace, not fixedtest.
template <class A, class E>
EdgeRow Edge(std::string what, const A& actual, const E& expected) {
  return {std::move(what), Show(actual), Show(expected)};
}

// True when every raw component is within tolerance of the other's.
template <std::size_t N>
bool Within(const std::array<std::int64_t, N>& a, const std::array<std::int64_t, N>& b, std::int64_t tolerance) {
  for (std::size_t i = 0; i < N; ++i) {
    // Tests both directions, and the limit itself passes: with tolerance 2 a difference of 2 holds
    // and 3 fails. The raws must be close enough for their difference to fit in 64 bits.
    if (a[i] - b[i] > tolerance || b[i] - a[i] > tolerance) return false;
  }
  return true;
}

inline void ExpectTable(const std::vector<EdgeRow>& rows) {
  // EXPECT_EQ does not stop the loop, so one run reports each failing row by its name.
  for (const EdgeRow& r : rows) EXPECT_EQ(r.actual, r.expected) << r.what;
}

}  // namespace fixedtest

// Failure messages show raw digits.
namespace VT_MathI {
// These overloads have to stay in the namespace of the VT types, where GoogleTest finds them by
// argument-dependent lookup.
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
