// Turns its entity toward a target entity every tick while its updates run;
// once the target is gone the component ends itself. It keeps the target by
// ObjectRef. Attached to the entity's object, main thread only.
#pragma once

#include "battle/world/EntityBehavior.h"
#include "battle/world/SelfUpdate.h"
#include "platform/engine/Object.h"

namespace GameLogic {

class FacingToTargetBehavior : public EntityBehavior, public ISelfUpdate {
 public:
  void OnUpdate() override;

  platform::engine::ObjectRef<GameEntity> target;
};

}  // namespace GameLogic
