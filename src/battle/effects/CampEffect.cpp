/*
 * Ties a camp's effects to the battle's events. The constructor creates the camp's entity and
 * subscribes to the world; the Add methods file effects in lists, and the event handlers later
 * activate them through ActiveOn in the camp's root context. Effects for own or enemy agents go
 * both to agents already in the world and, through OnCreateAgent, to those that join later. The
 * two "first" effects are spent by one agent, whose id then closes the list. Activations can run
 * almost any game logic, so the loops work on copies and look agents up again before each use.
 */
#include "battle/effects/CampEffect.h"

#include <string>

#include "battle/actions/AgentActions.h"
#include "battle/agents/AbilityEvents.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/DamageRecords.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/effects/EffectHandle.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/HpTimedCampTriggers.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameWorld.h"
#include "battle/world/GameWorldEventManager.h"

namespace GameLogic {
namespace {

constexpr int kRegistryCapacity = 16;

// An entity without a state reads as camp -1. That differs from any camp id of 0 or more, so the
// own-camp tests turn such an agent away and the enemy tests accept it.
std::int32_t CampOf(const GameEntity& entity) {
  const GameEntityState* state = entity.entityState();
  return state ? state->camp : -1;
}

using ReleaseHandler = fw::Delegate<void(AgentEntity*, const ReleasableAbilityEvent&)>;

}  // namespace

// Nothing is subscribed until the entity exists. Both early returns leave m_made false, which is
// what Inert() reads, so the Add methods, AddAbility and ReleseAbility then return at once.
CampEffect::CampEffect(GameWorld* world, std::int32_t campId_) : campId(campId_) {
  if (world == nullptr || world->entityManager() == nullptr) {
    GameDebug::ErrorLog("Add camp but GameWorld is nil");
    return;
  }
  GameEntity* entity = world->entityManager()->CreateEntity<GameEntity>("CampEntity");
  if (entity == nullptr) return;
  if (GameEntityState* state = entity->entityState()) state->camp = campId;
  m_made = true;
  m_world = world;
  m_campEntity = entity;
  // Root of the contexts this camp's effects and abilities run in. Camp 2 gets the name
  // "CampBehavior2".
  m_invokeContext = InvokeContext(entity, "CampBehavior" + std::to_string(campId));

  GameWorldEventManager& events = world->worldEventManager();
  events.worldEventBroadcaster.AddEventCallback<GameStartEvent>({this, &CampEffect::OnGameStart}, m_life);
  events.worldEventBroadcaster.AddEventCallback<CreateAgentEvent>({this, &CampEffect::OnCreateAgent}, m_life);
  // Camp 0 alone waits for the battle's first damage. Either event will do, whether an agent took
  // damage or dealt it, and both end in LiftViewOnce.
  if (campId == 0) {
    events.agentEventBroadcaster.AddEventCallback<AfterGetDamageEvent>({this, &CampEffect::OnAfterGetDamage}, m_life);
    events.agentEventBroadcaster.AddEventCallback<AfterMakeDamageEvent>({this, &CampEffect::OnAfterMakeDamage},
                                                                         m_life);
    m_damageSubscribed = true;
  }
}

// Each removal names the same object and method pair as its subscription, so the two places must
// change together. When the world is already gone there is no bus left to leave. The fatal and
// release handlers are removed only if an effect of that kind was ever filed.
CampEffect::~CampEffect() {
  GameWorld* world = World();
  if (world == nullptr) return;
  GameWorldEventManager& events = world->worldEventManager();
  events.worldEventBroadcaster.RemoveEventCallback<GameStartEvent>({this, &CampEffect::OnGameStart});
  events.worldEventBroadcaster.RemoveEventCallback<CreateAgentEvent>({this, &CampEffect::OnCreateAgent});
  RemoveDamageSubscriptions();
  if (m_fatalSubscribed) {
    events.agentEventBroadcaster.RemoveEventCallback<GetFatalDamageEvent>({this, &CampEffect::OnGetFatalDamage});
  }
  if (m_releaseSubscribed) {
    // Keyed handlers compare by their key alone.
    const auto any = [](AgentEntity*, const ReleasableAbilityEvent&) {};
    events.agentEvent.RemoveLitsener<ReleasableAbilityEvent>(AgentEvent::ReleseAbility, ReleaseHandler::Keyed({this, 0}, any));
  }
}

GameWorld* CampEffect::World() const { return m_world.Get(); }

void CampEffect::AddCampEffect(const CampEffectConfig& config) {
  switch (config.cmapEffectType) {
    case CmapEffectType::GameStarEffect:
      AddStartGameCampEffect(config.effect.shared(), config.effectDuration);
      break;
    case CmapEffectType::SefCampEffect:
      AddSelfCampEffect(config.effect.shared());
      break;
    case CmapEffectType::EnemyCampEffect:
      AddEnemyCampEffect(config.effect.shared());
      break;
    case CmapEffectType::FirstRealeseUltimateAbilityEffect:
      AddFirstRealeseUltimateAbilityCampEffect(config.effect.shared());
      break;
    case CmapEffectType::FirstGetFatalHurtEffect:
      AddFirstGetFatalHurtCampEffect(config.effect.shared());
      break;
  }
}

// Before the start the effect just waits in the list for OnGameStart. In a world that has already
// started it is activated here at once, since that event may not come again.
void CampEffect::AddStartGameCampEffect(EffectPtr effect, float duration) {
  if (!effect || Inert()) return;
  startEffects.emplace_back(std::move(effect), duration);
  GameWorld* world = World();
  if (world != nullptr && world->isStarted()) ActiveStartEffect(startEffects.back());
}

// The effect is filed before the loop. An agent created by one of these activations is not in the
// snapshot, and it finds the effect in the list when OnCreateAgent handles it.
void CampEffect::AddSelfCampEffect(EffectPtr effect) {
  if (!effect || Inert()) return;
  selfEffect.push_back(effect);
  for (const AgentRef& ref : AgentsSnapshot()) {
    // Looked up again on each turn, because activating the effect on one agent may have destroyed
    // a later one in the snapshot.
    AgentEntity* agent = LiveAgent(ref);
    if (agent != nullptr && CampOf(*agent) == campId) ActiveOn(agent, effect);
  }
}

void CampEffect::AddEnemyCampEffect(EffectPtr effect) {
  if (!effect || Inert()) return;
  enemyEffect.push_back(effect);
  for (const AgentRef& ref : AgentsSnapshot()) {
    AgentEntity* agent = LiveAgent(ref);
    // Enemy means any camp other than this one, so with three camps the agents of both others get
    // the effect.
    if (agent != nullptr && CampOf(*agent) != campId) ActiveOn(agent, effect);
  }
}

// Effects can be added until the first ultimate of the camp has been recorded; after that they are
// dropped, since nobody could earn them any more. The listener is registered with the first
// effect, so a camp without such effects does not listen to releases at all.
void CampEffect::AddFirstRealeseUltimateAbilityCampEffect(EffectPtr effect) {
  if (!effect || Inert() || firstAgentRealeseUltimateAbility != GameEntity::Empty) return;
  GameWorld* world = World();
  if (firstRealeseUltimateAbilityEffects.empty() && world != nullptr && !m_releaseSubscribed) {
    // Queued to the end of the tick, which the camp may not see: the handler
    // holds its life weakly.
    world->worldEventManager().agentEvent.RegsiterLitsener<ReleasableAbilityEvent>(
        AgentEvent::ReleseAbility,
        ReleaseHandler::Keyed({this, 0},
                              [this, life = std::weak_ptr<const void>(m_life)](AgentEntity* agent,
                                                                              const ReleasableAbilityEvent& e) {
                                if (!life.expired()) OnReleaseAbility(agent, e);
                              }),
        EventDispatcheType::Asyn);
    m_releaseSubscribed = true;
  }
  firstRealeseUltimateAbilityEffects.push_back(std::move(effect));
}

// Works like the ultimate list, with its own id and flag, but listens on the agent broadcaster,
// which takes the camp's life token directly instead of through a captured weak pointer.
void CampEffect::AddFirstGetFatalHurtCampEffect(EffectPtr effect) {
  if (!effect || Inert() || firstAgentGetFatalHurt != GameEntity::Empty) return;
  GameWorld* world = World();
  if (firstGetFatalHurtEffects.empty() && world != nullptr && !m_fatalSubscribed) {
    world->worldEventManager().agentEventBroadcaster.AddEventCallback<GetFatalDamageEvent>(
        {this, &CampEffect::OnGetFatalDamage}, m_life);
    m_fatalSubscribed = true;
  }
  firstGetFatalHurtEffects.push_back(std::move(effect));
}

// The index is the place in campAbilities, so the first ability gets 0 and the third gets 2.
// Nothing here removes entries, which keeps handed-out indices valid. A null action also takes a
// place, and ReleseAbility skips it.
std::int32_t CampEffect::AddAbility(std::shared_ptr<const ActionSetConfig> action) {
  if (Inert()) return -1;
  campAbilities.push_back(std::move(action));
  return static_cast<std::int32_t>(campAbilities.size()) - 1;
}

void CampEffect::ReleseAbility(std::int32_t index, const ReleaseAbilityArg& arg) {
  if (Inert() || index < 0 || static_cast<std::size_t>(index) >= campAbilities.size()) return;
  // The local pointer keeps the ability alive while it runs, even if the run adds abilities and
  // the vector moves its elements.
  const std::shared_ptr<const ActionSetConfig> ability = campAbilities[static_cast<std::size_t>(index)];
  if (!ability) return;
  // The target and the release data are set on a child, so that one release does not leave them
  // behind in the camp's root context for later effects.
  InvokeContext context = InvokeContext::FromParent(m_invokeContext);
  GameEntity* target = nullptr;
  GameWorld* world = World();
  // A missing target does not stop the release. If the id is Empty or no longer resolves, the
  // ability runs with a null target and without a current target in its context.
  if (arg.target != GameEntity::Empty && world != nullptr && world->entityManager() != nullptr) {
    target = world->entityManager()->GetEntity(arg.target);
    if (target != nullptr) context.SetCurrentTarget(target);
  }
  ReleaseAbilityContext release;
  release.arg = arg;
  release.target = target;
  context.SetData(release);
  ability->Run(context);
}

void CampEffect::AddGold(std::int32_t addition) {
  // Wraps as the authored gold always has, without the undefined overflow.
  currentGold = static_cast<std::int32_t>(static_cast<std::uint32_t>(currentGold) + static_cast<std::uint32_t>(addition));
  GameWorld* world = m_world.Get();
  // The sum is already stored at this point, so gold is counted even without a world to tell. The
  // event carries both the change and the new total: spending 30 out of 100 sends -30 and 70.
  if (world == nullptr) return;
  world->worldEventManager().DispatchWorldEvent(GetGoldEvent{campId, addition, currentGold});
}

const CampEffect::AgentRegistry& CampEffect::GetAgentEntities() {
  MakeRegistry();
  // Static, so that the returned reference outlives the call. It is handed out only while
  // m_selfAgents is null, which after MakeRegistry means an inert camp.
  static const AgentRegistry empty(1);
  return m_selfAgents ? *m_selfAgents : empty;
}

// Two separate tests: the reference may no longer resolve, or the agent may still be there but
// already marked as destroyed.
AgentEntity* CampEffect::LiveAgent(const AgentRef& ref) {
  AgentEntity* agent = ref.Get();
  return agent != nullptr && !agent->isDestried() ? agent : nullptr;
}

RunableActionList CampEffect::AddPropertiesActionList(const std::vector<AddPropertyArg>& addProperties) {
  auto action = std::make_shared<AddAgentPropertiesAction>();
  // The target is named by role and resolved when the list runs, so one list serves whichever
  // agent the context then points at.
  action->target.type = EntityContextType::CurrentTarget;
  for (const AddPropertyArg& arg : addProperties) {
    AddPropertyConfig property;
    property.calcType = arg.calcType;
    property.propertyType = arg.propertyType;
    property.value.value = arg.value;
    action->properties.push_back(std::move(property));
  }
  ActionSetConfig set;
  set.actionList.emplace_back(std::move(action));
  RunableActionList list = RunableActionList::Create();
  list.AddAction(set);
  return list;
}

// Builds an effect with a single trigger and files it as a start effect, so it lives on the camp's
// entity and not on any agent.
void CampEffect::CreatCumulativeCampDamageToAddPropertiesEffect(std::int32_t damage,
                                                                const std::vector<AddPropertyArg>& addProperties) {
  if (damage <= 0 || addProperties.empty()) return;
  auto trigger = std::make_shared<CumulativeCampDamageTrigger>();
  trigger->damage = damage;
  trigger->action = AddPropertiesActionList(addProperties);
  auto config = std::make_shared<EntityEffectConfig>();
  config->AddEntityEffectItem(std::move(trigger));
  // A duration of 0 keeps ActiveStartEffect from calling SetDuration.
  AddStartGameCampEffect(std::move(config), 0.0f);
}

// Fills the registry once from the agents now in the world. From then on OnCreateAgent adds the
// newcomers; until then it skips them, because this pass will pick them up.
void CampEffect::MakeRegistry() {
  if (m_selfAgents || Inert()) return;
  m_selfAgents = std::make_unique<AgentRegistry>(kRegistryCapacity);
  for (const AgentRef& ref : AgentsSnapshot()) {
    AgentEntity* agent = LiveAgent(ref);
    if (agent != nullptr && CampOf(*agent) == campId) m_selfAgents->Set(agent->entityId(), ref);
  }
}

// The common way for every camp effect to reach an entity. Callers may pass a null or destroyed
// one, as the agent loops do when a reference has expired.
std::shared_ptr<EffectHandle> CampEffect::ActiveOn(GameEntity* entity, const EffectPtr& effect) {
  if (entity == nullptr || entity->isDestried() || !effect) return nullptr;
  EffectManager* effects = entity->buffEffectManager();
  if (effects == nullptr) return nullptr;
  return effects->ActiveEffect(effect, m_invokeContext);
}

void CampEffect::ActiveStartEffect(const std::pair<EffectPtr, float>& entry) {
  const std::shared_ptr<EffectHandle> handle = ActiveOn(campEntity(), entry.first);
  // Activation can yield no handle, and a duration of 0 or less leaves the effect's own duration
  // alone.
  if (handle && entry.second > 0.0f) handle->SetDuration(entry.second);
}

// Holds references instead of raw pointers, so an entry whose agent goes away during a loop can be
// noticed. The manager's own list may change while effects are being activated and must not be
// iterated there.
std::vector<AgentRef> CampEffect::AgentsSnapshot() const {
  std::vector<AgentRef> agents;
  GameWorld* world = World();
  if (world == nullptr || world->agentManager() == nullptr) return agents;
  const std::vector<AgentEntity*>& all = world->agentManager()->GetAllAgentsList();
  agents.reserve(all.size());
  for (AgentEntity* agent : all) agents.emplace_back(agent);
  return agents;
}

// Each entry is copied before it is activated, because filing another start effect can reallocate
// the vector under a reference.
void CampEffect::OnGameStart(const GameStartEvent&) {
  // By index: a start effect's activation may file further start effects.
  for (std::size_t i = 0; i < startEffects.size(); ++i) ActiveStartEffect(std::pair(startEffects[i]));
}

void CampEffect::OnCreateAgent(const CreateAgentEvent& e) {
  AgentEntity* agent = e.agent.Get();
  if (agent == nullptr || Inert()) return;
  if (CampOf(*agent) == campId) {
    // The agent may already be listed if the registry was made between its creation and this
    // event, hence the Contains test.
    if (m_selfAgents && !m_selfAgents->Contains(agent->entityId())) m_selfAgents->Add(agent->entityId(), e.agent);
    // The list is copied because an activation may add to it. The reference is read again for each
    // effect, so the rest are skipped once one of them has ended the agent.
    const std::vector<EffectPtr> effects = selfEffect;
    for (const EffectPtr& effect : effects) ActiveOn(e.agent.Get(), effect);
  } else {
    const std::vector<EffectPtr> effects = enemyEffect;
    for (const EffectPtr& effect : effects) ActiveOn(e.agent.Get(), effect);
  }
}

void CampEffect::OnReleaseAbility(AgentEntity* agent, const ReleasableAbilityEvent& e) {
  const ReleasableAbility* ability = e.ability.Get();
  // The event was queued, so the agent or the ability may be gone by the time it arrives.
  if (agent == nullptr || agent->isDestried() || ability == nullptr) return;
  if (CampOf(*agent) != campId || ability->abilityType() != ReleasableAbilityType::Ultimate ||
      firstAgentRealeseUltimateAbility != GameEntity::Empty) {
    return;
  }
  // Recorded before the effects run. Whatever they trigger, no second agent can become the first,
  // and no further effect can be filed.
  firstAgentRealeseUltimateAbility = agent->entityId();
  const AgentRef target(agent);
  const std::vector<EffectPtr> effects = firstRealeseUltimateAbilityEffects;
  for (const EffectPtr& effect : effects) ActiveOn(target.Get(), effect);
}

void CampEffect::OnGetFatalDamage(const GetFatalDamageEvent&, const AgentEntity& agent) {
  if (CampOf(agent) != campId || firstAgentGetFatalHurt != GameEntity::Empty) return;
  firstAgentGetFatalHurt = agent.entityId();
  // The event hands out a const agent, while activating an effect changes it.
  const AgentRef target(const_cast<AgentEntity*>(&agent));
  const std::vector<EffectPtr> effects = firstGetFatalHurtEffects;
  for (const EffectPtr& effect : effects) ActiveOn(target.Get(), effect);
}

void CampEffect::OnAfterGetDamage(const AfterGetDamageEvent&, const AgentEntity&) { LiftViewOnce(); }

void CampEffect::OnAfterMakeDamage(const AfterMakeDamageEvent&, const AgentEntity&) { LiftViewOnce(); }

void CampEffect::LiftViewOnce() {
  if (m_viewLifted) return;
  m_viewLifted = true;
  // Nobody may have asked for the registry yet, so it is made here before it is walked.
  MakeRegistry();
  if (m_selfAgents) {
    for (auto e = m_selfAgents->GetEnumerator(); e.MoveNext();) {
      // Raised by one instead of set, so this adds to whatever the agent already has. Agents
      // destroyed since they joined read as null and are passed over.
      if (AgentEntity* agent = LiveAgent(e.Current().Value)) ++agent->infiniteViewDistance;
    }
  }
  RemoveDamageSubscriptions();
}

// Clears the flag first, so the destructor's call does nothing once LiftViewOnce has removed the
// handlers. For camps other than 0 the flag was never set.
void CampEffect::RemoveDamageSubscriptions() {
  GameWorld* world = World();
  if (!m_damageSubscribed || world == nullptr) return;
  m_damageSubscribed = false;
  GameWorldEventManager& events = world->worldEventManager();
  events.agentEventBroadcaster.RemoveEventCallback<AfterGetDamageEvent>({this, &CampEffect::OnAfterGetDamage});
  events.agentEventBroadcaster.RemoveEventCallback<AfterMakeDamageEvent>({this, &CampEffect::OnAfterMakeDamage});
}

}  // namespace GameLogic
