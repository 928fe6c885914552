/*
 * Keeps two anchor points together with a two-dimensional impulse, and drives or bounds the
 * relative angle with separate motor and limit impulses. InitVelocityConstraints prepares the
 * arms, the matrix and the axial mass, then warm starts; SolveVelocityConstraints iterates on
 * these. SolvePositionConstraints rebuilds the arms but still uses the axial mass from the init
 * call, so that call must come first.
 */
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
  auto [cA, aA, vA, wA, cB, aB, vB, wB, qA, qB, rA, rB] = BeginVelocitySolve(data);
  m_rA = rA;
  m_rB = rB;
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;

  // K maps an impulse at the anchor to the change in relative anchor velocity. It is symmetric,
  // hence the copied off-diagonal. With inverse masses 1, rA = (1, 0), iA = 1 and iB = 0 the
  // diagonal is 2 and 3.
  m_K.ex.x = mA + mB + m_rA.y * m_rA.y * iA + m_rB.y * m_rB.y * iB;
  m_K.ey.x = -m_rA.y * m_rA.x * iA - m_rB.y * m_rB.x * iB;
  m_K.ex.y = m_K.ey.x;
  m_K.ey.y = mA + mB + m_rA.x * m_rA.x * iA + m_rB.x * m_rB.x * iB;

  m_axialMass = iA + iB;
  // When neither body can rotate there is no axial mass to invert. Motor and limit are then
  // skipped, and their stored impulses are cleared so that warm starting does not apply them.
  const bool fixedRotation = m_axialMass == 0.0f;
  if (m_axialMass > 0.0f) m_axialMass = 1.0f / m_axialMass;
  // Measured once per step; the velocity iterations all use this value for the limit.
  m_angle = aB - aA - m_referenceAngle;
  if (!m_enableLimit || fixedRotation) ResetLimitImpulses();
  if (!m_enableMotor || fixedRotation) m_motorImpulse = 0.0f;

  if (data.step.warmStarting) {
    m_impulse *= data.step.dtRatio;
    ScaleLimitMotorImpulses(data.step.dtRatio);
    // The lower limit pushes the angle up and the upper limit pushes it down, hence the opposite
    // signs.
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
  StoreVelocities(data, vA, wA, vB, wB);
}

void RevoluteJoint::SolveVelocityConstraints(const SolverData& data) {
  auto [vA, wA, vB, wB] = LoadVelocities(data);
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;
  const bool fixedRotation = iA + iB == 0.0f;

  // Motor and limit go first and the point constraint last, so the anchor velocity is corrected
  // after their changes to the spin.
  if (m_enableMotor && !fixedRotation) {
    const float Cdot = wB - wA - m_motorSpeed;
    // With both bodies at rest, motor speed 2, iA = 1 and iB = 3, the axial mass is 0.25 and the
    // unclamped impulse 0.5. That gives wA = -0.5 and wB = 1.5, a relative speed of 2.
    const float impulse = ClampMotorImpulse(-m_axialMass * Cdot, data.step);
    wA -= iA * impulse;
    wB += iB * impulse;
  }
  if (m_enableLimit && !fixedRotation) {
    SolveLimit(
        m_angle, m_axialMass, data.step, [&] { return wB - wA; }, [&] { return wA - wB; },
        [&](float impulse, float sign) {
          wA -= sign * iA * impulse;
          wB += sign * iB * impulse;
        });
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
  StoreVelocities(data, vA, wA, vB, wB);
}

bool RevoluteJoint::SolvePositionConstraints(const SolverData& data) {
  auto [cA, aA, cB, aB] = LoadPositions(data);
  float angularError = 0.0f;
  const bool fixedRotation = m_invI1 + m_invI2 == 0.0f;

  if (m_enableLimit && !fixedRotation) {
    const float angle = aB - aA - m_referenceAngle;
    float C = 0.0f;
    // Limits less than 4 degrees apart act as a lock: the angle is pulled to the lower one from
    // both sides.
    if (std::fabs(m_upper - m_lower) < 2.0f * Settings::AngularSlop) {
      C = Math::Clamp(angle - m_lower, -Settings::MaxAngularCorrection, Settings::MaxAngularCorrection);
    } else if (angle <= m_lower) {
      // The slop leaves up to 2 degrees of overshoot uncorrected, and one pass removes at most 8.
      // At 5 degrees below the limit C is -3 degrees; at 1 degree below, the clamp makes it 0.
      C = Math::Clamp(angle - m_lower + Settings::AngularSlop, -Settings::MaxAngularCorrection, 0.0f);
    } else if (angle >= m_upper) {
      C = Math::Clamp(angle - m_upper - Settings::AngularSlop, 0.0f, Settings::MaxAngularCorrection);
    }
    const float limitImpulse = -m_axialMass * C;
    aA -= m_invI1 * limitImpulse;
    aB += m_invI2 * limitImpulse;
    angularError = std::fabs(C);
  }

  // The arms are taken after the limit has turned the bodies; arms from the old angles would
  // misplace the anchors.
  const auto [qA, qB, rA, rB] = ArmsAt(aA, aB);
  const Vector2 C = cB + rB - cA - rA;
  const float positionError = C.Length();
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;
  const Vector2 impulse = -PointMass(rA, rB).Solve(C);
  cA -= mA * impulse;
  aA -= iA * Vectex::Cross(rA, impulse);
  cB += mB * impulse;
  aB += iB * Vectex::Cross(rB, impulse);
  StorePositions(data, cA, aA, cB, aB);
  return positionError <= Settings::LinearSlop && angularError <= Settings::AngularSlop;
}

// Reads the bodies' current sweep angles, not the m_angle cached for the solver. The result is not
// wrapped, so full turns add up.
float RevoluteJoint::GetJointAngle() const { return m_bodyB->m_sweep.a - m_bodyA->m_sweep.a - m_referenceAngle; }

float RevoluteJoint::GetJointSpeed() const { return m_bodyB->m_angularVelocity - m_bodyA->m_angularVelocity; }

}  // namespace physics
