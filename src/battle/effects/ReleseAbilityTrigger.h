// The triggers that follow ability releases: a release starting
// (`ReleseAbilityTrigger`), about to start (`BeforeReleseAbilityTrigger`) and
// ended, completed or stopped (`AftereReleseAbilityTrigger`). One record layout
// and one algorithm over the three release records: following only the host's
// releases, or every agent's with the releasing agent as the run's target.
// The instance is itself the listener of the bus it follows. Records are
// read-only and shared; main thread only.
#pragma once

#include <memory>

#include "battle/context/RunableAction.h"
#include "battle/agents/AbilityEvents.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/effects/EffectConfig.h"
#include "battle/effects/Trigger.h"

namespace GameLogic {

template <class E>
class ReleaseAbilityTriggerBase : public IEntityEffectItem {
 public:
  // True: the host's releases only; false: every agent's.
  bool onlySelf = false;
  // Every agent's releases only: a test of the releasing agent.
  fw::AssetRef<AgentTargetFilter> agentfilter;
  ReleasableAbilityFilter abilityFilter;
  // Required: a release whose target is absent, no agent, or refused never passes.
  fw::AssetRef<AgentTargetFilter> targetAgentFilter;
  RunableActionList action;

  class EffectIns : public SubscribedTriggerIns,
                    public fw::EventBroadcaster::EventListener<E>,
                    public fw::EventBroadcasterWithArg<AgentEntity>::EventListener<E> {
   public:
    void OnActive() override {
      const auto& item = Item();
      if (item.onlySelf) {
        if (AgentEntity* host = hostAgent()) {
          m_subscription.OnHostBus<E>(*host, static_cast<fw::EventBroadcaster::EventListener<E>*>(this));
        }
      } else if (GameWorld* world = hostWorld()) {
        m_subscription.OnWorldAgentBus<E>(*world,
                                          static_cast<fw::EventBroadcasterWithArg<AgentEntity>::EventListener<E>*>(this));
      }
    }
    // The host's release.
    void OnEvent(const E& release) override {
      if (!Live() || !Passes(release)) return;
      const auto pin = Pin();
      Item().action.RunActions(Context(), release.abilityTarget.Get());
    }
    // Any agent's release, with the releasing agent.
    void OnEvent(const E& release, const AgentEntity& releaser) override {
      if (!Live() || !Passes(release)) return;
      AgentEntity* agent = const_cast<AgentEntity*>(&releaser);
      const auto& item = Item();
      if (item.agentfilter && !item.agentfilter->FilterAgent(agent, Context())) return;
      const auto pin = Pin();
      item.action.RunActions(Context(), agent);
    }

   private:
    const ReleaseAbilityTriggerBase& Item() const { return static_cast<const ReleaseAbilityTriggerBase&>(*effectConfig); }
    bool Passes(const E& release) const {
      const auto& item = Item();
      const ReleasableAbility* ability = release.ability.Get();
      if (ability == nullptr || !item.abilityFilter.Check(*ability)) return false;
      return item.targetAgentFilter && item.targetAgentFilter->FilterAgent(release.abilityTarget.Get(), Context());
    }

  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("onlySelf", self.onlySelf);
    v("agentfilter", self.agentfilter);
    v("abilityFilter", self.abilityFilter);
    v("targetAgentFilter", self.targetAgentFilter);
    v("action", self.action);
  }
};

class ReleseAbilityTrigger : public ReleaseAbilityTriggerBase<ReleasableAbilityEvent> {};
class BeforeReleseAbilityTrigger : public ReleaseAbilityTriggerBase<BeforeReleasableAbilityEvent> {};
// Completed and stopped releases alike: `finish` is not tested.
class AftereReleseAbilityTrigger : public ReleaseAbilityTriggerBase<FinishReleseAbilityEvent> {};

}  // namespace GameLogic
