// The collision world under a battle's load: 500 entities with solid bodies and
// a sensor on every tenth, of which 50 move each tick, with 200 region queries
// (circles, boxes and sectors in turn) per tick, and the push and step alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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
  void StartSceneEffect() override {}
};

constexpr int kBodies = 500;
constexpr int kMoving = 50;
constexpr int kQueries = 200;

class Battlefield {
 public:
  Battlefield() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    GameScene::activedScene = &scene;
    CreateWorldArg arg;
    arg.randomSeed = 1;
    arg.noRepresent = true;
    world = GameWorld::CreateAndActiveWorld(arg);
    world->StartWorld();
    auto callback = std::make_shared<PhysicalWorld::CollisionCallbak>();
    callback->enterEvent = [this](GameEntity*, GameEntity*) { ++reports; };
    callback->exitEvent = [this](GameEntity*, GameEntity*) { ++reports; };
    for (int i = 0; i < kBodies; ++i) {
      GameEntity* e = world->entityManager()->CreateEntity("e");
      e->SetPosition({static_cast<float>(i % 25) * 2.0f, static_cast<float>(i / 25) * 2.0f});
      CollisionBehavior* collision = e->GetCollisionBehavior();
      collision->SetBody({Shape{Shape::ShapeType::Circle, {0.4f, 0.0f}, 0.0f}, CollisionLayer::Agent,
                          CollisionLayer::Agent, false});
      if (i % 10 == 0) {
        collision->AddCollisionTrigger(Shape{Shape::ShapeType::Circle, {1.5f, 0.0f}, 0.0f}, {0, 0}, false,
                                       CollisionLayer::Agent, callback);
      }
      entities.push_back(e);
    }
    world->entityManager()->LateUpdate();
    dt = world->gameTime().tickInterval;
    world->OnFrame(dt);
  }
  ~Battlefield() {
    GameWorld::DestroyCurrentWorld();
    GameScene::activedScene = nullptr;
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

  platform::engine::Engine engine;
  NoScene scene;
  GameWorld* world = nullptr;
  std::vector<GameEntity*> entities;
  float dt = 0.0f;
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

}  // namespace

BENCHMARK_MAIN();
