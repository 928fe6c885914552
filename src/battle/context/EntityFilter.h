// The authored test by which actions and triggers accept a target entity: by
// camp relation to the host (or to a locked hostile camp) and by tag. A plain record.
#pragma once

#include "battle/world/GameEntityTag.h"

namespace GameLogic {

class GameEntity;
class InvokeContext;

struct EntityFilter {
  CampRalation campRalation = CampRalation::None;
  // 0: any tag.
  GameEntityTag entityTag = static_cast<GameEntityTag>(0);

  // Never the host itself.
  bool Check(const GameEntity* targetEntity, const InvokeContext& context, const GameEntity* hostEntity) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("campRalation", self.campRalation);
    v("entityTag", self.entityTag);
  }
};

}  // namespace GameLogic
