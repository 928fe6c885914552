// The character view's hot paths: the animation step and move blend of 100
// characters (idle, walk, an action mixing out, an insert), a 3-clip skill
// timeline for 100 characters once its graph is built, the hit flash on 6
// renderers, none of which may allocate once warm; and a warm presented frame
// of the long battle's 100 agents with their characters, bars and timelines
// (<= 120 us), its headless frame beside it giving the characters' share.
#include <benchmark/benchmark.h>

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
#include "battle/agents/ReleasableAbility.h"
#include "battle/agents/TimelineTracks.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/level/PVELevel.h"
#include "battle/level/WorldManagers.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "battle/world/SceneConfigAsset.h"
#include "framework/data/AssetReader.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonJson.h"
#include "platform/timeline/PlayableDirector.h"
#include "presentation/AgentAnimationClips.h"
#include "presentation/MaterialEffector.h"
#include "presentation/Presentation.h"
#include "resources/GameObjectCacheManager.h"
#include "resources/ScriptableContent.h"

namespace {

using platform::engine::GameObject;
using platform::skeleton::SkeletonAnimation;

constexpr int kCharacters = 100;

std::shared_ptr<platform::skeleton::SkeletonData> HeroData() {
  static const char* const kHero = R"({"defaultMix": 0.1, "animations": [{"name": "Idle", "duration": 1},
      {"name": "Move", "duration": 0.8}, {"name": "attack", "duration": 0.6}, {"name": "skill", "duration": 0.5},
      {"name": "cast", "duration": 0.4}]})";
  static auto data = platform::skeleton::SkeletonJson::Read("hero.json", kHero, [](const std::string&) { return nullptr; });
  return data;
}

std::vector<SkeletonAnimation*> Characters() {
  std::vector<SkeletonAnimation*> out;
  for (int i = 0; i < kCharacters; ++i) {
    auto* skeleton = GameObject::Create("hero")->AddComponent<SkeletonAnimation>();
    skeleton->SetSkeletonData(HeroData());
    skeleton->selfUpdate = false;
    out.push_back(skeleton);
  }
  return out;
}

void BM_AnimationStepAndMoveBlend(benchmark::State& state) {
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  std::vector<SkeletonAnimation*> characters = Characters();
  for (SkeletonAnimation* skeleton : characters) {
    auto* tracks = skeleton->AnimationState();
    tracks->SetAnimation(0, "Idle", true);
    tracks->SetAnimation(1, "Move", true)->weight = 0.0f;
    tracks->SetAnimation(3, "attack", true);
    tracks->SetAnimation(4, "skill", true)->SetAnimationEnd(2.0f);
    skeleton->Update(0.0f);
    skeleton->Apply();
  }
  int frame = 0;
  auto step = [&] {
    ++frame;
    for (SkeletonAnimation* skeleton : characters) {
      auto* tracks = skeleton->AnimationState();
      // Every 30 frames the action is replaced, so one track is always mixing.
      if (frame % 30 == 0) tracks->SetAnimation(3, frame % 60 == 0 ? "attack" : "cast", true);
      const bool insert = tracks->GetCurrent(4)->animationEnd() > 0.0f;
      tracks->GetCurrent(3)->weight = insert ? 0.0f : 1.0f;
      tracks->GetCurrent(0)->weight = insert ? 0.0f : 1.0f;
      tracks->GetCurrent(1)->weight = 0.0f;
      skeleton->Update(1.0f / 30.0f);
      skeleton->Apply();
    }
  };
  // Warm: every action has been replaced once and the ended entries wait for reuse.
  for (int i = 0; i < 120; ++i) step();
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    step();
    benchmark::DoNotOptimize(characters.front()->appliedTracks().data());
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_AnimationStepAndMoveBlend);

void BM_SkillTimelineTick(benchmark::State& state) {
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  view::RegisterViewPlayables();
  auto asset = std::make_shared<GameLogic::AuthoredTimelineAsset>();
  asset->duration = 1.5;
  auto* track = asset->CreateTrack<GameLogic::AgentAnimationActionTrack>("Animation");
  const char* names[] = {"attack", "skill", "cast"};
  for (int i = 0; i < 3; ++i) {
    auto clip = std::make_shared<GameLogic::AgentAnimationStateClip>();
    clip->template_.animation = names[i];
    track->clips.push_back({0.5 * i, 0.5 * (i + 1), clip});
  }
  std::vector<platform::timeline::PlayableDirector*> directors;
  for (SkeletonAnimation* skeleton : Characters()) {
    auto* director = skeleton->gameObject()->AddComponent<platform::timeline::PlayableDirector>();
    director->timeUpdateMode = platform::timeline::DirectorUpdateMode::Manual;
    director->extrapolationMode = platform::timeline::DirectorWrapMode::Loop;
    director->playableAsset = asset;
    director->SetGenericBinding(track, skeleton);
    director->Play();
    director->Evaluate(0.0);
    directors.push_back(director);
  }
  // Warm: every clip has played once and the entries are recycled.
  for (int i = 0; i < 60; ++i)
    for (auto* director : directors) director->Evaluate(1.0 / 30.0);
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    for (auto* director : directors) director->Evaluate(1.0 / 30.0);
  }
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_SkillTimelineTick);

void BM_FlickerSixRenderers(benchmark::State& state) {
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  GameObject* body = GameObject::Create("body");
  std::vector<platform::engine::Renderer*> renderers;
  for (int i = 0; i < 6; ++i) {
    GameObject* part = GameObject::Create("part");
    part->transform().SetParent(&body->transform());
    renderers.push_back(part->AddComponent<platform::engine::SpriteRenderer>());
  }
  auto* effector = body->AddComponent<view::MaterialEffector>();
  effector->BindRenderer(renderers);
  effector->Flicker();
  effector->Flicker();
  const long long before = bench::t_allocations;
  for (auto _ : state) effector->Flicker();
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_FlickerSixRenderers);

using bench::ReadContent;

// The long battle's field and fighters (50 a camp, a third of them archers,
// each with its skills) from the sample content, presented or headless: a
// presented world makes its view from the configured template, and every
// agent its character from the sample characters' templates.
class LongBattleFrames {
 public:
  explicit LongBattleFrames(bool presented) : engine(std::make_unique<platform::engine::VirtualClock>()) {
    using namespace GameLogic;
    platform::content::Catalog::Instance().Open(CLIENT_CONTENT_DIR);
    RegisterBattleConfigClasses();
    view::RegisterPresentation();
    auto* configs = GameObject::Create("ConfigManager")->AddComponent<ConfigManager>();
    configs->globalGameConfig =
        std::make_shared<GlobalGameConfig>(ReadContent<GlobalGameConfig>("Assets/Config/Battle/GlobalGameConfig.json"));
    GameObject::Create("ObjectPool")->AddComponent<res::GameObjectCacheManager>();
    auto* scene = GameObject::Create("Scene")->AddComponent<GameScene>();
    scene->sceneConfig = std::make_shared<SceneConfigAsset>(
        ReadContent<SceneConfigAsset>("Assets/ResourcesAb/BattleScenes/AuthoredField/.asset"));
    std::vector<fw::AssetRef<ReleasableAbilityConfigAsset>> skills;
    for (const char* name : {"CampStrike", "CampRally", "CampBlast", "CampArrow"}) {
      skills.push_back(ReadContent<fw::AssetRef<ReleasableAbilityConfigAsset>>(
          std::string("Assets/Config/Battle/Ability/") + name + ".json"));
    }
    engine.RunFrame(0.0f);  // the object caches start
    CreateWorldArg arg;
    arg.randomSeed = 41;
    arg.noRepresent = !presented;
    auto level = std::make_shared<PVELevelConfig>();
    level->endless = true;
    if (PVELevel::CreateLevel(arg, level, std::make_shared<LevelConfigAsset>()) == nullptr)
      throw std::runtime_error("no battle");
    world = GameWorld::activedWorld();
    const auto& characters = configs->globalGameConfig->armCategoryConfig;
    for (int camp = 0; camp < 2; ++camp) {
      for (int i = 0; i < 50; ++i) {
        const bool archer = i % 3 == 2;
        auto config = std::make_shared<AgentConfig>();
        config->characterConfig = characters->armConfigs.Find(ArmCategory{archer ? WeaponType::Arrow : WeaponType::Sword})->shared();
        config->viewDistance = 30.0f;
        config->SetProperty(AgentPropertyType::MaxHp, 200000.0f);
        config->SetProperty(AgentPropertyType::Attack, 30.0f);
        config->SetProperty(AgentPropertyType::MoveSpeed, 2.0f);
        config->SetProperty(AgentPropertyType::AttackInterval, 0.8f);
        CreateAgentArg where;
        where.camp = camp;
        const float depth = 3.0f + static_cast<float>(i / 10);
        where.position = {camp == 0 ? -depth : depth, -4.5f + static_cast<float>(i % 10)};
        AgentEntity* agent = world->agentManager()->CreateAgent(where, config);
        AbilityManager* learning = agent->abilityManager();
        learning->LearnReleasableAbility(skills[archer ? 3 : 0].shared());
        if (!archer) learning->LearnReleasableAbility(skills[1].shared());
        learning->LearnReleasableAbility(skills[2].shared());
      }
    }
    world->StartWorld();
  }
  ~LongBattleFrames() {
    GameLogic::GameWorld::DestroyCurrentWorld();
    engine.RunFrame(0.0f);
  }
  // One frame of one tick.
  void Frame() { engine.RunFrame(world->gameTime().tickInterval * 1.01f); }

  platform::engine::Engine engine;
  GameLogic::GameWorld* world = nullptr;
};

// The presented frame's allocations are the rally aura's copies: the 68
// swordsmen rally together every 6 s, 68 auras at once, and the effect pool
// keeps 10 copies of an effect, so each wave makes the other 58 anew (about 8
// allocations a frame on average). Nothing else allocates.
void RunLongBattleFrames(benchmark::State& state, bool presented) {
  LongBattleFrames battle(presented);
  // Warm: the fighters have met, fought and released their skills.
  for (int i = 0; i < 900; ++i) battle.Frame();
  const long long before = bench::t_allocations;
  for (auto _ : state) battle.Frame();
  bench::ReportAllocations(state, before);
}

void BM_WarmPresentedLongBattleFrame(benchmark::State& state) { RunLongBattleFrames(state, true); }
void BM_WarmHeadlessLongBattleFrame(benchmark::State& state) { RunLongBattleFrames(state, false); }
// The characters' share is the difference of the two.
BENCHMARK(BM_WarmPresentedLongBattleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarmHeadlessLongBattleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
