// `Mat33`: a 3x3 matrix of three column vectors, used by the joint solvers for
// their point and angle constraints. Plain value.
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
