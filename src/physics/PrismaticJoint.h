// `PrismaticJoint`: lets body B slide along an axis fixed in body A without
// relative rotation, with an optional translation limit and motor.
#pragma once

#include "physics/LimitedMotorJoint.h"
#include "physics/Mat33.h"

namespace physics {

struct PrismaticJointDef : AnchoredJointDef {
  std::string TypeName() const override { return "PrismaticJointDef"; }
  // Anchor and axis in world coordinates.
  void Initialize(Body* bA, Body* bB, Vector2 anchor, Vector2 axis);

  bool enableLimit = false;
  bool enableMotor = false;
  Vector2 localAxisA{1.0f, 0.0f};
  float lowerTranslation = 0.0f;
  float maxMotorForce = 0.0f;
  float motorSpeed = 0.0f;
  float referenceAngle = 0.0f;
  float upperTranslation = 0.0f;
};

class PrismaticJoint final : public LimitedMotorJoint {
 public:
  explicit PrismaticJoint(const PrismaticJointDef& def);

  Vector2 GetReactionForce(float inv_dt) const override;
  float GetReactionTorque(float inv_dt) const override { return inv_dt * m_impulse.y; }
  void InitVelocityConstraints(const SolverData& data) override;
  void SolveVelocityConstraints(const SolverData& data) override;
  bool SolvePositionConstraints(const SolverData& data) override;

  void SetMaxMotorForce(float force) { SetMaxMotor(force); }

  Vector2 m_localXAxisA, m_localYAxisA;
  float m_referenceAngle;

 private:
  Vector2 m_impulse;
  Vector2 m_axis, m_perp;
  float m_s1 = 0.0f, m_s2 = 0.0f, m_a1 = 0.0f, m_a2 = 0.0f;
  Mat22 m_K;
  float m_translation = 0.0f;
  float m_axialMass = 0.0f;
};

}  // namespace physics
