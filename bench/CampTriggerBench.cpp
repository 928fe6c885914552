// Hot paths of the health and camp-wide effects: an HP change reaching an HP
// trigger that switches nothing (goal: at most 50 ns per change, no
// allocation), and 1,000 damages per tick in a soul-linked camp of 50 (goal:
// at most 1 us added per damage, the receiver's share included, no
// allocation; its allocations are counted, not refused). Each has a baseline
// without the trigger or link, so that what it adds reads as the difference.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "HeadlessLevel.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/agents/DamageRecords.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/HpTimedCampTriggers.h"
#include "battle/effects/SkillEffectItems.h"
#include "battle/world/EntityManager.h"

namespace {

using namespace GameLogic;

// A started level, so that camps have their camp effects and registries.
struct CampBattle : bench::HeadlessLevel {
  CampBattle() { world->StartWorld(); }
  std::shared_ptr<EffectHandle> On(AgentEntity* host, std::shared_ptr<IEntityEffectItem> item) {
    auto effect = std::make_shared<EntityEffectConfig>();
    effect->AddEntityEffectItem(std::move(item));
    return host->buffEffectManager()->ActiveEffect(effect, host->agentContext());
  }
  void Tick() { world->OnFrame(world->gameTime().tickInterval * 1.01f); }
};

// Below 30 % of health: changes between 80 and 81 hit points of 100 switch nothing.
void HpChanges(benchmark::State& state, bool withTrigger) {
  CampBattle battle;
  AgentEntity* host = battle.Make(1, 100.0f, 0.0f);
  battle.world->entityManager()->LateUpdate();
  if (withTrigger) {
    auto trigger = std::make_shared<HpValueTtigger>();
    trigger->compareType = ValueComparator::ValueCompareType::Less;
    trigger->threshold.value = 0.3f;
    auto kept = std::make_shared<AddAgentPropertiesEffect>();
    kept->AddPropertyArg(PropertyCalcType::Absolute, AgentPropertyType::Attack, 1.0f);
    trigger->effect.AddEntityEffectItem(kept);
    battle.On(host, trigger);
  }
  DamageBahavior* hp = host->damageBahavior();
  hp->SetHp(80);
  hp->SetHp(81);
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    hp->SetHp(80);
    hp->SetHp(81);
  }
  bench::ReportAllocations(state, before, true);
  state.counters["ns/change"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2.0,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_HpChangeThroughAnHpTrigger(benchmark::State& state) { HpChanges(state, true); }
void BM_HpChangeWithoutTrigger(benchmark::State& state) { HpChanges(state, false); }
BENCHMARK(BM_HpChangeThroughAnHpTrigger);
BENCHMARK(BM_HpChangeWithoutTrigger);

// Every damage goes to the first agent of the camp at a ratio of 0.5, so that
// it and the receiver (the last) keep equal hit points, the lowest of the
// camp: each damage walks the whole registry and sends a share.
void CampDamages(benchmark::State& state, bool linked) {
  CampBattle battle;
  std::vector<AgentEntity*> camp;
  for (int i = 0; i < 50; ++i) camp.push_back(battle.Make(1, 1e9f, static_cast<float>(i)));
  AgentEntity* linker = battle.Make(2, 100.0f, 60.0f);
  battle.world->entityManager()->LateUpdate();
  if (linked) {
    auto link = std::make_shared<LingHunLianJieEffect>();
    link->damageTransferRatio.value = 0.5f;
    battle.On(linker, link);
  }
  AgentEntity* damaged = camp.front();
  DamageBahavior* damage = damaged->damageBahavior();
  DamageInput input;
  input.damageValue = 2.0f;
  InvokeContext context;
  DamageResult result;
  const auto perTick = [&] {
    for (int i = 0; i < 1000; ++i) {
      result = DamageResult{};
      damage->GetDamage(input, context, result);
    }
    battle.Tick();
  };
  perTick();
  const std::int32_t receiverBefore = camp.back()->damageBahavior()->GetHp();
  const long long before = bench::t_allocations;
  for (auto _ : state) perTick();
  bench::ReportAllocations(state, before, false);
  if (linked && camp.back()->damageBahavior()->GetHp() >= receiverBefore) state.SkipWithError("no share was sent");
  state.counters["ns/damage"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000.0,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_SoulLinkedCamp50Damages1000PerTick(benchmark::State& state) { CampDamages(state, true); }
void BM_UnlinkedCamp50Damages1000PerTick(benchmark::State& state) { CampDamages(state, false); }
BENCHMARK(BM_SoulLinkedCamp50Damages1000PerTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnlinkedCamp50Damages1000PerTick)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
