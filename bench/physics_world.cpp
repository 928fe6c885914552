// The collision world as the battle drives it: a step of 300 moving circles and
// 300 sensors on a random walk in a 60 x 20 field (which must allocate nothing
// once warm), an area query and a 20-unit ray among 600 fixtures.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "physics/CircleShape.h"
#include "physics/World.h"

namespace {

// Drives a world of 600 kinematic circles and counts the calls to the replaced global operator
// new. BattleWorld fills the world, and its Tick moves every body and then steps. BM_BattleStep
// compares the counter before and after its timed loop and fails the run if it has changed. The
// query and ray benchmarks tick once first, so they search a world that has already been stepped.
std::atomic<std::uint64_t> g_allocations{0};

}  // namespace

// The counting replacement allocates with malloc and frees with free; the
// compiler cannot see that the pair matches once it inlines them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  // Relaxed order is enough, as the counter guards no other data.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure here, so an empty request asks for
  // one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace physics;

class NullListener : public ContactListener {
 public:
  int events = 0;
  void BeginContact(Contact*) override { ++events; }
  void EndContact(Contact*) override { ++events; }
  void PreSolve(Contact*, const Manifold&) override {}
  void PostSolve(Contact*, const ContactImpulse&) override {}
};

struct Walker {
  std::uint32_t state = 12345u;
  float Step() {
    state = state * 1664525u + 1013904223u;
    // The shift leaves 24 bits, which a float holds exactly; dividing by 2^24 gives [0, 1), and
    // the rest maps that to steps from -0.1 up to 0.1. A shifted value of 8388608 gives 0.5 and
    // thus a step of 0.
    return (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * 0.2f;
  }
};

// The world keeps a pointer to this object's own listener, so an instance must not be copied or
// moved.
struct BattleWorld {
  World world{Vector2(0, 0)};
  NullListener listener;
  std::vector<Body*> bodies;
  Walker walker;

  BattleWorld() {
    world.minPhysicalMoveStepQ = 0.0001f;
    world.SetContactListener(&listener);
    for (int i = 0; i < 600; ++i) {
      BodyDef def;
      def.type = BodyType::Kinematic;
      // The pattern repeats every 60 bodies: 1 and 61 both start at (37, 13). Ten bodies, five of
      // them sensors, therefore share each starting point until the random walk spreads them.
      def.position = {static_cast<float>((i * 37) % 60), static_cast<float>((i * 13) % 20)};
      Body* body = world.CreateBody(def);
      CircleShape circle({0, 0}, i < 300 ? 0.5f : 1.5f);
      FixtureDef fd;
      fd.shape = &circle;
      fd.friction = 0.0f;
      if (i >= 300) {
        fd.isSensor = true;
        fd.filter->categoryBits = 0;
        fd.filter->maskBits = 1;
      }
      body->CreateFixture(fd);
      bodies.push_back(body);
    }
  }

  void Tick() {
    for (Body* body : bodies) {
      Vector2 p = body->GetPosition() + Vector2(walker.Step(), walker.Step());
      // Clamping holds the bodies inside the field, so the crowd does not thin out however many
      // iterations run.
      p.x = p.x < 0 ? 0 : (p.x > 60 ? 60 : p.x);
      p.y = p.y < 0 ? 0 : (p.y > 20 ? 20 : p.y);
      body->SetTransform(p, 0.0f);
    }
    world.Step(1.0f / 30.0f, 3, 3);
  }
};

void BM_BattleStep(benchmark::State& state) {
  BattleWorld battle;
  // 300 ticks of 1/30 s are ten simulated seconds.
  for (int i = 0; i < 300; ++i) battle.Tick();  // warm the pools and buffers
  const std::uint64_t before = g_allocations.load();
  for (auto _ : state) battle.Tick();
  const std::uint64_t allocations = g_allocations.load() - before;
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["contacts"] = battle.world.GetContactCount();
  if (allocations != 0) state.SkipWithError("the warm step allocated");
}
BENCHMARK(BM_BattleStep);

void BM_AreaQuery600(benchmark::State& state) {
  BattleWorld battle;
  battle.Tick();
  const CircleShape probe({0, 0}, 3.0f);
  const Transform at({30, 10}, Matrix3x2::Identity());
  AABB box;
  // The probe never moves, so its box is computed once, outside the timing.
  probe.ComputeAABB(box, at, 0);
  for (auto _ : state) {
    int hits = 0;
    battle.world.QueryAABB(
        [&](Fixture* f) {
          // Returning true continues the query, so sensors are skipped without ending the search.
          if (f->IsSensor()) return true;
          // The query compares bounding boxes only; this exact test drops candidates whose box is
          // touched but whose circle is not.
          if (Contact::TestOverlap(*f->GetShape(), 0, probe, 0, f->GetBody()->GetTransform(), at)) ++hits;
          return true;
        },
        box);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_AreaQuery600);

void BM_Ray20Units600(benchmark::State& state) {
  BattleWorld battle;
  battle.Tick();
  for (auto _ : state) {
    int hits = 0;
    // The callback returns nothing, so it cannot shorten or stop the ray, and hits counts every
    // report along the 20 units.
    battle.world.RayCast([&](Fixture*, Vector2, Vector2, float) { ++hits; }, {20, 10}, {40, 10});
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_Ray20Units600);

}  // namespace

BENCHMARK_MAIN();
