/*
 * Pulls one point of body B to a world target as a damped spring solved at velocity level. Each
 * step, InitVelocityConstraints turns frequency and damping into m_gamma, m_beta and m_mass, which
 * SolveVelocityConstraints then uses to build up m_impulse under the force limit. Body A's
 * velocity is never touched, as the target takes its place.
 */
#include "physics/MouseJoint.h"

#include "physics/Body.h"
#include "physics/DebugDraw.h"
#include "physics/Math.h"

namespace physics {

MouseJoint::MouseJoint(const MouseJointDef& def)
    : Joint(def),
      m_targetA(def.Target),
      m_frequencyHz(def.FrequencyHz),
      m_dampingRatio(def.DampingRatio),
      m_maxForce(def.MaxForce) {
  // The anchor is the point of B under the target at creation, so the spring starts without
  // stretch.
  m_localAnchorB = Math::MulT(m_bodyB->GetTransform(), m_targetA);
}

Vector2 MouseJoint::GetAnchorB() const { return m_bodyB->GetWorldPoint(m_localAnchorB); }

void MouseJoint::SetTarget(Vector2 target) {
  // An unchanged target returns early and so does not wake the body.
  if (target == m_targetA) return;
  m_bodyB->SetAwake(true);
  m_targetA = target;
}

void MouseJoint::InitVelocityConstraints(const SolverData& data) {
  PrepareBodies();
  const auto [cB, aB] = data.positions[m_indexB];
  auto [vB, wB] = data.velocities[m_indexB];
  const Rot qB(aB);
  const float mass = m_bodyB->GetMass();
  const float omega = 6.2831855f * m_frequencyHz;
  const float d = 2.0f * mass * m_dampingRatio * omega;
  const float k = mass * (omega * omega);
  const float h = data.step.dt;
  // Stiffness k and damping d become a softness and a bias rate. With mass 1, 5 Hz, ratio 0.7 and
  // h = 1/60, m_gamma is about 0.99 and m_beta about 16.3, so the bias asks for roughly 27% of the
  // error per step. At frequency 0 both are 0 and nothing pulls towards the target.
  m_gamma = h * (d + h * k);
  if (m_gamma != 0.0f) m_gamma = 1.0f / m_gamma;
  m_beta = h * k * m_gamma;

  m_rB = Math::Mul(qB, m_localAnchorB - m_localCenter2);
  const float mB = m_invMass2, iB = m_invI2;
  Mat22 K;
  K.ex.x = mB + iB * m_rB.y * m_rB.y + m_gamma;
  K.ex.y = -iB * m_rB.x * m_rB.y;
  K.ey.x = K.ex.y;
  K.ey.y = mB + iB * m_rB.x * m_rB.x + m_gamma;
  m_mass = K.GetInverse();
  m_C = m_beta * (cB + m_rB - m_targetA);
  // A little angular damping keeps a dragged body from spinning up.
  wB *= 0.98f;

  if (data.step.warmStarting) {
    // The stored impulse belongs to the previous step's length, hence the rescaling.
    m_impulse *= data.step.dtRatio;
    vB += mB * m_impulse;
    wB += iB * Vectex::Cross(m_rB, m_impulse);
  } else {
    m_impulse = Vector2();
  }
  data.velocities[m_indexB] = {vB, wB};
}

void MouseJoint::SolveVelocityConstraints(const SolverData& data) {
  auto [vB, wB] = data.velocities[m_indexB];
  const Vector2 Cdot = vB + Vectex::Cross(wB, m_rB);
  Vector2 impulse = m_mass.Mul(-(Cdot + m_C + m_gamma * m_impulse));
  const Vector2 oldImpulse = m_impulse;
  m_impulse += impulse;
  const float maxImpulse = data.step.dt * m_maxForce;
  // The limit applies to the accumulated impulse, not to each increment: with a maximum of 10,
  // (12, 16) shrinks to (6, 8). Only the difference from the old total is then applied.
  if (m_impulse.LengthSquared() > maxImpulse * maxImpulse) m_impulse *= maxImpulse / m_impulse.Length();
  impulse = m_impulse - oldImpulse;
  vB += m_invMass2 * impulse;
  wB += m_invI2 * Vectex::Cross(m_rB, impulse);
  data.velocities[m_indexB] = {vB, wB};
}

void MouseJoint::Draw(DebugDraw& draw) const {
  const Vector2 p1 = GetAnchorA();
  const Vector2 p2 = GetAnchorB();
  draw.DrawPoint(p1, 4.0f, Color(0.0f, 1.0f, 0.0f));
  draw.DrawPoint(p2, 4.0f, Color(0.0f, 1.0f, 0.0f));
  draw.DrawSegment(p1, p2, Color(0.8f, 0.8f, 0.8f));
}

}  // namespace physics
