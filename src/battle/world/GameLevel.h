// Base of the level a battle runs (PVE and multi-camp levels derive from it): the
// world starts it first when the world starts, runs UpdateLevel after the entity
// update and LateUpdateLevel after the event flush of every tick, and disposes it
// first when the world is disposed. The world owns its level.
#pragma once

#include "battle/world/GameManager.h"

namespace GameLogic {

class GameLevel : public GameManager {
 public:
  using GameManager::GameManager;

  virtual void UpdateLevel() = 0;
  virtual void LateUpdateLevel() = 0;

  // Set when a level rule has ended the battle.
  bool gameOver = false;
};

}  // namespace GameLogic
