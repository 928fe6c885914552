/*
 * Plays a character's skeleton animations on separate tracks and decides by weight which one
 * shows. Idle and walk loop from attachment on, while actions and inserted animations come and go
 * on tracks of their own. UpdateMoveAnimation settles the weights, an insert winning over an
 * action and an action over idle or walk; UpdateAnimationStep moves time on and poses the
 * skeleton. Before AttachRepresentObj has found a skeleton, and after UnAttachRepresentObj, the
 * playing and updating calls do nothing.
 */
#include "presentation/CharactorAnimationControl.h"

#include <algorithm>
#include <cmath>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/TimeLineBehavior.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "presentation/config/AgentRepresentConfig.h"

namespace view {

using platform::skeleton::AnimationData;
using platform::skeleton::AnimationState;
using platform::skeleton::SkeletonAnimation;
using platform::skeleton::TrackEntry;

namespace {
constexpr int kIdle = 0;
constexpr int kWalk = 1;
constexpr int kAction = 3;
constexpr int kInsert = 4;
}  // namespace

AnimationState* CharactorAnimationControl::State() const {
  SkeletonAnimation* skeleton = animator.Get();
  return skeleton ? skeleton->AnimationState() : nullptr;
}

// The kept entry is only compared with the track's current one, not followed, since the state may
// have replaced it in the meantime. A stale or null entry gives null.
TrackEntry* CharactorAnimationControl::Live(TrackEntry* entry, int track) const {
  AnimationState* state = State();
  return entry && state && state->GetCurrent(track) == entry ? entry : nullptr;
}

void CharactorAnimationControl::SetWeight(TrackEntry* entry, int track, float weight) const {
  TrackEntry* live = Live(entry, track);
  if (!live) return;
  // std::clamp would let a NaN through, so it is turned into 0 first.
  live->weight = std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 1.0f);
}

void CharactorAnimationControl::AttachRepresentObj(platform::engine::GameObject* object) {
  SkeletonAnimation* skeleton = object ? object->GetComponentInChildren<SkeletonAnimation>(true) : nullptr;
  animator = skeleton;
  if (!skeleton || !skeleton->AnimationState()) return;
  // From here the skeleton moves only through UpdateApply; updating itself as well would advance
  // its time twice.
  skeleton->selfUpdate = false;
  GameLogic::AgentEntity* agent = hostAgent();
  if (!agent) return;
  AnimationState* state = skeleton->AnimationState();
  const AgentRepresentConfig* config = agent->GetRepresentConfig();
  const auto& data = *state->data();
  const std::string idle = config && !config->idleAnimation.empty() ? config->idleAnimation : "Idle";
  const std::string walk = config && !config->walkAnimation.empty() ? config->walkAnimation : "Move";
  m_idleAnimation = data.FindAnimation(idle);
  m_walkAnimation = data.FindAnimation(walk);
  // Both loops start now and keep running, so a change between standing and walking is only a
  // change of weights. An animation the data lacks leaves its track null, which SetWeight ignores.
  m_idleTrack = m_idleAnimation ? state->SetAnimation(kIdle, idle, true) : nullptr;
  m_walkTrack = m_walkAnimation ? state->SetAnimation(kWalk, walk, true) : nullptr;
  SetWeight(m_idleTrack, kIdle, 1.0f);
  SetWeight(m_walkTrack, kWalk, 0.0f);
  // A view made mid-action (a deformation) picks the action up.
  GameLogic::TimeLineBehavior* timeline = agent->timeLineBehavior();
  const auto* current = timeline ? timeline->currentBehavior().get() : nullptr;
  if (current && current->animation() && current->animation()->animation) {
    PlayAnimation(current->animation()->animation->animationName,
                  current->config() ? static_cast<int>(current->config()->wrapMode) : kWrapHold, current->speed());
  }
  // A step of zero time poses the skeleton at once without advancing it.
  UpdateApply(0.0f);
}

// Hands the skeleton back updating itself and with its tracks emptied. The animator is dropped
// last because the state is reached through it, and the entry pointers go with it.
void CharactorAnimationControl::UnAttachRepresentObj() {
  if (SkeletonAnimation* skeleton = animator.Get()) {
    skeleton->selfUpdate = true;
    if (AnimationState* state = skeleton->AnimationState()) {
      state->SetEmptyAnimations(0.0f);
      state->Update(0.0f);
    }
  }
  animator = nullptr;
  m_idleTrack = m_walkTrack = userTrack = nullptr;
  m_idleAnimation = m_walkAnimation = nullptr;
}

// An unknown name returns null and leaves what is playing alone. kWrapLoop repeats and kWrapNone
// plays once and then empties the track; with other modes nothing is queued behind, so the action
// stays current until it is replaced or stopped.
TrackEntry* CharactorAnimationControl::PlayAnimation(const std::string& name, int wrapMode, float speed) {
  AnimationState* state = State();
  if (!state || !state->data()->FindAnimation(name)) return nullptr;
  TrackEntry* entry = state->SetAnimation(kAction, name, wrapMode == kWrapLoop);
  userTrack = entry;
  // Zero or a negative speed keeps the entry's own time scale.
  if (speed > 0.0f) entry->timeScale = speed;
  // It follows the action's one pass.
  if (wrapMode == kWrapNone) state->AddEmptyAnimation(kAction, kFadeOut, 0.0f);
  SetWeight(m_idleTrack, kIdle, 0.0f);
  SetWeight(m_walkTrack, kWalk, 0.0f);
  UpdateApply(0.0f);
  return entry;
}

TrackEntry* CharactorAnimationControl::InsertAnimation(const std::string& name, float duration) {
  AnimationState* state = State();
  if (!state) return nullptr;
  return InsertAnimation(state->data()->FindAnimation(name), duration);
}

TrackEntry* CharactorAnimationControl::InsertAnimation(const AnimationData* animation, float duration) {
  AnimationState* state = State();
  if (!state || !animation) return nullptr;
  // A positive duration makes it loop with that duration as its end; otherwise it plays once at
  // its own length.
  TrackEntry* entry = state->SetAnimation(kInsert, animation->name, duration > 0.0f);
  if (!entry) return nullptr;
  // The entry's own end: the animation is shared by every skeleton of its data.
  if (duration > 0.0f) entry->SetAnimationEnd(duration);
  state->AddEmptyAnimation(kInsert, kFadeOut, 0.0f);
  // The action is silenced but stays on its track: UpdateMoveAnimation gives it weight 1 again
  // when the insert is over, if it is still current.
  SetWeight(state->GetCurrent(kAction), kAction, 0.0f);
  SetWeight(m_idleTrack, kIdle, 0.0f);
  SetWeight(m_walkTrack, kWalk, 0.0f);
  return entry;
}

// Weights are left as they are. If this replaces the idle or walk entry, the kept pointer is no
// longer live and later weight changes skip it.
void CharactorAnimationControl::AddAnimation(const std::string& name, bool loop, int trackIndex, bool first) {
  AnimationState* state = State();
  if (!state) return;
  if (first) {
    state->SetAnimation(trackIndex, name, loop);
  } else {
    state->AddAnimation(trackIndex, name, loop, 0.0f);
  }
}

void CharactorAnimationControl::StopAnimation() {
  // The empty animation lasts 0, so the next UpdateMoveAnimation falls through to idle or walk.
  if (AnimationState* state = State()) state->SetEmptyAnimation(kAction, kFadeOut);
}

void CharactorAnimationControl::UpdateAnimationStep(float dt) {
  if (!animator) return;
  // The time of this first call is not played.
  if (enabled()) {
    // Switched off on the first step: from then on only the logic steps it.
    SetEnabled(false);
    return;
  }
  UpdateApply(dt);
}

void CharactorAnimationControl::UpdateApply(float dt) {
  SkeletonAnimation* skeleton = animator.Get();
  if (!skeleton) return;
  // Time first, then the pose, or the skeleton would show the step before.
  skeleton->Update(dt);
  skeleton->Apply();
}

void CharactorAnimationControl::UpdateMoveAnimation() {
  AnimationState* state = State();
  if (!state) return;
  // An empty animation lasts 0 and counts as none.
  TrackEntry* e4 = state->GetCurrent(kInsert);
  TrackEntry* e3 = state->GetCurrent(kAction);
  if (e4 && e4->animationEnd() > 0.0f) {
    SetWeight(e4, kInsert, 1.0f);
    SetWeight(e3, kAction, 0.0f);
    SetWeight(m_idleTrack, kIdle, 0.0f);
    SetWeight(m_walkTrack, kWalk, 0.0f);
    return;
  }
  // Reached only without an insert. A held action still counts here after its last frame, because
  // its entry stays current and its end is above 0.
  if (e3 && e3->animationEnd() > 0.0f) {
    SetWeight(e3, kAction, 1.0f);
    SetWeight(m_idleTrack, kIdle, 0.0f);
    SetWeight(m_walkTrack, kWalk, 0.0f);
    return;
  }
  GameLogic::AgentEntity* agent = hostAgent();
  // Looked up, never attached: the view must not give the logic a part.
  GameLogic::EntityMovementControl* movement =
      agent && agent->gameObject() ? agent->gameObject()->GetComponent<GameLogic::EntityMovementControl>() : nullptr;
  // Without a movement part the character counts as standing.
  const bool walking = movement && (movement->isFreeMoving || movement->isIdleSeparating);
  SetWeight(m_idleTrack, kIdle, walking ? 0.0f : 1.0f);
  SetWeight(m_walkTrack, kWalk, walking ? 1.0f : 0.0f);
}

std::string CharactorAnimationControl::ReportState() const {
  SkeletonAnimation* skeleton = animator.Get();
  return skeleton ? "animator=" + skeleton->gameObject()->name() : "animator=none";
}

}  // namespace view
