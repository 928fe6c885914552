/*
 * Keeps the limit and motor settings and their accumulated impulses; setters return early on an
 * unchanged value, so repeating a setting neither wakes the bodies nor drops limit impulses.
 */
#include "physics/LimitedMotorJoint.h"

#include "physics/Math.h"

namespace physics {

LimitedMotorJoint::LimitedMotorJoint(const AnchoredJointDef& def, bool enableLimit, float lower, float upper,
                                     bool enableMotor, float maxMotor, float motorSpeed)
    : AnchoredJoint(def, def.localAnchorA, def.localAnchorB),
      m_enableLimit(enableLimit),
      m_lower(lower),
      m_upper(upper),
      m_enableMotor(enableMotor),
      m_maxMotor(maxMotor),
      m_motorSpeed(motorSpeed) {}

void LimitedMotorJoint::MotorSpeed(float speed) {
  if (speed == m_motorSpeed) return;
  WakeBodies();
  m_motorSpeed = speed;
}

void LimitedMotorJoint::EnableMotor(bool flag) {
  if (flag == m_enableMotor) return;
  WakeBodies();
  m_enableMotor = flag;
}

void LimitedMotorJoint::EnableLimit(bool flag) {
  if (flag == m_enableLimit) return;
  WakeBodies();
  m_enableLimit = flag;
  ResetLimitImpulses();
}

void LimitedMotorJoint::SetLimits(float lower, float upper) {
  if (lower == m_lower && upper == m_upper) return;
  WakeBodies();
  m_lower = lower;
  m_upper = upper;
  ResetLimitImpulses();
}

void LimitedMotorJoint::SetMaxMotor(float value) {
  if (value == m_maxMotor) return;
  WakeBodies();
  m_maxMotor = value;
}

float LimitedMotorJoint::ClampMotorImpulse(float impulse, const TimeStep& step) {
  const float oldImpulse = m_motorImpulse;
  const float maxImpulse = step.dt * m_maxMotor;
  // The running total is clamped, not the single impulse. With a limit of 1, a total of 0.8 and a
  // new 0.5 the total becomes 1 and 0.2 is returned.
  m_motorImpulse = Math::Clamp(m_motorImpulse + impulse, -maxImpulse, maxImpulse);
  return m_motorImpulse - oldImpulse;
}

float LimitedMotorJoint::LimitImpulse(float& accumulated, float mass, float C, float Cdot, const TimeStep& step) {
  // An open gap lowers the impulse: mass 1, Cdot -2, C 0.1 and inv_dt 10 give 1, leaving a closing
  // speed of 1 that just uses up the gap. A negative C counts as zero here.
  const float impulse = -mass * (Cdot + Math::Max(C, 0.0f) * step.inv_dt);
  const float oldImpulse = accumulated;
  // Only the total must stay non-negative, so the returned part may be negative and take back
  // earlier push.
  accumulated = Math::Max(accumulated + impulse, 0.0f);
  return accumulated - oldImpulse;
}

void LimitedMotorJoint::ScaleLimitMotorImpulses(float dtRatio) {
  m_motorImpulse *= dtRatio;
  m_lowerImpulse *= dtRatio;
  m_upperImpulse *= dtRatio;
}

void LimitedMotorJoint::ResetLimitImpulses() {
  m_lowerImpulse = 0.0f;
  m_upperImpulse = 0.0f;
}

}  // namespace physics
