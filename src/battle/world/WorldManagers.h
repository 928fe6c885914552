// The world's managers: the agent registry (AgentManager.h), the level
// statistics (LevelStatistics.h) and the script-facing command interface, whose
// work comes with later battle features, in the least form the world's start,
// tick and disposal need (the collision world is PhysicalWorld.h). Each is started and
// disposed by the world in the fixed order of the world's start and disposal.
#pragma once

#include "battle/agents/AgentManager.h"
#include "battle/world/GameManager.h"
#include "battle/world/LevelStatistics.h"
#include "battle/world/PhysicalWorld.h"

namespace GameLogic {

class InputCommanInterface : public GameManager {
 public:
  using GameManager::GameManager;
  void Start() override {}
  void DisposeManager() override {}
};

}  // namespace GameLogic
