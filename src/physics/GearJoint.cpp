/*
 * Couples two revolute or prismatic joints so that the first coordinate plus the ratio times the
 * second is held at its value from construction. A coordinate is an angle or a distance along the
 * axis, measured from a joint's first body (C or D) to its second (A or B), so the solvers work on
 * four body slots. InitVelocityConstraints caches the masses, local centres and indices that both
 * solvers read, and so must run first.
 */
#include "physics/GearJoint.h"

#include "physics/Body.h"
#include "physics/Math.h"
#include "physics/PhysicsException.h"
#include "physics/PrismaticJoint.h"
#include "physics/RevoluteJoint.h"
#include "physics/Settings.h"

namespace physics {

// Copies the anchors, reference angle and axis, so later changes to them in the joint do not reach
// the gear. A null joint fails both casts and also ends in the exception.
GearJoint::Side GearJoint::Describe(Joint* joint) {
  Side side;
  if (auto* revolute = dynamic_cast<RevoluteJoint*>(joint)) {
    side.revolute = true;
    side.localAnchorGround = revolute->m_localAnchorA;
    side.localAnchorBody = revolute->m_localAnchorB;
    side.referenceAngle = revolute->m_referenceAngle;
  } else if (auto* prismatic = dynamic_cast<PrismaticJoint*>(joint)) {
    side.revolute = false;
    side.localAnchorGround = prismatic->m_localAnchorA;
    side.localAnchorBody = prismatic->m_localAnchorB;
    side.referenceAngle = prismatic->m_referenceAngle;
    side.localAxisGround = prismatic->m_localXAxisA;
  } else {
    throw PhysicsException("GearJointDef: Joint1 and Joint2 must be revolute or prismatic joints");
  }
  side.ground = joint->GetBodyA();
  return side;
}

float GearJoint::Coordinate(const Side& side, const Body* body) {
  const Body* ground = side.ground;
  // Angles are subtracted without wrapping, so full turns count.
  if (side.revolute) return body->m_sweep.a - ground->m_sweep.a - side.referenceAngle;
  const Transform& xfG = ground->GetTransform();
  const Transform& xfB = body->GetTransform();
  const Vector2 pG = side.localAnchorGround;
  // Brings the body's anchor into the ground body's frame, where the ground anchor and the axis
  // are stored.
  const Vector2 pB =
      Math::MulT(xfG.q, Math::Mul(xfB.q, side.localAnchorBody) + (xfB.p - xfG.p));
  return Dot(pB - pG, side.localAxisGround);
}

GearJoint::GearJoint(const GearJointDef& def)
    : Joint(def),
      m_joint1(def.Joint1),
      m_joint2(def.Joint2),
      m_sideA(Describe(def.Joint1)),
      m_sideB(Describe(def.Joint2)),
      m_bodyC(def.Joint1->GetBodyA()),
      m_bodyD(def.Joint2->GetBodyA()),
      m_ratio(def.Ratio) {
  // The gear acts on the moving bodies of the two joints.
  m_bodyA = def.Joint1->GetBodyB();
  m_bodyB = def.Joint2->GetBodyB();
  // The poses at construction set the target: with coordinates 0.5 and 0.25 and a ratio of 2, the
  // constant is 1.
  m_constant = Coordinate(m_sideA, m_bodyA) + m_ratio * Coordinate(m_sideB, m_bodyB);
}

Vector2 GearJoint::GetAnchorA() const { return m_bodyA->GetWorldPoint(m_sideA.localAnchorBody); }
Vector2 GearJoint::GetAnchorB() const { return m_bodyB->GetWorldPoint(m_sideB.localAnchorBody); }

void GearJoint::InitVelocityConstraints(const SolverData& data) {
  PrepareBodies();
  m_indexC = m_bodyC->m_islandIndex;
  m_indexD = m_bodyD->m_islandIndex;
  m_lcA = m_localCenter1;
  m_lcB = m_localCenter2;
  m_lcC = m_bodyC->m_sweep.localCenter;
  m_lcD = m_bodyD->m_sweep.localCenter;
  m_mA = m_invMass1;
  m_mB = m_invMass2;
  m_mC = m_bodyC->m_invMass;
  m_mD = m_bodyD->m_invMass;
  m_iA = m_invI1;
  m_iB = m_invI2;
  m_iC = m_bodyC->m_invI;
  m_iD = m_bodyD->m_invI;

  const Rot qA(data.positions[m_indexA].a), qB(data.positions[m_indexB].a);
  const Rot qC(data.positions[m_indexC].a), qD(data.positions[m_indexD].a);
  Velocity vA = data.velocities[m_indexA], vB = data.velocities[m_indexB];
  Velocity vC = data.velocities[m_indexC], vD = data.velocities[m_indexD];

  m_mass = 0.0f;
  if (m_sideA.revolute) {
    // A revolute side has no linear part; only the difference in spin counts.
    m_JvAC = Vector2();
    m_JwA = 1.0f;
    m_JwC = 1.0f;
    m_mass += m_iA + m_iC;
  } else {
    const Vector2 u = Math::Mul(qC, m_sideA.localAxisGround);
    const Vector2 rC = Math::Mul(qC, m_sideA.localAnchorGround - m_lcC);
    const Vector2 rA = Math::Mul(qA, m_sideA.localAnchorBody - m_lcA);
    m_JvAC = u;
    // The anchors may lie away from the mass centres, so spin also moves them along the axis;
    // these terms account for that.
    m_JwC = Vectex::Cross(rC, u);
    m_JwA = Vectex::Cross(rA, u);
    m_mass += m_mC + m_mA + m_iC * m_JwC * m_JwC + m_iA * m_JwA * m_JwA;
  }
  if (m_sideB.revolute) {
    m_JvBD = Vector2();
    // The whole side is scaled by the ratio, which therefore enters the mass sum squared.
    m_JwB = m_ratio;
    m_JwD = m_ratio;
    m_mass += m_ratio * m_ratio * (m_iB + m_iD);
  } else {
    const Vector2 u = Math::Mul(qD, m_sideB.localAxisGround);
    const Vector2 rD = Math::Mul(qD, m_sideB.localAnchorGround - m_lcD);
    const Vector2 rB = Math::Mul(qB, m_sideB.localAnchorBody - m_lcB);
    m_JvBD = m_ratio * u;
    m_JwD = m_ratio * Vectex::Cross(rD, u);
    m_JwB = m_ratio * Vectex::Cross(rB, u);
    m_mass += m_ratio * m_ratio * (m_mD + m_mB) + m_iD * m_JwD * m_JwD + m_iB * m_JwB * m_JwB;
  }
  // Up to here the sum is an inverse mass. With both sides revolute, a ratio of 2 and four inverse
  // inertias of 0.5, it is 1 + 4 = 5, giving 0.2. A sum of zero means that no body can respond,
  // and the impulse is then zero.
  m_mass = m_mass > 0.0f ? 1.0f / m_mass : 0.0f;

  if (data.step.warmStarting) {
    ApplyImpulse(m_impulse, vA, vB, vC, vD);
  } else {
    m_impulse = 0.0f;
  }
  data.velocities[m_indexA] = vA;
  data.velocities[m_indexB] = vB;
  data.velocities[m_indexC] = vC;
  data.velocities[m_indexD] = vD;
}

void GearJoint::SolveVelocityConstraints(const SolverData& data) {
  Velocity vA = data.velocities[m_indexA], vB = data.velocities[m_indexB];
  Velocity vC = data.velocities[m_indexC], vD = data.velocities[m_indexD];
  float Cdot = Dot(m_JvAC, vA.v - vC.v) + Dot(m_JvBD, vB.v - vD.v);
  Cdot += (m_JwA * vA.w - m_JwC * vC.w) + (m_JwB * vB.w - m_JwD * vD.w);
  // With the masses of the example above and only A spinning, at 1, Cdot is 1 and the impulse
  // -0.2: A drops to 0.9, C rises to 0.1, B goes to -0.2 and D to 0.2, which brings Cdot to zero.
  const float impulse = -m_mass * Cdot;
  // The total is not clamped, because the gear has to act in both directions.
  m_impulse += impulse;
  ApplyImpulse(impulse, vA, vB, vC, vD);
  data.velocities[m_indexA] = vA;
  data.velocities[m_indexB] = vB;
  data.velocities[m_indexC] = vC;
  data.velocities[m_indexD] = vD;
}

// A and B receive the impulse and C and D its opposite, each scaled by inverse mass, so a body
// whose inverse values are zero keeps its velocity. The ratio is already inside the B and D terms.
void GearJoint::ApplyImpulse(float impulse, Velocity& vA, Velocity& vB, Velocity& vC, Velocity& vD) const {
  vA.v += (m_mA * impulse) * m_JvAC;
  vA.w += m_iA * impulse * m_JwA;
  vB.v += (m_mB * impulse) * m_JvBD;
  vB.w += m_iB * impulse * m_JwB;
  vC.v -= (m_mC * impulse) * m_JvAC;
  vC.w -= m_iC * impulse * m_JwC;
  vD.v -= (m_mD * impulse) * m_JvBD;
  vD.w -= m_iD * impulse * m_JwD;
}

// Rebuilds the Jacobian from the current positions, as earlier corrections may have turned the
// bodies. Locals hold it, so the cached velocity terms stay untouched.
bool GearJoint::SolvePositionConstraints(const SolverData& data) {
  Position pA = data.positions[m_indexA], pB = data.positions[m_indexB];
  Position pC = data.positions[m_indexC], pD = data.positions[m_indexD];
  const Rot qA(pA.a), qB(pB.a), qC(pC.a), qD(pD.a);
  Vector2 JvAC, JvBD;
  float JwA, JwB, JwC, JwD;
  float mass = 0.0f;
  float coordinateA, coordinateB;

  if (m_sideA.revolute) {
    JwA = 1.0f;
    JwC = 1.0f;
    mass += m_iA + m_iC;
    coordinateA = pA.a - pC.a - m_sideA.referenceAngle;
  } else {
    const Vector2 u = Math::Mul(qC, m_sideA.localAxisGround);
    const Vector2 rC = Math::Mul(qC, m_sideA.localAnchorGround - m_lcC);
    const Vector2 rA = Math::Mul(qA, m_sideA.localAnchorBody - m_lcA);
    JvAC = u;
    JwC = Vectex::Cross(rC, u);
    JwA = Vectex::Cross(rA, u);
    mass += m_mC + m_mA + m_iC * JwC * JwC + m_iA * JwA * JwA;
    // The solver's positions are mass centres, so both anchors are taken relative to them; the
    // result is the same distance that Coordinate measures.
    const Vector2 pCl = m_sideA.localAnchorGround - m_lcC;
    const Vector2 pAl = Math::MulT(qC, rA + (pA.c - pC.c));
    coordinateA = Dot(pAl - pCl, m_sideA.localAxisGround);
  }
  if (m_sideB.revolute) {
    JwB = m_ratio;
    JwD = m_ratio;
    mass += m_ratio * m_ratio * (m_iB + m_iD);
    coordinateB = pB.a - pD.a - m_sideB.referenceAngle;
  } else {
    const Vector2 u = Math::Mul(qD, m_sideB.localAxisGround);
    const Vector2 rD = Math::Mul(qD, m_sideB.localAnchorGround - m_lcD);
    const Vector2 rB = Math::Mul(qB, m_sideB.localAnchorBody - m_lcB);
    JvBD = m_ratio * u;
    JwD = m_ratio * Vectex::Cross(rD, u);
    JwB = m_ratio * Vectex::Cross(rB, u);
    mass += m_ratio * m_ratio * (m_mD + m_mB) + m_iD * JwD * JwD + m_iB * JwB * JwB;
    const Vector2 pDl = m_sideB.localAnchorGround - m_lcD;
    const Vector2 pBl = Math::MulT(qD, rB + (pB.c - pD.c));
    coordinateB = Dot(pBl - pDl, m_sideB.localAxisGround);
  }

  const float C = (coordinateA + m_ratio * coordinateB) - m_constant;
  // Here the mass stays an inverse sum, hence the division. With a sum of 5 and C at 0.1 the
  // impulse is -0.02, and a revolute A with an inverse inertia of 0.5 turns by -0.01.
  const float impulse = mass > 0.0f ? -C / mass : 0.0f;
  pA.c += m_mA * impulse * JvAC;
  pA.a += m_iA * impulse * JwA;
  pB.c += m_mB * impulse * JvBD;
  pB.a += m_iB * impulse * JwB;
  pC.c -= m_mC * impulse * JvAC;
  pC.a -= m_iC * impulse * JwC;
  pD.c -= m_mD * impulse * JvBD;
  pD.a -= m_iD * impulse * JwD;
  data.positions[m_indexA] = pA;
  data.positions[m_indexB] = pB;
  data.positions[m_indexC] = pC;
  data.positions[m_indexD] = pD;
  // The classic gear reports no error of its own: its joints carry the slop.
  return true;
}

}  // namespace physics
