// `MouseJoint`: drags a point of body B towards a world target with a soft
// spring of limited force (frequency and damping ratio).
#pragma once

#include "physics/Joint.h"
#include "physics/Mat33.h"

namespace physics {

struct MouseJointDef : JointDef {
  std::string TypeName() const override { return "MouseJointDef"; }

  float DampingRatio = 0.7f;
  float FrequencyHz = 5.0f;
  // At the default of 0 the impulse is always clamped to zero, so a caller must set this for the
  // joint to pull.
  float MaxForce = 0.0f;
  // World position; it also selects the grabbed point of B at construction.
  Vector2 Target;
};

class MouseJoint final : public Joint {
 public:
  explicit MouseJoint(const MouseJointDef& def);

  Vector2 GetAnchorA() const override { return m_targetA; }
  Vector2 GetAnchorB() const override;
  Vector2 GetReactionForce(float inv_dt) const override { return inv_dt * m_impulse; }
  // The joint holds a point and not an angle, so it reports no torque.
  float GetReactionTorque(float) const override { return 0.0f; }
  void InitVelocityConstraints(const SolverData& data) override;
  void SolveVelocityConstraints(const SolverData& data) override;
  // Nothing to correct here: the position error already enters the velocity solve through m_C.
  bool SolvePositionConstraints(const SolverData&) override { return true; }
  void Draw(DebugDraw& draw) const override;

  void SetTarget(Vector2 target);
  Vector2 GetTarget() const { return m_targetA; }

 private:
  Vector2 m_localAnchorB;
  Vector2 m_targetA;
  float m_frequencyHz;
  float m_dampingRatio;
  float m_beta = 0.0f;
  // Total over the iterations of a step, kept afterwards for warm starting.
  Vector2 m_impulse;
  float m_maxForce;
  // Softness: added to the diagonal of the effective mass and fed back with m_impulse.
  float m_gamma = 0.0f;
  Vector2 m_rB;
  Mat22 m_mass;
  Vector2 m_C;
};

}  // namespace physics
