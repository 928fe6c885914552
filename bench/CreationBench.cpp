// Hot paths of created objects: CreateEntityInScene running a recipe of three
// creation configs (a straight move, a counter and a catchable body; goal 8 us),
// and 200 thrown projectiles in flight, each a bound entity on its straight
// move (goal 40 us per tick, no allocation once warm).
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "HeadlessBattle.h"
#include "battle/actions/ProjectileActions.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/context/InvokeContext.h"
#include "battle/level/CreateEntityConfigs.h"
#include "battle/actions/CreateEntitySceneAbility.h"
#include "battle/level/GameLevel.h"

namespace {

using namespace GameLogic;

// Always yields its point.
struct FixedPoint : IPositionSelector {
  float2 point;
  bool GetPosition(const InvokeContext&, float2& position) override {
    position = point;
    return true;
  }
};

// Always yields its direction.
struct FixedDirection : IDirectionSelector {
  bool GetDirection(const InvokeContext&, float2& direction) override {
    direction = {1.0f, 0.0f};
    return true;
  }
};

struct Battle : bench::HeadlessBattle {
  Battle() {
    world->SetGameLevel(
        std::make_unique<GameLevel>(*world, std::make_shared<GameLevelConfig>(), std::make_shared<LevelConfigAsset>()));
    character->bodyRadius = 0.5f;
    auto config = std::make_shared<AgentConfig>();
    config->characterConfig = character;
    config->SetProperty(AgentPropertyType::MaxHp, 100.0f);
    CreateAgentArg arg;
    host = world->agentManager()->CreateAgent(arg, config);
    Tick();
  }
  std::shared_ptr<CharacterConfig> character = std::make_shared<CharacterConfig>();
  AgentEntity* host = nullptr;
};

EntityObjectConfig ThreeConfigRecipe() {
  auto move = std::make_shared<DirectionMoveCreateEntityConfig>();
  move->direction.selector = std::make_shared<FixedDirection>();
  move->speed = 5.0f;
  move->maxDistance = 10.0f;
  auto counter = std::make_shared<CountTriggerCreateEntityConfig>();
  counter->count = 1000000;
  counter->nameId = "made";
  auto body = std::make_shared<FetchDownCreateEntityConfig>();
  body->shape = Shape{Shape::ShapeType::Circle, {0.2f, 0.0f}, 0.0f};
  EntityObjectConfig recipe;
  recipe.configs = {move, counter, body};
  return recipe;
}

void BM_CreateEntityInSceneThreeConfigs(benchmark::State& state) {
  Battle battle;
  const EntityObjectConfig recipe = ThreeConfigRecipe();
  InvokeContext context(battle.host);
  CreateEntitySceneAbility* creator = battle.world->gameLevel()->createEntity;
  int made = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(creator->CreateEntityInScene({}, fw::rotation2::Identity, recipe, 0.0f, context));
    // Entities made within a tick join at its end; a tick now and then keeps
    // the pending list as short as in a battle.
    if (++made % 64 == 0) {
      state.PauseTiming();
      battle.Tick();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_CreateEntityInSceneThreeConfigs);

void BM_TwoHundredProjectilesInFlight(benchmark::State& state) {
  Battle battle;
  ProjectProjectileAction shot;
  shot.bindEntity = true;
  auto start = std::make_shared<FixedPoint>();
  shot.position.selector = start;
  auto target = std::make_shared<FixedPoint>();
  target->point = {1.0e6f, 0.0f};
  shot.targetPosition.selector = target;
  shot.hSpeed = 10.0f;
  InvokeContext context(battle.host);
  for (int i = 0; i < 200; ++i) {
    start->point = {0.0f, static_cast<float>(i)};
    shot.Run(context);
  }
  for (int i = 0; i < 10; ++i) battle.Tick();
  const long long before = bench::t_allocations;
  for (auto _ : state) battle.Tick();
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_TwoHundredProjectilesInFlight);

}  // namespace

BENCHMARK_MAIN();
