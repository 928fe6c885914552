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

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "battle/world/AgentCountRevision.h"
#include "battle/world/AgentLanes.h"
#include "battle/world/GameManager.h"
#include "battle/world/Region.h"
#include "framework/math/FloatLanes.h"
#include "physics/AABB.h"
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

  // A region made ready to test fixtures against: its shape placed at the
  // origin, its transform and its box. It holds the shape it tests with, so it
  // is neither copied nor moved.
  class RegionQuery {
   public:
    explicit RegionQuery(const Region& region);
    RegionQuery(const RegionQuery&) = delete;
    RegionQuery& operator=(const RegionQuery&) = delete;

    const physics::AABB& box() const { return m_box; }
    // The exact test of an area query: the fixture's shape overlaps the region
    // (touching counts); for a sector the body's position also lies in the cone.
    bool Touches(const physics::Fixture& fixture) const;

   private:
    Region m_region;
    physics::CircleShape m_circle;
    std::optional<physics::PolygonShape> m_polygon;
    const physics::Shape* m_shape = nullptr;
    physics::Transform m_transform;
    physics::AABB m_box;
    // A circle region's centre placed once, as the overlap test would place
    // it for every fixture.
    bool m_placedCircle = false;
    physics::Vector2 m_center;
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
  // visit(physics::Fixture*) -> bool for every fixture (sensors included) whose
  // fat box meets `box`, in the order the broad phase's own query reports
  // them, until visit says stop. The visit must not create or destroy bodies.
  template <class Visit>
  void VisitQueryLeaves(const physics::AABB& box, Visit&& visit);
  // The same walk over the solid leaves whose body has an entity:
  // visit(GameEntity& entity, physics::Fixture& fixture) -> bool, with the
  // entity read from a list beside the leaves rather than from each body.
  template <class Visit>
  void VisitQueryEntities(const physics::AABB& box, Visit&& visit);
  // The same, with the leaves offered four at a time first:
  // skip(GameEntity* const (&entities)[4], unsigned lanes) -> unsigned names
  // the lanes among `lanes` (bit i: entities[i]) whose visit would return true
  // at once, and those are not visited. It is asked before the visits of the
  // four, so it must not name one that an earlier visit could make wanted.
  template <class Skip, class Visit>
  void VisitQueryEntities(const physics::AABB& box, Skip&& skip, Visit&& visit);

  // The walk above over the leaves whose entity is an agent, narrowed four at
  // a time before any of their own lines is read: pass(const AgentLanes&) ->
  // unsigned names the lanes that may be visited, the others are not.
  template <class Pass, class Skip, class Visit>
  void VisitQueryAgents(const physics::AABB& box, Pass&& pass, Skip&& skip, Visit&& visit);
  // The blocks of that walk at once, for a reader that calls nothing out and
  // so cannot change the lists under it: read(GameEntity* const (&entities)[4],
  // physics::Fixture* const (&fixtures)[4], unsigned lanes) for every block
  // with lanes whose boxes meet `box` and that `pass` names, the entities of
  // those lanes in the walk's order, but not in the walk's blocks: `pass` must
  // answer each lane from that lane's agent bit, state bit and camp alone.
  template <class Pass, class Read>
  void ReadQueryAgents(const physics::AABB& box, Pass&& pass, Read&& read);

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
  // One of the two report forms is set.
  struct OverlapQuery {
    const RegionQuery* region = nullptr;
    IOverlapCallback* callback = nullptr;
    const OverlapPredicate* predicate = nullptr;
  };
  // Four lanes of floats, compared lane by lane in one instruction.
  using Lanes = fw::FloatLanes;
  static Lanes Broadcast(float value) { return fw::BroadcastLane(value); }
  // The fat boxes of four leaves in the query order, side by side.
  struct LeafBlock {
    Lanes lowerX, lowerY, upperX, upperY;
  };
  // A query box tested against a block of leaves at once, as
  // physics::AABB::Intersects tests one: the bit of each leaf it meets.
  class BlockTest {
   public:
    explicit BlockTest(const physics::AABB& box)
        : m_lowerX(Broadcast(box.lowerBound.x)), m_lowerY(Broadcast(box.lowerBound.y)),
          m_upperX(Broadcast(box.upperBound.x)), m_upperY(Broadcast(box.upperBound.y)) {}
    unsigned Hits(const LeafBlock& leaves) const {
      const auto meets = (m_lowerY <= leaves.upperY) & (leaves.lowerY <= m_upperY) & (leaves.lowerX <= m_upperX) &
                         (m_lowerX <= leaves.upperX);
      return fw::LaneBits(meets);
    }

   private:
    Lanes m_lowerX, m_lowerY, m_upperX, m_upperY;
  };

  void RunOverlap(OverlapQuery& query);
  // visit(std::size_t block, unsigned hits) -> bool for the blocks of leaves
  // with a leaf whose box meets the test's, in order, until visit says stop.
  template <class Visit>
  void VisitHitBlocks(const BlockTest& test, Visit&& visit);
  // visit(std::size_t leaf) -> bool for the leaves whose boxes meet `box`, in
  // the query order, until visit says stop.
  template <class Visit>
  void VisitQueryLeafIndices(const physics::AABB& box, Visit&& visit);
  // The entity walks over lists made current: lanes(std::size_t block) ->
  // unsigned names the lanes of a block with an entity that may be visited.
  template <class LanesOf, class Skip, class Visit>
  void VisitEntityLanes(const physics::AABB& box, LanesOf&& lanes, Skip&& skip, Visit&& visit);
  // Every leaf's fixture in the order a query over the whole tree visits
  // them, and their boxes in blocks of four beside them (the lanes after the
  // last leaf are NaN, which meets no box). A query over a smaller box visits
  // the leaves whose boxes meet it (a node's box holds its children's), so it
  // visits a subsequence of this order: the walk over this list reports what
  // the tree's walk reports, in the same order. Beside them, what each solid
  // leaf's body stands for (null for a sensor). Rebuilt when the tree's
  // revision or the world's fixture revision moves on: a leaf keeps its
  // fixture and its body while the tree keeps its revision, and whether it is
  // a sensor and its body's user data change only with the fixture revision.
  void RefreshQueryOrder();
  // The agent lanes of the current lists, read again when the lists were
  // rebuilt or the agent count revision moved on: every write of a camp and
  // every listing of an agent moves it on, and an entity's camp state and
  // whether it is an agent are fixed before it has a body.
  void RefreshAgentLanes();
  // The agent leaves with a camp state, split by camp, each camp's in the
  // query order, read again with the agent lanes (the same revisions hold).
  void RefreshCampLeaves();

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
  // The entity walk's view of four leaves: their entities (null for a sensor
  // or a body of none), their fixtures and the lanes that have an entity.
  struct EntityBlock {
    GameEntity* entities[4];
    physics::Fixture* fixtures[4];
    unsigned withEntity;
  };
  std::vector<physics::Fixture*> m_queryOrder;
  std::vector<LeafBlock> m_queryBlocks;
  std::vector<EntityBlock> m_queryEntityBlocks;
  std::vector<AgentLanes> m_queryAgentLanes;
  // A camp's agent leaves four to a block, so that a search over one camp
  // reads neither the other camps' leaves nor those of no agent: in a crowd
  // that is most of them. The lanes after the last are NaN boxes of no
  // entity. An entry stays, emptied, when its camp has no leaf left, so that
  // a rebuild reuses what the lists have grown to.
  struct CampLeaves {
    std::int32_t camp = 0;
    std::size_t count = 0;
    std::vector<LeafBlock> boxes;
    std::vector<EntityBlock> leaves;
  };
  std::vector<CampLeaves> m_campLeaves;
  std::optional<std::uint64_t> m_campLeavesRebuilds;
  std::uint64_t m_campLeavesRevision = 0;
  // Moves on with every rebuild of the lists.
  std::uint64_t m_queryRebuilds = 0;
  // The rebuild and the agent count revision the agent lanes were read at.
  std::optional<std::uint64_t> m_agentLanesRebuilds;
  std::uint64_t m_agentLanesRevision = 0;
  // The tree and fixture revisions the lists were made from; none at first.
  std::optional<std::uint64_t> m_queryOrderRevision;
  std::uint64_t m_queryFixtureRevision = 0;
};

template <class Visit>
void PhysicalWorld::VisitHitBlocks(const BlockTest& test, Visit&& visit) {
  // Indexed afresh at every step: a query started from a visit may rebuild
  // the lists, and the rest of the walk then reads the new ones.
  for (std::size_t block = 0; block < m_queryBlocks.size(); ++block) {
    const unsigned hits = test.Hits(m_queryBlocks[block]);
    if (hits != 0 && !visit(block, hits)) return;
  }
}

template <class Visit>
void PhysicalWorld::VisitQueryLeafIndices(const physics::AABB& box, Visit&& visit) {
  if (!m_pWorld) return;
  RefreshQueryOrder();
  VisitHitBlocks(BlockTest(box), [&](std::size_t block, unsigned hits) {
    for (; hits != 0; hits &= hits - 1) {
      const std::size_t leaf = block * 4 + static_cast<std::size_t>(std::countr_zero(hits));
      if (leaf < m_queryOrder.size() && !visit(leaf)) return false;
    }
    return true;
  });
}

template <class Visit>
void PhysicalWorld::VisitQueryLeaves(const physics::AABB& box, Visit&& visit) {
  VisitQueryLeafIndices(box, [&](std::size_t leaf) { return visit(m_queryOrder[leaf]); });
}

template <class Visit>
void PhysicalWorld::VisitQueryEntities(const physics::AABB& box, Visit&& visit) {
  VisitQueryEntities(box, [](GameEntity* const(&)[4], unsigned) { return 0u; }, visit);
}

template <class Skip, class Visit>
void PhysicalWorld::VisitQueryEntities(const physics::AABB& box, Skip&& skip, Visit&& visit) {
  if (!m_pWorld) return;
  RefreshQueryOrder();
  VisitEntityLanes(
      box, [this](std::size_t block) { return m_queryEntityBlocks[block].withEntity; }, skip, visit);
}

template <class Pass, class Skip, class Visit>
void PhysicalWorld::VisitQueryAgents(const physics::AABB& box, Pass&& pass, Skip&& skip, Visit&& visit) {
  if (!m_pWorld) return;
  RefreshQueryOrder();
  RefreshAgentLanes();
  VisitEntityLanes(
      box, [&](std::size_t block) { return pass(m_queryAgentLanes[block]); }, skip, visit);
}

template <class Pass, class Read>
void PhysicalWorld::ReadQueryAgents(const physics::AABB& box, Pass&& pass, Read&& read) {
  if (!m_pWorld) return;
  RefreshQueryOrder();
  RefreshAgentLanes();
  RefreshCampLeaves();
  const std::ptrdiff_t only = OnlyPassingCamp(pass, m_campLeaves);
  if (only == kNoCampPasses) return;
  if (only != kCampsMixed) {
    // Every lane of these blocks passes, and no other lane does: their lanes
    // that meet the box are the walk's, in its order.
    const CampLeaves& run = m_campLeaves[static_cast<std::size_t>(only)];
    const BlockTest test(box);
    for (std::size_t block = 0; block < run.boxes.size(); ++block) {
      const unsigned hits = test.Hits(run.boxes[block]);
      const EntityBlock& leaves = run.leaves[block];
      if (hits != 0) read(leaves.entities, leaves.fixtures, hits);
    }
    return;
  }
  VisitHitBlocks(BlockTest(box), [&](std::size_t block, unsigned hits) {
    const unsigned lanes = hits & pass(m_queryAgentLanes[block]);
    const EntityBlock& leaves = m_queryEntityBlocks[block];
    if (lanes != 0) read(leaves.entities, leaves.fixtures, lanes);
    return true;
  });
}

template <class LanesOf, class Skip, class Visit>
void PhysicalWorld::VisitEntityLanes(const physics::AABB& box, LanesOf&& lanes, Skip&& skip, Visit&& visit) {
  VisitHitBlocks(BlockTest(box), [&](std::size_t block, unsigned hits) {
    const EntityBlock* leaves = &m_queryEntityBlocks[block];
    unsigned wanted = hits & lanes(block);
    if (wanted == 0) return true;
    wanted &= ~skip(leaves->entities, wanted);
    while (wanted != 0) {
      const unsigned lane = static_cast<unsigned>(std::countr_zero(wanted));
      // The lanes up to this one are done with, visited or not.
      const unsigned done = (2u << lane) - 1u;
      wanted &= ~done;
      hits &= ~done;
      const std::uint64_t rebuilds = m_queryRebuilds;
      const std::uint64_t revision = AgentCountRevision::Current();
      if (!visit(*leaves->entities[lane], *leaves->fixtures[lane])) return false;
      // A query started from the visit rebuilt the lists, or the visit
      // changed what the lanes tell (a camp): the rest of the block is read
      // from the new ones.
      if (m_queryRebuilds != rebuilds || AgentCountRevision::Current() != revision) {
        if (block >= m_queryEntityBlocks.size()) return false;
        RefreshAgentLanes();
        leaves = &m_queryEntityBlocks[block];
        wanted = hits & lanes(block);
        if (wanted != 0) wanted &= ~skip(leaves->entities, wanted);
      }
    }
    return true;
  });
}

}  // namespace GameLogic
