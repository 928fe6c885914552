#include "battle/effects/AgentEffectItems.h"

#include <cmath>
#include <limits>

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

std::int32_t EffectInt(float value) {
  if (!std::isfinite(value)) return -1;
  if (value >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

namespace {

template <class Item>
const Item& ConfigOf(const EffectItemIns& ins) {
  return static_cast<const Item&>(*ins.effectConfig);
}

// Adds each recorded amount back out and forgets the records.
void UndoProperties(AgentEntity* host, std::vector<FightPropertyItem>& records) {
  if (host != nullptr) {
    for (const FightPropertyItem& record : records) host->fightProperty().AddPropertyValue(record.type, -record.value);
  }
  records.clear();
}

class AddPropertyIns : public EffectItemIns {
 public:
  void OnActive() override {
    m_addValue = 0.0f;
    AgentEntity* host = hostAgent();
    const AddPropertyConfig& property = ConfigOf<AddAgentPropertyEffect>(*this).property;
    if (host == nullptr) return;
    const AddPropertyArg arg = property.ToArg(context());
    if (arg.value != 0.0f) m_addValue = host->fightProperty().AddPropertyValue(arg);
    m_type = arg.propertyType;
  }
  void OnDisable() override {
    AgentEntity* host = hostAgent();
    if (m_addValue != 0.0f && host != nullptr) host->fightProperty().AddPropertyValue(m_type, -m_addValue);
    m_addValue = 0.0f;
  }

 private:
  float m_addValue = 0.0f;
  AgentPropertyType m_type = AgentPropertyType::None;
};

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

class PropertyByTimeIns : public EffectItemIns {
 public:
  void OnActive() override {
    const auto& config = ConfigOf<AddAgentPropertyByTimeEffect>(*this);
    AgentEntity* host = hostAgent();
    if (config.addPropertys.empty() || host == nullptr || host->timer() == nullptr) return;
    m_cumulativedValue.assign(config.addPropertys.size(), 0.0f);
    count = 0;
    const float step = config.stepTime.GetFloat(context());
    m_limit = config.countLimit.GetFloat(context());
    // The timer runs a step of 0 or less once.
    timer = host->timer()->AddDelayAction(step, step, [this] { Step(); });
  }
  void OnDisable() override {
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
    if (host == nullptr) return;
    // At the limit the task keeps running and adds nothing.
    if (m_limit > 0.0f && static_cast<float>(count) >= m_limit) return;
    const auto& entries = ConfigOf<AddAgentPropertyByTimeEffect>(*this).addPropertys;
    for (std::size_t i = 0; i < entries.size() && i < m_cumulativedValue.size(); ++i) {
      m_cumulativedValue[i] += host->fightProperty().AddPropertyValue(entries[i]);
    }
    ++count;
  }

  std::vector<float> m_cumulativedValue;
  std::int32_t count = 0;
  float m_limit = 0.0f;
  Timer::TaskHandle timer;
};

class HpPercentIns : public EffectItemIns {
 public:
  void OnActive() override {
    m_addedProperties.clear();
    Update();
    AgentEntity* host = hostAgent();
    if (host == nullptr || host->agentEvent() == nullptr) return;
    m_listening = host;
    host->agentEvent()->RegsiterLitsener<HpChangeEvent>(AgentEvent::HpChagne, Handler(), EventDispatcheType::Syn);
  }
  void OnDisable() override {
    UndoProperties(hostAgent(), m_addedProperties);
    AgentEntity* host = m_listening.Get();
    m_listening = nullptr;
    if (host != nullptr && host->agentEvent() != nullptr) {
      host->agentEvent()->RemoveLitsener<HpChangeEvent>(AgentEvent::HpChagne, Handler());
    }
  }

 private:
  AgentEventBehavior::Dispatcher::EventAction<HpChangeEvent> Handler() {
    return AgentEventBehavior::Dispatcher::EventAction<HpChangeEvent>(this, &HpPercentIns::OnHpChange);
  }
  void OnHpChange(const HpChangeEvent&) { Update(); }
  void Update() {
    AgentEntity* host = hostAgent();
    if (host == nullptr || host->agentState() == nullptr) return;
    const float lost = 1.0f - host->agentState()->GetHpPercent();
    if (std::fabs(m_lastValue - lost) < 0.01f) return;
    m_lastValue = lost;
    UndoProperties(host, m_addedProperties);
    for (const AddPropertyArg& entry : ConfigOf<HpPercentPropertyEffect>(*this).properties) {
      AddPropertyArg scaled = entry;
      scaled.value = lost * entry.value * 100.0f;
      m_addedProperties.push_back({entry.propertyType, host->fightProperty().AddPropertyValue(scaled)});
    }
  }

  std::vector<FightPropertyItem> m_addedProperties;
  float m_lastValue = 0.0f;
  platform::engine::ObjectRef<AgentEntity> m_listening;
};

class LockPropertyIns : public EffectItemIns {
 public:
  void OnActive() override {
    const auto& config = ConfigOf<LockAgentPropertyEffect>(*this);
    if (AgentEntity* host = hostAgent()) host->fightProperty().LockValue(config.propertyType, config.value.GetFloat(context()));
  }
  // Whatever locked it: the lock is one per property.
  void OnDisable() override {
    if (AgentEntity* host = hostAgent()) host->fightProperty().UnLockValue(ConfigOf<LockAgentPropertyEffect>(*this).propertyType);
  }
};

class FlagStateIns : public EffectItemIns {
 public:
  void OnActive() override {
    AgentEntity* host = hostAgent();
    if (host == nullptr || host->agentState() == nullptr) return;
    host->agentState()->AddFlagState(ConfigOf<SetAgentFlagStateEffect>(*this).flagState);
    m_added = true;
  }
  void OnDisable() override {
    AgentEntity* host = hostAgent();
    if (!std::exchange(m_added, false) || host == nullptr || host->agentState() == nullptr) return;
    host->agentState()->RemoveFlagState(ConfigOf<SetAgentFlagStateEffect>(*this).flagState);
  }

 private:
  bool m_added = false;
};

class DisappearIns : public EffectItemIns {
 public:
  void OnActive() override {
    AgentEntity* host = hostAgent();
    if (host == nullptr || host->agentState() == nullptr) return;
    host->agentState()->Disappear(true);
    m_applied = true;
  }
  void OnDisable() override {
    AgentEntity* host = hostAgent();
    if (!std::exchange(m_applied, false) || host == nullptr || host->agentState() == nullptr) return;
    host->agentState()->Disappear(false);
  }

 private:
  bool m_applied = false;
};

class CounterIns : public EffectItemIns {
 public:
  void OnActive() override {
    const auto& config = ConfigOf<AddAgentCounterEffect>(*this);
    AgentEntity* host = hostAgent();
    if (config.counterId.empty() || host == nullptr || host->agentState() == nullptr) return;
    m_addValue = EffectInt(config.addValue.GetFloat(context()));
    if (m_addValue != 0) host->agentState()->AddCounter(config.counterId, m_addValue, EffectInt(config.maxCount.GetFloat(context())));
  }
  // The cap is evaluated again, as it may have changed meanwhile.
  void OnDisable() override {
    const auto& config = ConfigOf<AddAgentCounterEffect>(*this);
    AgentEntity* host = hostAgent();
    const std::int32_t added = std::exchange(m_addValue, 0);
    if (added == 0 || host == nullptr || host->agentState() == nullptr) return;
    // The negation of the smallest int would overflow; it is as far down as an int goes.
    const std::int32_t undo = added == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max() : -added;
    host->agentState()->AddCounter(config.counterId, undo, EffectInt(config.maxCount.GetFloat(context())));
  }

 private:
  std::int32_t m_addValue = 0;
};

class ViewDistanceIns : public EffectItemIns {
 public:
  void OnActive() override {
    AgentEntity* host = hostAgent();
    if (host == nullptr) return;
    ++host->infiniteViewDistance;
    m_applied = true;
  }
  void OnDisable() override {
    AgentEntity* host = hostAgent();
    if (std::exchange(m_applied, false) && host != nullptr) --host->infiniteViewDistance;
  }

 private:
  bool m_applied = false;
};

class BodySizeIns : public EffectItemIns {
 public:
  void OnActive() override {
    AgentEntity* host = hostAgent();
    const float s = ConfigOf<BodySizeScaleEffect>(*this).sizeScale.GetFloat(context());
    if (host == nullptr || !(s > 0.0f)) return;
    bodySizeScale = host->bodySizeScale;
    host->SetBodySizeScale(s * bodySizeScale);
  }
  // Back to the scale it found, whatever others changed since.
  void OnDisable() override {
    AgentEntity* host = hostAgent();
    if (bodySizeScale > 0.0f && host != nullptr) host->SetBodySizeScale(bodySizeScale);
  }

 private:
  float bodySizeScale = 0.0f;
};

class BuffImmuneIns : public EffectItemIns {
 public:
  void OnActive() override {
    const auto& filter = ConfigOf<BuffImmuneEffect>(*this).filter;
    AgentEntity* host = hostAgent();
    BuffManager* buffs = host && filter ? host->buffManager() : nullptr;
    if (buffs == nullptr) return;
    buffs->AddBuffImmune(filter.shared());
    m_added = true;
  }
  void OnDisable() override {
    AgentEntity* host = hostAgent();
    BuffManager* buffs = host ? host->FindBuffManager() : nullptr;
    if (std::exchange(m_added, false) && buffs != nullptr) buffs->RemoveBuffImmune(ConfigOf<BuffImmuneEffect>(*this).filter.get());
  }

 private:
  bool m_added = false;
};

class BuildinBuffIns : public EffectItemIns {
 public:
  void OnActive() override {
    const auto& config = ConfigOf<ActiveBuildinBuffEffect>(*this);
    AgentEntity* host = hostAgent();
    BuffManager* buffs = host ? host->buffManager() : nullptr;
    if (buffs == nullptr) return;
    InvokeContext context = effectHandle->context;
    buffIns = buffs->AddBuff(config.buffAsset.shared(), 0.0f, context, &config.arg);
  }
  void OnDisable() override {
    if (const auto buff = std::exchange(buffIns, nullptr)) buff->Remove();
  }

 private:
  std::shared_ptr<Buff> buffIns;
};

class BulletTimeIns : public EffectItemIns {
 public:
  static constexpr std::int32_t kLayer = 2;
  void OnActive() override {
    GameWorld* world = hostWorld();
    EntityManager* entities = world ? world->entityManager() : nullptr;
    if (entities == nullptr) return;
    entities->AddSpecialUpdateLayer(kLayer);
    entities->AddSpecialUpdateEntity(hostEntity(), kLayer);
    m_applied = true;
  }
  // The host stays a member of the layer.
  void OnDisable() override {
    GameWorld* world = hostWorld();
    EntityManager* entities = world ? world->entityManager() : nullptr;
    if (std::exchange(m_applied, false) && entities != nullptr) entities->RemoveSpecialUpdateLayer(kLayer);
  }

 private:
  bool m_applied = false;
};

class AttackTargetIns : public EffectItemIns {
 public:
  void OnActive() override {
    AgentEntity* host = hostAgent();
    AttackBehavior* attack = host ? host->attackBehavior() : nullptr;
    AgentEntity* target = attack ? ConfigOf<SetAttackTargetEffect>(*this).target.GetAgent(context()) : nullptr;
    if (target == nullptr) return;
    attack->LockAttackTarget(target);
    m_locked = true;
  }
  // Clears the lock set since too, whoever set it.
  void OnDisable() override {
    AgentEntity* host = hostAgent();
    AttackBehavior* attack = host ? host->attackBehavior() : nullptr;
    if (std::exchange(m_locked, false) && attack != nullptr) attack->UnlockedAttackTarget();
  }

 private:
  bool m_locked = false;
};

class ArmorIns : public EffectItemIns {
 public:
  void OnActive() override {
    const auto& config = ConfigOf<AddArmorEffect>(*this);
    AgentEntity* host = hostAgent();
    ArmorBehavior* armor = host ? host->armorBehavior() : nullptr;
    const std::int32_t n = EffectInt(config.value.GetFloat(context()));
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
      shield->OnRemoedEvent.Remove(Removed());
      AgentEntity* host = hostAgent();
      if (ArmorBehavior* armor = host ? host->armorBehavior() : nullptr) armor->RemoveArmor(shield);
    }
    if (const auto handle = std::exchange(m_effectHandle, nullptr)) handle->Remove();
  }

 private:
  fw::Delegate<void()> Removed() { return {this, &ArmorIns::OnArmorRemoved}; }
  // Used up or removed by others: the item ends itself, and its effect with it.
  void OnArmorRemoved() { Disable(); }

  std::shared_ptr<ArmorBehavior::Armor> m_armor;
  std::shared_ptr<EffectHandle> m_effectHandle;
};

}  // namespace

void AddAgentPropertiesEffect::AddPropertyArg(PropertyCalcType calcType, AgentPropertyType propertyType, float value) {
  AddPropertyConfig entry;
  entry.calcType = calcType;
  entry.propertyType = propertyType;
  entry.value.value = value;
  addProperties.push_back(std::move(entry));
}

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
