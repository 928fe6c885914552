#include "physics/Joint.h"

#include "physics/Body.h"
#include "physics/DebugDraw.h"
#include "physics/Math.h"

namespace physics {

Joint::Joint(const JointDef& def)
    : UserData(def.UserData), m_collideConnected(def.collideConnected), m_bodyA(def.bodyA), m_bodyB(def.bodyB) {}

void Joint::Draw(DebugDraw& draw) const {
  const Color color(0.5f, 0.8f, 0.8f);
  const Vector2 x1 = m_bodyA->GetTransform().p;
  const Vector2 x2 = m_bodyB->GetTransform().p;
  const Vector2 p1 = GetAnchorA();
  const Vector2 p2 = GetAnchorB();
  draw.DrawSegment(x1, p1, color);
  draw.DrawSegment(p1, p2, color);
  draw.DrawSegment(x2, p2, color);
}

namespace {

float CombinedMass(float mA, float mB) {
  if (mA > 0.0f && mB > 0.0f) return mA * mB / (mA + mB);
  return mA > 0.0f ? mA : mB;
}

constexpr float kTwoPi = 6.2831855f;

}  // namespace

void Joint::LinearStiffness(float& stiffness, float& damping, float frequencyHz, float dampingRatio,
                            const Body* bodyA, const Body* bodyB) {
  const float m = CombinedMass(bodyA->GetMass(), bodyB->GetMass());
  const float omega = kTwoPi * frequencyHz;
  stiffness = m * omega * omega;
  damping = 2.0f * m * dampingRatio * omega;
}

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
