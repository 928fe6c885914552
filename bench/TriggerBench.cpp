// Hot paths of triggers and reach items: 2,000 damage events per tick through
// 10 triggers on the damaged agent whose filters reject them (goal: at most
// 100 ns per event and handler, no allocation), a counted event that adds no
// layer (goal: at most 50 ns), a halo activated over 100 agents (goal: at
// most 50 us; its removal is not timed), and an effect of 100,000 triggers on
// one host's bus torn down (goal: at most 50 ms, so linear in the triggers).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "HeadlessBattle.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/effects/CombatTriggers.h"
#include "battle/effects/CounterAccumulationTrigger.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/HaloEffect.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameWorldEventManager.h"

namespace {

using namespace GameLogic;

struct Battle : bench::HeadlessBattle {
  Battle() { character->bodyRadius = 0.5f; }
  // Each call makes a new AgentConfig, but all agents share the one CharacterConfig. No position
  // is set, so they all get the default of CreateAgentArg.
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
  // Initialised before the constructor body runs, which is why the body can already write through
  // it.
  std::shared_ptr<CharacterConfig> character = std::make_shared<CharacterConfig>();
};

void BM_HaloActivatedOver100Agents(benchmark::State& state) {
  Battle battle;
  AgentEntity* host = battle.Make(1);
  // With the host this makes 100 agents, 50 in each camp: odd i gives 50 agents of camp 2, even i
  // gives 49 of camp 1, and the host is the fiftieth there.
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
    // The halo must go before the next pass, or activations would pile up and each iteration would
    // start from a different state.
    handle->Remove();
    state.ResumeTiming();
  }
  state.counters["agents"] = 100;
}
BENCHMARK(BM_HaloActivatedOver100Agents)->Unit(benchmark::kMicrosecond);

void BM_DamageEventsThroughRejectingTriggers(benchmark::State& state) {
  Battle battle;
  AgentEntity* host = battle.Make(1);
  AgentEntity* source = battle.Make(2);
  battle.world->entityManager()->LateUpdate();
  auto config = std::make_shared<EntityEffectConfig>();
  for (int i = 0; i < 10; ++i) {
    auto trigger = std::make_shared<AfterGetDamageTrigger>();
    // The event below carries 10 damage, under this minimum of 1,000, so all ten filters reject
    // it.
    trigger->damageResultFilter.minDamageValue = 1000;
    config->AddEntityEffectItem(trigger);
  }
  host->buffEffectManager()->ActiveEffect(config, host->agentContext());
  AfterGetDamageEvent damage;
  damage.damage.damageValue = 10;
  damage.damage.damageInput.source = source;
  GameWorldEventManager& events = battle.world->worldEventManager();
  events.DispatchAgentEvent(host, damage);
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    for (int i = 0; i < 2000; ++i) events.DispatchAgentEvent(host, damage);
  }
  bench::ReportAllocations(state, before, true);
  // Rate plus invert gives time per handler call: an iteration of 1 ms comes out as 1 ms / (2,000
  // x 10) = 50 ns. Both factors repeat the loop bounds above and must change with them.
  state.counters["ns/event/handler"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2000.0 * 10.0,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DamageEventsThroughRejectingTriggers)->Unit(benchmark::kMicrosecond);

void BM_TearDown100000Triggers(benchmark::State& state) {
  constexpr int kTriggers = 100000;
  Battle battle;
  AgentEntity* host = battle.Make(1);
  battle.world->entityManager()->LateUpdate();
  auto config = std::make_shared<EntityEffectConfig>();
  for (int i = 0; i < kTriggers; ++i) config->AddEntityEffectItem(std::make_shared<AfterGetDamageTrigger>());
  for (auto _ : state) {
    state.PauseTiming();
    // Activation is untimed, so the teardown is what counts. The goal of 50 ms leaves 500 ns per
    // trigger; searching the remaining triggers for each one would take about 100,000 x 50,000 = 5
    // billion steps.
    auto handle = host->buffEffectManager()->ActiveEffect(config, host->agentContext());
    state.ResumeTiming();
    handle->Remove();
    benchmark::DoNotOptimize(handle.get());
  }
  state.counters["triggers"] = kTriggers;
}
// The library would pick the iteration count from the timed part alone, while each pass also
// activates 100,000 triggers untimed. A fixed count of 5 bounds that cost.
BENCHMARK(BM_TearDown100000Triggers)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CountedEventAddingNoLayer(benchmark::State& state) {
  Battle battle;
  AgentEntity* host = battle.Make(1);
  AgentEntity* target = battle.Make(2);
  battle.world->entityManager()->LateUpdate();
  auto counter = std::make_shared<MakeDamageCounterTrigger>();
  // A count this large keeps the timed events from adding a layer, which would bring a second path
  // into the measurement.
  counter->addCounterCount.value = 1e9f;
  auto config = std::make_shared<EntityEffectConfig>();
  config->AddEntityEffectItem(counter);
  host->buffEffectManager()->ActiveEffect(config, host->agentContext());
  AfterMakeDamageEvent made;
  made.target = target;
  made.damage.damageValue = 10;
  // Taken once, so that the loop times the broadcast and not the lookup. It is the bus of the
  // agent that holds the counter.
  fw::EventBroadcaster& bus = host->agentEventBroadcaster();
  bus.Broadcast(made);
  const long long before = bench::t_allocations;
  for (auto _ : state) bus.Broadcast(made);
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_CountedEventAddingNoLayer);

}  // namespace

BENCHMARK_MAIN();
