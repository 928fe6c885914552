/*
 * Holds lengthA + ratio x lengthB at a constant by applying one scalar impulse along both rope
 * directions. InitVelocityConstraints computes the arms, directions and effective mass that
 * SolveVelocityConstraints reuses, so it has to run first in a step. SolvePositionConstraints
 * derives its own from the current positions and removes the length error that remains.
 */
#include "physics/PulleyJoint.h"

#include <cmath>

#include "physics/Body.h"
#include "physics/DebugDraw.h"
#include "physics/Math.h"
#include "physics/PhysicsException.h"
#include "physics/Settings.h"

namespace physics {

// Both bodies must already stand in their starting pose, because the world anchors are converted
// to local ones through it. The ratio is not checked here but in the joint's constructor.
void PulleyJointDef::Initialize(Body* bA, Body* bB, Vector2 groundA, Vector2 groundB, Vector2 anchorA,
                                Vector2 anchorB, float ratio) {
  bodyA = bA;
  bodyB = bB;
  GroundAnchorA = groundA;
  GroundAnchorB = groundB;
  LocalAnchorA = bA->GetLocalPoint(anchorA);
  LocalAnchorB = bB->GetLocalPoint(anchorB);
  LengthA = (anchorA - groundA).Length();
  LengthB = (anchorB - groundB).Length();
  Ratio = ratio;
}

PulleyJoint::PulleyJoint(const PulleyJointDef& def)
    : AnchoredJoint(def, def.LocalAnchorA, def.LocalAnchorB),
      m_groundAnchorA(def.GroundAnchorA),
      m_groundAnchorB(def.GroundAnchorB),
      m_lengthA(def.LengthA),
      m_lengthB(def.LengthB),
      m_ratio(def.Ratio) {
  // A zero ratio divides the rope by nothing.
  if (def.Ratio == 0.0f) throw PhysicsException("PulleyJointDef.Ratio must not be 0");
  // The target comes from the definition's lengths, not from where the bodies are, so the position
  // solver pulls out any mismatch. Lengths 4 and 3 with ratio 2 give 10.
  m_constant = def.LengthA + m_ratio * def.LengthB;
}

namespace {

// Writes the real length even when it returns a zero direction. At 0.05 or less that side gets no
// impulse, which also avoids dividing by zero, while its length still counts in the position
// error.
Vector2 RopeDirection(Vector2 u, float& length) {
  length = u.Length();
  return length > 10.0f * Settings::LinearSlop ? u * (1.0f / length) : Vector2();
}

}  // namespace

void PulleyJoint::InitVelocityConstraints(const SolverData& data) {
  auto [cA, aA, vA, wA, cB, aB, vB, wB, qA, qB, rA, rB] = BeginVelocitySolve(data);
  m_rA = rA;
  m_rB = rB;
  float lengthA, lengthB;
  m_uA = RopeDirection(cA + m_rA - m_groundAnchorA, lengthA);
  m_uB = RopeDirection(cB + m_rB - m_groundAnchorB, lengthB);

  const float ruA = Vectex::Cross(m_rA, m_uA);
  const float ruB = Vectex::Cross(m_rB, m_uB);
  const float mA = m_invMass1 + m_invI1 * ruA * ruA;
  const float mB = m_invMass2 + m_invI2 * ruB * ruB;
  m_mass = mA + m_ratio * m_ratio * mB;
  if (m_mass > 0.0f) m_mass = 1.0f / m_mass;

  if (data.step.warmStarting) {
    m_impulse *= data.step.dtRatio;
    const Vector2 PA = -m_impulse * m_uA;
    const Vector2 PB = (-m_ratio * m_impulse) * m_uB;
    vA += m_invMass1 * PA;
    wA += m_invI1 * Vectex::Cross(m_rA, PA);
    vB += m_invMass2 * PB;
    wB += m_invI2 * Vectex::Cross(m_rB, PB);
  } else {
    m_impulse = 0.0f;
  }
  StoreVelocities(data, vA, wA, vB, wB);
}

void PulleyJoint::SolveVelocityConstraints(const SolverData& data) {
  auto [vA, wA, vB, wB] = LoadVelocities(data);
  const Vector2 vpA = vA + Vectex::Cross(wA, m_rA);
  const Vector2 vpB = vB + Vectex::Cross(wB, m_rB);
  const float Cdot = -Dot(m_uA, vpA) - m_ratio * Dot(m_uB, vpB);
  // The sign is not clamped, so the joint resists a shrinking total as well as a growing one.
  const float impulse = -m_mass * Cdot;
  m_impulse += impulse;
  const Vector2 PA = -impulse * m_uA;
  const Vector2 PB = -m_ratio * impulse * m_uB;
  vA += m_invMass1 * PA;
  wA += m_invI1 * Vectex::Cross(m_rA, PA);
  vB += m_invMass2 * PB;
  wB += m_invI2 * Vectex::Cross(m_rB, PB);
  StoreVelocities(data, vA, wA, vB, wB);
}

bool PulleyJoint::SolvePositionConstraints(const SolverData& data) {
  auto [cA, aA, cB, aB] = LoadPositions(data);
  const auto [qA, qB, rA, rB] = ArmsAt(aA, aB);
  float lengthA, lengthB;
  const Vector2 uA = RopeDirection(cA + rA - m_groundAnchorA, lengthA);
  const Vector2 uB = RopeDirection(cB + rB - m_groundAnchorB, lengthB);
  const float ruA = Vectex::Cross(rA, uA);
  const float ruB = Vectex::Cross(rB, uB);
  const float mA = m_invMass1 + m_invI1 * ruA * ruA;
  const float mB = m_invMass2 + m_invI2 * ruB * ruB;
  float mass = mA + m_ratio * m_ratio * mB;
  if (mass > 0.0f) mass = 1.0f / mass;
  // Negative when the rope is too long. With constant 10, lengths 4 and 3.5, ratio 2, inverse
  // masses 1 and no rotation, C is -1 and mass 1 / (1 + 4) = 0.2. A then moves 0.2 and B 0.4
  // towards their ground anchors, which restores 3.8 + 2 x 3.1 = 10.
  const float C = m_constant - lengthA - m_ratio * lengthB;
  const float linearError = std::fabs(C);
  const float impulse = -mass * C;
  const Vector2 PA = -impulse * uA;
  const Vector2 PB = -m_ratio * impulse * uB;
  cA += m_invMass1 * PA;
  aA += m_invI1 * Vectex::Cross(rA, PA);
  cB += m_invMass2 * PB;
  aB += m_invI2 * Vectex::Cross(rB, PB);
  StorePositions(data, cA, aA, cB, aB);
  // Judges the error found before this correction, so a pass that just repaired a large error
  // still reports false.
  return linearError < Settings::LinearSlop;
}

void PulleyJoint::Draw(DebugDraw& draw) const {
  const Color color(0.5f, 0.8f, 0.8f);
  draw.DrawSegment(m_groundAnchorA, GetAnchorA(), color);
  draw.DrawSegment(m_groundAnchorB, GetAnchorB(), color);
  draw.DrawSegment(m_groundAnchorA, m_groundAnchorB, color);
}

}  // namespace physics
