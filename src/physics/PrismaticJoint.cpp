/*
 * Lets body B slide along an axis fixed in body A while holding the sideways offset and the
 * relative angle. InitVelocityConstraints caches the world axes, lever arms and masses, and
 * applies the previous impulses; SolveVelocityConstraints reuses that cache.
 * SolvePositionConstraints works everything out again, because the poses have moved since. In
 * m_impulse, x acts along m_perp and y is the angular part; motor and limits act along m_axis.
 */
#include "physics/PrismaticJoint.h"

#include <cmath>

#include "physics/Body.h"
#include "physics/Math.h"
#include "physics/Settings.h"

namespace physics {
namespace {

// A vector too short to normalize is returned as it is, which avoids dividing by almost zero.
Vector2 Normalized(Vector2 v) {
  const float length = v.Length();
  return length < Settings::FltEpsilon ? v : v * (1.0f / length);
}

}  // namespace

// `anchor` and `axis` are in world space. Taking the current angle difference as reference makes
// the present pose free of angular error.
void PrismaticJointDef::Initialize(Body* bA, Body* bB, Vector2 anchor, Vector2 axis) {
  SetBodiesAndAnchors(bA, bB, anchor, anchor);
  localAxisA = bA->GetLocalVector(axis);
  referenceAngle = bB->GetAngle() - bA->GetAngle();
}

PrismaticJoint::PrismaticJoint(const PrismaticJointDef& def)
    : LimitedMotorJoint(def, def.enableLimit, def.lowerTranslation, def.upperTranslation, def.enableMotor,
                        def.maxMotorForce, def.motorSpeed),
      m_localXAxisA(Normalized(def.localAxisA)),
      m_referenceAngle(def.referenceAngle) {
  // The local axis turned by 90 degrees, the direction in which sliding is blocked.
  m_localYAxisA = Vectex::Cross(1.0f, m_localXAxisA);
}

Vector2 PrismaticJoint::GetReactionForce(float inv_dt) const {
  return inv_dt * (m_impulse.x * m_perp + (m_motorImpulse + m_lowerImpulse - m_upperImpulse) * m_axis);
}

void PrismaticJoint::InitVelocityConstraints(const SolverData& data) {
  auto [cA, aA, vA, wA, cB, aB, vB, wB, qA, qB, rA, rB] = BeginVelocitySolve(data);
  const Vector2 d = (cB - cA) + rB - rA;
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;

  m_axis = Math::Mul(qA, m_localXAxisA);
  // A's arm reaches to B's anchor (d + rA) rather than to its own, because the axis turns with A
  // and sweeps that point along.
  m_a1 = Vectex::Cross(d + rA, m_axis);
  m_a2 = Vectex::Cross(rB, m_axis);
  m_axialMass = mA + mB + iA * m_a1 * m_a1 + iB * m_a2 * m_a2;
  if (m_axialMass > 0.0f) m_axialMass = 1.0f / m_axialMass;

  m_perp = Math::Mul(qA, m_localYAxisA);
  m_s1 = Vectex::Cross(d + rA, m_perp);
  m_s2 = Vectex::Cross(rB, m_perp);
  const float k11 = mA + mB + iA * m_s1 * m_s1 + iB * m_s2 * m_s2;
  const float k12 = iA * m_s1 + iB * m_s2;
  float k22 = iA + iB;
  // A zero here would make the whole matrix singular, and Solve would then return 0 and lose the
  // sideways correction too. The value 1 has no other effect, since both inverse inertias are 0.
  if (k22 == 0.0f) k22 = 1.0f;  // both rotations fixed
  m_K = Mat22({k11, k12}, {k12, k22});

  if (m_enableLimit) {
    m_translation = Dot(m_axis, d);
  } else {
    ResetLimitImpulses();
  }
  // Cleared so that a motor switched off does not push on through warm starting.
  if (!m_enableMotor) m_motorImpulse = 0.0f;

  if (data.step.warmStarting) {
    m_impulse *= data.step.dtRatio;
    ScaleLimitMotorImpulses(data.step.dtRatio);
    const float axialImpulse = m_motorImpulse + m_lowerImpulse - m_upperImpulse;
    const Vector2 P = m_impulse.x * m_perp + axialImpulse * m_axis;
    // Torque of the combined impulse: each linear part times its arm, plus the pure angular part.
    const float LA = m_impulse.x * m_s1 + m_impulse.y + axialImpulse * m_a1;
    const float LB = m_impulse.x * m_s2 + m_impulse.y + axialImpulse * m_a2;
    vA -= mA * P;
    wA -= iA * LA;
    vB += mB * P;
    wB += iB * LB;
  } else {
    m_impulse = Vector2();
    m_motorImpulse = 0.0f;
    ResetLimitImpulses();
  }
  StoreVelocities(data, vA, wA, vB, wB);
}

void PrismaticJoint::SolveVelocityConstraints(const SolverData& data) {
  auto [vA, wA, vB, wB] = LoadVelocities(data);
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;

  // Applies an impulse along the axis, in opposite directions on A and B; `sign` of -1 reverses
  // both.
  auto applyAxial = [&](float impulse, float sign) {
    const Vector2 P = impulse * m_axis;
    const float LA = impulse * m_a1;
    const float LB = impulse * m_a2;
    vA -= sign * mA * P;
    wA -= sign * iA * LA;
    vB += sign * mB * P;
    wB += sign * iB * LB;
  };

  // Both lambdas read the velocities by reference, so a call sees the impulses applied before it.
  // The second one swaps the bodies.
  auto speedAwayFromA = [&] { return AxialSpeed(m_axis, vA, wA, m_a1, vB, wB, m_a2); };
  auto speedAwayFromB = [&] { return AxialSpeed(m_axis, vB, wB, m_a2, vA, wA, m_a1); };

  // Motor and limit come before the sideways and angular block, so the hard constraint has the
  // last word in each iteration.
  if (m_enableMotor) {
    const float Cdot = speedAwayFromA();
    applyAxial(ClampMotorImpulse(m_axialMass * (m_motorSpeed - Cdot), data.step), 1.0f);
  }
  if (m_enableLimit) SolveLimit(m_translation, m_axialMass, data.step, speedAwayFromA, speedAwayFromB, applyAxial);
  {
    const Vector2 Cdot(AxialSpeed(m_perp, vA, wA, m_s1, vB, wB, m_s2), wB - wA);
    // Equality constraint: the impulse may take either sign and is accumulated without a clamp.
    const Vector2 df = m_K.Solve(-Cdot);
    m_impulse += df;
    const Vector2 P = df.x * m_perp;
    const float LA = df.x * m_s1 + df.y;
    const float LB = df.x * m_s2 + df.y;
    vA -= mA * P;
    wA -= iA * LA;
    vB += mB * P;
    wB += iB * LB;
  }
  StoreVelocities(data, vA, wA, vB, wB);
}

bool PrismaticJoint::SolvePositionConstraints(const SolverData& data) {
  auto [cA, aA, cB, aB] = LoadPositions(data);
  const auto [qA, qB, rA, rB] = ArmsAt(aA, aB);
  const float mA = m_invMass1, mB = m_invMass2, iA = m_invI1, iB = m_invI2;
  const Vector2 d = cB + rB - cA - rA;
  const Vector2 axis = Math::Mul(qA, m_localXAxisA);
  const float a1 = Vectex::Cross(d + rA, axis);
  const float a2 = Vectex::Cross(rB, axis);
  const Vector2 perp = Math::Mul(qA, m_localYAxisA);
  const float s1 = Vectex::Cross(d + rA, perp);
  const float s2 = Vectex::Cross(rB, perp);

  const Vector2 C1(Dot(perp, d), aB - aA - m_referenceAngle);
  float linearError = std::fabs(C1.x);
  const float angularError = std::fabs(C1.y);
  bool active = false;
  float C2 = 0.0f;
  if (m_enableLimit) {
    if (const std::optional<float> limitError = TranslationLimitError(Dot(axis, d))) {
      C2 = *limitError;
      // The limit counts as linear error, so a joint outside its range is not reported as solved.
      linearError = Math::Max(linearError, std::fabs(C2));
      active = true;
    }
  }

  Vec3 impulse;
  const float k11 = mA + mB + iA * s1 * s1 + iB * s2 * s2;
  const float k12 = iA * s1 + iB * s2;
  float k22 = iA + iB;
  if (k22 == 0.0f) k22 = 1.0f;
  // With a limit violated, all three errors are solved together, because a correction along the
  // axis also disturbs the other two through the lever arms.
  if (active) {
    const float k13 = iA * s1 * a1 + iB * s2 * a2;
    const float k23 = iA * a1 + iB * a2;
    const float k33 = mA + mB + iA * a1 * a1 + iB * a2 * a2;
    const Mat33 K(Vec3(k11, k12, k13), Vec3(k12, k22, k23), Vec3(k13, k23, k33));
    impulse = K.Solve33(-Vec3(C1.x, C1.y, C2));
  } else {
    const Mat22 K({k11, k12}, {k12, k22});
    // With both inverse masses 1 and no rotation, k11 is 2: a sideways error of 0.1 gives an
    // impulse of -0.05, and each body moves 0.05 to close the gap.
    const Vector2 impulse1 = K.Solve(-C1);
    impulse = Vec3(impulse1.x, impulse1.y, 0.0f);
  }
  const Vector2 P = impulse.x * perp + impulse.z * axis;
  const float LA = impulse.x * s1 + impulse.y + impulse.z * a1;
  const float LB = impulse.x * s2 + impulse.y + impulse.z * a2;
  cA -= mA * P;
  aA -= iA * LA;
  cB += mB * P;
  aB += iB * LB;
  StorePositions(data, cA, aA, cB, aB);
  // The errors were measured before this correction, so the result describes the pose on entry.
  return linearError <= Settings::LinearSlop && angularError <= Settings::AngularSlop;
}

}  // namespace physics
