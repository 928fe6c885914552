/*
 * Carries one active skill from its config through each release to its end. SetConfig builds a
 * lasting ability context and switches on the passive effect; ReleseAbility derives a context for
 * one release from it, starts the timelines on the agent's director and adds the free-move lock,
 * immune control and releasing effect. ClearRelease takes these back, whether the timelines end by
 * themselves or are stopped. The isReleasing flag ties both halves together: it is set before a
 * release does anything and cleared before the clean-up does anything, so a nested call returns at
 * once. SetConfig must succeed before a release can start.
 */
#include "battle/agents/ReleasableAbility.h"

#include "battle/context/ActionInterfaces.h"
#include "battle/agents/AbilityEvents.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/DamageRecords.h"
#include "battle/agents/ReleaseAbilityBehavior.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/effects/Buff.h"
#include "battle/effects/EffectHandle.h"
#include "battle/effects/EffectManager.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameTime.h"
#include "battle/world/GameWorld.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/world/LocalBattleLog.h"
#include "battle/world/RepresentWorld.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

namespace {

void RemoveHandle(std::shared_ptr<EffectHandle>& handle) {
  if (!handle) return;
  // Taken first: the removal's listeners may reach this ability again.
  const std::shared_ptr<EffectHandle> taken = std::move(handle);
  handle.reset();
  taken->Remove();
}

// Gives null when the agent, the config or the effect manager is missing. Callers store the result
// unchecked, because RemoveHandle accepts null.
std::shared_ptr<EffectHandle> ActiveOn(AgentEntity* agent, const std::shared_ptr<const EntityEffectConfig>& config,
                                       InvokeContext& context) {
  EffectManager* effects = agent && config ? agent->buffEffectManager() : nullptr;
  return effects ? effects->ActiveEffect(config, context) : nullptr;
}

}  // namespace

// Hands out a token whose lifetime stands for the ability's. A live ability creates one on first
// request and shares it until DisposeBahevior drops it; a destroyed one gives a fresh token it
// does not store, so that token lives only as long as the caller keeps it.
std::shared_ptr<const void> ScriptLife(const AgentAbility& ability) {
  if (ability.destroied()) return std::make_shared<char>();
  if (!ability.m_scriptLife) ability.m_scriptLife = std::make_shared<char>();
  return ability.m_scriptLife;
}

InvokeContext AgentAbility::MakeAbilityContext(AgentEntity* agent, float damageCoefficient,
                                               const std::vector<FloatVariable>& variables,
                                               const std::vector<ConfigAssetVariable>& variableConfigs) {
  InvokeContext context(agent);
  context.SetData(DamageCoefficientContext{damageCoefficient});
  // An empty list adds no entry, so the context holds either real values or nothing of that kind.
  if (!variables.empty()) context.SetData(CoefficientContext{variables});
  if (!variableConfigs.empty()) context.SetData(VariableConfigContext{variableConfigs});
  return context;
}

void AgentAbility::ReportWrongConfig(const char* who) const {
  GameDebug::ErrorLog("{0} {1}: not a config of this ability kind", who, hostEntity() ? hostEntity()->entityId() : 0u);
}

// Finds the reference SetConfig stored. Without such an entry the local reference stays unset and
// the result is null.
ReleasableAbility* ReleasableAbility::FromContext(const InvokeContext& context) {
  platform::engine::ObjectRef<ReleasableAbility> ability;
  context.GetData(ability);
  return ability.Get();
}

const EntityEffect& ReleasableAbility::immuneControlbuffConfig() {
  // Built on the first call and then shared by every ability, so the effect must stay unchanged
  // afterwards.
  static const EntityEffect effect = [] {
    auto config = std::make_shared<EntityEffectConfig>();
    auto stopImmune = std::make_shared<SetAgentFlagStateEffect>();
    stopImmune->flagState = AgentFlagState::StopBehaviorImmune;
    auto displacementImmune = std::make_shared<SetAgentFlagStateEffect>();
    displacementImmune->flagState = AgentFlagState::DisplacementImmune;
    auto buffImmune = std::make_shared<BuffImmuneEffect>();
    auto control = std::make_shared<BuffFilter>();
    control->buffType = static_cast<std::int16_t>(BuffType::Control);
    buffImmune->filter = control;
    config->AddEntityEffectItem(stopImmune);
    config->AddEntityEffectItem(displacementImmune);
    config->AddEntityEffectItem(buffImmune);
    EntityEffect built;
    built.config = config;
    return built;
  }();
  return effect;
}

// For a config of another kind ConfigOf yields null, and the overload below then returns before it
// changes anything.
void ReleasableAbility::SetConfig(const IBehaviorConfig& config) {
  SetConfig(ConfigOf<ReleasableAbilityConfigAsset>(config, "ReleasableAbility.SetConfig"));
}

void ReleasableAbility::SetConfig(std::shared_ptr<const ReleasableAbilityConfigAsset> config) {
  AgentEntity* agent = hostAgent();
  if (agent == nullptr || !config) return;
  m_config = std::move(config);
  // Room for a release's whole list, so that no release, the first included,
  // grows it.
  m_timelineList.reserve(m_config->timelineActions.size() + 1);
  m_abilityContext =
      MakeAbilityContext(agent, m_config->damageCoefficient, m_config->variables, m_config->variableConfigs);
  // Must come before the passive effect is switched on, since that effect receives this context
  // and may look up the ability through it.
  m_abilityContext.SetData(platform::engine::ObjectRef<ReleasableAbility>(this));
  m_passiveEffectHandle = ActiveOn(agent, m_config->effect.shared(), m_abilityContext);
}

ReleasableAbilityType ReleasableAbility::abilityType() const {
  return m_config ? m_config->abilityType : ReleasableAbilityType::None;
}

// Blocks are counted so that independent causes can overlap: two calls with false and one with
// true leave a count of 1, and the ability is still blocked.
void ReleasableAbility::EnableRelese(bool enable) {
  if (!enable) {
    ++disableRelease;
  } else if (disableRelease > 0) {
    --disableRelease;
  }
}

// The rate is a fraction taken off the authored cost: 40 with a rate of 0.25 costs 30. A rate
// above 1 makes the result negative, which callers treat as free.
float ReleasableAbility::GetManaCost() const {
  AgentEntity* agent = hostAgent();
  if (!m_config || agent == nullptr) return 0.0f;
  const float rate = agent->fightProperty().GetProperty(AgentPropertyType::RuduceManaCostRate, 0.0f);
  return (1.0f - rate) * static_cast<float>(m_config->manaCost);
}

bool ReleasableAbility::IsEnableRelese() const {
  AgentEntity* agent = hostAgent();
  if (isReleasing || disableRelease > 0 || !m_config || agent == nullptr) return false;
  // A cost of 0 stays 0 (or NaN) whatever the rate, and is no cost: the rate
  // is not looked up.
  const float cost = m_config->manaCost == 0 ? 0.0f : GetManaCost();
  // With a positive cost, an agent without a state component counts as unable to pay.
  if (cost > 0.0f && (agent->agentState() == nullptr || agent->agentState()->GetMp() < cost)) return false;
  // Normal abilities skip this cooldown; ReleaseAbilityBehavior spaces them by the agent's attack
  // interval instead.
  if (m_config->abilityType != ReleasableAbilityType::Normal) {
    float cd = m_config->coolDown;
    // A last finish time of 0 means no release has ended yet, so the initial cooldown runs from
    // world time 0, not from when the ability was learned.
    if (lastFinishReleaseTime == 0.0f && m_config->initCoolDown > 0.0f) cd = m_config->initCoolDown;
    if (cd > 0.0f) {
      // Speed shortens the wait by division: a cooldown of 10 with speed 0.25 becomes 10 / 1.25 =
      // 8, and with speed -0.5 it becomes 20.
      const float speed = agent->fightProperty().GetProperty(AgentPropertyType::CoolDownSpeed, 0.0f);
      if (speed != 0.0f) {
        // Below -1 the divisor would turn negative and the cooldown with it;
        // at 0 the division keeps the whole cooldown.
        const float divisor = 1.0f + speed;
        cd = fw::FloatUtil::Divide(cd, divisor < 0.0f ? 0.0f : divisor, 4);
      }
      // The comparison is strict, so the ability is ready at the exact end: finished at 30 with a
      // cooldown of 8, it is ready at 38.
      if (GameTime::currentWorldTime() < lastFinishReleaseTime + cd) return false;
    }
  }
  if (!m_config->condition) return true;
  // Asked last, so authored code runs only once all the built-in tests have passed.
  return m_config->condition->Check(agent->agentContext());
}

void ReleasableAbility::ReleseAbility(const GameDataValue& abilityTarget, std::shared_ptr<TimelineConfig> preBehavior,
                                      const ReleaseAbilityArg& arg) {
  AgentEntity* agent = hostAgent();
  if (isReleasing || !m_config || agent == nullptr) return;
  isReleasing = true;
  GameEntity* target = abilityTarget.GetEntity();
  m_releasaeTarget = target;
  // Derived anew for each release, so the target and argument set below do not pile up in the
  // lasting ability context.
  m_invokeContext = InvokeContext::FromParent(m_abilityContext);
  m_invokeContext.SetData(ReleaseAbilityContext{arg, target, 0.0f});
  if (target != nullptr) {
    m_invokeContext.SetCurrentTarget(target);
    // A confused agent treats its target's camp as the hostile one for this release, even if that
    // is its own camp.
    if (agent->CheackFlagState(AgentFlagState::Confusion) && target->entityState()) {
      m_invokeContext.SetLockHostileCamp(target->entityState()->camp);
    }
    if (target != agent) agent->SetRotation(target->position() - agent->position());
  }
  if (!StartTimelines(std::move(preBehavior))) {
    // Only the flag is taken back; the target, the release context and the new facing stay as set.
    isReleasing = false;
    return;
  }
  lastReleaseTime = GameTime::currentWorldTime();
  // ClearRelease repeats this type test to undo the lock, so both must name the same types or the
  // lock count goes out of step.
  const bool locksFreeMove = m_config->abilityType == ReleasableAbilityType::Little ||
                             m_config->abilityType == ReleasableAbilityType::Ultimate;
  if (locksFreeMove && agent->agentState()) agent->agentState()->DisableFreeMove();
  if (m_config->immuneControlStartTime > 0.0f && agent->timer()) {
    // The task captures this, which is why ClearRelease cancels it. A start time of exactly 0
    // enters neither branch and gives no immunity.
    timerTask = agent->timer()->AddDelayAction(m_config->immuneControlStartTime, 0.0f, [this] { ActiveImmuneControl(); });
  } else if (m_config->immuneControlStartTime < 0.0f) {
    ActiveImmuneControl();
  }
  // Uses the release context, so the effect can see the target and argument; the passive effect
  // gets the ability context.
  m_releasingEffectEffectHandle = ActiveOn(agent, m_config->releasingEffect.shared(), m_invokeContext);
  ReleseAbilityClient();
  ReleasableAbilityEvent released{this, m_releasaeTarget};
  GameWorld* world = agent->world();
  if (world) world->worldEventManager().DispatchAgentEvent(agent, AgentEvent::ReleseAbility, released);
  if (LocalBattleLog* log = world ? world->battleLog() : nullptr) log->OnReleasableAbilityEvent(agent, released);
}

void ReleasableAbility::ActiveImmuneControl() {
  // Guards against a call outside a release and against a second activation, which would overwrite
  // the handle needed for removal.
  if (!isReleasing || m_immuneContrlEffectHandle) return;
  EffectManager* effects = hostAgent() ? hostAgent()->buffEffectManager() : nullptr;
  if (effects) m_immuneContrlEffectHandle = effects->ActiveEffect(immuneControlbuffConfig(), m_abilityContext);
}

void ReleasableAbility::ReleseAbilityClient() {
  AgentEntity* agent = hostAgent();
  GameWorld* world = hostWorld();
  RepresentWorld* view = world ? world->view() : nullptr;
  if (view == nullptr || agent == nullptr || agent->GetAgentRepresent() == nullptr || (world && world->noRepresent())) {
    return;
  }
  if (m_config->abilityType == ReleasableAbilityType::Normal || m_config->abilityId.empty()) return;
  view->ShowAbilityName(*agent, m_config->abilityId);
}

void ReleasableAbility::StopReleseAbility() {
  if (!isReleasing) return;
  // Normally the handler's end clears the release. The lines below cover a release without a
  // handler, which would otherwise leave isReleasing set for good.
  if (StopTimelines()) return;
  GameDebug::ErrorLog("StopReleseAbility");
  ClearRelease(false);
}

// Reached from the director's finish callback, from StopTimelines and from StopReleseAbility.
// Whichever comes first does the work and the rest return at the flag.
void ReleasableAbility::ClearRelease(bool finish) {
  if (!isReleasing) return;
  isReleasing = false;
  // Stamped for stopped releases too, so an interrupted ability also goes on cooldown.
  lastFinishReleaseTime = GameTime::currentWorldTime();
  AgentEntity* agent = hostAgent();
  if (m_config && m_config->stopAbilityAction.IsValid() && agent && !agent->IsDead()) {
    // Held for the run: the actions may end what owns the context.
    const TimeLineDirectorBehavior::HandlerPtr handler = m_timelineHandler;
    const std::shared_ptr<const ReleasableAbilityConfigAsset> config = m_config;
    config->stopAbilityAction.RunActions(TimelineContext(), nullptr);
  }
  // Comes after the stop actions, because TimelineContext needs the handler to find the playing
  // timeline's context.
  ForgetTimelines();
  RemoveHandle(m_immuneContrlEffectHandle);
  timerTask.Cancel();
  // Read again because the stop actions and the effect removal run other code that may have
  // changed the host.
  agent = hostAgent();
  const ReleasableAbilityType type = abilityType();
  const bool locksFreeMove = type == ReleasableAbilityType::Little || type == ReleasableAbilityType::Ultimate;
  if (locksFreeMove && agent && agent->agentState()) agent->agentState()->EnableFreeMove();
  RemoveHandle(m_releasingEffectEffectHandle);
  OnFinishReleaseEvent.Invoke(finish);
  agent = hostAgent();
  GameWorld* world = agent ? agent->world() : nullptr;
  if (world == nullptr || agent == nullptr) return;
  // ReleaseAbilityBehavior listens for this event type to set the pause before the next Normal or
  // Little ability.
  world->worldEventManager().DispatchAgentEvent(agent, AgentEvent::FinishReleseAbility,
                                                FinishReleseAbilityEvent{this, m_releasaeTarget, finish});
}

// The current release is stopped before the search, so it is lost even when no target is found.
// True means the try was accepted: the agent may still be walking into range.
bool ReleasableAbility::TryReleaseAbility() {
  AgentEntity* agent = hostAgent();
  ReleaseAbilityBehavior* behavior = agent ? agent->releaseAbilityBehavior() : nullptr;
  if (behavior == nullptr) return false;
  behavior->StopCurrentRelesingAbility();
  AgentEntity* target = behavior->FindTarget(this);
  return target != nullptr && behavior->TryReleaseAbility(this, target);
}

void ReleasableAbility::DisposeBahevior() {
  // Stopping comes before the delegate is cleared, so subscribers still hear of the interrupted
  // release. The base call, which ends the script token, comes last.
  StopReleseAbility();
  OnFinishReleaseEvent.Clear();
  RemoveHandle(m_passiveEffectHandle);
  AgentAbility::DisposeBahevior();
}

bool ReleasableAbility::StartTimelines(std::shared_ptr<TimelineConfig> preBehavior) {
  AgentEntity* agent = hostAgent();
  TimeLineDirectorBehavior* director = agent ? agent->timelineDirector() : nullptr;
  if (director == nullptr) return false;
  // Built in a list kept for the next release; the director takes copies.
  std::vector<std::shared_ptr<TimelineConfig>>& list = m_timelineList;
  list.clear();
  // Goes ahead of the authored timelines: one of these and two authored ones give a list of three,
  // which the extra slot reserved in SetConfig allows for.
  if (preBehavior) list.push_back(std::move(preBehavior));
  // The list shares the config, which keeps the timelines alive while they play.
  for (TimelineConfig& timeline : m_config->timelineActions) list.emplace_back(m_config, &timeline);
  m_timelineHandler = director->RunTimelines(list, m_invokeContext);
  list.clear();
  if (!m_timelineHandler) return false;
  // Nothing can have subscribed to a director handler this new: the ability leads.
  if (director->currentBehavior() == m_timelineHandler) director->m_listLead = FinishTimelineHandler();
  return true;
}

bool ReleasableAbility::StopTimelines() {
  if (!m_timelineHandler) return false;
  // A copy is held because ending the release resets the member while Stop is still running.
  const TimeLineDirectorBehavior::HandlerPtr handler = m_timelineHandler;
  handler->Stop();
  // A handler the director no longer plays reports nothing: the release ends here.
  if (isReleasing) ClearRelease(false);
  return true;
}

void ReleasableAbility::ForgetTimelines() {
  if (!m_timelineHandler) return;
  TimeLineDirectorBehavior* director = m_timelineHandler->timeLineDirector();
  // The lead is cleared only if the director still plays this handler and the lead is still this
  // ability's; a later run's lead is left alone.
  if (director != nullptr && director->currentBehavior() == m_timelineHandler &&
      director->m_listLead == FinishTimelineHandler()) {
    director->m_listLead = nullptr;
  }
  m_timelineHandler.reset();
}

// The reference may point into the handler's playing timeline, so the caller must keep the handler
// alive while using it, as ClearRelease does.
InvokeContext& ReleasableAbility::TimelineContext() {
  const auto& playing = m_timelineHandler ? m_timelineHandler->timelineBehaviorHandler() : nullptr;
  return playing ? playing->context() : m_invokeContext;
}

// Every criterion that is set must match; one left at its default accepts any ability.
bool ReleasableAbilityFilter::Check(const ReleasableAbility& ability) const {
  const auto& config = ability.config();
  // Compares identity, so a different asset with equal contents does not match.
  if (abilityAsset && abilityAsset.get() != config.get()) return false;
  if (!abilityName.empty() && (!config || config->abilityName != abilityName)) return false;
  if (abilityType != ReleasableAbilityType::None && ability.abilityType() != abilityType) return false;
  if (enabelRelease && !ability.IsEnableRelese()) return false;
  // Looks at the authored cost, so an ability whose cost the agent's rate reduces to 0 still
  // passes.
  if (costMana && (!config || config->manaCost <= 0)) return false;
  return true;
}

}  // namespace GameLogic
