// The view's play of a skill timeline's effect clip: the clip's effect is
// made from its template when the graph is built, hung on the character's
// point (or placed where it stood), shown only while the clip plays and
// destroyed with the graph; an effect with a skeleton plays its track-0
// animation at the clip's speed on the timeline's steps. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Object.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/timeline/PlayableDirector.h"
#include "presentation/config/AgentVfxTrack.h"

namespace platform::engine {
class GameObject;
}

namespace view {

class AgentVfxPlayable : public platform::timeline::PlayableBehaviour {
 public:
  static constexpr float kFrontShift = 0.05f;

  // The clip's authored fields, copied for this play.
  AgentVfxPlayableBehavior behaviour;
  // The effect's world skeleton, when it has one.
  platform::engine::ObjectRef<platform::skeleton::SkeletonAnimation> skeletonAnimation;
  // The skeleton's track-0 entry the clip drives; only used while still
  // current there.
  platform::skeleton::TrackEntry* trackEntry = nullptr;

  // Tags the effect "vfx" (the character view clears such objects before it
  // caches its own) and places it on `parent`, or in the represent world
  // without one. Nothing for an absent effect.
  void Init(platform::engine::GameObject* effect, platform::engine::GameObject* parent);

  void ProcessFrame(const platform::timeline::FrameInfo& info, platform::engine::Object* binding) override;
  void OnPlayableDestroy() override;

 private:
  void Scale(platform::engine::GameObject& effect) const;
};

// The clip's playable: a control over a fresh instance of `vfxObj` with the
// effect behaviour under it; null without `vfxObj`.
std::unique_ptr<platform::timeline::PlayableBehaviour> CreateAgentVfxPlayable(
    const AgentVfxPlayableAsset& asset, platform::timeline::PlayableDirector& director);

// The length of the current track-0 animation of the template's world
// skeleton; 0 when the template, its skeleton or the animation is missing.
double AgentVfxTemplateDuration(const std::string& vfxObj);

}  // namespace view
