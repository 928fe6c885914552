// `LimitedMotorJoint`: what the prismatic, wheel and revolute joints share, a
// lower/upper limit on their free coordinate with one accumulated impulse per
// side, and a motor with its speed, its greatest force or torque and its
// accumulated impulse. Changing any setting wakes both bodies; changing the
// limit drops the limit impulses, which were found for the old bounds.
#pragma once

#include "physics/Joint.h"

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
