// The triggers that follow the battle's combat events (attacks, damage, dodges,
// heals, deaths, kills, creations, game over) and run their authored action
// lists in their effect's context. Each is a read-only record with a nested
// `EffectIns` that is subscribed to one channel between OnActive and OnDisable;
// counting triggers disable themselves at their limit. Records are shared by
// every activation of their effect and owned by the content. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/actions/ActionInterfaces.h"
#include "battle/actions/RunableAction.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/effects/EffectConfig.h"
#include "battle/effects/Trigger.h"
#include "battle/world/EventRecords.h"

namespace GameLogic {

class AgentDieTrigger : public IEntityEffectItem {
 public:
  RunableActionList action;

  class EffectIns : public TriggerIns {
   public:
    void OnActive() override;
    void OnDisable() override { m_subscription.Unsubscribe(); }
    void OnDie(const AgentDieEvent& died);
    const AgentDieTrigger* config = nullptr;

   private:
    TriggerSubscription m_subscription;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("action", self.action);
  }
};

class KillAgentTrigger : public IEntityEffectItem {
 public:
  fw::AssetRef<AgentTargetFilter> targetFilter;
  RunableActionList action;

  class EffectIns : public TriggerIns {
   public:
    void OnActive() override;
    void OnDisable() override { m_subscription.Unsubscribe(); }
    void OnKill(const KillAgentEvent& kill);

   private:
    TriggerSubscription m_subscription;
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

  class EffectIns : public TriggerIns {
   public:
    void OnActive() override;
    void OnDisable() override { m_subscription.Unsubscribe(); }
    void OnCreate(const CreateAgentEvent& created);
    const CreateAgentTrigger* config = nullptr;

   private:
    TriggerSubscription m_subscription;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("agentFilter", self.agentFilter);
    v("action", self.action);
  }
};

class GameOverEventTrigger : public IEntityEffectItem {
 public:
  RunableActionList actoin;

  class EffectIns : public TriggerIns {
   public:
    void OnActive() override;
    void OnDisable() override { m_subscription.Unsubscribe(); }
    void OnGameOver(const GameOverEvent& over);

   private:
    TriggerSubscription m_subscription;
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("actoin", self.actoin);
  }
};

}  // namespace GameLogic
