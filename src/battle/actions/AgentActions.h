// Authored actions that change one agent: its releasable abilities, flag
// states, fight properties, shields, named counters and mana, its animation
// set and look, its death, its disappearance and its timeline behaviours. Each
// picks its agent with an AgentSelector (or its ability with an
// AbilitySelector) and does nothing when that yields none; numbers are read in
// the context at each run, and whole numbers drop their fraction. Shared,
// stateless records: what outlives a run (an after-release handler) holds its
// own copies. Main thread only, inside a world tick.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/actions/AbilitySelector.h"
#include "battle/actions/FloatValueSelector.h"
#include "battle/actions/Selectors.h"
#include "battle/agents/AgentAnimationConfig.h"
#include "battle/agents/AgentFlagState.h"
#include "battle/agents/FightPropertyBehavior.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/agents/TimeLineBehavior.h"
#include "presentation/config/AgentRepresentConfig.h"

namespace GameLogic {

// One count of the flag on (or, with `remove`, off).
class ActiveAgentStateCmdAction : public IRunableAction {
 public:
  AgentSelector target;
  AgentFlagState flagState{};
  bool remove = false;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("flagState", self.flagState);
    v("remove", self.remove);
  }
};

// Each entry's plain number is added, zeros skipped: `calcType` is not read,
// so a Percentage entry adds its number, not a share of the base value.
class AddAgentPropertiesAction : public IRunableAction {
 public:
  AgentSelector target;
  std::vector<AddPropertyConfig> properties;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("properties", self.properties);
  }
};

// Adds the value, 0 included; nothing for the None property.
class AddAgentPropertyCmdAction : public IRunableAction {
 public:
  AgentSelector target;
  AgentPropertyType propertyType = AgentPropertyType::None;
  FloatValueSelector value;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("propertyType", self.propertyType);
    v("value", self.value);
  }
};

// The fields shared by the counter actions.
class AgentCounterAction : public IRunableAction {
 public:
  AgentSelector target;
  std::string counterId;
  FloatValueSelector value;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("counterId", self.counterId);
    v("value", self.value);
  }
};

// The counter becomes the value's whole part.
class SetAgentCounterAction : public AgentCounterAction {
 public:
  void Run(InvokeContext& context) override;
};

// The value's whole part is added without a cap; the counter stays at 0 or above.
class AddAgentCounterAction : public AgentCounterAction {
 public:
  void Run(InvokeContext& context) override;
};

// The fields of the actions that add one number to an agent.
class AgentValueAction : public IRunableAction {
 public:
  AgentSelector target;
  FloatValueSelector value;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("value", self.value);
  }
};

// A shield of the value's whole part, priority 0; a negative shield is added too.
class AddArmorAction : public AgentValueAction {
 public:
  void Run(InvokeContext& context) override;
};

// A positive value adds (up to the maximum), a negative one takes off (down to 0).
class AddManaAction : public AgentValueAction {
 public:
  void Run(InvokeContext& context) override;
};

// The agent takes the animation set, and its view is rebuilt from the look.
class DeformationAction : public IRunableAction {
 public:
  AgentSelector target;
  fw::AssetRef<AgentAnimationConfig> agentAnimationConfig;
  // Handed to the view untouched.
  fw::AssetRef<view::AgentRepresentConfig> representConfig;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("agentAnimationConfig", self.agentAnimationConfig);
    v("representConfig", self.representConfig);
  }
};

// The field of the actions that only name their agent.
class AgentTargetAction : public IRunableAction {
 public:
  AgentSelector target;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
  }
};

// The agent dies, killed by the context's host agent (or nobody).
class DieAction : public AgentTargetAction {
 public:
  void Run(InvokeContext& context) override;
};

// One count of Disappeared; nothing here ever takes it off.
class DisappearAgentAction : public AgentTargetAction {
 public:
  void Run(InvokeContext& context) override;
};

// Teaches the agent the ability when it lacks it, then sets its priority and
// moves its enable count by one (each run, the known ability too). A newly
// learned ability gets the after-release actions: they run in a child of the
// teaching context after each finished release, for as long as the ability
// lives.
class LearnReleseAbilityAction : public IRunableAction {
 public:
  AgentSelector target;
  fw::AssetRef<ReleasableAbilityConfigAsset> abilityConfigAsset;
  std::int32_t releasablePriority = 0;
  bool enableRelese = false;
  ActionSetConfig affterReleaseActions;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("abilityConfigAsset", self.abilityConfigAsset);
    v("releasablePriority", self.releasablePriority);
    v("enableRelese", self.enableRelese);
    v("affterReleaseActions", self.affterReleaseActions);
  }

 private:
  fw::Delegate<void(bool)> AfterRelease(const InvokeContext& context) const;
};

class SetReleasableAbilityPriorityAction : public IRunableAction {
 public:
  AbilitySelector ability;
  std::int32_t priority = 0;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("ability", self.ability);
    v("priority", self.priority);
  }
};

// One count of enabling (or, with `enable` false, of disabling).
class SetReleasableAbilityEnableAction : public IRunableAction {
 public:
  AbilitySelector ability;
  bool enable = false;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("ability", self.ability);
    v("enable", self.enable);
  }
};

// One more coming release of the agent costs no MP.
class SetReleseAbilityNoManaCostAction : public AgentTargetAction {
 public:
  void Run(InvokeContext& context) override;
};

// Releases the ability at once at the target its host would pick for it;
// nothing without one.
class ReleaseReleasableAbilityEnableAction : public IRunableAction {
 public:
  AbilitySelector ability;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("ability", self.ability);
  }
};

// Starts a bare animation: the agent's animation of that type, or with None the
// authored one. The handler is not kept.
class DoAnimationAction : public IRunableAction {
 public:
  AgentSelector target;
  TimeLineArg arg;
  AnimationActionType animationActionType = AnimationActionType::None;
  AnimationActionConfig animationName;
  DirectorWrapMode wrapMode = DirectorWrapMode::Hold;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("arg", self.arg);
    v("animationActionType", self.animationActionType);
    v("animationName", self.animationName);
    v("wrapMode", self.wrapMode);
  }
};

// With `continueNext` the current behaviour ends as finished; otherwise it is
// stopped at `priority`, None counting as Normal.
class FinishCurrentAnimationAction : public IRunableAction {
 public:
  AgentSelector target;
  AnimationPriority priority = AnimationPriority::None;
  bool continueNext = false;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("priority", self.priority);
    v("continueNext", self.continueNext);
  }
};

void RegisterAgentActions();

}  // namespace GameLogic
