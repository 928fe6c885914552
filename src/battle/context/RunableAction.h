// The runnable action core: an action list (`RunableActionList`) of action sets
// (`ActionSetConfig`), each an optional condition, an optional delay and its
// actions, held inline, in shared assets or taken from the context's variable
// configs. Authored records are shared by every run and never changed by one;
// the core owns nothing between runs except a delayed set's task, which owns a
// copy of the set and a child of the context it was scheduled in until it runs
// or its world's timer goes. Main thread only, inside a world tick.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "battle/context/ActionInterfaces.h"
#include "config/GameConfigAsset.h"
#include "framework/data/AssetReader.h"

namespace GameLogic {

class RunableActionReference;

// Shared actions make a graph, and a graph can ask for more runs than any host
// can make (40 levels each running the one below twice ask for 2^40). One
// top-level run with every run nested in it makes at most this many action
// runs; past it, the rest of that run is skipped with one logged error. The
// authored content plays far below it.
inline constexpr std::uint64_t kMaxNestedActionRuns = 1'000'000;

// Marks a top-level run of actions: the outermost scope alive starts a new
// budget. A set run outside any scope makes its own. Battle thread only.
class ActionRunScope {
 public:
  ActionRunScope();
  ~ActionRunScope();
  ActionRunScope(const ActionRunScope&) = delete;
  ActionRunScope& operator=(const ActionRunScope&) = delete;

  // Counts one run of `action` in the top-level run; false once the budget is
  // spent (the first refusal is logged with `where`, the context's name).
  static bool Take(std::string_view where, const IRunableAction& action);
};

// One action slot of a set.
class RunableActionConfig {
 public:
  fw::AssetRef<RunableActionReference> reference;
  fw::AssetRef<IRunableAction> action;
  // Above 0 the action comes from the context's variable configs.
  std::int32_t index = 0;

  // The action the slot names, or null.
  IRunableAction* GetAction(const InvokeContext& context) const;
  void Run(InvokeContext& context) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("reference", self.reference);
    v("action", self.action);
    v("index", self.index);
  }
};

// One action shared by many sets.
class RunableActionReference : public GameConfigAsset {
 public:
  fw::AssetRef<IRunableAction> action;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("action", self.action);
  }
};

class ActionSetConfig {
 public:
  // Seconds of game time; 0 or below runs at once in the caller's context.
  float delayTime = 0.0f;
  fw::AssetRef<IActionCondition> actionCondition;
  std::vector<RunableActionConfig> actions;
  std::vector<fw::AssetRef<IRunableAction>> actionList;

  bool IsValid() const { return !actions.empty() || !actionList.empty(); }
  // Now, or after the delay on the active world's timer in a child context.
  void Run(InvokeContext& context) const;
  // Tests the condition, then runs every action; a failing action is logged
  // and the others still run. A failing condition reaches the caller.
  void RunActions(InvokeContext& context) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("delayTime", self.delayTime);
    v("actionCondition", self.actionCondition);
    v("actions", self.actions);
    v("actionList", self.actionList);
  }
};

// One set shared by many lists.
class RunableActionAsset : public GameConfigAsset {
 public:
  ActionSetConfig action;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("action", self.action);
  }
};

// One set slot of a list.
class RunableActionRefrence {
 public:
  fw::AssetRef<RunableActionAsset> actionAsset;
  ActionSetConfig action;
  // Above 0 the set comes from the context's variable configs.
  std::int32_t index = 0;

  // The set the slot names, or null.
  const ActionSetConfig* GetActionConfig(const InvokeContext& context) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("actionAsset", self.actionAsset);
    v("action", self.action);
    v("index", self.index);
  }
};

class RunableActionList {
 public:
  std::vector<ActionSetConfig> actions;
  std::vector<RunableActionRefrence> actionList;

  static RunableActionList Create() { return {}; }
  void AddAction(const ActionSetConfig& set);
  bool IsValid() const { return !actions.empty() || !actionList.empty(); }

  // The forms with a target or states set them for the run and put back what
  // they changed on every way out, a failure that reaches the caller included.
  void RunActions(InvokeContext& context) const;
  void RunActions(InvokeContext& context, GameEntity* currentTarget) const;
  void RunActions(InvokeContext& context, ContextState addContextStates) const;
  void RunActions(InvokeContext& context, ContextState addContextStates, GameEntity* currentTarget) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("actions", self.actions);
    v("actionList", self.actionList);
  }
};

// A list bound to a child of the context it was handed over in, to run later.
// It keeps its own copy of the list, so it may outlive the authored record.
class ActionClosure {
 public:
  ActionClosure() = default;
  ActionClosure(const RunableActionList& list, const InvokeContext& context)
      : action(list), context(InvokeContext::FromParent(context)) {}

  RunableActionList action;
  InvokeContext context;

  void Run();
};

}  // namespace GameLogic
