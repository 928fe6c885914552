// `WheelJoint`: body B slides along an axis of body A on a spring and rotates
// freely, with an optional translation limit and rotation motor.
#pragma once

#include <optional>

#include "physics/LimitedMotorJoint.h"

namespace physics {

struct WheelJointDef : AnchoredJointDef {
  std::string TypeName() const override { return "WheelJointDef"; }
  // Anchor and axis in world coordinates.
  void Initialize(Body* bA, Body* bB, Vector2 anchor, Vector2 axis);

  float damping = 0.0f;
  std::optional<float> dampingRatio;
  bool enableLimit = false;
  bool enableMotor = false;
  std::optional<float> frequencyHz;
  Vector2 localAxisA;
  float lowerTranslation = 0.0f;
  float maxMotorTorque = 0.0f;
  float motorSpeed = 0.0f;
  float stiffness = 0.0f;
  float upperTranslation = 0.0f;
};

class WheelJoint final : public LimitedMotorJoint {
 public:
  // When both older parameters are given they become stiffness and damping,
  // written back into the definition.
  explicit WheelJoint(WheelJointDef& def);

  Vector2 GetReactionForce(float inv_dt) const override;
  float GetReactionTorque(float inv_dt) const override { return inv_dt * m_motorImpulse; }
  void InitVelocityConstraints(const SolverData& data) override;
  void SolveVelocityConstraints(const SolverData& data) override;
  bool SolvePositionConstraints(const SolverData& data) override;

  void SetMaxMotorTorque(float torque) { SetMaxMotor(torque); }
  float GetStiffness() const { return m_stiffness; }
  float GetDamping() const { return m_damping; }

  Vector2 m_localXAxisA, m_localYAxisA;

 private:
  float m_impulse = 0.0f;
  float m_springImpulse = 0.0f;
  float m_translation = 0.0f;
  float m_stiffness;
  float m_damping;
  Vector2 m_ax, m_ay;
  float m_sAx = 0.0f, m_sBx = 0.0f, m_sAy = 0.0f, m_sBy = 0.0f;
  float m_mass = 0.0f, m_motorMass = 0.0f, m_axialMass = 0.0f, m_springMass = 0.0f;
  float m_bias = 0.0f, m_gamma = 0.0f;
};

}  // namespace physics
