// Hot paths of levels: one PVE late update over 200 agents (goal 3 us, zero
// allocations) and one heal record reaching the score sheet (goal 60 ns).
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "HeadlessLevel.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameWorld.h"
#include "battle/level/LevelStatistics.h"

namespace {

using namespace GameLogic;

// Sets up a started battle of 200 agents and times two steady paths on it: the level's late
// update, which also fails on any allocation, and a treatment event recorded by the statistics
// sheet.
struct LevelBattle : bench::HeadlessLevel {
  LevelBattle() {
    // Overwritten on each pass, so healer ends as agent 199, made with 1, the camp number
    // monitored below.
    for (int i = 0; i < 200; ++i) healer = Make(i % 2, 100.0f, static_cast<float>(i));
    world->StartWorld();
    world->entityManager()->LateUpdate();
  }

  AgentEntity* healer = nullptr;
};

void BM_PVELevelLateUpdate200Agents(benchmark::State& state) {
  LevelBattle battle;
  // One update runs before the count starts, keeping first-call allocations out of it.
  battle.level->LateUpdateLevel();
  const long long before = bench::t_allocations;
  for (auto _ : state) battle.level->LateUpdateLevel();
  const long long allocations = bench::t_allocations - before;
  state.counters["allocs/iter"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  // Tests the total, since a single allocation over many iterations would vanish in the average.
  if (allocations != 0) state.SkipWithError("the steady path allocated");
}
BENCHMARK(BM_PVELevelLateUpdate200Agents);

void BM_TreatmentReachesTheSheet(benchmark::State& state) {
  LevelBattle battle;
  LevelStatistics& sheet = *battle.world->levelStatistics();
  sheet.AddCampMonitor(1);
  sheet.AddAgentMonitor("healer", battle.healer);
  const MakeTreatmentEvent heal{1, 1, {}, {}};
  for (auto _ : state) sheet.OnTreatment(heal, *battle.healer);
  benchmark::DoNotOptimize(sheet.GetAgentStatistic("healer"));
}
BENCHMARK(BM_TreatmentReachesTheSheet);

}  // namespace
BENCHMARK_MAIN();
