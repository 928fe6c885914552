// Authored actions that change one agent: its flag states, fight properties,
// named counters and mana, its animation set and look, its death and its
// disappearance. Each picks its agent with an AgentSelector and does nothing
// when that yields none; numbers are read in the context at each run, and
// whole numbers drop their fraction. Shared, stateless records; main thread
// only, inside a world tick.
#pragma once

#include <string>
#include <vector>

#include "battle/actions/FloatValueSelector.h"
#include "battle/actions/Selectors.h"
#include "battle/agents/AgentAnimationConfig.h"
#include "battle/agents/AgentFlagState.h"
#include "battle/agents/FightPropertyBehavior.h"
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

// A positive value adds (up to the maximum), a negative one takes off (down to 0).
class AddManaAction : public IRunableAction {
 public:
  AgentSelector target;
  FloatValueSelector value;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("value", self.value);
  }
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

void RegisterAgentActions();

}  // namespace GameLogic
