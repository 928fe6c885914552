// Base of the abilities a level installs on the world's scene object: a
// component that works on the scene active when it was added (or none). The
// level owns none of them; they go with the world's scene object.
#pragma once

#include "platform/engine/Component.h"

namespace GameLogic {

class GameScene;

class GameSceneAbility : public platform::engine::Component {
 public:
  GameScene* gameScene = nullptr;
};

}  // namespace GameLogic
