// An agent's authored view configuration, carried by its character config:
// its view templates, idle and walk animations, hit and death effects and
// combat sounds, read by the battle's view hooks and the character view.
// Plain data.
#pragma once

#include <string>
#include <vector>

#include "config/GameConfigAsset.h"
#include "presentation/config/EffectVfx.h"
#include "presentation/config/RepresentAsset.h"

namespace view {

class AgentRepresentConfig : public GameLogic::GameConfigAsset {
 public:
  // The battle view object (a skeletal character).
  std::string objectAsset;
  // The object template of the agent's portrait in the UI.
  std::string objectAssetUI;
  // Put under the character's position node.
  std::string attachmentAsset;
  // Shown while the character is off the ground.
  std::string shadow;
  // Animation names of the idle and walk loops; the run animation is carried only.
  std::string idleAnimation;
  std::string walkAnimation;
  std::string runAnimation;
  // With it set the agent dies with its own death effect, else with the global one.
  bool userDieVfx = false;
  RepresentAsset dieVfx;
  // Sounds of being knocked down, knocked into the air and dying.
  std::string hitDownAudioEvent;
  std::string hitFlyAudioEvent;
  std::string dieAudioEvent;
  // The hit effects this character causes; one is picked per hit.
  std::vector<RepresentAsset> hitVfxs;
  // The hit effect moves by up to this much on view x and on view y.
  float hitVfxRange = 0.0f;
  // For hits at BodySide: the largest offset toward the attacker; 0 or less
  // uses the collision radius.
  float hitBodyRadius = 0.0f;
  CharacterBone hitVfxPosition = CharacterBone::BodyCenter;
  // Posted on the target when this character hits, and on this character when hit.
  std::string hitAudioEvent;
  std::string beHitAudioEvent;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("objectAsset", self.objectAsset);
    v("objectAssetUI", self.objectAssetUI);
    v("attachmentAsset", self.attachmentAsset);
    v("shadow", self.shadow);
    v("idleAnimation", self.idleAnimation);
    v("walkAnimation", self.walkAnimation);
    v("runAnimation", self.runAnimation);
    v("userDieVfx", self.userDieVfx);
    v("dieVfx", self.dieVfx);
    v("hitDownAudioEvent", self.hitDownAudioEvent);
    v("hitFlyAudioEvent", self.hitFlyAudioEvent);
    v("dieAudioEvent", self.dieAudioEvent);
    v("hitVfxs", self.hitVfxs);
    v("hitVfxRange", self.hitVfxRange);
    v("hitBodyRadius", self.hitBodyRadius);
    v("hitVfxPosition", self.hitVfxPosition);
    v("hitAudioEvent", self.hitAudioEvent);
    v("beHitAudioEvent", self.beHitAudioEvent);
  }
};

}  // namespace view
