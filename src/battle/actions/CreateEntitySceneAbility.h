// The scene ability through which actions create plain entities in the scene:
// the new entity joins the host's camp and special update layer, gets its view
// unless the world runs headless, and is destroyed after its duration. One per
// level, on the world's scene object. Main thread only, inside the tick.
#pragma once

#include "battle/world/EntityObjectConfig.h"
#include "battle/world/GameSceneAbility.h"
#include "framework/math/rotation2.h"
#include "platform/engine/EngineMath.h"

namespace GameLogic {

class GameEntity;
class GameWorld;
class InvokeContext;
using float2 = platform::engine::Vector2;
using fw::rotation2;

class CreateEntitySceneAbility : public GameSceneAbility {
 public:
  // On the active world; null without one. The context's current derivative
  // becomes the new entity.
  GameEntity* CreateEntityInScene(float2 position, rotation2 rotation, const EntityObjectConfig& objectConfig,
                                  float duration, InvokeContext& context);
  void CreateEntityInSceneClient(GameEntity* entity, const EntityObjectConfig& objectConfig);
};

// The ability the world's level installed; null without a world or a level.
// Defined beside the level (level/GameLevel.cpp), which owns the pointer.
CreateEntitySceneAbility* LevelEntityCreator(const GameWorld* world);

}  // namespace GameLogic
