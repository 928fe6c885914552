/*
 * Changes how the host agent deals or takes damage while an effect is active, and takes the change
 * back on disable. Additions and bonus properties go to the host's attack behaviour, incoming
 * damage rules to its damage behaviour, while the count limit and the rebound listen to the host's
 * damage events. An instance reads its settings from its config record and keeps what it needs for
 * the undo: an id, a flag, a closure or the agent it listens to. The undo empties that record
 * first, so a second disable, or one after an activation that returned early, takes nothing away.
 */
#include "battle/effects/DamageEffectItems.h"

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AttackBehavior.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/world/GameWorld.h"
#include "battle/world/Timer.h"

namespace GameLogic {

namespace {

// The cast is unchecked: Item has to be the config type that the EFFECT_INS lines at the end pair
// with the calling instance, and effectConfig has to be set before the call.
template <class Item>
const Item& ConfigOf(const EffectItemIns& ins) {
  return static_cast<const Item&>(*ins.effectConfig);
}

// A missing host and a host without the behaviour both come out as null, so callers need a single
// test.
AttackBehavior* AttackOf(AgentEntity* host) { return host ? host->attackBehavior() : nullptr; }
DamageBahavior* DamageOf(AgentEntity* host) { return host ? host->damageBahavior() : nullptr; }

// An addition under the id of the agent the selector finds, taken back under
// the same id whoever the selector would find by then.
template <class Item, DamamgeAdditionMap<std::uint32_t> AttackBehavior::*Map>
class AgentAdditionIns : public EffectItemIns {
 public:
  void OnActive() override {
    const Item& config = ConfigOf<Item>(*this);
    AttackBehavior* attack = AttackOf(hostAgent());
    AgentEntity* agent = attack ? config.source.GetAgent(context()) : nullptr;
    if (agent == nullptr) return;
    // The id doubles as the mark that something was added; it stays Empty when there is no attack
    // behaviour or the selector finds nobody.
    source = agent->entityId();
    (attack->*Map).AddDamamgeAddition(source, config.damamgeAddition);
  }
  void OnDisable() override {
    AttackBehavior* attack = AttackOf(hostAgent());
    const std::uint32_t added = std::exchange(source, GameEntity::Empty);
    // The undo adds the negated amount, so 0.25 added on activation is followed by -0.25 under the
    // same id. The amount is read from the config again, which therefore must not change while the
    // effect is active.
    if (added != GameEntity::Empty && attack) (attack->*Map).AddDamamgeAddition(added, -ConfigOf<Item>(*this).damamgeAddition);
  }

 private:
  std::uint32_t source = GameEntity::Empty;
};

using SourceAdditionIns = AgentAdditionIns<SourceDamageAdditionEffect, &AttackBehavior::sourceDamageAddition>;
using TargetAdditionIns = AgentAdditionIns<TargetDamageAdditionEffect, &AttackBehavior::targetDamamgeAddition>;

class BuffTypeAdditionIns : public EffectItemIns {
 public:
  void OnActive() override {
    const auto& config = ConfigOf<TargetBuffTypeDamageAdditionEffect>(*this);
    AttackBehavior* attack = AttackOf(hostAgent());
    if (attack == nullptr) return;
    attack->targetBuffTypeDamamgeAddition.AddDamamgeAddition(config.buffType, config.damamgeAddition);
    m_added = true;
  }
  void OnDisable() override {
    const auto& config = ConfigOf<TargetBuffTypeDamageAdditionEffect>(*this);
    AttackBehavior* attack = AttackOf(hostAgent());
    // The flag is needed because the buff type and amount come from the config and can't tell
    // whether activation got as far as adding them.
    if (std::exchange(m_added, false) && attack) {
      attack->targetBuffTypeDamamgeAddition.AddDamamgeAddition(config.buffType, -config.damamgeAddition);
    }
  }

 private:
  bool m_added = false;
};

class ReduceDamageIns : public EffectItemIns {
 public:
  void OnActive() override {
    const auto& config = ConfigOf<AddOrReduceDamageEffect>(*this);
    DamageBahavior* damage = DamageOf(hostAgent());
    if (damage == nullptr) return;
    DamageBahavior::AddDamageData rule;
    rule.sourceFilter = config.sourceFilter.shared();
    rule.damageFilter = config.damageFilter;
    rule.immune = config.immune;
    // Evaluated once, here: the rule keeps this rate until it is removed, even if the value would
    // come out differently later.
    rule.addDamageRate = config.value.GetFloat(context());
    // The callback holds a plain pointer to this instance, so the rule has to be removed in
    // OnDisable before the instance goes away. Without a valid action it stays unset.
    if (config.action.IsValid()) rule.callback = {this, &ReduceDamageIns::OnApplied};
    m_reduceDamageContext = damage->AddAddDamageData(rule, context());
  }
  void OnDisable() override {
    DamageBahavior* damage = DamageOf(hostAgent());
    if (const auto closure = std::exchange(m_reduceDamageContext, nullptr); closure && damage) {
      damage->RemoveAddDamageData(closure);
    }
  }

 private:
  void OnApplied(float, const InvokeContext& ruleContext) {
    // The context arrives const, so the actions run on a copy of it.
    InvokeContext run = ruleContext;
    ConfigOf<AddOrReduceDamageEffect>(*this).action.RunActions(run);
  }

  std::shared_ptr<DamageBahavior::AddDamageClosure> m_reduceDamageContext;
};

class MakeDamageIns : public EffectItemIns {
 public:
  void OnActive() override {
    const auto& config = ConfigOf<AddOrReduceMakeDamageEffect>(*this);
    AttackBehavior* attack = AttackOf(hostAgent());
    if (attack == nullptr) return;
    auto data = std::make_shared<AttackBehavior::AddDamageData>();
    data->targetFilter = config.targetFilter;
    data->inputFilter = config.inputFilter;
    data->addProperties = config.addProperties;
    // The returned closure is the key for taking the entry out again in OnDisable.
    m_addDamageClosure = attack->AddAttackDamage(std::move(data), context());
  }
  void OnDisable() override {
    AttackBehavior* attack = AttackOf(hostAgent());
    if (const auto closure = std::exchange(m_addDamageClosure, nullptr); closure && attack) {
      attack->RemoveAttackDamage(closure);
    }
  }

 private:
  std::shared_ptr<AttackBehavior::AddDamageClosure> m_addDamageClosure;
};

class CountLimitIns : public EffectItemIns {
 public:
  void OnActive() override {
    const auto& config = ConfigOf<DamageCountLimitInTimeEffect>(*this);
    AgentEntity* host = hostAgent();
    m_maxCount = config.maxCount.GetFloat(context());
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // limits; the effect then neither listens nor starts a timer.
    if (!(m_maxCount > 0.0f) || host == nullptr) return;
    m_listening = host;
    host->agentEventBroadcaster().AddEventCallback<BeforeGetDamageEvent>(Handler());
    const float t = config.time.GetFloat(context());
    // The count starts over when this task runs. With a time of zero or less, or a host without a
    // timer, the limit covers the whole life of the effect.
    if (t > 0.0f && host->timer()) m_timer = host->timer()->AddDelayAction(0.0f, t, [this] { m_count = 0; });
  }
  void OnDisable() override {
    if (AgentEntity* host = std::exchange(m_listening, nullptr).Get()) {
      host->agentEventBroadcaster().RemoveEventCallback<BeforeGetDamageEvent>(Handler());
    }
    // Outside the host test because the task captures this instance and must be cancelled even
    // when the host is already gone.
    m_timer.Cancel();
  }

 private:
  // Adding and removing both build the callback here, so that they name the same object and
  // method.
  fw::EventBroadcaster::EventCallback<BeforeGetDamageEvent> Handler() { return {this, &CountLimitIns::OnBeforeDamage}; }
  void OnBeforeDamage(const BeforeGetDamageEvent& event) {
    const auto& config = ConfigOf<DamageCountLimitInTimeEffect>(*this);
    AgentEntity* source = event.damageInput.source.Get();
    // The source filter applies only when there is a source; damage without one goes on to the
    // damage filter and can count.
    if (source && config.sourceFilter && !config.sourceFilter->FilterAgent(source, context())) return;
    if (!config.damageFilter.Check(event.damageInput)) return;
    ++m_count;
    // The hit is counted before the test, so a limit of 3 lets three matching hits through and the
    // fourth asks for immunity, as does a third hit under a limit of 2.5.
    if (static_cast<float>(m_count) > m_maxCount) {
      if (DamageBahavior* damage = DamageOf(hostAgent())) damage->ImmuneNextDamage();
    }
  }

  std::int32_t m_count = 0;
  float m_maxCount = 0.0f;
  Timer::TaskHandle m_timer;
  platform::engine::ObjectRef<AgentEntity> m_listening;
};

class ReboundIns : public EffectItemIns {
 public:
  void OnActive() override {
    AgentEntity* host = hostAgent();
    if (!(ConfigOf<ReboundDamageEffect>(*this).damamePercentage > 0.0f) || host == nullptr) return;
    m_listening = host;
    host->agentEventBroadcaster().AddEventCallback<AfterGetDamageEvent>(Handler());
  }
  void OnDisable() override {
    if (AgentEntity* host = std::exchange(m_listening, nullptr).Get()) {
      host->agentEventBroadcaster().RemoveEventCallback<AfterGetDamageEvent>(Handler());
    }
  }

 private:
  fw::EventBroadcaster::EventCallback<AfterGetDamageEvent> Handler() { return {this, &ReboundIns::OnAfterDamage}; }
  void OnAfterDamage(const AfterGetDamageEvent& event) {
    const auto& config = ConfigOf<ReboundDamageEffect>(*this);
    // Without the Indirect test, two agents with this effect targeting one another could send a
    // single hit back and forth without end.
    const DamageInput& received = event.damage.damageInput;
    // Rebounds never rebound.
    if (HasDamageFlag(received.damageFlag, DamageFlag::Indirect) || !config.damageFilter.Check(received)) return;
    AgentEntity* target = config.target.GetAgent(context());
    DamageBahavior* damage = DamageOf(target);
    if (damage == nullptr) return;
    DamageInput rebound;
    rebound.damageFlag = DamageFlag::Indirect;
    // Taken from the damage value of the result, not from the input: a result of 200 at 0.25 sends
    // back 50.
    rebound.damageValue = config.damamePercentage * static_cast<float>(event.damage.damageValue);
    rebound.source = hostAgent();
    // A copy, so that GetDamage works on a context separate from the one the effect handle keeps.
    InvokeContext run = effectHandle->context;
    DamageResult result;
    damage->GetDamage(rebound, run, result);
  }

  platform::engine::ObjectRef<AgentEntity> m_listening;
};

}  // namespace

#define EFFECT_INS(Item, Ins) \
  std::unique_ptr<EffectItemIns> Item::GetEffectIns() const { return std::make_unique<Ins>(); }
// A new effect needs its line here, with the same config type that its instance class passes to
// ConfigOf.
EFFECT_INS(SourceDamageAdditionEffect, SourceAdditionIns)
EFFECT_INS(TargetDamageAdditionEffect, TargetAdditionIns)
EFFECT_INS(TargetBuffTypeDamageAdditionEffect, BuffTypeAdditionIns)
EFFECT_INS(AddOrReduceDamageEffect, ReduceDamageIns)
EFFECT_INS(AddOrReduceMakeDamageEffect, MakeDamageIns)
EFFECT_INS(DamageCountLimitInTimeEffect, CountLimitIns)
EFFECT_INS(ReboundDamageEffect, ReboundIns)
#undef EFFECT_INS

}  // namespace GameLogic
