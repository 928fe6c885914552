/*
 * Compares a target's camp with this one; a null target counts as camp 0, so camp 0 sees it as
 * Self.
 */
#include "battle/world/GameEntityState.h"

#include "battle/world/GameEntity.h"

namespace GameLogic {

CampRalation GameEntityState::GetCampRalation(const GameEntity* target) const {
  const GameEntityState* state = target ? target->entityState() : nullptr;
  return IsSelfCamp(state ? state->camp : 0) ? CampRalation::Self : CampRalation::Hostile;
}

}  // namespace GameLogic
