// `WeldJoint`: holds two bodies at a fixed relative position and angle,
// rigidly or with an angular spring (stiffness and damping).
#pragma once

#include "physics/Joint.h"
#include "physics/Mat33.h"

namespace physics {

struct WeldJointDef : AnchoredJointDef {
  std::string TypeName() const override { return "WeldJointDef"; }
  // Sets the bodies, the local anchors of a world anchor, and the reference
  // angle (B's angle minus A's).
  void Initialize(Body* bA, Body* bB, Vector2 anchor);

  float damping = 0.0f;
  float dampingRatio = 0.0f;
  float frequencyHz = 0.0f;
  float referenceAngle = 0.0f;
  float stiffness = 0.0f;
};

class WeldJoint final : public AnchoredJoint {
 public:
  explicit WeldJoint(const WeldJointDef& def);

  Vector2 GetReactionForce(float inv_dt) const override { return inv_dt * Vector2(m_impulse.x, m_impulse.y); }
  float GetReactionTorque(float inv_dt) const override { return inv_dt * m_impulse.z; }
  void InitVelocityConstraints(const SolverData& data) override;
  void SolveVelocityConstraints(const SolverData& data) override;
  bool SolvePositionConstraints(const SolverData& data) override;

  float m_referenceAngle;

 private:
  Mat33 Stiffness(Vector2 rA, Vector2 rB) const;

  float m_stiffness;
  float m_damping;
  float m_bias = 0.0f;
  float m_gamma = 0.0f;
  Vec3 m_impulse;
  Vector2 m_rA, m_rB;
  Mat33 m_mass;
};

}  // namespace physics
