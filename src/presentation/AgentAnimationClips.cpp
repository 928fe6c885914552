/*
 * Starts a character's action animation and its sound from timeline frames, and works out where
 * skeleton events fall on the timeline. ProcessFrame passes frames to RunTimeStep, which tries
 * PlayAnimation until it succeeds, then posts the sound and afterwards watches for time going
 * back. m_played, trackEntry and hasPostEvent carry that state between frames, and pause, graph
 * stop and destroy clear it through StopAnimation and StopSound. RegisterViewPlayables supplies
 * the makers that fill in a playable's behaviour and skeleton. The event functions at the end read
 * skeleton data and clip timing without touching a running play.
 */
#include "presentation/AgentAnimationClips.h"

#include <cmath>

#include "battle/world/RepresentWorld.h"
#include "framework/text/Format.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "presentation/AgentVfxPlayable.h"
#include "presentation/CharactorAnimationControl.h"
#include "presentation/CharactorRepresent.h"

namespace view {

using platform::skeleton::AnimationState;
using platform::skeleton::SkeletonAnimation;
using platform::skeleton::TrackEntry;
using platform::timeline::FrameInfo;

namespace {

AnimationState* StateOf(SkeletonAnimation* skeleton) { return skeleton ? skeleton->AnimationState() : nullptr; }

}  // namespace

// The authored mix counts only with customDuration set; otherwise the skeleton data's default
// applies, or 0 without a state. Used for fading to empty, while PlayAnimation sets its own
// entry's mix.
float AgentAnimationStatePlayable::MixTime() const {
  if (behaviour.customDuration) return behaviour.mixDuration;
  AnimationState* state = StateOf(skeletonAnimation.Get());
  return state ? state->data()->defaultMix : 0.0f;
}

void AgentAnimationStatePlayable::OnBehaviourPlay(const FrameInfo& /*info*/) {
  lastTime = 0.0;
  hasPostEvent = false;
}

void AgentAnimationStatePlayable::ProcessFrame(const FrameInfo& info, platform::engine::Object* binding) {
  // The maker may have found no animator on the director's object; the track's binding then fills
  // in, and a binding of another type leaves it null.
  if (!skeletonAnimation) skeletonAnimation = dynamic_cast<SkeletonAnimation*>(binding);
  if (skeletonAnimation) RunTimeStep(info);
  // Written after the step, so RunTimeStep compares this frame's time with the previous one.
  // Moving it up would hide every wrap.
  lastTime = info.time;
}

void AgentAnimationStatePlayable::RunTimeStep(const FrameInfo& info) {
  AnimationState* state = StateOf(skeletonAnimation.Get());
  if (!state) return;
  const std::string name = behaviour.GetAnimationName();
  if (name.empty()) {
    state->SetEmptyAnimation(kActionTrack, MixTime());
    return;
  }
  if (m_played) {
    // Only a wrap of a looping clip's time (it went back) posts again.
    if (behaviour.noLoopEvent || !(lastTime > info.time)) return;
    PostSound();
    return;
  }
  if (!PlayAnimation(info, name)) return;
  PostSound();
}

bool AgentAnimationStatePlayable::PlayAnimation(const FrameInfo& info, const std::string& name) {
  AnimationState* state = StateOf(skeletonAnimation.Get());
  // Looked up before the track is touched, so a missing name leaves the current animation running.
  // m_played stays false, and the next frame tries again.
  if (!state->data()->FindAnimation(name)) {
    platform::engine::Debug::LogWarning(fw::Format("PlayAnimation ani == null {0}", name));
    return false;
  }
  TrackEntry* entry = state->SetAnimation(kActionTrack, name, behaviour.loop);
  entry->weight = 1.0f;
  entry->eventThreshold = behaviour.eventThreshold;
  entry->drawOrderThreshold = behaviour.drawOrderThreshold;
  // Speed and time are written at the start only; later frames do not push them into the entry
  // again.
  entry->timeScale = static_cast<float>(info.speed);
  entry->attachmentThreshold = behaviour.attachmentThreshold;
  entry->holdPrevious = behaviour.holdPrevious;
  // Without a custom duration the entry keeps the mix that SetAnimation gave it.
  if (behaviour.customDuration) entry->mixDuration = behaviour.mixDuration;
  // A clip entered midway starts there: with info.time at 0.4 the animation begins 0.4 seconds in,
  // not at its first frame.
  entry->trackTime = static_cast<float>(info.time);
  trackEntry = entry;
  m_played = true;
  return true;
}

void AgentAnimationStatePlayable::PostSound() {
  // Once per play, wraps included.
  if (hasPostEvent) return;
  // Set before the checks below, so a play that lacks a skeleton, event name or world at this
  // moment does not try again on later frames.
  hasPostEvent = true;
  SkeletonAnimation* skeleton = skeletonAnimation.Get();
  GameLogic::RepresentWorld* world = GameLogic::RepresentWorld::Instance();
  if (!skeleton || behaviour.eventName.empty() || !world) return;
  // A looping clip named "Hit" posts "Hit_Loop", which StopSound later ends with "Hit_Stop"; a
  // one-shot posts plain "Hit".
  world->PostAudioEvent(behaviour.loop ? behaviour.eventName + "_Loop" : behaviour.eventName, skeleton->gameObject());
}

void AgentAnimationStatePlayable::StopAnimation() {
  AnimationState* state = StateOf(skeletonAnimation.Get());
  // Another clip may have taken the track since. Comparing the pointers keeps this play from
  // fading out that clip's animation, and does not read the old entry.
  if (state && trackEntry && state->GetCurrent(kActionTrack) == trackEntry)
    state->SetEmptyAnimation(kActionTrack, MixTime());
  trackEntry = nullptr;
  // Lets the next play start its animation afresh; OnBehaviourPlay does not reset this.
  m_played = false;
}

void AgentAnimationStatePlayable::StopSound() {
  // Clearing the flag here makes a second call do nothing, so a pause followed by graph stop and
  // destroy posts one stop at most.
  if (!hasPostEvent) return;
  hasPostEvent = false;
  SkeletonAnimation* skeleton = skeletonAnimation.Get();
  GameLogic::RepresentWorld* world = GameLogic::RepresentWorld::Instance();
  // One-shot sounds get no stop event and are left to run out.
  if (!behaviour.loop || !skeleton || behaviour.eventName.empty() || !world) return;
  world->PostAudioEvent(behaviour.eventName + "_Stop", skeleton->gameObject());
}

void AgentAnimationStatePlayable::OnBehaviourPause(const FrameInfo& /*info*/) {
  StopAnimation();
  StopSound();
}

void AgentAnimationStatePlayable::OnGraphStop() {
  StopAnimation();
  StopSound();
}

void AgentAnimationStatePlayable::OnPlayableDestroy() {
  StopAnimation();
  StopSound();
  // Dropped last, since both stops above need the skeleton to reach its track and its object.
  skeletonAnimation = nullptr;
}

void RegisterViewPlayables() {
  // The initialiser of a function-local static runs once, so repeated calls register nothing
  // twice.
  static const bool registered = [] {
    platform::timeline::PlayableDirector::RegisterPlayableMaker<GameLogic::AgentAnimationStateClip>(
        [](platform::timeline::PlayableAsset& asset, platform::timeline::PlayableDirector& director,
           const platform::timeline::TrackAsset&, const platform::timeline::TimelineClip&) {
          auto playable = std::make_unique<AgentAnimationStatePlayable>();
          // A copy, so changes made to this play's behaviour do not reach the asset.
          playable->behaviour = static_cast<GameLogic::AgentAnimationStateClip&>(asset).template_;
          platform::engine::GameObject* owner = director.gameObject();
          auto* represent = owner ? owner->GetComponent<CharactorRepresent>() : nullptr;
          if (represent && represent->animator) playable->skeletonAnimation = represent->animator.Get()->animator;
          return std::unique_ptr<platform::timeline::PlayableBehaviour>(std::move(playable));
        });
    platform::timeline::PlayableDirector::RegisterPlayableMaker<AgentVfxPlayableAsset>(
        [](platform::timeline::PlayableAsset& asset, platform::timeline::PlayableDirector& director,
           const platform::timeline::TrackAsset&, const platform::timeline::TimelineClip&) {
          return CreateAgentVfxPlayable(static_cast<const AgentVfxPlayableAsset&>(asset), director);
        });
    AgentVfxPlayableAsset::SetTemplateDuration(&AgentVfxTemplateDuration);
    return true;
  }();
  (void)registered;
}

namespace {

// The counted clip's animation, or null (with the error for a missing one).
const platform::skeleton::AnimationData* ClipAnimation(const GameLogic::AgentAnimationStateClip& clip,
                                                       const std::string& timelineName) {
  const auto& reference = clip.template_.animationReference;
  if (!reference) return nullptr;
  auto data = SkeletonAnimation::DataFor(reference->skeletonDataAsset);
  if (!data) return nullptr;
  const platform::skeleton::AnimationData* animation = data->FindAnimation(reference->animationName);
  if (!animation) {
    platform::engine::Debug::LogError(fw::Format("AgentAnimationActionTrack.GetAnimationEvents animation is nil {0} {1}",
                                                 timelineName, reference->animationName));
  }
  return animation;
}

}  // namespace

// Maps event keys to timeline seconds. Clips of other kinds, or without a resolvable animation,
// are passed over and take no number.
std::map<std::string, double> GetAnimationEvents(const GameLogic::AgentAnimationActionTrack& track,
                                                 const std::string& timelineName) {
  std::map<std::string, double> events;
  int counted = 0;
  for (const platform::timeline::TimelineClip& clip : track.clips) {
    const auto* state = dynamic_cast<const GameLogic::AgentAnimationStateClip*>(clip.asset.get());
    const platform::skeleton::AnimationData* animation = state ? ClipAnimation(*state, timelineName) : nullptr;
    if (!animation) continue;
    // Numbered before the scale check, so a clip skipped for its scale still uses up a number and
    // the later clips' keys do not shift.
    const int n = counted++;
    const double scale = clip.timeScale;
    // A clip that does not move through its animation keys nothing: its
    // times would be infinite.
    if (!(scale > 0.0) || !std::isfinite(scale)) continue;
    for (const platform::skeleton::AnimationEvent& event : animation->events) {
      const std::string key = fw::Format("{0}_{1}", n, event.name);
      // The first event of a name within a clip wins; a repeat is logged and adds no loop keys
      // either.
      if (events.count(key) != 0) {
        platform::engine::Debug::LogError(fw::Format("动作上定义了重复的事件! {0} {1}", animation->name, key));
        continue;
      }
      // Takes off the trimmed lead-in, then converts animation time to timeline time. With start
      // 2, clipIn 0.5 and scale 2, an event at 1.5 lands at 2 + 1.0 / 2 = 2.5.
      const double time = clip.start + (event.time - clip.clipIn) / scale;
      events.emplace(key, time);
      if (!state->template_.loop) continue;
      // Loop keys only for a positive finite step: a length of 0 or a time
      // scale of 0 would never leave the clip.
      const double step = animation->duration / scale;
      if (!(step > 0.0) || !std::isfinite(step)) continue;
      int pass = 1;
      // Adds the later passes, with the clip's end excluded. For a first time of 2.5, a step of
      // 0.5 and a clip from 2 to 4, pass 1 is at 3.0 and pass 2 at 3.5, while 4.0 is left out.
      for (double at = time + step; clip.start <= at && at < clip.end; at += step, ++pass)
        events[fw::Format("{0}_L{1}_{2}", n, pass, event.name)] = at;
    }
  }
  return events;
}

// Changes the clip in place, and only on success. GetAnimationEvents subtracts clipIn, so it must
// run after this to see the trim; that "Start" event then falls exactly on clip.start.
bool BeginFromStartEvent(platform::timeline::TimelineClip& clip) {
  const auto* state = dynamic_cast<const GameLogic::AgentAnimationStateClip*>(clip.asset.get());
  if (!state || !state->template_.animationReference) return false;
  const auto& reference = state->template_.animationReference;
  auto data = SkeletonAnimation::DataFor(reference->skeletonDataAsset);
  const platform::skeleton::AnimationData* animation = data ? data->FindAnimation(reference->animationName) : nullptr;
  if (!animation) return false;
  for (const platform::skeleton::AnimationEvent& event : animation->events) {
    if (event.name != "Start") continue;
    clip.clipIn = event.time;
    return true;
  }
  return false;
}

}  // namespace view
