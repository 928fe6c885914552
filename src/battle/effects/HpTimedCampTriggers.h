// The triggers that do not follow single combat events of their host: one that
// keeps an effect on its host while the host's health passes a comparison, one
// that runs its actions on a timer, and three that count a whole camp's kills,
// gold and damage taken. The camp is the host entity's camp; the camp triggers
// are meant for a camp's own entity but work on any host. Records are shared
// by every activation and owned by the content; each instance listens between
// OnActive and OnDisable, and the HP trigger owns the effect it switched on
// until it switches it off or is disabled. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/context/ActionInterfaces.h"
#include "battle/actions/FloatValueSelector.h"
#include "battle/context/RunableAction.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/agents/DamageRecords.h"
#include "battle/effects/EffectConfig.h"
#include "battle/effects/Trigger.h"
#include "battle/world/EventRecords.h"
#include "battle/world/ValueComparator.h"

namespace GameLogic {

class HpValueTtigger : public IEntityEffectItem {
 public:
  ValueComparator::ValueCompareType compareType = ValueComparator::ValueCompareType::Equal;
  FloatValueSelector threshold;
  // True: hit points; false: the health fraction.
  bool absoluteValue = false;
  fw::AssetRef<IActionCondition> condition;
  EntityEffect effect;
  // 0 or less: the effect may come back any number of times.
  std::int32_t countLimite = 0;

  class EffectIns : public SubscribedTriggerIns {
   public:
    void OnActive() override;
    void OnDisable() override;
    bool CheckHp(const AgentEntity& host, std::int32_t hp) const;
    void ActiveBuffs();
    void DisactiveBuffs();
    void OnHpChagne(const HpChangeEvent& e, const AgentEntity& host);
    // True when OnHpChagne(e, host) would do nothing now: most changes keep
    // the health on the side of the threshold it was on.
    bool IsQuiet(const HpChangeEvent& e, const AgentEntity& host) const;

    const HpValueTtigger* config = nullptr;
    bool hasActiveBuff = false;
    // Switch-ons so far, also those that gave no effect.
    std::int32_t count = 0;
    const std::shared_ptr<EffectHandle>& buffHandle() const { return m_buffHandle; }

   private:
    // The hit points around the last ones the trigger compared over which the
    // comparison keeps its answer, kept only while that answer switches
    // nothing. It holds for the maximum it was made with (for a fraction) and
    // for a threshold without sources, which is the same at every reading; a
    // switch either way drops it.
    struct QuietBand {
      bool kept = false;
      std::int32_t low = 0;
      std::int32_t high = 0;
      std::int32_t maxHp = 0;
    };
    // The value CheckHp compares for `hp` hit points, given the host's maximum.
    float ComparedValue(std::int32_t hp, std::int32_t maxHp) const;
    void KeepQuietBand(const AgentEntity& host);

    std::shared_ptr<EffectHandle> m_buffHandle;
    QuietBand m_band;
    bool m_constantThreshold = false;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("compareType", self.compareType);
    v("threshold", self.threshold);
    v("absoluteValue", self.absoluteValue);
    v("condition", self.condition);
    v("effect", self.effect);
    v("countLimite", self.countLimite);
  }
};

// Runs its actions every `circleTime` seconds, on the host entity's timer
// (the world's without a host).
class CircleTimeTrigger : public IEntityEffectItem {
 public:
  // Evaluated once: 0 or less runs once.
  FloatValueSelector circleTime;
  // Truncated; 0 or less: no limit.
  FloatValueSelector countLimit;
  // Wait one period before the first run.
  bool delay = false;
  RunableActionList action;

  class EffectIns : public TriggerIns {
   public:
    void OnActive() override;
    void OnDisable() override { m_tast.Unsubscribe(); }
    void OnInvoke();

   private:
    TriggerSubscription m_tast;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("circleTime", self.circleTime);
    v("countLimit", self.countLimit);
    v("delay", self.delay);
    v("action", self.action);
  }
};

// Every `killCount` kills made by the camp's agents (0: every kill).
class CmapKillTrigger : public IEntityEffectItem {
 public:
  // Absent: no test.
  fw::AssetRef<AgentTargetFilter> killerFilter;
  fw::AssetRef<AgentTargetFilter> targetFilter;
  std::int32_t countLimit = 0;
  float killCount = 0.0f;
  RunableActionList action;

  class EffectIns : public HostEventTrigger<EffectIns, CmapKillTrigger, trigger_channel::WorldAgentBus> {
   public:
    void OnEvent(const KillAgentEvent& e, const AgentEntity& killer);

   private:
    std::int32_t m_killCount = 0;
    std::int32_t m_triggerCount = 0;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("killerFilter", self.killerFilter);
    v("targetFilter", self.targetFilter);
    v("countLimit", self.countLimit);
    v("killCount", self.killCount);
    v("action", self.action);
  }
};

// Every `threshold` gold the camp gains, at most one run per gain.
class CmapGetGoldTrigger : public IEntityEffectItem {
 public:
  // Truncated; 0 or less: every gain runs.
  FloatValueSelector threshold;
  FloatValueSelector countLimit;
  RunableActionList action;

  class EffectIns : public HostEventTrigger<EffectIns, CmapGetGoldTrigger, trigger_channel::WorldBus> {
   public:
    void OnEvent(const GetGoldEvent& e);
    std::int32_t goldCount() const { return m_goldCount; }

   private:
    std::int32_t m_goldCount = 0;
    std::int32_t m_count = 0;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("threshold", self.threshold);
    v("countLimit", self.countLimit);
    v("action", self.action);
  }
};

// Once the camp's agents have taken `damage` hit points in total, runs its
// actions once on the agent whose damage crossed it, then ends.
class CumulativeCampDamageTrigger : public IEntityEffectItem {
 public:
  std::int32_t damage = 0;
  RunableActionList action;

  class EffectIns : public HostEventTrigger<EffectIns, CumulativeCampDamageTrigger, trigger_channel::WorldAgentBus> {
   public:
    // Listens only with a world and a camp of the host's.
    bool Prepare();
    void OnDisable() override;
    void OnEvent(const AfterGetDamageEvent& e, const AgentEntity& agent);

    std::int32_t camp = 0;
    // The running total.
    std::int32_t damamge = 0;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("damage", self.damage);
    v("action", self.action);
  }
};

}  // namespace GameLogic
