// `GearJoint`: couples the coordinates of two revolute or prismatic joints,
// coordinate1 + ratio x coordinate2 = constant. Refers to, never owns, the two
// joints, which must outlive it.
#pragma once

#include "physics/Joint.h"

namespace physics {

struct GearJointDef : JointDef {
  std::string TypeName() const override { return "GearJointDef"; }

  Joint* Joint1 = nullptr;
  Joint* Joint2 = nullptr;
  float Ratio = 1.0f;
};

class GearJoint final : public Joint {
 public:
  // Throws `PhysicsException` unless both joints are revolute or prismatic.
  explicit GearJoint(const GearJointDef& def);

  Vector2 GetAnchorA() const override;
  Vector2 GetAnchorB() const override;
  Vector2 GetReactionForce(float inv_dt) const override { return inv_dt * (m_impulse * m_JvAC); }
  float GetReactionTorque(float inv_dt) const override { return inv_dt * (m_impulse * m_JwA); }
  void InitVelocityConstraints(const SolverData& data) override;
  void SolveVelocityConstraints(const SolverData& data) override;
  bool SolvePositionConstraints(const SolverData& data) override;

  Joint* GetJoint1() const { return m_joint1; }
  Joint* GetJoint2() const { return m_joint2; }
  float GetRatio() const { return m_ratio; }

 private:
  // Applies an impulse of the gear constraint to the four bodies.
  void ApplyImpulse(float impulse, Velocity& vA, Velocity& vB, Velocity& vC, Velocity& vD) const;

  // One side of the gear: the joint's own anchors on its two bodies and, for a
  // prismatic joint, its axis.
  struct Side {
    bool revolute = true;
    Body* ground = nullptr;  // the joint's body A
    Vector2 localAnchorGround, localAnchorBody, localAxisGround;
    float referenceAngle = 0.0f;
  };
  static Side Describe(Joint* joint);
  static float Coordinate(const Side& side, const Body* body);

  Joint* m_joint1;
  Joint* m_joint2;
  Side m_sideA;  // joint 1: ground C, body A
  Side m_sideB;  // joint 2: ground D, body B
  Body* m_bodyC;
  Body* m_bodyD;
  float m_ratio;
  float m_constant;
  float m_impulse = 0.0f;

  int m_indexC = 0, m_indexD = 0;
  Vector2 m_lcA, m_lcB, m_lcC, m_lcD;
  float m_mA = 0, m_mB = 0, m_mC = 0, m_mD = 0;
  float m_iA = 0, m_iB = 0, m_iC = 0, m_iD = 0;
  Vector2 m_JvAC, m_JvBD;
  float m_JwA = 0, m_JwB = 0, m_JwC = 0, m_JwD = 0;
  float m_mass = 0.0f;
};

}  // namespace physics
