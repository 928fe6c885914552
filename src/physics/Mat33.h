// `Mat33`: a 3x3 matrix of three column vectors, used by the joint solvers for
// their point and angle constraints, with the 2x2 `Mat22` beside it. Plain values.
#pragma once

#include "physics/Vector2.h"

namespace physics {

struct Vec3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
};

constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator*(float s, Vec3 v) { return {s * v.x, s * v.y, s * v.z}; }
constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The 2x2 matrix of the contact and joint solvers' point constraints.
struct Mat22 {
  Vector2 ex{1.0f, 0.0f}, ey{0.0f, 1.0f};

  Mat22() = default;
  Mat22(Vector2 c1, Vector2 c2) : ex(c1), ey(c2) {}
  void SetZero() { ex = ey = Vector2(); }
  Mat22 GetInverse() const {
    const float a = ex.x, b = ey.x, c = ex.y, d = ey.y;
    float det = a * d - b * c;
    if (det != 0.0f) det = 1.0f / det;
    return Mat22({det * d, -det * c}, {-det * b, det * a});
  }
  // Solves A x = b; a singular matrix gives 0.
  Vector2 Solve(Vector2 b) const {
    const float a11 = ex.x, a12 = ey.x, a21 = ex.y, a22 = ey.y;
    float det = a11 * a22 - a12 * a21;
    if (det != 0.0f) det = 1.0f / det;
    return {det * (a22 * b.x - a12 * b.y), det * (a11 * b.y - a21 * b.x)};
  }
  Vector2 Mul(Vector2 v) const { return {ex.x * v.x + ey.x * v.y, ex.y * v.x + ey.y * v.y}; }
};

struct Mat33 {
  Vec3 ex, ey, ez;

  Mat33() = default;
  Mat33(Vec3 c1, Vec3 c2, Vec3 c3) : ex(c1), ey(c2), ez(c3) {}

  void SetZero() { ex = ey = ez = Vec3(); }
  Vec3 Solve33(Vec3 b) const;
  Vector2 Solve22(Vector2 b) const;
  void GetInverse22(Mat33& M) const;
  void GetSymInverse33(Mat33& M) const;
};

}  // namespace physics
