#include "battle/world/GameScene.h"

namespace GameLogic {

GameScene* GameScene::activedScene = nullptr;

}  // namespace GameLogic
