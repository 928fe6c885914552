/*
 * Solves a distance constraint along the line between two anchors, as a rigid rod or a damped
 * spring. InitVelocityConstraints prepares the axis, arms and effective mass that the velocity
 * iterations reuse, and the position pass reuses that mass with fresh arms. m_impulse accumulates
 * over the iterations and carries into the next step for warm starting.
 */
#include "physics/DistanceJoint.h"

#include <cmath>

#include "physics/Body.h"
#include "physics/DebugDraw.h"
#include "physics/Math.h"
#include "physics/Settings.h"

namespace physics {

void DistanceJointDef::Initialize(Body* bA, Body* bB, Vector2 anchorA, Vector2 anchorB) {
  SetBodiesAndAnchors(bA, bB, anchorA, anchorB);
  length = (anchorB - anchorA).Length();
}

DistanceJoint::DistanceJoint(DistanceJointDef& def)
    : AnchoredJoint(def, def.localAnchorA, def.localAnchorB), m_length(def.length) {
  // Tests presence, not value, so a frequency of 0 still counts as given. The conversion must come
  // before the two copies below.
  if (def.frequencyHz && def.dampingRatio) {
    LinearStiffness(def.stiffness, def.damping, *def.frequencyHz, *def.dampingRatio, def.bodyA, def.bodyB);
  }
  m_stiffness = def.stiffness;
  m_damping = def.damping;
}

void DistanceJoint::InitVelocityConstraints(const SolverData& data) {
  auto [cA, aA, vA, wA, cB, aB, vB, wB, qA, qB, rA, rB] = BeginVelocitySolve(data);
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;

  m_rA = rA;
  m_rB = rB;
  m_u = cB + m_rB - cA - m_rA;
  const float length = m_u.Length();
  // Anchors this close give no dependable direction; a zero axis makes the impulses have no
  // effect.
  m_u = length > Settings::LinearSlop ? m_u * (1.0f / length) : Vector2();

  const float crAu = Vectex::Cross(m_rA, m_u);
  const float crBu = Vectex::Cross(m_rB, m_u);
  float invMass = mA + iA * crAu * crAu + mB + iB * crBu * crBu;
  m_mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;

  // Example with h 0.1, stiffness 100, damping 5 and C 0.3: m_gamma is 1 / 1.5, about 0.667, and
  // m_bias is 2. An invMass of 1 grows to 1.667, so m_mass falls to 0.6.
  if (m_stiffness > 0.0f) {
    const float C = length - m_length;
    const float h = data.step.dt;
    m_gamma = h * (m_damping + h * m_stiffness);
    m_gamma = m_gamma != 0.0f ? 1.0f / m_gamma : 0.0f;
    m_bias = C * h * m_stiffness * m_gamma;
    invMass += m_gamma;
    m_mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;
  } else {
    m_gamma = 0.0f;
    m_bias = 0.0f;
  }

  if (data.step.warmStarting) {
    // Rescales last step's impulse to the new step length: 4 with a dtRatio of 0.5 starts at 2.
    m_impulse *= data.step.dtRatio;
    const Vector2 P = m_impulse * m_u;
    vA -= mA * P;
    wA -= iA * Vectex::Cross(m_rA, P);
    vB += mB * P;
    wB += iB * Vectex::Cross(m_rB, P);
  } else {
    m_impulse = 0.0f;
  }
  StoreVelocities(data, vA, wA, vB, wB);
}

void DistanceJoint::SolveVelocityConstraints(const SolverData& data) {
  auto [vA, wA, vB, wB] = LoadVelocities(data);
  const Vector2 vpA = vA + Vectex::Cross(wA, m_rA);
  const Vector2 vpB = vB + Vectex::Cross(wB, m_rB);
  const float Cdot = Dot(m_u, vpB - vpA);
  // The softness term needs the total impulse from before this update. For a rigid joint the bias
  // and gamma are 0, so this simply cancels Cdot.
  const float impulse = -m_mass * (Cdot + m_bias + m_gamma * m_impulse);
  m_impulse += impulse;
  const Vector2 P = impulse * m_u;
  vA -= m_invMass1 * P;
  wA -= m_invI1 * Vectex::Cross(m_rA, P);
  vB += m_invMass2 * P;
  wB += m_invI2 * Vectex::Cross(m_rB, P);
  StoreVelocities(data, vA, wA, vB, wB);
}

bool DistanceJoint::SolvePositionConstraints(const SolverData& data) {
  // A spring is soft by design: no position correction.
  if (m_stiffness > 0.0f) return true;
  auto [cA, aA, cB, aB] = LoadPositions(data);
  const auto [qA, qB, rA, rB] = ArmsAt(aA, aB);
  Vector2 u = cB + rB - cA - rA;
  const float length = u.Length();
  if (length >= Settings::FltEpsilon) u *= 1.0f / length;
  // The clamp limits one pass's correction; a larger error is left to later passes.
  const float C = Math::Clamp(length - m_length, -Settings::MaxLinearCorrection, Settings::MaxLinearCorrection);
  const float impulse = -m_mass * C;
  const Vector2 P = impulse * u;
  cA -= m_invMass1 * P;
  aA -= m_invI1 * Vectex::Cross(rA, P);
  cB += m_invMass2 * P;
  aB += m_invI2 * Vectex::Cross(rB, P);
  StorePositions(data, cA, aA, cB, aB);
  return std::fabs(C) < Settings::LinearSlop;
}

void DistanceJoint::Draw(DebugDraw& draw) const {
  draw.DrawSegment(GetAnchorA(), GetAnchorB(), Color(0.5f, 0.8f, 0.8f));
}

}  // namespace physics
