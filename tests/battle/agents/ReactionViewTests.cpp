/*
 * Plays a knock-down, a death and a wave twice, first in a world with a view and then in a
 * headless one, and compares what reached the view. The constructor sets up the looks, the
 * animation and the scene; UseWorld replaces the world and its agents, and Play acts on those
 * agents, so UseWorld has to come first. The view stays registered throughout and writes its calls
 * as text into one list, which UseWorld empties.
 */
#include <gtest/gtest.h>

#include <memory>

#include "battle/actions/ActionFixture.h"
#include "battle/agents/AgentFixture.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/EjectionWaveBehavior.h"
#include "battle/world/CharactorRepresent.h"
#include "battle/world/EntityManager.h"
#include "battle/world/SceneConfigAsset.h"
#include "presentation/config/AgentRepresentConfig.h"
#include "presentation/config/RepresentConfig.h"
#include "support/ScopedView.h"

namespace GameLogic::test {
namespace {

// Notes sounds, played effects and wave jumps; every agent gets a view.
struct ReactionView : RecordingTimelineView {
  struct Represent : CharactorRepresent {
    void CreateRepresentObject(const view::AgentRepresentConfig*) override {}
    void UpdateBodySize() override {}
    void SetVisiable(bool) override {}
  };
  // Every agent is given this same object, which stays a member of the view; the overrides do
  // nothing, so sharing it does not mix anything up.
  CharactorRepresent* CreateAgentCleint(AgentEntity&) override { return &represent; }
  platform::engine::GameObject* PlayEffectAsset(const view::RepresentAsset& asset, const VfxPlayArg& arg) override {
    calls.push_back("PlayEffectAsset " + asset.objectAsset + fw::Format(" for {0}", arg.duration));
    return nullptr;
  }
  void ShowWaveJump(const view::RepresentAsset& asset, const WaveJumpView& jump) override {
    calls.push_back("ShowWaveJump " + asset.objectAsset + fw::Format(" lives {0}", jump.lifeTime));
  }
  Represent represent;
};

class ReactionViewTest : public TimelineFixture {
 protected:
  ReactionViewTest() {
    looks->hitDownAudioEvent = "fall";
    looks->dieAudioEvent = "scream";
    looks->userDieVfx = true;
    looks->dieVfx.objectAsset = "Vfx/Dust";
    character->agentRepresentConfig = looks;
    AgentAnimationConfig::AnimationActionIndexConfig entry;
    entry.type = AnimationActionType::KnockedDown;
    entry.actions.emplace_back();
    entry.actions.back().animation = std::make_shared<AnimationReference>();
    entry.actions.back().animation->animationName = "down";
    entry.actions.back().animation->length = 1.0f;
    animations->animations.push_back(std::move(entry));
    character->animationConfig = animations;
    registration.Show(&view);
    // Waves pick from the agents inside the scene.
    auto scene = std::make_shared<SceneConfigAsset>();
    scene->size = {100.0f, 100.0f};
    GameScene::activedScene->sceneConfig = scene;
  }
  // The world goes in the destructor's body, while view is still alive: members are destroyed
  // after the body, and the base fixture after them.
  ~ReactionViewTest() override { GameWorld::DestroyCurrentWorld(); }
  // The old world's agents end with it, so agent and foe are made anew. Both runs use seed 7 and
  // differ only in noRepresent.
  void UseWorld(bool withView) {
    GameWorld::DestroyCurrentWorld();
    CreateWorldArg arg;
    arg.randomSeed = 7;
    arg.noRepresent = !withView;
    world = GameWorld::CreateAndActiveWorld(arg);
    world->StartWorld();
    agents = world->agentManager();
    agent = Make(1);
    foe = Make(2, {2.0f, 0.0f});
    Join();
    // Drops the calls made while the agents were created and joined, so that the list holds only
    // what Play causes.
    view.calls.clear();
  }
  // The fall, the death and its end, and a wave of two hits.
  void Play() {
    agent->HitDown(-1.0f, agent->agentContext(), AnimationPriority::Passive);
    agent->Die(nullptr);
    for (int i = 0; i < 3; ++i) Tick();
    EjectionWaveBehaviorConfig wave;
    // The test expects one jump for each of the 2 hits, each with a lifetime equal to the
    // interval, 0.1.
    wave.count = Number(2.0f);
    wave.intervalTime = Number(0.1f);
    wave.agentSelector.filter = std::make_shared<AgentTargetFilter>(CampRalation::None);
    wave.waveEffect.objectAsset = "Vfx/Wave";
    wave.waveSize = {1.0f, 1.0f};
    GameEntity* carrier = world->entityManager()->CreateEntity<GameEntity>(std::string("wave"));
    carrier->AddBehavior<EjectionWaveBehavior>(wave)->BeginBehavior(foe, foe->agentContext());
    Join();
    for (int i = 0; i < 12; ++i) Tick();
  }

  std::shared_ptr<view::AgentRepresentConfig> looks = std::make_shared<view::AgentRepresentConfig>();
  std::shared_ptr<AgentAnimationConfig> animations = std::make_shared<AgentAnimationConfig>();
  ReactionView view;
  // Declared after view and so destroyed before it: the view outlives its registration.
  ScopedView registration;
  AgentEntity* foe = nullptr;
};

TEST_F(ReactionViewTest, SoundsEffectsAndJumpsReachTheViewAndAHeadlessWorldShowsNone) {
  UseWorld(true);
  Play();
  std::vector<std::string> shown;
  for (const std::string& call : view.calls) {
    // With position 0, rfind can match only at the start, so this is a prefix test. Other calls
    // that the recording view notes are left out of the comparison.
    if (call.rfind("PostAudioEvent", 0) == 0 || call.rfind("PlayEffectAsset", 0) == 0 ||
        call.rfind("ShowWaveJump", 0) == 0) {
      shown.push_back(call);
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"PostAudioEvent fall", "PostAudioEvent scream",
                                             "PlayEffectAsset Vfx/Dust for 2", "ShowWaveJump Vfx/Wave lives 0.1",
                                             "ShowWaveJump Vfx/Wave lives 0.1"}));
  UseWorld(false);
  Play();
  // The whole list is checked here, without the filter: no call of any kind may arrive, though the
  // view is still registered.
  EXPECT_TRUE(view.calls.empty());
}

}  // namespace
}  // namespace GameLogic::test
