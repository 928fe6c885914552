// The physics engine on its own, under the battle's busiest load: a tick of the
// 300-agent walk (solid and sensor circle per agent, moved by position, then a
// step), which must allocate nothing once warm; and destroying n bodies with
// their fixtures, which must grow linearly with n.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "../tests/physics/AgentWalkScene.h"
#include "AllocationCounter.h"
#include "physics/CircleShape.h"
#include "physics/World.h"

namespace {

using namespace physics;

class CountingListener : public ContactListener {
 public:
  long long events = 0;
  void BeginContact(Contact*) override { ++events; }
  void EndContact(Contact*) override { ++events; }
  void PreSolve(Contact*, const Manifold&) override {}
  void PostSolve(Contact*, const ContactImpulse&) override {}
};

// One scene for every run of the benchmark, warmed once: the contact pool, the
// pair set and the broad phase's buffers reach the sizes this scene needs. The
// pool grows only when the walk sets a new record of simultaneous contacts,
// which it does ever more rarely (last within the first 6,000 ticks near 5,500).
testing::AgentWalkScene& WarmScene(CountingListener& listener) {
  static testing::AgentWalkScene scene(&listener);
  static const bool warm = [] {
    for (int i = 0; i < 6000; ++i) scene.Tick();
    return true;
  }();
  (void)warm;
  return scene;
}

void BM_AgentWalkTick(benchmark::State& state) {
  static CountingListener listener;
  testing::AgentWalkScene& scene = WarmScene(listener);
  const long long allocationsBefore = bench::t_allocations;
  const long long eventsBefore = listener.events;
  for (auto _ : state) scene.Tick();
  const auto ticks = static_cast<double>(state.iterations());
  state.counters["allocs/tick"] = static_cast<double>(bench::t_allocations - allocationsBefore) / ticks;
  state.counters["events/tick"] = static_cast<double>(listener.events - eventsBefore) / ticks;
  state.counters["contacts"] = scene.world.GetContactCount();
}
BENCHMARK(BM_AgentWalkTick)->Unit(benchmark::kMicrosecond);

// n bodies on a grid, each with a solid and a sensor circle, destroyed in the
// order they were made; created without a step, so that every proxy is still
// in the broad phase's move buffer when it goes.
void BM_DestroyBodies(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const CircleShape solid({0.0f, 0.0f}, 0.5f);
  const CircleShape sensor({0.0f, 0.0f}, 2.0f);
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>(Vector2(0.0f, 0.0f));
    std::vector<Body*> bodies;
    bodies.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      BodyDef def;
      def.type = BodyType::Kinematic;
      def.position = {static_cast<float>(i % 100) * 5.0f, static_cast<float>(i / 100) * 5.0f};
      Body* body = world->CreateBody(def);
      FixtureDef fd;
      fd.shape = &solid;
      body->CreateFixture(fd);
      fd.shape = &sensor;
      fd.isSensor = true;
      body->CreateFixture(fd);
      bodies.push_back(body);
    }
    state.ResumeTiming();
    for (Body* body : bodies) world->DestroyBody(body);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["per_body"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyBodies)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
