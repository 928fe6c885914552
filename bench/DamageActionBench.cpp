// The area attack: 20 hostiles in a box in front of the host among 100 agents,
// each attacked through the full pipeline (a sure hit, no draw), with zero
// allocations once warm.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "HeadlessBattle.h"
#include "battle/actions/DamageActions.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/SceneConfigAsset.h"

namespace {

using namespace GameLogic;
using platform::engine::Vector2;

void BM_AreaAttack20Of100(benchmark::State& state) {
  bench::HeadlessBattle battle;
  static const bool registered = (RegisterBattleConfigClasses(), true);
  (void)registered;
  battle.scene->sceneConfig = std::make_shared<SceneConfigAsset>();
  battle.scene->sceneConfig->size = {400.0f, 400.0f};
  auto character = std::make_shared<CharacterConfig>();
  character->bodyRadius = 0.3f;
  auto Make = [&](int camp, Vector2 at, float hitRate) {
    auto config = std::make_shared<AgentConfig>();
    config->characterConfig = character;
    // Enough HP for every run of the benchmark.
    config->SetProperty(AgentPropertyType::MaxHp, 1.0e9f);
    config->SetProperty(AgentPropertyType::Attack, 1.0f);
    config->SetProperty(AgentPropertyType::HitRate, hitRate);
    CreateAgentArg arg;
    arg.camp = camp;
    arg.position = at;
    return battle.world->agentManager()->CreateAgent(arg, config);
  };
  AgentEntity* host = Make(0, {0.0f, 0.0f}, 2.0f);
  for (int i = 0; i < 20; ++i) Make(1, {1.0f + static_cast<float>(i % 5) * 0.8f, -1.5f + static_cast<float>(i / 5)}, 0.0f);
  for (int i = 0; i < 79; ++i) Make(i % 2, {50.0f + static_cast<float>(i % 10) * 2.0f, static_cast<float>(i / 10) * 2.0f}, 0.0f);
  battle.world->entityManager()->LateUpdate();
  battle.Tick();
  MakeAoeAttackDamageFrontAgentAction attack;
  attack.shape.type = Shape::ShapeType::Box;
  attack.shape.size = {5.0f, 2.5f};
  InvokeContext context(host, "bench");
  // Each run includes the delivery of the world events it queued, as at the end of its tick.
  auto run = [&] {
    attack.Run(context);
    battle.world->worldEventManager().Update();
  };
  for (int i = 0; i < 200; ++i) run();
  const long long before = bench::t_allocations;
  for (auto _ : state) run();
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_AreaAttack20Of100);

}  // namespace

BENCHMARK_MAIN();
