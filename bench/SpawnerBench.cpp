// The spawner's per-tick step when it has nothing to release: eight groups,
// every queue empty, the spawner's cap on so that the live count is summed
// (goal 100 ns, zero allocations).
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "battle/level/CreateAgentLevelBehavior.h"
#include "HeadlessBattle.h"

namespace {

using namespace GameLogic;

void BM_IdleSpawnerStep8Groups(benchmark::State& state) {
  bench::HeadlessBattle battle;
  CreateAgentLevelBehavior spawner(*battle.world, std::make_shared<CreateAgentLevelConfig>());
  spawner.currentAgentCountLimit = 20;
  for (std::int32_t id = 0; id < 8; ++id) spawner.CreateAgents({}, id);
  spawner.OnUpdate();
  const long long before = bench::t_allocations;
  for (auto _ : state) spawner.OnUpdate();
  state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(bench::t_allocations - before),
                                                     benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleSpawnerStep8Groups);

}  // namespace

BENCHMARK_MAIN();
