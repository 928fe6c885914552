// A 2-component fixed-point vector. A plain value that owns nothing; every
// component step is a VT_Real operation, so results are the same on every peer.
#pragma once

#include <cstdint>
#include <string>

#include "fixedmath/VT_Real.h"
#include "fixedmath/detail/RawReal.h"
#include "platform/engine/EngineMath.h"

namespace VT_MathI {

class VT_Vector2 {
 public:
  VT_Real x;
  VT_Real y;

  constexpr VT_Vector2() = default;
  constexpr explicit VT_Vector2(VT_Real v) : x(v), y(v) {}
  constexpr VT_Vector2(VT_Real x_, VT_Real y_) : x(x_), y(y_) {}
  explicit VT_Vector2(const platform::engine::Vector2& v) : x(v.x), y(v.y) {}
  explicit operator platform::engine::Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

  VT_Vector2 Copy() const { return *this; }
  void CopyFrom(const VT_Vector2& v) { *this = v; }

  friend VT_Vector2 operator+(const VT_Vector2& a, const VT_Vector2& b) { return {a.x + b.x, a.y + b.y}; }
  friend VT_Vector2 operator-(const VT_Vector2& a, const VT_Vector2& b) { return {a.x - b.x, a.y - b.y}; }
  friend VT_Vector2 operator-(const VT_Vector2& a) { return {-a.x, -a.y}; }
  friend VT_Vector2 operator*(const VT_Vector2& a, const VT_Vector2& b) { return {a.x * b.x, a.y * b.y}; }
  friend VT_Vector2 operator*(const VT_Vector2& a, VT_Real s) { return {a.x * s, a.y * s}; }
  friend VT_Vector2 operator*(VT_Real s, const VT_Vector2& a) { return {s * a.x, s * a.y}; }
  // A zero divisor reads as raw 1, by the VT_Real rule.
  friend VT_Vector2 operator/(const VT_Vector2& a, const VT_Vector2& b) { return {a.x / b.x, a.y / b.y}; }
  friend VT_Vector2 operator/(const VT_Vector2& a, VT_Real s) { return {a.x / s, a.y / s}; }
  // True when every component is strictly greater (less).
  friend bool operator>(const VT_Vector2& a, const VT_Vector2& b) { return a.x > b.x && a.y > b.y; }
  friend bool operator<(const VT_Vector2& a, const VT_Vector2& b) { return a.x < b.x && a.y < b.y; }
  friend bool operator==(const VT_Vector2& a, const VT_Vector2& b) { return a.Equals(b); }

  bool Equals(const VT_Vector2& b) const { return x == b.x && y == b.y; }
  std::int32_t GetHashCode() const { return x.GetHashCode() ^ y.GetHashCode(); }
  std::string ToString() const;

  VT_Real Dot(const VT_Vector2& b) const { return x * b.x + y * b.y; }
  VT_Real Cross(const VT_Vector2& b) const { return x * b.y - y * b.x; }
  VT_Real SquareLength() const { return x * x + y * y; }
  VT_Real Length() const;
  static VT_Real Distance(const VT_Vector2& a, const VT_Vector2& b) { return (b - a).Length(); }

  // A vector of zero length is left as it is.
  void Normalize() { NormalizeRetLength(); }
  VT_Real NormalizeRetLength();
  VT_Vector2 NormalizedCopy() const;
  // The foot of the perpendicular from this point to the line through a and b.
  VT_Vector2 ProjectOnLine(const VT_Vector2& a, const VT_Vector2& b) const;

  void Inverse();
  void Sqrt();
  void InvSqrt();
  void Abs();
  void Saturate();
  void ClampZero();
  void ClampOne();

  static const VT_Vector2 ZERO, ONE, UNIT_X, UNIT_Y, NEG_UNIT_X, NEG_UNIT_Y;
};

inline constexpr VT_Vector2 VT_Vector2::ZERO{detail::WholeReal(0), detail::WholeReal(0)};
inline constexpr VT_Vector2 VT_Vector2::ONE{detail::WholeReal(1), detail::WholeReal(1)};
inline constexpr VT_Vector2 VT_Vector2::UNIT_X{detail::WholeReal(1), detail::WholeReal(0)};
inline constexpr VT_Vector2 VT_Vector2::UNIT_Y{detail::WholeReal(0), detail::WholeReal(1)};
inline constexpr VT_Vector2 VT_Vector2::NEG_UNIT_X{detail::WholeReal(-1), detail::WholeReal(0)};
inline constexpr VT_Vector2 VT_Vector2::NEG_UNIT_Y{detail::WholeReal(0), detail::WholeReal(-1)};

}  // namespace VT_MathI
