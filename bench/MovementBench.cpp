// Hot paths of movement: the movement controls' per-tick step over 1,000
// agents (half walking, a quarter with two pushes; goal 100 us, no allocation
// once warm) and the crowd movement's pass over 200 walking agents of two
// camps (goal 60 us, no allocation once warm).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "HeadlessBattle.h"
#include "battle/actions/EntityGroupMovmentSceneAbility.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/LinearMotion.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "battle/level/GameLevel.h"
#include "battle/world/GameScene.h"
#include "platform/engine/GameObject.h"

namespace {

using namespace GameLogic;

struct Battle : bench::HeadlessBattle {
  Battle() {
    character->bodyRadius = 0.5f;
    config->characterConfig = character;
    config->SetProperty(AgentPropertyType::MaxHp, 100.0f);
    config->SetProperty(AgentPropertyType::MoveSpeed, 3.0f);
  }
  AgentEntity* Make(std::int32_t camp, platform::engine::Vector2 at) {
    CreateAgentArg arg;
    arg.camp = camp;
    arg.position = at;
    return world->agentManager()->CreateAgent(arg, config);
  }
  // The crowd movement of a level in a 200 x 200 scene, with the common tuning.
  EntityGroupMovmentSceneAbility* UseCrowdMovement() {
    auto common = std::make_shared<AgentCommonConfig>();
    common->neighbourRange = 2.0f;
    common->sepWeight = 1.0f;
    auto global = std::make_shared<GlobalGameConfig>();
    global->agentCommonConfig = common;
    platform::engine::GameObject::Create("ConfigManager")->AddComponent<ConfigManager>()->globalGameConfig = global;
    auto sceneConfig = std::make_shared<SceneConfigAsset>();
    sceneConfig->size = {200.0f, 200.0f};
    scene->sceneConfig = sceneConfig;
    world->SetGameLevel(
        std::make_unique<GameLevel>(*world, std::make_shared<GameLevelConfig>(), std::make_shared<LevelConfigAsset>()));
    return world->gameLevel()->entityGroupMovment;
  }

  std::shared_ptr<CharacterConfig> character = std::make_shared<CharacterConfig>();
  std::shared_ptr<AgentConfig> config = std::make_shared<AgentConfig>();
};

LinearMotionArg EndlessPush(float x, float y) {
  LinearMotionArg arg;
  arg.direction = {x, y};
  arg.initSpeed = 1.0f;
  return arg;
}

void BM_MovementControls1000(benchmark::State& state) {
  Battle battle;
  std::vector<EntityMovementControl*> controls;
  for (int i = 0; i < 1000; ++i) {
    AgentEntity* agent = battle.Make(1 + i % 2, {static_cast<float>(i % 40), static_cast<float>(i / 40)});
    EntityMovementControl* c = agent->movementControl();
    if (i % 2 == 0) {
      c->MoveToDestination({1000.0f, 1000.0f}, 0.0f);
    } else if (i % 4 == 1) {
      c->AddMotionData<LinearMotion>(EndlessPush(1.0f, 0.0f), MotionPriority::Mechanics);
      c->AddMotionData<LinearMotion>(EndlessPush(0.0f, 1.0f), MotionPriority::Mechanics);
    }
    controls.push_back(c);
  }
  battle.Tick();
  for (EntityMovementControl* c : controls) c->OnUpdate();
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    for (EntityMovementControl* c : controls) c->OnUpdate();
    benchmark::ClobberMemory();
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_MovementControls1000)->Unit(benchmark::kMicrosecond);

void BM_CrowdOnUpdate200(benchmark::State& state) {
  Battle battle;
  EntityGroupMovmentSceneAbility* crowd = battle.UseCrowdMovement();
  for (int i = 0; i < 200; ++i) {
    const bool left = i % 2 == 0;
    const float row = static_cast<float>(i / 2);
    AgentEntity* agent = battle.Make(left ? 1 : 2, {left ? -20.0f : 20.0f, -40.0f + row * 0.8f});
    agent->movementControl()->MoveToDestination({left ? 90.0f : -90.0f, -40.0f + row * 0.8f}, 0.0f);
  }
  // Warm: every walker has its neighbour list, and the tables their size.
  // The world's ticks step the crowd by its roster; the pass measured here
  // walks the whole agent list, whose own buffers its first pass sizes.
  for (int i = 0; i < 60; ++i) battle.Tick();
  crowd->OnUpdate();
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    // The controls' flags of the last tick stand: each pass moves every walker again.
    crowd->OnUpdate();
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_CrowdOnUpdate200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
