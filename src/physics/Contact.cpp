/*
 * Keeps the touching state of a fixture pair and, separately, builds its manifold. Update compares
 * boxes, then runs the exact overlap test, and tells the listener only when the answer changes; it
 * never touches the manifold. RefreshManifold builds that through the virtual Evaluate, which each
 * kind forwards to a Collision function or a shared collider. A contact must go through Reset
 * before either, since Reset sets the fixtures and has the kind cache its shapes.
 */
#include "physics/Contact.h"

#include <bit>
#include <cstdint>

#include "physics/Body.h"
#include "physics/ChainShape.h"
#include "physics/CircleShape.h"
#include "physics/Collider.h"
#include "physics/Collision.h"
#include "physics/ContactListener.h"
#include "physics/Fixture.h"
#include "physics/World.h"
#include "physics/Math.h"
#include "physics/PolygonShape.h"
#include "physics/Settings.h"

namespace physics {
namespace {

PolygonAndPolygonCollider& PolygonCollider() {
  static PolygonAndPolygonCollider collider;
  return collider;
}

EdgeAndPolygonCollider& EdgePolygonCollider() {
  static EdgeAndPolygonCollider collider;
  return collider;
}

bool CirclesOverlap(const CircleShape& circleA, const Transform& xfA, const CircleShape& circleB,
                    const Transform& xfB) {
  return Contact::PlacedCirclesOverlap(Math::Mul(xfA, circleA.m_p), circleA.m_radius, Math::Mul(xfB, circleB.m_p),
                                       circleB.m_radius);
}

}  // namespace

void Contact::NoteChange() {
  if (m_bodyA != nullptr) m_bodyA->GetWorld()->GetContactManager().NoteChange();
}

// Leaves flags, revisions, list links and manifold alone, so it relies on a newly built contact or
// one that went through Clear.
void Contact::Reset(Fixture* fA, int indexA, Fixture* fB, int indexB) {
  m_fixtureA = fA;
  m_fixtureB = fB;
  m_bodyA = fA->GetBody();
  m_bodyB = fB->GetBody();
  m_indexA = indexA;
  m_indexB = indexB;
  m_friction = Settings::MixFriction(fA->GetFriction(), fB->GetFriction());
  m_restitution = Settings::MixRestitution(fA->GetRestitution(), fB->GetRestitution());
  // Must come last: the overrides read m_fixtureA, m_fixtureB and, for chains, m_indexA.
  CacheShapes();
}

// Drops the fixtures, so anything derived from them, such as the pool key in PoolContact, has to
// be read before this call.
void Contact::Clear() {
  m_flags = static_cast<std::uint32_t>(CollisionFlags::Enabled);
  m_indexA = 0;
  m_indexB = 0;
  // The old points stay in the array, but RefreshManifold reads only up to pointCount and so
  // carries none of their impulses over.
  m_manifold.pointCount = 0;
  m_prev = nullptr;
  m_next = nullptr;
  m_toiCount = 0;
  m_friction = 0.0f;
  m_restitution = 0.0f;
  m_nodeA.Clear();
  m_nodeB.Clear();
  m_fixtureA = nullptr;
  m_fixtureB = nullptr;
  m_bodyA = nullptr;
  m_bodyB = nullptr;
  m_tangentSpeed = 0.0f;
  m_revisionA = 0;
  m_revisionB = 0;
  m_proxyIdA = -1;
  m_proxyIdB = -1;
  m_madeIndex = 0;
}

// Replaces a value given to SetFriction with the mix of the fixtures' present values; the contact
// does not follow a later change of a fixture's friction by itself.
void Contact::ResetFriction() {
  m_friction = Settings::MixFriction(m_fixtureA->GetFriction(), m_fixtureB->GetFriction());
}

void Contact::ResetRestitution() {
  m_restitution = Settings::MixRestitution(m_fixtureA->GetRestitution(), m_fixtureB->GetRestitution());
}

// Combines the stored manifold with the bodies' current transforms. Update does not rebuild that
// manifold, so it is only as recent as the last RefreshManifold or Evaluate into it.
void Contact::GetWorldManifold(WorldManifold& worldManifold) const {
  worldManifold = WorldManifold();
  const Body* bodyA = m_fixtureA->GetBody();
  const Body* bodyB = m_fixtureB->GetBody();
  worldManifold.Initialize(m_manifold, bodyA->GetTransform(), m_fixtureA->GetShape()->m_radius,
                           bodyB->GetTransform(), m_fixtureB->GetShape()->m_radius);
}

bool Contact::TestOverlap(const Shape& shapeA, int indexA, const Shape& shapeB, int indexB, const Transform& xfA,
                          const Transform& xfB) {
  // Two circles need only their centres and radii, which spares them the general distance query
  // below.
  if (shapeA.ContactMatch() == Shape::Circle && shapeB.ContactMatch() == Shape::Circle) {
    return CirclesOverlap(static_cast<const CircleShape&>(shapeA), xfA, static_cast<const CircleShape&>(shapeB), xfB);
  }
  DistanceInput input;
  input.proxyA.Set(shapeA, indexA);
  input.proxyB.Set(shapeB, indexB);
  input.transformA = xfA;
  input.transformB = xfB;
  input.useRadii = true;
  // A fresh cache: no earlier query is carried over.
  SimplexCache cache;
  DistanceOutput output;
  physics::Distance(output, cache, input);
  return output.distance < Contact::kTouchingDistance;
}

void Contact::Update(ContactListener* listener) {
  AABB boxA, boxB;
  m_fixtureA->GetShape()->ComputeAABB(boxA, m_fixtureA->GetBody()->GetTransform(), m_indexA);
  m_fixtureB->GetShape()->ComputeAABB(boxB, m_fixtureB->GetBody()->GetTransform(), m_indexB);
  Update(listener, boxA, boxB);
}

// The boxes must belong to the current transforms: if outdated ones do not overlap, the exact test
// is skipped and a touching pair is reported apart.
void Contact::Update(ContactListener* listener, const AABB& boxA, const AABB& boxB) {
  // Read before the flag is rewritten below, or no begin or end could be detected.
  const bool wasTouching = IsTouching();
  // A contact switched off with SetEnabled(false) is thus enabled again by its next update.
  SetFlag(CollisionFlags::Enabled);
  const Transform& xfA = m_fixtureA->GetBody()->GetTransform();
  const Transform& xfB = m_fixtureB->GetBody()->GetTransform();
  const Shape& shapeA = *m_fixtureA->GetShape();
  const Shape& shapeB = *m_fixtureB->GetShape();
  const bool touching =
      Collision::TestOverlap(boxA, boxB) && TestOverlap(shapeA, m_indexA, shapeB, m_indexB, xfA, xfB);
  // Set before the callbacks, so a listener that asks IsTouching gets the new state, and kept
  // current even without a listener.
  touching ? SetFlag(CollisionFlags::Touching) : UnsetFlag(CollisionFlags::Touching);
  if (listener == nullptr) return;
  if (!wasTouching && touching) listener->BeginContact(this);
  if (wasTouching && !touching) listener->EndContact(this);
}

void Contact::RefreshManifold() {
  // Evaluate overwrites m_manifold, so the old impulses survive only in this copy.
  const Manifold old = m_manifold;
  Evaluate(m_manifold, m_fixtureA->GetBody()->GetTransform(), m_fixtureB->GetBody()->GetTransform());
  for (int i = 0; i < m_manifold.pointCount; ++i) {
    ManifoldPoint& point = m_manifold.points[i];
    for (int j = 0; j < old.pointCount; ++j) {
      // Impulses follow the feature, not the array position. A circle that rolls from an edge's
      // face (key 0x00010000) to its end B (key 1) finds no match and inherits nothing.
      if (old.points[j].id.key() == point.id.key()) {
        point.normalImpulse = old.points[j].normalImpulse;
        point.tangentImpulse = old.points[j].tangentImpulse;
        break;
      }
    }
  }
}

// The casts are unchecked, here and in the other kinds; they hold because the contact manager
// chooses the kind from both shape types and swaps the fixtures into its order.
void CircleContact::CacheShapes() {
  circleA = static_cast<const CircleShape*>(m_fixtureA->GetShape());
  circleB = static_cast<const CircleShape*>(m_fixtureB->GetShape());
}

void CircleContact::Evaluate(Manifold& manifold, const Transform& xfA, const Transform& xfB) {
  Collision::CollideCircles(manifold, *circleA, xfA, *circleB, xfB);
}

void PolyAndCircleContact::CacheShapes() {
  polygonA = static_cast<const PolygonShape*>(m_fixtureA->GetShape());
  circleB = static_cast<const CircleShape*>(m_fixtureB->GetShape());
}

void PolyAndCircleContact::Evaluate(Manifold& manifold, const Transform& xfA, const Transform& xfB) {
  Collision::CollidePolygonAndCircle(manifold, *polygonA, xfA, *circleB, xfB);
}

// This kind caches no shapes and takes them from the fixtures at each call.
void PolygonContact::Evaluate(Manifold& manifold, const Transform& xfA, const Transform& xfB) {
  PolygonCollider().Collide(manifold, *static_cast<const PolygonShape*>(m_fixtureA->GetShape()), xfA,
                            *static_cast<const PolygonShape*>(m_fixtureB->GetShape()), xfB);
}

void EdgeAndCircleContact::CacheShapes() {
  edgeA = static_cast<const EdgeShape*>(m_fixtureA->GetShape());
  circleB = static_cast<const CircleShape*>(m_fixtureB->GetShape());
}

void EdgeAndCircleContact::Evaluate(Manifold& manifold, const Transform& xfA, const Transform& xfB) {
  Collision::CollideEdgeAndCircle(manifold, *edgeA, xfA, *circleB, xfB);
}

void EdgeAndPolygonContact::CacheShapes() {
  edgeA = static_cast<const EdgeShape*>(m_fixtureA->GetShape());
  polygonB = static_cast<const PolygonShape*>(m_fixtureB->GetShape());
}

void EdgeAndPolygonContact::Evaluate(Manifold& manifold, const Transform& xfA, const Transform& xfB) {
  EdgePolygonCollider().Collide(manifold, *edgeA, xfA, *polygonB, xfB);
}

// Extracts the chain's child into the contact's own edge and points edgeA at it, so the inherited
// Evaluate works unchanged. The pointer stays good because contacts cannot be copied.
void ChainAndCircleContact::CacheShapes() {
  static_cast<const ChainShape*>(m_fixtureA->GetShape())->GetChildEdge(edge, m_indexA);
  edgeA = &edge;
  circleB = static_cast<const CircleShape*>(m_fixtureB->GetShape());
}

void ChainAndPolygonContact::CacheShapes() {
  static_cast<const ChainShape*>(m_fixtureA->GetShape())->GetChildEdge(edge, m_indexA);
}

// The child edge is placed with the chain body's transform, xfA.
void ChainAndPolygonContact::Evaluate(Manifold& manifold, const Transform& xfA, const Transform& xfB) {
  EdgePolygonCollider().Collide(manifold, edge, xfA, *static_cast<const PolygonShape*>(m_fixtureB->GetShape()), xfB);
}

}  // namespace physics
