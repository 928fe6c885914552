/*
 * Implements a 4x4 fixed-point transform for row vectors: the vector stands on the left, rows 0 to
 * 2 carry rotation and scale, and row 3 carries the translation. In a * b, a therefore acts on the
 * vector first. The Rotate and Scale methods put their step in front of the matrix already held,
 * so the newest one reaches the vector first, while the Replace forms drop the old content. Angles
 * are radians and go through VT_MathLib::Sin and Cos, so rotations must not be built in a static
 * initialiser.
 */
#include "fixedmath/VT_Matrix4.h"

#include <stdexcept>
#include <string>

#include "fixedmath/VT_MathLib.h"
#include "fixedmath/VT_Quaternion.h"

namespace VT_MathI {
namespace {

// A bad index throws before SetRow or SetColumn has written anything. The loops elsewhere index m
// directly.
int CheckedIndex(int index, const char* what) {
  if (index < 0 || index > 3) {
    throw std::out_of_range(std::string("VT_Matrix4 ") + what + " index out of range: " + std::to_string(index));
  }
  return index;
}

// Applies f to all sixteen entries, the translation and the corner included, and passes the
// position so that a second matrix can be read alongside.
template <class F>
VT_Matrix4 EachEntry(const VT_Matrix4& a, F f) {
  VT_Matrix4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) r.m[i][j] = f(a.m[i][j], i, j);
  }
  return r;
}

// Column j of v x M over the first three rows: ((v.x m0j + v.y m1j) + v.z m2j).
VT_Real RotatedColumn(const VT_Vector3& v, const VT_Matrix4& a, int j) {
  return (v.x * a.m[0][j] + v.y * a.m[1][j]) + v.z * a.m[2][j];
}

// The axis rotation matrix, with each (1 - c) the integer 1 minus c.
VT_Matrix4 AxisRotation(const VT_Vector3& v, VT_Real radian) {
  // v must have unit length; another length would distort as well as turn. The z axis gives row 0
  // = (c, s, 0, 0), the same as RotateZReplace.
  const VT_Real s = VT_MathLib::Sin(radian);
  const VT_Real c = VT_MathLib::Cos(radian);
  const VT_Real x = v.x, y = v.y, z = v.z;
  const VT_Real zero = VT_Real::ZERO;
  return {(x * x) * (1 - c) + c,     (x * y) * (1 - c) + z * s, (x * z) * (1 - c) - y * s, zero,
          (y * x) * (1 - c) - z * s, (y * y) * (1 - c) + c,     (y * z) * (1 - c) + x * s, zero,
          (z * x) * (1 - c) + y * s, (z * y) * (1 - c) - x * s, (z * z) * (1 - c) + c,     zero,
          zero,                      zero,                      zero,                      VT_Real::ONE};
}

// Rows p and q become (p c + q s) and (p (-s) + q c), both from the old rows.
void TurnRows(VT_Matrix4& a, int p, int q, VT_Real c, VT_Real s) {
  VT_Real rowP[4], rowQ[4];
  for (int j = 0; j < 4; ++j) {
    rowP[j] = a.m[p][j] * c + a.m[q][j] * s;
    rowQ[j] = a.m[p][j] * (-s) + a.m[q][j] * c;
  }
  for (int j = 0; j < 4; ++j) {
    a.m[p][j] = rowP[j];
    a.m[q][j] = rowQ[j];
  }
}

// The identity with rows p and q turned: row p = (.. c at p, s at q ..), row q = (.. -s at p, c at q ..).
void ReplaceWithTurn(VT_Matrix4& a, int p, int q, VT_Real radian) {
  const VT_Real s = VT_MathLib::Sin(radian);
  const VT_Real c = VT_MathLib::Cos(radian);
  a.Identitified();
  a.m[p][p] = c;
  a.m[p][q] = s;
  a.m[q][p] = -s;
  a.m[q][q] = c;
}

}  // namespace

VT_Matrix4::VT_Matrix4(const VT_Vector4& row1, const VT_Vector4& row2, const VT_Vector4& row3,
                       const VT_Vector4& row4) {
  SetRow(0, row1);
  SetRow(1, row2);
  SetRow(2, row3);
  SetRow(3, row4);
}

VT_Matrix4::VT_Matrix4(const VT_Real (&m_)[4][4]) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) m[r][c] = m_[r][c];
  }
}

VT_Matrix4::VT_Matrix4(const platform::engine::Matrix4x4& f)
    : VT_Matrix4(VT_Vector4(f.GetRow(0)), VT_Vector4(f.GetRow(1)), VT_Vector4(f.GetRow(2)), VT_Vector4(f.GetRow(3))) {}

VT_Matrix4::operator platform::engine::Matrix4x4() const {
  return {static_cast<platform::engine::Vector4>(GetColumn(0)), static_cast<platform::engine::Vector4>(GetColumn(1)),
          static_cast<platform::engine::Vector4>(GetColumn(2)), static_cast<platform::engine::Vector4>(GetColumn(3))};
}

VT_Vector4 VT_Matrix4::GetRow(int row) const {
  const int r = CheckedIndex(row, "row");
  return {m[r][0], m[r][1], m[r][2], m[r][3]};
}

VT_Vector4 VT_Matrix4::GetColumn(int column) const {
  const int c = CheckedIndex(column, "column");
  return {m[0][c], m[1][c], m[2][c], m[3][c]};
}

void VT_Matrix4::SetRow(int row, const VT_Vector4& rowVec) {
  const int r = CheckedIndex(row, "row");
  m[r][0] = rowVec.x;
  m[r][1] = rowVec.y;
  m[r][2] = rowVec.z;
  m[r][3] = rowVec.w;
}

void VT_Matrix4::SetColumn(int column, const VT_Vector4& columnVec) {
  const int c = CheckedIndex(column, "column");
  m[0][c] = columnVec.x;
  m[1][c] = columnVec.y;
  m[2][c] = columnVec.z;
  m[3][c] = columnVec.w;
}

void VT_Matrix4::Identitified() { *this = IDENTITY; }

// Compares exactly, with no tolerance, so two routes to the same rotation can differ after
// rounding.
bool VT_Matrix4::Equals(const VT_Matrix4& b) const {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (m[r][c] != b.m[r][c]) return false;
    }
  }
  return true;
}

std::int32_t VT_Matrix4::GetHashCode() const {
  std::int32_t h = 0;
  for (const auto& row : m) {
    // XOR ignores position, so a matrix and its transpose share a hash, and equal entries cancel
    // in pairs: sixteen equal entries give 0.
    for (const VT_Real& e : row) h ^= e.GetHashCode();
  }
  return h;
}

VT_Matrix4 operator+(const VT_Matrix4& a, VT_Real f) {
  return EachEntry(a, [f](VT_Real e, int, int) { return e + f; });
}
VT_Matrix4 operator-(const VT_Matrix4& a, VT_Real f) {
  return EachEntry(a, [f](VT_Real e, int, int) { return e - f; });
}
VT_Matrix4 operator*(const VT_Matrix4& a, VT_Real f) {
  return EachEntry(a, [f](VT_Real e, int, int) { return e * f; });
}
VT_Matrix4 operator/(const VT_Matrix4& a, VT_Real f) {
  return EachEntry(a, [f](VT_Real e, int, int) { return e / f; });
}
VT_Matrix4 operator-(const VT_Matrix4& a) {
  return EachEntry(a, [](VT_Real e, int, int) { return -e; });
}
VT_Matrix4 operator+(const VT_Matrix4& a, const VT_Matrix4& b) {
  return EachEntry(a, [&b](VT_Real e, int i, int j) { return e + b.m[i][j]; });
}
VT_Matrix4 operator-(const VT_Matrix4& a, const VT_Matrix4& b) {
  return EachEntry(a, [&b](VT_Real e, int i, int j) { return e - b.m[i][j]; });
}

VT_Matrix4 operator*(const VT_Matrix4& a, const VT_Matrix4& b) {
  // A separate r is needed because the inputs are read until the last entry; it also allows an
  // operand to be the target of the assignment.
  VT_Matrix4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r.m[i][j] = ((a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j]) + a.m[i][2] * b.m[2][j]) + a.m[i][3] * b.m[3][j];
    }
  }
  return r;
}

VT_Vector4 operator*(const VT_Vector4& v, const VT_Matrix4& a) {
  VT_Real r[4];
  for (int j = 0; j < 4; ++j) r[j] = ((v.x * a.m[0][j] + v.y * a.m[1][j]) + v.z * a.m[2][j]) + v.w * a.m[3][j];
  return {r[0], r[1], r[2], r[3]};
}

VT_Vector3 operator*(const VT_Vector3& v, const VT_Matrix4& a) {
  // Treats v as a point with w = 1, ignores column 3 and does not divide, unlike Transform for a
  // three-component vector.
  return {RotatedColumn(v, a, 0) + a.m[3][0], RotatedColumn(v, a, 1) + a.m[3][1], RotatedColumn(v, a, 2) + a.m[3][2]};
}

VT_Vector4 VT_Matrix4::Transform(const VT_Vector4& vec) const { return vec * *this; }

VT_Vector3 VT_Matrix4::Transform(const VT_Vector3& vec) const {
  // The results are divided by this w, so it must not be zero. While column 3 is (0, 0, 0, 1), w
  // is 1 and the result agrees with v * M; a corner of 2 would halve it.
  const VT_Real w = RotatedColumn(vec, *this, 3) + m[3][3];
  const VT_Real x = (RotatedColumn(vec, *this, 0) + m[3][0]) / w;
  const VT_Real y = (RotatedColumn(vec, *this, 1) + m[3][1]) / w;
  const VT_Real z = (RotatedColumn(vec, *this, 2) + m[3][2]) / w;
  return {x, y, z};
}

VT_Vector4 VT_Matrix4::transformNormal(const VT_Vector4& vec) const {
  // Works on a copy, so this matrix keeps its translation. With the corner reset to 1, vec.w
  // affects only the resulting w.
  VT_Matrix4 untranslated = *this;
  untranslated.NoTranslate();
  return untranslated.Transform(vec);
}

VT_Vector3 VT_Matrix4::TransformNormal(const VT_Vector3& vec) const {
  return {RotatedColumn(vec, *this, 0), RotatedColumn(vec, *this, 1), RotatedColumn(vec, *this, 2)};
}

VT_Vector4 VT_Matrix4::RotateVec4(const VT_Vector4& vec) const {
  // The incoming w is dropped; the result carries 1 whatever it was.
  return {TransformNormal(VT_Vector3(vec)), VT_Real::ONE};
}

void VT_Matrix4::SetTR(const VT_Vector3& pos, const VT_Quaternion& q) {
  // The rotation goes first, so that the position stands whatever ToMatrix4 leaves in row 3.
  q.ToMatrix4(*this);
  m[3][0] = pos.x;
  m[3][1] = pos.y;
  m[3][2] = pos.z;
}

void VT_Matrix4::Translate(VT_Real x, VT_Real y, VT_Real z) {
  TranslateX(x);
  TranslateY(y);
  TranslateZ(z);
}

void VT_Matrix4::TranslateReplace(VT_Real x, VT_Real y, VT_Real z) {
  Identitified();
  m[3][0] = x;
  m[3][1] = y;
  m[3][2] = z;
}

// Also resets the corner to 1, but leaves column 3 of the upper rows as it is.
void VT_Matrix4::NoTranslate() {
  m[3][0] = m[3][1] = m[3][2] = VT_Real::ZERO;
  m[3][3] = VT_Real::ONE;
}

void VT_Matrix4::Scale(VT_Real x, VT_Real y, VT_Real z) {
  const VT_Real factors[3] = {x, y, z};
  for (int r = 0; r < 3; ++r) {
    // Scaling rows acts before the stored translation and leaves it alone: factor 2 on a matrix
    // that only moves x by 5 takes 1 to 7, not 12.
    for (int c = 0; c < 4; ++c) m[r][c] = m[r][c] * factors[r];
  }
}

void VT_Matrix4::ScaleReplace(VT_Real x, VT_Real y, VT_Real z) {
  Zero();
  m[0][0] = x;
  m[1][1] = y;
  m[2][2] = z;
  m[3][3] = VT_Real::ONE;
}

void VT_Matrix4::Transpose() {
  for (int r = 0; r < 4; ++r) {
    // Starts right of the diagonal so that each pair is swapped once; a full sweep would swap it
    // back.
    for (int c = r + 1; c < 4; ++c) VT_MathLib::Swap(m[r][c], m[c][r]);
  }
}

VT_Matrix4 VT_Matrix4::TransposeCopy() const {
  VT_Matrix4 t = *this;
  t.Transpose();
  return t;
}

void VT_Matrix4::Inverse() {
  VT_MathLib::Swap(m[0][1], m[1][0]);
  VT_MathLib::Swap(m[0][2], m[2][0]);
  VT_MathLib::Swap(m[1][2], m[2][1]);
  m[0][3] = m[1][3] = m[2][3] = VT_Real::ZERO;
  m[3][0] = -m[3][0];
  m[3][1] = -m[3][1];
  m[3][2] = -m[3][2];
  m[3][3] = VT_Real::ONE;
}

VT_Matrix4 VT_Matrix4::InverseCopy() const {
  VT_Matrix4 i = *this;
  i.Inverse();
  return i;
}

void VT_Matrix4::RotateX(VT_Real radian) { TurnRows(*this, 1, 2, VT_MathLib::Cos(radian), VT_MathLib::Sin(radian)); }
// Ry has -s above the diagonal: rows 2 and 0 turn the other way round.
void VT_Matrix4::RotateY(VT_Real radian) {
  const VT_Real s = VT_MathLib::Sin(radian);
  const VT_Real c = VT_MathLib::Cos(radian);
  // Both results are buffered because row 2 still needs the old row 0.
  VT_Real row0[4], row2[4];
  for (int j = 0; j < 4; ++j) {
    row0[j] = m[0][j] * c - m[2][j] * s;
    row2[j] = m[0][j] * s + m[2][j] * c;
  }
  for (int j = 0; j < 4; ++j) {
    m[0][j] = row0[j];
    m[2][j] = row2[j];
  }
}
void VT_Matrix4::RotateZ(VT_Real radian) { TurnRows(*this, 0, 1, VT_MathLib::Cos(radian), VT_MathLib::Sin(radian)); }

void VT_Matrix4::RotateXReplace(VT_Real radian) { ReplaceWithTurn(*this, 1, 2, radian); }
// The order 2, 0 puts s below the diagonal and -s above it, matching what RotateY does to the
// identity.
void VT_Matrix4::RotateYReplace(VT_Real radian) { ReplaceWithTurn(*this, 2, 0, radian); }
void VT_Matrix4::RotateZReplace(VT_Real radian) { ReplaceWithTurn(*this, 0, 1, radian); }

// The turn stands on the left, so the axis is given in the coordinates of the incoming vector,
// before the stored transform.
void VT_Matrix4::RotateAxis(const VT_Vector3& v, VT_Real radian) { *this = AxisRotation(v, radian) * *this; }
void VT_Matrix4::RotateAxisReplace(const VT_Vector3& v, VT_Real radian) { *this = AxisRotation(v, radian); }

void VT_Matrix4::RotateYawPitchRoll(VT_Real yaw, VT_Real pitch, VT_Real roll) {
  // Each call puts its turn in front, giving Ry * Rx * Rz: a vector is turned by yaw first, then
  // pitch, then roll, though the calls run the other way.
  Identitified();
  RotateZ(roll);
  RotateX(pitch);
  RotateY(yaw);
}

void VT_Matrix4::NoRotate() {
  // Clears scale along with rotation, since both live in these rows; the translation in row 3
  // stays.
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) m[r][c] = r == c ? VT_Real::ONE : VT_Real::ZERO;
  }
}

}  // namespace VT_MathI
