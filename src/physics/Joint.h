// `Joint`: the abstract constraint between two bodies, with its definition and
// the edges that link it into both bodies' joint lists. Owned by the `World`
// from `CreateJoint` until `DestroyJoint` or the destruction of either body.
// The battle creates none; the step never solves them.
#pragma once

#include <memory>
#include <string>

#include "physics/Mat33.h"
#include "physics/Math.h"
#include "physics/TimeStep.h"
#include "physics/Transform.h"
#include "physics/Vector2.h"

namespace physics {

class Body;
class DebugDraw;
class Joint;

struct JointEdge {
  Joint* joint = nullptr;
  JointEdge* next = nullptr;
  Body* other = nullptr;
  JointEdge* Prev = nullptr;
};

struct JointDef {
  virtual ~JointDef() = default;
  // The definition's type name, as the factory's error message shows it.
  virtual std::string TypeName() const { return "JointDef"; }

  Body* bodyA = nullptr;
  Body* bodyB = nullptr;
  bool collideConnected = false;
  void* UserData = nullptr;
};

// The definitions of the joints that hold each body at an anchor of its own.
struct AnchoredJointDef : JointDef {
  Vector2 localAnchorA;
  Vector2 localAnchorB;

 protected:
  // Sets the bodies and their local anchors from anchors in world coordinates.
  void SetBodiesAndAnchors(Body* bA, Body* bB, Vector2 anchorA, Vector2 anchorB);
};

class Joint {
 public:
  virtual ~Joint() = default;
  Joint(const Joint&) = delete;
  Joint& operator=(const Joint&) = delete;

  virtual Vector2 GetAnchorA() const = 0;
  virtual Vector2 GetAnchorB() const = 0;
  virtual Vector2 GetReactionForce(float inv_dt) const = 0;
  virtual float GetReactionTorque(float inv_dt) const = 0;
  virtual void InitVelocityConstraints(const SolverData& data) = 0;
  virtual void SolveVelocityConstraints(const SolverData& data) = 0;
  virtual bool SolvePositionConstraints(const SolverData& data) = 0;
  virtual void Draw(DebugDraw& draw) const;

  // Builds the joint kind matching the definition's class; throws for kinds
  // that are not implemented.
  static std::unique_ptr<Joint> Create(JointDef& def);
  static void LinearStiffness(float& stiffness, float& damping, float frequencyHz, float dampingRatio,
                              const Body* bodyA, const Body* bodyB);
  static void AngularStiffness(float& stiffness, float& damping, float frequencyHz, float dampingRatio,
                               const Body* bodyA, const Body* bodyB);

  Body* GetBodyA() const { return m_bodyA; }
  Body* GetBodyB() const { return m_bodyB; }
  Joint* GetNext() const { return m_next; }
  bool GetCollideConnected() const { return m_collideConnected; }
  void* UserData = nullptr;

  bool m_collideConnected = false;
  JointEdge m_edgeA;
  JointEdge m_edgeB;
  Body* m_bodyA = nullptr;
  Body* m_bodyB = nullptr;
  float m_invMass1 = 0.0f, m_invI1 = 0.0f, m_invMass2 = 0.0f, m_invI2 = 0.0f;
  bool m_islandFlag = false;
  Vector2 m_localCenter1, m_localCenter2;
  Joint* m_next = nullptr;
  Joint* m_prev = nullptr;
  // Set by the world when it destroys the joint; a second destroy is ignored.
  bool m_destroyed = false;
  // Engine-internal: this joint's slot among the world's owned joints.
  std::size_t m_ownerIndex = 0;

 protected:
  explicit Joint(const JointDef& def);
  // Reads the two bodies' island indices, inverse masses and local centres
  // before a solve.
  void PrepareBodies();
  void WakeBodies();

  // A solver pass works on copies of the two bodies' rows of the solver's
  // arrays and writes them back at its end, A before B.
  struct Velocities { Vector2 vA; float wA; Vector2 vB; float wB; };
  struct Positions { Vector2 cA; float aA; Vector2 cB; float aB; };
  Velocities LoadVelocities(const SolverData& data) const {
    const Velocity& a = data.velocities[m_indexA];
    const Velocity& b = data.velocities[m_indexB];
    return {a.v, a.w, b.v, b.w};
  }
  Positions LoadPositions(const SolverData& data) const {
    const Position& a = data.positions[m_indexA];
    const Position& b = data.positions[m_indexB];
    return {a.c, a.a, b.c, b.a};
  }
  void StoreVelocities(const SolverData& data, Vector2 vA, float wA, Vector2 vB, float wB) const {
    data.velocities[m_indexA] = {vA, wA};
    data.velocities[m_indexB] = {vB, wB};
  }
  void StorePositions(const SolverData& data, Vector2 cA, float aA, Vector2 cB, float aB) const {
    data.positions[m_indexA] = {cA, aA};
    data.positions[m_indexB] = {cB, aB};
  }

  int m_indexA = 0;
  int m_indexB = 0;
};

// The joints that hold each body at an anchor fixed in it.
class AnchoredJoint : public Joint {
 public:
  Vector2 GetAnchorA() const override;
  Vector2 GetAnchorB() const override;

  Vector2 m_localAnchorA, m_localAnchorB;

 protected:
  AnchoredJoint(const JointDef& def, Vector2 localAnchorA, Vector2 localAnchorB);
  // The lever arms from the bodies' centres of mass to their anchors, in
  // world axes for the bodies' rotations.
  Vector2 ArmA(const Rot& qA) const { return Math::Mul(qA, m_localAnchorA - m_localCenter1); }
  Vector2 ArmB(const Rot& qB) const { return Math::Mul(qB, m_localAnchorB - m_localCenter2); }

  // The bodies' rotations at the angles a pass works with, and the arms in them.
  struct Arms { Rot qA, qB; Vector2 rA, rB; };
  Arms ArmsAt(float aA, float aB) const {
    const Rot qA(aA), qB(aB);
    return {qA, qB, ArmA(qA), ArmB(qB)};
  }

  // What every velocity solve sets out from: the bodies' indices, masses and
  // centres read afresh, their rows copied out, and the arms at their angles.
  struct SolveStart {
    Vector2 cA; float aA; Vector2 vA; float wA;
    Vector2 cB; float aB; Vector2 vB; float wB;
    Rot qA, qB;
    Vector2 rA, rB;
  };
  SolveStart BeginVelocitySolve(const SolverData& data) {
    PrepareBodies();
    const auto [cA, aA, cB, aB] = LoadPositions(data);
    const auto [vA, wA, vB, wB] = LoadVelocities(data);
    const auto [qA, qB, rA, rB] = ArmsAt(aA, aB);
    return {cA, aA, vA, wA, cB, aB, vB, wB, qA, qB, rA, rB};
  }

  // The effective mass matrix of a point shared by both bodies at the arms.
  Mat22 PointMass(Vector2 rA, Vector2 rB) const {
    const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;
    Mat22 K;
    K.ex.x = mA + mB + iA * rA.y * rA.y + iB * rB.y * rB.y;
    K.ex.y = -iA * rA.x * rA.y - iB * rB.x * rB.y;
    K.ey.x = K.ex.y;
    K.ey.y = mA + mB + iA * rA.x * rA.x + iB * rB.x * rB.x;
    return K;
  }
};

// The joints with a motor whose speed can be set: wheel, revolute, prismatic.
class IMotorisedJoint {
 public:
  virtual ~IMotorisedJoint() = default;
  virtual float MotorSpeed() const = 0;
  virtual void MotorSpeed(float speed) = 0;
  void SetMotorSpeed(float speed) { MotorSpeed(speed); }
  float GetMotorSpeed() const { return MotorSpeed(); }
};

}  // namespace physics
