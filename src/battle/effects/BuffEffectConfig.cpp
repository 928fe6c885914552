/*
 * Supplies the shared do-nothing instance and uses a flag to ignore a repeated Active or Disable
 * call.
 */
#include "battle/effects/BuffEffectConfig.h"

#include "battle/effects/EffectHandle.h"
#include "battle/world/GameEntity.h"

namespace GameLogic {

EmptyBuffEffectIns EmptyBuffEffectIns::Ins;

BuffEffectIns* BuffEffectConfig::GetEffectIns() const { return &EmptyBuffEffectIns::Ins; }

GameEntity* BuffEffectIns::hostEntity() const { return effectHandle ? effectHandle->hostEntity() : nullptr; }

AgentEntity* BuffEffectIns::hostAgent() const {
  GameEntity* host = hostEntity();
  return host ? host->AsAgent() : nullptr;
}

void BuffEffectIns::Active() {
  if (actived) return;
  OnActive();
  // Set after the hook, so actived still reads false while OnActive runs.
  actived = true;
}

void BuffEffectIns::Disable() {
  if (!actived) return;
  OnDisable();
  actived = false;
}

}  // namespace GameLogic
