// Drives a character's skeleton from the logic's time steps instead of the
// frame: idle and walk loop on tracks 0 and 1 and are blended by weight, an
// action plays on track 3 and an inserted animation on track 4 above it. It
// borrows the skeleton of the current view object between Attach and
// UnAttach (the skeleton's own update is off meanwhile). Track entries it
// keeps are checked against their track before use. Main thread only.
#pragma once

#include <string>

#include "platform/engine/Object.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "presentation/CharactorRepresentCom.h"

namespace view {

class CharactorAnimationControl : public CharactorRepresentCom {
 public:
  enum class AgentAnimationTrack : int { Idle = 0, Walk = 1, Run = 2, Action = 3, Animation = 4, Face = 5 };
  // The wrap modes of the action track, as the timelines number them.
  static constexpr int kWrapHold = 0;
  static constexpr int kWrapLoop = 1;
  static constexpr int kWrapNone = 2;
  // The fade of an action or insert back to nothing.
  static constexpr float kFadeOut = 0.1f;

  platform::engine::ObjectRef<platform::skeleton::SkeletonAnimation> animator;
  platform::skeleton::TrackEntry* m_idleTrack = nullptr;
  platform::skeleton::TrackEntry* m_walkTrack = nullptr;
  platform::skeleton::TrackEntry* userTrack = nullptr;
  const platform::skeleton::AnimationData* m_idleAnimation = nullptr;
  const platform::skeleton::AnimationData* m_walkAnimation = nullptr;

  void AttachRepresentObj(platform::engine::GameObject* object) override;
  void UnAttachRepresentObj();
  // Null without a skeleton or an animation of that name.
  platform::skeleton::TrackEntry* PlayAnimation(const std::string& name, int wrapMode, float speed);
  // A duration above 0 loops it for that long on this character alone.
  platform::skeleton::TrackEntry* InsertAnimation(const std::string& name, float duration);
  platform::skeleton::TrackEntry* InsertAnimation(const platform::skeleton::AnimationData* animation, float duration);
  void AddAnimation(const std::string& name, bool loop, int trackIndex, bool first);
  void StopAnimation();
  // The first call after the control is made only switches it off.
  void UpdateAnimationStep(float dt);
  void UpdateApply(float dt);
  void UpdateMoveAnimation();

  std::string TypeName() const override { return "CharactorAnimationControl"; }
  std::string ReportState() const override;

 private:
  platform::skeleton::AnimationState* State() const;
  // Clamped to [0, 1]; nothing when the entry is gone from its track.
  void SetWeight(platform::skeleton::TrackEntry* entry, int track, float weight) const;
  // The entry when it still plays on its track, else null.
  platform::skeleton::TrackEntry* Live(platform::skeleton::TrackEntry* entry, int track) const;
};

}  // namespace view
