// Hot paths of the agents: creating an agent with 20 properties, one tick of
// 100 idle agents (zero allocations in steady state is the goal; the count is
// reported, since the entity pass and the timer below the agents set it), a
// camp query over 200 agents, and one flag add and remove pair with the battle
// log off (zero allocations).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "HeadlessBattle.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

using namespace GameLogic;

// An engine, an active scene and a started world without presentation.
struct Battle : bench::HeadlessBattle {
  Battle() { character->bodyRadius = 0.5f; }

  std::shared_ptr<AgentConfig> Config(int properties) const {
    auto config = std::make_shared<AgentConfig>();
    config->characterConfig = character;
    const auto& types = PropertyTypeMembers();
    for (int i = 1; i <= properties; ++i) config->SetProperty(types[static_cast<std::size_t>(i)].second, 100.0f + i);
    return config;
  }
  AgentEntity* Make(std::int32_t camp, float x, const std::shared_ptr<AgentConfig>& config) {
    CreateAgentArg arg;
    arg.camp = camp;
    arg.position = {x, 0.0f};
    return world->agentManager()->CreateAgent(arg, config);
  }
  std::shared_ptr<CharacterConfig> character = std::make_shared<CharacterConfig>();
};

void BM_CreateAgent20Properties(benchmark::State& state) {
  Battle battle;
  const auto config = battle.Config(20);
  std::vector<AgentEntity*> made;
  for (auto _ : state) {
    made.push_back(battle.Make(1, 0.0f, config));
    if (made.size() == 200) {
      // The batch goes at the end of a tick, and the engine frees it.
      state.PauseTiming();
      for (AgentEntity* agent : made) agent->Destroy();
      made.clear();
      battle.Tick();
      battle.engine.RunFrame(0.0f);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_CreateAgent20Properties)->Unit(benchmark::kMicrosecond);

void BM_Tick100IdleAgents(benchmark::State& state) {
  Battle battle;
  const auto config = battle.Config(20);
  for (int i = 0; i < 100; ++i) battle.Make(1 + i % 2, static_cast<float>(i), config);
  // Warm: the agents join and every scratch list reaches its size, the
  // once-a-second state task included.
  for (int i = 0; i < 70; ++i) battle.Tick();
  const long long before = bench::t_allocations;
  for (auto _ : state) battle.Tick();
  bench::ReportAllocations(state, before, false);
}
BENCHMARK(BM_Tick100IdleAgents)->Unit(benchmark::kMicrosecond);

void BM_GetAgentsWithCamp200(benchmark::State& state) {
  Battle battle;
  const auto config = battle.Config(2);
  for (int i = 0; i < 200; ++i) battle.Make(1 + i % 2, static_cast<float>(i), config);
  battle.Tick();
  AgentManager& agents = *battle.world->agentManager();
  agents.GetAgentsWithCamp(1);
  const long long before = bench::t_allocations;
  for (auto _ : state) benchmark::DoNotOptimize(agents.GetAgentsWithCamp(1).size());
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_GetAgentsWithCamp200);

void BM_FlagAddRemovePair(benchmark::State& state) {
  Battle battle;
  AgentEntity* agent = battle.Make(1, 0.0f, battle.Config(2));
  AgentStateBehavior& flags = *agent->agentState();
  flags.AddFlagState(AgentFlagState::Invincible);
  flags.RemoveFlagState(AgentFlagState::Invincible);
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    flags.AddFlagState(AgentFlagState::Invincible);
    flags.RemoveFlagState(AgentFlagState::Invincible);
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_FlagAddRemovePair);

}  // namespace
BENCHMARK_MAIN();
