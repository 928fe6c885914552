/*
 * Applies the effects that change an agent's properties, state, counters, size, buffs, armor,
 * attack target and update layer while they are active. Records make instances through
 * GetEffectIns; OnActive evaluates the settings in the effect's context and changes the host, and
 * OnDisable reverses that. Simple items get both hooks from UndoneOnDisableIns and supply Apply
 * and Undo; those that hold timers, event subscriptions or handles write the hooks themselves.
 * Additive changes are recorded as the amount really added and reversed by adding its negative, so
 * that changes made by others in between survive. The host is looked up again at each step, and a
 * missing one is skipped.
 */
#include "battle/effects/AgentEffectItems.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <variant>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/ArmorBehavior.h"
#include "battle/agents/AttackBehavior.h"
#include "battle/effects/BuffManager.h"
#include "battle/effects/EffectManager.h"
#include "battle/world/AgentEventBehavior.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameWorld.h"

namespace GameLogic {

// Truncates toward zero and clamps, since casting a float outside the int range is undefined in
// C++. 2.9 gives 2, -2.9 gives -2, and 3e9 gives the largest int. NaN and both infinities give -1,
// which callers must expect: an armor amount of -1 is refused, while a counter takes it as an
// amount of -1.
std::int32_t EffectInt(float value) {
  if (!std::isfinite(value)) return -1;
  // The bound is 2 to the power 31, which a float holds exactly; the largest int itself would
  // round up to it. The next float below is 2147483520, which fits.
  if (value >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

namespace {

// Unchecked cast: it holds as long as each instance class is paired with its own record type in
// the list at the end.
template <class Item>
const Item& ConfigOf(const EffectItemIns& ins) {
  return static_cast<const Item&>(*ins.effectConfig);
}

AgentStateBehavior* StateOf(const AgentEntity* host) { return host ? host->agentState() : nullptr; }

// Adds the recorded amount back out.
void UndoProperty(AgentEntity* host, const FightPropertyItem& record) {
  if (host != nullptr) host->fightProperty().AddPropertyValue(record.type, -record.value);
}

// Adds each recorded amount back out and forgets the records.
void UndoProperties(AgentEntity* host, std::vector<FightPropertyItem>& records) {
  // The records are cleared even when the host is gone, as there is then nothing left to give the
  // amounts back to.
  for (const FightPropertyItem& record : records) UndoProperty(host, record);
  records.clear();
}

// The items that change their host while active and take back exactly what
// they changed, once: `Derived::Apply()` makes the change and returns what it
// must undo, nothing when it changed nothing; on disabling `Derived::Undo`
// takes that back, and the record is forgotten first.
template <class Derived, class Record = std::monostate>
class UndoneOnDisableIns : public EffectItemIns {
 public:
  void OnActive() override { m_applied = static_cast<Derived&>(*this).Apply(); }
  void OnDisable() override {
    // The exchange empties m_applied before Undo runs, so an OnDisable that re-enters from Undo,
    // or comes a second time, takes nothing back twice.
    if (const std::optional<Record> applied = std::exchange(m_applied, std::nullopt)) {
      static_cast<Derived&>(*this).Undo(*applied);
    }
  }

 private:
  std::optional<Record> m_applied;
};

using Applied = std::optional<std::monostate>;
constexpr std::monostate kApplied;

class AddPropertyIns : public UndoneOnDisableIns<AddPropertyIns, FightPropertyItem> {
 public:
  std::optional<FightPropertyItem> Apply() {
    AgentEntity* host = hostAgent();
    const AddPropertyConfig& property = ConfigOf<AddAgentPropertyEffect>(*this).property;
    if (host == nullptr) return std::nullopt;
    const AddPropertyArg arg = property.ToArg(context());
    // The returned amount is what gets recorded, not the one asked for: if 50 is asked and 30
    // comes back, disabling adds -30. A result of 0 leaves no record.
    const float added = arg.value != 0.0f ? host->fightProperty().AddPropertyValue(arg) : 0.0f;
    if (added == 0.0f) return std::nullopt;
    return FightPropertyItem{arg.propertyType, added};
  }
  void Undo(const FightPropertyItem& added) { UndoProperty(hostAgent(), added); }
};

// Keeps one record per entry that changed something, so entries for the same property are undone
// separately and their amounts sum up correctly.
class AddPropertiesIns : public EffectItemIns {
 public:
  void OnActive() override {
    AgentEntity* host = hostAgent();
    if (host == nullptr) return;
    for (const AddPropertyConfig& entry : ConfigOf<AddAgentPropertiesEffect>(*this).addProperties) {
      const AddPropertyArg arg = entry.ToArg(context());
      const float added = host->fightProperty().AddPropertyValue(arg);
      if (added != 0.0f) m_addedProperties.push_back({arg.propertyType, added});
    }
  }
  void OnDisable() override { UndoProperties(hostAgent(), m_addedProperties); }

 private:
  std::vector<FightPropertyItem> m_addedProperties;
};

// Adds its entries again at each timer step and keeps a running total per entry.
// m_cumulativedValue runs parallel to addPropertys; it stays empty when the activation did not
// start, which makes the undo loop do nothing.
class PropertyByTimeIns : public EffectItemIns {
 public:
  void OnActive() override {
    const auto& config = ConfigOf<AddAgentPropertyByTimeEffect>(*this);
    AgentEntity* host = hostAgent();
    if (config.addPropertys.empty() || host == nullptr || host->timer() == nullptr) return;
    m_cumulativedValue.assign(config.addPropertys.size(), 0.0f);
    count = 0;
    const float step = config.stepTime.GetFloat(context());
    // Step and limit are evaluated once here; later changes in the context do not reach a running
    // effect.
    m_limit = config.countLimit.GetFloat(context());
    // The timer runs a step of 0 or less once.
    timer = host->timer()->AddDelayAction(step, step, [this] { Step(); });
  }
  void OnDisable() override {
    // Cancelled first, so that no step can add to the host after the totals are taken back. The
    // task also captures this instance, which must therefore not go away with the task still
    // pending.
    timer.Cancel();
    AgentEntity* host = hostAgent();
    const auto& entries = ConfigOf<AddAgentPropertyByTimeEffect>(*this).addPropertys;
    for (std::size_t i = 0; host != nullptr && i < m_cumulativedValue.size() && i < entries.size(); ++i) {
      host->fightProperty().AddPropertyValue(entries[i].propertyType, -m_cumulativedValue[i]);
    }
    m_cumulativedValue.clear();
  }

 private:
  void Step() {
    AgentEntity* host = hostAgent();
    // A step without a host is not counted toward the limit.
    if (host == nullptr) return;
    // At the limit the task keeps running and adds nothing.
    if (m_limit > 0.0f && static_cast<float>(count) >= m_limit) return;
    const auto& entries = ConfigOf<AddAgentPropertyByTimeEffect>(*this).addPropertys;
    for (std::size_t i = 0; i < entries.size() && i < m_cumulativedValue.size(); ++i) {
      // Sums what each step really added. Steps that return 5, 5 and 2 make 12, and OnDisable adds
      // -12 in one go.
      m_cumulativedValue[i] += host->fightProperty().AddPropertyValue(entries[i]);
    }
    ++count;
  }

  std::vector<float> m_cumulativedValue;
  std::int32_t count = 0;
  float m_limit = 0.0f;
  Timer::TaskHandle timer;
};

// Scales its properties with the share of health the host has lost and recalculates on each health
// event. The previous amounts are taken out before new ones go in, so the bonus follows health
// both ways and does not pile up.
class HpPercentIns : public EffectItemIns {
 public:
  void OnActive() override {
    m_addedProperties.clear();
    // Sets the starting amounts, as the listener reports later changes alone.
    Update();
    AgentEntity* host = hostAgent();
    if (host == nullptr || host->agentEvent() == nullptr) return;
    m_listening = host;
    host->agentEvent()->RegsiterLitsener<HpChangeEvent>(AgentEvent::HpChagne, Handler(), EventDispatcheType::Syn);
  }
  void OnDisable() override {
    UndoProperties(hostAgent(), m_addedProperties);
    // Unsubscribes from the agent it registered with, kept weakly in m_listening, so an agent that
    // has since gone is skipped.
    AgentEntity* host = m_listening.Get();
    m_listening = nullptr;
    if (host != nullptr && host->agentEvent() != nullptr) {
      host->agentEvent()->RemoveLitsener<HpChangeEvent>(AgentEvent::HpChagne, Handler());
    }
  }

 private:
  // Built afresh for adding and for removing; both name the same instance and method, which is
  // what lets the removal match.
  AgentEventBehavior::Dispatcher::EventAction<HpChangeEvent> Handler() {
    return AgentEventBehavior::Dispatcher::EventAction<HpChangeEvent>(this, &HpPercentIns::OnHpChange);
  }
  void OnHpChange(const HpChangeEvent&) { Update(); }
  void Update() {
    AgentEntity* host = hostAgent();
    if (host == nullptr || host->agentState() == nullptr) return;
    const float lost = 1.0f - host->agentState()->GetHpPercent();
    // Compared with the last applied share, not the last event, so small losses build up: after
    // two hits of 0.6% each, the second passes the 0.01 threshold. With m_lastValue at 0, a host
    // at full health gets nothing yet.
    if (std::fabs(m_lastValue - lost) < 0.01f) return;
    // Stored before the properties change, so that an Update re-entered from those changes at the
    // same health stops at the test above.
    m_lastValue = lost;
    UndoProperties(host, m_addedProperties);
    for (const AddPropertyArg& entry : ConfigOf<HpPercentPropertyEffect>(*this).properties) {
      AddPropertyArg scaled = entry;
      // The entry's value is the amount per percent of health lost: at 0.7 health, lost is 0.3,
      // and a value of 2 gives 0.3 * 2 * 100 = 60.
      scaled.value = lost * entry.value * 100.0f;
      m_addedProperties.push_back({entry.propertyType, host->fightProperty().AddPropertyValue(scaled)});
    }
  }

  std::vector<FightPropertyItem> m_addedProperties;
  float m_lastValue = 0.0f;
  platform::engine::ObjectRef<AgentEntity> m_listening;
};

class LockPropertyIns : public UndoneOnDisableIns<LockPropertyIns> {
 public:
  Applied Apply() {
    const auto& config = ConfigOf<LockAgentPropertyEffect>(*this);
    AgentEntity* host = hostAgent();
    if (host == nullptr) return std::nullopt;
    // The value is evaluated now, so the property is locked at that number and does not follow the
    // expression afterwards.
    host->fightProperty().LockValue(config.propertyType, config.value.GetFloat(context()));
    return kApplied;
  }
  // Whatever locked it: the lock is one per property.
  void Undo(std::monostate) {
    if (AgentEntity* host = hostAgent()) host->fightProperty().UnLockValue(ConfigOf<LockAgentPropertyEffect>(*this).propertyType);
  }
};

class FlagStateIns : public UndoneOnDisableIns<FlagStateIns> {
 public:
  Applied Apply() {
    AgentStateBehavior* state = StateOf(hostAgent());
    if (state == nullptr) return std::nullopt;
    // Undo reads the flag from the record again, which works because authored records do not
    // change during a run.
    state->AddFlagState(ConfigOf<SetAgentFlagStateEffect>(*this).flagState);
    return kApplied;
  }
  void Undo(std::monostate) {
    if (AgentStateBehavior* state = StateOf(hostAgent())) state->RemoveFlagState(ConfigOf<SetAgentFlagStateEffect>(*this).flagState);
  }
};

class DisappearIns : public UndoneOnDisableIns<DisappearIns> {
 public:
  Applied Apply() {
    AgentStateBehavior* state = StateOf(hostAgent());
    if (state == nullptr) return std::nullopt;
    state->Disappear(true);
    return kApplied;
  }
  void Undo(std::monostate) {
    if (AgentStateBehavior* state = StateOf(hostAgent())) state->Disappear(false);
  }
};

class CounterIns : public UndoneOnDisableIns<CounterIns, std::int32_t> {
 public:
  std::optional<std::int32_t> Apply() {
    const auto& config = ConfigOf<AddAgentCounterEffect>(*this);
    AgentStateBehavior* state = StateOf(hostAgent());
    if (config.counterId.empty() || state == nullptr) return std::nullopt;
    const std::int32_t added = EffectInt(config.addValue.GetFloat(context()));
    // Truncation comes first, so an amount of 0.6 becomes 0 and leaves the counter alone.
    if (added == 0) return std::nullopt;
    state->AddCounter(config.counterId, added, EffectInt(config.maxCount.GetFloat(context())));
    return added;
  }
  // The cap is evaluated again, as it may have changed meanwhile.
  void Undo(std::int32_t added) {
    const auto& config = ConfigOf<AddAgentCounterEffect>(*this);
    AgentStateBehavior* state = StateOf(hostAgent());
    if (state == nullptr) return;
    // The negation of the smallest int would overflow; it is as far down as an int goes.
    const std::int32_t undo = added == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max() : -added;
    state->AddCounter(config.counterId, undo, EffectInt(config.maxCount.GetFloat(context())));
  }
};

// infiniteViewDistance is a count, not a switch, so overlapping effects nest: two raise it from 0
// to 2, and ending one leaves 1. Each increment needs exactly one decrement, which the base's
// record ensures.
class ViewDistanceIns : public UndoneOnDisableIns<ViewDistanceIns> {
 public:
  Applied Apply() {
    AgentEntity* host = hostAgent();
    if (host == nullptr) return std::nullopt;
    ++host->infiniteViewDistance;
    return kApplied;
  }
  void Undo(std::monostate) {
    if (AgentEntity* host = hostAgent()) --host->infiniteViewDistance;
  }
};

class BodySizeIns : public EffectItemIns {
 public:
  void OnActive() override {
    AgentEntity* host = hostAgent();
    const float s = ConfigOf<BodySizeScaleEffect>(*this).sizeScale.GetFloat(context());
    // Written as a negated comparison so that NaN is refused along with 0 and negatives.
    if (host == nullptr || !(s > 0.0f)) return;
    // The scale found is kept before it is multiplied: a host at 2 with a factor of 1.5 goes to 3
    // and returns to 2.
    bodySizeScale = host->bodySizeScale;
    host->SetBodySizeScale(s * bodySizeScale);
  }
  // Back to the scale it found, whatever others changed since.
  void OnDisable() override {
    AgentEntity* host = hostAgent();
    if (bodySizeScale > 0.0f && host != nullptr) host->SetBodySizeScale(bodySizeScale);
  }

 private:
  // 0 means no scale was saved, and OnDisable then leaves the host as it is.
  float bodySizeScale = 0.0f;
};

class BuffImmuneIns : public UndoneOnDisableIns<BuffImmuneIns> {
 public:
  Applied Apply() {
    const auto& filter = ConfigOf<BuffImmuneEffect>(*this).filter;
    AgentEntity* host = hostAgent();
    BuffManager* buffs = host && filter ? host->buffManager() : nullptr;
    if (buffs == nullptr) return std::nullopt;
    // The manager is given shared ownership of the filter here, while Undo names it by raw
    // pointer, so both must see the same filter object.
    buffs->AddBuffImmune(filter.shared());
    return kApplied;
  }
  void Undo(std::monostate) {
    AgentEntity* host = hostAgent();
    BuffManager* buffs = host ? host->FindBuffManager() : nullptr;
    if (buffs != nullptr) buffs->RemoveBuffImmune(ConfigOf<BuffImmuneEffect>(*this).filter.get());
  }
};

class BuildinBuffIns : public EffectItemIns {
 public:
  void OnActive() override {
    const auto& config = ConfigOf<ActiveBuildinBuffEffect>(*this);
    AgentEntity* host = hostAgent();
    BuffManager* buffs = host ? host->buffManager() : nullptr;
    if (buffs == nullptr) return;
    // A copy, so that AddBuff works on its own context object and not on the one in the handle.
    InvokeContext context = effectHandle->context;
    buffIns = buffs->AddBuff(config.buffAsset.shared(), 0.0f, context, &config.arg);
  }
  void OnDisable() override {
    // The member is emptied before Remove, and the local pointer keeps the buff alive until the
    // call returns.
    if (const auto buff = std::exchange(buffIns, nullptr)) buff->Remove();
  }

 private:
  std::shared_ptr<Buff> buffIns;
};

class BulletTimeIns : public UndoneOnDisableIns<BulletTimeIns> {
 public:
  // Used for both adding and removing, which have to name the same layer.
  static constexpr std::int32_t kLayer = 2;
  Applied Apply() {
    EntityManager* entities = Entities();
    if (entities == nullptr) return std::nullopt;
    entities->AddSpecialUpdateLayer(kLayer);
    entities->AddSpecialUpdateEntity(hostEntity(), kLayer);
    return kApplied;
  }
  // The host stays a member of the layer.
  void Undo(std::monostate) {
    if (EntityManager* entities = Entities()) entities->RemoveSpecialUpdateLayer(kLayer);
  }

 private:
  EntityManager* Entities() const {
    GameWorld* world = hostWorld();
    return world ? world->entityManager() : nullptr;
  }
};

class AttackTargetIns : public UndoneOnDisableIns<AttackTargetIns> {
 public:
  Applied Apply() {
    AttackBehavior* attack = Attack();
    // The target is selected once, at activation. If none is found nothing is recorded, so
    // disabling does not clear a lock that others made.
    AgentEntity* target = attack ? ConfigOf<SetAttackTargetEffect>(*this).target.GetAgent(context()) : nullptr;
    if (target == nullptr) return std::nullopt;
    attack->LockAttackTarget(target);
    return kApplied;
  }
  // Clears the lock set since too, whoever set it.
  void Undo(std::monostate) {
    if (AttackBehavior* attack = Attack()) attack->UnlockedAttackTarget();
  }

 private:
  AttackBehavior* Attack() const {
    AgentEntity* host = hostAgent();
    return host ? host->attackBehavior() : nullptr;
  }
};

// Gives the host armor and, if the record has one, starts a further effect that lives as long as
// the armor. The two ends meet in OnDisable: the effect ending removes the armor, and the armor
// being removed disables the item.
class ArmorIns : public EffectItemIns {
 public:
  void OnActive() override {
    const auto& config = ConfigOf<AddArmorEffect>(*this);
    AgentEntity* host = hostAgent();
    ArmorBehavior* armor = host ? host->armorBehavior() : nullptr;
    const std::int32_t n = EffectInt(config.value.GetFloat(context()));
    // 0 is accepted and still adds an armor entry; negatives and, through EffectInt, NaN or
    // infinite values are not.
    if (armor == nullptr || n < 0) return;
    m_armor = armor->AddArmor(static_cast<float>(n), 1);
    m_armor->OnRemoedEvent.Add(Removed());
    if (config.effect.IsValid()) {
      InvokeContext own = effectHandle->context;
      if (EffectManager* effects = host->buffEffectManager()) m_effectHandle = effects->ActiveEffect(config.effect, own);
    }
  }
  void OnDisable() override {
    if (const auto shield = std::exchange(m_armor, nullptr)) {
      // Unsubscribed before RemoveArmor, so that this removal does not come back through
      // OnArmorRemoved and disable the item a second time.
      shield->OnRemoedEvent.Remove(Removed());
      AgentEntity* host = hostAgent();
      if (ArmorBehavior* armor = host ? host->armorBehavior() : nullptr) armor->RemoveArmor(shield);
    }
    // Outside the armor block because it has its own handle, which is null if no further effect
    // was started.
    if (const auto handle = std::exchange(m_effectHandle, nullptr)) handle->Remove();
  }

 private:
  // Bound to this instance and method, so the delegate built for removal equals the one that was
  // added.
  fw::Delegate<void()> Removed() { return {this, &ArmorIns::OnArmorRemoved}; }
  // Used up or removed by others: the item ends itself, and its effect with it.
  void OnArmorRemoved() { Disable(); }

  std::shared_ptr<ArmorBehavior::Armor> m_armor;
  std::shared_ptr<EffectHandle> m_effectHandle;
};

}  // namespace

// Appends an entry with a fixed value. Instances read the list when they activate, so an entry
// added later counts from the next activation and not for effects already running.
void AddAgentPropertiesEffect::AddPropertyArg(PropertyCalcType calcType, AgentPropertyType propertyType, float value) {
  AddPropertyConfig entry;
  entry.calcType = calcType;
  entry.propertyType = propertyType;
  entry.value.value = value;
  addProperties.push_back(std::move(entry));
}

// Pairs each record with its instance class. A wrong pair would still compile, but ConfigOf would
// then cast the record to an unrelated type, so a new item needs its Ins to read that same Item.
#define EFFECT_INS(Item, Ins) \
  std::unique_ptr<EffectItemIns> Item::GetEffectIns() const { return std::make_unique<Ins>(); }
EFFECT_INS(AddAgentPropertyEffect, AddPropertyIns)
EFFECT_INS(AddAgentPropertiesEffect, AddPropertiesIns)
EFFECT_INS(AddAgentPropertyByTimeEffect, PropertyByTimeIns)
EFFECT_INS(HpPercentPropertyEffect, HpPercentIns)
EFFECT_INS(LockAgentPropertyEffect, LockPropertyIns)
EFFECT_INS(SetAgentFlagStateEffect, FlagStateIns)
EFFECT_INS(AgentDisappearEffect, DisappearIns)
EFFECT_INS(AddAgentCounterEffect, CounterIns)
EFFECT_INS(IfiniteViewDistanceEffect, ViewDistanceIns)
EFFECT_INS(BodySizeScaleEffect, BodySizeIns)
EFFECT_INS(BuffImmuneEffect, BuffImmuneIns)
EFFECT_INS(ActiveBuildinBuffEffect, BuildinBuffIns)
EFFECT_INS(EnterBulletTimeEffect, BulletTimeIns)
EFFECT_INS(SetAttackTargetEffect, AttackTargetIns)
EFFECT_INS(AddArmorEffect, ArmorIns)
#undef EFFECT_INS

}  // namespace GameLogic
