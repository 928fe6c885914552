/*
 * Builds fixed-point rotations from angles, axes, direction pairs and matrices, then turns vectors
 * with them, blends them or writes them back as matrices. Matrix and axis input share one
 * conversion, while inversion, normalising and interpolation rest on the squared length and the
 * dot product from the header. Results are plain values with no shared state. The rotation
 * formulas expect unit quaternions, so a caller who has built a quaternion of another length must
 * normalise it first.
 */
#include "fixedmath/VT_Quaternion.h"

#include "fixedmath/VT_MathDef.h"
#include "fixedmath/VT_MathLib.h"
#include "fixedmath/VT_Matrix4.h"

namespace VT_MathI {
namespace {

using L = VT_MathLib;
constexpr VT_Real kTwo = detail::WholeReal(2);

// Index 0 to 2 selects x, y or z by reference; w cannot be reached this way.
VT_Real& Component(VT_Quaternion& q, int index) {
  switch (index) {
    case 0: return q.x;
    case 1: return q.y;
    default: return q.z;
  }
}

// FromMatrix4's conversion; FromAxes tests the trace in single precision.
VT_Quaternion FromRotationBlock(const VT_Matrix4& mat, bool traceAsFloat) {
  const auto& m = mat.m;
  const VT_Real trace = (m[0][0] + m[1][1]) + m[2][2];
  const bool positive = traceAsFloat ? static_cast<float>(trace) > 0.0f : trace > 0;
  VT_Quaternion q;
  if (positive) {
    // Here s is 2w, and a positive trace keeps it above 1, so the division is well conditioned.
    // The identity has trace 3: s = 2, w = 1, f = 0.25, and the differences are 0.
    const VT_Real s = L::Sqrt(trace + 1);
    q.w = s / 2;
    const VT_Real f = 1 / (2 * s);
    q.x = (m[1][2] - m[2][1]) * f;
    q.y = (m[2][0] - m[0][2]) * f;
    q.z = (m[0][1] - m[1][0]) * f;
    return q;
  }
  constexpr int kNext[3] = {1, 2, 0};
  int i = 0;
  // With w small, the largest diagonal entry picks the component to divide by. For diag(-1, 1,
  // -1), i = 1, s = 2 and y = 1: a half turn about y.
  if (m[1][1] > m[0][0]) i = 1;
  if (m[2][2] > m[i][i]) i = 2;
  const int j = kNext[i];
  const int k = kNext[j];
  const VT_Real s = L::Sqrt(((m[i][i] - m[j][j]) - m[k][k]) + 1);
  Component(q, i) = s / 2;
  const VT_Real f = 1 / (2 * s);
  q.w = (m[j][k] - m[k][j]) * f;
  Component(q, j) = (m[i][j] + m[j][i]) * f;
  Component(q, k) = (m[i][k] + m[k][i]) * f;
  return q;
}

}  // namespace

VT_Real VT_Quaternion::operator[](int key) const {
  switch (key) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: return VT_Real::ZERO;
  }
}

void VT_Quaternion::Set(int key, VT_Real value) {
  switch (key) {
    case 0: x = value; break;
    case 1: y = value; break;
    case 2: z = value; break;
    case 3: w = value; break;
    default: break;
  }
}

std::string VT_Quaternion::ToString() const {
  return "[x=" + x.ToString() + ",y=" + y.ToString() + ",z=" + z.ToString() + ",w=" + w.ToString() + "]";
}

// Order matters: for unit factors the product turns by b first, then by a. With a = (1,0,0,0) and
// b = (0,1,0,0), z is 1; swapped, it is -1.
VT_Quaternion operator*(const VT_Quaternion& a, const VT_Quaternion& b) {
  VT_Quaternion r;
  r.w = ((a.w * b.w - a.x * b.x) - a.y * b.y) - a.z * b.z;
  r.x = ((a.w * b.x + a.x * b.w) + a.y * b.z) - a.z * b.y;
  r.y = ((a.w * b.y + a.y * b.w) + a.z * b.x) - a.x * b.z;
  r.z = ((a.w * b.z + a.z * b.w) + a.x * b.y) - a.y * b.x;
  return r;
}

VT_Vector4 operator*(const VT_Quaternion& a, const VT_Vector4& b) {
  return {a.RotateVec3(VT_Vector3(b)), VT_Real::ONE};
}

VT_Real VT_Quaternion::Length() const { return L::Sqrt(Squarelength()); }

void VT_Quaternion::Conjugate() {
  x = -x;
  y = -y;
  z = -z;
}

void VT_Quaternion::Inverse() {
  // The negative factor conjugates and scales x, y and z in one step; w takes -k to keep its sign.
  const VT_Real k = -1 / Squarelength();
  x = x * k;
  y = y * k;
  z = z * k;
  w = w * (-k);
}

VT_Quaternion VT_Quaternion::InverseCopy() const {
  VT_Quaternion q = *this;
  q.Inverse();
  return q;
}

void VT_Quaternion::Normalize() {
  // A zero quaternion stays zero, because VT_Real division replaces a zero divisor.
  const VT_Real l = Length();
  x = x / l;
  y = y / l;
  z = z / l;
  w = w / l;
}

// The product is complete before the assignment, so q1 or q2 may be this object.
void VT_Quaternion::Diff(const VT_Quaternion& q1, const VT_Quaternion& q2) { *this = q1.InverseCopy() * q2; }

void VT_Quaternion::FromEulerAngle(VT_Real pitch, VT_Real yaw, VT_Real roll) {
  const VT_Real hr = (roll * VT_MathDef::DEG2RAD) / 2;
  const VT_Real hp = (pitch * VT_MathDef::DEG2RAD) / 2;
  const VT_Real hy = (yaw * VT_MathDef::DEG2RAD) / 2;
  const VT_Real cr = L::Cos(hr), sr = L::Sin(hr);
  const VT_Real cp = L::Cos(hp), sp = L::Sin(hp);
  const VT_Real cy = L::Cos(hy), sy = L::Sin(hy);
  w = (cr * cp) * cy + (sr * sp) * sy;
  x = (cr * sp) * cy + (sr * cp) * sy;
  y = (cr * cp) * sy - (sr * sp) * cy;
  z = (sr * cp) * cy - (cr * sp) * sy;
}

void VT_Quaternion::ToEulerAngle(VT_Real& pitch, VT_Real& yaw, VT_Real& roll) const {
  // The outputs are written while the components are still being read, so they must not refer to
  // this quaternion's own fields.
  roll = L::ATan2(2 * (w * z + x * y), 1 - 2 * (z * z + x * x));
  pitch = L::ASin(2 * (w * x - y * z));
  yaw = L::ATan2(2 * (w * y + z * x), 1 - 2 * (x * x + y * y));
  pitch = pitch * VT_MathDef::RAD2DEG;
  yaw = yaw * VT_MathDef::RAD2DEG;
  roll = roll * VT_MathDef::RAD2DEG;
}

VT_Vector3 VT_Quaternion::RotateVec3(const VT_Vector3& vec) const {
  const VT_Vector3 u(x, y, z);
  VT_Vector3 uv = u.Cross(vec);
  // Needs the unscaled uv, so it comes before the multiplication by k.
  VT_Vector3 uuv = u.Cross(uv);
  const VT_Real k = 2 * w;
  uv = uv * k;
  uuv = uuv * kTwo;
  return (vec + uv) + uuv;
}

void VT_Quaternion::RotateAxis(const VT_Vector3& axis, VT_Real radian) {
  const VT_Real h = radian / 2;
  const VT_Real s = L::Sin(h);
  w = L::Cos(h);
  x = s * axis.x;
  y = s * axis.y;
  z = s * axis.z;
}

void VT_Quaternion::FromVec3ToVec3(const VT_Vector3& normalizedFrom, const VT_Vector3& normalizedTo) {
  const VT_Vector3 c = normalizedFrom.Cross(normalizedTo);
  const VT_Real l = c.Length();
  const VT_Real d = normalizedFrom.Dot(normalizedTo);
  // Parallel vectors give no axis to divide out: the same direction yields the identity, the
  // opposite one a half turn about a perpendicular.
  if (l == 0) {
    if (d > 0) {
      Identitied();
    } else {
      RotateAxis(normalizedFrom.Perpendicular(), VT_MathDef::PI);
    }
    return;
  }
  const VT_Vector3 a = c / l;
  // The half angle from x to y is 45 degrees, giving z and w of about 0.7071.
  const VT_Real h = L::ACos(d) / 2;
  const VT_Real s = L::Sin(h);
  x = a.x * s;
  y = a.y * s;
  z = a.z * s;
  w = L::Cos(h);
}

void VT_Quaternion::FromAxes(const VT_Vector3& xAxis, const VT_Vector3& yAxis, const VT_Vector3& zAxis) {
  VT_Matrix4 mat = VT_Matrix4::IDENTITY;
  const VT_Vector3* axes[3] = {&xAxis, &yAxis, &zAxis};
  for (int r = 0; r < 3; ++r) {
    // Row r holds the image of axis r, as row vectors require.
    mat.m[r][0] = axes[r]->x;
    mat.m[r][1] = axes[r]->y;
    mat.m[r][2] = axes[r]->z;
  }
  *this = FromRotationBlock(mat, true);
}

void VT_Quaternion::ToMatrix4(VT_Matrix4& mat) const {
  // Doubling first puts the factor 2 into each product: z = 1 gives zz = 2 and diag(-1, -1, 1).
  const VT_Real x2 = x * 2, y2 = y * 2, z2 = z * 2;
  const VT_Real wx = w * x2, wy = w * y2, wz = w * z2;
  const VT_Real xx = x * x2, xy = x * y2, xz = x * z2;
  const VT_Real yy = y * y2, yz = y * z2, zz = z * z2;
  const VT_Real zero = VT_Real::ZERO;
  mat = VT_Matrix4(1 - (yy + zz), xy + wz, xz - wy, zero,
                   xy - wz, 1 - (xx + zz), yz + wx, zero,
                   xz + wy, yz - wx, 1 - (xx + yy), zero,
                   zero, zero, zero, VT_Real::ONE);
}

void VT_Quaternion::FromMatrix4(const VT_Matrix4& mat) { *this = FromRotationBlock(mat, false); }

VT_Quaternion VT_Quaternion::Lerp(const VT_Quaternion& q1, const VT_Quaternion& q2, VT_Real t, bool shortestPath) {
  const VT_Real d = q1.Dot(q2);
  // q and -q are the same rotation, so a negative dot product flips q2 to take the shorter arc.
  VT_Quaternion r = d < 0 && shortestPath ? q1 + ((-q2) - q1) * t : q1 + (q2 - q1) * t;
  r.Normalize();
  return r;
}

VT_Quaternion VT_Quaternion::Slerp(const VT_Quaternion& q1, const VT_Quaternion& q2, VT_Real t, bool shortestPath) {
  VT_Real d = q1.Dot(q2);
  VT_Quaternion q = q2;
  if (d < 0 && shortestPath) {
    d = -d;
    q = -q2;
  }
  // Near |d| = 1 the sine s approaches 0 and 1 / s would magnify rounding, so those pairs are
  // blended linearly and normalised.
  if (L::Abs(d) < 1 - VT_MathDef::QUAN_EPSILON) {
    const VT_Real s = L::Sqrt(1 - L::Square(d));
    const VT_Real theta = L::ATan2(s, d);
    const VT_Real inv = 1 / s;
    const VT_Real c1 = L::Sin((1 - t) * theta) * inv;
    const VT_Real c2 = L::Sin(t * theta) * inv;
    return q1 * c1 + q * c2;
  }
  VT_Quaternion r = q1 * (1 - t) + q * t;
  r.Normalize();
  return r;
}

}  // namespace VT_MathI
