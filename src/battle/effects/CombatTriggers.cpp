#include "battle/effects/CombatTriggers.h"

#include <cfloat>
#include <cmath>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AttackBehavior.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/world/GameTime.h"
#include "battle/world/GameWorld.h"

namespace GameLogic {

void CombatTriggerIns::RecordDamage(float damage) const {
  MakeDamageContext record;
  Context().GetData(record);
  record.damage = damage;
  record.totalDamage += damage;
  Context().SetData(record);
}

void CombatTriggerIns::RecordTreatment(std::int32_t value, std::int32_t realValue) const {
  TreatmentContext record;
  Context().GetData(record);
  record.value = value;
  record.realValue = realValue;
  record.totalValue = SaturatingAdd(record.totalValue, realValue);
  Context().SetData(record);
}

std::int32_t CombatTriggerIns::Limit(const FloatValueSelector& limit) const {
  return EffectInt(limit.GetFloat(Context()));
}

bool CombatTriggerIns::IntervalPassed(const FloatValueSelector& interval, float lastTriggerTime) const {
  const float seconds = interval.GetFloat(Context());
  return !(seconds > 0.0f && GameTime::currentWorldTime() - lastTriggerTime < seconds);
}

void AfterAttackTrigger::EffectIns::OnActive() {
  if (AgentEntity* host = hostAgent()) m_subscription.OnHostBus<&EffectIns::OnAttack>(*host, this);
}

void AfterAttackTrigger::EffectIns::OnAttack(const AttackEvent& attack) {
  if (!Live()) return;
  const auto& item = static_cast<const AfterAttackTrigger&>(*effectConfig);
  if (item.attackFilter && !item.attackFilter->Check(attack.attackResult)) return;
  AgentEntity* target = attack.target.Get();
  if (item.targetFilter && !item.targetFilter->FilterAgent(target, Context())) return;
  const auto pin = Pin();
  RecordDamage(static_cast<float>(attack.attackResult.damageResult.damageValue));
  item.action.RunActions(Context(), target);
  if (item.countLimit > 0 && Live()) CountRun(m_count, item.countLimit);
}

void BeforeGetDamageTrigger::EffectIns::OnActive() {
  lastTriggerTime = -FLT_MAX;
  if (AgentEntity* host = hostAgent()) m_subscription.OnHostBus<&EffectIns::OnBeforeGetDamage>(*host, this);
}

void BeforeGetDamageTrigger::EffectIns::OnBeforeGetDamage(const BeforeGetDamageEvent& damage) {
  if (!Live()) return;
  const auto& item = static_cast<const BeforeGetDamageTrigger&>(*effectConfig);
  if (!item.damageFilter.Check(damage.damageInput)) return;
  if (!IntervalPassed(item.triggerInterval, lastTriggerTime)) return;
  if (!Condition(item.actionCondition)) return;
  const auto pin = Pin();
  lastTriggerTime = GameTime::currentWorldTime();
  Context().SetCurrentTarget(damage.damageInput.source.Get());
  Context().SetData(MakeDamageContext{std::ceil(damage.damageInput.damageValue), 0.0f});
  item.action.RunActions(Context());
  if (Live()) CountRun(count, Limit(item.countLimit));
}

void CumulativedDamageTrigger::EffectIns::OnActive() {
  config = static_cast<const CumulativedDamageTrigger*>(effectConfig);
  configValue = EffectInt(config->value.GetFloat(Context()));
  if (AgentEntity* host = hostAgent()) m_subscription.OnHostBus<&EffectIns::OnAfterGetDamage>(*host, this);
}

void CumulativedDamageTrigger::EffectIns::OnAfterGetDamage(const AfterGetDamageEvent& damage) {
  if (!Live()) return;
  if (!config->damageInputFilter.Check(damage.damage.damageInput) || !config->damageResultFilter.Check(damage.damage)) {
    return;
  }
  const auto pin = Pin();
  const std::int32_t value = damage.damage.damageValue;
  RecordDamage(static_cast<float>(value));
  m_cumulativedValue = SaturatingAdd(m_cumulativedValue, value);
  if (!config->saveCurrentValueToVariable.empty()) {
    const GameDataValue saved = Context().GetValue(config->saveCurrentValueToVariable);
    const std::int32_t total = saved.IsNull() ? 0 : saved.intValue();
    Context().SetValue(config->saveCurrentValueToVariable, GameDataValue(SaturatingAdd(total, value)));
  }
  AgentEntity* source = damage.damage.damageInput.source.Get();
  Context().SetCurrentTarget(source);
  if (!Condition(config->actionCondition)) return;
  if (configValue <= 0) {
    config->action.RunActions(Context(), source);
    return;
  }
  // One large damage may pay for several runs.
  while (Live() && m_cumulativedValue >= configValue) {
    m_cumulativedValue -= configValue;
    config->action.RunActions(Context(), source);
    if (config->countLimit > 0 && Live()) {
      count += 1.0f;
      if (count >= static_cast<float>(config->countLimit)) {
        Disable();
        break;
      }
    }
  }
}

void AfterGetDamageTrigger::EffectIns::OnActive() {
  config = static_cast<const AfterGetDamageTrigger*>(effectConfig);
  if (AgentEntity* host = hostAgent()) m_subscription.OnHostBus<&EffectIns::OnAfterGetDamage>(*host, this);
}

void AfterGetDamageTrigger::EffectIns::OnAfterGetDamage(const AfterGetDamageEvent& damage) {
  if (!Live()) return;
  if (!config->damageResultFilter.Check(damage.damage)) return;
  if (!IntervalPassed(config->triggerInterval, lastTriggerTime)) return;
  if (!Condition(config->actionCondition)) return;
  const auto pin = Pin();
  lastTriggerTime = GameTime::currentWorldTime();
  RecordDamage(static_cast<float>(damage.damage.damageValue));
  AgentEntity* source = damage.damage.damageInput.source.Get();
  Context().SetCurrentTarget(source);
  config->action.RunActions(Context(), source);
  if (Live()) CountRun(count, Limit(config->countLimit));
}

void AfterMakeDamageTrigger::EffectIns::OnActive() {
  config = static_cast<const AfterMakeDamageTrigger*>(effectConfig);
  if (AgentEntity* host = hostAgent()) m_subscription.OnHostBus<&EffectIns::OnAfterMakeDamage>(*host, this);
}

void AfterMakeDamageTrigger::EffectIns::OnAfterMakeDamage(const AfterMakeDamageEvent& damage) {
  if (!Live() || !config->damageResultFilter.Check(damage.damage)) return;
  const auto pin = Pin();
  RecordDamage(static_cast<float>(damage.damage.damageValue));
  AgentEntity* target = damage.target.Get();
  Context().SetCurrentTarget(target);
  if (!Condition(config->actionCondition)) return;
  config->action.RunActions(Context(), target);
  if (Live()) CountRun(count, config->countLimit);
}

void DodgeEventTrigger::EffectIns::OnActive() {
  config = static_cast<const DodgeEventTrigger*>(effectConfig);
  if (AgentEntity* host = hostAgent()) {
    m_subscription.OnHostDispatcher<&EffectIns::OnBeAttack>(*host, AgentEvent::GetAttack, this, EventDispatcheType::Syn);
  }
}

void DodgeEventTrigger::EffectIns::OnBeAttack(const BeAttackEvent& attacked) {
  const DamageResult& result = attacked.attackResult.damageResult;
  if (!Live() || !result.isDodge) return;
  const auto pin = Pin();
  RecordDamage(static_cast<float>(result.damageValue));
  AgentEntity* source = attacked.source.Get();
  Context().SetCurrentTarget(source);
  if (!Condition(config->actionCondition)) return;
  config->action.RunActions(Context(), source);
  if (Live()) CountRun(count, config->countLimit);
}

void GetFatalDamageEventTrigger::EffectIns::OnActive() {
  config = static_cast<const GetFatalDamageEventTrigger*>(effectConfig);
  if (AgentEntity* host = hostAgent()) m_subscription.OnHostBus<&EffectIns::OnFatalDamage>(*host, this);
}

void GetFatalDamageEventTrigger::EffectIns::OnFatalDamage(const GetFatalDamageEvent& damage) {
  if (!Live() || !config->damageFilter.Check(damage.damageInput)) return;
  const auto pin = Pin();
  RecordDamage(damage.damageInput.damageValue);
  AgentEntity* source = damage.damageInput.source.Get();
  Context().SetCurrentTarget(source);
  if (!Condition(config->actionCondition)) return;
  config->action.RunActions(Context(), source);
  if (Live()) CountRun(count, config->countLimit);
}

void BeforeBeAttackTrigger::EffectIns::OnActive() {
  if (AgentEntity* host = hostAgent()) m_subscription.OnHostBus<&EffectIns::OnBeforeAttack>(*host, this);
}

void BeforeBeAttackTrigger::EffectIns::OnBeforeAttack(const BeforeAttackEvent& attack) {
  if (!Live()) return;
  const auto& item = static_cast<const BeforeBeAttackTrigger&>(*effectConfig);
  if (!item.attackFilter.Check(attack.attackInput)) return;
  const auto pin = Pin();
  AgentEntity* target = attack.target.Get();
  Context().SetCurrentTarget(target);
  if (!Condition(item.actionCondition)) return;
  item.action.RunActions(Context(), target);
  if (Live()) CountRun(count, Limit(item.countLimit));
}

void BeforeAttackTrigger::EffectIns::OnActive() {
  if (AgentEntity* host = hostAgent()) m_subscription.OnHostBus<&EffectIns::OnBeforeAttack>(*host, this);
}

void BeforeAttackTrigger::EffectIns::OnBeforeAttack(const BeforeAttackEvent& attack) {
  if (!Live()) return;
  const auto& item = static_cast<const BeforeAttackTrigger&>(*effectConfig);
  if (!item.attackFilter.Check(attack.attackInput)) return;
  AgentEntity* target = attack.target.Get();
  if (!item.targetAgentFilter || !item.targetAgentFilter->FilterAgent(target, Context())) return;
  const auto pin = Pin();
  item.action.RunActions(Context(), target);
}

void TreatmentTrigger::EffectIns::OnActive() {
  if (AgentEntity* host = hostAgent()) m_subscription.OnHostBus<&EffectIns::OnTreatment>(*host, this);
}

void TreatmentTrigger::EffectIns::OnTreatment(const MakeTreatmentEvent& treatment) {
  if (!Live()) return;
  const auto pin = Pin();
  RecordTreatment(treatment.value, treatment.realValue);
  static_cast<const TreatmentTrigger&>(*effectConfig).action.RunActions(Context(), treatment.target.Get());
}

void GetTreatmentTrigger::EffectIns::OnActive() {
  if (AgentEntity* host = hostAgent()) m_subscription.OnHostBus<&EffectIns::OnGetTreatment>(*host, this);
}

void GetTreatmentTrigger::EffectIns::OnGetTreatment(const GetTreatmentEvent& treatment) {
  if (!Live()) return;
  const auto pin = Pin();
  RecordTreatment(treatment.value, treatment.realValue);
  static_cast<const GetTreatmentTrigger&>(*effectConfig).action.RunActions(Context(), treatment.source.Get());
}

void DodgeCounterTrigger::EffectIns::OnActive() {
  config = static_cast<const DodgeCounterTrigger*>(effectConfig);
  AgentEntity* host = hostAgent();
  if (host == nullptr) return;
  m_attacks.OnHostDispatcher<&EffectIns::OnAttack>(*host, AgentEvent::MakeAttack, this, EventDispatcheType::Asyn);
  m_beforeAttacks.OnHostDispatcher<&EffectIns::OnBeforeAttack>(*host, AgentEvent::BeforeAttack, this,
                                                               EventDispatcheType::Syn);
}

void DodgeCounterTrigger::EffectIns::OnDisable() {
  m_attacks.Unsubscribe();
  m_beforeAttacks.Unsubscribe();
}

std::string DodgeCounterTrigger::EffectIns::Key(const AgentEntity& attacked) const {
  const std::string id = std::to_string(attacked.entityId());
  if (config->counterName.empty()) return id + "DodgeCounterTrigger" + Context().displayName;
  return id + config->counterName;
}

void DodgeCounterTrigger::EffectIns::OnAttack(const AttackEvent& attack) {
  AgentEntity* target = attack.target.Get();
  if (!Live() || target == nullptr || !attack.attackResult.damageResult.isDodge) return;
  const std::string key = Key(*target);
  const GameDataValue seen = Context().GetValue(key);
  Context().SetValue(key, GameDataValue(seen.IsNull() ? 1 : SaturatingAdd(seen.intValue(), 1)));
}

void DodgeCounterTrigger::EffectIns::OnBeforeAttack(const BeforeAttackEvent& attack) {
  AgentEntity* target = attack.target.Get();
  if (!Live() || target == nullptr) return;
  const std::string key = Key(*target);
  const GameDataValue seen = Context().GetValue(key);
  if ((seen.IsNull() ? 0 : seen.intValue()) < config->count) return;
  Context().SetValue(key, GameDataValue(0));
  if (!config->action.IsValid() || target->attackBehavior() == nullptr) return;
  InvokeContext copy = Context();
  copy.SetCurrentTarget(target);
  target->attackBehavior()->AddNextAttackAdditionalAction(config->action, copy);
}

void AgentDieTrigger::EffectIns::OnActive() {
  config = static_cast<const AgentDieTrigger*>(effectConfig);
  if (AgentEntity* host = hostAgent()) m_subscription.OnHostBus<&EffectIns::OnDie>(*host, this);
}

void AgentDieTrigger::EffectIns::OnDie(const AgentDieEvent& died) {
  if (!Live()) return;
  const auto pin = Pin();
  config->action.RunActions(Context(), died.killer.Get());
}

void KillAgentTrigger::EffectIns::OnActive() {
  if (AgentEntity* host = hostAgent()) m_subscription.OnHostBus<&EffectIns::OnKill>(*host, this);
}

void KillAgentTrigger::EffectIns::OnKill(const KillAgentEvent& kill) {
  if (!Live()) return;
  const auto& item = static_cast<const KillAgentTrigger&>(*effectConfig);
  AgentEntity* killed = kill.taret.Get();
  if (item.targetFilter && !item.targetFilter->FilterAgent(killed, Context())) return;
  const auto pin = Pin();
  item.action.RunActions(Context(), killed);
}

void CreateAgentTrigger::EffectIns::OnActive() {
  config = static_cast<const CreateAgentTrigger*>(effectConfig);
  if (GameWorld* world = hostWorld()) {
    m_subscription.OnWorldDispatcher<&EffectIns::OnCreate>(*world, GameWorldEvent::AfterCreateAgent, this,
                                                           EventDispatcheType::Asyn);
  }
}

void CreateAgentTrigger::EffectIns::OnCreate(const CreateAgentEvent& created) {
  if (!Live()) return;
  AgentEntity* agent = created.agent.Get();
  if (!config->agentFilter || !config->agentFilter->FilterAgent(agent, Context())) return;
  const auto pin = Pin();
  config->action.RunActions(Context(), agent);
}

void GameOverEventTrigger::EffectIns::OnActive() {
  if (GameWorld* world = hostWorld()) {
    m_subscription.OnWorldDispatcher<&EffectIns::OnGameOver>(*world, GameWorldEvent::GameOver, this,
                                                             EventDispatcheType::Syn);
  }
}

void GameOverEventTrigger::EffectIns::OnGameOver(const GameOverEvent&) {
  if (!Live()) return;
  const auto pin = Pin();
  static_cast<const GameOverEventTrigger&>(*effectConfig).actoin.RunActions(Context());
}

}  // namespace GameLogic
