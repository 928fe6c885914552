// The level's rules that run once per battle or per skill: a level start that
// activates 10 level effects on the world entity (goal 20 us), and an authored
// summon, the creating action read from JSON making its agent (goal 10 us, and
// once warm no allocation beyond what making the agent itself takes), beside
// the same agent made straight through the agent manager.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "HeadlessLevel.h"
#include "battle/actions/CreateEntityActions.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/context/InvokeContext.h"
#include "battle/effects/CombatTriggers.h"
#include "battle/effects/EffectConfig.h"
#include "battle/effects/EffectManager.h"
#include "battle/level/GlobalGameConfig.h"
#include "framework/data/AssetReader.h"

namespace {

using namespace GameLogic;

// A level effect like the sample level's: a trigger on every agent that joins.
std::shared_ptr<EffectConfigAsset> JoiningTrigger() {
  auto trigger = std::make_shared<CreateAgentTrigger>();
  trigger->agentFilter = std::make_shared<AgentTargetFilter>();
  auto effect = std::make_shared<EntityEffectConfig>();
  effect->AddEntityEffectItem(trigger);
  auto asset = std::make_shared<EffectConfigAsset>();
  asset->effect = effect;
  return asset;
}

void BM_LevelStartWithTenLevelEffects(benchmark::State& state) {
  bench::HeadlessLevel stage;
  for (int i = 0; i < 10; ++i) stage.level->levelConfigAsset()->levelEffects.push_back(JoiningTrigger());
  // The world's own start runs the level's start once; the loop runs it again
  // on a world whose effects the last run's were taken off.
  stage.world->StartWorld();
  EffectManager* effects = stage.world->globalEffectManager();
  for (auto _ : state) {
    stage.level->Start();
    state.PauseTiming();
    effects->DisableAllEffects();
    stage.world->OnFrame(stage.world->gameTime().tickInterval * 1.01f);
    state.ResumeTiming();
  }
  state.counters["effects"] = 10;
}
BENCHMARK(BM_LevelStartWithTenLevelEffects);

constexpr const char* kSummon = R"({
  "$type": "GameLogic.CreateAgentAction",
  "position": {"selector": {"$type": "GameLogic.EntityPositionSelector", "target": {"type": 1}, "offset": 1.5}},
  "direction": {"selector": {"$type": "GameLogic.HostForwardDirectionSelector"}},
  "agentConfig": {
    "viewDistance": 30,
    "characterConfig": {"$type": "GameLogic.CharacterConfig", "bodyRadius": 0.35},
    "properties": {"keys": [1, 2, 22], "values": [90, 14, 2.5]}
  }
})";

// Removes the made agents now and then, so that the world stays the size of a battle's.
void ClearSummons(bench::HeadlessLevel& stage, std::vector<platform::engine::ObjectRef<GameEntity>>& made) {
  for (auto& ref : made) {
    if (GameEntity* entity = ref.Get()) entity->Destroy();
  }
  made.clear();
  stage.world->OnFrame(stage.world->gameTime().tickInterval * 1.01f);
}

// A started level with a host and the authored summon read, or null.
struct SummonStage {
  bench::HeadlessLevel stage;
  AgentEntity* host = nullptr;
  std::shared_ptr<IRunableAction> action;
  CreateAgentAction* summon = nullptr;
};
std::unique_ptr<SummonStage> ReadSummon(benchmark::State& state) {
  RegisterBattleConfigClasses();
  auto made = std::make_unique<SummonStage>();
  made->stage.world->StartWorld();
  made->host = made->stage.Make(0, 100.0f, 0.0f);
  made->action = fw::AssetReader::Read<IRunableAction>("summon.json", kSummon);
  made->summon = dynamic_cast<CreateAgentAction*>(made->action.get());
  if (made->summon == nullptr) {
    state.SkipWithError("the summon did not read");
    return nullptr;
  }
  return made;
}

void BM_AuthoredSummon(benchmark::State& state) {
  const auto read = ReadSummon(state);
  if (!read) return;
  bench::HeadlessLevel& stage = read->stage;
  AgentEntity* host = read->host;
  CreateAgentAction* summon = read->summon;
  std::vector<platform::engine::ObjectRef<GameEntity>> made;
  made.reserve(64);
  // What making the agent alone takes, with the same configuration.
  long long agentOwn = 0;
  for (int round = 0; round < 4; ++round) {
    const long long before = bench::t_allocations;
    for (int i = 0; i < 32; ++i) {
      // Made as the summon makes it: where it stands, with the host as parent, summoned.
      CreateAgentArg arg;
      arg.parent = host;
      arg.position = {1.5f, 0.0f};
      arg.rotation = host->rotation();
      made.emplace_back(stage.world->agentManager()->CreateAgent(arg, summon->agentConfig));
      if (AgentStateBehavior* summoned = made.back().Get()->AsAgent()->agentState()) summoned->isSummoned = true;
    }
    agentOwn = bench::t_allocations - before;
    ClearSummons(stage, made);
  }
  long long counted = 0;
  long long runs = 0;
  for (auto _ : state) {
    InvokeContext context(host);
    const long long before = bench::t_allocations;
    summon->Run(context);
    counted += bench::t_allocations - before;
    ++runs;
    made.emplace_back(context.currentDerivative());
    if (made.size() == 32) {
      state.PauseTiming();
      ClearSummons(stage, made);
      state.ResumeTiming();
    }
  }
  const double beyond = static_cast<double>(counted) / static_cast<double>(runs) - static_cast<double>(agentOwn) / 32.0;
  state.counters["allocs/iter"] = static_cast<double>(counted) / static_cast<double>(runs);
  state.counters["agent's own"] = static_cast<double>(agentOwn) / 32.0;
  state.counters["allocs beyond the agent"] = beyond;
  if (beyond > 0.5) state.SkipWithError("the summon allocated beyond its agent");
}
BENCHMARK(BM_AuthoredSummon);

// The same agent made straight through the agent manager: what the summon's
// time is made of beyond the action itself.
void BM_SummonedAgentAlone(benchmark::State& state) {
  const auto read = ReadSummon(state);
  if (!read) return;
  bench::HeadlessLevel& stage = read->stage;
  AgentEntity* host = read->host;
  CreateAgentAction* summon = read->summon;
  std::vector<platform::engine::ObjectRef<GameEntity>> made;
  made.reserve(64);
  for (auto _ : state) {
    CreateAgentArg arg;
    arg.parent = host;
    arg.position = {1.5f, 0.0f};
    made.emplace_back(stage.world->agentManager()->CreateAgent(arg, summon->agentConfig));
    if (made.size() == 32) {
      state.PauseTiming();
      ClearSummons(stage, made);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_SummonedAgentAlone);

}  // namespace

BENCHMARK_MAIN();
