// The character view's hot paths: the animation step and move blend of 100
// characters (idle, walk, an action mixing out, an insert), a 3-clip skill
// timeline for 100 characters once its graph is built, and the hit flash on
// 6 renderers. None may allocate once warm.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "battle/agents/TimelineTracks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonJson.h"
#include "platform/timeline/PlayableDirector.h"
#include "presentation/AgentAnimationClips.h"
#include "presentation/MaterialEffector.h"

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

}  // namespace

BENCHMARK_MAIN();
