// The physics frames: `Transform` (position and rotation matrix of a body
// origin), `Rot` (sine/cosine pair) and `Sweep` (a body's centre and angle over a
// step). Plain values; angles in radians.
#pragma once

#include <string>

#include "physics/Matrix3x2.h"
#include "physics/Vector2.h"

namespace physics {

struct Transform {
  Vector2 p;
  Matrix3x2 q;

  Transform() = default;
  Transform(Vector2 position, const Matrix3x2& rotation) : p(position), q(rotation) {}

  void SetIdentity() {
    p = Vector2();
    q = Matrix3x2::Identity();
  }
  void Set(Vector2 position, float angle);
  float GetAngle() const;
  static Transform Identity() { return {}; }
  std::string ToString() const;
};

struct Rot {
  float s = 0.0f;
  float c = 1.0f;

  Rot() = default;
  explicit Rot(float angle) { Set(angle); }
  void Set(float angle);
  void SetIdentity() {
    s = 0.0f;
    c = 1.0f;
  }
  float GetAngle() const;
  Vector2 GetXAxis() const { return {c, s}; }
  Vector2 GetYAxis() const { return {-s, c}; }
};

struct Sweep {
  Vector2 localCenter;
  Vector2 c0, c;
  float a0 = 0.0f, a = 0.0f;
  float alpha0 = 0.0f;

  void GetTransform(Transform& xf, float beta) const;
  void Advance(float alpha);
  void Normalize();
};

}  // namespace physics
