// `FrictionJoint`: top-down friction between two bodies, resisting relative
// translation and rotation up to a maximum force and torque.
#pragma once

#include "physics/Joint.h"
#include "physics/Mat33.h"

namespace physics {

struct FrictionJointDef : AnchoredJointDef {
  std::string TypeName() const override { return "FrictionJointDef"; }
  void Initialize(Body* bA, Body* bB, Vector2 anchor);

  // Both limits start at zero and the solver clamps to them, so a definition that leaves them
  // unset gives a joint without effect.
  float maxForce = 0.0f;
  float maxTorque = 0.0f;
};

class FrictionJoint final : public AnchoredJoint {
 public:
  explicit FrictionJoint(const FrictionJointDef& def);

  Vector2 GetReactionForce(float inv_dt) const override { return inv_dt * m_linearImpulse; }
  float GetReactionTorque(float inv_dt) const override { return inv_dt * m_angularImpulse; }
  void InitVelocityConstraints(const SolverData& data) override;
  void SolveVelocityConstraints(const SolverData& data) override;
  // There is no position to restore, since friction only opposes velocity.
  bool SolvePositionConstraints(const SolverData&) override { return true; }


 private:
  // The two impulses are running totals, kept from step to step for warm starting.
  Vector2 m_linearImpulse;
  float m_angularImpulse = 0.0f;
  float m_maxForce;
  float m_maxTorque;
  // The arms and the masses below are refreshed by InitVelocityConstraints and read by the
  // velocity solver.
  Vector2 m_rA, m_rB;
  Mat22 m_linearMass;
  float m_angularMass = 0.0f;
};

}  // namespace physics
