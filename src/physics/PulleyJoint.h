// `PulleyJoint`: two bodies hung from two ground anchors by one rope, so that
// length A + ratio x length B stays constant.
#pragma once

#include "physics/Joint.h"

namespace physics {

struct PulleyJointDef : JointDef {
  PulleyJointDef() { collideConnected = true; }
  std::string TypeName() const override { return "PulleyJointDef"; }
  // Ground anchors and body anchors in world coordinates; computes both lengths.
  void Initialize(Body* bA, Body* bB, Vector2 groundA, Vector2 groundB, Vector2 anchorA, Vector2 anchorB,
                  float ratio);

  Vector2 GroundAnchorA{-1.0f, 1.0f};
  Vector2 GroundAnchorB{1.0f, 1.0f};
  float LengthA = 0.0f;
  float LengthB = 0.0f;
  Vector2 LocalAnchorA{-1.0f, 0.0f};
  Vector2 LocalAnchorB{1.0f, 0.0f};
  float MaxLength1 = 0.0f;
  float MaxLength2 = 0.0f;
  float Ratio = 1.0f;
};

class PulleyJoint final : public AnchoredJoint {
 public:
  explicit PulleyJoint(const PulleyJointDef& def);

  Vector2 GetReactionForce(float inv_dt) const override { return (inv_dt * m_impulse) * m_uB; }
  float GetReactionTorque(float) const override { return 0.0f; }
  void InitVelocityConstraints(const SolverData& data) override;
  void SolveVelocityConstraints(const SolverData& data) override;
  bool SolvePositionConstraints(const SolverData& data) override;
  void Draw(DebugDraw& draw) const override;

  Vector2 GetGroundAnchorA() const { return m_groundAnchorA; }
  Vector2 GetGroundAnchorB() const { return m_groundAnchorB; }
  float GetRatio() const { return m_ratio; }

 private:
  Vector2 m_groundAnchorA, m_groundAnchorB;
  float m_lengthA, m_lengthB;
  float m_constant;
  float m_ratio;
  float m_impulse = 0.0f;
  Vector2 m_uA, m_uB, m_rA, m_rB;
  float m_mass = 0.0f;
};

}  // namespace physics
