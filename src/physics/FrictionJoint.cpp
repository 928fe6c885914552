/*
 * Drives the relative velocity of two bodies at their anchors towards zero with impulses capped by
 * a force and a torque limit. InitVelocityConstraints prepares the arms and masses and replays the
 * last impulses; SolveVelocityConstraints then refines the accumulated totals and must run after
 * it.
 */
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
  auto [cA, aA, vA, wA, cB, aB, vB, wB, qA, qB, rA, rB] = BeginVelocitySolve(data);
  m_rA = rA;
  m_rB = rB;
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;

  m_linearMass = PointMass(m_rA, m_rB).GetInverse();
  m_angularMass = iA + iB;
  // Stays zero when neither body can rotate, which makes the angular impulse zero instead of
  // dividing by zero.
  if (m_angularMass > 0.0f) m_angularMass = 1.0f / m_angularMass;

  if (data.step.warmStarting) {
    // An impulse is force times time, so the stored one is rescaled when the step length changes.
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
  StoreVelocities(data, vA, wA, vB, wB);
}

void FrictionJoint::SolveVelocityConstraints(const SolverData& data) {
  auto [vA, wA, vB, wB] = LoadVelocities(data);
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;
  const float h = data.step.dt;
  {
    const float Cdot = wB - wA;
    float impulse = -m_angularMass * Cdot;
    const float oldImpulse = m_angularImpulse;
    const float maxImpulse = h * m_maxTorque;
    // The running total is clamped, not the increment, so a later pass can take back earlier
    // impulse. With a limit of 1, a total of 0.8 and a new 0.5, the total becomes 1 and only 0.2
    // is applied.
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
    // Limits the length of the vector, not each axis, so the friction is equally strong in every
    // direction.
    if (m_linearImpulse.LengthSquared() > maxImpulse * maxImpulse) {
      m_linearImpulse = m_linearImpulse * (maxImpulse / m_linearImpulse.Length());
    }
    const Vector2 impulse = m_linearImpulse - oldImpulse;
    vA -= mA * impulse;
    wA -= iA * Vectex::Cross(m_rA, impulse);
    vB += mB * impulse;
    wB += iB * Vectex::Cross(m_rB, impulse);
  }
  StoreVelocities(data, vA, wA, vB, wB);
}

}  // namespace physics
