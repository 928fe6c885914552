/*
 * Turns a bare entity into a fighting agent, keeps its derived values in step with its properties,
 * and takes it through death. InitAgent stores the shared config first, because size, arm category
 * and view settings are all read back through it, then attaches the components, applies
 * properties, creates the view and lastly runs the authored abilities, effects and buffs. Later
 * changes of MaxHp come back through OnPropertyUpdate, which rescales HP. Before InitAgent has
 * succeeded the component pointers it fills are null and IsDead answers true, so the getters here
 * test what they read. Die relies on that same test to run at most once.
 */
#include "battle/agents/AgentEntity.h"

#include <algorithm>

#include "battle/agents/AbilityManager.h"
#include "battle/agents/AgentAI.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/ArmorBehavior.h"
#include "battle/agents/AttackBehavior.h"
#include "battle/agents/ReleaseAbilityBehavior.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/agents/TimeLineDirectorBehavior.h"
#include "battle/agents/DamageRecords.h"
#include "battle/effects/BuffManager.h"
#include "battle/effects/EffectManager.h"
#include "battle/world/AgentEventBehavior.h"
#include "battle/world/CharactorRepresent.h"
#include "battle/world/AgentCountRevision.h"
#include "battle/world/CollisionBehavior.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameWorld.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/world/RepresentWorld.h"
#include "framework/math/FloatUtil.h"
#include "framework/text/Format.h"

namespace GameLogic {

namespace {

// Null when the world, its config manager or the common config is absent; callers then skip the
// shared tuning.
const AgentCommonConfig* CommonConfig(const GameWorld* world) {
  const ConfigManager* configs = world ? world->configs() : nullptr;
  return configs ? configs->agentCommonConfig() : nullptr;
}

}  // namespace

void AgentBehavior::OnCreated() {
  EntityBehavior::OnCreated();
  m_hostAgent = BindAgentHost();
}

AgentEntity::AgentEntity() { m_asAgent = this; }
// Defined here because the header only forward-declares ReleaseAbilityBehavior, and deleting it
// through unique_ptr needs the complete type.
AgentEntity::~AgentEntity() = default;

// The token is made on first request and shared by later ones, so an agent that scripts never
// touch allocates none. A disposed agent hands out a fresh token that it does not keep, so a weak
// reference taken from it expires once the caller lets go.
std::shared_ptr<const void> ScriptLife(const AgentEntity& agent) {
  if (agent.isDestried()) return std::make_shared<char>();
  if (!agent.m_scriptLife) agent.m_scriptLife = std::make_shared<char>();
  return agent.m_scriptLife;
}

void AgentEntity::Awake() {
  GameEntity::Awake();
  entityTag = GameEntityTag::Agent;
  m_agentEvent = AddBehavior<AgentEventBehavior>();
  // Handles held by scripts go dead with the disposal, not at the end of the frame.
  DestroyEvent.Add(fw::Delegate<void(GameEntity*)>::Keyed({this, 0}, [this](GameEntity*) { m_scriptLife.reset(); }));
}

// The order of steps matters: components come before the properties that fill HP and MP, and both
// come before any authored content runs. A refused call returns before changing anything.
void AgentEntity::InitAgent(const CreateAgentArg& arg, std::shared_ptr<AgentConfig> config) {
  if (!config || !config->characterConfig) {
    GameDebug::ErrorLog("AgentEntity.InitAgent {0}: the config has no characterConfig", entityId());
    return;
  }
  m_agentConfig = std::move(config);
  // Must follow the config assignment, since the radius is read from the character config. With a
  // bodyRadius of 0.5 and a configured scale of 0, the scale becomes 1 and the radius 0.5.
  SetBodySizeScale(m_agentConfig->bodySizeScale > 0.0f ? m_agentConfig->bodySizeScale : 1.0f);
  SetLimitiedRotaion(true);
  m_agentContext = InvokeContext(this);
  // The event dispatcher came first, when the entity woke.
  m_agentState = AddBehavior<AgentStateBehavior>();
  AgentCountRevision::Advance();
  m_timeLineBehavior = AddBehavior<TimeLineBehavior>();
  m_attackBehavior = AddBehavior<AttackBehavior>();
  m_damageBahavior = AddBehavior<DamageBahavior>();
  m_armorBehavior = AddBehavior<ArmorBehavior>();
  m_abilityManager = AddBehavior<AbilityManager>();
  m_timelineDirector = AddBehavior<TimeLineDirectorBehavior>();
  // Only a repeated initialisation finds one here. It is kept rather than deleted, since an AI
  // holds it by raw pointer.
  if (m_releaseAbilityBehavior) m_earlierReleaseBehaviors.push_back(std::move(m_releaseAbilityBehavior));
  m_releaseAbilityBehavior = std::make_unique<ReleaseAbilityBehavior>(this);
  m_releaseAbilityBehavior->preUltimateAbility = arg.preUltimateAbility;
  for (const auto& [type, value] : m_agentConfig->properties) m_fightProperty.SetProperty(type, value);
  // Starts at full HP without the minimum of 1: a MaxHp of 99.9 gives 99, and one of 0.5 gives 0.
  if (m_damageBahavior) m_damageBahavior->hp = GetMaxHp(false);
  if (m_agentState) m_agentState->mp = static_cast<float>(GetMaxMp());
  // Subscribed after the base values are in, so on a first initialisation filling MaxHp does not
  // trigger the HP rescale.
  m_fightProperty.OnPropertyUpdateEvent.Add(FightPropertyBehavior::UpdateHandler(this, &AgentEntity::OnPropertyUpdate));
  // The view comes before the abilities, effects and buffs, so authored effects that run while
  // these are applied already find m_represent set when there is a view.
  CreateAgentCleint(arg);
  // Copies: a hook may change the config's lists while they are applied.
  const AgentBehaviorConfig behaviors = m_agentConfig->behaviors;
  // The character's own abilities are learned before those of this agent's config. An ability
  // named in both lists is handed to the manager twice; nothing is filtered here.
  LearnAbilities(m_agentConfig->characterConfig->releasableAbilities, m_agentConfig->characterConfig->passiveAbilities);
  LearnAbilities(behaviors.releasableabilityList, behaviors.passiveAbilityList);
  if (auto* ai = AddBehavior<CommonBattleAI>()) ai->SetReleaseAbilityAIBehavior(m_releaseAbilityBehavior.get());
  for (const auto& entry : behaviors.effects) {
    if (entry && entry->effect) AddAgentEffect(entry->effect.shared());
  }
  for (const auto& entry : behaviors.buffs) {
    // The manager is fetched anew for each entry instead of being held across AddBuff, and an
    // empty entry does not cause the component to be attached.
    if (BuffManager* buffs = entry ? buffManager() : nullptr) buffs->AddBuff(entry.shared(), 0.0f, m_agentContext);
  }
  // Comes last, so on a first initialisation damage events dispatched during the steps above do
  // not reach the common actions.
  SubscribeCommonDamageActions();
}

// Whether to listen is decided once, here: a list that is not valid now gets no callback, even if
// it is filled later. The handlers look the config up again at each event.
void AgentEntity::SubscribeCommonDamageActions() {
  const AgentCommonConfig* common = CommonConfig(world());
  if (common == nullptr) return;
  if (common->getDamageAction.IsValid()) {
    m_agentEventBroadcaster.AddEventCallback<AfterGetDamageEvent>(
        fw::Delegate<void(const AfterGetDamageEvent&)>(this, &AgentEntity::OnEvent));
  }
  if (common->makeDamageAction.IsValid()) {
    m_agentEventBroadcaster.AddEventCallback<AfterMakeDamageEvent>(
        fw::Delegate<void(const AfterMakeDamageEvent&)>(this, &AgentEntity::OnEvent));
  }
}

void AgentEntity::OnEvent(const AfterGetDamageEvent& damage) {
  const AgentCommonConfig* common = CommonConfig(world());
  if (common) common->getDamageAction.RunActions(m_agentContext, damage.damage.damageInput.source.Get());
}

void AgentEntity::OnEvent(const AfterMakeDamageEvent& damage) {
  const AgentCommonConfig* common = CommonConfig(world());
  if (common) common->makeDamageAction.RunActions(m_agentContext, damage.target.Get());
}

// Only filters the answer: a dead or disappeared target gives null, but the lock in the attack
// component is left as it is.
AgentEntity* AgentEntity::GetAttackAgent() const {
  AgentEntity* target = m_attackBehavior ? m_attackBehavior->GetLockedAttackTarget() : nullptr;
  if (target == nullptr || target->IsDead() || target->CheackFlagState(AgentFlagState::Disappeared)) return nullptr;
  return target;
}

void AgentEntity::LearnAbilities(std::vector<fw::AssetRef<ReleasableAbilityConfigAsset>> releasable,
                                 std::vector<fw::AssetRef<PassiveAbilityConfigAsset>> passive) {
  if (m_abilityManager == nullptr) return;
  for (const auto& entry : releasable) {
    if (entry) m_abilityManager->LearnReleasableAbility(entry.shared());
  }
  for (const auto& entry : passive) {
    if (entry) m_abilityManager->LearnPassiveAbility(entry.shared());
  }
}

// Looked up at each call, because Die removes the component and a stored pointer would dangle.
AgentAI* AgentEntity::agentAI() const { return GetBehavior<AgentAI>(); }

BuffManager* AgentEntity::buffManager() {
  if (BuffManager* found = FindBuffManager()) return found;
  return isDestried() ? nullptr : AddBehavior<BuffManager>();
}

BuffManager* AgentEntity::FindBuffManager() const { return GetBehavior<BuffManager>(); }

std::shared_ptr<EffectHandle> AgentEntity::AddAgentEffect(const std::shared_ptr<EntityEffectConfig>& config) {
  EffectManager* effects = buffEffectManager();
  return effects ? effects->ActiveEffect(config, m_agentContext) : nullptr;
}

std::shared_ptr<EffectHandle> AgentEntity::AddAgentEffect(const EntityEffect& effect) {
  EffectManager* effects = buffEffectManager();
  return effects ? effects->ActiveEffect(effect, m_agentContext) : nullptr;
}

void AgentEntity::CreateAgentCleint(const CreateAgentArg& arg) {
  GameWorld* world = this->world();
  RepresentWorld* view = world ? world->view() : nullptr;
  // Any one of these conditions leaves m_represent as it was, null on a first initialisation, so
  // code that uses the view must test it.
  if (arg.noRepresent || !world || world->noRepresent() || !view) return;
  m_represent = view->CreateAgentCleint(*this);
  if (!m_represent) return;
  // Set before the view object is built, so the flag is already in place during building.
  m_represent->disableHpBar = arg.disableHpBar;
  // None: the view builds from the character's config, through its object cache.
  m_represent->CreateRepresentObject(nullptr);
}

std::int32_t AgentEntity::GetMaxHp(bool fix) const {
  const std::int32_t max = fw::FloatUtil::TruncateToInt(m_fightProperty.GetProperty(AgentPropertyType::MaxHp, 0.0f));
  // For example, 120.9 gives 120 either way, while 0.4 gives 0, or 1 with `fix`. A property that
  // is not stored counts as 0.
  return fix ? std::max(max, 1) : max;
}

std::int32_t AgentEntity::GetMaxMp() const {
  return fw::FloatUtil::TruncateToInt(m_fightProperty.GetProperty(AgentPropertyType::MaxMp, 0.0f));
}

float AgentEntity::GetAttackInterval() const {
  const float interval = m_fightProperty.GetProperty(AgentPropertyType::AttackInterval, 0.0f);
  const float speed = m_fightProperty.GetProperty(AgentPropertyType::AttackSpeed, 0.0f);
  // Speed is a fraction taken off the interval: 2 s at speed 0.25 gives 1.5 s, and at -0.5 gives 3
  // s. From speed 1 upward the result is held at 0 instead of turning negative.
  return std::max(interval * (1.0f - speed), 0.0f);
}

ArmCategory AgentEntity::GetArmCategory() const {
  return m_agentConfig && m_agentConfig->characterConfig ? m_agentConfig->characterConfig->armCategory
                                                         : ArmCategory::None;
}

ElementAttribute AgentEntity::GetElementAttribute() const {
  return m_agentConfig ? m_agentConfig->elementAttribute : ElementAttribute::None;
}

// Without a config this gives 0, which the config's own rule reads as unlimited view.
float AgentEntity::viewDistance() const { return m_agentConfig ? m_agentConfig->viewDistance : 0.0f; }

AgentAnimationConfig* AgentEntity::GetAnimationConfig() const {
  // The result is borrowed from a shared pointer, so do not keep it across a change of
  // transformation.
  if (currentAgentAnimationConfig) return currentAgentAnimationConfig.get();
  if (m_agentConfig && m_agentConfig->characterConfig) return m_agentConfig->characterConfig->animationConfig.get();
  return nullptr;
}

view::AgentRepresentConfig* AgentEntity::GetRepresentConfig() const {
  if (currentRepresentConfig) return currentRepresentConfig.get();
  if (m_agentConfig && m_agentConfig->characterConfig) return m_agentConfig->characterConfig->agentRepresentConfig.get();
  return nullptr;
}

// Takes the scale as given; the fallback to 1 for values of 0 or less is in InitAgent. A
// bodyRadius of 0.4 at scale 1.5 gives a radius of 0.6.
void AgentEntity::SetBodySizeScale(float scale) {
  bodySizeScale = scale;
  const float bodyRadius =
      m_agentConfig && m_agentConfig->characterConfig ? m_agentConfig->characterConfig->bodyRadius : 0.0f;
  radius = bodyRadius * scale;
  CollisionReginConfig body;
  body.shape.type = Shape::ShapeType::Circle;
  body.shape.size = {radius, 0.0f};
  body.layer = CollisionLayer::Agent;
  body.mask = CollisionLayer::All;
  body.isStatic = false;
  // A body without extent would be a point no query can meet.
  if (body.Valid()) {
    if (CollisionBehavior* collision = GetCollisionBehavior()) {
      // An existing body is updated in place; only a collision component without one is given a
      // new body.
      if (collision->body()) {
        collision->SetBodyData(body);
      } else {
        collision->SetBody(body);
      }
    }
  }
  if (m_represent) m_represent->UpdateBodySize();
}

void AgentEntity::OnPropertyUpdate(AgentPropertyType type, AgentProperty& property, float oldValue) {
  if (type != AgentPropertyType::MaxHp || !m_damageBahavior) return;
  const float v = property.Value();
  // Written as a negation so that NaN also ends here, since it fails every comparison.
  if (!(v > 0.0f)) {
    m_damageBahavior->SetHp(0);
    return;
  }
  const float fraction = fw::FloatUtil::Divide(static_cast<float>(m_damageBahavior->hp), oldValue, 6);
  // With 50 HP of 100, a new MaxHp of 200 gives 100 HP, while 75 gives 37 because 37.5 is
  // truncated. Lowering and raising MaxHp can therefore lose a point.
  m_damageBahavior->SetHp(fw::FloatUtil::TruncateToInt(v * fraction));
}

std::string AgentEntity::DebugLogProperty() const {
  std::string text = "AgentFightProperty:";
  for (const auto& [type, record] : m_fightProperty.property()) {
    fw::FormatTo(text, "\n{0}:{1}({2}+{3})",
                 std::array<fw::FormatArg, 4>{PropertyTypeName(type), record.Value(), record.baseValue,
                                              record.additionValue});
  }
  GameDebug::DebugLog(text);
  return text;
}

// Usable at any stage of the agent's life: a missing state, damage component or effect manager
// prints as 0.
std::string AgentEntity::GetAgentDebugState() const {
  std::string text = std::to_string(entityId());
  const std::int32_t camp = entityState() ? entityState()->camp : 0;
  const std::int32_t hp = m_damageBahavior ? m_damageBahavior->GetHp() : 0;
  fw::FormatTo(text,
               "position:{0},rotation:{1},camp:{2},hp:{3},albilityCount:{4},PassiveAbility{5},buffEffectManager{6} "
               "occupation :{7} toDestroy {8}\n",
               std::array<fw::FormatArg, 9>{Float2ToString(position()), rotation().ToString(), camp, hp,
                                            GetBehaviors<ReleasableAbility>(false).size(),
                                            GetBehaviors<PassiveAbility>(false).size(),
                                            FindEffectManager() ? FindEffectManager()->Count() : 0,
                                            GetArmCategory().ToString(), isDestried()});
  if (m_agentState) {
    for (const auto& [flag, count] : m_agentState->flagStates) {
      const auto value = static_cast<std::int32_t>(flag);
      // Only flags valued 1 to 15 are listed; 0 and anything from 16 up are left out.
      if (value < 1 || value > 15) continue;
      fw::FormatTo(text, " {0}:{1},", std::array<fw::FormatArg, 2>{FlagStateName(flag), count});
    }
  }
  text += "\n";
  return text;
}

void AgentEntity::Die(AgentEntity* killer) {
  // IsDead is also true without a state component, so m_agentState can be used below without a
  // test. A Die call made from one of the event handlers below stops here, as the mark is set
  // first.
  if (IsDead() || CheackFlagState(AgentFlagState::DieImmune)) return;
  m_agentState->SetDead();
  TimeLineBehavior::HandlerPtr death;
  if (m_timeLineBehavior) {
    death = m_timeLineBehavior->DoBehavior(AnimationActionType::Die, 0.0f, AnimationPriority::Die,
                                           DirectorWrapMode::Hold, true);
  }
  // Must run before the handler is moved into the event record, after which `death` is empty.
  ScheduleDeathEnd(death);
  // A killer passed by the caller wins over the one the damage component recorded.
  if (!killer && m_damageBahavior) killer = m_damageBahavior->killer.Get();
  // The events go out before abilities, buffs and AI are removed, so handlers called during the
  // dispatch still find these parts attached. The victim's event precedes the killer's, and an
  // agent that killed itself gets both.
  if (GameWorld* world = this->world()) {
    AgentDieEvent died;
    died.behavior = std::move(death);
    died.killer = killer;
    world->worldEventManager().DispatchAgentEvent(this, AgentEvent::Die, died);
    if (killer) world->worldEventManager().DispatchAgentEvent(killer, AgentEvent::Kill, KillAgentEvent{this});
  }
  PlayDieAudio();
  // The dead act no more: no abilities, no AI.
  if (m_abilityManager) m_abilityManager->RemoveAllAbilities();
  ClearOnDeath();
  // From here on agentAI() returns null.
  RemoveBehavior<AgentAI>();
}

// A value's entity, here because its fast path names the agent type.
GameEntity* GameDataValue::GetEntity() const {
  platform::engine::Object* object = obj.engineObject.Get();
  // Needed before the typeid test below, which throws std::bad_typeid on a dereferenced null
  // pointer.
  if (object == nullptr) return nullptr;
  // Nearly every entity handed around is an agent: its exact type is a
  // pointer test, where the general cast walks the whole hierarchy.
  GameEntity* entity = typeid(*object) == typeid(AgentEntity) ? static_cast<AgentEntity*>(object)
                                                               : dynamic_cast<GameEntity*>(object);
  // An object that is no entity has become null through the dynamic_cast, and a disposed entity is
  // reported as null too, so callers need only one test.
  return entity && !entity->isDestried() ? entity : nullptr;
}

}  // namespace GameLogic
