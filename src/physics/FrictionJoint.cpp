#include "physics/FrictionJoint.h"

#include "physics/Body.h"
#include "physics/Math.h"

namespace physics {

void FrictionJointDef::Initialize(Body* bA, Body* bB, Vector2 anchor) {
  SetBodiesAndAnchors(bA, bB, anchor, anchor);
}

FrictionJoint::FrictionJoint(const FrictionJointDef& def)
    : AnchoredJoint(def, def.localAnchorA, def.localAnchorB),
      m_maxForce(def.maxForce),
      m_maxTorque(def.maxTorque) {}

void FrictionJoint::InitVelocityConstraints(const SolverData& data) {
  PrepareBodies();
  const float aA = data.positions[m_indexA].a;
  auto [vA, wA] = data.velocities[m_indexA];
  const float aB = data.positions[m_indexB].a;
  auto [vB, wB] = data.velocities[m_indexB];
  const Rot qA(aA), qB(aB);
  m_rA = ArmA(qA);
  m_rB = ArmB(qB);
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;

  Mat22 K;
  K.ex.x = mA + mB + iA * m_rA.y * m_rA.y + iB * m_rB.y * m_rB.y;
  K.ex.y = -iA * m_rA.x * m_rA.y - iB * m_rB.x * m_rB.y;
  K.ey.x = K.ex.y;
  K.ey.y = mA + mB + iA * m_rA.x * m_rA.x + iB * m_rB.x * m_rB.x;
  m_linearMass = K.GetInverse();
  m_angularMass = iA + iB;
  if (m_angularMass > 0.0f) m_angularMass = 1.0f / m_angularMass;

  if (data.step.warmStarting) {
    m_linearImpulse *= data.step.dtRatio;
    m_angularImpulse *= data.step.dtRatio;
    const Vector2 P = m_linearImpulse;
    vA -= mA * P;
    wA -= iA * (Vectex::Cross(m_rA, P) + m_angularImpulse);
    vB += mB * P;
    wB += iB * (Vectex::Cross(m_rB, P) + m_angularImpulse);
  } else {
    m_linearImpulse = Vector2();
    m_angularImpulse = 0.0f;
  }
  data.velocities[m_indexA] = {vA, wA};
  data.velocities[m_indexB] = {vB, wB};
}

void FrictionJoint::SolveVelocityConstraints(const SolverData& data) {
  auto [vA, wA] = data.velocities[m_indexA];
  auto [vB, wB] = data.velocities[m_indexB];
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;
  const float h = data.step.dt;
  {
    const float Cdot = wB - wA;
    float impulse = -m_angularMass * Cdot;
    const float oldImpulse = m_angularImpulse;
    const float maxImpulse = h * m_maxTorque;
    m_angularImpulse = Math::Clamp(m_angularImpulse + impulse, -maxImpulse, maxImpulse);
    impulse = m_angularImpulse - oldImpulse;
    wA -= iA * impulse;
    wB += iB * impulse;
  }
  {
    const Vector2 Cdot = vB + Vectex::Cross(wB, m_rB) - vA - Vectex::Cross(wA, m_rA);
    const Vector2 oldImpulse = m_linearImpulse;
    m_linearImpulse += -m_linearMass.Mul(Cdot);
    const float maxImpulse = h * m_maxForce;
    if (m_linearImpulse.LengthSquared() > maxImpulse * maxImpulse) {
      m_linearImpulse = m_linearImpulse * (maxImpulse / m_linearImpulse.Length());
    }
    const Vector2 impulse = m_linearImpulse - oldImpulse;
    vA -= mA * impulse;
    wA -= iA * Vectex::Cross(m_rA, impulse);
    vB += mB * impulse;
    wB += iB * Vectex::Cross(m_rB, impulse);
  }
  data.velocities[m_indexA] = {vA, wA};
  data.velocities[m_indexB] = {vB, wB};
}

}  // namespace physics
