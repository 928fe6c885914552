/*
 * Runs three kinds of effect item that reach other agents, each through an instance that is
 * activated and later disabled. The halo learns of agents from the world's list and its creation
 * event, the region from physics contacts, and the ring from overlap queries on a host timer. The
 * first two activate effects through the target's own effect manager and keep the handles for
 * removal, while the ring keeps only the ids it has acted on. Activations and actions can disable
 * the very instance that started them, so the code takes a pin around such calls and tests Live()
 * before going on.
 */
#include "battle/effects/HaloEffect.h"

#include <algorithm>

#include "battle/actions/RegionUtil.h"
#include "battle/agents/AgentManager.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/ScratchSnapshot.h"
#include "framework/math/FloatUtil.h"
#include "physics/Body.h"
#include "physics/Fixture.h"
#include "physics/World.h"

namespace GameLogic {

namespace {

// Removes every handle, in the order they were made; the list is emptied first,
// so a removal that reaches back here finds nothing left to walk.
template <class List, class HandleOf>
void RemoveAll(List& list, HandleOf handleOf) {
  // A moved-from list is only guaranteed to be valid, not empty, hence the clear. The local list
  // also keeps the handles alive until the loop is done.
  List taken = std::move(list);
  list.clear();
  // The accessor lets one routine serve both layouts: the halo's plain handles and the region's
  // pairs of id and handle.
  for (auto& entry : taken) handleOf(entry)->Remove();
}

}  // namespace

bool HaloEffect::EffectIns::Full() const {
  const float limit = static_cast<const HaloEffect&>(*effectConfig).countLimit;
  // The count is compared as a float, so a fractional limit rounds up in effect: with 2.5, two
  // handles are not full and three are.
  return limit > 0.0f && static_cast<float>(m_count) >= limit;
}

bool HaloEffect::EffectIns::Give(AgentEntity* agent) {
  const auto& item = static_cast<const HaloEffect&>(*effectConfig);
  // A missing filter matches nobody, so an item without one gives no effects.
  if (agent == nullptr || !item.agentFilterArg || !item.agentFilterArg->FilterAgent(agent, Context())) return false;
  auto handle = agent->buffEffectManager()->ActiveEffect(item.effect, Context());
  if (!handle) return false;
  // Only a handle that was really made takes a place under the limit; a filtered agent or a
  // refused activation costs nothing.
  m_effects.push_back(std::move(handle));
  ++m_count;
  return true;
}

void HaloEffect::EffectIns::OnActive() {
  m_effects.clear();
  GameWorld* world = hostWorld();
  if (world == nullptr || world->agentManager() == nullptr) return;
  const auto pin = Pin();
  {
    // A copy: the effects given here may refill the manager's shared list.
    const ScratchSnapshot<AgentEntity*> agents(world->agentManager()->GetAllAgentsList());
    for (AgentEntity* agent : agents) {
      // Returns instead of breaking, so that an item disabled by an effect it has just given does
      // not go on to subscribe below.
      if (!Live()) return;
      // The copy does not follow the world, so an agent destroyed by an effect given earlier in
      // this walk may still be in it.
      if (agent->isDestried()) continue;
      // With a limit of 2, if A accepts, B refuses and C accepts, the walk ends after C.
      if (Give(agent) && Full()) break;
    }
  }
  // OnDisable has already unsubscribed if the item went dead during the walk, and a subscription
  // made now would outlast it. A full halo does subscribe; its handler then returns at once.
  if (Live()) {
    m_subscription.OnWorldDispatcher<&EffectIns::OnCreateAgent>(*world, GameWorldEvent::AfterCreateAgent, this,
                                                                EventDispatcheType::Asyn);
  }
}

void HaloEffect::EffectIns::OnCreateAgent(const CreateAgentEvent& created) {
  if (!Live() || Full()) return;
  const auto pin = Pin();
  // The event carries an object reference that can read as null, which Give turns down.
  Give(created.agent.Get());
}

// Unsubscribing comes first, so an agent created as a result of the removals is not given a new
// effect.
void HaloEffect::EffectIns::OnDisable() {
  m_subscription.Unsubscribe();
  RemoveAll(m_effects, [](const std::shared_ptr<EffectHandle>& h) { return h; });
}

// Asked by the sensor's filter before a contact counts. As with the halo, no filter means nobody
// is accepted.
bool RegionEffect::EffectIns::Accepts(GameEntity* other) const {
  const auto& item = static_cast<const RegionEffect&>(*effectConfig);
  return Live() && item.agentFilter && item.agentFilter->FilterAgent(other, Context());
}

void RegionEffect::EffectIns::OnEnter(GameEntity* other) {
  const auto& item = static_cast<const RegionEffect&>(*effectConfig);
  if (!Live() || other == nullptr || !item.inRegionEffect.IsValid()) return;
  const auto pin = Pin();
  auto handle = other->buffEffectManager()->ActiveEffect(item.inRegionEffect, Context());
  if (!handle) return;
  // The activation may have disabled this item: its undo has run already.
  if (!Live()) {
    handle->Remove();
    return;
  }
  // Stored by entity id, so the exit can be matched without keeping a pointer to the entity.
  // Entries are not merged: an entity that enters twice has two, and each exit removes the older
  // one.
  m_effects.emplace_back(other->entityId(), std::move(handle));
}

void RegionEffect::EffectIns::OnExit(GameEntity* other) {
  if (!Live() || other == nullptr) return;
  const auto found = std::find_if(m_effects.begin(), m_effects.end(),
                                  [id = other->entityId()](const auto& entry) { return entry.first == id; });
  if (found == m_effects.end()) return;
  // The handle is taken out and its entry erased before Remove runs, because the removal may lead
  // back here and change the list, which would invalidate the iterator.
  const std::shared_ptr<EffectHandle> handle = std::move(found->second);
  m_effects.erase(found);
  const auto pin = Pin();
  handle->Remove();
}

// The area is resolved once, at activation, and the body is not moved afterwards, so the region
// stays put when the host walks away. Each early return leaves the item active but without a
// working sensor.
void RegionEffect::EffectIns::OnActive() {
  const auto& item = static_cast<const RegionEffect&>(*effectConfig);
  Region region;
  if (!item.region.GetRegion(Context(), region)) return;
  GameEntity* host = hostEntity();
  GameWorld* world = hostWorld();
  PhysicalWorld* physical = world ? world->physicalWorld() : nullptr;
  if (host == nullptr || physical == nullptr) return;
  m_body = physical->CreateBody(host, true);
  if (m_body == nullptr) return;
  m_physics = physical->worldHandle();
  m_world = world;
  m_body->SetTransform(physics::Vector2(region.position.x, region.position.y),
                       fw::FloatUtil::Round(host->angle(), 4));

  m_callback = std::make_shared<PhysicalWorld::CollisionCallbak>();
  // The record may report after this instance is gone (a deferred
  // destruction), so it holds the instance's life, not the instance.
  m_callback->enterEvent = [this, life = life()](GameEntity*, GameEntity* other) {
    if (!life.expired()) OnEnter(other);
  };
  m_callback->exitEvent = [this, life = life()](GameEntity*, GameEntity* other) {
    if (!life.expired()) OnExit(other);
  };
  m_callback->filter = [this, life = life()](GameEntity*, GameEntity* other) {
    return !life.expired() && Accepts(other);
  };
  // The region's own rotation and a sector's angle are not used.
  const std::unique_ptr<physics::Shape> shape = PhysicalWorld::GetShape(region.shape, physics::Vector2(), 0.0f);
  // The body already exists at this point but has no fixture, so it reports nothing; OnDisable
  // still destroys it.
  if (!shape) return;
  physics::FixtureDef def;
  def.shape = shape.get();
  def.friction = 0.0f;
  def.isSensor = true;
  def.filter->categoryBits = 0;
  def.filter->maskBits = 1;
  // The fixture gets a bare pointer, so the record must live at least as long as the fixture does.
  // DestroyBody depends on this rule.
  def.userData = m_callback.get();
  m_body->CreateFixture(def);
}

void RegionEffect::EffectIns::DestroyBody() {
  // The member is cleared before anything else, so a second call finds no body to destroy.
  physics::Body* body = std::exchange(m_body, nullptr);
  const std::shared_ptr<physics::World> physicsWorld = m_physics.lock();
  GameWorld* world = m_world.Get();
  PhysicalWorld* physical = world ? world->physicalWorld() : nullptr;
  // The body pointer is used only if the physics world it was made in still exists and is still
  // the battle world's current one. Otherwise the body went with its world, and the pointer must
  // not be touched.
  if (body != nullptr && physicsWorld && physical != nullptr && physical->pWorld() == physicsWorld.get()) {
    // Inside a step the destruction waits for the step's end and reports
    // through the record until then.
    if (physicsWorld->IsLocked()) physical->KeepUntilStepEnd(m_callback);
    physical->DestroyBody(body);
  }
  // Released after the destruction, since the fixture may report an exit through the record while
  // it is being destroyed.
  m_callback.reset();
  m_physics.reset();
}

// Effects go first, so exits reported while the body is destroyed find no entry left to remove.
void RegionEffect::EffectIns::OnDisable() {
  RemoveAll(m_effects, [](const auto& entry) { return entry.second; });
  DestroyBody();
}

void ExpendRangeEffect::EffectIns::OnActive() {
  const auto& item = static_cast<const ExpendRangeEffect&>(*effectConfig);
  // Starting with an empty set lets a new activation act again on agents reached by an earlier
  // one.
  m_inRegionAgents = EntityIdSet();
  if (!item.position.GetPosition(Context(), m_positoin)) return;
  const auto pin = Pin();
  // Without a duration there is a single pass at the end radius and no timer. This also keeps a
  // zero out of the division below.
  if (item.duration <= 0.0f) {
    m_radius = item.endRadius;
    OverlapPass();
    return;
  }
  m_radius = item.startRadius;
  OverlapPass();
  if (!Live()) return;
  // The rate is negative for a ring that shrinks. With start 0, end 3 and duration 1.5 it is 2:
  // the first pass is skipped at radius 0, the steps then use 2 and 4, and the radius stays at 4.
  m_expandRadies = fw::FloatUtil::Divide(item.endRadius - item.startRadius, item.duration, 6);
  GameEntity* host = hostEntity();
  if (host != nullptr && host->timer() != nullptr) m_updateTimer.OnTimer<&EffectIns::Step>(*host->timer(), 0.1f, 0.1f, this);
}

void ExpendRangeEffect::EffectIns::Step() {
  if (!Live()) return;
  const auto& item = static_cast<const ExpendRangeEffect&>(*effectConfig);
  // The whole per-second rate every 0.1 s, unclamped: the last step may pass
  // the end radius, and the passes go on after it is reached.
  if ((m_expandRadies > 0.0f && m_radius < item.endRadius) || (m_expandRadies < 0.0f && m_radius > item.endRadius)) {
    // With equal radii the rate is 0 and the radius never changes, but the passes still repeat and
    // catch agents who walk in later.
    m_radius += m_expandRadies;
  }
  const auto pin = Pin();
  OverlapPass();
}

void ExpendRangeEffect::EffectIns::OverlapPass() {
  if (m_radius <= 0.0f) return;
  const auto& item = static_cast<const ExpendRangeEffect&>(*effectConfig);
  Region circle;
  circle.position = m_positoin;
  circle.shape.type = Shape::ShapeType::Circle;
  circle.shape.size = platform::engine::Vector2(m_radius, m_radius);
  m_overlapTargets.clear();
  RegionUtil::OverlapAgents(circle, item.targetFilter.get(), Context(), m_overlapTargets);
  // By index and while live: the actions may disable this item, which empties the list.
  for (std::size_t i = 0; i < m_overlapTargets.size() && Live(); ++i) {
    AgentEntity* agent = m_overlapTargets[i];
    // The id is recorded before the actions run, and insert is false for one already present, so
    // an agent is acted on once per activation even if it leaves and returns.
    if (!m_inRegionAgents.insert(agent->entityId())) continue;
    item.actions.RunActions(Context(), agent);
  }
}

// Emptying the target list also ends an OverlapPass loop that is still running when one of its
// actions disables the item.
void ExpendRangeEffect::EffectIns::OnDisable() {
  m_overlapTargets.clear();
  m_inRegionAgents = EntityIdSet();
  m_updateTimer.Unsubscribe();
}

}  // namespace GameLogic
