// Base of the designer-authored battle assets (abilities, buffs, effects, levels,
// scenes, NPCs, AI, timelines, actions). It has no members; it gives those assets
// one registered base, so that a field can ask for "any battle config".
#pragma once

#include "framework/data/ClassRegistry.h"

namespace GameLogic {

class GameConfigAsset : public fw::JsonSerializable {
 public:
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

}  // namespace GameLogic
