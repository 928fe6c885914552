#include "battle/actions/FlowControlActions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <utility>
#include <stdexcept>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "config/GameLogicClass.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameWorld.h"
#include "battle/world/Timer.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

namespace {

// An authored number as a count: its fraction dropped, NaN 0, and out-of-range
// values held at the int32 bounds instead of overflowing.
std::int32_t WholePart(float value) {
  if (std::isnan(value)) return 0;
  constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
  if (value >= kMax) return std::numeric_limits<std::int32_t>::max();
  if (value <= -kMax) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// The actions that draw or schedule need the battle they run in; without one the
// action fails, and the set that holds it logs the failure with its context.
GameWorld& WorldOf(const InvokeContext& context, const char* action) {
  GameWorld* world = context.world();
  if (world == nullptr) throw std::runtime_error(std::string(action) + " needs an active world");
  return *world;
}

// The runs of one ContinuousRunAction run still to come, with their own copy
// of the list, so an asset unloaded meanwhile is never reached, and one copy of
// the context, which holds its entities by reference. One timer task at a time
// stands for them, at the next due time, so a count far past what the duration
// holds costs no more tasks than a small one. Each task makes every run due at
// its time and schedules the next time before it runs any, in the order that
// the task of its first run had: the order one task per run, all scheduled at
// once, would give.
struct RepeatRun {
  RepeatRun(const RunableActionList& list_, const InvokeContext& context_) : list(list_), context(context_) {}

  RunableActionList list;
  InvokeContext context;
  Timer* timer = nullptr;
  float start = 0.0f;
  // Average: run i is due at start + i * step.
  float step = 0.0f;
  std::int32_t count = 0;
  std::int32_t next = 0;
  // Random: the runs of each drawn due time, by its timer key.
  std::map<double, std::pair<float, std::int64_t>> drawn;
  bool average = true;
};

// A due time as the timer makes it from a delay after `start`.
float DueAfter(float start, float delay) { return fw::FloatUtil::Round(start + delay, Timer::Time_Precision); }
double DueKey(float due) { return fw::FloatUtil::RoundToDouble(due, Timer::Time_Precision); }

float AverageDue(const RepeatRun& run, std::int32_t i) { return DueAfter(run.start, static_cast<float>(i) * run.step); }

void RunRepeats(const std::shared_ptr<RepeatRun>& run);

bool HasRepeats(const RepeatRun& run) { return run.average ? run.next < run.count : !run.drawn.empty(); }

float NextDue(const RepeatRun& run) { return run.average ? AverageDue(run, run.next) : run.drawn.begin()->second.first; }

void ScheduleRepeats(const std::shared_ptr<RepeatRun>& run, bool first) {
  if (!HasRepeats(*run)) return;
  auto task = [run] { RunRepeats(run); };
  if (first) {
    // As the first of one task per run would have been.
    Timer::TaskHandle handle = run->timer->AddDelayAction(0.0f, 0.0f, task);
    run->timer->ResetTime(handle, NextDue(*run));
  } else {
    run->timer->AddFollowingAction(NextDue(*run), task);
  }
}

void RunRepeats(const std::shared_ptr<RepeatRun>& run) {
  std::int64_t runs = 0;
  if (run->average) {
    const double key = DueKey(AverageDue(*run, run->next));
    while (run->next < run->count && DueKey(AverageDue(*run, run->next)) == key) {
      ++run->next;
      ++runs;
    }
  } else {
    runs = run->drawn.begin()->second.second;
    run->drawn.erase(run->drawn.begin());
  }
  ScheduleRepeats(run, false);
  // The runs of one due time are one top-level run: a count past what the
  // duration holds meets the nested-run budget here.
  ActionRunScope scope;
  for (std::int64_t i = 0; i < runs; ++i) run->list.RunActions(run->context);
}

// Appended exclusions leave the selector on every way out, a failing pick
// included; they are found by identity, so the authored entries stay whatever
// they are.
class BorrowedExclusions {
 public:
  explicit BorrowedExclusions(AgentSelectorConditions& conditions) : m_conditions(conditions) {}
  ~BorrowedExclusions() {
    std::erase_if(m_conditions, [this](const fw::AssetRef<IAgentSelectorCondition>& c) {
      return std::find(m_added.begin(), m_added.end(), c.get()) != m_added.end();
    });
  }
  BorrowedExclusions(const BorrowedExclusions&) = delete;
  BorrowedExclusions& operator=(const BorrowedExclusions&) = delete;

  void Exclude(std::uint32_t entityId) {
    auto exclusion = std::make_shared<ExcludedSpecificAgentAgentSelectorCondition>();
    exclusion->excludedAgent = entityId;
    m_added.push_back(exclusion.get());
    m_conditions.push_back(std::move(exclusion));
  }

 private:
  AgentSelectorConditions& m_conditions;
  std::vector<const IAgentSelectorCondition*> m_added;
};

// The copy of the agent list a visit walks, one per nesting level and kept, so
// that a visit allocates nothing once its level has been reached and a visit
// started from a served agent's actions leaves the outer copy alone. The
// pointers live no longer than the visit: entities are disposed only at the end
// of the tick.
class AgentVisit {
 public:
  AgentVisit() {
    if (s_depth == s_levels.size()) s_levels.push_back(std::make_unique<std::vector<AgentEntity*>>());
    m_agents = s_levels[s_depth++].get();
    m_agents->clear();
  }
  ~AgentVisit() { --s_depth; }
  AgentVisit(const AgentVisit&) = delete;
  AgentVisit& operator=(const AgentVisit&) = delete;

  std::vector<AgentEntity*>& agents() { return *m_agents; }

 private:
  std::vector<AgentEntity*>* m_agents;
  static inline std::vector<std::unique_ptr<std::vector<AgentEntity*>>> s_levels;
  static inline std::size_t s_depth = 0;
};

}  // namespace

void BranchControlAction::Run(InvokeContext& context) {
  if (!condition) return;
  (condition->Check(context) ? trueAction : falseAction).RunActions(context);
}

void ContinuousRunAction::Run(InvokeContext& context) {
  const std::int32_t n = WholePart(count.GetFloat(context));
  if (n <= 0) return;
  if (n == 1) {
    action.RunActions(context);
    return;
  }
  const float d = duration.GetFloat(context);
  action.RunActions(context);
  if (!(d > 0.0f)) return;
  GameWorld& world = WorldOf(context, "ContinuousRunAction");
  if (distribution != Distribution::Average && distribution != Distribution::Random) return;
  // More runs than the timer has due times in the duration share them.
  const double dueTimes = static_cast<double>(d) * 1e5 + 1.0;
  if (static_cast<double>(n) > dueTimes) {
    GameDebug::ErrorLog("ContinuousRunAction in {0}: a count of {1} is more than the {2} due times of {3} s",
                          context.displayName, n, static_cast<std::int64_t>(dueTimes), d);
  }
  // A plain copy, not a child: the tasks read and write the same blackboard and
  // typed data as the run that scheduled them.
  auto run = std::make_shared<RepeatRun>(action, context);
  run->timer = &world.timer();
  run->start = world.timer().gameTime().currentTime;
  run->count = n;
  if (distribution == Distribution::Average) {
    run->step = fw::FloatUtil::Divide(d, static_cast<float>(n));
  } else {
    // Every draw now, in order, as one task per run drew them; equal times
    // keep only their number, as their runs are alike.
    run->average = false;
    for (std::int32_t i = 0; i < n; ++i) {
      const float due = DueAfter(run->start, world.GetRandom(0.0f, d));
      auto [at, added] = run->drawn.try_emplace(DueKey(due), due, 0);
      at->second.second += 1;
    }
  }
  ScheduleRepeats(run, true);
}

void RandomlyRunAction::Run(InvokeContext& context) {
  if (actions.empty()) return;
  std::size_t chosen = 0;
  if (actions.size() >= 2) {
    const auto k = static_cast<std::int32_t>(std::min<std::size_t>(actions.size(), std::numeric_limits<std::int32_t>::max()));
    chosen = static_cast<std::size_t>(WorldOf(context, "RandomlyRunAction").GetRandom(0, k));
  }
  actions[chosen].Run(context);
}

void RunOnceCmdAction::Run(InvokeContext& context) {
  const std::string key = identityKey.empty() ? std::string(kRunOnceActionsKey) : identityKey;
  if (!context.GetValue(key).IsNull()) return;
  context.SetValue(key, GameDataValue(std::int32_t{1}));
  action.RunActions(context);
}

void SequentiallyRunAction::Run(InvokeContext& context) {
  for (const RunableActionList& list : actions) list.RunActions(context);
}

std::int32_t MultipleTargetsAction::Count(const InvokeContext& context) const {
  if (!randomCount) return WholePart(maxCount.GetFloat(context));
  const std::int32_t lo = WholePart(minCount.GetFloat(context));
  const std::int32_t hi = WholePart(maxCount.GetFloat(context));
  const std::int32_t end = hi == std::numeric_limits<std::int32_t>::max() ? hi : hi + 1;
  return WorldOf(context, "MultipleTargetsAction").GetRandom(std::min(lo, hi), end);
}

void MultipleTargetsAction::Run(InvokeContext& context) {
  const std::int32_t count = Count(context);
  std::vector<platform::engine::ObjectRef<AgentEntity>> picks;
  {
    BorrowedExclusions exclusions(targetSelector.excludedConditions);
    for (std::int32_t i = 0; i < count; ++i) {
      AgentEntity* agent = targetSelector.GetAgent(context);
      if (agent == nullptr) continue;
      picks.emplace_back(agent);
      exclusions.Exclude(agent->entityId());
    }
  }
  if (picks.empty()) {
    fallback.RunActions(context, ContextState::IsAoe, context.hostAgent());
    return;
  }
  for (const auto& pick : picks) {
    if (AgentEntity* agent = pick.Get()) action.RunActions(context, ContextState::IsAoe, agent);
  }
}

void ToAllAgentAction::Run(InvokeContext& context) {
  AgentManager* manager = WorldOf(context, "ToAllAgentAction").agentManager();
  if (manager == nullptr || !agentFilterArg) return;
  AgentVisit visit;
  manager->GetAllAgents(&visit.agents());
  // The acting entity and the host agent are looked up once and again after
  // each run, the only place they can change: a look-up per candidate is most
  // of a visit's cost.
  InvokeContext::Acting acting = context.acting();
  float served = 0.0f;
  for (AgentEntity* agent : visit.agents()) {
    if (!agentFilterArg->FilterAgent(agent, context, acting.entity, acting.hostAgent)) continue;
    action.RunActions(context, agent);
    acting = context.acting();
    served += 1.0f;
    if (countLimit > 0.0f && served >= countLimit) return;
  }
}

void SetCurrentTargetAndRunAction::Run(InvokeContext& context) {
  if (!actions.IsValid()) return;
  actions.RunActions(context, currentTarget.GetAgent(context));
}

void RegisterFlowControlActions() {
  RegisterGameLogicClass<BranchControlAction, IRunableAction>("BranchControlAction");
  RegisterGameLogicClass<ContinuousRunAction, IRunableAction>("ContinuousRunAction");
  RegisterGameLogicClass<RandomlyRunAction, IRunableAction>("RandomlyRunAction");
  RegisterGameLogicClass<RunOnceCmdAction, IRunableAction>("RunOnceCmdAction");
  RegisterGameLogicClass<SequentiallyRunAction, IRunableAction>("SequentiallyRunAction");
  RegisterGameLogicClass<MultipleTargetsAction, IRunableAction>("MultipleTargetsAction");
  RegisterGameLogicClass<ToAllAgentAction, IRunableAction>("ToAllAgentAction");
  RegisterGameLogicClass<SetCurrentTargetAndRunAction, IRunableAction>("SetCurrentTargetAndRunAction");
}

}  // namespace GameLogic
