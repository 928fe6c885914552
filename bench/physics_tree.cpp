// Broad-phase hot paths: proxy creation, reinserting moves and pair updates.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "physics/BroadPhase.h"
#include "physics/DynamicTree.h"

namespace {

using physics::AABB;
using physics::Vector2;

// Times the tree and the broad phase on half-unit boxes scattered over a 60 x 20 field. The fixed
// seeds give one build the same boxes on every run, so its timings can be compared.
std::vector<AABB> RandomBoxes(int count, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> x(0.0f, 60.0f), y(0.0f, 20.0f);
  std::vector<AABB> boxes;
  for (int i = 0; i < count; ++i) {
    const Vector2 p(x(rng), y(rng));
    boxes.emplace_back(p, p + Vector2(0.5f, 0.5f));
  }
  return boxes;
}

void BM_CreateProxies10000(benchmark::State& state) {
  const std::vector<AABB> boxes = RandomBoxes(10000, 1);
  for (auto _ : state) {
    // Built and destroyed inside the loop, so each iteration starts from an empty tree and also
    // pays for tearing it down.
    physics::DynamicTree tree;
    for (const AABB& box : boxes) tree.CreateProxy(box, nullptr);
    benchmark::DoNotOptimize(tree.Height());
  }
}
BENCHMARK(BM_CreateProxies10000);

void BM_ReinsertingMoves1000(benchmark::State& state) {
  const std::vector<AABB> boxes = RandomBoxes(1000, 2);
  physics::DynamicTree tree;
  std::vector<int> ids;
  for (const AABB& box : boxes) ids.push_back(tree.CreateProxy(box, nullptr));
  float offset = 0.0f;
  for (auto _ : state) {
    // Each move is larger than the fat margin, so every call reinserts.
    offset = offset > 0.0f ? 0.0f : 0.5f;
    // The displacement matches the toggle: the first round goes from 0 to 0.5 with d.x = 0.5, the
    // second back to 0 with d.x = -0.5. The boxes swing between two places and never drift away.
    const Vector2 d(offset > 0.0f ? 0.5f : -0.5f, 0.0f);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      // Computed from the original box, not the last position, so rounding errors do not build up.
      const AABB moved(boxes[i].lowerBound + Vector2(offset, 0), boxes[i].upperBound + Vector2(offset, 0));
      benchmark::DoNotOptimize(tree.MoveProxy(ids[i], moved, d));
    }
  }
}
BENCHMARK(BM_ReinsertingMoves1000);

void BM_UpdatePairs300Moved(benchmark::State& state) {
  const std::vector<AABB> boxes = RandomBoxes(600, 3);
  physics::BroadPhase bp;
  std::vector<int> ids;
  for (const AABB& box : boxes) ids.push_back(bp.CreateProxy(box, nullptr));
  // Uses up the moves queued by creating 600 proxies; otherwise the first timed round would
  // include them.
  bp.UpdatePairs([](void*, void*) {});
  for (auto _ : state) {
    // Queues the proxy again without moving it. Without this, later rounds would have no moved
    // proxies to pair.
    for (int i = 0; i < 300; ++i) bp.TouchProxy(ids[i]);
    int pairs = 0;
    bp.UpdatePairs([&](void*, void*) { ++pairs; });
    benchmark::DoNotOptimize(pairs);
  }
}
BENCHMARK(BM_UpdatePairs300Moved);

}  // namespace

BENCHMARK_MAIN();
