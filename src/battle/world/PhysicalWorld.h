// The battle's collision world: a physics world without gravity that only finds
// overlaps and never moves a body. Each tick it pushes the moved entities' bodies
// into the physics world and steps it; begin and end of contacts become enter and
// exit events of sensor regions. It answers area queries over a `Region` and ray
// queries. Every body's user data is its `GameEntity`, every sensor fixture's is
// its `CollisionCallbak`, solid fixtures carry none. The physics world is shared
// so that a body's owner can tell whether it is still there (a weak handle) and
// so that a disposal from inside a step or query never frees it under that call.
// Owned by its `GameWorld`; main thread only, inside the world tick.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "battle/world/GameManager.h"
#include "battle/world/Region.h"
#include "physics/CircleShape.h"
#include "physics/ContactListener.h"
#include "physics/PolygonShape.h"
#include "physics/Transform.h"
#include "physics/World.h"

namespace GameLogic {

class GameEntity;

// The ids of the entities inside a sensor region, kept sorted in one buffer
// that is reused: once it has grown to the most entities the region has held,
// an enter or an exit allocates nothing.
class EntityIdSet {
 public:
  using const_iterator = std::vector<std::uint32_t>::const_iterator;

  bool contains(std::uint32_t id) const;
  // False when the id is already in.
  bool insert(std::uint32_t id);
  // False when the id was not in.
  bool erase(std::uint32_t id);
  bool empty() const { return m_ids.empty(); }
  std::size_t size() const { return m_ids.size(); }
  const_iterator begin() const { return m_ids.begin(); }
  const_iterator end() const { return m_ids.end(); }

 private:
  std::vector<std::uint32_t> m_ids;
};

class PhysicalWorld : public GameManager {
 public:
  // The user data of a sensor fixture: what its region reports. Shared between
  // whoever made the region and the collision body that carries the fixture, so
  // it lives as long as the fixture can still report through it.
  class CollisionCallbak {
   public:
    using Event = std::function<void(GameEntity* self, GameEntity* other)>;
    using Filter = std::function<bool(GameEntity* self, GameEntity* other)>;

    Event enterEvent;
    Event exitEvent;
    // Empty admits everything.
    Filter filter;
    // Ids of the entities inside, in id order; made at the first entry.
    std::optional<EntityIdSet> inReginEntitys;

    void OnEnter(GameEntity* self, GameEntity* other) {
      if (enterEvent) enterEvent(self, other);
    }
    void OnExit(GameEntity* self, GameEntity* other) {
      if (exitEvent) exitEvent(self, other);
    }
    bool HasEnterEvent() const { return static_cast<bool>(enterEvent); }
    bool HasExitEvent() const { return static_cast<bool>(exitEvent); }
  };

  class ContactListener : public physics::ContactListener {
   public:
    explicit ContactListener(PhysicalWorld& owner) : m_owner(owner) {}
    void BeginContact(physics::Contact* contact) override;
    void EndContact(physics::Contact* contact) override;
    void PreSolve(physics::Contact*, const physics::Manifold&) override {}
    void PostSolve(physics::Contact*, const physics::ContactImpulse&) override {}

   private:
    PhysicalWorld& m_owner;
  };

  class DestructionListener : public physics::DestructionListener {
   public:
    explicit DestructionListener(PhysicalWorld& owner) : m_owner(owner) {}
    void SayGoodbye(physics::Joint*) override {}
    void SayGoodbye(physics::Fixture* fixture) override;

   private:
    PhysicalWorld& m_owner;
  };

  class IOverlapCallback {
   public:
    virtual ~IOverlapCallback() = default;
    // True goes on with the query, false stops it.
    virtual bool Callback(GameEntity* entity) = 0;
  };

  using OverlapPredicate = std::function<bool(GameEntity*)>;
  using RayCastCallbackFn = std::function<void(GameEntity*)>;

  // Squares the configured minimum move step into the physics world: a body
  // moved by less keeps its old position and angle.
  PhysicalWorld(GameWorld& world, float minPhysicalMoveStep);
  explicit PhysicalWorld(GameWorld& world);
  ~PhysicalWorld() override;

  void Start() override;
  // Drops the physics world at once; its bodies go with it, reporting nothing.
  void DisposeManager() override;
  // Pushes dirty entity transforms, then steps.
  void OnUpdate();

  // Circle and sector: a circle of radius size.x around `center`. Box: a box of
  // half-extents size around `center` turned by `rotateDegree`.
  static std::unique_ptr<physics::Shape> GetShape(const Shape& shape, physics::Vector2 center, float rotateDegree);

  // A static or kinematic body at the host's position and heading; null once the
  // physics world is gone.
  physics::Body* CreateBody(GameEntity* host, bool isStatic);
  void DestroyBody(physics::Body* body);

  // Every entity whose solid fixture overlaps the region (touching counts), until
  // the callback says stop. For a sector only the body's position is tested
  // against the cone. The callback must not destroy bodies.
  void Overlap(const Region& region, IOverlapCallback* callback);
  void Overlap(const Region& region, const OverlapPredicate& predicate);
  // The per-fixture step of the query in progress.
  bool QueryCallback(physics::Fixture* fixture);

  // Every entity with a fixture the segment crosses. A ray query started from
  // inside a ray callback is refused with an error.
  void RayCast(physics::Vector2 startPosition, physics::Vector2 endPosition, const RayCastCallbackFn& callback);
  void RayCastCallback(physics::Fixture* fixture, physics::Vector2 point, physics::Vector2 normal, float fraction);

  // The physics world; null after disposal.
  physics::World* pWorld() const { return m_pWorld.get(); }
  // The weak handle a body's owner keeps.
  std::weak_ptr<physics::World> worldHandle() const { return m_pWorld; }
  // Keeps a callback alive until the step in progress ends: its fixture's
  // destruction was deferred to then and still reports through it.
  void KeepUntilStepEnd(std::shared_ptr<CollisionCallbak> callback) { m_stepKeepAlive.push_back(std::move(callback)); }

 private:
  struct OverlapQuery {
    const OverlapPredicate* m_overlapCallback = nullptr;
    Region m_overlapRegion;
    physics::CircleShape circle;
    physics::PolygonShape box;
    const physics::Shape* m_overlapShape = nullptr;
    physics::Transform m_overlapTransform;
  };

  void OnBeginContact(physics::Fixture* sensor, physics::Fixture* other);
  void OnEndContact(physics::Fixture* sensor, physics::Fixture* other);
  void OnFixtureGoodbye(physics::Fixture* fixture);
  void PushTransforms();

  std::shared_ptr<physics::World> m_pWorld;
  std::unique_ptr<ContactListener> m_contactListener;
  std::unique_ptr<DestructionListener> m_destructionListener;
  // The area query in progress; a query started from a predicate stacks on it.
  OverlapQuery* m_overlap = nullptr;
  // The ray query in progress, per world.
  const RayCastCallbackFn* rayCastcallback = nullptr;
  std::vector<std::shared_ptr<CollisionCallbak>> m_stepKeepAlive;
};

}  // namespace GameLogic
