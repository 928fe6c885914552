// Agents in a started world with timelines built in code: an asset of a given
// length, signals that run a function, buff clips over a recording effect, and
// a recording view (timeline player, audio manager, sound events).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "battle/agents/TimeLineBehavior.h"
#include "battle/agents/TimeLineDirectorBehavior.h"
#include "battle/effects/EffectManager.h"
#include "battle/world/AudioManager.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/RepresentWorld.h"
#include "battle/world/TimelinePlayer.h"
#include "framework/text/Format.h"
#include "platform/engine/GameObject.h"
#include "support/RecordingWorld.h"

namespace GameLogic::test {

// Wraps one function as a complete action list: one set holding one action. The function is stored
// and runs when the timeline reaches it, so whatever a lambda captures by reference must still be
// alive then.
inline RunableActionList Calls(std::function<void(InvokeContext&)> run) {
  auto call = std::make_shared<CallAction>();
  call->run = std::move(run);
  ActionSetConfig set;
  set.actionList.push_back(std::move(call));
  RunableActionList list;
  list.actions.push_back(std::move(set));
  return list;
}

// Notes every call the logic makes into the view.
struct RecordingTimelineView : RecordingWorld, TimelinePlayer, AudioManager {
  TimelinePlayer* timelinePlayer() override { return this; }
  AudioManager* audioManager() override { return this; }
  void PostAudioEvent(const std::string& eventName, platform::engine::GameObject* target) override {
    // A null target adds " nowhere" to the entry, so a test that expects the plain text also
    // checks that the sound had an object to play on.
    calls.push_back("PostAudioEvent " + eventName + (target ? "" : " nowhere"));
  }
  void DoTimeline(AgentEntity&, const TimelineConfig& config, float duration) override {
    // A config without a timeline is written as "-" so that recording does not follow a null
    // pointer.
    calls.push_back(fw::Format("DoTimeline {0} {1}", config.timeline ? config.timeline->name : "-", duration));
  }
  void DoAnimation(AgentEntity&, const std::string& animation, std::int32_t wrapMode, float speed) override {
    calls.push_back(fw::Format("DoAnimation {0} {1} {2}", animation, wrapMode, speed));
  }
  void FinishCurrent(AgentEntity&) override { calls.push_back("FinishCurrent"); }
  void OnUpdate(AgentEntity&, float dt) override { calls.push_back(fw::Format("OnUpdate {0}", dt)); }
  void PostEvent(const std::string& eventName, platform::engine::GameObject*) override {
    calls.push_back("PostEvent " + eventName);
  }
};

// Gives each test one joined agent and short helpers that build assets, start them and look at the
// agent's two timeline behaviors. An asset is made with Asset(), filled by the Add functions,
// wrapped by Config() and then started through Play() or the director.
class TimelineFixture : public AgentFixture {
 protected:
  TimelineFixture() {
    RegisterBattleConfigClasses();
    agent = Make();
    Join();
  }

  // Exactly one tick per call for the first thousand calls of a world: the
  // frame's spare time gathers too slowly to make a second one.
  void Tick() { world->OnFrame(world->gameTime().tickInterval * 1.001f); }

  static std::shared_ptr<AuthoredTimelineAsset> Asset(double length, std::string name = "Skill") {
    auto asset = std::make_shared<AuthoredTimelineAsset>();
    asset->name = std::move(name);
    asset->duration = length;
    return asset;
  }
  // Returns the asset's first root track of the asked type and creates one if there is none.
  // Repeated Add calls therefore fill one track, and the name matters just for the call that
  // creates it.
  template <class Track>
  static Track* TrackOf(AuthoredTimelineAsset& asset, const char* name) {
    if (auto* found = asset.GetFirstRootTrack<Track>()) return found;
    return asset.CreateTrack<Track>(name);
  }
  // Time is in seconds from the start of the timeline. Where two signals share a time, the order
  // of the calls matters: the test that stops mid step adds the stopping signal first and expects
  // the second not to run.
  static void AddSignal(AuthoredTimelineAsset& asset, double time, RunableActionList actions, bool doOnce = false) {
    auto signal = std::make_shared<RunableActionSignal>();
    signal->time(time);
    signal->runableActions = std::move(actions);
    signal->doOnce = doOnce;
    TrackOf<RunableActionTrack>(asset, "行为")->AddMarker(signal);
  }
  // The clip returned is the same object the track holds, so a test can go on setting it up after
  // the call, before the timeline is played.
  static std::shared_ptr<BuffClip> AddBuff(AuthoredTimelineAsset& asset, double start, double end,
                                           std::shared_ptr<EntityEffectConfig> effect) {
    auto clip = std::make_shared<BuffClip>();
    clip->effectConfig.config = std::move(effect);
    TrackOf<AgentBuffTrack>(asset, "Buff")->clips.push_back({start, end, clip});
    return clip;
  }
  // A charging clip is what adds to the charging duration in the release data: one from 0.0 to 0.5
  // gives about 0.5 in the director test.
  static void AddAnimation(AuthoredTimelineAsset& asset, double start, double end, std::string name, bool charging) {
    auto clip = std::make_shared<AgentAnimationStateClip>();
    clip->template_.animation = std::move(name);
    clip->template_.isCharging = charging;
    TrackOf<AgentAnimationActionTrack>(asset, "Animation")->clips.push_back({start, end, clip});
  }
  // Makes a new config on each call, so changing a flag on one leaves others over the same asset
  // alone. The defaults play the asset through once.
  static std::shared_ptr<TimelineConfig> Config(std::shared_ptr<AuthoredTimelineAsset> asset,
                                                DirectorWrapMode wrap = DirectorWrapMode::None,
                                                float loopCount = 0.0f) {
    auto config = std::make_shared<TimelineConfig>();
    config->timeline = std::move(asset);
    config->wrapMode = wrap;
    config->loopCount = loopCount;
    return config;
  }
  // A valid effect of no items: activating it lists a handle and changes nothing.
  static std::shared_ptr<EntityEffectConfig> EmptyEffect() {
    auto effect = std::make_shared<EntityEffectConfig>();
    effect->startAction = Calls([](InvokeContext&) {});
    return effect;
  }
  // A duration of 0 lets the timeline run its own length: the 3 s slash is started with a plain
  // Arg() and ends on tick 90. The priority decides whether a running timeline gives way, as when
  // a passive one replaces a normal one.
  static TimeLineArg Arg(AnimationPriority priority = AnimationPriority::Normal, float duration = 0.0f,
                         bool enableFreeMove = true) {
    TimeLineArg arg;
    arg.priority = priority;
    arg.duration = duration;
    arg.enableFreeMove = enableFreeMove;
    return arg;
  }
  // Starts the timeline straight on the timeline behavior, without the director. This is how a
  // test brings in a timeline that competes with the director's running list. The context is the
  // agent's own.
  TimeLineBehavior::HandlerPtr Play(std::shared_ptr<TimelineConfig> config, TimeLineArg arg = Arg()) {
    return timeline()->DoBehavior(arg, std::move(config), agent->agentContext());
  }
  // Asked from the agent on each call and not stored, so a test sees what the agent holds at that
  // moment.
  TimeLineBehavior* timeline() const { return agent->timeLineBehavior(); }
  TimeLineDirectorBehavior* director() const { return agent->timelineDirector(); }
  // Looks the effect up by the address of its config, so the test must pass the very object it
  // gave to AddBuff(). An agent without an effect manager counts as holding nothing.
  bool HoldsEffect(const std::shared_ptr<EntityEffectConfig>& effect) const {
    EffectManager* effects = agent->FindEffectManager();
    return effects && effects->FindSameConfigEffect(effect.get()) != nullptr;
  }
  // The common config of every agent, made on first use.
  AgentCommonConfig& Common() {
    // Later calls return the same object, so a test can replace the rows between two runs, as the
    // rapidly rate test does. The global config and its common part must both be set before the
    // last line, which follows the pointer to them.
    if (!configs) {
      configs = platform::engine::GameObject::Create("configs")->AddComponent<ConfigManager>();
      configs->globalGameConfig = std::make_shared<GlobalGameConfig>();
      configs->globalGameConfig->agentCommonConfig = std::make_shared<AgentCommonConfig>();
    }
    return *configs->agentCommonConfig();
  }

  AgentEntity* agent = nullptr;
  ConfigManager* configs = nullptr;
};

}  // namespace GameLogic::test
