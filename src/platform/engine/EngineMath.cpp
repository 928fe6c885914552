/*
 * Builds and takes apart rotations and guards matrix access for the header's value types, holding
 * no state between calls. Degrees are turned into radians on the way in and back on the way out.
 * Euler and AngleAxis both build on one half-angle helper, FromToRotation falls back on AngleAxis
 * for opposite directions, and eulerAngles undoes the axis order that Euler multiplies in.
 * Zero-length directions and axes give the identity instead of a division by zero.
 */
#include "platform/engine/EngineMath.h"

#include <stdexcept>
#include <string>

namespace platform::engine {

namespace {

// Takes half the turn, in radians, and an axis that must already have length 1; otherwise the
// result is not a unit quaternion. Callers do the halving and normalising.
Quaternion AboutAxis(float halfAngle, float ax, float ay, float az) {
  const float s = Mathf::Sin(halfAngle);
  return {ax * s, ay * s, az * s, Mathf::Cos(halfAngle)};
}

// Hands the index back so that the check can sit inside a subscript and throws before the array is
// touched.
int CheckedIndex(int index) {
  if (index < 0 || index > 3) throw std::out_of_range("Matrix4x4 index out of range: " + std::to_string(index));
  return index;
}

// Degrees in [0, 360).
float Normalize360(float degrees) {
  // fmod keeps the sign of its input, so -450 gives -90 here and the next line lifts it to 270.
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d = d + 360.0f;
  // A tiny negative value can round up to exactly 360.
  if (d >= 360.0f) d = 0.0f;
  return d;
}

}  // namespace

Matrix4x4::Matrix4x4(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3) {
  const Vector4 columns[4] = {column0, column1, column2, column3};
  for (int c = 0; c < 4; ++c) {
    m_[0][c] = columns[c].x;
    m_[1][c] = columns[c].y;
    m_[2][c] = columns[c].z;
    m_[3][c] = columns[c].w;
  }
}

float Matrix4x4::operator()(int row, int column) const { return m_[CheckedIndex(row)][CheckedIndex(column)]; }
float& Matrix4x4::operator()(int row, int column) { return m_[CheckedIndex(row)][CheckedIndex(column)]; }

Vector4 Matrix4x4::GetColumn(int index) const {
  const int c = CheckedIndex(index);
  return {m_[0][c], m_[1][c], m_[2][c], m_[3][c]};
}

Vector4 Matrix4x4::GetRow(int index) const {
  const int r = CheckedIndex(index);
  return {m_[r][0], m_[r][1], m_[r][2], m_[r][3]};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Exact comparison: 0 and -0 match, while a NaN entry makes a matrix unequal even to itself.
      if (a.m_[r][c] != b.m_[r][c]) return false;
    }
  }
  return true;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  float cosine = Dot(a, b);
  // The shorter arc: q and -q are the same rotation.
  if (cosine < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosine = -cosine;
  }
  float wa = 1.0f - t;
  float wb = t;
  // Near-equal rotations interpolate linearly, where sin(angle) would vanish.
  if (cosine < 0.9995f) {
    // The flip above leaves the cosine at 0 or more, so the angle is at most 90 degrees and its
    // sine stays well away from zero. At 90 degrees and t = 0.5 both weights are sin(45)/sin(90),
    // about 0.707.
    const double angle = std::acos(static_cast<double>(cosine));
    const double sine = std::sin(angle);
    wa = static_cast<float>(std::sin((1.0 - t) * angle) / sine);
    wb = static_cast<float>(std::sin(t * angle) / sine);
  }
  Quaternion r{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
  // Linear weights cut across the arc and leave the result slightly short, so it is scaled back to
  // length 1. The negated test also sends a NaN length to the identity.
  const float length = std::sqrt(Dot(r, r));
  if (!(length > 0.0f)) return identity();
  return {r.x / length, r.y / length, r.z / length, r.w / length};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  const float length = axis.Magnitude();
  if (!(length > 0.0f)) return identity();
  const float half = degrees * Mathf::Deg2Rad * 0.5f;
  return AboutAxis(half, axis.x / length, axis.y / length, axis.z / length);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const float lf = from.Magnitude();
  const float lt = to.Magnitude();
  if (!(lf > 0.0f) || !(lt > 0.0f)) return identity();
  const Vector3 a = from * (1.0f / lf);
  const Vector3 b = to * (1.0f / lt);
  const float d = a.x * b.x + a.y * b.y + a.z * b.z;
  if (d < -0.999999f) {
    // Opposite directions: half a turn about any axis normal to `from`.
    Vector3 axis = Vector3::Cross(Vector3(1, 0, 0), a);
    // When `from` lies along X the first cross product vanishes, and Y is then certain to be a
    // usable second axis.
    if (axis.Magnitude() < 1e-6f) axis = Vector3::Cross(Vector3(0, 1, 0), a);
    return AngleAxis(180.0f, axis);
  }
  const Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin(angle) and w is 1 + cos(angle); normalising that pair yields
  // the half-angle quaternion without any trigonometry. X onto Y gives (0, 0, 1, 1), scaled to a
  // 90 degree turn about Z. The branch above keeps w from reaching zero.
  Quaternion q{c.x, c.y, c.z, 1.0f + d};
  const float length = std::sqrt(Dot(q, q));
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

Quaternion Quaternion::Euler(Vector3 degrees) {
  const float hx = degrees.x * Mathf::Deg2Rad * 0.5f;
  const float hy = degrees.y * Mathf::Deg2Rad * 0.5f;
  const float hz = degrees.z * Mathf::Deg2Rad * 0.5f;
  const Quaternion qx = AboutAxis(hx, 1.0f, 0.0f, 0.0f);
  const Quaternion qy = AboutAxis(hy, 0.0f, 1.0f, 0.0f);
  const Quaternion qz = AboutAxis(hz, 0.0f, 0.0f, 1.0f);
  // The rightmost factor acts first on a vector, so reordering this product would change the
  // convention and break the match with eulerAngles.
  return qy * qx * qz;
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
  const float flen = forward.Magnitude();
  if (!(flen > 0.0f)) return identity();
  const Vector3 f = forward * (1.0f / flen);
  Vector3 r = Vector3::Cross(upwards, f);
  const float rlen = r.Magnitude();
  if (!(rlen > 0.0f)) {
    // Forward along the up axis: any right axis serves; take the one of a pure pitch.
    r = Vector3(1.0f, 0.0f, 0.0f);
  } else {
    r = r * (1.0f / rlen);
  }
  const Vector3 u = Vector3::Cross(f, r);

  // Rotation matrix with columns r, u, f, converted to a quaternion.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  // Each of the four cases divides by four times one quaternion component, chosen large enough to
  // divide by. Here it is w: the identity has trace 3, so s = 4 and w = 1.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    return {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  }
  if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    return {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  }
  // Looking along -Z with Y up gives the diagonal (-1, 1, -1): the trace is negative, m11 is
  // largest, s = 4 and the result is a half turn, y = 1.
  if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    return {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  }
  const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
  return {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
}

Vector3 Quaternion::eulerAngles() const {
  // For the rotation Ry * Rx * Rz: m12 = -sin(x), m02 / m22 give y, m10 / m11 give z.
  const float m02 = 2.0f * (x * z + w * y);
  const float m22 = 1.0f - 2.0f * (x * x + y * y);
  const float m12 = 2.0f * (y * z - w * x);
  const float m10 = 2.0f * (x * y + w * z);
  const float m11 = 1.0f - 2.0f * (x * x + z * z);
  float sx = -m12;
  // Rounding can carry the sine just past 1, where asin would return NaN.
  if (sx > 1.0f) sx = 1.0f;
  if (sx < -1.0f) sx = -1.0f;
  float ex, ey, ez;
  if (std::fabs(sx) < 0.9999999f) {
    ex = Mathf::Asin(sx);
    ey = Mathf::Atan2(m02, m22);
    ez = Mathf::Atan2(m10, m11);
  } else {
    // Pitched straight up or down: yaw and roll share one axis; put it all in yaw.
    const float m00 = 1.0f - 2.0f * (y * y + z * z);
    const float m20 = 2.0f * (x * z - w * y);
    ex = Mathf::Asin(sx);
    // Only the combined turn can be recovered here: pitch 90, yaw 30, roll 10 comes back as yaw
    // 20, roll 0.
    ey = Mathf::Atan2(-m20, m00);
    ez = 0.0f;
  }
  // asin yields -90 to 90 degrees, so a pitch of -30 is reported as 330.
  return {Normalize360(ex * Mathf::Rad2Deg), Normalize360(ey * Mathf::Rad2Deg), Normalize360(ez * Mathf::Rad2Deg)};
}

}  // namespace platform::engine
