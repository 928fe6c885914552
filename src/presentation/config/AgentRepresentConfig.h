// An agent's authored view configuration, carried by its character config and
// read by the battle for view hooks. Plain data; the view fields that the
// battle reads arrive with the view features that use them.
#pragma once

#include <string>

#include "battle/config/GameConfigAsset.h"
#include "presentation/config/RepresentAsset.h"

namespace view {

class AgentRepresentConfig : public GameLogic::GameConfigAsset {
 public:
  // The object template of the agent's portrait in the UI.
  std::string objectAssetUI;
  // With it set the agent dies with its own death effect, else with the global one.
  bool userDieVfx = false;
  RepresentAsset dieVfx;
  // Sounds of being knocked down, knocked into the air and dying.
  std::string hitDownAudioEvent;
  std::string hitFlyAudioEvent;
  std::string dieAudioEvent;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("objectAssetUI", self.objectAssetUI);
    v("userDieVfx", self.userDieVfx);
    v("dieVfx", self.dieVfx);
    v("hitDownAudioEvent", self.hitDownAudioEvent);
    v("hitFlyAudioEvent", self.hitFlyAudioEvent);
    v("dieAudioEvent", self.dieAudioEvent);
  }
};

}  // namespace view
