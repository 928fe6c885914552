// The AI's decision for one agent with a Normal and three Little abilities
// among 100 agents: one that picks a small skill and an enemy and walks toward
// it (goal 3 us), and one that finds nothing to release (goal 300 ns). Neither
// may allocate: only a starting release does.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "HeadlessBattle.h"
#include "battle/agents/AbilityManager.h"
#include "battle/agents/AgentAI.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/ReleaseAbilityBehavior.h"
#include "battle/world/EntityManager.h"
#include "battle/world/SceneConfigAsset.h"

namespace {

using namespace GameLogic;

struct Duel : bench::HeadlessBattle {
  Duel() {
    character->bodyRadius = 0.5f;
    auto bounds = std::make_shared<SceneConfigAsset>();
    bounds->size = {400.0f, 400.0f};
    scene->sceneConfig = bounds;
    for (int i = 0; i < 99; ++i) Make(1 + i % 2, {10.0f + static_cast<float>(i), static_cast<float>(i % 7)});
    agent = Make(1, {0.0f, 0.0f});
    AbilityManager* abilities = agent->abilityManager();
    abilities->LearnReleasableAbility(Ability(ReleasableAbilityType::Normal));
    for (int i = 0; i < 3; ++i) abilities->LearnReleasableAbility(Ability(ReleasableAbilityType::Little));
    ai = dynamic_cast<CommonBattleAI*>(agent->agentAI());
    // The benchmark decides; the ticks only join the agents.
    for (AgentEntity* each : world->agentManager()->GetAllAgentsList()) each->agentAI()->Active = false;
    world->entityManager()->LateUpdate();
    Tick();
  }
  static std::shared_ptr<ReleasableAbilityConfigAsset> Ability(ReleasableAbilityType type) {
    auto config = std::make_shared<ReleasableAbilityConfigAsset>();
    config->abilityType = type;
    config->abilityTarget = std::make_shared<ReleasableAbilityTargetSelector>();
    // The nearest enemy is about 11 away: the decision is a walk.
    config->maxReleseDistance = 3.0f;
    return config;
  }
  AgentEntity* Make(std::int32_t camp, platform::engine::Vector2 at) {
    auto config = std::make_shared<AgentConfig>();
    config->characterConfig = character;
    CreateAgentArg arg;
    arg.camp = camp;
    arg.position = at;
    return world->agentManager()->CreateAgent(arg, config);
  }

  std::shared_ptr<CharacterConfig> character = std::make_shared<CharacterConfig>();
  AgentEntity* agent = nullptr;
  CommonBattleAI* ai = nullptr;
};

void BM_DecisionWalkingToASmallSkillsTarget(benchmark::State& state) {
  Duel duel;
  ReleaseAbilityBehavior* behavior = duel.agent->releaseAbilityBehavior();
  for (int i = 0; i < 10; ++i) {
    behavior->ClearCurrentTryAbility();
    duel.ai->DoAIBehavior();
  }
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    behavior->ClearCurrentTryAbility();
    benchmark::DoNotOptimize(duel.ai->DoAIBehavior());
  }
  bench::ReportAllocations(state, before, true);
  if (behavior->currentTryAbility() == nullptr) state.SkipWithError("no try was made");
}
BENCHMARK(BM_DecisionWalkingToASmallSkillsTarget);

void BM_DecisionFindingNothing(benchmark::State& state) {
  Duel duel;
  for (ReleasableAbility* ability : duel.agent->abilityManager()->GetAllReleasableAbility()) ability->EnableRelese(false);
  for (int i = 0; i < 10; ++i) duel.ai->DoAIBehavior();
  const long long before = bench::t_allocations;
  for (auto _ : state) benchmark::DoNotOptimize(duel.ai->DoAIBehavior());
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_DecisionFindingNothing);

}  // namespace

BENCHMARK_MAIN();
