// Steady-state cost of the node-recycling list and the ordered dictionary: after a
// warm-up to the largest size, adds, removals and look-ups allocate nothing
// ("allocs/iter" stays 0).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "AllocationCounter.h"
#include "framework/events/Delegate.h"
#include "framework/containers/LessGCList.h"
#include "framework/containers/OrderDictionary.h"

namespace {

struct Handler {
  void OnTick(float) {}
};

void BM_LessGCListAddRemove(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  fw::LessGCList<int> list(n);
  long long before = bench::t_allocations;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) list.Add(i);
    for (auto e = list.GetEnumerator(); e.MoveNext();) benchmark::DoNotOptimize(e.Current());
    while (list.Count() > 0) list.RemoveFirst();
  }
  bench::ReportAllocations(state, before);
}
BENCHMARK(BM_LessGCListAddRemove)->Arg(8)->Arg(64);

// The frame dispatcher's pattern: find and remove a handler by a delegate built anew.
void BM_LessGCListDelegateRemove(benchmark::State& state) {
  Handler handlers[8];
  fw::LessGCList<fw::Delegate<void(float)>> list(8);
  long long before = bench::t_allocations;
  for (auto _ : state) {
    for (Handler& h : handlers) list.Add(fw::Delegate<void(float)>(&h, &Handler::OnTick));
    for (Handler& h : handlers) list.Remove(fw::Delegate<void(float)>(&h, &Handler::OnTick));
  }
  bench::ReportAllocations(state, before);
}
BENCHMARK(BM_LessGCListDelegateRemove);

void BM_OrderDictionaryAddLookupRemove(benchmark::State& state) {
  const auto n = static_cast<std::uint32_t>(state.range(0));
  fw::OrderDictionary<std::uint32_t, int> dict(static_cast<int>(n));
  std::uint32_t base = 0;
  long long before = bench::t_allocations;
  for (auto _ : state) {
    // Ids grow as the delayed calls' ids do, so keys never repeat across rounds.
    for (std::uint32_t i = 0; i < n; ++i) dict.Add(base + i, static_cast<int>(i));
    int value = 0;
    for (std::uint32_t i = 0; i < n; ++i) benchmark::DoNotOptimize(dict.TryGetValue(base + i, value));
    for (std::uint32_t i = 0; i < n; ++i) dict.Remove(base + i);
    base += n;
  }
  bench::ReportAllocations(state, before);
}
BENCHMARK(BM_OrderDictionaryAddLookupRemove)->Arg(16)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
