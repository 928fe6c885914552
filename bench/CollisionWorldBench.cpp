// The collision world under a battle's load: 500 entities with solid bodies and
// a sensor on every tenth, of which 50 move each tick, with 200 region queries
// (circles, boxes and sectors in turn) per tick, and the push and step alone;
// and 300 agents on a random walk, each with a body and a sensor, whose warm
// ticks (push, step, enter and exit events) should allocate nothing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "AllocationCounter.h"

#include "battle/world/CollisionBehavior.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameEntity.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "battle/world/PhysicalWorld.h"
#include "platform/engine/Engine.h"

namespace {

using namespace GameLogic;

struct NoScene : GameScene {
  void StartSceneEffect(GameWorld&) override {}
};

constexpr int kBodies = 500;
constexpr int kMoving = 50;
constexpr int kQueries = 200;

// A started world without a view on a virtual clock, the active one while it lives.
struct BenchWorld {
  BenchWorld() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    GameScene::activedScene = &scene;
    CreateWorldArg arg;
    arg.randomSeed = 1;
    arg.noRepresent = true;
    world = GameWorld::CreateAndActiveWorld(arg);
    world->StartWorld();
    dt = world->gameTime().tickInterval;
  }
  ~BenchWorld() {
    GameWorld::DestroyCurrentWorld();
    GameScene::activedScene = nullptr;
  }
  // A sensor callback that counts what it reports.
  static std::shared_ptr<PhysicalWorld::CollisionCallbak> Counting(std::int64_t& enters, std::int64_t& exits) {
    auto callback = std::make_shared<PhysicalWorld::CollisionCallbak>();
    callback->enterEvent = [&enters](GameEntity*, GameEntity*) { ++enters; };
    callback->exitEvent = [&exits](GameEntity*, GameEntity*) { ++exits; };
    return callback;
  }
  // A solid agent circle and, with a callback, a sensor circle around it.
  static void Circles(GameEntity* e, float solidRadius, float sensorRadius,
                      const std::shared_ptr<PhysicalWorld::CollisionCallbak>& callback) {
    CollisionBehavior* collision = e->GetCollisionBehavior();
    collision->SetBody({Shape{Shape::ShapeType::Circle, {solidRadius, 0.0f}, 0.0f}, CollisionLayer::Agent,
                        CollisionLayer::Agent, false});
    if (!callback) return;
    collision->AddCollisionTrigger(Shape{Shape::ShapeType::Circle, {sensorRadius, 0.0f}, 0.0f}, {0, 0}, false,
                                   CollisionLayer::Agent, callback);
  }

  platform::engine::Engine engine;
  NoScene scene;
  GameWorld* world = nullptr;
  float dt = 0.0f;
};

class Battlefield : public BenchWorld {
 public:
  Battlefield() {
    const auto callback = Counting(reports, reports);
    for (int i = 0; i < kBodies; ++i) {
      GameEntity* e = world->entityManager()->CreateEntity("e");
      e->SetPosition({static_cast<float>(i % 25) * 2.0f, static_cast<float>(i / 25) * 2.0f});
      Circles(e, 0.4f, 1.5f, i % 10 == 0 ? callback : nullptr);
      entities.push_back(e);
    }
    world->entityManager()->LateUpdate();
    world->OnFrame(dt);
  }

  // Every fifth entity walks back and forth along x.
  void Move() {
    ++step;
    const float dx = (step / 20) % 2 == 0 ? 0.1f : -0.1f;
    for (int i = 0; i < kMoving; ++i) {
      GameEntity* e = entities[static_cast<std::size_t>(i * (kBodies / kMoving))];
      e->SetPosition({e->position().x + dx, e->position().y});
    }
  }
  void Query() {
    static const Shape shapes[] = {{Shape::ShapeType::Circle, {3.0f, 0.0f}, 0.0f},
                                   {Shape::ShapeType::Box, {3.0f, 1.5f}, 0.0f},
                                   {Shape::ShapeType::Sector, {4.0f, 0.0f}, 45.0f}};
    for (int q = 0; q < kQueries; ++q) {
      const Region region{{static_cast<float>(q % 25) * 2.0f, static_cast<float>((q * 7) % 20) * 2.0f},
                          fw::rotation2::GetRotation2FromDegree(static_cast<float>(q * 37 % 360)), shapes[q % 3]};
      world->physicalWorld()->Overlap(region, [this](GameEntity*) {
        ++found;
        return true;
      });
    }
  }

  std::vector<GameEntity*> entities;
  int step = 0;
  std::int64_t reports = 0;
  std::int64_t found = 0;
};

// One world tick (entity passes, push of the 50 moved bodies, step) plus the 200 queries.
void BM_CollisionTick500Bodies50Moving200Queries(benchmark::State& state) {
  Battlefield field;
  for (auto _ : state) {
    field.Move();
    field.world->OnFrame(field.dt);
    field.Query();
  }
  state.counters["found/tick"] = benchmark::Counter(static_cast<double>(field.found), benchmark::Counter::kAvgIterations);
  state.counters["reports/tick"] =
      benchmark::Counter(static_cast<double>(field.reports), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CollisionTick500Bodies50Moving200Queries)->Unit(benchmark::kMicrosecond);

// The 200 region queries alone, over 500 resting bodies.
void BM_RegionQueries200Over500Bodies(benchmark::State& state) {
  Battlefield field;
  for (auto _ : state) field.Query();
  state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_RegionQueries200Over500Bodies)->Unit(benchmark::kMicrosecond);

constexpr int kAgents = 300;
constexpr float kFieldWidth = 60.0f;
constexpr float kFieldHeight = 20.0f;

// Counts what the battle's own contact handling allocates, apart from the
// physics engine's step around it.
class CountingListener : public PhysicalWorld::ContactListener {
 public:
  using PhysicalWorld::ContactListener::ContactListener;
  void BeginContact(physics::Contact* contact) override {
    const long long before = bench::t_allocations;
    PhysicalWorld::ContactListener::BeginContact(contact);
    allocations += bench::t_allocations - before;
  }
  void EndContact(physics::Contact* contact) override {
    const long long before = bench::t_allocations;
    PhysicalWorld::ContactListener::EndContact(contact);
    allocations += bench::t_allocations - before;
  }
  long long allocations = 0;
};

// 300 agents, each a solid circle of radius 0.5 and a sensor circle of radius 2,
// walking at random (seeded) in a 60 x 20 field, moved by position every tick.
class RandomWalk : public BenchWorld {
 public:
  RandomWalk() {
    for (int i = 0; i < kAgents; ++i) {
      GameEntity* e = world->entityManager()->CreateEntity("agent");
      e->SetPosition({Next() * kFieldWidth, Next() * kFieldHeight});
      // A callback each, as every agent's trigger has its own.
      Circles(e, 0.5f, 2.0f, Counting(enters, exits));
      agents.push_back({e, Next() * 6.2831853f});
    }
    listener = std::make_unique<CountingListener>(*world->physicalWorld());
    world->physicalWorld()->pWorld()->SetContactListener(listener.get());
    world->OnFrame(dt);
  }
  // The world goes first: its teardown still reports to the listener.
  ~RandomWalk() { GameWorld::DestroyCurrentWorld(); }

  // Each agent turns a little at random and walks 0.1 (3 per second), turning
  // back at the field's edges.
  void Tick() {
    for (Agent& a : agents) {
      a.heading += (Next() - 0.5f) * 0.8f;
      float2 p = a.entity->position();
      p.x += 0.1f * std::cos(a.heading);
      p.y += 0.1f * std::sin(a.heading);
      if (p.x < 0.0f || p.x > kFieldWidth || p.y < 0.0f || p.y > kFieldHeight) {
        a.heading += 3.1415927f;
        p = a.entity->position();
      }
      a.entity->SetPosition(p);
    }
    world->OnFrame(dt);
  }

  struct Agent {
    GameEntity* entity;
    float heading;
  };

  // A xorshift generator: the same walk on every run.
  float Next() {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return static_cast<float>(seed >> 40) / static_cast<float>(1 << 24);
  }

  std::unique_ptr<CountingListener> listener;
  std::vector<Agent> agents;
  std::uint64_t seed = 0x9E3779B97F4A7C15ull;
  std::int64_t enters = 0;
  std::int64_t exits = 0;
};

// One world tick of the walk; before it is timed, 3,000 ticks bring every list
// and every sensor's set of entities inside to its size.
void BM_CollisionTick300AgentsRandomWalk(benchmark::State& state) {
  RandomWalk walk;
  for (int i = 0; i < 3000; ++i) walk.Tick();
  const long long before = bench::t_allocations;
  const long long listenerBefore = walk.listener->allocations;
  const std::int64_t events = walk.enters + walk.exits;
  for (auto _ : state) walk.Tick();
  const auto perTick = [&](double n) { return benchmark::Counter(n, benchmark::Counter::kAvgIterations); };
  state.counters["allocs/tick"] = perTick(static_cast<double>(bench::t_allocations - before));
  state.counters["sensor allocs/tick"] = perTick(static_cast<double>(walk.listener->allocations - listenerBefore));
  state.counters["events/tick"] = perTick(static_cast<double>(walk.enters + walk.exits - events));
}
BENCHMARK(BM_CollisionTick300AgentsRandomWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
