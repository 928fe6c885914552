// Hot paths of the action language: a 5-step number, 3 sets of 5 actions run at
// once, a position and a direction selector with offsets (all three with zero
// allocations), a delayed set scheduled and fired on the world's timer, and
// reading an asset of 1,000 actions.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "CountAction.h"
#include "HeadlessBattle.h"
#include "battle/actions/FloatGetters.h"
#include "battle/context/RunableAction.h"
#include "battle/actions/SelectorMembers.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "battle/level/GlobalGameConfig.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

using namespace GameLogic;

using bench::CountAction;

// Both the Battle fixture and BM_Read1000Actions call this, because a filter may run either
// without the other. The function-local static runs the lambda on the first call, so however often
// the library re-enters a benchmark the classes are registered once.
void Register() {
  static const bool done = [] {
    RegisterBattleConfigClasses();
    // This name has to match the "$type" written for the elements in BM_Read1000Actions.
    fw::ClassRegistry::Register<CountAction, IRunableAction>("ActionBench.CountAction");
    return true;
  }();
  (void)done;
}

struct Battle : bench::HeadlessBattle {
  Battle() {
    Register();
    auto config = std::make_shared<AgentConfig>();
    config->characterConfig = std::make_shared<CharacterConfig>();
    CreateAgentArg agent;
    host = world->agentManager()->CreateAgent(agent, config);
  }

  AgentEntity* host = nullptr;
};

// Needs no battle: the operands are constants and the context is a default one. The steps take
// expression types 0, 1, 2, 3 and 0 again, with operands 1.25, 2.25, 3.25, 4.25 and 5.25, starting
// from 1.5.
void BM_FloatValueSelector5Steps(benchmark::State& state) {
  FloatValueSelector number;
  number.value = 1.5f;
  for (int i = 0; i < 5; ++i) {
    auto operand = std::make_shared<ConstFloatGetter>();
    operand->value = 1.25f + static_cast<float>(i);
    number.expressions.push_back({static_cast<ExpressionType>(i % 4), operand});
  }
  const InvokeContext context;
  // Read after the setup, so the operands made above are not counted. There is no warm-up call, so
  // the first evaluation must be free of allocations too.
  const long long before = bench::t_allocations;
  for (auto _ : state) benchmark::DoNotOptimize(number.GetFloat(context));
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_FloatValueSelector5Steps);

void BM_ThreeSetsOfFiveActions(benchmark::State& state) {
  Battle battle;
  auto action = std::make_shared<CountAction>();
  RunableActionList list;
  for (int s = 0; s < 3; ++s) {
    ActionSetConfig set;
    // The same action object fills all 15 slots, so its one counter sees every run.
    for (int a = 0; a < 5; ++a) set.actionList.push_back(action);
    list.actions.push_back(set);
  }
  InvokeContext context(battle.host, "bench");
  const long long before = bench::t_allocations;
  for (auto _ : state) list.RunActions(context);
  bench::ReportAllocations(state, before, true);
  benchmark::DoNotOptimize(action->runs);
}
BENCHMARK(BM_ThreeSetsOfFiveActions);

void BM_PositionAndDirectionWithOffsets(benchmark::State& state) {
  Battle battle;
  PositionSelector position;
  auto at = std::make_shared<EntityPositionSelector>();
  at->target.type = EntityContextType::Host;
  at->offset = 1.5f;
  at->degree = 30.0f;
  position.selector = at;
  DirectionSelector direction;
  auto forward = std::make_shared<HostForwardDirectionSelector>();
  forward->degree = 45.0f;
  direction.selector = forward;
  InvokeContext context(battle.host, "bench");
  platform::engine::Vector2 p;
  platform::engine::Vector2 d;
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    // The selectors write their results into p and d, and the returned values go to DoNotOptimize
    // so that the calls are kept.
    benchmark::DoNotOptimize(position.GetPosition(context, p));
    benchmark::DoNotOptimize(direction.GetDirection(context, d));
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_PositionAndDirectionWithOffsets);

// One iteration is the whole life of a delayed set: Run schedules it, AddTick moves the time on
// and the timer's Update fires it. Allocations are not reported here.
void BM_DelayedSetScheduledAndFired(benchmark::State& state) {
  Battle battle;
  auto action = std::make_shared<CountAction>();
  ActionSetConfig set;
  // Has to fall due within the single tick of an iteration, or the count checked at the end comes
  // out short.
  set.delayTime = 0.01f;
  for (int a = 0; a < 5; ++a) set.actionList.push_back(action);
  InvokeContext context(battle.host, "bench");
  GameTime& time = battle.world->gameTime();
  for (auto _ : state) {
    set.Run(context);
    time.AddTick();
    battle.world->timer().Update();
  }
  // Five actions a set: 1,000 iterations must leave runs at 5,000. A set still waiting after the
  // last Update shows up here as an error instead of as a good time.
  if (action->runs != 5 * static_cast<long long>(state.iterations())) state.SkipWithError("a delayed set did not fire");
}
BENCHMARK(BM_DelayedSetScheduledAndFired);

void BM_Read1000Actions(benchmark::State& state) {
  Register();
  std::string text = R"({"$type": "GameLogic.RunableActionAsset", "action": {"actionList": [)";
  // The comma goes before each element but the first, which keeps the list valid JSON. The text is
  // built once, outside the timed loop.
  for (int i = 0; i < 1000; ++i) text += std::string(i ? "," : "") + R"({"$type": "ActionBench.CountAction"})";
  text += "]}}";
  for (auto _ : state) {
    auto asset = fw::AssetReader::Read<RunableActionAsset>("bench.json", text);
    benchmark::DoNotOptimize(asset);
  }
}
BENCHMARK(BM_Read1000Actions)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
