// Hot paths of triggers and reach items: a halo activated over 100 agents
// (goal: at most 50 us; its removal is not timed).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "HeadlessBattle.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/HaloEffect.h"
#include "battle/world/EntityManager.h"

namespace {

using namespace GameLogic;

struct Battle : bench::HeadlessBattle {
  Battle() { character->bodyRadius = 0.5f; }
  AgentEntity* Make(std::int32_t camp) {
    auto config = std::make_shared<AgentConfig>();
    config->characterConfig = character;
    config->SetProperty(AgentPropertyType::MaxHp, 100.0f);
    config->SetProperty(AgentPropertyType::Attack, 100.0f);
    CreateAgentArg arg;
    arg.camp = camp;
    return world->agentManager()->CreateAgent(arg, config);
  }
  static std::shared_ptr<EntityEffectConfig> OneItem() {
    auto config = std::make_shared<EntityEffectConfig>();
    auto item = std::make_shared<AddAgentPropertiesEffect>();
    item->AddPropertyArg(PropertyCalcType::Absolute, AgentPropertyType::Attack, 1.0f);
    config->AddEntityEffectItem(item);
    return config;
  }
  std::shared_ptr<CharacterConfig> character = std::make_shared<CharacterConfig>();
};

void BM_HaloActivatedOver100Agents(benchmark::State& state) {
  Battle battle;
  AgentEntity* host = battle.Make(1);
  for (int i = 1; i < 100; ++i) battle.Make(i % 2 + 1);
  battle.world->entityManager()->LateUpdate();
  auto halo = std::make_shared<HaloEffect>();
  halo->agentFilterArg = std::make_shared<AgentTargetFilter>(CampRalation::None);
  halo->effect.config = Battle::OneItem();
  auto config = std::make_shared<EntityEffectConfig>();
  config->AddEntityEffectItem(halo);
  for (auto _ : state) {
    auto handle = host->buffEffectManager()->ActiveEffect(config, host->agentContext());
    benchmark::DoNotOptimize(handle.get());
    state.PauseTiming();
    handle->Remove();
    state.ResumeTiming();
  }
  state.counters["agents"] = 100;
}
BENCHMARK(BM_HaloActivatedOver100Agents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
