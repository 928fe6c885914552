/*
 * Solves a joint that pins an anchor point and a relative angle between two bodies.
 * InitVelocityConstraints must run first in a step: it caches the arms, the inverse mass and the
 * spring terms that SolveVelocityConstraints then reads on each pass. m_impulse accumulates over
 * those passes and seeds the next step when warm starting is on. SolvePositionConstraints works on
 * positions instead and rebuilds its arms and matrix from the current angles.
 */
#include "physics/WeldJoint.h"

#include <cmath>

#include "physics/Body.h"
#include "physics/Math.h"
#include "physics/Settings.h"

namespace physics {

void WeldJointDef::Initialize(Body* bA, Body* bB, Vector2 anchor) {
  SetBodiesAndAnchors(bA, bB, anchor, anchor);
  // The current relative angle becomes the rest angle, so the joint starts with no angular error.
  referenceAngle = bB->GetAngle() - bA->GetAngle();
}

WeldJoint::WeldJoint(const WeldJointDef& def)
    : AnchoredJoint(def, def.localAnchorA, def.localAnchorB),
      m_referenceAngle(def.referenceAngle),
      m_stiffness(def.stiffness),
      m_damping(def.damping) {}

// Builds the symmetric matrix that turns an impulse (x, y, angular) into a change of relative
// velocity at the anchor. With mA = mB = 1, iA = iB = 2, rA = (0, 0) and rB = (1, 0), K.ey.y is 1
// + 1 + 0 + 2 = 4, K.ez.y is 2 and K.ez.z is 4.
Mat33 WeldJoint::Stiffness(Vector2 rA, Vector2 rB) const {
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;
  Mat33 K;
  K.ex.x = mA + mB + rA.y * rA.y * iA + rB.y * rB.y * iB;
  K.ey.x = -rA.y * rA.x * iA - rB.y * rB.x * iB;
  K.ez.x = -rA.y * iA - rB.y * iB;
  K.ex.y = K.ey.x;
  K.ey.y = mA + mB + rA.x * rA.x * iA + rB.x * rB.x * iB;
  K.ez.y = rA.x * iA + rB.x * iB;
  K.ex.z = K.ez.x;
  K.ey.z = K.ez.y;
  K.ez.z = iA + iB;
  return K;
}

void WeldJoint::InitVelocityConstraints(const SolverData& data) {
  auto [cA, aA, vA, wA, cB, aB, vB, wB, qA, qB, rA, rB] = BeginVelocitySolve(data);
  m_rA = rA;
  m_rB = rB;
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;
  const Mat33 K = Stiffness(m_rA, m_rB);

  if (m_stiffness > 0.0f) {
    K.GetInverse22(m_mass);
    float invM = iA + iB;
    const float C = aB - aA - m_referenceAngle;
    const float h = data.step.dt;
    // Softens the angular row. With h = 0.1, stiffness 100 and no damping, the product is 0.1 * (0
    // + 10) = 1, so m_gamma is 1; an angle error of 0.05 then gives a bias of 0.5.
    m_gamma = h * (m_damping + h * m_stiffness);
    m_gamma = m_gamma != 0.0f ? 1.0f / m_gamma : 0.0f;
    m_bias = C * h * m_stiffness * m_gamma;
    invM += m_gamma;
    // Must follow GetInverse22, which writes into the same matrix.
    m_mass.ez.z = invM != 0.0f ? 1.0f / invM : 0.0f;
  } else if (K.ez.z == 0.0f) {
    // Neither body can rotate here, so K's third row and column are zero and it has no full 3x3
    // inverse.
    K.GetInverse22(m_mass);
    m_gamma = 0.0f;
    m_bias = 0.0f;
  } else {
    K.GetSymInverse33(m_mass);
    m_gamma = 0.0f;
    m_bias = 0.0f;
  }

  if (data.step.warmStarting) {
    // The last impulse is rescaled for a changed step length before it is applied again.
    m_impulse = data.step.dtRatio * m_impulse;
    const Vector2 P(m_impulse.x, m_impulse.y);
    vA -= mA * P;
    wA -= iA * (Vectex::Cross(m_rA, P) + m_impulse.z);
    vB += mB * P;
    wB += iB * (Vectex::Cross(m_rB, P) + m_impulse.z);
  } else {
    m_impulse = Vec3();
  }
  StoreVelocities(data, vA, wA, vB, wB);
}

void WeldJoint::SolveVelocityConstraints(const SolverData& data) {
  auto [vA, wA, vB, wB] = LoadVelocities(data);
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;

  if (m_stiffness > 0.0f) {
    const float Cdot2 = wB - wA;
    // The accumulated impulse feeds back through m_gamma, so the spring settles at a force instead
    // of forcing the angle.
    const float impulse2 = -m_mass.ez.z * (Cdot2 + m_bias + m_gamma * m_impulse.z);
    m_impulse.z += impulse2;
    wA -= iA * impulse2;
    wB += iB * impulse2;
    // Read after the angular impulse, so the point row corrects the spin it has just added.
    const Vector2 Cdot1 = vB + Vectex::Cross(wB, m_rB) - vA - Vectex::Cross(wA, m_rA);
    const Vector2 impulse1 = -Math::Mul22(m_mass, Cdot1);
    m_impulse.x += impulse1.x;
    m_impulse.y += impulse1.y;
    vA -= mA * impulse1;
    wA -= iA * Vectex::Cross(m_rA, impulse1);
    vB += mB * impulse1;
    wB += iB * Vectex::Cross(m_rB, impulse1);
  } else {
    const Vector2 Cdot1 = vB + Vectex::Cross(wB, m_rB) - vA - Vectex::Cross(wA, m_rA);
    const float Cdot2 = wB - wA;
    const Vec3 impulse = -Math::Mul(m_mass, Vec3(Cdot1.x, Cdot1.y, Cdot2));
    m_impulse += impulse;
    const Vector2 P(impulse.x, impulse.y);
    vA -= mA * P;
    wA -= iA * (Vectex::Cross(m_rA, P) + impulse.z);
    vB += mB * P;
    wB += iB * (Vectex::Cross(m_rB, P) + impulse.z);
  }
  StoreVelocities(data, vA, wA, vB, wB);
}

bool WeldJoint::SolvePositionConstraints(const SolverData& data) {
  auto [cA, aA, cB, aB] = LoadPositions(data);
  const auto [qA, qB, rA, rB] = ArmsAt(aA, aB);
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;
  const Mat33 K = Stiffness(rA, rB);
  float positionError;
  float angularError;
  if (m_stiffness > 0.0f) {
    const Vector2 C1 = cB + rB - cA - rA;
    positionError = C1.Length();
    // A sprung angle is meant to deviate, so it does not count as an error.
    angularError = 0.0f;
    const Vector2 P = -K.Solve22(C1);
    cA -= mA * P;
    aA -= iA * Vectex::Cross(rA, P);
    cB += mB * P;
    aB += iB * Vectex::Cross(rB, P);
  } else {
    const Vector2 C1 = cB + rB - cA - rA;
    const float C2 = aB - aA - m_referenceAngle;
    positionError = C1.Length();
    angularError = std::fabs(C2);
    Vec3 impulse;
    if (K.ez.z > 0.0f) {
      impulse = -K.Solve33(Vec3(C1.x, C1.y, C2));
    } else {
      const Vector2 impulse2 = -K.Solve22(C1);
      impulse = Vec3(impulse2.x, impulse2.y, 0.0f);
    }
    const Vector2 P(impulse.x, impulse.y);
    cA -= mA * P;
    aA -= iA * (Vectex::Cross(rA, P) + impulse.z);
    cB += mB * P;
    aB += iB * (Vectex::Cross(rB, P) + impulse.z);
  }
  StorePositions(data, cA, aA, cB, aB);
  // Both errors were measured before the correction, so a pass that moves the bodies into
  // tolerance can still return false.
  return positionError <= Settings::LinearSlop && angularError <= Settings::AngularSlop;
}

}  // namespace physics
