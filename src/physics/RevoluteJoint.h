// `RevoluteJoint`: pins two bodies together at an anchor, leaving the relative
// rotation free, with an optional angle limit and motor.
#pragma once

#include "physics/LimitedMotorJoint.h"
#include "physics/Mat33.h"

namespace physics {

struct RevoluteJointDef : AnchoredJointDef {
  std::string TypeName() const override { return "RevoluteJointDef"; }
  // Anchor in world coordinates; the reference angle is B's angle minus A's.
  void Initialize(Body* bA, Body* bB, Vector2 anchor);

  bool enableLimit = false;
  bool enableMotor = false;
  float lowerAngle = 0.0f;
  float maxMotorTorque = 0.0f;
  float motorSpeed = 0.0f;
  float referenceAngle = 0.0f;
  float upperAngle = 0.0f;
};

class RevoluteJoint final : public LimitedMotorJoint {
 public:
  explicit RevoluteJoint(const RevoluteJointDef& def);

  Vector2 GetReactionForce(float inv_dt) const override { return inv_dt * m_impulse; }
  float GetReactionTorque(float inv_dt) const override {
    return inv_dt * (m_motorImpulse + m_lowerImpulse - m_upperImpulse);
  }
  void InitVelocityConstraints(const SolverData& data) override;
  void SolveVelocityConstraints(const SolverData& data) override;
  bool SolvePositionConstraints(const SolverData& data) override;

  float GetJointAngle() const;
  float GetJointSpeed() const;
  void SetMaxMotorTorque(float torque) { SetMaxMotor(torque); }
  bool IsLimitEnabled() const { return m_enableLimit; }
  bool IsMotorEnabled() const { return m_enableMotor; }

  float m_referenceAngle;

 private:
  Vector2 m_impulse;
  Vector2 m_rA, m_rB;
  Mat22 m_K;
  float m_angle = 0.0f;
  float m_axialMass = 0.0f;
};

}  // namespace physics
