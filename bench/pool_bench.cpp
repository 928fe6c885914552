// Hand-out and return through the object pools once their stacks have grown:
// allocs/iter stays 0.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "framework/containers/ObjectPool.h"
#include "framework/containers/VT_ObjectPool.h"

namespace {

struct PooledTask : fw::IPoolable {
  int runs = 0;
  void OnCreate() override {}
  void OnNew() override { ++runs; }
  void OnDelete() override {}
};

}  // namespace

FW_TYPE_KEY(PooledTask, "Bench.PooledTask");

namespace {

// Threads share the one stack of the type, so the locks are in the measurement.
void BM_VT_ObjectPoolNewDelete(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<PooledTask>> out(static_cast<size_t>(n));
  for (auto& p : out) p = fw::VT_ObjectPool::New<PooledTask>();
  for (auto& p : out) fw::VT_ObjectPool::Delete(std::move(p));
  long long before = bench::t_allocations;
  for (auto _ : state) {
    for (auto& p : out) p = fw::VT_ObjectPool::New<PooledTask>();
    for (auto& p : out) fw::VT_ObjectPool::Delete(std::move(p));
  }
  bench::ReportAllocations(state, before);
}
BENCHMARK(BM_VT_ObjectPoolNewDelete)->Arg(1)->Arg(16);
BENCHMARK(BM_VT_ObjectPoolNewDelete)->Arg(1)->Threads(4);

void BM_ObjectPoolNewStore(benchmark::State& state) {
  fw::ObjectPool<PooledTask> pool(16);
  pool.Store(pool.New());
  long long before = bench::t_allocations;
  for (auto _ : state) pool.Store(pool.New());
  bench::ReportAllocations(state, before);
}
BENCHMARK(BM_ObjectPoolNewStore);

}  // namespace

BENCHMARK_MAIN();
