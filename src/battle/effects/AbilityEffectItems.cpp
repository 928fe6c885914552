/*
 * Applies the ability and taunt effects to their host agent. An effect's const record makes an
 * instance through GetEffectIns; in OnActive the instance reads its settings back through
 * ConfigOf, resolves its target once, and keeps a weak reference or a flag as its note of what it
 * did. The ability items' OnDisable works from that reference, not from a second selection, and
 * skips an ability that is gone by then.
 */
#include "battle/effects/AbilityEffectItems.h"

#include <memory>

#include "battle/agents/AbilityManager.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/ReleaseAbilityBehavior.h"
#include "battle/context/InvokeContext.h"

namespace GameLogic {

namespace {

using AbilityRef = platform::engine::ObjectRef<ReleasableAbility>;

// The cast is unchecked: Item must be the record type whose GetEffectIns made this instance, and
// effectConfig must be set before the first call.
template <class Item>
const Item& ConfigOf(const EffectItemIns& ins) {
  return static_cast<const Item&>(*ins.effectConfig);
}

class AppointedAbilityIns : public EffectItemIns {
 public:
  void OnActive() override {
    const auto& config = ConfigOf<AppointedAbilityEffect>(*this);
    abilityV = config.ability.GetAbility(context());
    if (ReleasableAbility* found = abilityV.Get()) found->releasablePriority = config.releasablePriority;
  }
  // Back to 0, not to what it was: a priority is the item's, not a stack.
  void OnDisable() override {
    if (ReleasableAbility* found = abilityV.Get()) found->releasablePriority = 0;
    abilityV = nullptr;
  }

 private:
  AbilityRef abilityV;
};

class DisableAbilityIns : public EffectItemIns {
 public:
  // The selector is asked once. If it picks ability A here, A is the one whose release is enabled
  // again in OnDisable, even if the selector would pick B by then.
  void OnActive() override {
    abilityV = ConfigOf<DisableAbilityEffect>(*this).ability.GetAbility(context());
    if (ReleasableAbility* found = abilityV.Get()) found->EnableRelese(false);
  }
  void OnDisable() override {
    if (ReleasableAbility* found = abilityV.Get()) found->EnableRelese(true);
    abilityV = nullptr;
  }

 private:
  AbilityRef abilityV;
};

class LearnAbilityIns : public EffectItemIns {
 public:
  void OnActive() override {
    const auto& config = ConfigOf<LearnAbilityEffect>(*this);
    AgentEntity* host = hostAgent();
    AbilityManager* abilities = host ? host->abilityManager() : nullptr;
    std::shared_ptr<const ReleasableAbilityConfigAsset> asset = config.ability.shared();
    // An ability set in the record wins; the index is tried just for an empty one. If both give
    // nothing, the activation stops below with releasableAbility still null, so OnDisable has
    // nothing to remove.
    if (!asset) {
      VariableConfigContext variables;
      if (context().GetData(variables)) asset = variables.GetConfig<ReleasableAbilityConfigAsset>(config.index);
    }
    if (!asset || abilities == nullptr) return;
    ReleasableAbility* ability = abilities->GetReleasableAbility(asset.get());
    // The after-release actions are hooked up for a newly taught ability alone. One the host
    // already knew still takes the priority and release setting below, but gets no subscription.
    if (ability == nullptr) {
      ability = abilities->LearnReleasableAbility(asset);
      if (ability == nullptr) return;
      if (config.affterReleaseActions.IsValid()) {
        ability->OnFinishReleaseEvent.Add(AfterRelease());
        m_subscribed = true;
      }
    }
    releasableAbility = ability;
    ability->releasablePriority = config.releasablePriority;
    ability->EnableRelese(!config.disableRelease);
  }
  void OnDisable() override {
    ReleasableAbility* ability = releasableAbility.Get();
    // Forgotten before the calls below, so that a second OnDisable, even one made from inside
    // them, returns early.
    releasableAbility = nullptr;
    if (ability == nullptr) return;
    // Must come before the removal from the manager, after which the ability pointer may no longer
    // be used.
    if (m_subscribed) ability->OnFinishReleaseEvent.Remove(AfterRelease());
    m_subscribed = false;
    AgentEntity* host = ability->hostAgent();
    if (AbilityManager* abilities = host ? host->abilityManager() : nullptr) abilities->RemoveReleasableAbility(ability);
  }

 private:
  // Equal to every other made by this instance, so that the removal finds it.
  fw::Delegate<void(bool)> AfterRelease() {
    std::weak_ptr<const char> life = m_life;
    return fw::Delegate<void(bool)>::Keyed({this, 0}, [this, life](bool finish) {
      // The order of the tests matters: the token, a copy held by the lambda, shows whether this
      // instance still exists, and effectHandle is a member that may be read only if it does. A
      // release that did not finish runs nothing.
      if (!finish || life.expired() || effectHandle == nullptr) return;
      // The actions may end this effect: the handle, and its context, stay
      // alive until they return.
      const std::shared_ptr<EffectHandle> keep = effectHandle->shared_from_this();
      ConfigOf<LearnAbilityEffect>(*this).affterReleaseActions.Run(keep->context);
    });
  }

  AbilityRef releasableAbility;
  bool m_subscribed = false;
  // Carries no data. This instance is its one owner, so the weak copies in the delegates expire
  // with the instance.
  std::shared_ptr<const char> m_life = std::make_shared<const char>();
};

class TauntIns : public EffectItemIns {
 public:
  void OnActive() override {
    AgentEntity* host = hostAgent();
    ReleaseAbilityBehavior* behavior = host ? host->releaseAbilityBehavior() : nullptr;
    AgentEntity* enemy = behavior ? ConfigOf<TauntEffect>(*this).target.GetAgent(context()) : nullptr;
    if (enemy == nullptr) return;
    behavior->lockedEnemy = enemy;
    // Tracked apart from the lock: a host without a state behavior still gets its enemy locked,
    // and then has no flag to take back.
    if (AgentStateBehavior* state = host->agentState()) {
      state->AddFlagState(AgentFlagState::DisableReleaseLittleSkill);
      m_addedFlag = true;
    }
    m_locked = true;
  }
  // Ends whatever lock is set, also one a later taunt made.
  void OnDisable() override {
    AgentEntity* host = hostAgent();
    if (m_locked && host && host->releaseAbilityBehavior()) host->releaseAbilityBehavior()->lockedEnemy = nullptr;
    if (m_addedFlag && host && host->agentState()) host->agentState()->RemoveFlagState(AgentFlagState::DisableReleaseLittleSkill);
    m_locked = false;
    m_addedFlag = false;
  }

 private:
  bool m_locked = false;
  bool m_addedFlag = false;
};

}  // namespace

std::unique_ptr<EffectItemIns> AppointedAbilityEffect::GetEffectIns() const {
  return std::make_unique<AppointedAbilityIns>();
}
std::unique_ptr<EffectItemIns> DisableAbilityEffect::GetEffectIns() const {
  return std::make_unique<DisableAbilityIns>();
}
std::unique_ptr<EffectItemIns> LearnAbilityEffect::GetEffectIns() const { return std::make_unique<LearnAbilityIns>(); }
std::unique_ptr<EffectItemIns> TauntEffect::GetEffectIns() const { return std::make_unique<TauntIns>(); }

}  // namespace GameLogic
