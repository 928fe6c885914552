// The timeline step: 200 agents each stepping a 1 s looping timeline with 10
// action signals (empty lists), 2 buff clips with inline effects and 1 motion
// clip. Goal: at most 1 us per agent and tick, and no allocation once the
// caches are built and the clip effects held.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "HeadlessBattle.h"
#include "battle/actions/SelectorMembers.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/TimeLineBehavior.h"
#include "battle/effects/AgentEffectItems.h"

namespace {

using namespace GameLogic;

std::shared_ptr<EntityEffectConfig> AttackUp(float amount) {
  auto item = std::make_shared<AddAgentPropertyEffect>();
  item->property = {PropertyCalcType::Absolute, AgentPropertyType::Attack, {amount, {}}};
  auto effect = std::make_shared<EntityEffectConfig>();
  effect->AddEntityEffectItem(item);
  return effect;
}

// The clips reach past the end: a clip ending with the pass would drop and
// retake its effect at every wrap, which is an activation, not a step.
std::shared_ptr<TimelineConfig> Skill() {
  auto asset = std::make_shared<AuthoredTimelineAsset>();
  asset->name = "Skill";
  asset->duration = 1.0;
  auto* actions = asset->CreateTrack<RunableActionTrack>("行为");
  for (int i = 0; i < 10; ++i) {
    auto signal = std::make_shared<RunableActionSignal>();
    signal->time(0.05 + 0.1 * i);
    actions->AddMarker(signal);
  }
  auto* buffs = asset->CreateTrack<AgentBuffTrack>("Buff");
  for (float amount : {1.0f, 2.0f}) {
    auto clip = std::make_shared<BuffClip>();
    clip->effectConfig.config = AttackUp(amount);
    buffs->clips.push_back({0.0, 1.5, clip});
  }
  auto motion = std::make_shared<MotionClip>();
  motion->direction.selector = std::make_shared<HostForwardDirectionSelector>();
  motion->distance.value = 1.0f;
  asset->CreateTrack<AgentMotionTrack>("运动")->clips.push_back({0.0, 1.5, motion});
  auto config = std::make_shared<TimelineConfig>();
  config->timeline = asset;
  config->wrapMode = DirectorWrapMode::Loop;
  return config;
}

void BM_TimelineStep200Agents(benchmark::State& state) {
  bench::HeadlessBattle battle;
  auto character = std::make_shared<CharacterConfig>();
  character->bodyRadius = 0.5f;
  const auto skill = Skill();
  std::vector<TimeLineBehavior*> timelines;
  for (int i = 0; i < 200; ++i) {
    auto config = std::make_shared<AgentConfig>();
    config->characterConfig = character;
    config->SetProperty(AgentPropertyType::MaxHp, 100.0f);
    AgentEntity* agent = battle.world->agentManager()->CreateAgent(CreateAgentArg{}, config);
    TimeLineArg arg;
    arg.priority = AnimationPriority::Normal;
    arg.enableFreeMove = true;
    agent->timeLineBehavior()->DoBehavior(arg, skill, agent->agentContext());
    timelines.push_back(agent->timeLineBehavior());
  }
  // One full pass first: every cache is built and both clip effects are held.
  for (int tick = 0; tick < 31; ++tick) {
    for (TimeLineBehavior* timeline : timelines) timeline->OnUpdate();
  }
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    for (TimeLineBehavior* timeline : timelines) timeline->OnUpdate();
  }
  bench::ReportAllocations(state, before, true);
  state.counters["ns/agent"] = benchmark::Counter(static_cast<double>(state.iterations()) * 200.0,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TimelineStep200Agents);

}  // namespace

BENCHMARK_MAIN();
