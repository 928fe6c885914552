// The exact overlap test that every contact update runs: circle-circle,
// circle-box and box-box.
#include <benchmark/benchmark.h>

#include "physics/CircleShape.h"
#include "physics/Contact.h"
#include "physics/PolygonShape.h"

namespace {

using namespace physics;

// Times Contact::TestOverlap on three fixed pairs of shapes, with child index 0 on both sides.
// Shapes and transforms are built before the loop, so only the test itself is measured.
bool Overlap(const Shape& a, const Transform& xfA, const Shape& b, const Transform& xfB) {
  return Contact::TestOverlap(a, 0, b, 0, xfA, xfB);
}

Transform At(float x, float y, float angle) {
  Transform xf;
  xf.Set({x, y}, angle);
  return xf;
}

void BM_CircleCircle(benchmark::State& state) {
  // A near miss: b's centre lands at (0.9, 0.2), a squared distance of 0.85 from a, against (0.5 +
  // 0.4)^2 = 0.81 for the radii.
  const CircleShape a({0, 0}, 0.5f), b({0.1f, 0}, 0.4f);
  const Transform xfA = At(0, 0, 0), xfB = At(0.8f, 0.2f, 0);
  for (auto _ : state) benchmark::DoNotOptimize(Overlap(a, xfA, b, xfB));
}
BENCHMARK(BM_CircleCircle);

void BM_CircleBox(benchmark::State& state) {
  const CircleShape a({0, 0}, 0.5f);
  PolygonShape b;
  // The box's own turn of 0.3 adds to the transform's 0.2, giving 0.5 in all.
  b.SetAsBox(0.5f, 0.25f, {0, 0}, 0.3f);
  const Transform xfA = At(0, 0, 0), xfB = At(0.9f, 0.3f, 0.2f);
  for (auto _ : state) benchmark::DoNotOptimize(Overlap(a, xfA, b, xfB));
}
BENCHMARK(BM_CircleBox);

void BM_BoxBox(benchmark::State& state) {
  PolygonShape a(0.5f, 0.5f), b(0.4f, 0.6f);
  const Transform xfA = At(0, 0, 0.1f), xfB = At(0.95f, 0.2f, 0.7f);
  for (auto _ : state) benchmark::DoNotOptimize(Overlap(a, xfA, b, xfB));
}
BENCHMARK(BM_BoxBox);

}  // namespace

BENCHMARK_MAIN();
