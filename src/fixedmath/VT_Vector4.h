// A 4-component fixed-point vector: the rows, columns and homogeneous points
// of VT_Matrix4 and the four numbers of a quaternion. A plain value that owns
// nothing; its constants cannot be edited. Dot and Cross use x, y and z only;
// lengths use all four components.
#pragma once

#include <cstdint>
#include <string>

#include "fixedmath/VT_Real.h"
#include "fixedmath/VT_Vector2.h"
#include "fixedmath/VT_Vector3.h"
#include "fixedmath/detail/RawReal.h"
#include "platform/engine/EngineMath.h"

namespace VT_MathI {

class VT_Vector4 {
 public:
  VT_Real x;
  VT_Real y;
  VT_Real z;
  VT_Real w;

  constexpr VT_Vector4() = default;
  constexpr explicit VT_Vector4(VT_Real v) : x(v), y(v), z(v), w(v) {}
  constexpr VT_Vector4(VT_Real x_, VT_Real y_, VT_Real z_, VT_Real w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr VT_Vector4(const VT_Vector3& v, VT_Real w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
  explicit VT_Vector4(const platform::engine::Vector4& v) : x(v.x), y(v.y), z(v.z), w(v.w) {}
  explicit operator platform::engine::Vector4() const {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
  }
  explicit operator VT_Vector2() const { return {x, y}; }

  friend VT_Vector4 operator+(const VT_Vector4& a, const VT_Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
  }
  friend VT_Vector4 operator-(const VT_Vector4& a, const VT_Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
  }
  friend VT_Vector4 operator-(const VT_Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
  friend VT_Vector4 operator*(const VT_Vector4& a, const VT_Vector4& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
  }
  friend VT_Vector4 operator*(const VT_Vector4& a, VT_Real scale) {
    return {a.x * scale, a.y * scale, a.z * scale, a.w * scale};
  }
  // A zero divisor reads as raw 1, by the VT_Real rule.
  friend VT_Vector4 operator/(const VT_Vector4& a, const VT_Vector4& b) {
    return {a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w};
  }
  friend VT_Vector4 operator/(const VT_Vector4& a, VT_Real scale) {
    return {a.x / scale, a.y / scale, a.z / scale, a.w / scale};
  }
  // True when every one of the four components is strictly greater (less).
  friend bool operator>(const VT_Vector4& a, const VT_Vector4& b) {
    return a.x > b.x && a.y > b.y && a.z > b.z && a.w > b.w;
  }
  friend bool operator<(const VT_Vector4& a, const VT_Vector4& b) {
    return a.x < b.x && a.y < b.y && a.z < b.z && a.w < b.w;
  }
  friend bool operator==(const VT_Vector4& a, const VT_Vector4& b) { return a.Equals(b); }

  bool Equals(const VT_Vector4& b) const { return x == b.x && y == b.y && z == b.z && w == b.w; }
  std::int32_t GetHashCode() const {
    return x.GetHashCode() ^ y.GetHashCode() ^ z.GetHashCode() ^ w.GetHashCode();
  }
  std::string ToString() const;

  VT_Real Dot(const VT_Vector4& b) const { return (x * b.x + y * b.y) + z * b.z; }
  // The w of the result is this vector's.
  VT_Vector4 Cross(const VT_Vector4& b) const {
    return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x, w};
  }
  VT_Real SquareLength() const { return ((x * x + y * y) + z * z) + w * w; }
  VT_Real Length() const;
  VT_Vector4 NormalizedCopy() const;

  void Zero() { *this = ZERO; }
  void One() { *this = ONE; }
  void Inverse();
  void Sqrt();
  void InvSqrt();
  void Abs();
  // A vector of zero length is left as it is.
  void Normalize() { NormalizeRetLength(); }
  VT_Real NormalizeRetLength();
  void ClampZero();
  void ClampOne();
  void Saturate();

  static const VT_Vector4 ZERO, ONE, UNIT_X, UNIT_Y, UNIT_Z, NEG_UNIT_X, NEG_UNIT_Y, NEG_UNIT_Z;
};

inline constexpr VT_Vector4 VT_Vector4::ZERO{detail::WholeReal(0), detail::WholeReal(0), detail::WholeReal(0),
                                             detail::WholeReal(0)};
inline constexpr VT_Vector4 VT_Vector4::ONE{detail::WholeReal(1), detail::WholeReal(1), detail::WholeReal(1),
                                            detail::WholeReal(1)};
inline constexpr VT_Vector4 VT_Vector4::UNIT_X{detail::WholeReal(1), detail::WholeReal(0), detail::WholeReal(0),
                                               detail::WholeReal(0)};
inline constexpr VT_Vector4 VT_Vector4::UNIT_Y{detail::WholeReal(0), detail::WholeReal(1), detail::WholeReal(0),
                                               detail::WholeReal(0)};
inline constexpr VT_Vector4 VT_Vector4::UNIT_Z{detail::WholeReal(0), detail::WholeReal(0), detail::WholeReal(1),
                                               detail::WholeReal(0)};
inline constexpr VT_Vector4 VT_Vector4::NEG_UNIT_X{detail::WholeReal(-1), detail::WholeReal(0), detail::WholeReal(0),
                                                   detail::WholeReal(0)};
inline constexpr VT_Vector4 VT_Vector4::NEG_UNIT_Y{detail::WholeReal(0), detail::WholeReal(-1), detail::WholeReal(0),
                                                   detail::WholeReal(0)};
inline constexpr VT_Vector4 VT_Vector4::NEG_UNIT_Z{detail::WholeReal(0), detail::WholeReal(0), detail::WholeReal(-1),
                                                   detail::WholeReal(0)};

}  // namespace VT_MathI
