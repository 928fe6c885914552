// Hot paths of effects and buffs: the per-tick sweep over 200 agents with 30
// effects of 3 items each (goal: at most 3 ns per handle, zero allocations), an
// AddBuff and RemoveBuff pair whose buff carries a 3-item effect (goal: at
// most 2 us), and GetBuffs (goal: no allocation).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "HeadlessBattle.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/effects/BuffManager.h"
#include "battle/effects/EffectManager.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

using namespace GameLogic;

// Times work on effects and buffs by calling the managers directly instead of ticking the battle,
// so other per-tick work stays out of the figures. The fixture makes agents that share one
// character configuration, and builds an effect configuration that the sweep and the
// add-and-remove run both use. Each benchmark owns its own battle and reaches the managers through
// raw pointers taken from agents, so the battle has to outlive the loop.
struct Battle : bench::HeadlessBattle {
  Battle() { character->bodyRadius = 0.5f; }
  AgentEntity* Make() {
    auto config = std::make_shared<AgentConfig>();
    config->characterConfig = character;
    config->SetProperty(AgentPropertyType::MaxHp, 100.0f);
    config->SetProperty(AgentPropertyType::Attack, 100.0f);
    return world->agentManager()->CreateAgent(CreateAgentArg{}, config);
  }
  // Builds a new configuration per call; callers make one and share it among all the effects they
  // add.
  static std::shared_ptr<EntityEffectConfig> ThreeItems() {
    auto config = std::make_shared<EntityEffectConfig>();
    for (int i = 0; i < 3; ++i) {
      auto item = std::make_shared<AddAgentPropertiesEffect>();
      item->AddPropertyArg(PropertyCalcType::Absolute, AgentPropertyType::Attack, 1.0f);
      config->AddEntityEffectItem(item);
    }
    return config;
  }
  // Members are initialized before the constructor body runs, so the body can already write the
  // radius through this pointer.
  std::shared_ptr<CharacterConfig> character = std::make_shared<CharacterConfig>();
};

void BM_EffectSweep200Agents30Handles(benchmark::State& state) {
  Battle battle;
  const auto config = Battle::ThreeItems();
  std::vector<EffectManager*> managers;
  for (int i = 0; i < 200; ++i) {
    AgentEntity* agent = battle.Make();
    for (int h = 0; h < 30; ++h) agent->AddAgentEffect(config);
    // Collecting the managers beforehand leaves just the walk over 200 pointers and the updates
    // themselves in the timed loop.
    managers.push_back(agent->buffEffectManager());
  }
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    for (EffectManager* manager : managers) manager->OnUpdate();
  }
  // The 6000 is 200 agents times 30 handles and must follow those loop bounds. The rate is handles
  // per second, and inverting it gives seconds per handle: 1000 passes in 18 ms are 6,000,000
  // handles, or 3e-9 s, shown as 3n.
  state.counters["ns/handle"] = benchmark::Counter(static_cast<double>(state.iterations()) * 6000.0,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(bench::t_allocations - before),
                                                     benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EffectSweep200Agents30Handles);

void BM_AddBuffRemoveBuffThreeItems(benchmark::State& state) {
  Battle battle;
  AgentEntity* agent = battle.Make();
  auto config = std::make_shared<BuffConfigAsset>();
  config->superposition = true;
  config->effect = Battle::ThreeItems();
  BuffManager* buffs = agent->buffManager();
  // Adding and removing in the same pass keeps buffs from piling up, so late passes do the same
  // work as early ones. The local keeps the returned buff at hand until RemoveBuff has been given
  // its pointer.
  for (auto _ : state) {
    auto buff = buffs->AddBuff(config, 0.0f, agent->agentContext());
    buffs->RemoveBuff(buff.get());
  }
}
BENCHMARK(BM_AddBuffRemoveBuffThreeItems);

void BM_GetBuffs(benchmark::State& state) {
  Battle battle;
  AgentEntity* agent = battle.Make();
  auto config = std::make_shared<BuffConfigAsset>();
  config->superposition = true;
  config->buffName = "b";
  BuffManager* buffs = agent->buffManager();
  for (int i = 0; i < 10; ++i) buffs->AddBuff(config, 0.0f, agent->agentContext());
  BuffFilter filter;
  filter.name = "b";
  // An uncounted first call, so that storage the query may need to grow once is not held against
  // the loop.
  buffs->GetBuffs(filter);
  const long long before = bench::t_allocations;
  for (auto _ : state) benchmark::DoNotOptimize(buffs->GetBuffs(filter).size());
  // A single allocation in any pass marks the whole benchmark as failed, where the sweep above
  // merely reports its count.
  if (bench::t_allocations != before) state.SkipWithError("GetBuffs allocated");
}
BENCHMARK(BM_GetBuffs);

}  // namespace

BENCHMARK_MAIN();
