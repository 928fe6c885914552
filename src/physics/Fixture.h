// `Fixture`: one shape (its own clone) attached to a body, with a collision
// `Filter`, a sensor flag, user data and one broad-phase proxy per shape child.
// Owned by its body; a destroyed fixture stays readable until the end of the
// world's next `Step`. The `Filter` object is shared with the definition it came
// from, so fixtures made from one definition filter alike.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "physics/AABB.h"
#include "physics/Shape.h"

namespace physics {

class Body;
class BroadPhase;
class Fixture;

struct Filter {
  std::uint16_t categoryBits = 1;
  std::int16_t groupIndex = 0;
  std::uint16_t maskBits = 0xFFFF;
};

struct FixtureDef {
  float density = 0.0f;
  std::shared_ptr<Filter> filter = std::make_shared<Filter>();
  float friction = 0.2f;
  bool isSensor = false;
  float restitution = 0.0f;
  const Shape* shape = nullptr;
  void* userData = nullptr;
};

// The broad-phase user data of one shape child.
struct FixtureProxy {
  AABB aabb;
  int childIndex = 0;
  Fixture* fixture = nullptr;
  int proxyId = -1;
  // Engine-internal: the child's tight box in its body's current transform,
  // as computed by the contact pass numbered `stepBoxPass` (0: never).
  AABB stepBox;
  std::uint64_t stepBoxPass = 0;
};

class Fixture {
 public:
  Fixture() = default;
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  // Throws `PhysicsException` for a definition without a shape or with a
  // non-finite shape: nothing is attached.
  void Create(Body* body, const FixtureDef& def);
  void CreateProxies(BroadPhase& broadPhase, const Transform& xf);
  void DestroyProxies(BroadPhase& broadPhase);
  void Synchronize(BroadPhase& broadPhase, const Transform& transform1, const Transform& transform2);

  void SetFilterData(std::shared_ptr<Filter> filter);
  const Filter& GetFilterData() const { return *m_filter; }
  Filter& GetFilterData() { return *m_filter; }
  void Refilter();

  bool IsSensor() const { return m_isSensor; }
  void SetSensor(bool sensor);
  const Shape* GetShape() const { return m_shape.get(); }
  Shape* GetShape() { return m_shape.get(); }
  Body* GetBody() const { return m_body; }
  Fixture* GetNext() const { return m_next; }
  void* GetUserData() const { return m_userData; }
  void SetUserData(void* userData) { m_userData = userData; }
  float GetDensity() const { return m_density; }
  void SetDensity(float density) { m_density = density; }
  float GetFriction() const { return m_friction; }
  void SetFriction(float friction) { m_friction = friction; }
  float GetRestitution() const { return m_restitution; }
  void SetRestitution(float restitution) { m_restitution = restitution; }

  bool TestPoint(Vector2 p) const;
  bool RayCast(RayCastOutput& output, const RayCastInput& input, int childIndex) const;
  void GetMassData(MassData& massData) const;
  const AABB& GetAABB(int childIndex) const { return m_proxies[childIndex].aabb; }
  int GetProxyCount() const { return m_proxyCount; }
  const FixtureProxy& GetProxy(int childIndex) const { return m_proxies[childIndex]; }

  Body* m_body = nullptr;
  float m_density = 0.0f;
  std::shared_ptr<Filter> m_filter;
  float m_friction = 0.0f;
  Fixture* m_next = nullptr;
  std::vector<FixtureProxy> m_proxies;
  int m_proxyCount = 0;
  float m_restitution = 0.0f;
  // Engine-internal: this fixture's slot among its body's owned fixtures.
  std::size_t m_ownerIndex = 0;

 private:
  std::unique_ptr<Shape> m_shape;
  bool m_isSensor = false;
  void* m_userData = nullptr;
};

}  // namespace physics
