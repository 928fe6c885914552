/*
 * Wraps the physics world of a battle: it moves bodies to their entities' positions, steps the
 * simulation and turns sensor contacts into region enter and exit calls. Bodies carry their entity
 * as user data, which is how fixtures found by contacts, overlaps and ray casts lead back to
 * entities. Overlap queries run over a flat, four-lane copy of the broad-phase tree's leaves,
 * rebuilt only when a revision number changes; the agent and camp tables are derived from it in
 * that order. Callbacks may dispose the world, so a running operation holds its own reference to
 * it.
 */
#include "battle/world/PhysicalWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <utility>

#include "battle/world/CollisionBehavior.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameEntity.h"
#include "battle/world/GameTime.h"
#include "battle/world/GameWorld.h"
#include "battle/world/EventFailure.h"
#include "framework/math/FloatUtil.h"
#include "physics/Body.h"
#include "physics/BroadPhase.h"
#include "physics/Contact.h"
#include "physics/Fixture.h"
#include "physics/Math.h"

namespace GameLogic {

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr int kVelocityIterations = 3;
constexpr int kPositionIterations = 3;

// Fills the circle or the box with the shape and returns the one it describes;
// the box is made only for a box, most queries being circles.
const physics::Shape* PlaceShape(const Shape& shape, physics::Vector2 center, float rotateDegree,
                                 physics::CircleShape& circle, std::optional<physics::PolygonShape>& box) {
  // A sector is placed as its full circle; its angle is checked later, in RegionQuery::Touches.
  // The returned pointer refers to the caller's circle or box, so those must outlive its use.
  switch (shape.type) {
    case Shape::ShapeType::Circle:
    case Shape::ShapeType::Sector:
      circle.Set(center, shape.size.x);
      return &circle;
    case Shape::ShapeType::Box:
      box.emplace().SetAsBox(shape.size.x, shape.size.y, center, rotateDegree * kDegToRad);
      return &*box;
  }
  circle.Set(physics::Vector2(), shape.size.x);
  return &circle;
}

// The user data is a plain pointer set in CreateBody. A body without an entity gives null, which
// the callers treat as nothing to report.
GameEntity* EntityOf(const physics::Body* body) { return body ? body->GetUserData<GameEntity>() : nullptr; }

float MinMoveStep(const GameWorld& world) {
  const ConfigManager* config = world.configs();
  return config ? config->minPhysicalMoveStep() : 0.0f;
}

}  // namespace

// The ids are kept sorted and without duplicates, which this binary search relies on; insert and
// erase both preserve that order.
bool EntityIdSet::contains(std::uint32_t id) const { return std::binary_search(m_ids.begin(), m_ids.end(), id); }

bool EntityIdSet::insert(std::uint32_t id) {
  // The first id not less than the new one is either the duplicate or the place to insert: with
  // {3, 7}, id 5 lands before 7 and gives {3, 5, 7}, while id 7 is found and refused.
  const auto at = std::lower_bound(m_ids.begin(), m_ids.end(), id);
  if (at != m_ids.end() && *at == id) return false;
  m_ids.insert(at, id);
  return true;
}

bool EntityIdSet::erase(std::uint32_t id) {
  const auto at = std::lower_bound(m_ids.begin(), m_ids.end(), id);
  if (at == m_ids.end() || *at != id) return false;
  m_ids.erase(at);
  return true;
}

PhysicalWorld::PhysicalWorld(GameWorld& world) : PhysicalWorld(world, MinMoveStep(world)) {}

PhysicalWorld::PhysicalWorld(GameWorld& world, float minPhysicalMoveStep)
    : GameManager(world), m_pWorld(std::make_shared<physics::World>(physics::Vector2(0.0f, 0.0f))) {
  // The world takes the threshold squared: a step of 0.1 is stored as 0.01.
  m_pWorld->minPhysicalMoveStepQ = minPhysicalMoveStep * minPhysicalMoveStep;
}

PhysicalWorld::~PhysicalWorld() = default;

void PhysicalWorld::Start() {
  if (!m_pWorld) return;
  // The physics world gets raw pointers, so the listeners are owned here and have to live as long
  // as it may call them. After disposal there is no world and nothing is made.
  m_contactListener = std::make_unique<ContactListener>(*this);
  m_destructionListener = std::make_unique<DestructionListener>(*this);
  m_pWorld->SetContactListener(m_contactListener.get());
  m_pWorld->SetDestructionListener(m_destructionListener.get());
}

// Drops only this object's reference. An update, overlap or ray cast in progress keeps the world
// alive until it returns; later calls find null and do nothing.
void PhysicalWorld::DisposeManager() { m_pWorld.reset(); }

void PhysicalWorld::OnUpdate() {
  // Held for the step: a disposal from a contact callback frees the world after it.
  const std::shared_ptr<physics::World> world = m_pWorld;
  if (!world) return;
  // Before the step, so that contacts are worked out from this tick's positions and not from the
  // previous tick's.
  PushTransforms();
  world->Step(gameWorld->gameTime().tickInterval, kVelocityIterations, kPositionIterations);
  // Only after the step, because what is held here may still be in use by the contacts being
  // processed.
  m_stepKeepAlive.clear();
}

void PhysicalWorld::PushTransforms() {
  EntityManager* entities = gameWorld->entityManager();
  if (!entities) return;
  // Only the moved entities, in the entity list's order, as a walk over the
  // whole list would meet them.
  for (GameEntity* entity : entities->TransformDirtyEntities()) {
    // An entity can be destroyed after it moved and still be listed; its body is left where it
    // was.
    if (entity->isDestried()) continue;
    CollisionBehavior* collision = entity->collisionBehavior;
    physics::Body* body = collision ? collision->body() : nullptr;
    if (!body) continue;
    // Four decimals keep sub-resolution jitter out of the broad phase.
    const float2 p = entity->position();
    // For example, x = 1.23456 is pushed as 1.2346. The entity keeps its exact position; only the
    // body is rounded.
    body->SetTransform(physics::Vector2(fw::FloatUtil::Round(p.x, 4), fw::FloatUtil::Round(p.y, 4)),
                       fw::FloatUtil::Round(entity->angle(), 4));
  }
}

std::unique_ptr<physics::Shape> PhysicalWorld::GetShape(const Shape& shape, physics::Vector2 center,
                                                        float rotateDegree) {
  physics::CircleShape circle;
  std::optional<physics::PolygonShape> box;
  // The shape lives in one of the two locals, so a clone is what leaves the function.
  return PlaceShape(shape, center, rotateDegree, circle, box)->Clone();
}

physics::Body* PhysicalWorld::CreateBody(GameEntity* host, bool isStatic) {
  if (!m_pWorld || !host) return nullptr;
  physics::BodyDef def;
  // Bodies follow their entities through PushTransforms, so a moving one is kinematic and not
  // driven by forces.
  def.type = isStatic ? physics::BodyType::Static : physics::BodyType::Kinematic;
  def.position = physics::Vector2(host->position().x, host->position().y);
  def.angle = host->rotation().GetAngle();
  // Not an owning pointer: the body has to be destroyed before its host, or contacts and queries
  // would reach a dead entity.
  def.userData = host;
  return m_pWorld->CreateBody(def);
}

void PhysicalWorld::DestroyBody(physics::Body* body) {
  if (m_pWorld && body) m_pWorld->DestroyBody(body);
}

PhysicalWorld::RegionQuery::RegionQuery(const Region& region) : m_region(region) {
  // The shape is built around the origin without rotation, and the region's placement goes into
  // the transform instead. m_shape points into this object's own m_circle or m_polygon, so it
  // holds only while this object stays where it is.
  m_shape = PlaceShape(region.shape, physics::Vector2(), 0.0f, m_circle, m_polygon);
  m_transform.p = physics::Vector2(region.position.x, region.position.y);
  m_transform.q.M11 = region.rotation.c;
  m_transform.q.M12 = region.rotation.s;
  m_transform.q.M21 = -region.rotation.s;
  m_transform.q.M22 = region.rotation.c;
  // This box selects the leaves worth testing; Touches then makes the exact test on each of them.
  m_shape->ComputeAABB(m_box, m_transform, 0);
  m_placedCircle = m_shape->ContactMatch() == physics::Shape::Circle;
  if (m_placedCircle) m_center = physics::Math::Mul(m_transform, m_circle.m_p);
}

// Tests the shapes first and, for a sector, the direction afterwards. The direction test uses the
// body's position alone, so a body whose edge reaches into the sector but whose centre lies
// outside the angle does not count.
bool PhysicalWorld::RegionQuery::Touches(const physics::Fixture& fixture) const {
  const physics::Body* body = fixture.GetBody();
  const physics::Shape& shape = *fixture.GetShape();
  // Agents' bodies are circles: against a circle region the test is the
  // general one's circle case, with this region's centre placed once.
  if (m_placedCircle && shape.ContactMatch() == physics::Shape::Circle) {
    const auto& circle = static_cast<const physics::CircleShape&>(shape);
    if (!physics::Contact::PlacedCirclesOverlap(m_center, m_circle.m_radius,
                                                physics::Math::Mul(body->GetTransform(), circle.m_p),
                                                circle.m_radius)) {
      return false;
    }
  } else if (!physics::Contact::TestOverlap(*m_shape, 0, shape, 0, m_transform, body->GetTransform())) {
    return false;
  }
  if (m_region.shape.type != Shape::ShapeType::Sector) return true;
  const physics::Vector2 offset = body->GetPosition() - physics::Vector2(m_region.position.x, m_region.position.y);
  const float length = offset.Length();
  // At the apex there is no direction to test: the entity is inside.
  if (!(length > 0.0f)) return true;
  // The dot product of the unit offset and the region's facing (c, s), which is the cosine of the
  // angle between them. The shape's degree is therefore measured from the facing to one edge, half
  // of the full opening. With degree 45 and facing +x, edge is about 0.707: an offset of (4, 3)
  // gives 0.8 and is inside, (3, 4) gives 0.6 and is outside. An entity exactly on the edge is
  // outside.
  const float facing = (offset.x / length) * m_region.rotation.c + (offset.y / length) * m_region.rotation.s;
  const float edge = static_cast<float>(std::cos(static_cast<double>(m_region.shape.degree * kDegToRad)));
  return facing > edge;
}

void PhysicalWorld::Overlap(const Region& region, IOverlapCallback* callback) {
  if (!callback) return;
  // The prepared region and the query live on this stack frame and are passed by pointer, which
  // works because RunOverlap finishes before returning.
  const RegionQuery prepared(region);
  OverlapQuery query;
  query.region = &prepared;
  query.callback = callback;
  RunOverlap(query);
}

void PhysicalWorld::Overlap(const Region& region, const OverlapPredicate& predicate) {
  if (!predicate) return;
  const RegionQuery prepared(region);
  OverlapQuery query;
  query.region = &prepared;
  query.predicate = &predicate;
  RunOverlap(query);
}

void PhysicalWorld::RunOverlap(OverlapQuery& query) {
  const std::shared_ptr<physics::World> world = m_pWorld;
  if (!world) return;
  // Stacked, so that a query started from a report leaves this one intact.
  struct Restore {
    // Member order matters: m_overlap is bound by reference, then the exchange installs the new
    // query and yields the old one. The destructor puts the old one back even when a callback
    // throws.
    OverlapQuery*& current;
    OverlapQuery* previous;
    ~Restore() { current = previous; }
  } restore{m_overlap, std::exchange(m_overlap, &query)};
  VisitQueryLeaves(query.region->box(), [this](physics::Fixture* fixture) { return QueryCallback(fixture); });
}

// Returns true for a fixture it does not report, so that a sensor, a body without an entity or a
// near miss does not end the search; otherwise the caller's own answer decides. Entities are not
// remembered between calls, so one with several solid fixtures can be reported more than once.
bool PhysicalWorld::QueryCallback(physics::Fixture* fixture) {
  if (!m_overlap || !fixture || fixture->IsSensor()) return true;
  GameEntity* entity = EntityOf(fixture->GetBody());
  if (!entity || !m_overlap->region->Touches(*fixture)) return true;
  return m_overlap->callback ? m_overlap->callback->Callback(entity) : (*m_overlap->predicate)(entity);
}

// Copies the tree's leaves, in the tree's visiting order, into blocks of four with one array per
// box side. Both revisions are compared because a fixture can change without the tree changing,
// and the blocks also store fixture data such as the sensor flag. m_queryRebuilds tells the
// derived tables that their source is new.
void PhysicalWorld::RefreshQueryOrder() {
  const physics::BroadPhase& broadPhase = m_pWorld->GetContactManager().m_broadPhase;
  const physics::DynamicTree& tree = broadPhase.GetTree();
  if (m_queryOrderRevision == tree.Revision() && m_queryFixtureRevision == m_pWorld->FixtureRevision()) return;
  m_queryOrderRevision = tree.Revision();
  m_queryFixtureRevision = m_pWorld->FixtureRevision();
  ++m_queryRebuilds;
  if (tree.Root() == physics::DynamicTree::ProxyFree) {
    m_queryOrder.clear();
    m_queryBlocks.clear();
    m_queryEntityBlocks.clear();
    return;
  }
  // A tree of n leaves has 2n - 1 nodes: the lists are sized first and every
  // lane is written in place. Only the last block can have lanes after the
  // last leaf.
  const std::size_t leaves = static_cast<std::size_t>(tree.NodeCount() + 1) / 2;
  // Rounds up: 5 leaves come from 9 nodes and need 2 blocks, the second with one used lane and
  // three spare.
  const std::size_t blocks = (leaves + 3) / 4;
  m_queryOrder.resize(leaves);
  m_queryBlocks.resize(blocks);
  m_queryEntityBlocks.resize(blocks);
  // Ordered comparisons with NaN are false, so a spare lane cannot pass a box test made of them.
  const Lanes nothing = Broadcast(std::numeric_limits<float>::quiet_NaN());
  m_queryBlocks.back() = {nothing, nothing, nothing, nothing};
  m_queryEntityBlocks.back() = {{nullptr, nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr, nullptr}, 0u};
  std::size_t at = 0;
  tree.VisitLeaves([&](int proxyId) {
    const auto* proxy = static_cast<const physics::FixtureProxy*>(tree.GetUserData(proxyId));
    const std::size_t lane = at % 4;
    const physics::AABB& box = tree.GetFatAABB(proxyId);
    LeafBlock& block = m_queryBlocks[at / 4];
    block.lowerX[lane] = box.lowerBound.x;
    block.lowerY[lane] = box.lowerBound.y;
    block.upperX[lane] = box.upperBound.x;
    block.upperY[lane] = box.upperBound.y;
    m_queryOrder[at] = proxy->fixture;
    EntityBlock& entities = m_queryEntityBlocks[at / 4];
    // Resizing keeps old contents, so the mask is cleared when a block's first lane is written;
    // otherwise bits from the previous build would remain.
    if (lane == 0) entities.withEntity = 0u;
    // Sensors are stored without an entity, matching QueryCallback, which does not report them.
    entities.entities[lane] = proxy->fixture->IsSensor() ? nullptr : EntityOf(proxy->fixture->GetBody());
    entities.fixtures[lane] = proxy->fixture;
    // One bit per lane: entities in lanes 0 and 2 give a mask of 5.
    if (entities.entities[lane] != nullptr) entities.withEntity |= 1u << lane;
    ++at;
  });
  assert(at == leaves && "every leaf of the tree is a fixture proxy");
}

// Derives agent data per lane from the entity blocks. It has to follow RefreshQueryOrder, whose
// rebuild count it compares and whose blocks it reads. A change of the agent revision alone also
// forces a rebuild, since agents can change while the tree stays the same.
void PhysicalWorld::RefreshAgentLanes() {
  if (m_agentLanesRebuilds == m_queryRebuilds && m_agentLanesRevision == AgentCountRevision::Current()) return;
  m_agentLanesRebuilds = m_queryRebuilds;
  m_agentLanesRevision = AgentCountRevision::Current();
  m_queryAgentLanes.resize(m_queryEntityBlocks.size());
  for (std::size_t block = 0; block < m_queryEntityBlocks.size(); ++block) {
    const EntityBlock& leaves = m_queryEntityBlocks[block];
    AgentLanes& lanes = m_queryAgentLanes[block];
    lanes = AgentLanes{};
    for (unsigned lane = 0; lane < 4; ++lane) lanes.Set(lane, leaves.entities[lane]);
  }
}

// Regroups the leaves by camp, so that a search for one camp need not pass over the others. It has
// to follow RefreshAgentLanes: it compares that table's two stamps, not the live revisions, and is
// therefore exactly as fresh as the lanes it copies from.
void PhysicalWorld::RefreshCampLeaves() {
  if (m_campLeavesRebuilds == m_agentLanesRebuilds && m_campLeavesRevision == m_agentLanesRevision) return;
  m_campLeavesRebuilds = m_agentLanesRebuilds;
  m_campLeavesRevision = m_agentLanesRevision;
  // The camps' entries stay and are only emptied, so a camp without agents is left with a count of
  // 0.
  for (CampLeaves& leaves : m_campLeaves) {
    leaves.count = 0;
    leaves.boxes.clear();
    leaves.leaves.clear();
  }
  const Lanes nothing = Broadcast(std::numeric_limits<float>::quiet_NaN());
  for (std::size_t block = 0; block < m_queryAgentLanes.size(); ++block) {
    const AgentLanes& lanes = m_queryAgentLanes[block];
    const LeafBlock& boxes = m_queryBlocks[block];
    const EntityBlock& entities = m_queryEntityBlocks[block];
    // Visits the set bits from low to high, since rest &= rest - 1 drops the lowest one: 10
    // (binary 1010) gives lane 1, then lane 3. Leaves within a camp thus keep the tree's order.
    for (unsigned rest = lanes.withState; rest != 0; rest &= rest - 1) {
      const int lane = std::countr_zero(rest);
      const std::int32_t camp = lanes.camps[lane];
      CampLeaves& leaves = CampRun(m_campLeaves, camp);
      // The position within the camp's own blocks, unrelated to the source lane. The camp's fifth
      // leaf has a count of 4 before the increment, gives 0 and opens a second block, whose lanes
      // start as NaN until filled.
      const std::size_t at = leaves.count++ % 4;
      if (at == 0) {
        leaves.boxes.push_back({nothing, nothing, nothing, nothing});
        leaves.leaves.push_back({{nullptr, nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr, nullptr}, 0u});
      }
      LeafBlock& box = leaves.boxes.back();
      box.lowerX[at] = boxes.lowerX[lane];
      box.lowerY[at] = boxes.lowerY[lane];
      box.upperX[at] = boxes.upperX[lane];
      box.upperY[at] = boxes.upperY[lane];
      EntityBlock& entity = leaves.leaves.back();
      entity.entities[at] = entities.entities[lane];
      entity.fixtures[at] = entities.fixtures[lane];
      entity.withEntity |= 1u << at;
    }
  }
}

void PhysicalWorld::RayCast(physics::Vector2 startPosition, physics::Vector2 endPosition,
                            const RayCastCallbackFn& callback) {
  // Ray casts do not nest, unlike overlaps: one started from a ray cast's callback is refused with
  // a log entry. This return comes before the guard below is made, so the refused call does not
  // clear the callback of the one still running.
  if (rayCastcallback) {
    GameDebug::ErrorLog("RayCast rayCastcallback != null,waiting last RayCast to finish");
    return;
  }
  const std::shared_ptr<physics::World> world = m_pWorld;
  if (!callback || !world) return;
  // Cleared on every way out, a throwing callback included.
  struct Clear {
    const RayCastCallbackFn*& current;
    ~Clear() { current = nullptr; }
  } clear{rayCastcallback};
  rayCastcallback = &callback;
  world->RayCast([this](physics::Fixture* fixture, physics::Vector2 point, physics::Vector2 normal,
                        float fraction) { RayCastCallback(fixture, point, normal, fraction); },
                 startPosition, endPosition);
}

void PhysicalWorld::RayCastCallback(physics::Fixture* fixture, physics::Vector2, physics::Vector2, float) {
  if (!rayCastcallback || !fixture) return;
  // Only the entity is passed on; point, normal and fraction are dropped. Sensor fixtures are not
  // filtered out here, as they are in QueryCallback.
  if (GameEntity* entity = EntityOf(fixture->GetBody())) (*rayCastcallback)(entity);
}

namespace {
// The cast is unchecked: a sensor fixture's user data must be a CollisionCallbak or null. For
// other fixtures it is not looked at.
PhysicalWorld::CollisionCallbak* SensorCallback(const physics::Fixture* fixture) {
  return fixture->IsSensor() ? static_cast<PhysicalWorld::CollisionCallbak*>(fixture->GetUserData()) : nullptr;
}
}  // namespace

void PhysicalWorld::ContactListener::BeginContact(physics::Contact* contact) {
  // Either fixture may be the sensor, so both orders are tried; when both are sensors, each region
  // gets its own event.
  m_owner.OnBeginContact(contact->GetFixtureA(), contact->GetFixtureB());
  m_owner.OnBeginContact(contact->GetFixtureB(), contact->GetFixtureA());
}

void PhysicalWorld::ContactListener::EndContact(physics::Contact* contact) {
  m_owner.OnEndContact(contact->GetFixtureA(), contact->GetFixtureB());
  m_owner.OnEndContact(contact->GetFixtureB(), contact->GetFixtureA());
}

void PhysicalWorld::DestructionListener::SayGoodbye(physics::Fixture* fixture) { m_owner.OnFixtureGoodbye(fixture); }

void PhysicalWorld::OnBeginContact(physics::Fixture* sensor, physics::Fixture* other) {
  CollisionCallbak* callback = SensorCallback(sensor);
  GameEntity* self = EntityOf(sensor->GetBody());
  GameEntity* entered = EntityOf(other->GetBody());
  if (!callback || !self || !entered) return;
  // A failing handler is this region's failure: the step and the other regions go on.
  try {
    // A refused entity is not recorded, so it gets no exit call later either.
    if (callback->filter && !callback->filter(self, entered)) return;
    if (!callback->inReginEntitys) callback->inReginEntitys.emplace();
    // Recorded before the handler runs: if OnEnter throws, the entity still counts as inside and
    // its exit is reported later.
    callback->inReginEntitys->insert(entered->entityId());
    callback->OnEnter(self, entered);
  } catch (...) {
    GameDebug::ErrorLog("PhysicalWorld.BeginContact Error :{0}", CurrentFailure());
  }
}

void PhysicalWorld::OnEndContact(physics::Fixture* sensor, physics::Fixture* other) {
  CollisionCallbak* callback = SensorCallback(sensor);
  GameEntity* self = EntityOf(sensor->GetBody());
  GameEntity* left = EntityOf(other->GetBody());
  if (!callback || !self || !left || !callback->inReginEntitys) return;
  // Only an entity recorded on entry gets an exit, and only once. It is erased before the handler
  // runs, so OnExit already sees the region without it.
  if (!callback->inReginEntitys->erase(left->entityId())) return;
  try {
    callback->OnExit(self, left);
  } catch (...) {
    GameDebug::ErrorLog("PhysicalWorld.EndContact Error :{0}", CurrentFailure());
  }
}

// Reports an exit for everything still inside when a region's fixture is destroyed. The record is
// emptied even when there is no exit handler or no entity manager to ask.
void PhysicalWorld::OnFixtureGoodbye(physics::Fixture* fixture) {
  CollisionCallbak* callback = SensorCallback(fixture);
  if (!callback || !callback->inReginEntitys) return;
  // Taken out first: an exit handler may reach this region again.
  const EntityIdSet inside = std::move(*callback->inReginEntitys);
  callback->inReginEntitys.reset();
  GameEntity* self = EntityOf(fixture->GetBody());
  EntityManager* entities = gameWorld->entityManager();
  if (!callback->HasExitEvent() || !self || !entities) return;
  for (std::uint32_t id : inside) {
    // The region stores ids, not pointers, so an entity that has gone meanwhile is found missing
    // here and skipped.
    GameEntity* left = entities->GetEntity(id);
    if (!left) continue;
    // Inside the loop, so that one failing handler does not cost the remaining entities their
    // exit.
    try {
      callback->OnExit(self, left);
    } catch (...) {
      GameDebug::ErrorLog("PhysicalWorld.SayGoodbye Error :{0}", CurrentFailure());
    }
  }
}

}  // namespace GameLogic
