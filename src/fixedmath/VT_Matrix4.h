// A 4x4 fixed-point matrix for row vectors: v' = v x M, translation in row 3.
// A plain value that owns its 16 entries (the array constructor copies them);
// the constants cannot be edited. Builders change the matrix in place; every
// sum runs left to right as parenthesised here, which fixes the last raw digit.
// Row and column indices outside 0 to 3 raise std::out_of_range before any access.
#pragma once

#include <cstdint>

#include "fixedmath/VT_Real.h"
#include "fixedmath/VT_Vector3.h"
#include "fixedmath/VT_Vector4.h"
#include "fixedmath/detail/RawReal.h"
#include "platform/engine/EngineMath.h"

namespace VT_MathI {

class VT_Quaternion;

class VT_Matrix4 {
 public:
  VT_Real m[4][4] = {};  // m[row][column]

  constexpr VT_Matrix4() = default;
  // Row-major: the value for row r, column c is argument 4r + c.
  constexpr VT_Matrix4(VT_Real m00, VT_Real m01, VT_Real m02, VT_Real m03, VT_Real m10, VT_Real m11, VT_Real m12,
                       VT_Real m13, VT_Real m20, VT_Real m21, VT_Real m22, VT_Real m23, VT_Real m30, VT_Real m31,
                       VT_Real m32, VT_Real m33)
      : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}
  VT_Matrix4(const VT_Vector4& row1, const VT_Vector4& row2, const VT_Vector4& row3, const VT_Vector4& row4);
  // Copies the entries: the caller's array may go away afterwards.
  explicit VT_Matrix4(const VT_Real (&m_)[4][4]);
  explicit VT_Matrix4(const platform::engine::Matrix4x4& f);
  explicit operator platform::engine::Matrix4x4() const;

  VT_Vector4 operator[](int column) const { return GetColumn(column); }
  VT_Vector4 GetRow(int row) const;
  VT_Vector4 GetColumn(int column) const;
  void SetRow(int row, const VT_Vector4& rowVec);
  void SetColumn(int column, const VT_Vector4& columnVec);

  void Zero() { *this = VT_Matrix4(); }
  void Identitified();
  VT_Matrix4 Copy() const { return *this; }
  void CopyFrom(const VT_Matrix4& m_) { *this = m_; }

  bool Equals(const VT_Matrix4& b) const;
  friend bool operator==(const VT_Matrix4& a, const VT_Matrix4& b) { return a.Equals(b); }
  // Of the 16 values, so that equal matrices hash alike.
  std::int32_t GetHashCode() const;

  friend VT_Matrix4 operator+(const VT_Matrix4& a, VT_Real f);
  friend VT_Matrix4 operator-(const VT_Matrix4& a, VT_Real f);
  friend VT_Matrix4 operator*(const VT_Matrix4& a, VT_Real f);
  friend VT_Matrix4 operator/(const VT_Matrix4& a, VT_Real f);
  friend VT_Matrix4 operator-(const VT_Matrix4& a);
  friend VT_Matrix4 operator+(const VT_Matrix4& a, const VT_Matrix4& b);
  friend VT_Matrix4 operator-(const VT_Matrix4& a, const VT_Matrix4& b);
  friend VT_Matrix4 operator*(const VT_Matrix4& a, const VT_Matrix4& b);
  friend VT_Vector4 operator*(const VT_Vector4& v, const VT_Matrix4& a);
  // The point (v, 1) without the division by w.
  friend VT_Vector3 operator*(const VT_Vector3& v, const VT_Matrix4& a);

  // The projective transform of the point (vec, 1), divided by its w.
  VT_Vector3 Transform(const VT_Vector3& vec) const;
  // vec x M without the translation row.
  VT_Vector4 transformNormal(const VT_Vector4& vec) const;
  // The upper-left 3x3 block only.
  VT_Vector3 TransformNormal(const VT_Vector3& vec) const;
  VT_Vector3 RotateVec3(const VT_Vector3& vec) const { return TransformNormal(vec); }
  VT_Vector4 RotateVec4(const VT_Vector4& vec) const;

  void SetTR(const VT_Vector3& pos, const VT_Quaternion& q);
  void Translate(VT_Real x, VT_Real y, VT_Real z);
  void Translate(const VT_Vector3& v) { Translate(v.x, v.y, v.z); }
  void TranslateReplace(VT_Real x, VT_Real y, VT_Real z);
  void TranslateReplace(const VT_Vector3& v) { TranslateReplace(v.x, v.y, v.z); }
  void TranslateX(VT_Real d) { m[3][0] = m[3][0] + d; }
  void TranslateY(VT_Real d) { m[3][1] = m[3][1] + d; }
  void TranslateZ(VT_Real d) { m[3][2] = m[3][2] + d; }
  void NoTranslate();
  // diag(x, y, z, 1) x M: rows 0 to 2 scaled in all four columns.
  void Scale(VT_Real x, VT_Real y, VT_Real z);
  void Scale(const VT_Vector3& scaleVec) { Scale(scaleVec.x, scaleVec.y, scaleVec.z); }
  void ScaleReplace(VT_Real x, VT_Real y, VT_Real z);
  void ScaleReplace(const VT_Vector3& scaleVec) { ScaleReplace(scaleVec.x, scaleVec.y, scaleVec.z); }
  void Transpose();
  VT_Matrix4 TransposeCopy() const;
  // For a pure rotation or a pure translation only: the rotation block is
  // transposed and the translation row negated as it stands (-t, not -t x R^T).
  void Inverse();
  VT_Matrix4 InverseCopy() const;
  // M becomes R x M.
  void RotateX(VT_Real radian);
  void RotateY(VT_Real radian);
  void RotateZ(VT_Real radian);
  void RotateXReplace(VT_Real radian);
  void RotateYReplace(VT_Real radian);
  void RotateZReplace(VT_Real radian);
  // About v as given, not normalised.
  void RotateAxis(const VT_Vector3& v, VT_Real radian);
  void RotateAxisReplace(const VT_Vector3& v, VT_Real radian);
  // Ry(yaw) x Rx(pitch) x Rz(roll), in radians.
  void RotateYawPitchRoll(VT_Real yaw, VT_Real pitch, VT_Real roll);
  // The 3x3 block becomes the identity; the translation row stays.
  void NoRotate();

  static const VT_Matrix4 ZERO, IDENTITY;

 private:
  VT_Vector4 Transform(const VT_Vector4& vec) const;
};

inline constexpr VT_Matrix4 VT_Matrix4::ZERO{};
inline constexpr VT_Matrix4 VT_Matrix4::IDENTITY{
    detail::WholeReal(1), detail::WholeReal(0), detail::WholeReal(0), detail::WholeReal(0),
    detail::WholeReal(0), detail::WholeReal(1), detail::WholeReal(0), detail::WholeReal(0),
    detail::WholeReal(0), detail::WholeReal(0), detail::WholeReal(1), detail::WholeReal(0),
    detail::WholeReal(0), detail::WholeReal(0), detail::WholeReal(0), detail::WholeReal(1)};

}  // namespace VT_MathI
