// The fixed-point rotation: a quaternion (x, y, z vector part, w scalar) that
// converts from and to Euler angles in degrees (pitch about x, yaw about y,
// roll about z; FromEulerAngle is Qy(yaw) Qx(pitch) Qz(roll)), axes and
// angles, direction pairs and row-vector matrices, rotates vectors and
// interpolates. A plain value that owns nothing. Each formula runs in the
// order written, which fixes the last raw digit on every peer.
#pragma once

#include <cstdint>
#include <string>

#include "fixedmath/VT_Real.h"
#include "fixedmath/VT_Vector3.h"
#include "fixedmath/VT_Vector4.h"
#include "fixedmath/detail/RawReal.h"
#include "platform/engine/EngineMath.h"

namespace VT_MathI {

class VT_Matrix4;

class VT_Quaternion {
 public:
  VT_Real x;
  VT_Real y;
  VT_Real z;
  VT_Real w;

  constexpr VT_Quaternion() = default;
  constexpr VT_Quaternion(VT_Real x_, VT_Real y_, VT_Real z_, VT_Real w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr explicit VT_Quaternion(const VT_Vector4& v) : x(v.x), y(v.y), z(v.z), w(v.w) {}
  explicit VT_Quaternion(const platform::engine::Quaternion& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
  explicit operator platform::engine::Quaternion() const {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
  }

  // 0 to 3 read x, y, z, w; any other key reads 0 and writes nothing.
  VT_Real operator[](int key) const;
  void Set(int key, VT_Real value);

  static VT_Quaternion New(const VT_Quaternion& tagOrg) { return tagOrg; }
  VT_Quaternion Copy() const { return *this; }
  void CopyFrom(const VT_Quaternion& q) { *this = q; }
  void Zero() { *this = VT_Quaternion(); }
  void Identitied() { *this = IDENTITY; }

  bool Equals(const VT_Quaternion& b) const { return x == b.x && y == b.y && z == b.z && w == b.w; }
  friend bool operator==(const VT_Quaternion& a, const VT_Quaternion& b) { return a.Equals(b); }
  std::int32_t GetHashCode() const {
    return x.GetHashCode() ^ y.GetHashCode() ^ z.GetHashCode() ^ w.GetHashCode();
  }
  std::string ToString() const;

  friend VT_Quaternion operator+(const VT_Quaternion& a, const VT_Quaternion& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
  }
  friend VT_Quaternion operator-(const VT_Quaternion& a, const VT_Quaternion& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
  }
  friend VT_Quaternion operator-(const VT_Quaternion& a) { return {-a.x, -a.y, -a.z, -a.w}; }
  // The Hamilton product.
  friend VT_Quaternion operator*(const VT_Quaternion& a, const VT_Quaternion& b);
  friend VT_Vector3 operator*(const VT_Quaternion& a, const VT_Vector3& b) { return a.RotateVec3(b); }
  // x, y, z rotated; w becomes 1.
  friend VT_Vector4 operator*(const VT_Quaternion& a, const VT_Vector4& b);
  friend VT_Quaternion operator*(const VT_Quaternion& a, VT_Real b) { return {b * a.x, b * a.y, b * a.z, b * a.w}; }
  friend VT_Quaternion operator/(const VT_Quaternion& a, VT_Real b) { return {a.x / b, a.y / b, a.z / b, a.w / b}; }

  VT_Real Dot(const VT_Quaternion& rhs) const { return ((w * rhs.w + x * rhs.x) + y * rhs.y) + z * rhs.z; }
  VT_Quaternion Cross(const VT_Quaternion& rhs) const { return *this * rhs; }
  VT_Real Squarelength() const { return ((w * w + x * x) + y * y) + z * z; }
  VT_Real Length() const;
  void Conjugate();
  void Inverse();
  VT_Quaternion InverseCopy() const;
  void Normalize();
  // This becomes q1^-1 x q2.
  void Diff(const VT_Quaternion& q1, const VT_Quaternion& q2);

  void FromEulerAngle(VT_Real pitch, VT_Real yaw, VT_Real roll);
  // Pitch saturates at about +-90 degrees; yaw and roll keep their own formulas there.
  void ToEulerAngle(VT_Real& pitch, VT_Real& yaw, VT_Real& roll) const;
  // About the axis as given, not normalised.
  void RotateAxis(const VT_Vector3& axis, VT_Real radian);
  void FromVec3ToVec3(const VT_Vector3& normalizedFrom, const VT_Vector3& normalizedTo);
  void FromAxes(const VT_Vector3& xAxis, const VT_Vector3& yAxis, const VT_Vector3& zAxis);
  // Writes all 16 entries of mat.
  void ToMatrix4(VT_Matrix4& mat) const;
  // Reads the upper-left 3x3 block.
  void FromMatrix4(const VT_Matrix4& mat);
  VT_Vector3 RotateVec3(const VT_Vector3& vec) const;

  static VT_Quaternion Lerp(const VT_Quaternion& q1, const VT_Quaternion& q2, VT_Real t, bool shortestPath = true);
  // Not normalised on the spherical branch; nearly parallel pairs fall back to Lerp's result.
  static VT_Quaternion Slerp(const VT_Quaternion& q1, const VT_Quaternion& q2, VT_Real t, bool shortestPath = true);

  static const VT_Quaternion IDENTITY;
};

inline constexpr VT_Quaternion VT_Quaternion::IDENTITY{detail::WholeReal(0), detail::WholeReal(0),
                                                       detail::WholeReal(0), detail::WholeReal(1)};

}  // namespace VT_MathI
