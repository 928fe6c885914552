/*
 * Turns the host along the vector from its position to the target's, and destroys itself once the
 * target is missing or destroyed.
 */
#include "battle/agents/FacingToTargetBehavior.h"

#include "battle/world/GameEntity.h"
#include "platform/engine/Engine.h"

namespace GameLogic {

void FacingToTargetBehavior::OnUpdate() {
  GameEntity* facing = target.Get();
  if (!facing || facing->isDestried()) {
    DestroyBahevior();
    return;
  }
  GameEntity* host = hostEntity();
  // Checked after the target, so a paused host still sheds a dead target.
  if (!host || host->stopedUpdate) return;
  host->SetRotation(facing->position() - host->position());
}

}  // namespace GameLogic
