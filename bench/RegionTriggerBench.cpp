// Hot path of the region triggers: 100 agents crossing the sensors of 20
// agent-filtered collision triggers, half of them entering and half leaving
// at every physics step (goal: at most 1 us per enter or exit, the trigger's
// actions excluded, and no allocation once warm). The time per event counts
// the whole step: the moved bodies, the broad phase, the contacts and the
// triggers' filters, entries and exits.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "HeadlessBattle.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/RegionTriggers.h"
#include "battle/world/EntityManager.h"
#include "battle/world/PhysicalWorld.h"

namespace {

using namespace GameLogic;

constexpr int kRegions = 20;
constexpr int kCrossing = 100;
constexpr float kSpacing = 4.0f;

struct Crossing : bench::HeadlessBattle {
  Crossing() { character->bodyRadius = 0.5f; }
  AgentEntity* Make(std::int32_t camp, platform::engine::Vector2 at) {
    auto config = std::make_shared<AgentConfig>();
    config->characterConfig = character;
    config->SetProperty(AgentPropertyType::MaxHp, 100.0f);
    CreateAgentArg arg;
    arg.camp = camp;
    arg.position = at;
    return world->agentManager()->CreateAgent(arg, config);
  }
  // Agent k belongs to region k % 20: inside it, or as far above it.
  static platform::engine::Vector2 Place(int k, bool inside) {
    const float x = kSpacing * static_cast<float>(k % kRegions) + 0.2f * static_cast<float>(k / kRegions) - 0.4f;
    return {x, inside ? 0.3f : 20.0f + 2.0f * static_cast<float>(k / kRegions)};
  }
  std::shared_ptr<CharacterConfig> character = std::make_shared<CharacterConfig>();
};

void BM_AgentsCrossingFilteredRegionTriggers(benchmark::State& state) {
  Crossing battle;
  std::vector<AgentEntity*> hosts;
  for (int h = 0; h < kRegions; ++h) hosts.push_back(battle.Make(1, {kSpacing * static_cast<float>(h), 0.0f}));
  std::vector<AgentEntity*> crossing;
  for (int k = 0; k < kCrossing; ++k) crossing.push_back(battle.Make(2, Crossing::Place(k, k % 2 == 0)));
  battle.world->entityManager()->LateUpdate();

  auto trigger = std::make_shared<AgentCollisionTrigger>();
  trigger->shape = Shape{Shape::ShapeType::Circle, {1.0f, 1.0f}, 0.0f};
  trigger->agentFilter = std::make_shared<AgentTargetFilter>(CampRalation::Hostile);
  auto config = std::make_shared<EntityEffectConfig>();
  config->AddEntityEffectItem(trigger);
  std::vector<std::shared_ptr<EffectHandle>> handles;
  for (AgentEntity* host : hosts) handles.push_back(host->buffEffectManager()->ActiveEffect(config, host->agentContext()));

  PhysicalWorld* physics = battle.world->physicalWorld();
  bool flip = false;
  auto step = [&] {
    flip = !flip;
    for (int k = 0; k < kCrossing; ++k) crossing[static_cast<std::size_t>(k)]->SetPosition(Crossing::Place(k, (k % 2 == 0) != flip));
    physics->OnUpdate();
  };
  auto entries = [&] {
    std::int64_t total = 0;
    for (const auto& handle : handles) {
      total += static_cast<const AgentCollisionTrigger::EffectIns&>(*handle->effectsIns().front()).entries();
    }
    return total;
  };
  // Warm: contacts pooled, the regions' id sets grown to their most.
  for (int i = 0; i < 20; ++i) step();
  const std::int64_t enteredBefore = entries();
  const long long before = bench::t_allocations;
  std::int64_t steps = 0;
  for (auto _ : state) {
    step();
    ++steps;
  }
  bench::ReportAllocations(state, before, true);
  // Every step moves half the agents in and half out: one enter or exit each.
  if (entries() - enteredBefore != steps * kCrossing / 2) state.SkipWithError("not every agent crossed");
  state.counters["events"] = benchmark::Counter(static_cast<double>(steps * kCrossing),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AgentsCrossingFilteredRegionTriggers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
