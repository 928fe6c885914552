// `ContactSolver`: the sequential-impulse solver of an island's contacts, with
// friction, restitution above the velocity threshold, tangent speed and the
// two-point block solver. Built and discarded inside one island solve; reads
// the contacts' manifolds and writes the impulses back for warm starting.
#pragma once

#include <array>
#include <vector>

#include "physics/Manifold.h"
#include "physics/Mat33.h"
#include "physics/TimeStep.h"

namespace physics {

class Contact;

struct VelocityConstraintPoint {
  Vector2 rA, rB;
  float normalImpulse = 0.0f;
  float tangentImpulse = 0.0f;
  float normalMass = 0.0f;
  float tangentMass = 0.0f;
  float velocityBias = 0.0f;
};

struct ContactVelocityConstraint {
  std::array<VelocityConstraintPoint, Settings::MaxManifoldPoints> points{};
  Vector2 normal;
  Mat22 normalMass;
  Mat22 K;
  int indexA = 0, indexB = 0;
  float invMassA = 0.0f, invMassB = 0.0f;
  float invIA = 0.0f, invIB = 0.0f;
  float friction = 0.0f;
  float restitution = 0.0f;
  float tangentSpeed = 0.0f;
  int pointCount = 0;
  int contactIndex = 0;
};

struct ContactPositionConstraint {
  std::array<Vector2, Settings::MaxManifoldPoints> localPoints{};
  Vector2 localNormal;
  Vector2 localPoint;
  int indexA = 0, indexB = 0;
  float invMassA = 0.0f, invMassB = 0.0f;
  Vector2 localCenterA, localCenterB;
  float invIA = 0.0f, invIB = 0.0f;
  ManifoldType type = ManifoldType::Circles;
  float radiusA = 0.0f, radiusB = 0.0f;
  int pointCount = 0;
};

struct ContactSolverDef {
  TimeStep step;
  Contact** contacts = nullptr;
  int count = 0;
  Position* positions = nullptr;
  Velocity* velocities = nullptr;
};

class ContactSolver {
 public:
  explicit ContactSolver(const ContactSolverDef& def);

  void InitializeVelocityConstraints();
  void WarmStart();
  void SolveVelocityConstraints();
  void StoreImpulses();
  bool SolvePositionConstraints();
  bool SolveTOIPositionConstraints(int toiIndexA, int toiIndexB);

  TimeStep m_step;
  Position* m_positions;
  Velocity* m_velocities;
  std::vector<ContactPositionConstraint> m_positionConstraints;
  std::vector<ContactVelocityConstraint> m_velocityConstraints;
  Contact** m_contacts;
  int m_count;
};

}  // namespace physics
