// The authored pick of an attachment point: the entity the selector chooses
// in the invoke context, and the point of that entity's character view for
// `hangUp`. Nothing for an entity without a view or that is not an agent; the
// view node when the point is missing. Main thread only.
#pragma once

#include <memory>

#include "battle/context/ActionInterfaces.h"
#include "presentation/config/EffectVfx.h"

namespace platform::engine {
struct Transform;
}

namespace view {

struct TransformSelector {
  std::shared_ptr<GameLogic::IEntitySelector> target;
  CharacterBone hangUp = CharacterBone::Root;

  platform::engine::Transform* GetTransform(const GameLogic::InvokeContext& context) const;
  static platform::engine::Transform* GetTransform(GameLogic::GameEntity* entity, CharacterBone bone);
};

}  // namespace view
