// Counter triggers: every N qualifying events of the host add a layer, and the
// layer count switches on its own effect, a common effect renewed on every new
// layer and a bonus effect at the maximum. The count is published into the
// trigger's context as `CounterAccumulationTrigger::CounterContext`, which
// `AccumulatedLayerCountFloatGetter` reads for the layer effects' numbers.
// The abstract record and instance base hold the counting; the concrete
// triggers only decide which events count. An instance owns the three effect
// handles it switched on and removes them when it is reset or disabled.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/context/ActionInterfaces.h"
#include "battle/actions/FloatValueSelector.h"
#include "battle/agents/AbilityEvents.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/agents/DamageFilters.h"
#include "battle/agents/DamageRecords.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/effects/EffectConfig.h"
#include "battle/effects/Trigger.h"

namespace GameLogic {

class CounterAccumulationTrigger : public IEntityEffectItem {
 public:
  FloatValueSelector addCounterCount;
  FloatValueSelector maxLayerCount;
  bool isResetLayer = false;
  bool noReTiggerMaxLayer = false;
  // Entry k - 1 is the effect of layer k.
  std::vector<EntityEffect> selfEffects;
  EntityEffect commonEffect;
  EntityEffect maxLayerEffect;

  struct CounterContext {
    std::int32_t layerCount = 0;
  };

  class EffectInsBase : public SubscribedTriggerIns {
   public:
    void OnActive() override {}
    void OnDisable() override {
      Reset();
      m_subscription.Unsubscribe();
    }
    // After every new layer.
    virtual void OnAddLayer() {}

    // Counts one qualifying event.
    void AddCount();
    // Back to zero, the three effects removed, layer 0 published.
    void Reset();

    std::int32_t layerCount() const { return m_layerCount; }
    const std::shared_ptr<EffectHandle>& currentLayerEffect() const { return m_currentLayerEffect; }
    const std::shared_ptr<EffectHandle>& currentCommonEffect() const { return m_currentCommonEffect; }
    const std::shared_ptr<EffectHandle>& maxCommonEffect() const { return m_maxCommonEffect; }

   protected:
    // AddCount with `target` as the context's current target, put back after.
    void AddCountFor(GameEntity* target);
    // The same for a target not yet looked up: an event that completes no layer
    // of a constant count looks up neither it nor the target to put back.
    void AddCountFor(const AgentRef& target);

   private:
    const CounterAccumulationTrigger& Config() const {
      return static_cast<const CounterAccumulationTrigger&>(*effectConfig);
    }
    // AddCount; `pin` is set to hold the effect once effects may change.
    void Count(std::shared_ptr<EffectHandle>& pin);
    // Replaces `slot` with the effect activated on the host; false when this
    // instance was disabled meanwhile (the new effect is removed again).
    bool Switch(std::shared_ptr<EffectHandle>& slot, const EntityEffect* effect);

    std::int32_t m_counter = 0;
    std::int32_t m_layerCount = 0;
    std::shared_ptr<EffectHandle> m_currentLayerEffect;
    std::shared_ptr<EffectHandle> m_currentCommonEffect;
    std::shared_ptr<EffectHandle> m_maxCommonEffect;
  };

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("addCounterCount", self.addCounterCount);
    v("maxLayerCount", self.maxLayerCount);
    v("isResetLayer", self.isResetLayer);
    v("noReTiggerMaxLayer", self.noReTiggerMaxLayer);
    v("selfEffects", self.selfEffects);
    v("commonEffect", self.commonEffect);
    v("maxLayerEffect", self.maxLayerEffect);
  }
};

class MakeDamageCounterTrigger : public CounterAccumulationTrigger {
 public:
  DamageResultFilter damageFilter;

  class EffectIns : public HostEventTrigger<EffectIns, MakeDamageCounterTrigger, trigger_channel::HostBus, EffectInsBase> {
   public:
    void OnEvent(const AfterMakeDamageEvent& damage);
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    CounterAccumulationTrigger::JsonFields(self, v);
    v("damageFilter", self.damageFilter);
  }
};

class AttackCounterTrigger : public CounterAccumulationTrigger {
 public:
  AttackResultFilter attackFilter;
  fw::AssetRef<AgentTargetFilter> targetFilter;
  // A new target starts the count again.
  bool changeTargetToReset = false;

  class EffectIns : public HostEventTrigger<EffectIns, AttackCounterTrigger, trigger_channel::HostBus, EffectInsBase> {
   public:
    void OnEvent(const AttackEvent& attack);

   private:
    std::uint32_t lastTarget = 0;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    CounterAccumulationTrigger::JsonFields(self, v);
    v("attackFilter", self.attackFilter);
    v("targetFilter", self.targetFilter);
    v("changeTargetToReset", self.changeTargetToReset);
  }
};

class ReleaseAbilityCounterTrigger : public CounterAccumulationTrigger {
 public:
  ReleasableAbilityFilter releasableAbilityFilter;

  // Counts releases that ran to their end; stopped ones do not count.
  class EffectIns : public HostEventTrigger<EffectIns, ReleaseAbilityCounterTrigger, trigger_channel::HostBus, EffectInsBase> {
   public:
    void OnEvent(const FinishReleseAbilityEvent& release);
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    CounterAccumulationTrigger::JsonFields(self, v);
    v("releasableAbilityFilter", self.releasableAbilityFilter);
  }
};

// The layer count of the nearest counter record along the context chain.
struct AccumulatedLayerCountFloatGetter : IFloatGetter {
  std::int32_t defultValue = 0;
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("defultValue", self.defultValue);
  }
};

}  // namespace GameLogic

FW_TYPE_KEY(GameLogic::CounterAccumulationTrigger::CounterContext, "GameLogic.CounterAccumulationTrigger+CounterContext");
