// The triggers that follow the battle's combat events (attacks, damage, dodges,
// heals, deaths, kills, creations, game over) and run their authored action
// lists in their effect's context. Each is a read-only record with a nested
// `EffectIns` that is subscribed to one channel between OnActive and OnDisable
// (a HostEventTrigger, but for the dodge counter's two channels);
// counting triggers disable themselves at their limit. Records are shared by
// every activation of their effect and owned by the content. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "battle/context/ActionInterfaces.h"
#include "battle/context/RunableAction.h"
#include "battle/actions/FloatValueSelector.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/agents/DamageFilters.h"
#include "battle/agents/DamageRecords.h"
#include "battle/effects/EffectConfig.h"
#include "battle/effects/Trigger.h"
#include "battle/world/EventRecords.h"

namespace GameLogic {

// The instance base of the damage and treatment triggers: the record updates
// that let totals accumulate in the effect's context from event to event.
class CombatTriggerIns : public SubscribedTriggerIns {
 protected:
  // MakeDamageContext: this damage, and the total found along the chain plus it.
  void RecordDamage(float damage) const;
  // TreatmentContext: this heal, and the total found along the chain plus its real value.
  void RecordTreatment(std::int32_t value, std::int32_t realValue) const;
  // The authored condition, true when there is none.
  bool Condition(const fw::AssetRef<IActionCondition>& condition) const {
    return !condition || condition->Check(Context());
  }
  // An authored limit: truncated, a non-finite value meaning no limit.
  std::int32_t Limit(const FloatValueSelector& limit) const;
  // False while fewer than `interval` seconds (when positive) of world time
  // have passed since `lastTriggerTime`.
  bool IntervalPassed(const FloatValueSelector& interval, float lastTriggerTime) const;
};

// Runs the actions against the target of an attack event on the host's bus. The filters look at
// the attack's result first and then at its target, and a rejected attack changes neither the
// context nor the count.
class AfterAttackTrigger : public IEntityEffectItem {
 public:
  // Unset lets every target pass, unlike the required filter of BeforeAttackTrigger.
  fw::AssetRef<AgentTargetFilter> targetFilter;
  // How many runs one activation may make; 0 or less sets no limit.
  std::int32_t countLimit = 0;
  // Unset lets every attack result pass.
  OptionalField<AttackResultFilter> attackFilter;
  RunableActionList action;

  // Holds what changes during one activation. The record outside is shared, so a counter placed
  // there would mix the runs of all its holders.
  class EffectIns : public HostEventTrigger<EffectIns, AfterAttackTrigger, trigger_channel::HostBus, CombatTriggerIns> {
   public:
    void OnEvent(const AttackEvent& attack);

   private:
    // Counts runs of the actions, not attacks seen.
    std::int32_t m_count = 0;
  };
  // A new instance for each call, so every activation starts its count afresh.
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    // The strings are the keys the visitor sees for each field. Changing one cuts the field off
    // from content written under the old key, while the member itself can be renamed freely.
    v("targetFilter", self.targetFilter);
    v("countLimit", self.countLimit);
    v("attackFilter", self.attackFilter);
    v("action", self.action);
  }
};

// Reacts to damage that is about to reach the host, with the damage source as the current target.
// Since no result exists yet, it filters on the damage input and records the input value.
class BeforeGetDamageTrigger : public IEntityEffectItem {
 public:
  DamageInputFilter damageFilter;
  // Evaluated in the effect's context after each run, so the limit can change while the effect
  // lasts.
  FloatValueSelector countLimit;
  // Seconds of world time between two runs, evaluated anew for each damage; 0 or less means no
  // pause.
  FloatValueSelector triggerInterval;
  // Optional, and checked before this damage is written to the context, so it cannot judge the
  // damage itself.
  fw::AssetRef<IActionCondition> actionCondition;
  RunableActionList action;

  class EffectIns : public HostEventTrigger<EffectIns, BeforeGetDamageTrigger, trigger_channel::HostBus, CombatTriggerIns> {
   public:
    bool Prepare();
    void OnEvent(const BeforeGetDamageEvent& damage);

   private:
    std::int32_t count = 0;
    // Prepare replaces this 0 with a time in the far past.
    float lastTriggerTime = 0.0f;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("damageFilter", self.damageFilter);
    v("countLimit", self.countLimit);
    v("triggerInterval", self.triggerInterval);
    v("actionCondition", self.actionCondition);
    v("action", self.action);
  }
};

// Runs the actions each time the damage taken by the host adds up to another `value`. What is left
// over is kept, so small damages count towards the next run.
class CumulativedDamageTrigger : public IEntityEffectItem {
 public:
  // Tested on the input of the same damage as the result filter below. Both must pass, otherwise
  // the damage is not added to the sum.
  DamageInputFilter damageInputFilter;
  DamageResultFilter damageResultFilter;
  // Name of a context variable that receives the sum of all accepted damage, for other actions to
  // read. Empty means nothing is saved.
  std::string saveCurrentValueToVariable;
  // Limits runs, not damages: one large damage may use up several. 0 or less sets no limit.
  std::int32_t countLimit = 0;
  // Checked after the damage has been added and the source made the current target. While it fails
  // the sum goes on growing, so the first damage that passes may pay for several runs.
  fw::AssetRef<IActionCondition> actionCondition;
  // Damage needed per run, truncated to a whole number and fixed when the instance is prepared. A
  // result of 0 or less makes every accepted damage run the actions once.
  FloatValueSelector value;
  RunableActionList action;

  class EffectIns : public HostEventTrigger<EffectIns, CumulativedDamageTrigger, trigger_channel::HostBus, CombatTriggerIns> {
   public:
    bool Prepare();
    void OnEvent(const AfterGetDamageEvent& damage);
    // The damage not yet spent on runs, not all damage taken: with a threshold of 100 it reads 20
    // after 320 damage and three runs.
    std::int32_t cumulativedValue() const { return m_cumulativedValue; }

   private:
    // The threshold of this activation, taken from the record's `value` by Prepare.
    std::int32_t configValue = 0;
    std::int32_t m_cumulativedValue = 0;
    // Runs made so far, compared with the limit as a float. It grows only when a limit is set.
    float count = 0.0f;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("damageInputFilter", self.damageInputFilter);
    v("damageResultFilter", self.damageResultFilter);
    v("saveCurrentValueToVariable", self.saveCurrentValueToVariable);
    v("countLimit", self.countLimit);
    v("actionCondition", self.actionCondition);
    v("value", self.value);
    v("action", self.action);
  }
};

// Runs the actions against the source of a damage the host has taken. Each damage is judged on its
// own here; only the total recorded in the context reaches across events.
class AfterGetDamageTrigger : public IEntityEffectItem {
 public:
  DamageResultFilter damageResultFilter;
  // Checked before the damage is recorded, so it sees the totals and the target left by earlier
  // events.
  fw::AssetRef<IActionCondition> actionCondition;
  // Evaluated again after each run, in the context that already holds the damage just handled.
  FloatValueSelector countLimit;
  // Seconds between runs. Damage that falls inside the pause is neither recorded in the context
  // nor counted.
  FloatValueSelector triggerInterval;
  RunableActionList action;

  class EffectIns : public HostEventTrigger<EffectIns, AfterGetDamageTrigger, trigger_channel::HostBus, CombatTriggerIns> {
   public:
    void OnEvent(const AfterGetDamageEvent& damage);

   private:
    std::int32_t count = 0;
    // The first damage after activation passes any interval measured from 0.
    float lastTriggerTime = 0.0f;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("damageResultFilter", self.damageResultFilter);
    v("actionCondition", self.actionCondition);
    v("countLimit", self.countLimit);
    v("triggerInterval", self.triggerInterval);
    v("action", self.action);
  }
};

// The dealing side of AfterGetDamageTrigger: the agent that was hit becomes the current target. It
// has no interval, and its limit is a plain number instead of a selector.
class AfterMakeDamageTrigger : public IEntityEffectItem {
 public:
  DamageResultFilter damageResultFilter;
  std::int32_t countLimit = 0;
  // Sees the new damage and its target, because both are in the context before it is checked.
  fw::AssetRef<IActionCondition> actionCondition;
  RunableActionList action;

  class EffectIns : public HostEventTrigger<EffectIns, AfterMakeDamageTrigger, trigger_channel::HostBus, CombatTriggerIns> {
   public:
    void OnEvent(const AfterMakeDamageEvent& damage);

   private:
    std::int32_t count = 0;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("damageResultFilter", self.damageResultFilter);
    v("countLimit", self.countLimit);
    v("actionCondition", self.actionCondition);
    v("action", self.action);
  }
};

// Runs the actions against an attacker whose attack the host has dodged.
class DodgeEventTrigger : public IEntityEffectItem {
 public:
  std::int32_t countLimit = 0;
  fw::AssetRef<IActionCondition> actionCondition;
  RunableActionList action;

  // Listens on the host's dispatcher instead of the bus used by most triggers here. Delivery is
  // synchronous, so the actions run while the attack is still being reported.
  class EffectIns : public HostEventTrigger<EffectIns, DodgeEventTrigger, trigger_channel::HostDispatcher<AgentEvent::GetAttack, EventDispatcheType::Syn>, CombatTriggerIns> {
   public:
    void OnEvent(const BeAttackEvent& attacked);

   private:
    std::int32_t count = 0;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("countLimit", self.countLimit);
    v("actionCondition", self.actionCondition);
    v("action", self.action);
  }
};

// Runs the actions against the source of a damage reported as fatal for the host. The input filter
// comes first, so a rejected damage leaves no trace in the context.
class GetFatalDamageEventTrigger : public IEntityEffectItem {
 public:
  DamageInputFilter damageFilter;
  std::int32_t countLimit = 0;
  // Checked with the fatal damage and its source already in the context.
  fw::AssetRef<IActionCondition> actionCondition;
  RunableActionList action;

  // The instance only reacts to the report. Whether the host survives is left to the actions and
  // the damage code.
  class EffectIns : public HostEventTrigger<EffectIns, GetFatalDamageEventTrigger, trigger_channel::HostBus, CombatTriggerIns> {
   public:
    void OnEvent(const GetFatalDamageEvent& damage);

   private:
    std::int32_t count = 0;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("damageFilter", self.damageFilter);
    v("countLimit", self.countLimit);
    v("actionCondition", self.actionCondition);
    v("action", self.action);
  }
};

// Fires before the host itself attacks.
class BeforeBeAttackTrigger : public IEntityEffectItem {
 public:
  AttackInputFilter attackFilter;
  // Evaluated in the context after each run, when the attack's target is already the current one.
  FloatValueSelector countLimit;
  // Checked after the attack's target has become the current target, so it can judge that agent.
  fw::AssetRef<IActionCondition> actionCondition;
  RunableActionList action;

  // Takes the same event as BeforeAttackTrigger, but also sets the current target and counts its
  // runs.
  class EffectIns : public HostEventTrigger<EffectIns, BeforeBeAttackTrigger, trigger_channel::HostBus, CombatTriggerIns> {
   public:
    void OnEvent(const BeforeAttackEvent& attack);

   private:
    std::int32_t count = 0;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("attackFilter", self.attackFilter);
    v("countLimit", self.countLimit);
    v("actionCondition", self.actionCondition);
    v("action", self.action);
  }
};

// Runs the actions before each attack of the host that passes both filters. It keeps no count and
// has no condition, so it goes on for as long as the effect lasts.
class BeforeAttackTrigger : public IEntityEffectItem {
 public:
  // Tested before the target filter, on the input of the attack.
  AttackInputFilter attackFilter;
  // Required: without one no attack passes.
  fw::AssetRef<AgentTargetFilter> targetAgentFilter;
  RunableActionList action;

  class EffectIns : public HostEventTrigger<EffectIns, BeforeAttackTrigger, trigger_channel::HostBus, CombatTriggerIns> {
   public:
    void OnEvent(const BeforeAttackEvent& attack);
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("attackFilter", self.attackFilter);
    v("targetAgentFilter", self.targetAgentFilter);
    v("action", self.action);
  }
};

// The host healed someone.
class TreatmentTrigger : public IEntityEffectItem {
 public:
  // Gets the healed agent as its target. The context holds this heal and the running total, while
  // its current target stays as it was.
  RunableActionList action;

  class EffectIns : public HostEventTrigger<EffectIns, TreatmentTrigger, trigger_channel::HostBus, CombatTriggerIns> {
   public:
    void OnEvent(const MakeTreatmentEvent& treatment);
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("action", self.action);
  }
};

// The host was healed.
class GetTreatmentTrigger : public IEntityEffectItem {
 public:
  // Gets the healer as its target, where TreatmentTrigger passes the healed agent.
  RunableActionList action;

  // Keeps no state of its own; the running total lives in the effect's context.
  class EffectIns : public HostEventTrigger<EffectIns, GetTreatmentTrigger, trigger_channel::HostBus, CombatTriggerIns> {
   public:
    void OnEvent(const GetTreatmentEvent& treatment);
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("action", self.action);
  }
};

// Counts, per attacked agent, how often it dodged the host's attacks; once the
// count is reached, the host's next attack on it resets the count and queues
// the action list on that agent's own next attack.
class DodgeCounterTrigger : public IEntityEffectItem {
 public:
  // Ends the key of the counters after the agent's id. Triggers that should count together need
  // the same name; an empty one falls back to a key built from the context's display name.
  std::string counterName;
  // Dodges needed before an attack is answered. At 0 or less every attack on a present target
  // qualifies.
  std::int32_t count = 0;
  RunableActionList action;

  // Needs two channels, which HostEventTrigger does not offer, so it subscribes by hand and sets
  // its own config pointer. The counts live in the context under Key, not in the instance.
  class EffectIns : public CombatTriggerIns {
   public:
    void OnActive() override;
    void OnDisable() override;
    void OnAttack(const AttackEvent& attack);
    void OnBeforeAttack(const BeforeAttackEvent& attack);
    // Set in OnActive before the subscriptions, because both handlers read it. It points into the
    // shared record and is not owned.
    const DodgeCounterTrigger* config = nullptr;

   private:
    std::string Key(const AgentEntity& attacked) const;

    // Kept apart so that OnDisable can end both subscriptions. With no host on activation neither
    // was made.
    TriggerSubscription m_attacks;
    TriggerSubscription m_beforeAttacks;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("counterName", self.counterName);
    v("count", self.count);
    v("action", self.action);
  }
};

// Runs the actions against the killer when the host dies. There is neither a filter nor a count.
class AgentDieTrigger : public IEntityEffectItem {
 public:
  RunableActionList action;

  // Built on SubscribedTriggerIns directly, because a death brings no damage or heal to record.
  class EffectIns : public HostEventTrigger<EffectIns, AgentDieTrigger, trigger_channel::HostBus, SubscribedTriggerIns> {
   public:
    void OnEvent(const AgentDieEvent& died);
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("action", self.action);
  }
};

// The killer's side of AgentDieTrigger: the host has killed an agent, and the actions get that
// agent as their target.
class KillAgentTrigger : public IEntityEffectItem {
 public:
  // Unset accepts every killed agent.
  fw::AssetRef<AgentTargetFilter> targetFilter;
  RunableActionList action;

  class EffectIns : public HostEventTrigger<EffectIns, KillAgentTrigger, trigger_channel::HostBus, SubscribedTriggerIns> {
   public:
    void OnEvent(const KillAgentEvent& kill);
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("targetFilter", self.targetFilter);
    v("action", self.action);
  }
};

class CreateAgentTrigger : public IEntityEffectItem {
 public:
  // Required: without one no creation passes.
  fw::AssetRef<AgentTargetFilter> agentFilter;
  RunableActionList action;

  // Listens to the whole world and not to the host, so agents of any camp arrive here and the
  // filter has to choose. Delivery is queued, so the reference to the new agent is resolved when
  // the event arrives.
  class EffectIns : public HostEventTrigger<EffectIns, CreateAgentTrigger, trigger_channel::WorldDispatcher<GameWorldEvent::AfterCreateAgent, EventDispatcheType::Asyn>, SubscribedTriggerIns> {
   public:
    void OnEvent(const CreateAgentEvent& created);
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("agentFilter", self.agentFilter);
    v("action", self.action);
  }
};

// Runs the actions once for each game over event, without a target.
class GameOverEventTrigger : public IEntityEffectItem {
 public:
  RunableActionList actoin;

  // A world event delivered synchronously, so the actions run during the dispatch itself and do
  // not wait for the queue.
  class EffectIns : public HostEventTrigger<EffectIns, GameOverEventTrigger, trigger_channel::WorldDispatcher<GameWorldEvent::GameOver, EventDispatcheType::Syn>, SubscribedTriggerIns> {
   public:
    void OnEvent(const GameOverEvent& over);
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    // The key is spelled like the member, and content must use the same spelling to be read.
    v("actoin", self.actoin);
  }
};

}  // namespace GameLogic
