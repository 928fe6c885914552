// An agent's authored animation set: the animations its timeline behaviours
// play by kind. The battle hands it around by identity (a character's own set,
// or the set a transformed agent uses instead); the table of animations by
// kind is read by the logic timelines. Belongs to the content; main thread only.
#pragma once

#include "battle/config/GameConfigAsset.h"

namespace GameLogic {

class AgentAnimationConfig : public GameConfigAsset {
 public:
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

}  // namespace GameLogic
