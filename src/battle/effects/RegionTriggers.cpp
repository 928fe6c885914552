/*
 * Turns presence in a region, or the number of agents in the scene, into authored action lists and
 * effects. Three trigger instances hand themselves to a `TriggerRegion`, whose callback asks
 * `OnFilter` and then reports to `OnEnter` and `OnExit`; the fourth keeps a list of agent ids from
 * creation and death events. `OnActive` resets the state before it opens a region or subscribes,
 * and `OnDisable` takes both down again. Actions and effects can disable the very trigger that
 * runs them, so handlers take a pin first and test `Live()` again before they store anything.
 * Handles are moved out of their member before `Remove` is called on them, so a nested call finds
 * them gone.
 */
#include "battle/effects/RegionTriggers.h"

#include <algorithm>
#include <cmath>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/effects/EffectManager.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameEntity.h"
#include "battle/world/GameWorld.h"
#include "battle/world/RepresentWorld.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

namespace {

// Seconds from one widening pulse to the next. The step computed in `ExtendAgentCollisionTrigger`
// assumes ten pulses a second by itself, so the two must change together.
constexpr float kPulse = 0.1f;

// The in-region effect on the entering entity, with it as current target.
std::shared_ptr<EffectHandle> GiveInRegionEffect(const EntityEffect& effect, InvokeContext& context,
                                                 GameEntity& other) {
  // An entity without an effect manager yields null, which callers treat as no effect given.
  EffectManager* manager = other.buffEffectManager();
  return manager ? manager->ActiveEffect(effect, context, &other) : nullptr;
}

}  // namespace

namespace {

// Needs the entries in ascending id order and returns the first whose id is not below the key.
// With ids 3, 7 and 9, a search for 5 lands on 7, so callers must still compare the id and test
// for the end.
template <class Entries>
auto LowerBound(Entries& entries, std::uint32_t id) {
  return std::lower_bound(entries.begin(), entries.end(), id,
                          [](const EntityEffectHandles::Entry& entry, std::uint32_t key) { return entry.first < key; });
}

}  // namespace

// True for an entry with an empty handle as well; the widening trigger relies on that to remember
// entities it gave no effect.
bool EntityEffectHandles::contains(std::uint32_t id) const {
  const auto at = LowerBound(m_entries, id);
  return at != m_entries.end() && at->first == id;
}

void EntityEffectHandles::Put(std::uint32_t id, std::shared_ptr<EffectHandle> handle) {
  const auto at = LowerBound(m_entries, id);
  if (at != m_entries.end() && at->first == id) {
    // The former handle is released here without a call to `Remove`.
    at->second = std::move(handle);
    return;
  }
  // Inserting at the lower bound keeps the id order that the searches depend on.
  m_entries.insert(at, Entry(id, std::move(handle)));
}

// Null can also mean that the entry held an empty handle, so the result does not tell whether
// there was an entry.
std::shared_ptr<EffectHandle> EntityEffectHandles::Take(std::uint32_t id) {
  const auto at = LowerBound(m_entries, id);
  if (at == m_entries.end() || at->first != id) return nullptr;
  // Moved out before the erase, which shifts later entries over this slot.
  std::shared_ptr<EffectHandle> handle = std::move(at->second);
  m_entries.erase(at);
  return handle;
}

// The collision behavior was given the same callback, so dropping this pointer alone would not
// silence it. The handlers are blanked first, and whatever the end of the region reports then
// reaches nobody.
TriggerRegion::~TriggerRegion() {
  if (m_callback) {
    m_callback->filter = [](GameEntity*, GameEntity*) { return false; };
    m_callback->enterEvent = nullptr;
    m_callback->exitEvent = nullptr;
  }
  m_region.DestroyRegion();
}

// The members are set last, after a sensor is known to exist. A host without collision behavior,
// or a region without a fixture, therefore leaves `exists()` and `Inside` false. Exits of a former
// region run before the new one is made.
void TriggerRegion::Add(RegionTriggerIns* ins, GameEntity& host, const Shape& shape, float offset, float degree,
                        bool isStatic, CollisionLayer mask) {
  DestroyRegion();
  auto callback = std::make_shared<PhysicalWorld::CollisionCallbak>();
  // The raw pointer is used after the life test alone; the callback may outlast the instance, and
  // capturing `ins` without its life would leave it dangling.
  callback->filter = [ins, life = ins->life()](GameEntity* self, GameEntity* other) {
    return !life.expired() && ins->OnFilter(self, other);
  };
  callback->enterEvent = [ins, life = ins->life()](GameEntity* self, GameEntity* other) {
    if (!life.expired()) ins->OnEnter(self, other);
  };
  callback->exitEvent = [ins, life = ins->life()](GameEntity* self, GameEntity* other) {
    if (!life.expired()) ins->OnExit(self, other);
  };
  CollisionBehavior* collision = host.GetCollisionBehavior();
  if (collision == nullptr) return;
  // Offset and degree travel as the two parts of one vector: offset 2 and degree 90 arrive as (2,
  // 90).
  m_region = collision->AddCollisionTrigger(shape, platform::engine::Vector2(offset, degree), isStatic, mask, callback);
  if (m_region.fixture() == nullptr) return;
  m_callback = std::move(callback);
  m_host = &host;
  m_world = host.world();
}

// False without a region, before the callback has an id set, and while `DestroyRegion` runs its
// exits.
bool TriggerRegion::Inside(std::uint32_t id) const {
  return m_callback && m_callback->inReginEntitys && m_callback->inReginEntitys->contains(id);
}

// The callback is detached into a local before anything else, so a nested call from an exit finds
// none and returns without running the exits twice. The local also keeps the callback alive
// through the loop.
void TriggerRegion::DestroyRegion() {
  const std::shared_ptr<PhysicalWorld::CollisionCallbak> callback = std::move(m_callback);
  m_callback.reset();
  // The ids are taken out before the sensor goes, so that the contacts it
  // ends find nobody inside: the exits then run here, in id order, rather
  // than in the order of the sensor's contacts or at the end of a step.
  EntityIdSet inside;
  if (callback && callback->inReginEntitys) {
    inside = std::move(*callback->inReginEntitys);
    callback->inReginEntitys.reset();
  }
  m_region.DestroyRegion();
  m_region = {};
  GameEntity* host = m_host.Get();
  m_host = nullptr;
  GameWorld* world = std::exchange(m_world, nullptr).Get();
  EntityManager* entities = world ? world->entityManager() : nullptr;
  // Ids can be resolved only through the world's entities; once the world is gone the region ends
  // without exits.
  if (!callback || entities == nullptr) return;
  // Walks a local set, so an exit that calls `Add` or `DestroyRegion` on this object does not
  // change the list under the loop. An id whose entity no longer exists is skipped.
  for (std::uint32_t id : inside) {
    if (GameEntity* left = entities->GetEntity(id)) callback->OnExit(host, left);
  }
}

namespace {

// The agent or entity test of the collision triggers.
struct CollisionEntryFilter {
  // Agents only, when set.
  const AgentTargetFilter* agentFilter = nullptr;
  // Consulted only when no agent filter is set.
  const EntityFilter* entityFilter = nullptr;
  bool Check(GameEntity* host, GameEntity* other, const InvokeContext& context) const;
  // What the sensor reports: agents alone behind an agent filter.
  CollisionLayer Mask() const { return agentFilter ? CollisionLayer::Agent : CollisionLayer::All; }
};

// The agent filter wins outright: when both are set, the entity filter is not asked. With neither,
// any entity passes.
bool CollisionEntryFilter::Check(GameEntity* host, GameEntity* other, const InvokeContext& context) const {
  if (other == nullptr) return false;
  if (agentFilter) return agentFilter->FilterAgent(other, context);
  return entityFilter == nullptr || entityFilter->Check(other, context, host);
}

// The result borrows pointers into the item's record, so it is built for a single use and not
// stored.
template <class Item>
CollisionEntryFilter EntryFilterOf(const Item& item) {
  CollisionEntryFilter filter;
  filter.agentFilter = item.agentFilter.get();
  filter.entityFilter = item.entityFilter ? item.entityFilter.operator->() : nullptr;
  return filter;
}

}  // namespace

void AgentCollisionTrigger::EffectIns::OnActive() {
  config = static_cast<const AgentCollisionTrigger*>(effectConfig);
  // The optional doubles as a switch: the handlers keep handles, or refuse repeat entries, just
  // when the container exists. `emplace` also clears what an earlier activation left.
  if (config->inRegionEffect.IsValid()) effectHandles.emplace();
  if (config->onlyOnece) m_hasTriggedEntities.emplace();
  triggerCount = 0;
  GameEntity* host = hostEntity();
  if (host == nullptr) return;
  // A selector takes precedence over the fixed shape and is asked once, at activation; the region
  // keeps that shape afterwards.
  const Shape shape = config->shapeSelector ? config->shapeSelector->GetShape(Context()) : config->shape;
  region.Add(this, *host, shape, config->offset, config->degree, config->isStatic, EntryFilterOf(*config).Mask());
}

bool AgentCollisionTrigger::EffectIns::OnFilter(GameEntity* host, GameEntity* other) {
  if (!Live() || !EntryFilterOf(*config).Check(host, other, Context())) return false;
  // Counts entries over the whole activation, and exits give none back: with a limit of 3, a
  // fourth entry is refused even when the region is empty again.
  if (config->triggerCount > 0 && triggerCount >= config->triggerCount) return false;
  const std::uint32_t id = other->entityId();
  // Refuses a second report of an entity that has not left yet.
  if (region.Inside(id)) return false;
  return !(m_hasTriggedEntities && m_hasTriggedEntities->contains(id));
}

// The enter action runs before the effect is given, and the entry is counted last, so an entry
// whose action disables the trigger adds nothing to the count.
void AgentCollisionTrigger::EffectIns::OnEnter(GameEntity*, GameEntity* other) {
  if (!Live() || other == nullptr) return;
  const auto pin = Pin();
  config->enterAction.RunActions(Context(), other);
  // Disabled by its own enter action: the exits have run and the entry ends here.
  if (!Live()) return;
  const std::uint32_t id = other->entityId();
  if (effectHandles) {
    auto handle = GiveInRegionEffect(config->inRegionEffect, Context(), *other);
    // Tested again because starting the effect may have disabled the trigger, which resets the
    // optional.
    if (handle && effectHandles) effectHandles->Put(id, std::move(handle));
  }
  if (m_hasTriggedEntities) m_hasTriggedEntities->insert(id);
  triggerCount = SaturatingAdd(triggerCount, 1);
}

void AgentCollisionTrigger::EffectIns::OnExit(GameEntity*, GameEntity* other) {
  // Not tested for Live: the exits of the region's end arrive after OnDisable.
  if (effectHandle == nullptr || other == nullptr) return;
  const auto pin = Pin();
  // On an ordinary exit the effect goes before the exit action runs.
  if (effectHandles) {
    if (const auto handle = effectHandles->Take(other->entityId())) handle->Remove();
  }
  config->exitAction.RunActions(Context(), other);
}

void AgentCollisionTrigger::EffectIns::OnDisable() {
  // Reset before the region ends: the exits it produces then find no handles and run their actions
  // alone, leaving the given effects in place.
  effectHandles.reset();
  m_hasTriggedEntities.reset();
  region.DestroyRegion();
}

void ExtendAgentCollisionTrigger::EffectIns::OnActive() {
  config = static_cast<const ExtendAgentCollisionTrigger*>(effectConfig);
  effectHandles = EntityEffectHandles();
  startRaidus = config->startRaidus.GetFloat(Context());
  endRaidus = config->endRaidus.GetFloat(Context());
  duration = config->duration.GetFloat(Context());
  // Without finite radii the trigger stays active but has neither pulses nor a region.
  if (!std::isfinite(startRaidus) || !std::isfinite(endRaidus)) {
    GameDebug::ErrorLog("ExtendAgentCollisionTrigger radius is not a number {0} {1}", startRaidus, endRaidus);
    return;
  }
  // Nothing to widen, so the final state is taken at once. The negated test also catches a
  // duration that is not a number.
  if (startRaidus == endRaidus || !(duration > 0.0f)) {
    ExtendEnd();
    return;
  }
  currentRaidus = startRaidus;
  // The difference is spread over the pulses of the duration, ten a second.
  expendSpeed = fw::FloatUtil::Divide(endRaidus - startRaidus, duration * 10.0f, 6);
  GameEntity* host = hostEntity();
  // From radius 1 to 3 in 2 seconds the step is 2 / 20 = 0.1. The first pulse tests 1, the second
  // 1.1, and the 21st tests 3 and ends the widening.
  if (host != nullptr && host->timer() != nullptr) m_timer.OnTimer<&EffectIns::Aoe>(*host->timer(), kPulse, kPulse, this);
  VFX();
}

bool ExtendAgentCollisionTrigger::EffectIns::Callback(GameEntity* entity) {
  m_found.emplace_back(entity);
  return true;
}

// A pulse tests the current radius first and widens it afterwards, so both the start and the end
// radius get a pulse of their own. Leaving the circle during the widening raises no exit, as
// pulses only enter.
void ExtendAgentCollisionTrigger::EffectIns::Aoe() {
  GameEntity* host = hostEntity();
  GameWorld* world = hostWorld();
  PhysicalWorld* physical = world ? world->physicalWorld() : nullptr;
  if (!Live() || host == nullptr || physical == nullptr) return;
  const auto pin = Pin();
  const float tested = currentRaidus;
  // At radius 0 there is no circle to query, but the pulse still goes on to widen it.
  if (tested > 0.0f) {
    Region circle;
    circle.position = host->position();
    circle.rotation = host->rotation();
    circle.shape.type = Shape::ShapeType::Circle;
    circle.shape.size = platform::engine::Vector2(tested, tested);
    m_found.clear();
    // Found first, entered after: enter actions may make and end bodies,
    // which a query in progress must not see.
    physical->Overlap(circle, this);
    for (std::size_t i = 0; i < m_found.size() && Live(); ++i) {
      // Read through its reference at its turn, since an earlier enter action may have ended this
      // entity.
      GameEntity* entity = m_found[i].Get();
      // The host's own body is never inside its region, as with a sensor.
      if (entity == nullptr || entity == host || !OnFilter(host, entity)) continue;
      OnEnter(host, entity);
    }
    m_found.clear();
  }
  if (!Live()) return;
  // Exact equality is sound here because the last step assigns `endRaidus` itself instead of a sum
  // close to it.
  if (tested == endRaidus) {
    m_timer.Unsubscribe();
    ExtendEnd();
    return;
  }
  const float next = fw::FloatUtil::Round(currentRaidus + expendSpeed, 6);
  // Works in both directions, as a start above the end gives a negative step. Overshoot is cut
  // off: 2.95 plus 0.1 becomes 3 when the end is 3. A step that rounded to 0 jumps to the end, or
  // the pulses would never finish.
  const bool reached = expendSpeed > 0.0f ? next >= endRaidus : (expendSpeed < 0.0f ? next <= endRaidus : true);
  currentRaidus = reached ? endRaidus : next;
}

// Pulses and the later sensor share these entries, so an entity that a pulse entered is not
// entered again when the sensor takes over. `OnExit` takes the entry out, which allows a new
// entry.
bool ExtendAgentCollisionTrigger::EffectIns::OnFilter(GameEntity* host, GameEntity* other) {
  if (!Live() || !EntryFilterOf(*config).Check(host, other, Context())) return false;
  return !effectHandles.contains(other->entityId());
}

void ExtendAgentCollisionTrigger::EffectIns::OnEnter(GameEntity*, GameEntity* other) {
  if (!Live() || other == nullptr) return;
  const auto pin = Pin();
  config->enterAction.RunActions(Context(), other);
  if (!Live()) return;
  auto handle = GiveInRegionEffect(config->inRegionEffect, Context(), *other);
  // Kept even when empty, so that the entity is not entered again.
  if (Live()) effectHandles.Put(other->entityId(), std::move(handle));
}

void ExtendAgentCollisionTrigger::EffectIns::OnExit(GameEntity*, GameEntity* other) {
  if (effectHandle == nullptr || other == nullptr) return;
  const auto pin = Pin();
  // Null for an entity that was given no effect; its exit action runs all the same.
  if (const auto handle = effectHandles.Take(other->entityId())) handle->Remove();
  config->exitAction.RunActions(Context(), other);
}

// Reached from the last pulse, or straight from `OnActive` when there is nothing to widen. It may
// disable the trigger, so callers return right after it.
void ExtendAgentCollisionTrigger::EffectIns::ExtendEnd() {
  if (config->destroyAfterExtended) {
    Disable();
    return;
  }
  GameEntity* host = hostEntity();
  // An end radius of 0 or less leaves the trigger active without a sensor.
  if (!(endRaidus > 0.0f) || host == nullptr) return;
  const Shape circle{Shape::ShapeType::Circle, platform::engine::Vector2(endRaidus, endRaidus), 0.0f};
  m_region.Add(this, *host, circle, 0.0f, 0.0f, config->isStatic, EntryFilterOf(*config).Mask());
}

void ExtendAgentCollisionTrigger::EffectIns::VFX() {
  GameWorld* world = hostWorld();
  RepresentWorld* view = world ? world->view() : nullptr;
  GameEntity* host = hostEntity();
  if (world == nullptr || world->noRepresent() || view == nullptr || host == nullptr) return;
  // Played only when none is showing, so a repeated call rescales the existing one.
  if (m_vfx.Get() == nullptr && config->vfx && config->vfx->IsValid()) {
    platform::engine::GameObject* node = view->GetViewNode(*host);
    if (node == nullptr) return;
    VfxPlayArg arg;
    arg.parent = node;
    arg.useUnsacledTime = config->vfx->useUnsacledTime;
    m_vfx = view->PlayEffectAsset(config->vfx->asset, arg);
  }
  if (platform::engine::GameObject* shown = m_vfx.Get()) {
    // Takes the final radius from the start; the visual does not follow the pulses.
    shown->transform().localScale = platform::engine::Vector3(endRaidus, endRaidus, 1.0f);
  }
}

void ExtendAgentCollisionTrigger::EffectIns::OnDisable() {
  m_timer.Unsubscribe();
  // Dropped first: the region's exits leave the given effects in place.
  effectHandles = EntityEffectHandles();
  m_region.DestroyRegion();
  platform::engine::GameObject* shown = m_vfx.Get();
  m_vfx = nullptr;
  GameWorld* world = hostWorld();
  RepresentWorld* view = world ? world->view() : nullptr;
  if (shown != nullptr && view != nullptr && config->vfx) view->RemoveVfx(config->vfx->asset, *shown);
}

// The instance's `triggerCount` is the number inside now, while the record's is the number to
// reach.
void HasAgentInRegionTrigger::EffectIns::OnActive() {
  config = static_cast<const HasAgentInRegionTrigger*>(effectConfig);
  GameEntity* host = hostEntity();
  if (config->triggerCount <= 0 || host == nullptr) return;
  triggerCount = 0;
  region.Add(this, *host, config->shape, config->offset, config->degree, config->isStatic, CollisionLayer::Agent);
}

bool HasAgentInRegionTrigger::EffectIns::OnFilter(GameEntity*, GameEntity* other) {
  if (!Live() || other == nullptr) return false;
  // Without a filter any agent counts, but other entities do not.
  return config->filter ? config->filter->FilterAgent(other, Context()) : other->AsAgent() != nullptr;
}

// With a threshold of 3, the third entry puts the effect on that third agent and a fourth changes
// nothing. A fall from 4 to 3 keeps the effect, whoever leaves; the fall from 3 to 2 ends it.
void HasAgentInRegionTrigger::EffectIns::OnEnter(GameEntity*, GameEntity* other) {
  if (!Live() || other == nullptr) return;
  triggerCount = SaturatingAdd(triggerCount, 1);
  if (triggerCount != config->triggerCount) return;
  // Storing a new handle over a held one would lose the means to remove the first effect, so the
  // held one stays.
  if (triggerEffectHandle) {
    GameDebug::ErrorLog("HasAgentInRegionBuffTrigger.OnEnter triggerEffectHandle != null {0} {1}", triggerCount,
                        config->triggerCount);
    return;
  }
  const auto pin = Pin();
  auto handle = GiveInRegionEffect(config->effect, Context(), *other);
  // Disabled while the effect started: nothing would remove it later.
  if (!Live()) {
    if (handle) handle->Remove();
    return;
  }
  triggerEffectHandle = std::move(handle);
}

void HasAgentInRegionTrigger::EffectIns::OnExit(GameEntity*, GameEntity* other) {
  if (effectHandle == nullptr || other == nullptr) return;
  // The number before this exit decides, since the effect ends on the way down from the threshold
  // and not on arrival at it.
  const std::int32_t noted = triggerCount;
  triggerCount = SaturatingAdd(triggerCount, -1);
  if (noted != config->triggerCount || !triggerEffectHandle) return;
  const auto pin = Pin();
  std::exchange(triggerEffectHandle, nullptr)->Remove();
}

void HasAgentInRegionTrigger::EffectIns::OnDisable() {
  region.DestroyRegion();
  // The region's exits usually pass the threshold and remove the effect already. This covers exits
  // that did not run, for instance because an entity inside no longer exists.
  if (triggerEffectHandle) std::exchange(triggerEffectHandle, nullptr)->Remove();
}

// The comparison may fail in either direction: with Equal and 2, the condition ends at 1 and at 3
// alike.
bool AgentCountChangeTrigger::EffectIns::Holds() const {
  return ValueComparator::ComparatorMatch(m_count, config->count, config->compareType);
}

bool AgentCountChangeTrigger::EffectIns::Passes(AgentEntity* agent) const {
  if (agent == nullptr) return false;
  return !config->agentFilter || config->agentFilter->FilterAgent(agent, Context());
}

void AgentCountChangeTrigger::EffectIns::OnActive() {
  config = static_cast<const AgentCountChangeTrigger*>(effectConfig);
  m_agents.clear();
  m_effects.clear();
  m_count = 0;
  m_isActived = false;
  GameWorld* world = hostWorld();
  if (world == nullptr || world->agentManager() == nullptr) return;
  const auto pin = Pin();
  for (AgentEntity* agent : world->agentManager()->GetAllAgentsInScene(config->agentFilter.get(), Context())) {
    m_agents.push_back(agent->entityId());
  }
  m_count = static_cast<std::int32_t>(m_agents.size());
  if (Holds()) ActiveEffect();
  // The active action may have disabled the trigger; subscribing now would leave subscriptions
  // that `OnDisable` has already passed.
  if (!Live()) return;
  m_deaths.OnWorldAgentDispatcher<&EffectIns::OnDie>(*world, AgentEvent::Die, this, config->eventType);
  m_creations.OnWorldDispatcher<&EffectIns::OnCreateAgent>(*world, GameWorldEvent::AfterCreateAgent, this,
                                                           EventDispatcheType::Asyn);
}

void AgentCountChangeTrigger::EffectIns::Give(AgentEntity* agent) {
  if (!config->effect.IsValid()) return;
  EffectManager* manager = agent->buffEffectManager();
  auto handle = manager ? manager->ActiveEffect(config->effect, Context()) : nullptr;
  if (!handle) return;
  // Disabled while the effect started: the list was already emptied.
  if (!Live()) {
    handle->Remove();
    return;
  }
  m_effects.push_back(std::move(handle));
}

void AgentCountChangeTrigger::EffectIns::ActiveEffect() {
  // Set before the action runs, so that a count change arriving meanwhile sees the trigger as
  // active and does not start it twice.
  m_isActived = true;
  if (config->activeAction.IsValid()) config->activeAction.RunActions(Context());
  GameWorld* world = hostWorld();
  AgentManager* agents = world ? world->agentManager() : nullptr;
  if (agents == nullptr) return;
  // By index and while live: an effect may end agents or this trigger.
  for (std::size_t i = 0; i < m_agents.size() && Live() && m_isActived; ++i) {
    // Ids are kept instead of pointers, and an agent that is gone by its turn resolves to null and
    // is skipped.
    if (AgentEntity* agent = agents->GetAgent(m_agents[i])) Give(agent);
  }
}

// The action runs while the effects are still in place. If it disables the trigger, `OnDisable`
// has emptied the list and nothing is left to remove here.
void AgentCountChangeTrigger::EffectIns::DisActiveEffect() {
  m_isActived = false;
  if (config->disactiveAction.IsValid()) config->disactiveAction.RunActions(Context());
  std::vector<std::shared_ptr<EffectHandle>> taken = std::move(m_effects);
  m_effects.clear();
  for (const auto& handle : taken) handle->Remove();
}

// While the condition keeps holding, just the new agent gets the effect; when its arrival makes
// the condition true, the whole list does.
void AgentCountChangeTrigger::EffectIns::OnCreateAgent(const CreateAgentEvent& e) {
  AgentEntity* agent = e.agent.Get();
  if (!Live() || !Passes(agent)) return;
  const std::uint32_t id = agent->entityId();
  // Listed already when the trigger started between the creation and its event.
  if (std::find(m_agents.begin(), m_agents.end(), id) != m_agents.end()) return;
  const auto pin = Pin();
  // Listed before `ActiveEffect` can run, because its loop reaches the new agent through this
  // list.
  m_agents.push_back(id);
  m_count = SaturatingAdd(m_count, 1);
  const bool holds = Holds();
  if (m_isActived) {
    if (!holds) {
      DisActiveEffect();
    } else {
      Give(agent);
    }
  } else if (holds) {
    ActiveEffect();
  }
}

void AgentCountChangeTrigger::EffectIns::OnDie(AgentEntity* agent, const AgentDieEvent&) {
  if (!Live() || !Passes(agent)) return;
  // Only an agent this trigger counted lowers the count.
  const auto listed = std::find(m_agents.begin(), m_agents.end(), agent->entityId());
  if (listed == m_agents.end()) return;
  const auto pin = Pin();
  // Erased first, so that a death that makes the condition true gives the dead agent no effect. A
  // handle it already had stays in `m_effects`, which is not keyed by agent, and goes with the
  // others.
  m_agents.erase(listed);
  m_count = SaturatingAdd(m_count, -1);
  const bool holds = Holds();
  if (m_isActived && !holds) {
    DisActiveEffect();
  } else if (!m_isActived && holds) {
    ActiveEffect();
  }
}

void AgentCountChangeTrigger::EffectIns::OnDisable() {
  // Unsubscribed before the effects are removed, so events caused by their removal no longer
  // arrive here.
  m_deaths.Unsubscribe();
  m_creations.Unsubscribe();
  std::vector<std::shared_ptr<EffectHandle>> taken = std::move(m_effects);
  m_effects.clear();
  m_agents.clear();
  for (const auto& handle : taken) handle->Remove();
}

}  // namespace GameLogic
