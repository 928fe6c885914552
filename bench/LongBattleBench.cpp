// The long battle: 100 agents in two camps fight for 3 minutes of game time
// (5,400 ticks) in the sample field (or, for the growth runs, more agents in a
// field made wider by a factor, both benchmark arguments), with the sample content's abilities (and
// the buff, triggers and counter they carry) and camp effects, a player
// command every 10 s. Goal: the whole battle in 60 ms on one core, and no heap
// allocation per tick once warm (the first 30 s). Reported: the battle's time,
// the mean and slowest tick, the mean tick once warm and the allocations per
// warm tick; and, in a second run that takes the tick apart, the mean time of
// each of its steps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "ContentFile.h"
#include "battle/agents/AbilityManager.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/effects/CampEffect.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/EntityManager.h"
#include "battle/level/GameLevel.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameTime.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/level/InputCmdProcessor.h"
#include "battle/world/PhysicalWorld.h"
#include "battle/world/Timer.h"
#include "battle/world/GameWorld.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/level/PVELevel.h"
#include "battle/world/SceneConfigAsset.h"
#include "battle/level/WorldManagers.h"
#include "framework/data/AssetReader.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "resources/ScriptableContent.h"

namespace {

using namespace GameLogic;

constexpr int kTicks = 5400;
constexpr int kWarmTicks = 900;
constexpr int kAgentsPerCamp = 50;
constexpr int kCommandEvery = 300;
// What the default battle (50 agents a camp in the sample field) leaves; any
// other means a change reached the simulation.
constexpr std::uint64_t kDefaultFingerprint = 0x366f1e01dde71873ull;

using bench::ReadContent;

using AbilityRef = fw::AssetRef<ReleasableAbilityConfigAsset>;

// What every battle shares: the engine, the global config, the scene with the
// field's configuration and the authored configs.
struct Stage {
  explicit Stage(int agentsPerCamp = kAgentsPerCamp, int widthFactor = 1)
      : engine(std::make_unique<platform::engine::VirtualClock>()), agentsPerCamp(agentsPerCamp) {
    RegisterBattleConfigClasses();
    auto* configs = platform::engine::GameObject::Create("ConfigManager")->AddComponent<ConfigManager>();
    configs->globalGameConfig = std::make_shared<GlobalGameConfig>(
        ReadContent<GlobalGameConfig>("Assets/Config/Battle/GlobalGameConfig.json"));
    scene = platform::engine::GameObject::Create("Scene")->AddComponent<GameScene>();
    scene->sceneConfig = std::make_shared<SceneConfigAsset>(
        ReadContent<SceneConfigAsset>("Assets/ResourcesAb/BattleScenes/AuthoredField/.asset"));
    scene->sceneConfig->size.x *= static_cast<float>(widthFactor);
    for (const char* name : {"CampStrike", "CampRally", "CampBlast", "CampArrow"}) {
      abilities.push_back(ReadContent<AbilityRef>(std::string("Assets/Config/Battle/Ability/") + name + ".json"));
    }
    for (const char* name : {"ValorCamp", "WarDrumCamp", "LastStandCamp"}) {
      camps.push_back(ReadContent<fw::AssetRef<CampEffectConfig>>(std::string("Assets/Config/Battle/Camp/") + name +
                                                                 ".json"));
    }
    characters = configs->globalGameConfig->armCategoryConfig.shared();
  }

  // Swordsmen (Strike, Rally, Blast) and, every third, archers (Arrow, Blast),
  // sturdy enough to fight the whole three minutes.
  std::shared_ptr<AgentConfig> Fighter(WeaponType weapon) const {
    auto config = std::make_shared<AgentConfig>();
    const fw::AssetRef<CharacterConfig>* character = characters->armConfigs.Find(ArmCategory{weapon});
    if (character == nullptr) throw std::runtime_error("the sample global config has no such character");
    config->characterConfig = character->shared();
    config->viewDistance = 30.0f;
    config->SetProperty(AgentPropertyType::MaxHp, 200000.0f);
    config->SetProperty(AgentPropertyType::Attack, 30.0f);
    config->SetProperty(AgentPropertyType::MoveSpeed, 2.0f);
    config->SetProperty(AgentPropertyType::AttackInterval, 0.8f);
    config->SetProperty(AgentPropertyType::HitRate, 0.9f);
    config->SetProperty(AgentPropertyType::CritRate, 0.15f);
    config->SetProperty(AgentPropertyType::Defense, 60.0f);
    return config;
  }

  platform::engine::Engine engine;
  int agentsPerCamp;
  GameScene* scene = nullptr;
  std::vector<AbilityRef> abilities;
  std::vector<fw::AssetRef<CampEffectConfig>> camps;
  std::shared_ptr<ArmCategoryConfigAssets> characters;
};

// One battle: an endless PVE level of camps 0 and 1 facing each other.
GameWorld* StartBattle(const Stage& stage) {
  CreateWorldArg arg;
  arg.randomSeed = 41;
  arg.noRepresent = true;
  auto config = std::make_shared<PVELevelConfig>();
  config->endless = true;
  if (PVELevel::CreateLevel(arg, config, std::make_shared<LevelConfigAsset>()) == nullptr) return nullptr;
  GameWorld* world = GameWorld::activedWorld();
  world->AddCampEffect(0, *stage.camps[0]);
  world->AddCampEffect(0, *stage.camps[1]);
  world->AddCampEffect(1, *stage.camps[2]);
  const auto sword = stage.Fighter(WeaponType::Sword);
  const auto archer = stage.Fighter(WeaponType::Arrow);
  for (int camp = 0; camp < 2; ++camp) {
    for (int i = 0; i < stage.agentsPerCamp; ++i) {
      CreateAgentArg where;
      where.camp = camp;
      const float depth = 3.0f + static_cast<float>(i / 10);
      where.position = {camp == 0 ? -depth : depth, -4.5f + static_cast<float>(i % 10)};
      const bool isArcher = i % 3 == 2;
      AgentEntity* agent = world->agentManager()->CreateAgent(where, isArcher ? archer : sword);
      AbilityManager* learning = agent->abilityManager();
      if (isArcher) {
        learning->LearnReleasableAbility(stage.abilities[3].shared());
      } else {
        learning->LearnReleasableAbility(stage.abilities[0].shared());
        learning->LearnReleasableAbility(stage.abilities[1].shared());
      }
      learning->LearnReleasableAbility(stage.abilities[2].shared());
    }
  }
  world->StartWorld();
  return world;
}

// The player's ultimate of one agent after another, through the command queue.
void IssueCommand(GameWorld& world, int tick) {
  const std::int32_t camp = (tick / kCommandEvery) % 2;
  const std::vector<AgentEntity*>& agents = world.agentManager()->GetAgentsWithCamp(camp);
  if (agents.empty()) return;
  AgentEntity* agent = agents[static_cast<std::size_t>(tick / kCommandEvery) % agents.size()];
  world.inputCommanInterface()->ReleaseAbility(agent->entityId(), ReleasableAbilityType::Ultimate, 0, false);
}

void BM_LongBattle100Agents(benchmark::State& state) {
  Stage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  double tickSeconds = 0.0, warmSeconds = 0.0, slowestTick = 0.0;
  long long warmAllocations = 0, battles = 0, warmTicks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GameWorld* world = StartBattle(stage);
    if (world == nullptr) {
      state.SkipWithError("no battle");
      break;
    }
    const float frame = world->gameTime().tickInterval * 1.01f;
    state.ResumeTiming();
    long long allocationsAtWarm = 0;
    while (world->worldTick < static_cast<std::uint32_t>(kTicks)) {
      const int tick = static_cast<int>(world->worldTick);
      if (tick == kWarmTicks) allocationsAtWarm = bench::t_allocations;
      if (tick > 0 && tick % kCommandEvery == 0) IssueCommand(*world, tick);
      const auto start = std::chrono::steady_clock::now();
      world->OnFrame(frame);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const auto ran = static_cast<int>(world->worldTick) - tick;
      tickSeconds += seconds;
      if (ran > 0) slowestTick = std::max(slowestTick, seconds / ran);
      if (tick >= kWarmTicks) {
        warmSeconds += seconds;
        warmTicks += ran;
      }
    }
    warmAllocations += bench::t_allocations - allocationsAtWarm;
    ++battles;
    state.PauseTiming();
    GameWorld::DestroyCurrentWorld();
    // Destroyed objects are freed at the end of the engine's frame, which a
    // battle played tick by tick never reaches: without it the next battle
    // runs beside this one's remains and its blocks.
    stage.engine.RunFrame(0.0f);
    state.ResumeTiming();
  }
  if (battles == 0) return;
  const double ticks = static_cast<double>(battles) * kTicks;
  state.counters["tick_mean_us"] = tickSeconds / ticks * 1e6;
  state.counters["ns/agent_tick"] = tickSeconds / ticks / (2.0 * stage.agentsPerCamp) * 1e9;
  state.counters["tick_max_us"] = slowestTick * 1e6;
  state.counters["warm_tick_mean_us"] = warmTicks > 0 ? warmSeconds / static_cast<double>(warmTicks) * 1e6 : 0.0;
  state.counters["allocs/warm_tick"] =
      warmTicks > 0 ? static_cast<double>(warmAllocations) / static_cast<double>(warmTicks) : 0.0;
}
// Arguments: agents a camp, field width factor; the first is the default
// battle, the next its growth at the default's density (the field widens with
// the camps' ranks, which deepen by one every ten agents), the last a crowd
// twice as dense.
void LongBattleSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"per_camp", "width"});
  b->Args({kAgentsPerCamp, 1})->Args({25, 1})->Args({100, 2})->Args({200, 4})->Args({200, 2});
}
BENCHMARK(BM_LongBattle100Agents)->Apply(LongBattleSizes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The steps of one tick, in the world's order (the battle log has none here).
enum Step { kInput, kTimers, kEntities, kLevel, kPhysics, kLateUpdate, kEvents, kLevelLate, kSteps };
constexpr const char* kStepNames[kSteps] = {"input_us", "timers_us",  "entities_us", "level_us",
                                             "physics_us", "late_us", "events_us",   "level_late_us"};

// One tick taken apart: the world's own tick, step for step, each timed.
void SteppedTick(GameWorld& world, double (&seconds)[kSteps]) {
  const auto timed = [&seconds](Step step, auto&& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    seconds[step] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  timed(kInput, [&] { world.inputCmdProcessor()->Update(); });
  timed(kTimers, [&] {
    world.noPauseGameTime().AddTick();
    world.noPauseTimer().Update();
    world.gameTime().AddTick();
    world.timer().Update();
  });
  timed(kEntities, [&] { world.entityManager()->Update(); });
  timed(kLevel, [&] { world.gameLevel()->UpdateLevel(); });
  timed(kPhysics, [&] { world.physicalWorld()->OnUpdate(); });
  timed(kLateUpdate, [&] { world.entityManager()->LateUpdate(); });
  timed(kEvents, [&] { world.worldEventManager().Update(); });
  timed(kLevelLate, [&] { world.gameLevel()->LateUpdateLevel(); });
  world.worldTick += 1;
}

// What a battle left: every agent's HP and place, and the generator's next
// draw, hashed bit for bit (FNV-1a) so that any difference shows.
std::uint64_t Fingerprint(GameWorld& world) {
  std::uint64_t hash = 14695981039346656037ull;
  const auto mix = [&hash](auto value) {
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    for (unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
  };
  std::vector<AgentEntity*> agents;
  world.agentManager()->GetAllAgents(&agents);
  mix(world.GetRandom());
  for (const AgentEntity* agent : agents) {
    mix(agent->damageBahavior()->GetHp());
    mix(agent->position().x);
    mix(agent->position().y);
  }
  return hash;
}

// Runs the battle to its end, by whole ticks of the world or taken apart.
std::uint64_t PlayBattle(const Stage& stage, double (*seconds)[kSteps]) {
  GameWorld* world = StartBattle(stage);
  if (world == nullptr) return 0;
  const float frame = world->gameTime().tickInterval * 1.01f;
  while (world->worldTick < static_cast<std::uint32_t>(kTicks)) {
    const int tick = static_cast<int>(world->worldTick);
    if (tick > 0 && tick % kCommandEvery == 0) IssueCommand(*world, tick);
    if (seconds != nullptr) {
      SteppedTick(*world, *seconds);
    } else {
      world->OnFrame(frame);
    }
  }
  const std::uint64_t fingerprint = Fingerprint(*world);
  GameWorld::DestroyCurrentWorld();
  return fingerprint;
}

// A copy of the world's tick order can drift from it: the taken-apart battle
// must end as the whole-tick one does, or its step times are not reported.
void BM_LongBattleTickSteps(benchmark::State& state) {
  Stage stage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const std::uint64_t expected = PlayBattle(stage, nullptr);
  if (stage.agentsPerCamp == kAgentsPerCamp && state.range(1) == 1 && expected != kDefaultFingerprint) {
    char error[96];
    std::snprintf(error, sizeof error, "the default battle ends with fingerprint %016llx",
                  static_cast<unsigned long long>(expected));
    state.SkipWithError(error);
    return;
  }
  double seconds[kSteps] = {};
  long long battles = 0;
  for (auto _ : state) {
    if (PlayBattle(stage, &seconds) != expected) {
      state.SkipWithError("the tick taken apart plays another battle than the world's tick");
      return;
    }
    ++battles;
  }
  const double ticks = static_cast<double>(battles) * kTicks;
  for (int step = 0; step < kSteps; ++step) state.counters[kStepNames[step]] = seconds[step] / ticks * 1e6;
  // The same per agent and tick, for the growth runs side by side.
  const double agentTicks = ticks * 2.0 * stage.agentsPerCamp;
  double total = 0.0;
  for (int step = 0; step < kSteps; ++step) total += seconds[step];
  state.counters["ns/agent_tick"] = total / agentTicks * 1e9;
  state.counters["entities_ns/at"] = seconds[kEntities] / agentTicks * 1e9;
  state.counters["physics_ns/at"] = seconds[kPhysics] / agentTicks * 1e9;
  state.counters["level_ns/at"] = seconds[kLevel] / agentTicks * 1e9;
  state.counters["late_ns/at"] = seconds[kLateUpdate] / agentTicks * 1e9;
  // Exact, so that two builds can be checked to play the same battle.
  char label[64];
  std::snprintf(label, sizeof label, "fingerprint %016llx", static_cast<unsigned long long>(expected));
  state.SetLabel(label);
}
BENCHMARK(BM_LongBattleTickSteps)->Apply(LongBattleSizes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
