// `Island`: a group of bodies connected by touching contacts and joints,
// solved together: velocities integrated, constraints solved, positions
// integrated and written back, and the island put to sleep when it rests.
// Built and discarded by the world's dynamics; refers to, never owns, its
// bodies, contacts and joints.
#pragma once

#include <vector>

#include "physics/TimeStep.h"
#include "physics/Vector2.h"

namespace physics {

class Body;
class Contact;
class ContactListener;
class Joint;
struct ContactVelocityConstraint;

class Island {
 public:
  Island(int bodyCapacity, int contactCapacity, int jointCapacity, ContactListener* listener);

  void Clear() {
    m_bodyCount = 0;
    m_contactCount = 0;
    m_jointCount = 0;
  }
  void Add(Body* body);
  void Add(Contact* contact) { m_contacts[static_cast<std::size_t>(m_contactCount++)] = contact; }
  void Add(Joint* joint) { m_joints[static_cast<std::size_t>(m_jointCount++)] = joint; }

  void Solve(const TimeStep& step, Vector2 gravity, bool allowSleep);
  void SolveTOI(const TimeStep& subStep, int toiIndexA, int toiIndexB);
  void Report(const std::vector<ContactVelocityConstraint>& constraints);

  int m_bodyCapacity;
  int m_contactCapacity;
  std::vector<Contact*> m_contacts;
  std::vector<Joint*> m_joints;
  ContactListener* m_listener;
  std::vector<Position> m_positions;
  std::vector<Velocity> m_velocities;
  std::vector<Body*> m_bodies;
  int m_bodyCount = 0;
  int m_contactCount = 0;
  int m_jointCount = 0;

 private:
  void IntegratePositions(float h);
};

}  // namespace physics
