/*
 * Battle calls come in through the object returned by Statics(), which forwards them to the static
 * functions; these find the agent's player with Of() and pass the work to its member functions.
 * The members act on two things, the playable director and the character's animator. Starting an
 * animation stops the director first, while starting a timeline leaves the animator as it is. The
 * director is set to manual updates, so it advances by the dt given to OnUpdate, which steps the
 * animator by the same amount. OnCreated has to run before a timeline can play, because the
 * director functions return without effect while there is no director.
 */
#include "presentation/TimelinePlayer.h"

#include <typeinfo>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/TimeLineBehavior.h"
#include "battle/agents/TimelineConfig.h"
#include "battle/agents/TimelineTracks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "presentation/CharactorAnimationControl.h"
#include "presentation/CharactorRepresent.h"

namespace view {

using platform::timeline::DirectorUpdateMode;
using platform::timeline::DirectorWrapMode;
using platform::timeline::PlayableDirector;

namespace {

// Holds no state and forwards to the view's static functions. The view:: prefix is needed: inside
// this class a plain TimelinePlayer names the GameLogic base, not the view's class.
class BattleDoor final : public GameLogic::TimelinePlayer {
 public:
  void DoTimeline(GameLogic::AgentEntity& agent, const GameLogic::TimelineConfig& config, float duration) override {
    view::TimelinePlayer::DoTimeline(agent, config, duration);
  }
  void DoAnimation(GameLogic::AgentEntity& agent, const std::string& animation, std::int32_t wrapMode,
                   float speed) override {
    view::TimelinePlayer::DoAnimation(agent, animation, wrapMode, speed);
  }
  void FinishCurrent(GameLogic::AgentEntity& agent) override { view::TimelinePlayer::FinishCurrent(agent); }
  void OnUpdate(GameLogic::AgentEntity& agent, float dt) override { view::TimelinePlayer::OnUpdate(agent, dt); }
};

CharactorAnimationControl* AnimatorOf(const CharactorRepresent* represent) {
  return represent ? represent->animator.Get() : nullptr;
}

}  // namespace

void TimelinePlayer::OnCreated() {
  CharactorRepresentCom::OnCreated();
  platform::engine::GameObject* object = gameObject();
  if (!object) return;
  PlayableDirector* found = object->GetComponentInChildren<PlayableDirector>(true);
  if (!found) found = object->AddComponent<PlayableDirector>();
  // Written to a director found on the object as well as to a new one, so the settings it came
  // with do not matter.
  found->playOnAwake = false;
  found->timeUpdateMode = DirectorUpdateMode::Manual;
  found->extrapolationMode = DirectorWrapMode::None;
  m_playableDirector = found;
}

void TimelinePlayer::DoTimelineAction(std::shared_ptr<platform::timeline::TimelineAsset> timeline, int mode) {
  PlayableDirector* played = director();
  if (!played) return;
  played->playableAsset = std::move(timeline);
  played->extrapolationMode = static_cast<DirectorWrapMode>(mode);
  // Another timeline playing is replaced from its start.
  played->time = 0.0;
  // Play comes after the asset, wrap mode and time are set, so playback begins with the new
  // values.
  played->Play();
}

void TimelinePlayer::DoAnimationAction(const std::string& name, int wrapMode, float speed) {
  // The director is stopped even if there is no animator; left playing, it would go on being
  // evaluated next to the animation.
  StopTimeline();
  if (CharactorAnimationControl* animator = AnimatorOf(charactorRepresent.Get())) animator->PlayAnimation(name, wrapMode, speed);
}

void TimelinePlayer::StopAnimation() {
  if (CharactorAnimationControl* animator = AnimatorOf(charactorRepresent.Get())) animator->StopAnimation();
}

void TimelinePlayer::StopTimeline() {
  if (PlayableDirector* played = director()) played->Stop();
}

void TimelinePlayer::StopTimelineAndAnimation() {
  StopTimeline();
  StopAnimation();
}

void TimelinePlayer::OnUpdate(float dt) {
  PlayableDirector* played = director();
  // A stopped or paused director is not evaluated, while the animator below is stepped in either
  // case.
  if (played && played->state() == platform::timeline::PlayState::Playing) played->Evaluate(dt);
  if (CharactorAnimationControl* animator = AnimatorOf(charactorRepresent.Get())) animator->UpdateAnimationStep(dt);
}

TimelinePlayer* TimelinePlayer::Of(GameLogic::AgentEntity& agent) {
  // Asked for every agent every tick: the exact type is checked, which is a
  // comparison, where a cast would walk the class graph. The view is never
  // derived from.
  GameLogic::CharactorRepresent* shown = agent.GetAgentRepresent();
  // The null test has to stay first, since typeid on a dereferenced null pointer throws.
  if (shown == nullptr || typeid(*shown) != typeid(CharactorRepresent)) return nullptr;
  return static_cast<CharactorRepresent*>(shown)->timelinePlayer.Get();
}

void TimelinePlayer::DoTimeline(GameLogic::AgentEntity& agent, const GameLogic::TimelineConfig& config,
                                float duration) {
  TimelinePlayer* player = Of(agent);
  if (!player || !config.timeline) return;
  std::shared_ptr<platform::timeline::TimelineAsset> asset = config.timeline.shared();
  // For example, a 2 second asset with mode None and a duration of 3 is played with Hold; at 3
  // seconds or more it keeps None.
  int mode = static_cast<int>(config.wrapMode);
  // Ending before the logic does, the view holds its last state instead of
  // falling back to nothing.
  if (config.wrapMode == GameLogic::DirectorWrapMode::None && asset->duration < duration)
    mode = static_cast<int>(GameLogic::DirectorWrapMode::Hold);
  player->DoTimelineAction(std::move(asset), mode);
}

void TimelinePlayer::DoAnimation(GameLogic::AgentEntity& agent, const std::string& animation, std::int32_t wrapMode,
                                 float speed) {
  if (TimelinePlayer* player = Of(agent)) player->DoAnimationAction(animation, wrapMode, speed);
}

void TimelinePlayer::OnUpdate(GameLogic::AgentEntity& agent, float dt) {
  if (TimelinePlayer* player = Of(agent)) player->OnUpdate(dt);
}

// What to stop is read from the agent's current behaviour, so this has to be called while that
// behaviour is still set; with none set, nothing is stopped.
void TimelinePlayer::FinishCurrent(GameLogic::AgentEntity& agent) {
  TimelinePlayer* player = Of(agent);
  GameLogic::TimeLineBehavior* timeline = agent.timeLineBehavior();
  const auto* current = timeline ? timeline->currentBehavior().get() : nullptr;
  if (!player || !current) return;
  if (current->animation()) {
    player->StopAnimation();
  } else {
    player->StopTimeline();
  }
}

GameLogic::TimelinePlayer& TimelinePlayer::Statics() {
  static BattleDoor door;
  return door;
}

}  // namespace view
