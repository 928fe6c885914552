// Hot paths of the buff, context value and view command actions: a random buff
// drawn from a catalogue of 200 with all three exclusions on an agent holding
// 10 buffs (the whole run, and the choice alone, which must not allocate), a
// context value stored under a key that exists, and a view command with
// constant selectors in a headless battle, and one placed at its host (no
// allocation either).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "HeadlessBattle.h"
#include "battle/actions/BuffActions.h"
#include "battle/actions/ContextValueActions.h"
#include "battle/actions/SelectorMembers.h"
#include "battle/actions/ViewCommandActions.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/effects/BuffManager.h"
#include "battle/world/ConfigManager.h"
#include "battle/level/GlobalGameConfig.h"
#include "platform/engine/GameObject.h"

namespace {

using namespace GameLogic;

struct Battle : bench::HeadlessBattle {
  Battle() {
    RegisterBattleConfigClasses();
    auto config = std::make_shared<AgentConfig>();
    config->characterConfig = std::make_shared<CharacterConfig>();
    config->SetProperty(AgentPropertyType::MaxHp, 100.0f);
    CreateAgentArg arg;
    host = world->agentManager()->CreateAgent(arg, config);
    context = InvokeContext(host, "bench");
    context.SetCurrentTarget(host);
  }
  AgentEntity* host = nullptr;
  InvokeContext context;
};

// 200 positive buffs in the registry's catalogue; the agent holds the first 10
// and is immune to the control buffs (every third), and one in seven shares
// a held name.
struct Catalogue {
  explicit Catalogue(Battle& battle) {
    configs = platform::engine::GameObject::Create("configs")->AddComponent<ConfigManager>();
    configs->globalGameConfig = std::make_shared<GlobalGameConfig>();
    auto map = std::make_shared<BuffConfigMap>();
    for (int i = 0; i < 200; ++i) {
      auto config = std::make_shared<BuffConfigAsset>();
      config->buffName = "b" + std::to_string(i % 7 == 0 ? 0 : i);
      config->buffEffectType = BuffEffectType::Positive;
      config->superposition = true;
      if (i % 3 == 0) config->buffType = static_cast<std::int16_t>(BuffType::Control);
      map->configs.push_back(config);
    }
    configs->globalGameConfig->buffConfigs = map;
    BuffManager* buffs = battle.host->buffManager();
    for (int i = 0; i < 10; ++i) buffs->AddBuff(map->configs[static_cast<std::size_t>(i)].shared(), 0.0f, battle.context);
    auto immune = std::make_shared<BuffFilter>();
    immune->buffType = static_cast<std::int16_t>(BuffType::Control);
    buffs->AddBuffImmune(immune);
    action.target.type = EntityContextType::CurrentTarget;
    action.buffEffectType = BuffEffectType::Positive;
    action.excludeImmunedBuff = action.excludeSameBuff = action.excludeSameNameBuff = true;
  }
  ~Catalogue() { platform::engine::Object::Destroy(configs->gameObject()); }
  ConfigManager* configs = nullptr;
  RandomAddBuffCmdAction action;
};

void BM_RandomAddBuffOf200WithAllExclusions(benchmark::State& state) {
  Battle battle;
  Catalogue catalogue(battle);
  BuffManager* buffs = battle.host->buffManager();
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    catalogue.action.Run(battle.context);
    state.PauseTiming();
    // Back to 10 held buffs: the one just added is the last.
    buffs->RemoveBuff(buffs->GetAllBuffs().back().get());
    state.ResumeTiming();
  }
  bench::ReportAllocations(state, before);
}
BENCHMARK(BM_RandomAddBuffOf200WithAllExclusions);

// The same walk over the catalogue when the agent is immune to all that is
// left: the choice itself, with nothing to add.
void BM_RandomAddBuffChoiceOnly(benchmark::State& state) {
  Battle battle;
  Catalogue catalogue(battle);
  auto rest = std::make_shared<BuffFilter>();
  rest->buffEffectType = BuffEffectType::Positive;
  battle.host->buffManager()->AddBuffImmune(rest);
  catalogue.action.Run(battle.context);
  const long long before = bench::t_allocations;
  for (auto _ : state) catalogue.action.Run(battle.context);
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_RandomAddBuffChoiceOnly);

void BM_ContextValueToAnExistingKey(benchmark::State& state) {
  Battle battle;
  SaveFloatToContextValue action;
  action.variable = "damage";
  action.value.value = 12.5f;
  action.Run(battle.context);
  const long long before = bench::t_allocations;
  for (auto _ : state) action.Run(battle.context);
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_ContextValueToAnExistingKey);

// `at` is the point's selector member; the facing has none.
void HeadlessViewCommand(benchmark::State& state, std::shared_ptr<IPositionSelector> at) {
  Battle battle;
  PlayVfxAction action;
  action.vfx.objectAsset = "Vfx/Hit";
  action.position.selector = std::move(at);
  action.Run(battle.context);
  const long long before = bench::t_allocations;
  for (auto _ : state) action.Run(battle.context);
  bench::ReportAllocations(state, before, true);
}

void BM_HeadlessViewCommandWithConstantSelectors(benchmark::State& state) {
  HeadlessViewCommand(state, std::make_shared<ScenePositionSelector>());
}
BENCHMARK(BM_HeadlessViewCommandWithConstantSelectors);

void BM_HeadlessViewCommandAtTheHost(benchmark::State& state) {
  auto at = std::make_shared<EntityPositionSelector>();
  at->target.type = EntityContextType::Host;
  HeadlessViewCommand(state, at);
}
BENCHMARK(BM_HeadlessViewCommandAtTheHost);

}  // namespace

BENCHMARK_MAIN();
