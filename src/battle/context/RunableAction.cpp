/*
 * Resolves authored action slots to actions and runs them in order, at once or through the world's
 * timer. A list runs its sets, each set checks its condition and runs its actions, and an action
 * may run further lists on the same context. A per-thread budget shared by all nested runs bounds
 * that recursion, and a failing action is logged without stopping the ones after it. The list
 * overloads change the target or state bits for one run and then put them back.
 */
#include "battle/context/RunableAction.h"

#include <exception>
#include <typeinfo>
#include <utility>

#include "battle/world/GameDebug.h"
#include "battle/world/GameWorld.h"
#include "battle/world/SceneConfigAsset.h"

namespace GameLogic {

namespace {

// Puts back the context fields a run changed, however the run ends.
class ContextRestore {
 public:
  ContextRestore(InvokeContext& context, bool state, bool target)
      : m_context(context),
        m_state(context.contextState),
        m_target(context.currentTarget()),
        m_restoreState(state),
        m_restoreTarget(target) {}
  ~ContextRestore() {
    if (m_restoreState) m_context.contextState = m_state;
    if (m_restoreTarget) m_context.SetCurrentTarget(m_target);
  }
  ContextRestore(const ContextRestore&) = delete;
  ContextRestore& operator=(const ContextRestore&) = delete;

 private:
  InvokeContext& m_context;
  std::int32_t m_state;
  GameEntity* m_target;
  bool m_restoreState;
  bool m_restoreTarget;
};

// Inline sets run before the slots, and a slot that resolves to nothing is skipped silently. A
// delayed set only schedules itself here, so the sets after it do not wait for it.
void RunSets(const RunableActionList& list, InvokeContext& context) {
  for (const ActionSetConfig& set : list.actions) set.Run(context);
  for (const RunableActionRefrence& slot : list.actionList) {
    if (const ActionSetConfig* set = slot.GetActionConfig(context)) set->Run(context);
  }
}

// Runs one action of a set; a failure is logged and stays here.
template <class F>
void Guarded(const InvokeContext& context, F&& run) {
  try {
    run();
  } catch (const std::exception& e) {
    GameDebug::ErrorLog("ActionSetConfig.RunActions Error in {0} {1}", context.displayName, e.what());
  } catch (...) {
    GameDebug::ErrorLog("ActionSetConfig.RunActions Error in {0} {1}", context.displayName, "unknown failure");
  }
}

// Shared by all scopes open on the thread: depth counts them, runs counts the actions started
// since the outermost one opened, and spent stays set until the next outermost scope.
struct RunBudget {
  std::uint32_t depth = 0;
  std::uint64_t runs = 0;
  bool spent = false;
};
thread_local RunBudget t_budget;

// The registered name of an action's class, for the budget's error.
const char* ActionName(const IRunableAction& action) {
  // typeid on a polymorphic reference gives the action's own class, not the interface.
  const fw::ClassRegistry::ClassInfo* info = fw::ClassRegistry::Find(typeid(action));
  return info ? info->fullName.c_str() : "an action";
}

void WarnMissing(const InvokeContext& context) {
  GameDebug::WarningLog("ActionSetConfig.RunActions item is nil {0}", context.displayName);
}

// The first variable config of kind T in the context, or null.
template <class T>
T* VariableConfig(const InvokeContext& context) {
  const VariableConfigContext* configs = context.FindData<VariableConfigContext>();
  return configs ? configs->GetConfig<T>().get() : nullptr;
}

}  // namespace

// A positive index wins over the reference, and the reference over the inline action. There is no
// falling back: an index without a matching asset gives null even when an inline action is
// present.
IRunableAction* RunableActionConfig::GetAction(const InvokeContext& context) const {
  if (index > 0) {
    // Any positive index takes the first asset of the kind.
    const RunableActionReference* asset = VariableConfig<RunableActionReference>(context);
    return asset ? asset->action.get() : nullptr;
  }
  if (reference) return reference->action.get();
  return action.get();
}

void RunableActionConfig::Run(InvokeContext& context) const {
  if (IRunableAction* resolved = GetAction(context)) resolved->Run(context);
}

// Same precedence as GetAction, but null can come only from a positive index, since the inline set
// is always there to return.
const ActionSetConfig* RunableActionRefrence::GetActionConfig(const InvokeContext& context) const {
  if (index > 0) {
    const RunableActionAsset* asset = VariableConfig<RunableActionAsset>(context);
    return asset ? &asset->action : nullptr;
  }
  if (actionAsset) return &actionAsset->action;
  return &action;
}

void ActionSetConfig::Run(InvokeContext& context) const {
  if (!IsValid()) return;
  // Written as a negation so that a NaN delay also runs at once instead of reaching the timer.
  if (!(delayTime > 0.0f)) {
    RunActions(context);
    return;
  }
  GameWorld* world = context.world();
  // Only a delayed set needs a world; without one it is dropped with an error, while an immediate
  // set has already run above.
  if (world == nullptr || world->isDisposed()) {
    GameDebug::ErrorLog("ActionSetConfig.Run no active world for the delayed set of {0}", context.displayName);
    return;
  }
  // The task owns a copy of the set, so an asset unloaded meanwhile is never
  // reached, and a child context, which holds its entities weakly.
  world->timer().AddDelayAction(delayTime, 0.0f,
                                [set = *this, child = InvokeContext::FromParent(context)]() mutable {
                                  set.RunActions(child);
                                });
}

// Only the outermost scope resets the count, so an action that runs another list goes on spending
// the same budget.
ActionRunScope::ActionRunScope() {
  if (t_budget.depth++ == 0) {
    t_budget.runs = 0;
    t_budget.spent = false;
  }
}

ActionRunScope::~ActionRunScope() { --t_budget.depth; }

// Counts a run before it starts, so an action that throws has still used one. The run numbered
// kMaxNestedActionRuns is allowed and the next is refused. The error is logged once; after that
// each request fails quickly, which lets all the nested sets unwind.
bool ActionRunScope::Take(std::string_view where, const IRunableAction& action) {
  if (t_budget.spent) return false;
  if (++t_budget.runs <= kMaxNestedActionRuns) return true;
  t_budget.spent = true;
  GameDebug::ErrorLog("ActionSetConfig.RunActions stopped in {0}: {1} asks for more than {2} nested action runs", where,
                      ActionName(action), static_cast<std::int64_t>(kMaxNestedActionRuns));
  return false;
}

void ActionSetConfig::RunActions(InvokeContext& context) const {
  ActionRunScope scope;
  if (actionCondition && !actionCondition->Check(context)) return;
  for (const RunableActionConfig& slot : actions) {
    // Only a slot with nothing authored is warned about; one whose index or reference resolves to
    // null is passed over silently below.
    if (!slot.reference && !slot.action && slot.index <= 0) {
      WarnMissing(context);
      continue;
    }
    // A return inside the lambda leaves only the lambda, so this flag carries the refusal out and
    // ends the whole set.
    bool stop = false;
    Guarded(context, [&] {
      IRunableAction* resolved = slot.GetAction(context);
      if (resolved == nullptr) return;
      if (!ActionRunScope::Take(context.displayName, *resolved)) {
        stop = true;
        return;
      }
      resolved->Run(context);
    });
    if (stop) return;
  }
  for (const fw::AssetRef<IRunableAction>& entry : actionList) {
    if (!entry) {
      WarnMissing(context);
      continue;
    }
    if (!ActionRunScope::Take(context.displayName, *entry)) return;
    Guarded(context, [&] { entry->Run(context); });
  }
}

// The copy goes into actionList, so it runs after the inline sets, whenever those were added.
void RunableActionList::AddAction(const ActionSetConfig& set) {
  RunableActionRefrence slot;
  slot.action = set;
  actionList.push_back(std::move(slot));
}

void RunableActionList::RunActions(InvokeContext& context) const { RunSets(*this, context); }

// A null target is applied too: the run then has no current target, and the earlier one returns
// afterwards.
void RunableActionList::RunActions(InvokeContext& context, GameEntity* currentTarget) const {
  ContextRestore restore(context, false, true);
  context.SetCurrentTarget(currentTarget);
  RunSets(*this, context);
}

// The whole state is put back, not just the added bits: a state of 2 becomes 3 with IsAoe and is 2
// again afterwards, whatever the actions changed in it.
void RunableActionList::RunActions(InvokeContext& context, ContextState addContextStates) const {
  ContextRestore restore(context, true, false);
  context.AddState(static_cast<std::int32_t>(addContextStates));
  RunSets(*this, context);
}

void RunableActionList::RunActions(InvokeContext& context, ContextState addContextStates,
                                   GameEntity* currentTarget) const {
  ContextRestore restore(context, true, true);
  context.SetCurrentTarget(currentTarget);
  context.AddState(static_cast<std::int32_t>(addContextStates));
  RunSets(*this, context);
}

void ActionClosure::Run() { action.RunActions(context); }

SceneBoundaryActions::SceneBoundaryActions() : m_list(std::make_unique<RunableActionList>()) {}

// Copies the list itself, so that two objects never share one and editing either leaves the other
// alone.
SceneBoundaryActions::SceneBoundaryActions(const SceneBoundaryActions& other)
    : m_list(std::make_unique<RunableActionList>(*other.m_list)) {}

SceneBoundaryActions& SceneBoundaryActions::operator=(const SceneBoundaryActions& other) {
  *m_list = *other.m_list;
  return *this;
}

SceneBoundaryActions::~SceneBoundaryActions() = default;

nlohmann::json SceneBoundaryActions::WriteJson() const { return fw::json_detail::ToJson(*m_list); }

void SceneBoundaryActions::ReadJson(const nlohmann::json& in, const fw::JsonPath& path) {
  fw::json_detail::FromJson(in, *m_list, path);
}

}  // namespace GameLogic
