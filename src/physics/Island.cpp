/*
 * Advances one group of connected bodies through a step, working on copies of their positions and
 * velocities held in arrays indexed by each body's island index. The contact solver and the joints
 * get pointers to those same arrays, so each constraint works on what the ones before it left
 * there. A full step applies forces, solves velocities, moves the bodies, corrects positions,
 * writes back and then decides about sleep. The time-of-impact step corrects positions first and
 * leaves out forces, joints and sleep. Bodies, contacts and joints must be added before either
 * solve runs.
 */
#include "physics/Island.h"

#include <cmath>

#include "physics/Body.h"
#include "physics/Contact.h"
#include "physics/ContactListener.h"
#include "physics/ContactSolver.h"
#include "physics/Joint.h"
#include "physics/Math.h"
#include "physics/Settings.h"

namespace physics {

Island::Island(int bodyCapacity, int contactCapacity, int jointCapacity, ContactListener* listener)
    : m_bodyCapacity(bodyCapacity),
      m_contactCapacity(contactCapacity),
      m_contacts(static_cast<std::size_t>(contactCapacity)),
      m_joints(static_cast<std::size_t>(jointCapacity)),
      m_listener(listener),
      m_positions(static_cast<std::size_t>(bodyCapacity)),
      m_velocities(static_cast<std::size_t>(bodyCapacity)),
      m_bodies(static_cast<std::size_t>(bodyCapacity)) {}

// The index stored in the body is its row in the position and velocity arrays, which joints later
// read back through it. The arrays are sized once in the constructor, so no more than the body
// capacity may be added between two clears.
void Island::Add(Body* body) {
  body->m_islandIndex = m_bodyCount;
  m_bodies[static_cast<std::size_t>(m_bodyCount++)] = body;
}

void Island::IntegratePositions(float h) {
  for (int i = 0; i < m_bodyCount; ++i) {
    Vector2 c = m_positions[i].c;
    float a = m_positions[i].a;
    Vector2 v = m_velocities[i].v;
    float w = m_velocities[i].w;
    // Clamp what one step may move, so a huge velocity cannot tunnel or blow up.
    const Vector2 translation = h * v;
    // The velocity itself is scaled, not just the movement, so the lowered value is also what gets
    // written back to the body. If h * v is twice the greatest translation, v is halved. The test
    // compares squares, so the root is taken only when the clamp applies.
    if (Dot(translation, translation) > Settings::MaxTranslationSquared) {
      v *= Settings::MaxTranslation / translation.Length();
    }
    const float rotation = h * w;
    if (rotation * rotation > Settings::MaxRotationSquared) w *= Settings::MaxRotation / std::fabs(rotation);
    c += h * v;
    a += h * w;
    m_positions[i] = {c, a};
    m_velocities[i] = {v, w};
  }
}

void Island::Solve(const TimeStep& step, Vector2 gravity, bool allowSleep) {
  const float h = step.dt;
  for (int i = 0; i < m_bodyCount; ++i) {
    Body* b = m_bodies[i];
    Vector2 v = b->m_linearVelocity;
    float w = b->m_angularVelocity;
    // The sweep's start must be saved before the solve overwrites its end, so that c0 to c spans
    // exactly this step.
    b->m_sweep.c0 = b->m_sweep.c;
    b->m_sweep.a0 = b->m_sweep.a;
    if (b->GetType() == BodyType::Dynamic) {
      // Gravity is multiplied by the mass and then by its inverse, so it accelerates light and
      // heavy bodies alike, while the applied force is divided by the mass.
      v += h * b->m_invMass * (b->m_gravityScale * b->m_mass * gravity + b->m_force);
      w += h * b->m_invI * b->m_torque;
      // Dividing by 1 + h * damping keeps the factor positive however strong the damping: h = 0.5
      // with damping 4 gives 1/3, where 1 - h * damping would give -1 and reverse the motion.
      v *= 1.0f / (1.0f + h * b->m_linearDamping);
      w *= 1.0f / (1.0f + h * b->m_angularDamping);
    }
    m_positions[i] = {b->m_sweep.c, b->m_sweep.a};
    m_velocities[i] = {v, w};
  }

  SolverData solverData;
  solverData.step = step;
  solverData.positions = m_positions.data();
  solverData.velocities = m_velocities.data();

  ContactSolverDef def;
  def.step = step;
  def.contacts = m_contacts.data();
  def.count = m_contactCount;
  def.positions = m_positions.data();
  def.velocities = m_velocities.data();
  ContactSolver contactSolver(def);
  contactSolver.InitializeVelocityConstraints();
  if (step.warmStarting) contactSolver.WarmStart();
  for (int i = 0; i < m_jointCount; ++i) m_joints[i]->InitVelocityConstraints(solverData);

  for (int it = 0; it < step.velocityIterations; ++it) {
    // Joints go first in each iteration, so contacts have the last word on the velocities.
    for (int j = 0; j < m_jointCount; ++j) m_joints[j]->SolveVelocityConstraints(solverData);
    contactSolver.SolveVelocityConstraints();
  }
  // The impulses are final only after the last velocity iteration.
  contactSolver.StoreImpulses();

  IntegratePositions(h);

  bool positionSolved = false;
  for (int it = 0; it < step.positionIterations; ++it) {
    const bool contactsOkay = contactSolver.SolvePositionConstraints();
    bool jointsOkay = true;
    for (int j = 0; j < m_jointCount; ++j) {
      // The result goes into a variable of its own so that every joint is solved. Calling this on
      // the right of && would skip the remaining joints once one had failed.
      const bool jointOkay = m_joints[j]->SolvePositionConstraints(solverData);
      jointsOkay = jointsOkay && jointOkay;
    }
    if (contactsOkay && jointsOkay) {
      positionSolved = true;
      break;
    }
  }

  for (int i = 0; i < m_bodyCount; ++i) {
    Body* body = m_bodies[i];
    body->m_sweep.c = m_positions[i].c;
    body->m_sweep.a = m_positions[i].a;
    body->m_linearVelocity = m_velocities[i].v;
    body->m_angularVelocity = m_velocities[i].w;
    body->SynchronizeTransform();
  }

  Report(contactSolver.m_velocityConstraints);

  if (!allowSleep) return;
  // Starts at the largest finite float, so the first body that is not static sets the minimum.
  float minSleepTime = 3.4028235e38f;
  constexpr float linTolSqr = Settings::LinearSleepTolerance * Settings::LinearSleepTolerance;
  constexpr float angTolSqr = Settings::AngularSleepTolerance * Settings::AngularSleepTolerance;
  for (int i = 0; i < m_bodyCount; ++i) {
    Body* b = m_bodies[i];
    if (b->GetType() == BodyType::Static) continue;
    // One body that moves, or that may not sleep, brings the minimum to zero and keeps the whole
    // island awake. Otherwise the body that came to rest last decides: times of 0.6 and 0.2 give
    // 0.2.
    if (!b->HasFlag(BodyFlags::AutoSleep) || b->m_angularVelocity * b->m_angularVelocity > angTolSqr ||
        Dot(b->m_linearVelocity, b->m_linearVelocity) > linTolSqr) {
      b->m_sleepTime = 0.0f;
      minSleepTime = 0.0f;
    } else {
      b->m_sleepTime += h;
      minSleepTime = Math::Min(minSleepTime, b->m_sleepTime);
    }
  }
  // Bodies sleep only together, and only if a position iteration met its tolerance. With no
  // position iterations the flag stays false and the island stays awake.
  if (minSleepTime >= Settings::TimeToSleep && positionSolved) {
    for (int i = 0; i < m_bodyCount; ++i) m_bodies[i]->SetAwake(false);
  }
}

// Both indices are rows in this island's arrays, not world indices. Velocities are taken as they
// are, without gravity, forces or damping.
void Island::SolveTOI(const TimeStep& subStep, int toiIndexA, int toiIndexB) {
  for (int i = 0; i < m_bodyCount; ++i) {
    const Body* b = m_bodies[i];
    m_positions[i] = {b->m_sweep.c, b->m_sweep.a};
    m_velocities[i] = {b->m_linearVelocity, b->m_angularVelocity};
  }
  ContactSolverDef def;
  def.contacts = m_contacts.data();
  def.count = m_contactCount;
  def.step = subStep;
  def.positions = m_positions.data();
  def.velocities = m_velocities.data();
  ContactSolver contactSolver(def);

  for (int i = 0; i < subStep.positionIterations; ++i) {
    if (contactSolver.SolveTOIPositionConstraints(toiIndexA, toiIndexB)) break;
  }
  // The two bodies restart their sweeps at the time of impact.
  m_bodies[toiIndexA]->m_sweep.c0 = m_positions[toiIndexA].c;
  m_bodies[toiIndexA]->m_sweep.a0 = m_positions[toiIndexA].a;
  m_bodies[toiIndexB]->m_sweep.c0 = m_positions[toiIndexB].c;
  m_bodies[toiIndexB]->m_sweep.a0 = m_positions[toiIndexB].a;

  // Has to follow the position correction, so that the constraints are set up from the corrected
  // positions. Impulses are neither warm started nor stored here.
  contactSolver.InitializeVelocityConstraints();
  for (int i = 0; i < subStep.velocityIterations; ++i) contactSolver.SolveVelocityConstraints();

  IntegratePositions(subStep.dt);
  for (int i = 0; i < m_bodyCount; ++i) {
    Body* body = m_bodies[i];
    body->m_sweep.c = m_positions[i].c;
    body->m_sweep.a = m_positions[i].a;
    body->m_linearVelocity = m_velocities[i].v;
    body->m_angularVelocity = m_velocities[i].w;
    body->SynchronizeTransform();
  }
  Report(contactSolver.m_velocityConstraints);
}

// Constraint i must belong to contact i; both callers pass the solver's constraints, built from
// the same contact array. Without a listener nothing is gathered.
void Island::Report(const std::vector<ContactVelocityConstraint>& constraints) {
  if (m_listener == nullptr) return;
  for (int i = 0; i < m_contactCount; ++i) {
    const ContactVelocityConstraint& vc = constraints[static_cast<std::size_t>(i)];
    ContactImpulse impulse;
    impulse.count = vc.pointCount;
    for (int j = 0; j < vc.pointCount; ++j) {
      impulse.normalImpulses[j] = vc.points[j].normalImpulse;
      impulse.tangentImpulses[j] = vc.points[j].tangentImpulse;
    }
    m_listener->PostSolve(m_contacts[i], impulse);
  }
}

}  // namespace physics
