// Hot paths of levels: one PVE late update over 200 agents (goal 3 us, zero
// allocations) and one heal record reaching the score sheet (goal 60 ns).
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "battle/world/LevelStatistics.h"
#include "battle/world/PVELevel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

using namespace GameLogic;

struct LevelBattle {
  LevelBattle() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    platform::engine::GameObject::Create("Scene")->AddComponent<GameScene>();
    CreateWorldArg arg;
    arg.randomSeed = 1;
    arg.noRepresent = true;
    auto config = std::make_shared<PVELevelConfig>();
    config->endless = true;
    level = PVELevel::CreateLevel(arg, config, std::make_shared<LevelConfigAsset>());
    world = GameWorld::activedWorld();
    character->bodyRadius = 0.5f;
    auto agentConfig = std::make_shared<AgentConfig>();
    agentConfig->characterConfig = character;
    agentConfig->SetProperty(AgentPropertyType::MaxHp, 100.0f);
    for (int i = 0; i < 200; ++i) {
      CreateAgentArg agentArg;
      agentArg.camp = i % 2;
      agentArg.position = {static_cast<float>(i), 0.0f};
      healer = world->agentManager()->CreateAgent(agentArg, agentConfig);
    }
    world->StartWorld();
    world->entityManager()->LateUpdate();
  }
  ~LevelBattle() { GameWorld::DestroyCurrentWorld(); }

  platform::engine::Engine engine;
  std::shared_ptr<CharacterConfig> character = std::make_shared<CharacterConfig>();
  PVELevel* level = nullptr;
  GameWorld* world = nullptr;
  AgentEntity* healer = nullptr;
};

void BM_PVELevelLateUpdate200Agents(benchmark::State& state) {
  LevelBattle battle;
  battle.level->LateUpdateLevel();
  const long long before = bench::t_allocations;
  for (auto _ : state) battle.level->LateUpdateLevel();
  const long long allocations = bench::t_allocations - before;
  state.counters["allocs/iter"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  if (allocations != 0) state.SkipWithError("the steady path allocated");
}
BENCHMARK(BM_PVELevelLateUpdate200Agents);

void BM_TreatmentReachesTheSheet(benchmark::State& state) {
  LevelBattle battle;
  LevelStatistics& sheet = *battle.world->levelStatistics();
  sheet.AddCampMonitor(1);
  sheet.AddAgentMonitor("healer", battle.healer);
  const MakeTreatmentEvent heal{1, 1, {}, {}};
  for (auto _ : state) sheet.OnTreatment(heal, *battle.healer);
  benchmark::DoNotOptimize(sheet.GetAgentStatistic("healer"));
}
BENCHMARK(BM_TreatmentReachesTheSheet);

}  // namespace
BENCHMARK_MAIN();
