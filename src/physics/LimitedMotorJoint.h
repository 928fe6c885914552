// `LimitedMotorJoint`: what the prismatic, wheel and revolute joints share, a
// lower/upper limit on their free coordinate with one accumulated impulse per
// side, and a motor with its speed, its greatest force or torque and its
// accumulated impulse. Changing any setting wakes both bodies; changing the
// limit drops the limit impulses, which were found for the old bounds.
#pragma once

#include <cmath>
#include <optional>

#include "physics/Joint.h"
#include "physics/Settings.h"

namespace physics {

class LimitedMotorJoint : public AnchoredJoint, public IMotorisedJoint {
 public:
  float MotorSpeed() const override { return m_motorSpeed; }
  void MotorSpeed(float speed) override;
  void EnableMotor(bool flag);
  void EnableLimit(bool flag);
  void SetLimits(float lower, float upper);

 protected:
  LimitedMotorJoint(const AnchoredJointDef& def, bool enableLimit, float lower, float upper, bool enableMotor,
                    float maxMotor, float motorSpeed);

  // The greatest motor force (prismatic) or torque (wheel, revolute).
  void SetMaxMotor(float value);
  // Accumulates a motor impulse within what the greatest force or torque
  // allows over the step; returns the part to apply now.
  float ClampMotorImpulse(float impulse, const TimeStep& step);
  // One side of the limit: the accumulated impulse only pushes outward, and a
  // gap C still open is allowed to close within the step. Returns the part to
  // apply now.
  static float LimitImpulse(float& accumulated, float mass, float C, float Cdot, const TimeStep& step);
  void ScaleLimitMotorImpulses(float dtRatio);
  void ResetLimitImpulses();

  // Both sides of the limit on the free coordinate at `position`, lower side
  // first. Each speed is read when its side is solved, after what the sides
  // before it applied; `apply(impulse, sign)` gives the upper side's impulse
  // sign -1, since it pushes the other way.
  template <class LowerSpeed, class UpperSpeed, class Apply>
  void SolveLimit(float position, float mass, const TimeStep& step, LowerSpeed lowerSpeed, UpperSpeed upperSpeed,
                  Apply apply) {
    apply(LimitImpulse(m_lowerImpulse, mass, position - m_lower, lowerSpeed(), step), 1.0f);
    apply(LimitImpulse(m_upperImpulse, mass, m_upper - position, upperSpeed(), step), -1.0f);
  }

  // The position error of a translation limit, none while the translation is
  // strictly inside. Bounds closer than the slop allows hold the translation
  // itself at zero.
  std::optional<float> TranslationLimitError(float translation) const {
    if (std::fabs(m_upper - m_lower) < 2.0f * Settings::LinearSlop) return translation;
    if (translation <= m_lower) return Math::Min(translation - m_lower, 0.0f);
    if (translation >= m_upper) return Math::Max(translation - m_upper, 0.0f);
    return std::nullopt;
  }

  // The speed along `axis` at which body `to` leaves body `from`, each body's
  // turn weighed by its lever `s` about the axis.
  static float AxialSpeed(Vector2 axis, Vector2 vFrom, float wFrom, float sFrom, Vector2 vTo, float wTo, float sTo) {
    return Dot(axis, vTo - vFrom) + sTo * wTo - sFrom * wFrom;
  }

  float m_motorImpulse = 0.0f;
  float m_lowerImpulse = 0.0f;
  float m_upperImpulse = 0.0f;
  bool m_enableLimit;
  float m_lower;
  float m_upper;
  bool m_enableMotor;
  float m_maxMotor;
  float m_motorSpeed;
};

}  // namespace physics
