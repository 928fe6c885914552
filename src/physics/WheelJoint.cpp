/*
 * Solves a joint that keeps body B's anchor on a line fixed in body A, with a spring, a limit and
 * a motor acting along or about it. InitVelocityConstraints must come first in a step: it caches
 * the world axes, lever arms and effective masses that each SolveVelocityConstraints pass reuses.
 * The spring, limit and motor each keep their own accumulated impulse, which warm starting carries
 * into the next step. SolvePositionConstraints ignores the spring and motor and recomputes its
 * geometry from the current positions.
 */
#include "physics/WheelJoint.h"

#include <cmath>

#include "physics/Body.h"
#include "physics/Math.h"
#include "physics/Settings.h"

namespace physics {

void WheelJointDef::Initialize(Body* bA, Body* bB, Vector2 anchor, Vector2 axis) {
  SetBodiesAndAnchors(bA, bB, anchor, anchor);
  // The axis is stored in A's frame so that it turns with A.
  localAxisA = bA->GetLocalVector(axis);
}

WheelJoint::WheelJoint(WheelJointDef& def)
    : LimitedMotorJoint(def, def.enableLimit, def.lowerTranslation, def.upperTranslation, def.enableMotor,
                        def.maxMotorTorque, def.motorSpeed),
      m_localXAxisA(def.localAxisA) {
  // Tests that both values are present, not that they are nonzero, so a given frequency of 0 still
  // overwrites stiffness and damping.
  if (def.frequencyHz && def.dampingRatio) {
    LinearStiffness(def.stiffness, def.damping, *def.frequencyHz, *def.dampingRatio, def.bodyA, def.bodyB);
  }
  m_stiffness = def.stiffness;
  m_damping = def.damping;
  // The slide axis turned a quarter turn counterclockwise: (1, 0) gives (0, 1).
  m_localYAxisA = Vector2(-m_localXAxisA.y, m_localXAxisA.x);
}

Vector2 WheelJoint::GetReactionForce(float inv_dt) const {
  // The upper limit pushes B back along the axis, hence its minus sign.
  return inv_dt * (m_impulse * m_ay + (m_springImpulse + m_lowerImpulse - m_upperImpulse) * m_ax);
}

void WheelJoint::InitVelocityConstraints(const SolverData& data) {
  auto [cA, aA, vA, wA, cB, aB, vB, wB, qA, qB, rA, rB] = BeginVelocitySolve(data);
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;
  const Vector2 d = cB + rB - cA - rA;

  m_ay = Math::Mul(qA, m_localYAxisA);
  // d + rA runs from A's centre to B's anchor, so A's lever arm grows as the wheel slides out.
  m_sAy = Vectex::Cross(d + rA, m_ay);
  m_sBy = Vectex::Cross(rB, m_ay);
  m_mass = mA + mB + iA * m_sAy * m_sAy + iB * m_sBy * m_sBy;
  if (m_mass > 0.0f) m_mass = 1.0f / m_mass;

  m_ax = Math::Mul(qA, m_localXAxisA);
  m_sAx = Vectex::Cross(d + rA, m_ax);
  m_sBx = Vectex::Cross(rB, m_ax);
  const float invMass = mA + mB + iA * m_sAx * m_sAx + iB * m_sBx * m_sBx;
  // Axial mass without the spring's softness; the limit uses it, while the spring has
  // m_springMass.
  m_axialMass = invMass > 0.0f ? 1.0f / invMass : 0.0f;

  m_springMass = 0.0f;
  m_bias = 0.0f;
  m_gamma = 0.0f;
  if (m_stiffness > 0.0f && invMass > 0.0f) {
    const float C = Dot(d, m_ax);
    const float h = data.step.dt;
    // With h = 0.1, stiffness 100 and damping 10, this is 0.1 * (10 + 10) = 2, so m_gamma becomes
    // 0.5. An offset C of 0.2 gives a bias of 1, and an invMass of 1.5 gives a spring mass of 1 /
    // 2 = 0.5.
    m_gamma = h * (m_damping + h * m_stiffness);
    if (m_gamma > 0.0f) m_gamma = 1.0f / m_gamma;
    m_bias = C * h * m_stiffness * m_gamma;
    m_springMass = invMass + m_gamma;
    if (m_springMass > 0.0f) m_springMass = 1.0f / m_springMass;
  } else {
    // Without this, warm starting would replay an impulse from a spring that no longer acts.
    m_springImpulse = 0.0f;
  }

  if (m_enableLimit) {
    m_translation = Dot(m_ax, d);
  } else {
    ResetLimitImpulses();
  }
  if (m_enableMotor) {
    m_motorMass = iA + iB;
    if (m_motorMass > 0.0f) m_motorMass = 1.0f / m_motorMass;
  } else {
    // A zero mass makes the motor row in SolveVelocityConstraints ask for no impulse, so that row
    // needs no check of m_enableMotor.
    m_motorMass = 0.0f;
    m_motorImpulse = 0.0f;
  }

  if (data.step.warmStarting) {
    m_impulse *= data.step.dtRatio;
    m_springImpulse *= data.step.dtRatio;
    ScaleLimitMotorImpulses(data.step.dtRatio);
    // Spring and limits share one axis, so their impulses are applied as a single sum.
    const float axialImpulse = m_springImpulse + m_lowerImpulse - m_upperImpulse;
    const Vector2 P = m_impulse * m_ay + axialImpulse * m_ax;
    const float LA = m_impulse * m_sAy + axialImpulse * m_sAx + m_motorImpulse;
    const float LB = m_impulse * m_sBy + axialImpulse * m_sBx + m_motorImpulse;
    vA -= m_invMass1 * P;
    wA -= m_invI1 * LA;
    vB += m_invMass2 * P;
    wB += m_invI2 * LB;
  } else {
    m_impulse = 0.0f;
    m_springImpulse = 0.0f;
    m_motorImpulse = 0.0f;
    ResetLimitImpulses();
  }
  StoreVelocities(data, vA, wA, vB, wB);
}

void WheelJoint::SolveVelocityConstraints(const SolverData& data) {
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;
  auto [vA, wA, vB, wB] = LoadVelocities(data);

  // Pushes B along the axis and A the opposite way by an equal impulse; a sign of -1 reverses
  // both. It edits the local velocities, so each later row sees the result of the earlier ones.
  auto applyAxial = [&](float impulse, float sign) {
    const Vector2 P = impulse * m_ax;
    const float LA = impulse * m_sAx;
    const float LB = impulse * m_sBx;
    vA -= sign * mA * P;
    wA -= sign * iA * LA;
    vB += sign * mB * P;
    wB += sign * iB * LB;
  };

  auto speedAwayFromA = [&] { return AxialSpeed(m_ax, vA, wA, m_sAx, vB, wB, m_sBx); };
  // Swapping the bodies flips the sign of the speed, which lets the same limit code serve the
  // upper end.
  auto speedAwayFromB = [&] { return AxialSpeed(m_ax, vB, wB, m_sBx, vA, wA, m_sAx); };

  {
    const float Cdot = speedAwayFromA();
    const float impulse = -m_springMass * (Cdot + m_bias + m_gamma * m_springImpulse);
    m_springImpulse += impulse;
    applyAxial(impulse, 1.0f);
  }
  {
    const float Cdot = wB - wA - m_motorSpeed;
    const float impulse = ClampMotorImpulse(-m_motorMass * Cdot, data.step);
    wA -= iA * impulse;
    wB += iB * impulse;
  }
  if (m_enableLimit) SolveLimit(m_translation, m_axialMass, data.step, speedAwayFromA, speedAwayFromB, applyAxial);
  {
    // The line constraint comes last, so it has the final say in each pass over what the softer
    // rows did.
    const float Cdot = AxialSpeed(m_ay, vA, wA, m_sAy, vB, wB, m_sBy);
    const float impulse = -m_mass * Cdot;
    m_impulse += impulse;
    const Vector2 P = impulse * m_ay;
    vA -= mA * P;
    wA -= iA * impulse * m_sAy;
    vB += mB * P;
    wB += iB * impulse * m_sBy;
  }
  StoreVelocities(data, vA, wA, vB, wB);
}

bool WheelJoint::SolvePositionConstraints(const SolverData& data) {
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;
  auto [cA, aA, cB, aB] = LoadPositions(data);
  float linearError = 0.0f;

  // Applies one positional correction along an axis. Two bodies that cannot move give invMass 0
  // and stay where they are.
  auto correct = [&](Vector2 axis, float sA, float sB, float C) {
    const float invMass = mA + mB + iA * sA * sA + iB * sB * sB;
    const float impulse = invMass != 0.0f ? -C / invMass : 0.0f;
    const Vector2 P = impulse * axis;
    cA -= mA * P;
    aA -= iA * impulse * sA;
    cB += mB * P;
    aB += iB * impulse * sB;
  };

  if (m_enableLimit) {
    const auto [qA, qB, rA, rB] = ArmsAt(aA, aB);
    const Vector2 d = (cB - cA) + rB - rA;
    const Vector2 ax = Math::Mul(qA, m_localXAxisA);
    const float sAx = Vectex::Cross(d + rA, ax);
    const float sBx = Vectex::Cross(rB, ax);
    // No value means the translation breaks no limit, which counts as zero error.
    const float C = TranslationLimitError(Dot(ax, d)).value_or(0.0f);
    if (C != 0.0f) {
      correct(ax, sAx, sBx, C);
      linearError = std::fabs(C);
    }
  }
  {
    // The limit step may have moved and turned both bodies, so the arms and axis are worked out
    // afresh.
    const auto [qA, qB, rA, rB] = ArmsAt(aA, aB);
    const Vector2 d = (cB - cA) + rB - rA;
    const Vector2 ay = Math::Mul(qA, m_localYAxisA);
    const float sAy = Vectex::Cross(d + rA, ay);
    const float sBy = Vectex::Cross(rB, ay);
    const float C = Dot(d, ay);
    correct(ay, sAy, sBy, C);
    // The worse error decides: 0.02 at the limit and 0.01 off the line give 0.02. Both are taken
    // before their own correction.
    linearError = Math::Max(linearError, std::fabs(C));
  }
  StorePositions(data, cA, aA, cB, aB);
  return linearError <= Settings::LinearSlop;
}

}  // namespace physics
