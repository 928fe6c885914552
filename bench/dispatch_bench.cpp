// Steady-state frames of the per-frame dispatch: an update pass over 1,000
// handlers, a timer pass over 10,000 timers and 1,000 pooled tasks that yield
// every frame. Once warm, a frame allocates nothing ("allocs/iter" stays 0).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "framework/tasks/CoroutinePoolAlloc.h"
#include "framework/events/TimerManager.h"
#include "framework/events/UpdateManager.h"
#include "platform/engine/Engine.h"

namespace {

using platform::engine::Engine;
using platform::engine::VirtualClock;

// Each benchmark builds an Engine on a virtual clock, loads one kind of per-frame work onto it,
// runs untimed frames to warm it up, and then times one RunFrame call per iteration. The
// allocation count is read after the warm-up, so setup costs stay out of the report.
constexpr float kFrame = 1.0f / 60;

struct Handler {
  float total = 0;
  void OnTick(float dt) { total += dt; }
};

void BM_UpdatePass1000Handlers(benchmark::State& state) {
  Engine engine(std::make_unique<VirtualClock>());
  fw::UpdateManager& manager = *fw::UpdateManager::Instance();
  // Sized once and never grown: the delegates hold the elements' addresses, which a reallocation
  // would invalidate.
  std::vector<Handler> handlers(1000);
  for (Handler& h : handlers) manager.AddUpdate(fw::UpdateHandler(&h, &Handler::OnTick));
  engine.RunFrame(kFrame);
  long long before = bench::t_allocations;
  for (auto _ : state) engine.RunFrame(kFrame);
  bench::ReportAllocations(state, before);
  benchmark::DoNotOptimize(handlers.front().total);
}
BENCHMARK(BM_UpdatePass1000Handlers);

void BM_TimerPass10000Timers(benchmark::State& state) {
  Engine engine(std::make_unique<VirtualClock>());
  fw::TimerManager::Instance()->Init(fw::TimerManager::k_InitTimerNum);
  std::vector<Handler> handlers(10000);
  for (Handler& h : handlers)
    fw::TimerManager::StartLoopableTimer(0, kFrame * 3, fw::Timer::UpdateAction(&h, &Handler::OnTick));
  engine.RunFrame(kFrame);
  long long before = bench::t_allocations;
  for (auto _ : state) engine.RunFrame(kFrame);
  bench::ReportAllocations(state, before);
  // The vector of handlers is destroyed before the engine, being declared later, so the timers
  // that point into it are stopped while it still exists.
  fw::TimerManager::StopAllTimers();
}
BENCHMARK(BM_TimerPass10000Timers);

// The loop has no exit, so a routine never finishes by itself. Its frame keeps only a reference to
// the counter, which must be alive whenever the routine is resumed.
fw::Routine YieldEveryFrame(long long& steps) {
  for (;;) {
    ++steps;
    co_yield nullptr;
  }
}

// 1000 = 16 * 62 + 8, so owners 0 to 7 get 63 routines and owners 8 to 15 get 62.
void BM_Tasks1000YieldEveryFrame(benchmark::State& state) {
  Engine engine(std::make_unique<VirtualClock>());
  fw::CoroutinePoolAlloc& alloc = *fw::CoroutinePoolAlloc::Instance();
  long long steps = 0;
  // Sixteen owners, as no owner runs more than 64 at once.
  for (int i = 0; i < 1000; ++i) alloc.Get(i % 16)->StartOne(YieldEveryFrame(steps));
  engine.RunFrame(kFrame);
  engine.RunFrame(kFrame);
  long long before = bench::t_allocations;
  for (auto _ : state) engine.RunFrame(kFrame);
  bench::ReportAllocations(state, before);
  benchmark::DoNotOptimize(steps);
}
BENCHMARK(BM_Tasks1000YieldEveryFrame);

}  // namespace

BENCHMARK_MAIN();
