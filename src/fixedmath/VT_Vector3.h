// A 3-component fixed-point vector, the point and direction type of the
// library. A plain value that owns nothing. The squared length (and so every
// length, distance and normalisation) is one native call, "Vector3SquareLength",
// with single-precision accuracy; every other step is a VT_Real operation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fixedmath/VT_Real.h"
#include "fixedmath/VT_Vector2.h"
#include "fixedmath/detail/RawReal.h"
#include "platform/engine/EngineMath.h"

namespace VT_MathI {

class VT_Vector4;

class VT_Vector3 {
 public:
  static constexpr std::string_view DLLNAME = "common";

  VT_Real x;
  VT_Real y;
  VT_Real z;

  constexpr VT_Vector3() = default;
  constexpr explicit VT_Vector3(VT_Real v) : x(v), y(v), z(v) {}
  constexpr VT_Vector3(VT_Real x_, VT_Real y_, VT_Real z_) : x(x_), y(y_), z(z_) {}
  VT_Vector3(const VT_Vector2& v, VT_Real z_) : x(v.x), y(v.y), z(z_) {}
  explicit VT_Vector3(const VT_Vector4& v);
  explicit VT_Vector3(const platform::engine::Vector3& v) : x(v.x), y(v.y), z(v.z) {}
  explicit operator platform::engine::Vector3() const {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }
  explicit operator VT_Vector2() const { return {x, y}; }

  VT_Vector3 Copy() const { return *this; }
  void SetValue(const VT_Vector3& v) { *this = v; }
  void SetValue(VT_Real x_, VT_Real y_, VT_Real z_) { *this = VT_Vector3(x_, y_, z_); }

  friend VT_Vector3 operator+(const VT_Vector3& a, const VT_Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend VT_Vector3 operator-(const VT_Vector3& a, const VT_Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend VT_Vector3 operator-(const VT_Vector3& a) { return {-a.x, -a.y, -a.z}; }
  friend VT_Vector3 operator*(const VT_Vector3& a, const VT_Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  friend VT_Vector3 operator*(const VT_Vector3& a, VT_Real s) { return {a.x * s, a.y * s, a.z * s}; }
  // A zero divisor reads as raw 1, by the VT_Real rule.
  friend VT_Vector3 operator/(const VT_Vector3& a, const VT_Vector3& b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }
  friend VT_Vector3 operator/(const VT_Vector3& a, VT_Real s) { return {a.x / s, a.y / s, a.z / s}; }
  // Componentwise: true when it holds for every component.
  friend bool operator>(const VT_Vector3& a, const VT_Vector3& b) { return a.x > b.x && a.y > b.y && a.z > b.z; }
  friend bool operator<(const VT_Vector3& a, const VT_Vector3& b) { return a.x < b.x && a.y < b.y && a.z < b.z; }
  friend bool operator>=(const VT_Vector3& a, const VT_Vector3& b) {
    return a.x >= b.x && a.y >= b.y && a.z >= b.z;
  }
  friend bool operator<=(const VT_Vector3& a, const VT_Vector3& b) {
    return a.x <= b.x && a.y <= b.y && a.z <= b.z;
  }
  friend bool operator==(const VT_Vector3& a, const VT_Vector3& b) { return a.Equals(b); }

  bool Equals(const VT_Vector3& b) const { return x == b.x && y == b.y && z == b.z; }
  // Strictly closer than accuracy on each axis.
  bool ApproximateEqual(const VT_Vector3& b, VT_Real accuracy) const;
  std::int32_t GetHashCode() const { return x.GetHashCode() ^ y.GetHashCode() ^ z.GetHashCode(); }
  std::string ToString() const;

  VT_Real Dot(const VT_Vector3& b) const { return x * b.x + y * b.y + z * b.z; }
  VT_Vector3 Cross(const VT_Vector3& b) const {
    return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x};
  }
  VT_Real SquareLength() const;
  VT_Real Length() const;
  static VT_Real Distance(const VT_Vector3& a, const VT_Vector3& b) { return (b - a).Length(); }
  static VT_Real SquareDistance(const VT_Vector3& a, const VT_Vector3& b) { return (b - a).SquareLength(); }

  // A vector of zero length becomes zero. Returns the normalised vector.
  VT_Vector3 Normalize();
  VT_Real NormalizeRetLength();
  VT_Vector3 ProjectToLine(const VT_Vector3& a, const VT_Vector3& b) const;
  // A unit vector at a right angle to this one; this is unchanged.
  VT_Vector3 Perpendicular() const;
  // The unsigned angle in radians, in [0, PI].
  VT_Real GetAngle(const VT_Vector3& other) const;

  void Inverse();
  VT_Vector3 InverseCopy() const;
  void Sqrt();
  void InvSqrt();
  void Abs();
  void Saturate();
  void ClampZero();
  void ClampOne();
  void MakeFloor(const VT_Vector3& cmp);
  void MakeCeil(const VT_Vector3& cmp);

  static VT_Vector3 Lerp(const VT_Vector3& a, const VT_Vector3& b, VT_Real t);
  static VT_Vector3 LerpUnclamped(const VT_Vector3& a, const VT_Vector3& b, float t);
  // Componentwise; ties keep the component of lhs.
  static VT_Vector3 Min(const VT_Vector3& lhs, const VT_Vector3& rhs);
  static VT_Vector3 Max(const VT_Vector3& lhs, const VT_Vector3& rhs);

  static const VT_Vector3 ZERO, ONE, UNIT_X, UNIT_Y, UNIT_Z, NEG_UNIT_X, NEG_UNIT_Y, NEG_UNIT_Z;
};

inline constexpr VT_Vector3 VT_Vector3::ZERO{detail::WholeReal(0), detail::WholeReal(0), detail::WholeReal(0)};
inline constexpr VT_Vector3 VT_Vector3::ONE{detail::WholeReal(1), detail::WholeReal(1), detail::WholeReal(1)};
inline constexpr VT_Vector3 VT_Vector3::UNIT_X{detail::WholeReal(1), detail::WholeReal(0), detail::WholeReal(0)};
inline constexpr VT_Vector3 VT_Vector3::UNIT_Y{detail::WholeReal(0), detail::WholeReal(1), detail::WholeReal(0)};
inline constexpr VT_Vector3 VT_Vector3::UNIT_Z{detail::WholeReal(0), detail::WholeReal(0), detail::WholeReal(1)};
inline constexpr VT_Vector3 VT_Vector3::NEG_UNIT_X{detail::WholeReal(-1), detail::WholeReal(0), detail::WholeReal(0)};
inline constexpr VT_Vector3 VT_Vector3::NEG_UNIT_Y{detail::WholeReal(0), detail::WholeReal(-1), detail::WholeReal(0)};
inline constexpr VT_Vector3 VT_Vector3::NEG_UNIT_Z{detail::WholeReal(0), detail::WholeReal(0), detail::WholeReal(-1)};

}  // namespace VT_MathI
