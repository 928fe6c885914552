// `World`: the root of the physics engine. Owns the bodies (and through them
// the fixtures), the joints and the contact manager. `Step` runs the contact
// phase only: pair search, touching updates and listener calls, then the
// changes deferred while it was locked. Bodies and fixtures destroyed through
// the world stay readable until the end of the next `Step`. Battle thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "physics/Body.h"
#include "physics/ContactManager.h"
#include "physics/DebugDraw.h"
#include "physics/Fixture.h"
#include "physics/Joint.h"
#include "physics/TimeStep.h"

namespace physics {

class World {
 public:
  World();
  explicit World(Vector2 gravity);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void Step(float dt, int velocityIterations, int positionIterations);

  // Throws `PhysicsException` for a non-finite position or angle.
  Body* CreateBody(const BodyDef& def);
  // Queued while locked; a body already destroyed is ignored.
  void DestroyBody(Body* body);
  // Both throw `PhysicsException` while the world is locked. The definition may
  // be completed by the joint (older spring parameters become stiffness).
  Joint* CreateJoint(JointDef& def);
  void DestroyJoint(Joint* joint);

  // callback(Fixture*) -> bool for each fixture proxy whose fat box overlaps
  // the box; false stops. The callback is not kept after the call.
  template <typename Callback>
  void QueryAABB(Callback&& callback, const AABB& aabb);
  // Fills `fixtures` with maxFixtures entries (null past the count found) and
  // returns the count; maxFixtures below 1 finds nothing.
  int QueryAABB(std::vector<Fixture*>& fixtures, const AABB& aabb, int maxFixtures);
  // callback(Fixture*, Vector2 point, Vector2 normal, float fraction) for every
  // fixture child the segment hits, in tree order, unclipped and unfiltered.
  template <typename Callback>
  void RayCast(Callback&& callback, Vector2 point1, Vector2 point2);

  void SetContactListener(ContactListener* listener) { m_contactManager.m_contactListener = listener; }
  void SetContactFilter(ContactFilter* filter) { m_contactManager.SetContactFilter(filter); }
  void SetDestructionListener(DestructionListener* listener) { m_destructionListener = listener; }
  void SetDebugDraw(DebugDraw* debugDraw);
  void DrawDebugData();
  void SetAllowSleeping(bool flag);
  bool GetAllowSleeping() const { return m_allowSleep; }
  void ClearForces();
  void SetGravity(Vector2 gravity) { m_gravity = gravity; }
  Vector2 GetGravity() const { return m_gravity; }

  Body* GetBodyList() const { return m_bodyList; }
  Joint* GetJointList() const { return m_jointList; }
  Contact* GetContactList() const { return m_contactManager.m_contactList; }
  int GetBodyCount() const { return m_bodyCount; }
  int GetJointCount() const { return m_jointCount; }
  int GetContactCount() const { return m_contactManager.m_contactCount; }
  bool IsLocked() const { return m_locked; }
  bool GetAutoClearGorces() const { return m_clearForces; }
  ContactManager& GetContactManager() { return m_contactManager; }
  const ContactManager& GetContactManager() const { return m_contactManager; }
  float GetInvDt0() const { return m_inv_dt0; }
  // Moves on whenever a fixture turns sensor or solid or a body's user data is
  // set: with the broad phase's revision it tells a cache of what each leaf
  // stands for that it still holds.
  std::uint64_t FixtureRevision() const { return m_fixtureRevision; }
  void NoteFixtureChange() { ++m_fixtureRevision; }

  // The dynamics of the classic design; `Step` never calls them.
  void Solve(const TimeStep& step);
  void SolveTOI(const TimeStep& step);

  bool m_clearForces = true;
  bool m_continuousPhysics = false;
  bool m_subStepping = false;
  bool m_warmStarting = true;
  std::function<void()> DrawDebugDataStub = [] {};
  bool m_allowSleep = true;
  bool m_newContacts = false;
  bool m_stepComplete = true;
  // Squared minimum move distance of `Body::SetTransform`; 0 turns it off.
  float minPhysicalMoveStepQ = 0.0f;

  std::vector<Body*> m_toCreateBody;
  std::vector<Fixture*> m_toCreateFixture;
  std::vector<Fixture*> m_toDestroyFixture;
  std::vector<std::pair<Body*, bool>> m_toSetEnabled;
  std::vector<Body*> m_toDestroyBody;

  // Engine-internal: keeps a detached fixture readable until the end of the next step.
  void Retire(std::unique_ptr<Fixture> fixture) { m_retired.fixtures.push_back(std::move(fixture)); }

 private:
  void ToCreateBody(Body* body);
  void DestroyBodyNow(Body* body);
  void DrainDeferred();
  void DrawShape(const Fixture& fixture, const Transform& xf, const Color& color);

  ContactManager m_contactManager;
  int m_bodyCount = 0;
  Body* m_bodyList = nullptr;
  DebugDraw* m_debugDraw = nullptr;
  DestructionListener* m_destructionListener = nullptr;
  Vector2 m_gravity;
  float m_inv_dt0 = 0.0f;
  int m_jointCount = 0;
  Joint* m_jointList = nullptr;
  bool m_locked = false;
  std::uint64_t m_fixtureRevision = 0;

  std::vector<std::unique_ptr<Body>> m_bodies;
  std::vector<std::unique_ptr<Joint>> m_joints;
  // What was destroyed since the end of the last step, and in the step before
  // that: each generation is freed at the end of the step after it.
  struct Retired {
    std::vector<std::unique_ptr<Joint>> joints;
    std::vector<std::unique_ptr<Body>> bodies;
    std::vector<std::unique_ptr<Fixture>> fixtures;
  };
  Retired m_retired;
  Retired m_retiredEarlier;
};

template <typename Callback>
void World::QueryAABB(Callback&& callback, const AABB& aabb) {
  const BroadPhase& broadPhase = m_contactManager.m_broadPhase;
  broadPhase.Query(
      [&](int proxyId) {
        const auto* proxy = static_cast<const FixtureProxy*>(broadPhase.GetUserData(proxyId));
        return static_cast<bool>(callback(proxy->fixture));
      },
      aabb);
}

template <typename Callback>
void World::RayCast(Callback&& callback, Vector2 point1, Vector2 point2) {
  const BroadPhase& broadPhase = m_contactManager.m_broadPhase;
  RayCastInput input;
  input.p1 = point1;
  input.p2 = point2;
  input.maxFraction = 1.0f;
  broadPhase.RayCast(
      [&](const RayCastInput& in, int proxyId) {
        const auto* proxy = static_cast<const FixtureProxy*>(broadPhase.GetUserData(proxyId));
        Fixture* fixture = proxy->fixture;
        RayCastOutput output;
        if (fixture->RayCast(output, in, proxy->childIndex)) {
          const float fraction = output.fraction;
          const Vector2 point = (1.0f - fraction) * point1 + fraction * point2;
          callback(fixture, point, output.normal, fraction);
        }
        // Never shortened: every fixture child on the segment is reported.
        return in.maxFraction;
      },
      input);
}

}  // namespace physics
