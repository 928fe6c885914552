/*
 * Accepts or refuses a target by identity first, then camp, then tag; a missing target or the host
 * itself is refused before any setting is read.
 */
#include "battle/context/EntityFilter.h"

#include "battle/context/InvokeContext.h"
#include "battle/world/GameEntity.h"
#include "battle/world/GameEntityState.h"

namespace GameLogic {

bool EntityFilter::Check(const GameEntity* targetEntity, const InvokeContext& context,
                         const GameEntity* hostEntity) const {
  if (targetEntity == nullptr || targetEntity == hostEntity) return false;
  const GameEntityState* target = targetEntity->entityState();
  // A locked camp replaces the relation test, so the host's state is not needed: with
  // lockHostileCamp 2, only targets whose camp is 2 pass.
  if (campRalation == CampRalation::Hostile && context.lockHostileCamp != -1) {
    if (target == nullptr || target->camp != context.lockHostileCamp) return false;
  } else if (campRalation != CampRalation::None) {
    const GameEntityState* host = hostEntity ? hostEntity->entityState() : nullptr;
    if (host == nullptr || target == nullptr || host->GetCampRalation(*target) != campRalation) return false;
  }
  return entityTag == static_cast<GameEntityTag>(0) || targetEntity->entityTag == entityTag;
}

}  // namespace GameLogic
