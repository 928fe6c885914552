// The heading of a battle entity on the logic plane, held as its sine and
// cosine: angle atan2(s, c), counter-clockwise from +x, facing (c, s). Unit
// length is kept only by the constructors that make it. A plain value, here
// rather than in the battle because authored fields read it.
#pragma once

#include <string>

#include "platform/engine/EngineMath.h"

namespace fw {

struct rotation2 {
  float s = 0.0f;
  float c = 1.0f;

  static const rotation2 Identity;

  constexpr rotation2() = default;
  constexpr rotation2(float s_, float c_) : s(s_), c(c_) {}
  // angle in radians.
  explicit rotation2(float angle)
      : s(platform::engine::Mathf::Sin(angle)), c(platform::engine::Mathf::Cos(angle)) {}

  static rotation2 GetRotation2FromDegree(float degree) {
    return rotation2(degree * platform::engine::Mathf::Deg2Rad);
  }

  // Adds r's angle to this one.
  void Mul(rotation2 r) { *this = rotation2(r.c * s + r.s * c, r.c * c - r.s * s); }
  static rotation2 Mul(rotation2 q, rotation2 r) { return {q.s * r.c + q.c * r.s, q.c * r.c - q.s * r.s}; }

  // Radians from -pi to pi.
  float GetAngle() const { return platform::engine::Mathf::Atan2(s, c); }
  float GetDegree() const { return GetAngle() * platform::engine::Mathf::Rad2Deg; }

  std::string ToString() const;

  friend constexpr bool operator==(rotation2 a, rotation2 b) { return a.s == b.s && a.c == b.c; }
};

inline constexpr rotation2 rotation2::Identity{0.0f, 1.0f};

}  // namespace fw
