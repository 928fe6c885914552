// Hot paths of target finding, all with zero allocations after warm-up: one
// selection over 100 candidates with two exclusions, two priorities and the
// distance rule; one Hostile filter test; the max-overlap centre of 50 and 100
// points; a region overlap over 200 agents finding 20.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "HeadlessBattle.h"
#include "battle/actions/LocationUtil.h"
#include "battle/actions/RegionUtil.h"
#include "battle/actions/SelectorMembers.h"
#include "battle/actions/SingleAgentSelector.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/SceneConfigAsset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

using namespace GameLogic;
using platform::engine::Vector2;

// The caller reads the counter after its warm-up and passes it as `before`, so just the later
// allocations count. The average can look tiny while the run still fails: 5 allocations over 1,000
// iterations show as 0.005, but the total is not 0.
void ReportAllocations(benchmark::State& state, long long before) {
  const long long allocations = bench::t_allocations - before;
  state.counters["allocs/iter"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  if (allocations != 0) state.SkipWithError("the steady path allocated");
}

// A started world with a scene, a host of camp 0 and `count` agents on a grid,
// every other one of camp 1.
struct Battle : bench::HeadlessBattle {
  explicit Battle(int count) {
    // The library may call a benchmark function several times to settle its iteration count, and
    // each call builds a new Battle. The function-local static makes the registration run once per
    // process.
    static const bool registered = (RegisterBattleConfigClasses(), true);
    (void)registered;
    scene->sceneConfig = std::make_shared<SceneConfigAsset>();
    scene->sceneConfig->size = {400.0f, 400.0f};
    auto config = std::make_shared<AgentConfig>();
    config->characterConfig = std::make_shared<CharacterConfig>();
    config->characterConfig->bodyRadius = 0.5f;
    config->SetProperty(AgentPropertyType::MaxHp, 100.0f);
    host = Make(config, 0, {0.0f, 0.0f});
    for (int i = 0; i < count; ++i) {
      // Columns and rows are 2 apart and rows start at y = 1, so no agent stands on the host at
      // (0, 0). For i = 23 the column is 3 and the row 1: position (6, 3), camp 1.
      all.push_back(Make(config, i % 2, {static_cast<float>(i % 20) * 2.0f, static_cast<float>(i / 20) * 2.0f + 1.0f}));
    }
    world->entityManager()->LateUpdate();
    Tick();
  }
  AgentEntity* Make(const std::shared_ptr<AgentConfig>& config, int camp, Vector2 at) {
    CreateAgentArg arg;
    arg.camp = camp;
    arg.position = at;
    return world->agentManager()->CreateAgent(arg, config);
  }

  AgentEntity* host = nullptr;
  // In creation order and without the host, so all[i] has camp i % 2. The benchmarks pick agents
  // by index.
  std::vector<AgentEntity*> all;
};

void BM_SingleAgentSelector100(benchmark::State& state) {
  Battle battle(100);
  SingleAgentSelector selector;
  selector.filter = std::make_shared<AgentTargetFilter>(CampRalation::None);
  auto byId = std::make_shared<ExcludedSpecificAgentAgentSelectorCondition>();
  byId->excludedAgent = battle.all[3]->entityId();
  auto byState = std::make_shared<ExcludedAgentWithStateAgentSelectorCondition>();
  byState->agentState = AgentFlagState::Disappeared;
  selector.excludedConditions = {byId, byState};
  auto hp = std::make_shared<HpPercentPriorityCondition>();
  hp->priority = 1.0f;
  selector.priorityConditions = {hp, std::make_shared<ArmCategoryAgentPriorityCondition>()};
  auto nearest = std::make_shared<MaxOrMinDistanceAgentSelectorRule>();
  auto origin = std::make_shared<EntityPositionSelector>();
  origin->target.type = EntityContextType::Host;
  nearest->origin.selector = origin;
  selector.selector = nearest;
  InvokeContext context(battle.host, "bench");
  // This unmeasured call comes before the baseline is read; otherwise a buffer built on first use
  // would count as an allocation and fail the run.
  benchmark::DoNotOptimize(selector.GetAgent(battle.all, context));
  const long long before = bench::t_allocations;
  for (auto _ : state) benchmark::DoNotOptimize(selector.GetAgent(battle.all, context));
  ReportAllocations(state, before);
}
BENCHMARK(BM_SingleAgentSelector100);

void BM_HostileFilterAgent(benchmark::State& state) {
  Battle battle(2);
  const AgentTargetFilter hostile(CampRalation::Hostile);
  InvokeContext context(battle.host, "bench");
  // Index 1 has camp 1 and the host camp 0, so the pair is from different camps.
  AgentEntity* target = battle.all[1];
  const long long before = bench::t_allocations;
  for (auto _ : state) benchmark::DoNotOptimize(hostile.FilterAgent(target, context));
  ReportAllocations(state, before);
}
BENCHMARK(BM_HostileFilterAgent);

void BM_GetMaxOverlapLocation(benchmark::State& state) {
  std::vector<Vector2> points;
  for (int i = 0; i < state.range(0); ++i) {
    // Integer formulas give the same points in every run: i = 1 gives (14, 11), i = 2 gives (5,
    // 5). As 23 and 17 share no factor, a pair first repeats at i = 391, so even 100 points are
    // all distinct.
    points.emplace_back(static_cast<float>((i * 37) % 23), static_cast<float>((i * 11) % 17));
  }
  benchmark::DoNotOptimize(LocationUtil::GetMaxOverlapLocation(3.0f, points));
  const long long before = bench::t_allocations;
  for (auto _ : state) benchmark::DoNotOptimize(LocationUtil::GetMaxOverlapLocation(3.0f, points));
  ReportAllocations(state, before);
}
BENCHMARK(BM_GetMaxOverlapLocation)->Arg(50)->Arg(100);

void BM_OverlapAgents200Finding20(benchmark::State& state) {
  Battle battle(200);
  // Row 0 of the grid, y = 1: 20 agents 2 apart along x from 0 to 38.
  const Region row{{19.0f, 1.0f}, fw::rotation2::Identity, {Shape::ShapeType::Box, {19.5f, 0.4f}, 0.0f}};
  InvokeContext context(battle.host, "bench");
  std::vector<AgentEntity*> found;
  RegionUtil::OverlapAgents(row, nullptr, context, found);
  // Row 0 has exactly 20 agents, so the host at (0, 0) and the next row at y = 3 must stay out. An
  // error raised before the loop keeps its body from running.
  if (found.size() != 20) state.SkipWithError("the region does not find 20 agents");
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    // The vector keeps the capacity it reached in the first call, so 20 pointers fit again without
    // allocating.
    found.clear();
    RegionUtil::OverlapAgents(row, nullptr, context, found);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_OverlapAgents200Finding20);

}  // namespace

BENCHMARK_MAIN();
