// Base of the abilities a level installs on the world's scene object: a
// component that works on the scene active when it was added (or none) for the
// world it was added to. The level owns none of them; they go with the world's
// scene object, so they live as long as that world.
#pragma once

#include "platform/engine/Component.h"

namespace GameLogic {

class GameScene;
class GameWorld;

class GameSceneAbility : public platform::engine::Component {
 public:
  GameScene* gameScene = nullptr;
  GameWorld* gameWorld = nullptr;
};

}  // namespace GameLogic
