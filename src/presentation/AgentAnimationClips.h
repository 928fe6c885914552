// The view's play of the skill timelines' animation clips: each play of an
// AgentAnimationStateClip sets its animation on the character's action track
// (3) at the clip's time and speed, posts the clip's sound once, and empties
// the track when the clip pauses or the graph ends. Also the skeleton event
// times of an animation track, which read skeleton data. Registered with the
// timeline director once per process, with the effect clips
// (AgentVfxPlayable). Main thread only.
#pragma once

#include <map>
#include <string>

#include "battle/agents/TimelineTracks.h"
#include "platform/engine/Object.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/timeline/PlayableDirector.h"

namespace view {

class AgentAnimationStatePlayable : public platform::timeline::PlayableBehaviour {
 public:
  static constexpr int kActionTrack = 3;

  // The clip's authored fields, copied for this play.
  GameLogic::AgentAnimationStateBehaviour behaviour;
  platform::engine::ObjectRef<platform::skeleton::SkeletonAnimation> skeletonAnimation;
  // The entry this play set on track 3; only used while still current there.
  platform::skeleton::TrackEntry* trackEntry = nullptr;
  double lastTime = 0.0;
  bool hasPostEvent = false;

  void OnBehaviourPlay(const platform::timeline::FrameInfo& info) override;
  void ProcessFrame(const platform::timeline::FrameInfo& info, platform::engine::Object* binding) override;
  void OnBehaviourPause(const platform::timeline::FrameInfo& info) override;
  void OnGraphStop() override;
  void OnPlayableDestroy() override;

 private:
  void RunTimeStep(const platform::timeline::FrameInfo& info);
  bool PlayAnimation(const platform::timeline::FrameInfo& info, const std::string& name);
  void PostSound();
  void StopAnimation();
  void StopSound();
  float MixTime() const;
  // Set once a play started its animation: later frames only watch for wraps.
  bool m_played = false;
};

// Registers the view's clip kinds with the timeline director; once per process.
void RegisterViewPlayables();

// Skeleton event times of the track's animation clips, relative to the
// timeline: "{n}_{event}" and, for looping clips, "{n}_L{pass}_{event}".
std::map<std::string, double> GetAnimationEvents(const GameLogic::AgentAnimationActionTrack& track,
                                                 const std::string& timelineName);
// Sets the clip's clip-in to its animation's first "Start" event; false
// when the reference, its data or the event is missing.
bool BeginFromStartEvent(platform::timeline::TimelineClip& clip);

}  // namespace view
