// What a walk over entities four at a time keeps of their agents, so that a
// camp test can turn four away at once without reading their own lines: which
// lanes hold an agent, which of those have a camp state, and their camps. A
// plain value, filled by whoever keeps the entities' list and valid while the
// agent count revision stands. Main thread only.
#pragma once

#include "battle/world/GameEntity.h"
#include "battle/world/GameEntityState.h"
#include "framework/FloatLanes.h"

namespace GameLogic {

struct AgentLanes {
  fw::LaneMask camps{0, 0, 0, 0};
  // Bit i for lane i.
  unsigned agents = 0;
  unsigned withState = 0;

  // Lane `lane` holds `entity` (none when null).
  void Set(unsigned lane, const GameEntity* entity) {
    if (entity == nullptr || entity->AsAgent() == nullptr) return;
    agents |= 1u << lane;
    if (const GameEntityState* state = entity->entityState()) {
      withState |= 1u << lane;
      camps[lane] = state->GetCamp();
    }
  }
};

}  // namespace GameLogic
