/*
 * Keeps the bodies and joints of a simulation, runs collision for each step and draws debug
 * output. Objects are held twice: owner vectors control their lifetime, and linked lists through
 * m_next and m_prev are what the loops walk. While Collide runs, m_locked is set, so body creation
 * and destruction are queued and Step carries them out afterwards; DestroyJoint throws instead.
 * Destroying an object unlinks it at once but only moves its ownership to a retired list, which a
 * later Step empties.
 */
#include "physics/World.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "physics/ChainShape.h"
#include "physics/CircleShape.h"
#include "physics/EdgeShape.h"
#include "physics/Math.h"
#include "physics/OwnedList.h"
#include "physics/PhysicsException.h"
#include "physics/PolygonShape.h"

namespace physics {
namespace {

// Carries out a deferral queue front to back. Entries already carried out are
// removed even when one of them throws, so none runs twice.
template <typename T, typename Apply>
void DrainQueue(std::vector<T>& queue, Apply&& apply) {
  // Counts entries taken, including the one being applied, so an entry that throws is erased too
  // and the ones behind it stay queued.
  std::size_t done = 0;
  struct EraseDone {
    std::vector<T>& queue;
    std::size_t& done;
    ~EraseDone() { queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(done)); }
  } eraseDone{queue, done};
  while (done < queue.size()) {
    // Copied out because apply may append to this queue and move its storage. Entries appended
    // that way are still reached by this loop.
    T entry = queue[done];
    ++done;
    apply(entry);
  }
}

// Moves ownership from owners to retired so that the object outlives its removal. If ReleaseOwned
// gives back nothing, nothing is retired.
template <typename T>
void RetireOwned(std::vector<std::unique_ptr<T>>& owners, T* item, std::vector<std::unique_ptr<T>>& retired) {
  if (std::unique_ptr<T> released = ReleaseOwned(owners, item)) retired.push_back(std::move(released));
}

}  // namespace

World::World() : World(Vector2(0.0f, -10.0f)) {}

World::World(Vector2 gravity) : m_gravity(gravity) {}

World::~World() = default;

void World::Step(float dt, int /*velocityIterations*/, int /*positionIterations*/) {
  // Runs before Collide, so pairs found here are already evaluated in this step.
  if (m_newContacts) {
    m_contactManager.FindNewContacts();
    m_newContacts = false;
  }
  const float inv_dt = dt > 0.0f ? 1.0f / dt : 0.0f;
  {
    // A listener that throws must not leave the world locked for good.
    m_locked = true;
    struct Unlock {
      bool& locked;
      ~Unlock() { locked = false; }
    } unlock{m_locked};
    m_contactManager.Collide();
    // A step with dt 0 still collides but leaves the last real rate in place.
    if (dt > 0.0f) m_inv_dt0 = inv_dt;
  }
  // Must run after the lock is released; otherwise DestroyBody would put each body back on its
  // queue. If Collide throws, this is skipped and the queues wait for the next Step.
  DrainDeferred();
  // The safe point: what was destroyed before this step began is unreachable
  // now; what this step destroyed stays readable through the next one.
  m_retiredEarlier.fixtures.clear();
  m_retiredEarlier.bodies.clear();
  m_retiredEarlier.joints.clear();
  // Something destroyed during step 5 moves to m_retiredEarlier here and is freed at the end of
  // step 6. After the swap m_retired is empty and ready for new entries.
  std::swap(m_retired, m_retiredEarlier);
}

// The order matters. Bodies are linked before fixtures, so a fixture can join a body made in the
// same step, and bodies are destroyed last, after the entries that may still name them.
void World::DrainDeferred() {
  DrainQueue(m_toCreateBody, [this](Body* body) { ToCreateBody(body); });
  DrainQueue(m_toCreateFixture, [](Fixture* fixture) { fixture->GetBody()->ToCreateFixture(fixture); });
  DrainQueue(m_toDestroyFixture, [](Fixture* fixture) {
    if (fixture->GetBody() != nullptr) fixture->GetBody()->DestroyFixture(fixture);
  });
  DrainQueue(m_toSetEnabled, [](std::pair<Body*, bool> change) {
    if (!change.first->IsDestroyed()) change.first->ApplyEnabled(change.second);
  });
  DrainQueue(m_toDestroyBody, [this](Body* body) { DestroyBody(body); });
}

Body* World::CreateBody(const BodyDef& def) {
  // Checked before anything is allocated, so a NaN or infinite value leaves the world unchanged.
  if (!Vectex::IsValid(def.position) || !std::isfinite(def.angle)) {
    throw PhysicsException("World.CreateBody: position and angle must be finite");
  }
  // The world owns the body from here on, even while locked. A body made during Collide is
  // returned at once, but it is not in m_bodyList or m_bodyCount until the queue is drained.
  Body* body = AddOwned(m_bodies, std::make_unique<Body>(def, this));
  if (m_locked) {
    m_toCreateBody.push_back(body);
  } else {
    ToCreateBody(body);
  }
  return body;
}

// Links the body in at the head, so m_bodyList runs from newest to oldest.
void World::ToCreateBody(Body* body) {
  body->m_prev = nullptr;
  body->m_next = m_bodyList;
  if (m_bodyList != nullptr) m_bodyList->m_prev = body;
  m_bodyList = body;
  ++m_bodyCount;
}

void World::DestroyBody(Body* body) {
  // Also covers a body queued twice: the first entry destroys it, and the second finds it retired
  // but still readable and returns.
  if (body == nullptr || body->IsDestroyed()) return;
  if (m_locked) {
    m_toDestroyBody.push_back(body);
    return;
  }
  DestroyBodyNow(body);
}

void World::DestroyBodyNow(Body* body) {
  // Set first, so that a listener calling DestroyBody on this body from SayGoodbye returns early
  // instead of starting over.
  body->m_destroyed = true;
  // Rereads the head each time because DestroyJoint unlinks the edge. A listener that destroys the
  // joint itself does no harm, since the call below then returns early.
  while (JointEdge* edge = body->m_jointList) {
    Joint* joint = edge->joint;
    if (m_destructionListener != nullptr) m_destructionListener->SayGoodbye(joint);
    DestroyJoint(joint);
  }
  body->DestroyContacts();
  BroadPhase& broadPhase = m_contactManager.m_broadPhase;
  while (Fixture* fixture = body->m_fixtureList) {
    // Unlinked before the listener is told, so the fixture can no longer be reached through the
    // body's list.
    body->m_fixtureList = fixture->m_next;
    if (m_destructionListener != nullptr) m_destructionListener->SayGoodbye(fixture);
    fixture->DestroyProxies(broadPhase);
    --body->m_fixtureCount;
  }
  if (body->m_prev != nullptr) body->m_prev->m_next = body->m_next;
  if (body->m_next != nullptr) body->m_next->m_prev = body->m_prev;
  // The neighbours are already joined; the head moves only if this body was first.
  if (body == m_bodyList) m_bodyList = body->m_next;
  --m_bodyCount;
  RetireOwned(m_bodies, body, m_retired.bodies);
}

void World::DestroyJoint(Joint* joint) {
  // Comes before the null test, so even a null joint throws while the world is locked.
  if (m_locked) {
    throw PhysicsException(
        "Cannot destroy joints in the middle of Step. Has this been spawned from an event such as a "
        "ContactListener callback?");
  }
  if (joint == nullptr || joint->m_destroyed) return;
  joint->m_destroyed = true;
  const bool collideConnected = joint->m_collideConnected;
  if (joint->m_prev != nullptr) joint->m_prev->m_next = joint->m_next;
  if (joint->m_next != nullptr) joint->m_next->m_prev = joint->m_prev;
  if (joint == m_jointList) m_jointList = joint->m_next;

  Body* bodyA = joint->m_bodyA;
  Body* bodyB = joint->m_bodyB;
  bodyA->SetAwake(true);
  bodyB->SetAwake(true);

  // Takes one of the joint's two edges out of its body's list. Each body has its own list, so this
  // runs once for each end.
  auto unlink = [](Body* body, JointEdge& edge) {
    if (edge.Prev != nullptr) edge.Prev->next = edge.next;
    if (edge.next != nullptr) edge.next->Prev = edge.Prev;
    if (&edge == body->m_jointList) body->m_jointList = edge.next;
    edge.Prev = nullptr;
    edge.next = nullptr;
  };
  unlink(bodyA, joint->m_edgeA);
  unlink(bodyB, joint->m_edgeB);
  --m_jointCount;

  // The joint had kept these two bodies from colliding, so their contacts need filtering again.
  // Walking B's list is enough, because a contact between the two appears there with A as other.
  if (!collideConnected) {
    for (ContactEdge* edge = bodyB->GetContactList(); edge != nullptr; edge = edge->next) {
      if (edge->other == bodyA) edge->contact->FlagForFiltering();
    }
  }
  RetireOwned(m_joints, joint, m_retired.joints);
}

int World::QueryAABB(std::vector<Fixture*>& fixtures, const AABB& aabb, int maxFixtures) {
  // The vector is always resized to the limit and padded with null. With maxFixtures 4 and two
  // hits, the result is 2 and slots 2 and 3 are null; a negative limit gives an empty vector.
  fixtures.assign(static_cast<std::size_t>(std::max(maxFixtures, 0)), nullptr);
  if (maxFixtures < 1) return 0;
  int count = 0;
  QueryAABB(
      [&](Fixture* fixture) {
        fixtures[count++] = fixture;
        // Returning false ends the query as soon as the last slot is filled.
        return count < maxFixtures;
      },
      aabb);
  return count;
}

void World::SetDebugDraw(DebugDraw* debugDraw) {
  m_debugDraw = debugDraw;
  // The callable holds this world's address, so it must not be called after the world is gone. A
  // null debugDraw is accepted, and drawing then does nothing.
  DrawDebugDataStub = [this] { DrawDebugData(); };
}

void World::SetAllowSleeping(bool flag) {
  if (flag == m_allowSleep) return;
  m_allowSleep = flag;
  // Turning sleep off wakes each listed body; turning it on puts none to sleep here.
  if (flag) return;
  for (Body* b = m_bodyList; b != nullptr; b = b->m_next) b->SetAwake(true);
}

void World::ClearForces() {
  for (Body* b = m_bodyList; b != nullptr; b = b->m_next) {
    b->m_force = Vector2();
    b->m_torque = 0.0f;
  }
}

// Expects m_debugDraw to be set, which DrawDebugData checks before calling.
void World::DrawShape(const Fixture& fixture, const Transform& xf, const Color& color) {
  const Shape& shape = *fixture.GetShape();
  switch (shape.ContactMatch()) {
    case Shape::Circle: {
      const auto& circle = static_cast<const CircleShape&>(shape);
      const Vector2 center = Math::Mul(xf, circle.m_p);
      // The body's x axis in world space, which makes the circle's rotation visible.
      const Vector2 axis = Math::Mul(xf.q, Vector2(1.0f, 0.0f));
      m_debugDraw->DrawSolidCircle(center, circle.m_radius, axis, color);
      break;
    }
    case Shape::Edge: {
      const auto& edge = static_cast<const EdgeShape&>(shape);
      const Vector2 v1 = Math::Mul(xf, edge.m_vertex1);
      const Vector2 v2 = Math::Mul(xf, edge.m_vertex2);
      m_debugDraw->DrawSegment(v1, v2, color);
      if (!edge.m_oneSided) {
        m_debugDraw->DrawPoint(v1, 4.0f, color);
        m_debugDraw->DrawPoint(v2, 4.0f, color);
      }
      break;
    }
    case Shape::Chain: {
      const auto& chain = static_cast<const ChainShape&>(shape);
      // Vertex 0 is read next, so an empty chain must stop here. A chain of 4 vertices draws 3
      // segments.
      if (chain.m_count == 0) break;
      Vector2 v1 = Math::Mul(xf, chain.m_vertices[0]);
      m_debugDraw->DrawPoint(v1, 4.0f, color);
      for (int i = 1; i < chain.m_count; ++i) {
        const Vector2 v2 = Math::Mul(xf, chain.m_vertices[i]);
        m_debugDraw->DrawSegment(v1, v2, color);
        v1 = v2;
      }
      break;
    }
    case Shape::Polygon: {
      const auto& polygon = static_cast<const PolygonShape&>(shape);
      // Fixed storage, so m_count must not exceed MaxPolygonVertices.
      std::array<Vec2, Settings::MaxPolygonVertices> vertices;
      for (int i = 0; i < polygon.m_count; ++i) vertices[i] = Math::Mul(xf, polygon.m_vertices[i]);
      m_debugDraw->DrawSolidPolygon(vertices.data(), polygon.m_count, color);
      break;
    }
    default:
      break;
  }
}

void World::DrawDebugData() {
  if (m_debugDraw == nullptr) return;
  if (m_debugDraw->HasFlag(DrawFlags::Shape)) {
    for (Body* b = m_bodyList; b != nullptr; b = b->m_next) {
      Color color(0.9f, 0.7f, 0.7f);
      // The first match wins: a dynamic body without mass is red even when disabled or asleep. An
      // awake dynamic body with mass keeps the initial colour.
      if (b->GetType() == BodyType::Dynamic && b->GetMass() == 0.0f) {
        color = Color(1.0f, 0.0f, 0.0f);
      } else if (!b->IsEnabled()) {
        color = Color(0.5f, 0.5f, 0.3f);
      } else if (b->GetType() == BodyType::Static) {
        color = Color(0.5f, 0.9f, 0.5f);
      } else if (b->GetType() == BodyType::Kinematic) {
        color = Color(0.5f, 0.5f, 0.9f);
      } else if (!b->IsAwake()) {
        color = Color(0.6f, 0.6f, 0.6f);
      }
      for (Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) DrawShape(*f, b->GetTransform(), color);
    }
  }
  if (m_debugDraw->HasFlag(DrawFlags::Joint)) {
    for (Joint* j = m_jointList; j != nullptr; j = j->GetNext()) j->Draw(*m_debugDraw);
  }
  const BroadPhase& broadPhase = m_contactManager.m_broadPhase;
  if (m_debugDraw->HasFlag(DrawFlags::Pair)) {
    const Color color(0.3f, 0.9f, 0.9f);
    for (Contact* c = GetContactList(); c != nullptr; c = c->GetNext()) {
      const int proxyIdA = c->GetFixtureA()->GetProxy(c->GetChildIndexA()).proxyId;
      const int proxyIdB = c->GetFixtureB()->GetProxy(c->GetChildIndexB()).proxyId;
      // A negative id means there is no broad-phase box to look up.
      if (proxyIdA < 0 || proxyIdB < 0) continue;
      m_debugDraw->DrawSegment(broadPhase.GetFatAABB(proxyIdA).GetCenter(), broadPhase.GetFatAABB(proxyIdB).GetCenter(),
                               color);
    }
  }
  if (m_debugDraw->HasFlag(DrawFlags::Aabb)) {
    const Color color(0.9f, 0.3f, 0.9f);
    for (Body* b = m_bodyList; b != nullptr; b = b->m_next) {
      if (!b->IsEnabled()) continue;
      for (Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        for (int i = 0; i < f->GetProxyCount(); ++i) {
          const AABB& box = broadPhase.GetFatAABB(f->GetProxy(i).proxyId);
          // The corners go counterclockwise from the lower left, so the outline does not cross
          // itself.
          const std::array<Vec2, 4> vs = {Vec2(box.lowerBound.x, box.lowerBound.y),
                                          Vec2(box.upperBound.x, box.lowerBound.y),
                                          Vec2(box.upperBound.x, box.upperBound.y),
                                          Vec2(box.lowerBound.x, box.upperBound.y)};
          m_debugDraw->DrawPolygon(vs.data(), 4, color);
        }
      }
    }
  }
  if (m_debugDraw->HasFlag(DrawFlags::CenterOfMass)) {
    for (Body* b = m_bodyList; b != nullptr; b = b->m_next) {
      // A copy, so moving its origin to the centre of mass leaves the body's own transform alone.
      Transform xf = b->GetTransform();
      xf.p = b->GetWorldCenter();
      m_debugDraw->DrawTransform(xf);
    }
  }
}

}  // namespace physics
