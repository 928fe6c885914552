// `DistanceJoint`: keeps two anchor points at a fixed length, rigidly or as a
// spring (stiffness and damping, or the older frequency and damping ratio).
#pragma once

#include <optional>

#include "physics/Joint.h"

namespace physics {

struct DistanceJointDef : AnchoredJointDef {
  std::string TypeName() const override { return "DistanceJointDef"; }
  // Anchors given in world coordinates; the length is their distance.
  void Initialize(Body* bA, Body* bB, Vector2 anchorA, Vector2 anchorB);

  float damping = 0.0f;
  std::optional<float> dampingRatio;
  std::optional<float> frequencyHz;
  float length = 1.0f;
  float stiffness = 0.0f;
};

class DistanceJoint final : public AnchoredJoint {
 public:
  // When both older parameters are given they become stiffness and damping,
  // written back into the definition.
  explicit DistanceJoint(DistanceJointDef& def);

  Vector2 GetReactionForce(float inv_dt) const override { return (inv_dt * m_impulse) * m_u; }
  float GetReactionTorque(float) const override { return 0.0f; }
  void InitVelocityConstraints(const SolverData& data) override;
  void SolveVelocityConstraints(const SolverData& data) override;
  bool SolvePositionConstraints(const SolverData& data) override;
  void Draw(DebugDraw& draw) const override;

  float GetLength() const { return m_length; }
  float GetStiffness() const { return m_stiffness; }
  float GetDamping() const { return m_damping; }


 private:
  float m_length;
  float m_stiffness;
  float m_damping;
  float m_bias = 0.0f;
  float m_gamma = 0.0f;
  float m_impulse = 0.0f;
  float m_mass = 0.0f;
  Vector2 m_u, m_rA, m_rB;
};

}  // namespace physics
