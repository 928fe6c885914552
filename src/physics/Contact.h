// `Contact`: one pair of fixture children whose broad-phase proxies overlap,
// with its touching state and the edges that link it into both bodies' contact
// lists; and its kinds per shape pair. Contacts are owned by the
// `ContactManager`: live in its list, or idle in its pool once destroyed. A
// contact pointer handed to a listener is valid for that callback only.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "physics/Distance.h"
#include "physics/EdgeShape.h"
#include "physics/Manifold.h"
#include "physics/Settings.h"
#include "physics/Vector2.h"

namespace physics {

class Body;
class ChainShape;
class CircleShape;
class ContactListener;
class Fixture;
class PolygonShape;
class Contact;

enum class CollisionFlags : std::uint32_t {
  Island = 1,
  Touching = 2,
  Enabled = 4,
  Filter = 8,
  BulletHit = 16,
  Toi = 32,
};

struct ContactEdge {
  Contact* contact = nullptr;
  ContactEdge* next = nullptr;
  Body* other = nullptr;
  ContactEdge* prev = nullptr;

  void Clear() { *this = ContactEdge(); }
};

class Contact {
 public:
  virtual ~Contact() = default;
  Contact(const Contact&) = delete;
  Contact& operator=(const Contact&) = delete;

  // Builds the manifold in the given transforms; the step never calls it.
  virtual void Evaluate(Manifold& manifold, const Transform& xfA, const Transform& xfB) = 0;

  // Re-decides touching from the exact overlap and reports the change.
  void Update(ContactListener* listener);
  // The same, given the two children's current tight boxes.
  void Update(ContactListener* listener, const AABB& boxA, const AABB& boxB);
  // Rebuilds the manifold for the dynamics, carrying impulses over by feature
  // id. The collision step never needs it.
  void RefreshManifold();

  // True when the two shape children touch or overlap (a distance below ten
  // times the smallest float); any positive gap counts as apart.
  static bool TestOverlap(const Shape& shapeA, int indexA, const Shape& shapeB, int indexB, const Transform& xfA,
                          const Transform& xfB);
  // Ten times the smallest float: only touching or overlapping children count.
  static constexpr float kTouchingDistance = std::bit_cast<float>(std::uint32_t{0x0000000A});
  // TestOverlap of two circles, from their centres already placed in the
  // world: the distance query's answer without the query. From the circles'
  // cache-less start it takes the two centres as witness points, finds no
  // better vertex and stops, so its distance is the centres' distance,
  // reduced by the radii when it exceeds them and 0 otherwise. The same
  // operations in the same order give the same boolean at every distance.
  // For a caller that tests one circle against many and places it once.
  static bool PlacedCirclesOverlap(Vector2 pointA, float radiusA, Vector2 pointB, float radiusB) {
    const float distance = (pointA - pointB).Length();
    const float radii = radiusA + radiusB;
    if (!(distance > radii && distance > Settings::FltEpsilon)) return true;
    return distance - radii < kTouchingDistance;
  }
  static void Distance(DistanceOutput& output, SimplexCache& cache, const DistanceInput& input) {
    physics::Distance(output, cache, input);
  }
  static bool ShapeCast(ShapeCastOutput& output, const ShapeCastInput& input) {
    return physics::ShapeCast(output, input);
  }

  const Manifold& GetManifold() const { return m_manifold; }
  Manifold& GetManifold() { return m_manifold; }
  void GetWorldManifold(WorldManifold& worldManifold) const;
  bool IsTouching() const { return HasFlag(CollisionFlags::Touching); }
  bool IsEnabled() const { return HasFlag(CollisionFlags::Enabled); }
  void SetEnabled(bool flag) { flag ? SetFlag(CollisionFlags::Enabled) : UnsetFlag(CollisionFlags::Enabled); }
  Contact* GetNext() const { return m_next; }
  Fixture* GetFixtureA() const { return m_fixtureA; }
  Fixture* GetFixtureB() const { return m_fixtureB; }
  int GetChildIndexA() const { return m_indexA; }
  int GetChildIndexB() const { return m_indexB; }
  float GetFriction() const { return m_friction; }
  void SetFriction(float friction) { m_friction = friction; }
  void ResetFriction();
  float GetRestitution() const { return m_restitution; }
  void SetRestitution(float restitution) { m_restitution = restitution; }
  void ResetRestitution();
  float GetTangentSpeed() const { return m_tangentSpeed; }
  void SetTangentSpeed(float speed) { m_tangentSpeed = speed; }
  void FlagForFiltering() { SetFlag(CollisionFlags::Filter); }

  bool HasFlag(CollisionFlags flag) const { return (m_flags & static_cast<std::uint32_t>(flag)) != 0; }
  // A filter flag set or the enabled flag cleared is work for the contact
  // manager's next step, which is told so.
  void SetFlag(CollisionFlags flag) {
    m_flags |= static_cast<std::uint32_t>(flag);
    if (flag == CollisionFlags::Filter) NoteChange();
  }
  void UnsetFlag(CollisionFlags flag) {
    m_flags &= ~static_cast<std::uint32_t>(flag);
    if (flag == CollisionFlags::Enabled) NoteChange();
  }

  // Sets the contact up for a pair (fixture A carries the kind's first shape).
  void Reset(Fixture* fA, int indexA, Fixture* fB, int indexB);
  // Returns the contact to its pooled state.
  void Clear();

  // What the contact manager's step reads of every contact comes first, so
  // that a contact whose bodies kept still costs one cache line: the flags,
  // the fixtures' bodies (a fixture keeps its body for as long as it has
  // contacts) and the bodies' transform revisions at this contact's last
  // update by the contact manager (0 before the first).
  // Then the children's broad-phase proxy ids (-1 while pooled): a contact is
  // destroyed before, or together with, either proxy, so they hold for its life.
  std::uint32_t m_flags = static_cast<std::uint32_t>(CollisionFlags::Enabled);
  int m_proxyIdA = -1;
  Body* m_bodyA = nullptr;
  Body* m_bodyB = nullptr;
  std::uint64_t m_revisionA = 0;
  std::uint64_t m_revisionB = 0;
  int m_proxyIdB = -1;
  int m_indexA = 0;
  Fixture* m_fixtureA = nullptr;
  Fixture* m_fixtureB = nullptr;
  int m_indexB = 0;
  ContactEdge m_nodeA;
  ContactEdge m_nodeB;
  float m_friction = 0.0f;
  Manifold m_manifold;
  Contact* m_next = nullptr;
  Contact* m_prev = nullptr;
  float m_restitution = 0.0f;
  float m_tangentSpeed = 0.0f;
  float m_toi = 0.0f;
  int m_toiCount = 0;
  // Its place in the contact manager's list of contacts in making order.
  std::size_t m_madeIndex = 0;

 protected:
  Contact() = default;
  // Takes the kind's shapes from the current fixtures.
  virtual void CacheShapes() = 0;

 private:
  // Tells the contact manager of its world; nothing for a pooled contact.
  void NoteChange();
};

class CircleContact final : public Contact {
 public:
  void Evaluate(Manifold& manifold, const Transform& xfA, const Transform& xfB) override;

 protected:
  void CacheShapes() override;

 private:
  const CircleShape* circleA = nullptr;
  const CircleShape* circleB = nullptr;
};

class PolyAndCircleContact final : public Contact {
 public:
  void Evaluate(Manifold& manifold, const Transform& xfA, const Transform& xfB) override;

 protected:
  void CacheShapes() override;

 private:
  const PolygonShape* polygonA = nullptr;
  const CircleShape* circleB = nullptr;
};

class PolygonContact final : public Contact {
 public:
  void Evaluate(Manifold& manifold, const Transform& xfA, const Transform& xfB) override;

 protected:
  void CacheShapes() override {}
};

class EdgeAndCircleContact : public Contact {
 public:
  void Evaluate(Manifold& manifold, const Transform& xfA, const Transform& xfB) override;

 protected:
  void CacheShapes() override;

  const EdgeShape* edgeA = nullptr;
  const CircleShape* circleB = nullptr;
};

class EdgeAndPolygonContact final : public Contact {
 public:
  void Evaluate(Manifold& manifold, const Transform& xfA, const Transform& xfB) override;

 protected:
  void CacheShapes() override;

 private:
  const EdgeShape* edgeA = nullptr;
  const PolygonShape* polygonB = nullptr;
};

class ChainAndCircleContact final : public EdgeAndCircleContact {
 protected:
  void CacheShapes() override;

 private:
  EdgeShape edge;
};

class ChainAndPolygonContact final : public Contact {
 public:
  void Evaluate(Manifold& manifold, const Transform& xfA, const Transform& xfB) override;

 protected:
  void CacheShapes() override;

 private:
  EdgeShape edge;
};

}  // namespace physics
