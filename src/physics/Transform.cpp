/*
 * Converts angles in radians to rotations and back, and interpolates a body's centre and angle
 * between the two ends of a step.
 */
#include "physics/Transform.h"

#include <cmath>

#include "framework/text/Format.h"
#include "physics/Settings.h"

namespace physics {

void Transform::Set(Vector2 position, float angle) {
  p = position;
  q = Matrex::CreateRotation(angle);
}

float Transform::GetAngle() const {
  return static_cast<float>(std::atan2(static_cast<double>(q.M12), static_cast<double>(q.M11)));
}

std::string Transform::ToString() const {
  return fw::Format("p:[{0},{1}],q:[{2},{3},{4},{5},{6},{7}]", p.x, p.y, q.M11, q.M12, q.M21, q.M22,
                    q.M31, q.M32);
}

void Rot::Set(float angle) {
  s = static_cast<float>(std::sin(static_cast<double>(angle)));
  c = static_cast<float>(std::cos(static_cast<double>(angle)));
}

float Rot::GetAngle() const {
  return static_cast<float>(std::atan2(static_cast<double>(s), static_cast<double>(c)));
}

void Sweep::GetTransform(Transform& xf, float beta) const {
  xf.p = c0 + beta * (c - c0);
  const float angle = a0 + beta * (a - a0);
  xf.q = Matrex::CreateRotation(angle);
  // xf.p is the centre until here; removing the rotated localCenter leaves the body origin.
  xf.p = xf.p - localCenter * xf.q;
}

void Sweep::Advance(float alpha) {
  // alpha0 must be below 1. Going from 0.5 to 0.75 gives beta 0.5, half the remaining way.
  const float beta = (alpha - alpha0) / (1.0f - alpha0);
  c0 = c0 + beta * (c - c0);
  a0 = a0 + beta * (a - a0);
  alpha0 = alpha;
}

void Sweep::Normalize() {
  // Both angles drop by the same whole turns, so a - a0 is kept.
  const float d = Settings::Tau * std::floor(a0 / Settings::Tau);
  a0 -= d;
  a -= d;
}

}  // namespace physics
