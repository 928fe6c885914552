// The authored choice of one agent: a target filter and exclusion conditions
// remove candidates, priority conditions keep the best-scoring group, and a rule
// picks one of what is left. Members are read-only records shared by every
// selection. A selection copies its candidates into scratch lists of its own
// nesting level, reused from call to call, so it allocates nothing in steady
// state, and a selection started from inside another (through authored data)
// leaves the outer one's lists untouched. Main thread only, inside a world tick.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/actions/Selectors.h"
#include "battle/agents/AgentConfig.h"
#include "battle/agents/AgentFlagState.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/agents/FightPropertyBehavior.h"

namespace GameLogic {

class IAgentSelectorCondition : public fw::JsonSerializable {
 public:
  // True keeps the candidate.
  virtual bool CheckIsOk(AgentEntity* agent, const InvokeContext& context) = 0;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

class IAgentSelectorPriorityCondition : public fw::JsonSerializable {
 public:
  virtual std::int32_t GetPriority(AgentEntity* agent, const InvokeContext& context) = 0;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

class ISingleAgentSelectorRule : public fw::JsonSerializable {
 public:
  // From a non-empty list; may give none.
  virtual AgentEntity* GetAgent(const std::vector<AgentEntity*>& agents, const InvokeContext& context) = 0;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

using AgentSelectorConditions = std::vector<fw::AssetRef<IAgentSelectorCondition>>;

class SingleAgentSelector : public fw::JsonSerializable {
 public:
  fw::AssetRef<AgentTargetFilter> filter;
  fw::AssetRef<ISingleAgentSelectorRule> selector;
  AgentSelectorConditions excludedConditions;
  std::vector<fw::AssetRef<IAgentSelectorPriorityCondition>> priorityConditions;

  // From the agents inside the active scene that pass `filter`.
  AgentEntity* GetAgent(const InvokeContext& context, const AgentSelectorConditions* addExcludedConditions = nullptr);
  // From the caller's list, which is only read (and may be the agent manager's
  // shared result). None when nothing qualifies.
  AgentEntity* GetAgent(const std::vector<AgentEntity*>& agents, const InvokeContext& context,
                        const AgentSelectorConditions* addExcludedConditions = nullptr);

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("filter", self.filter);
    v("selector", self.selector);
    v("excludedConditions", self.excludedConditions);
    v("priorityConditions", self.priorityConditions);
  }

 private:
  // One set per nesting level, made when a level is first reached and kept.
  struct Scratch {
    std::vector<AgentEntity*> candidates;
    std::vector<AgentEntity*> remainedAgents;
    std::vector<AgentEntity*> highPriorityAgents;
    // Wide, so that sums of extreme scores cannot overflow.
    std::int64_t currentHighestPriority = 0;
  };
  class Level;

  bool Keeps(AgentEntity* agent, const InvokeContext& context, const AgentSelectorConditions* added) const;
  AgentEntity* Choose(Scratch& scratch, const InvokeContext& context);

  static inline std::vector<std::unique_ptr<Scratch>> s_levels;
  static inline std::size_t s_depth = 0;
};

struct ExcludedSpecificAgentAgentSelectorCondition : IAgentSelectorCondition {
  // 0 excludes nobody.
  std::uint32_t excludedAgent = 0;
  bool CheckIsOk(AgentEntity* agent, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("excludedAgent", self.excludedAgent);
  }
};

// Resolved again for every candidate.
struct ExcludedAgentAgentSelectorCondition : IAgentSelectorCondition {
  AgentSelector excludedagent;
  bool CheckIsOk(AgentEntity* agent, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("excludedagent", self.excludedagent);
  }
};

struct ExcludedAgentWithStateAgentSelectorCondition : IAgentSelectorCondition {
  AgentFlagState agentState = AgentFlagState{};
  bool CheckIsOk(AgentEntity* agent, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("agentState", self.agentState);
  }
};

struct IncludeAgentWithStateAgentSelectorCondition : IAgentSelectorCondition {
  AgentFlagState agentState = AgentFlagState{};
  bool CheckIsOk(AgentEntity* agent, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("agentState", self.agentState);
  }
};

// None excludes nobody.
struct ExcludedAgentWithElementAgentSelectorCondition : IAgentSelectorCondition {
  ElementAttribute element = ElementAttribute::None;
  bool CheckIsOk(AgentEntity* agent, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("element", self.element);
  }
};

// hp fraction × priority, truncated toward zero: a negative priority favours
// the wounded.
struct HpPercentPriorityCondition : IAgentSelectorPriorityCondition {
  float priority = 0.0f;
  std::int32_t GetPriority(AgentEntity* agent, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("priority", self.priority);
  }
};

// The first item of the candidate's arm category; 0 when none matches.
struct ArmCategoryAgentPriorityCondition : IAgentSelectorPriorityCondition {
  struct Item {
    ArmCategory armCategory;
    std::int32_t priority = 0;
    template <class Self, class V>
    static void JsonFields(Self& self, V& v) {
      v("armCategory", self.armCategory);
      v("priority", self.priority);
    }
  };
  std::vector<Item> priorities;
  std::int32_t GetPriority(AgentEntity* agent, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("priorities", self.priorities);
  }
};

// Scores every candidate 0: what a charging candidate should score is not settled.
struct ChargingAgentPriorityCondition : IAgentSelectorPriorityCondition {
  std::int32_t priority = 0;
  std::int32_t GetPriority(AgentEntity* agent, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("priority", self.priority);
  }
};

// None when `origin` fails.
struct MaxOrMinDistanceAgentSelectorRule : ISingleAgentSelectorRule {
  PositionSelector origin;
  bool max = false;
  AgentEntity* GetAgent(const std::vector<AgentEntity*>& agents, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("origin", self.origin);
    v("max", self.max);
  }
};

// The max/min rules keep the earliest of equal values; a value that is not a
// number never wins.
struct MaxOrMinAtkPropertyAgentSelectorRule : ISingleAgentSelectorRule {
  bool max = false;
  AgentEntity* GetAgent(const std::vector<AgentEntity*>& agents, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("max", self.max);
  }
};

struct MaxOrMinPropertyAgentSelectorRule : ISingleAgentSelectorRule {
  AgentPropertyType propertyType = AgentPropertyType::None;
  bool max = false;
  AgentEntity* GetAgent(const std::vector<AgentEntity*>& agents, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("propertyType", self.propertyType);
    v("max", self.max);
  }
};

struct MaxOrMinHpAgentTargetSelectorRule : ISingleAgentSelectorRule {
  bool max = false;
  AgentEntity* GetAgent(const std::vector<AgentEntity*>& agents, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("max", self.max);
  }
};

// One integer draw in [0, count).
struct RandomAgentSelectorRule : ISingleAgentSelectorRule {
  AgentEntity* GetAgent(const std::vector<AgentEntity*>& agents, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

// The context's host agent, whatever the list holds.
struct SlefAgentSelectorRule : ISingleAgentSelectorRule {
  AgentEntity* GetAgent(const std::vector<AgentEntity*>& agents, const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

}  // namespace GameLogic
