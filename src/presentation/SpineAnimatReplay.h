// Engine components for authored effect objects with skeletons.
// SpineAnimatReplay plays its animation on track 0 each time its object is
// shown (after a delay, when one is set) and clears the track when it is
// hidden. SpineAnimatorUtil lays the parts of a skeleton drawn in parts out in
// depth by their bones' heights. Both refer to components of their own
// object, never own them. Main thread only.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace view {

class SpineAnimatReplay : public platform::engine::Component {
 public:
  static constexpr const char* kReplayCall = "DoAnimation";

  // Empty: the skeleton's own animation when first found.
  std::string Animation;
  bool Loop = false;
  // Seconds of scaled time before the replay; 0 or less replays at once.
  float Delay = 0.0f;
  // The world skeleton of this object, else its UI skeleton; found on first use.
  platform::engine::ObjectRef<platform::engine::Component> m_StateComponent;

  // The replay step: `Animation` on track 0 with `Loop`.
  void DoAnimation();

  std::string TypeName() const override { return "SpineAnimatReplay"; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Null without a skeleton component; the state made when the skeleton
  // has not woken yet.
  platform::skeleton::AnimationState* State();
  bool m_searched = false;
};

class SpineAnimatorUtil : public platform::engine::Component {
 public:
  platform::engine::ObjectRef<platform::skeleton::SkeletonAnimation> skeletonAnimation;
  platform::engine::ObjectRef<platform::skeleton::SkeletonRenderSeparator> skeletonRenderSeparator;
  // Depth per unit of bone height.
  float xyR = 0.4f;

  // Part i + 1 goes to depth y ÷ xyR of separator slot i's bone, drawn at
  // sorting order 0; logged and left alone when the skeleton is not split,
  // or not split at its separator slots.
  void SetPartsPositoin();

  std::string TypeName() const override { return "SpineAnimatorUtil"; }

 protected:
  void Awake() override;
};

}  // namespace view
