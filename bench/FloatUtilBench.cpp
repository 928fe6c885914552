// FloatUtil.Round and the rounded comparisons over a spread of battle-sized
// values (positive and negative, ties included), at the decimal counts the
// battle uses.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "framework/math/FloatUtil.h"

namespace {

std::vector<float> Values() {
  std::vector<float> values;
  values.reserve(4096);
  std::uint32_t state = 12345u;
  for (int i = 0; i < 4096; ++i) {
    // Unsigned arithmetic wraps at 32 bits by definition, so the fixed seed gives the same
    // sequence on any platform.
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly, and dividing by 2^24 gives a unit in [0, 1).
    const float unit = static_cast<float>(state >> 8) / 16777216.0f;
    // Maps the unit to [-1000, 1000): 0.75 becomes 500.
    values.push_back((unit - 0.5f) * 2000.0f);
  }
  // Exactly representable in binary, so a true tie at two decimals, halfway between 0.12 and 0.13.
  values[0] = 0.125f;
  values[1] = -2.5f;
  return values;
}

void BM_Round(benchmark::State& state) {
  const std::vector<float> values = Values();
  const auto decimals = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    // One iteration rounds the whole table, so the item count below is what gives a per-call rate.
    for (float v : values) benchmark::DoNotOptimize(fw::FloatUtil::Round(v, decimals));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_Round)->Arg(2)->Arg(4)->Arg(6);

void BM_Compare(benchmark::State& state) {
  const std::vector<float> values = Values();
  for (auto _ : state) {
    // Starts at 1 because a value is compared with its predecessor: 4095 pairs, two comparisons on
    // each, 8190 items per iteration.
    for (size_t i = 1; i < values.size(); ++i) {
      benchmark::DoNotOptimize(fw::FloatUtil::LargerThan(values[i], values[i - 1]));
      benchmark::DoNotOptimize(fw::FloatUtil::LessOrEqual(values[i], values[i - 1]));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size() - 1) * 2);
}
BENCHMARK(BM_Compare);

void BM_Distance(benchmark::State& state) {
  const std::vector<float> values = Values();
  for (auto _ : state) {
    // Steps by one point, so successive distances share an end: (v0, v1) to (v2, v3), then (v2,
    // v3) to (v4, v5). The last i is 4095, which makes 2047 distances per iteration.
    for (size_t i = 3; i < values.size(); i += 2) {
      benchmark::DoNotOptimize(
          fw::FloatUtil::Distance(fw::Vector2(values[i - 3], values[i - 2]), fw::Vector2(values[i - 1], values[i])));
    }
  }
}
BENCHMARK(BM_Distance);

}  // namespace

BENCHMARK_MAIN();
