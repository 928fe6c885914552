/*
 * Handles the combat events for the triggers. Most handlers follow one path: leave if the instance
 * is not live, apply the authored filters, pin the instance, write the event into the effect's
 * context, run the action list and count the run. The place of the condition in that order differs
 * and matters: checked after the context is written it can judge this event, checked before it
 * sees what earlier events left. Actions may end the effect that runs them, so Live() is asked
 * again before a run is counted.
 */
#include "battle/effects/CombatTriggers.h"

#include <cfloat>
#include <cmath>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AttackBehavior.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/world/GameTime.h"
#include "battle/world/GameWorld.h"

namespace GameLogic {

// Reads the record before writing it, so the total survives while the single damage is replaced.
// With a total of 30, a damage of 12 leaves damage 12 and total 42.
void CombatTriggerIns::RecordDamage(float damage) const {
  MakeDamageContext record;
  Context().GetData(record);
  record.damage = damage;
  record.totalDamage += damage;
  Context().SetData(record);
}

// Only the real value enters the total. A heal of 50 that restored 20 takes a total of 100 to 120,
// not 150.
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

// With an interval of 2 and a last run at 10, an event at 11.5 is held back and one at 12 passes.
// An interval of 0 or less, or one that is not a number, holds nothing back.
bool CombatTriggerIns::IntervalPassed(const FloatValueSelector& interval, float lastTriggerTime) const {
  const float seconds = interval.GetFloat(Context());
  return !(seconds > 0.0f && GameTime::currentWorldTime() - lastTriggerTime < seconds);
}

void AfterAttackTrigger::EffectIns::OnEvent(const AttackEvent& attack) {
  if (!Live()) return;
  if (config->attackFilter && !config->attackFilter->Check(attack.attackResult)) return;
  AgentEntity* target = attack.target.Get();
  if (config->targetFilter && !config->targetFilter->FilterAgent(target, Context())) return;
  // The pin is held to the end of the handler, because the actions may disable this very instance
  // while its members are still needed.
  const auto pin = Pin();
  RecordDamage(static_cast<float>(attack.attackResult.damageResult.damageValue));
  config->action.RunActions(Context(), target);
  // A limit of 0 or less means the runs are not counted at all.
  if (config->countLimit > 0 && Live()) CountRun(m_count, config->countLimit);
}

bool BeforeGetDamageTrigger::EffectIns::Prepare() {
  // Puts the last run so far back that the first damage passes any finite interval, whatever the
  // world time is.
  lastTriggerTime = -FLT_MAX;
  return true;
}

void BeforeGetDamageTrigger::EffectIns::OnEvent(const BeforeGetDamageEvent& damage) {
  if (!Live()) return;
  if (!config->damageFilter.Check(damage.damageInput)) return;
  if (!IntervalPassed(config->triggerInterval, lastTriggerTime)) return;
  // Checked before the target and the damage are written below, so the condition sees the context
  // as it stood before this damage.
  if (!Condition(config->actionCondition)) return;
  const auto pin = Pin();
  // Stamped before the actions run, so a damage they cause in turn is already measured against
  // this run.
  lastTriggerTime = GameTime::currentWorldTime();
  Context().SetCurrentTarget(damage.damageInput.source.Get());
  // Starts a fresh record instead of adding to the old one: the damage is rounded up, 12.3
  // becoming 13, and the total is 0.
  Context().SetData(MakeDamageContext{std::ceil(damage.damageInput.damageValue), 0.0f});
  config->action.RunActions(Context());
  if (Live()) CountRun(count, Limit(config->countLimit));
}

bool CumulativedDamageTrigger::EffectIns::Prepare() {
  // The threshold is read once here, so later changes to what the selector reads do not move it
  // for this activation.
  configValue = EffectInt(config->value.GetFloat(Context()));
  return true;
}

// Gathers damage and runs the actions once for each full threshold. Damage that passes the filters
// is added before the condition is checked, so a failed condition delays the runs but does not
// lose the damage.
void CumulativedDamageTrigger::EffectIns::OnEvent(const AfterGetDamageEvent& damage) {
  if (!Live()) return;
  if (!config->damageInputFilter.Check(damage.damage.damageInput) || !config->damageResultFilter.Check(damage.damage)) {
    return;
  }
  const auto pin = Pin();
  const std::int32_t value = damage.damage.damageValue;
  RecordDamage(static_cast<float>(value));
  m_cumulativedValue = SaturatingAdd(m_cumulativedValue, value);
  // The variable keeps its own running sum of all damage that passed the filters. Unlike
  // m_cumulativedValue it is not reduced when a run is paid for.
  if (!config->saveCurrentValueToVariable.empty()) {
    const GameDataValue saved = Context().GetValue(config->saveCurrentValueToVariable);
    const std::int32_t total = saved.IsNull() ? 0 : saved.intValue();
    Context().SetValue(config->saveCurrentValueToVariable, GameDataValue(SaturatingAdd(total, value)));
  }
  AgentEntity* source = damage.damage.damageInput.source.Get();
  Context().SetCurrentTarget(source);
  if (!Condition(config->actionCondition)) return;
  // Without a positive threshold each damage runs the actions once. The loop below could not
  // handle this case, since subtracting 0 would never end it.
  if (configValue <= 0) {
    config->action.RunActions(Context(), source);
    return;
  }
  // One large damage may pay for several runs.
  while (Live() && m_cumulativedValue >= configValue) {
    // Paid before the run, so damage caused by the actions meets the reduced sum. With a threshold
    // of 100 and 70 saved, a damage of 250 makes 320: three runs, and 20 stays for the next
    // damage.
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

void AfterGetDamageTrigger::EffectIns::OnEvent(const AfterGetDamageEvent& damage) {
  if (!Live()) return;
  if (!config->damageResultFilter.Check(damage.damage)) return;
  if (!IntervalPassed(config->triggerInterval, lastTriggerTime)) return;
  if (!Condition(config->actionCondition)) return;
  const auto pin = Pin();
  // Set only after the filter, the interval and the condition have passed, so a rejected damage
  // does not restart the interval.
  lastTriggerTime = GameTime::currentWorldTime();
  RecordDamage(static_cast<float>(damage.damage.damageValue));
  AgentEntity* source = damage.damage.damageInput.source.Get();
  Context().SetCurrentTarget(source);
  config->action.RunActions(Context(), source);
  if (Live()) CountRun(count, Limit(config->countLimit));
}

void AfterMakeDamageTrigger::EffectIns::OnEvent(const AfterMakeDamageEvent& damage) {
  if (!Live() || !config->damageResultFilter.Check(damage.damage)) return;
  const auto pin = Pin();
  RecordDamage(static_cast<float>(damage.damage.damageValue));
  AgentEntity* target = damage.target.Get();
  Context().SetCurrentTarget(target);
  // The damage and its target are already in the context, so the condition can judge them. A
  // failed condition still leaves this damage in the recorded total.
  if (!Condition(config->actionCondition)) return;
  config->action.RunActions(Context(), target);
  if (Live()) CountRun(count, config->countLimit);
}

void DodgeEventTrigger::EffectIns::OnEvent(const BeAttackEvent& attacked) {
  const DamageResult& result = attacked.attackResult.damageResult;
  // Other attacks on the host arrive here too; only dodged ones go on. The attacker becomes the
  // current target.
  if (!Live() || !result.isDodge) return;
  const auto pin = Pin();
  RecordDamage(static_cast<float>(result.damageValue));
  AgentEntity* source = attacked.source.Get();
  Context().SetCurrentTarget(source);
  if (!Condition(config->actionCondition)) return;
  config->action.RunActions(Context(), source);
  if (Live()) CountRun(count, config->countLimit);
}

void GetFatalDamageEventTrigger::EffectIns::OnEvent(const GetFatalDamageEvent& damage) {
  if (!Live() || !config->damageFilter.Check(damage.damageInput)) return;
  const auto pin = Pin();
  // This event carries the damage input and not a result, so the input value is recorded as it is.
  RecordDamage(damage.damageInput.damageValue);
  AgentEntity* source = damage.damageInput.source.Get();
  Context().SetCurrentTarget(source);
  if (!Condition(config->actionCondition)) return;
  config->action.RunActions(Context(), source);
  if (Live()) CountRun(count, config->countLimit);
}

void BeforeBeAttackTrigger::EffectIns::OnEvent(const BeforeAttackEvent& attack) {
  if (!Live()) return;
  if (!config->attackFilter.Check(attack.attackInput)) return;
  const auto pin = Pin();
  AgentEntity* target = attack.target.Get();
  Context().SetCurrentTarget(target);
  if (!Condition(config->actionCondition)) return;
  config->action.RunActions(Context(), target);
  if (Live()) CountRun(count, Limit(config->countLimit));
}

void BeforeAttackTrigger::EffectIns::OnEvent(const BeforeAttackEvent& attack) {
  if (!Live()) return;
  if (!config->attackFilter.Check(attack.attackInput)) return;
  // The target goes only to the filter and the action list; the context's current target is left
  // as it was.
  AgentEntity* target = attack.target.Get();
  if (!config->targetAgentFilter || !config->targetAgentFilter->FilterAgent(target, Context())) return;
  const auto pin = Pin();
  config->action.RunActions(Context(), target);
}

void TreatmentTrigger::EffectIns::OnEvent(const MakeTreatmentEvent& treatment) {
  if (!Live()) return;
  const auto pin = Pin();
  RecordTreatment(treatment.value, treatment.realValue);
  config->action.RunActions(Context(), treatment.target.Get());
}

void GetTreatmentTrigger::EffectIns::OnEvent(const GetTreatmentEvent& treatment) {
  if (!Live()) return;
  const auto pin = Pin();
  RecordTreatment(treatment.value, treatment.realValue);
  config->action.RunActions(Context(), treatment.source.Get());
}

// Subscribes to two channels. Finished attacks are queued and only counted, while the announcement
// of an attack is handled synchronously, so that the extra action is in place before the attack
// goes on.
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

// One counter per attacked agent. For agent 42 the counter name "combo" gives "42combo". Triggers
// with the same counter name share a key, while without a name the context's display name takes
// part in it.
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
  // Reset as soon as the count is reached, even if the checks below then find nothing to queue.
  // With a count of 3, three dodges arm the host's next attack and the fourth dodge starts again
  // at 1.
  Context().SetValue(key, GameDataValue(0));
  if (!config->action.IsValid() || target->attackBehavior() == nullptr) return;
  // The queued action runs later, so it gets a copy with the target set on it, not the effect's
  // own context.
  InvokeContext copy = Context();
  copy.SetCurrentTarget(target);
  target->attackBehavior()->AddNextAttackAdditionalAction(config->action, copy);
}

void AgentDieTrigger::EffectIns::OnEvent(const AgentDieEvent& died) {
  if (!Live()) return;
  const auto pin = Pin();
  config->action.RunActions(Context(), died.killer.Get());
}

void KillAgentTrigger::EffectIns::OnEvent(const KillAgentEvent& kill) {
  if (!Live()) return;
  AgentEntity* killed = kill.taret.Get();
  // The filter is optional here, and without one every kill passes.
  if (config->targetFilter && !config->targetFilter->FilterAgent(killed, Context())) return;
  const auto pin = Pin();
  config->action.RunActions(Context(), killed);
}

void CreateAgentTrigger::EffectIns::OnEvent(const CreateAgentEvent& created) {
  if (!Live()) return;
  AgentEntity* agent = created.agent.Get();
  if (!config->agentFilter || !config->agentFilter->FilterAgent(agent, Context())) return;
  const auto pin = Pin();
  config->action.RunActions(Context(), agent);
}

void GameOverEventTrigger::EffectIns::OnEvent(const GameOverEvent&) {
  if (!Live()) return;
  const auto pin = Pin();
  // No agent belongs to this event, so the list runs with the context alone.
  config->actoin.RunActions(Context());
}

}  // namespace GameLogic
