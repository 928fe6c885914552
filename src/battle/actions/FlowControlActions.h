// The actions that shape how other action lists run: a branch, a repeat over
// time, a random pick, a once-per-context run, a sequence and a run per chosen
// agent. Like every action they are read-only authored records; the only work
// they leave behind is `ContinuousRunAction`'s timer task (one per run of it,
// whatever its count), which owns copies of the list and of the context
// (entities held weakly), so it may outlive the record, the host and the
// targets. `MultipleTargetsAction` borrows its
// selector's exclusion list for the length of one run. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/actions/FloatValueSelector.h"
#include "battle/context/RunableAction.h"
#include "battle/actions/Selectors.h"
#include "battle/actions/SingleAgentSelector.h"
#include "battle/agents/AgentTargetFilter.h"

namespace GameLogic {

// The marker `RunOnceCmdAction` uses when it names none.
inline constexpr const char* kRunOnceActionsKey = "RunOnceActionsKey";

struct BranchControlAction : IRunableAction {
  fw::AssetRef<IActionCondition> condition;
  RunableActionList trueAction;
  RunableActionList falseAction;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("condition", self.condition);
    v("trueAction", self.trueAction);
    v("falseAction", self.falseAction);
  }
};

enum class Distribution : std::int16_t { Average = 0, Random = 1 };

// Runs once now and, with a positive duration and a count of 2 or more, count
// times more over the duration: n + 1 runs in all. A count past the timer's
// due times in the duration is logged; its runs share them.
struct ContinuousRunAction : IRunableAction {
  RunableActionList action;
  FloatValueSelector count;
  FloatValueSelector duration;
  Distribution distribution = Distribution::Average;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("action", self.action);
    v("count", self.count);
    v("duration", self.duration);
    v("distribution", self.distribution);
  }
};

// Two or more entries cost one integer draw; one entry none.
struct RandomlyRunAction : IRunableAction {
  std::vector<RunableActionConfig> actions;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("actions", self.actions);
  }
};

// The marker goes into the context's own blackboard before the list runs, so
// the list cannot reach this action again and run it twice.
struct RunOnceCmdAction : IRunableAction {
  // Empty means kRunOnceActionsKey, shared by every action that leaves it empty.
  std::string identityKey;
  RunableActionList action;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("identityKey", self.identityKey);
    v("action", self.action);
  }
};

struct SequentiallyRunAction : IRunableAction {
  std::vector<RunableActionList> actions;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("actions", self.actions);
  }
};

// Picks up to a count of distinct agents, one selection each, and runs `action`
// on each as an area target; `fallback` on the host when none was picked. The
// picks are held by reference, so an agent gone before its turn is skipped.
struct MultipleTargetsAction : IRunableAction {
  SingleAgentSelector targetSelector;
  bool randomCount = false;
  FloatValueSelector minCount;
  FloatValueSelector maxCount;
  RunableActionList action;
  RunableActionList fallback;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("targetSelector", self.targetSelector);
    v("randomCount", self.randomCount);
    v("minCount", self.minCount);
    v("maxCount", self.maxCount);
    v("action", self.action);
    v("fallback", self.fallback);
  }

 private:
  std::int32_t Count(const InvokeContext& context) const;
};

// Visits the agents in the agent manager's order; without a filter nobody is
// served. A run allocates nothing once its nesting level has been reached.
struct ToAllAgentAction : IRunableAction {
  fw::AssetRef<AgentTargetFilter> agentFilterArg;
  // Above 0 the visit stops once this many were served, so 2.5 serves three.
  float countLimit = 0.0f;
  RunableActionList action;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("agentFilterArg", self.agentFilterArg);
    v("countLimit", self.countLimit);
    v("action", self.action);
  }
};

struct SetCurrentTargetAndRunAction : IRunableAction {
  AgentSelector currentTarget;
  RunableActionList actions;

  void Run(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("currentTarget", self.currentTarget);
    v("actions", self.actions);
  }
};

void RegisterFlowControlActions();

}  // namespace GameLogic
