// Hot paths of the flow-control actions: one visit of 100 agents, half of them
// hostile, running a trivial action on each match, and a branch over a
// sequence of three trivial actions; both without allocations once warm.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "CountAction.h"
#include "HeadlessBattle.h"
#include "battle/actions/FlowControlActions.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/world/EntityManager.h"
#include "battle/level/GlobalGameConfig.h"

namespace {

using namespace GameLogic;

using bench::CountAction;

// A condition that holds for any context, so the branch always takes its true side and the check
// costs next to nothing. It has no state, hence the empty field visitor.
struct Always : IActionCondition {
  bool Check(const InvokeContext&) override { return true; }
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

// Wraps the actions into a list with a single action set, the shape in which the flow-control
// actions take their children. The vector is taken by value and moved on, so a caller's shared
// pointer stays usable for reading its counter.
RunableActionList Calls(std::vector<fw::AssetRef<IRunableAction>> actions) {
  ActionSetConfig set;
  set.actionList = std::move(actions);
  RunableActionList list;
  list.actions.push_back(std::move(set));
  return list;
}

// A host of camp 0 and 100 agents, every other one of camp 1.
struct Battle : bench::HeadlessBattle {
  Battle() {
    // A function-local static runs the registration once per process, although both benchmarks
    // build a Battle. The comma operator turns the call into a value to initialise it with.
    static const bool registered = (RegisterBattleConfigClasses(), true);
    (void)registered;
    // One config is shared by the host and the 100 agents; only the camp differs between them.
    auto config = std::make_shared<AgentConfig>();
    config->characterConfig = std::make_shared<CharacterConfig>();
    config->SetProperty(AgentPropertyType::MaxHp, 100.0f);
    host = Make(config, 0);
    // Even i joins the host's camp 0 and odd i camp 1, so 50 of the 100 agents are hostile to the
    // host.
    for (int i = 0; i < 100; ++i) Make(config, i % 2);
    // The benchmarks here never tick the world, so the entity manager's late update is called by
    // hand once the agents exist and before an action visits them.
    world->entityManager()->LateUpdate();
  }
  AgentEntity* Make(const std::shared_ptr<AgentConfig>& config, int camp) {
    CreateAgentArg arg;
    arg.camp = camp;
    return world->agentManager()->CreateAgent(arg, config);
  }
  AgentEntity* host = nullptr;
};

void BM_ToAllAgentAction100(benchmark::State& state) {
  Battle battle;
  auto count = std::make_shared<CountAction>();
  ToAllAgentAction action;
  action.agentFilterArg = std::make_shared<AgentTargetFilter>(CampRalation::Hostile);
  action.action = Calls({count});
  InvokeContext context(battle.host, "bench");
  // An untimed run before the counter is read, so what only a first run allocates is not reported.
  action.Run(context);
  const long long before = bench::t_allocations;
  for (auto _ : state) action.Run(context);
  bench::ReportAllocations(state, before, true);
  benchmark::DoNotOptimize(count->runs);
}
BENCHMARK(BM_ToAllAgentAction100);

void BM_BranchOverSequenceOfThree(benchmark::State& state) {
  Battle battle;
  auto count = std::make_shared<CountAction>();
  auto sequence = std::make_shared<SequentiallyRunAction>();
  // The same action object stands three times in one list. A run goes from the branch to its true
  // list, from there into the sequence, and through these three entries.
  sequence->actions = {Calls({count, count, count})};
  BranchControlAction branch;
  branch.condition = std::make_shared<Always>();
  branch.trueAction = Calls({sequence});
  InvokeContext context(battle.host, "bench");
  const long long before = bench::t_allocations;
  for (auto _ : state) branch.Run(context);
  bench::ReportAllocations(state, before, true);
  // Reading the counter after the loop keeps the actions' effect observable to the optimiser.
  benchmark::DoNotOptimize(count->runs);
}
BENCHMARK(BM_BranchOverSequenceOfThree);

}  // namespace

BENCHMARK_MAIN();
