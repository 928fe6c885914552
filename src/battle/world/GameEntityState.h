// The camp of an entity, attached when the entity is created. The agent's own
// state (flags, HP, mana) builds on it with the agents.
#pragma once

#include <cstdint>

#include "battle/world/EntityBehavior.h"
#include "battle/world/GameEntityTag.h"

namespace GameLogic {

class GameEntityState : public EntityBehavior {
 public:
  std::int32_t camp = 0;

  // Self when both share a camp, else Hostile.
  CampRalation GetCampRalation(const GameEntityState& other) const {
    return camp == other.camp ? CampRalation::Self : CampRalation::Hostile;
  }
};

}  // namespace GameLogic
