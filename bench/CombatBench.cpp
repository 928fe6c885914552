// Hot paths of combat: one full attack without listeners or lists (goal 1 us),
// one with three lasting add-damage rules and two shields on the target (goal
// 2 us), both with no allocation once warm (the context has seen its first attacks).
// Each attack includes the delivery of the world events it queued (the
// statistics' count of damage dealt), as at the end of its tick.
// The shields are topped up outside the timing, so each attack meets two.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "HeadlessBattle.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/ArmorBehavior.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/agents/DamageProcessor.h"
#include "battle/world/GameWorldEventManager.h"

namespace {

using namespace GameLogic;

struct Duel : bench::HeadlessBattle {
  Duel() {
    character->bodyRadius = 0.5f;
    character->armCategory.weaponType = WeaponType::Sword;
    attacker = Make(1, {{AgentPropertyType::Attack, 10.0f}, {AgentPropertyType::HitRate, 0.9f},
                        {AgentPropertyType::CritRate, 0.3f}});
    target = Make(2, {{AgentPropertyType::Defense, 100.0f}, {AgentPropertyType::DodgeRate, 0.1f}});
    context = InvokeContext(attacker);
    input.attackProperty = AttackProperty::GetAttackProperty(attacker, 1.0f);
    input.damageCoefficient = 1.0f;
    input.damageType = input.attackProperty.damageType;
    input.weaponType = input.attackProperty.weaponType;
    input.attacker = attacker;
  }
  AgentEntity* Make(std::int32_t camp, std::initializer_list<std::pair<AgentPropertyType, float>> props) {
    auto config = std::make_shared<AgentConfig>();
    config->characterConfig = character;
    config->SetProperty(AgentPropertyType::MaxHp, 2e9f);
    for (const auto& [type, value] : props) config->SetProperty(type, value);
    CreateAgentArg arg;
    arg.camp = camp;
    return world->agentManager()->CreateAgent(arg, config);
  }
  // Hits, crits and dodges each grow their buffers once.
  void WarmUp() {
    for (int i = 0; i < 200; ++i) Attack();
  }
  // The attack and the end-of-tick delivery of the events it queued.
  void Attack() {
    DamageProcessor::Attack(input, AttackArg{}, target, context);
    world->worldEventManager().Update();
  }

  std::shared_ptr<CharacterConfig> character = std::make_shared<CharacterConfig>();
  AgentEntity* attacker = nullptr;
  AgentEntity* target = nullptr;
  InvokeContext context;
  AttackInput input;
};

void BM_FullAttackPlain(benchmark::State& state) {
  Duel duel;
  duel.WarmUp();
  const long long before = bench::t_allocations;
  for (auto _ : state) duel.Attack();
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_FullAttackPlain);

void BM_FullAttackWithRulesAndShields(benchmark::State& state) {
  Duel duel;
  DamageBahavior* damage = duel.target->damageBahavior();
  for (int i = 0; i < 3; ++i) {
    DamageBahavior::AddDamageData rule;
    rule.addDamageRate = 0.05f;
    damage->AddAddDamageData(rule, duel.context);
  }
  ArmorBehavior* armor = duel.target->armorBehavior();
  armor->AddArmor(1e9f, 1);
  armor->AddArmor(1e9f, 2);
  duel.WarmUp();
  const long long before = bench::t_allocations;
  for (auto _ : state) duel.Attack();
  bench::ReportAllocations(state, before, true);
  state.counters["shields"] = static_cast<double>(armor->armors().size());
}
BENCHMARK(BM_FullAttackWithRulesAndShields);

}  // namespace


BENCHMARK_MAIN();
