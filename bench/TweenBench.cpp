// The tweens' hot paths (goals: 1,000 running tweens stepped <= 20 us a
// frame; starting one <= 100 ns; neither allocates once warm).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Tween.h"

namespace {

using platform::engine::Engine;
using platform::engine::Tween;
using platform::engine::VirtualClock;

// One frame of the engine with 1,000 float tweens running; the frame's own
// passes are over a scene of one object (the tweens' holder).
void BM_Step1000Tweens(benchmark::State& state) {
  Engine engine(std::make_unique<VirtualClock>());
  Tween::Reserve(1100);
  std::vector<float> values(1000, 0.0f);
  for (float& value : values)
    Tween::To(
        nullptr, [&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 1e9f);
  engine.RunFrame(0.016f);
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    engine.RunFrame(0.016f);
    benchmark::DoNotOptimize(values.data());
  }
  bench::ReportAllocations(state, before, true);
  Tween::KillAll(false);
}
BENCHMARK(BM_Step1000Tweens);

// Starting a tween; the started ones are killed, untimed, a thousand at a
// time, so that the pool stays as warm as it is.
void BM_StartOneTween(benchmark::State& state) {
  Engine engine(std::make_unique<VirtualClock>());
  Tween::Reserve(1100);
  float value = 0.0f;
  std::vector<platform::engine::Tweener> started;
  started.reserve(1000);
  // Warm: the library's holder and frame hook exist before the timing.
  Tween::To(
      nullptr, [&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 1.0f)
      .Kill();
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    started.push_back(Tween::To(
        nullptr, [&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 1.0f));
    if (started.size() < 1000) continue;
    state.PauseTiming();
    for (const auto& tween : started) tween.Kill();
    started.clear();
    state.ResumeTiming();
  }
  bench::ReportAllocations(state, before, true);
  Tween::KillAll(false);
}
BENCHMARK(BM_StartOneTween);

}  // namespace

BENCHMARK_MAIN();
