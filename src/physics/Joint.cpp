/*
 * Holds what the joint kinds have in common: building a joint from its definition, copying body
 * data before a solve, waking, debug drawing, and turning a frequency and damping ratio into
 * spring constants. The factory checks the bodies once, and the code after it uses both body
 * pointers without testing them. Solver rows are found through the island indices copied here, so
 * these must be refreshed for each solve.
 */
#include "physics/Joint.h"

#include "physics/Body.h"
#include "physics/DebugDraw.h"
#include "physics/DistanceJoint.h"
#include "physics/FrictionJoint.h"
#include "physics/GearJoint.h"
#include "physics/Math.h"
#include "physics/MouseJoint.h"
#include "physics/PhysicsException.h"
#include "physics/PrismaticJoint.h"
#include "physics/PulleyJoint.h"
#include "physics/RevoluteJoint.h"
#include "physics/WeldJoint.h"
#include "physics/WheelJoint.h"

namespace physics {

// The conversion uses the bodies' transforms at the time of the call, so both bodies must be set
// and already placed where the anchors are meant.
void AnchoredJointDef::SetBodiesAndAnchors(Body* bA, Body* bB, Vector2 anchorA, Vector2 anchorB) {
  bodyA = bA;
  bodyB = bB;
  localAnchorA = bA->GetLocalPoint(anchorA);
  localAnchorB = bB->GetLocalPoint(anchorB);
}

Joint::Joint(const JointDef& def)
    : UserData(def.UserData), m_collideConnected(def.collideConnected), m_bodyA(def.bodyA), m_bodyB(def.bodyB) {}

// The class of the definition picks the joint, and the first cast that matches wins. A definition
// derived from a listed one would therefore build its base's joint unless tested earlier. The
// caller owns the result, which is not yet linked into either body's joint list.
std::unique_ptr<Joint> Joint::Create(JointDef& def) {
  if (def.bodyA == nullptr || def.bodyB == nullptr) throw PhysicsException("JointDef: bodyA and bodyB must be set");
  if (auto* d = dynamic_cast<DistanceJointDef*>(&def)) return std::make_unique<DistanceJoint>(*d);
  if (auto* d = dynamic_cast<MouseJointDef*>(&def)) return std::make_unique<MouseJoint>(*d);
  if (auto* d = dynamic_cast<PrismaticJointDef*>(&def)) return std::make_unique<PrismaticJoint>(*d);
  if (auto* d = dynamic_cast<RevoluteJointDef*>(&def)) return std::make_unique<RevoluteJoint>(*d);
  if (auto* d = dynamic_cast<PulleyJointDef*>(&def)) return std::make_unique<PulleyJoint>(*d);
  if (auto* d = dynamic_cast<GearJointDef*>(&def)) return std::make_unique<GearJoint>(*d);
  if (auto* d = dynamic_cast<WheelJointDef*>(&def)) return std::make_unique<WheelJoint>(*d);
  if (auto* d = dynamic_cast<WeldJointDef*>(&def)) return std::make_unique<WeldJoint>(*d);
  if (auto* d = dynamic_cast<FrictionJointDef*>(&def)) return std::make_unique<FrictionJoint>(*d);
  throw PhysicsException("JointDef '" + def.TypeName() + "' is not implemented.");
}

AnchoredJoint::AnchoredJoint(const JointDef& def, Vector2 localAnchorA, Vector2 localAnchorB)
    : Joint(def), m_localAnchorA(localAnchorA), m_localAnchorB(localAnchorB) {}

Vector2 AnchoredJoint::GetAnchorA() const { return m_bodyA->GetWorldPoint(m_localAnchorA); }
Vector2 AnchoredJoint::GetAnchorB() const { return m_bodyB->GetWorldPoint(m_localAnchorB); }

// The indices hold only for the island the bodies were last added to. Masses and centres are
// copied along with them, so a change made between steps takes effect at the next solve.
void Joint::PrepareBodies() {
  m_indexA = m_bodyA->m_islandIndex;
  m_indexB = m_bodyB->m_islandIndex;
  m_localCenter1 = m_bodyA->m_sweep.localCenter;
  m_localCenter2 = m_bodyB->m_sweep.localCenter;
  m_invMass1 = m_bodyA->m_invMass;
  m_invMass2 = m_bodyB->m_invMass;
  m_invI1 = m_bodyA->m_invI;
  m_invI2 = m_bodyB->m_invI;
}

void Joint::WakeBodies() {
  m_bodyA->SetAwake(true);
  m_bodyB->SetAwake(true);
}

void Joint::Draw(DebugDraw& draw) const {
  const Color color(0.5f, 0.8f, 0.8f);
  const Vector2 x1 = m_bodyA->GetTransform().p;
  const Vector2 x2 = m_bodyB->GetTransform().p;
  const Vector2 p1 = GetAnchorA();
  const Vector2 p2 = GetAnchorB();
  draw.DrawSegment(x1, p1, color);
  // This middle segment shrinks to a point where the two anchors coincide, so for joints that pin
  // them together its length shows the error.
  draw.DrawSegment(p1, p2, color);
  draw.DrawSegment(x2, p2, color);
}

namespace {

// The reduced mass of two bodies moving against each other: 2 and 6 give 12 / 8 = 1.5. A mass of
// zero stands for a body that does not yield, so 2 and 0 give 2, and two zeros give 0 without
// dividing by zero.
float CombinedMass(float mA, float mB) {
  if (mA > 0.0f && mB > 0.0f) return mA * mB / (mA + mB);
  return mA > 0.0f ? mA : mB;
}

constexpr float kTwoPi = 6.2831855f;

}  // namespace

// Stiffness is m * omega^2 and damping 2 * m * ratio * omega. A combined mass of 1.5 at 1 Hz with
// ratio 0.5 gives omega 6.283, stiffness about 59.2 and damping about 9.42. A frequency of zero
// makes both zero.
void Joint::LinearStiffness(float& stiffness, float& damping, float frequencyHz, float dampingRatio,
                            const Body* bodyA, const Body* bodyB) {
  const float m = CombinedMass(bodyA->GetMass(), bodyB->GetMass());
  const float omega = kTwoPi * frequencyHz;
  stiffness = m * omega * omega;
  damping = 2.0f * m * dampingRatio * omega;
}

// The same spring formulas with rotational inertia in place of mass, for springs that act on the
// angle.
void Joint::AngularStiffness(float& stiffness, float& damping, float frequencyHz, float dampingRatio,
                             const Body* bodyA, const Body* bodyB) {
  const float IA = bodyA->GetInertia();
  const float IB = bodyB->GetInertia();
  const float I = CombinedMass(IA, IB);
  const float omega = kTwoPi * frequencyHz;
  stiffness = I * omega * omega;
  damping = 2.0f * I * dampingRatio * omega;
}

}  // namespace physics
