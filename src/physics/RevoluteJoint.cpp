#include "physics/RevoluteJoint.h"

#include <cmath>

#include "physics/Body.h"
#include "physics/Math.h"
#include "physics/Settings.h"

namespace physics {

void RevoluteJointDef::Initialize(Body* bA, Body* bB, Vector2 anchor) {
  SetBodiesAndAnchors(bA, bB, anchor, anchor);
  referenceAngle = bB->GetAngle() - bA->GetAngle();
}

RevoluteJoint::RevoluteJoint(const RevoluteJointDef& def)
    : LimitedMotorJoint(def, def.enableLimit, def.lowerAngle, def.upperAngle, def.enableMotor, def.maxMotorTorque,
                        def.motorSpeed),
      m_referenceAngle(def.referenceAngle) {}

void RevoluteJoint::InitVelocityConstraints(const SolverData& data) {
  PrepareBodies();
  const float aA = data.positions[m_indexA].a;
  auto [vA, wA] = data.velocities[m_indexA];
  const float aB = data.positions[m_indexB].a;
  auto [vB, wB] = data.velocities[m_indexB];
  const Rot qA(aA), qB(aB);
  m_rA = ArmA(qA);
  m_rB = ArmB(qB);
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;

  m_K.ex.x = mA + mB + m_rA.y * m_rA.y * iA + m_rB.y * m_rB.y * iB;
  m_K.ey.x = -m_rA.y * m_rA.x * iA - m_rB.y * m_rB.x * iB;
  m_K.ex.y = m_K.ey.x;
  m_K.ey.y = mA + mB + m_rA.x * m_rA.x * iA + m_rB.x * m_rB.x * iB;

  m_axialMass = iA + iB;
  const bool fixedRotation = m_axialMass == 0.0f;
  if (m_axialMass > 0.0f) m_axialMass = 1.0f / m_axialMass;
  m_angle = aB - aA - m_referenceAngle;
  if (!m_enableLimit || fixedRotation) ResetLimitImpulses();
  if (!m_enableMotor || fixedRotation) m_motorImpulse = 0.0f;

  if (data.step.warmStarting) {
    m_impulse *= data.step.dtRatio;
    ScaleLimitMotorImpulses(data.step.dtRatio);
    const float axialImpulse = m_motorImpulse + m_lowerImpulse - m_upperImpulse;
    const Vector2 P = m_impulse;
    vA -= mA * P;
    wA -= iA * (Vectex::Cross(m_rA, P) + axialImpulse);
    vB += mB * P;
    wB += iB * (Vectex::Cross(m_rB, P) + axialImpulse);
  } else {
    m_impulse = Vector2();
    m_motorImpulse = 0.0f;
    ResetLimitImpulses();
  }
  data.velocities[m_indexA] = {vA, wA};
  data.velocities[m_indexB] = {vB, wB};
}

void RevoluteJoint::SolveVelocityConstraints(const SolverData& data) {
  auto [vA, wA] = data.velocities[m_indexA];
  auto [vB, wB] = data.velocities[m_indexB];
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;
  const bool fixedRotation = iA + iB == 0.0f;

  if (m_enableMotor && !fixedRotation) {
    const float Cdot = wB - wA - m_motorSpeed;
    const float impulse = ClampMotorImpulse(-m_axialMass * Cdot, data.step);
    wA -= iA * impulse;
    wB += iB * impulse;
  }
  if (m_enableLimit && !fixedRotation) {
    {
      const float C = m_angle - m_lower;
      const float Cdot = wB - wA;
      const float impulse = LimitImpulse(m_lowerImpulse, m_axialMass, C, Cdot, data.step);
      wA -= iA * impulse;
      wB += iB * impulse;
    }
    {
      const float C = m_upper - m_angle;
      const float Cdot = wA - wB;
      const float impulse = LimitImpulse(m_upperImpulse, m_axialMass, C, Cdot, data.step);
      wA += iA * impulse;
      wB -= iB * impulse;
    }
  }
  {
    const Vector2 Cdot = vB + Vectex::Cross(wB, m_rB) - vA - Vectex::Cross(wA, m_rA);
    const Vector2 impulse = m_K.Solve(-Cdot);
    m_impulse += impulse;
    vA -= mA * impulse;
    wA -= iA * Vectex::Cross(m_rA, impulse);
    vB += mB * impulse;
    wB += iB * Vectex::Cross(m_rB, impulse);
  }
  data.velocities[m_indexA] = {vA, wA};
  data.velocities[m_indexB] = {vB, wB};
}

bool RevoluteJoint::SolvePositionConstraints(const SolverData& data) {
  auto [cA, aA] = data.positions[m_indexA];
  auto [cB, aB] = data.positions[m_indexB];
  float angularError = 0.0f;
  const bool fixedRotation = m_invI1 + m_invI2 == 0.0f;

  if (m_enableLimit && !fixedRotation) {
    const float angle = aB - aA - m_referenceAngle;
    float C = 0.0f;
    if (std::fabs(m_upper - m_lower) < 2.0f * Settings::AngularSlop) {
      C = Math::Clamp(angle - m_lower, -Settings::MaxAngularCorrection, Settings::MaxAngularCorrection);
    } else if (angle <= m_lower) {
      C = Math::Clamp(angle - m_lower + Settings::AngularSlop, -Settings::MaxAngularCorrection, 0.0f);
    } else if (angle >= m_upper) {
      C = Math::Clamp(angle - m_upper - Settings::AngularSlop, 0.0f, Settings::MaxAngularCorrection);
    }
    const float limitImpulse = -m_axialMass * C;
    aA -= m_invI1 * limitImpulse;
    aB += m_invI2 * limitImpulse;
    angularError = std::fabs(C);
  }

  const Rot qA(aA), qB(aB);
  const Vector2 rA = ArmA(qA);
  const Vector2 rB = ArmB(qB);
  const Vector2 C = cB + rB - cA - rA;
  const float positionError = C.Length();
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;
  Mat22 K;
  K.ex.x = mA + mB + iA * rA.y * rA.y + iB * rB.y * rB.y;
  K.ex.y = -iA * rA.x * rA.y - iB * rB.x * rB.y;
  K.ey.x = K.ex.y;
  K.ey.y = mA + mB + iA * rA.x * rA.x + iB * rB.x * rB.x;
  const Vector2 impulse = -K.Solve(C);
  cA -= mA * impulse;
  aA -= iA * Vectex::Cross(rA, impulse);
  cB += mB * impulse;
  aB += iB * Vectex::Cross(rB, impulse);
  data.positions[m_indexA] = {cA, aA};
  data.positions[m_indexB] = {cB, aB};
  return positionError <= Settings::LinearSlop && angularError <= Settings::AngularSlop;
}

float RevoluteJoint::GetJointAngle() const { return m_bodyB->m_sweep.a - m_bodyA->m_sweep.a - m_referenceAngle; }

float RevoluteJoint::GetJointSpeed() const { return m_bodyB->m_angularVelocity - m_bodyA->m_angularVelocity; }

}  // namespace physics
