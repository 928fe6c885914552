// The records of ability releases: a release started, about to start, and
// ended. Plain values copied at every hand-over, keyed by their type on the
// buses; the ability and the target are held weakly, so a record delivered
// after the ability was removed reads it as absent.
#pragma once

#include "battle/world/GameEntity.h"
#include "framework/data/TypeKey.h"
#include "platform/engine/Object.h"

namespace GameLogic {

class ReleasableAbility;

struct ReleasableAbilityEvent {
  platform::engine::ObjectRef<ReleasableAbility> ability;
  platform::engine::ObjectRef<GameEntity> abilityTarget;
};

// Typed buses only, just before the release starts.
struct BeforeReleasableAbilityEvent {
  platform::engine::ObjectRef<ReleasableAbility> ability;
  platform::engine::ObjectRef<GameEntity> abilityTarget;
};

// finish: the release's timelines ran to their end; false when it was stopped.
struct FinishReleseAbilityEvent {
  platform::engine::ObjectRef<ReleasableAbility> ability;
  platform::engine::ObjectRef<GameEntity> abilityTarget;
  bool finish = false;
};

}  // namespace GameLogic

FW_TYPE_KEY(GameLogic::ReleasableAbilityEvent, "GameLogic.ReleasableAbilityEvent");
FW_TYPE_KEY(GameLogic::BeforeReleasableAbilityEvent, "GameLogic.BeforeReleasableAbilityEvent");
FW_TYPE_KEY(GameLogic::FinishReleseAbilityEvent, "GameLogic.FinishReleseAbilityEvent");
