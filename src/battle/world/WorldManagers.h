// The world's managers whose work comes with later battle features, in the least
// form the world's start, tick and disposal need: the agent registry (over the
// entity manager), the script-facing command interface and the level statistics
// (the collision world is PhysicalWorld.h). None holds state yet; each is started and disposed
// by the world in the fixed order of the world's start and disposal.
#pragma once

#include "battle/world/GameManager.h"
#include "battle/world/PhysicalWorld.h"

namespace GameLogic {

class EntityManager;

class AgentManager : public GameManager {
 public:
  AgentManager(GameWorld& world, EntityManager& entities) : GameManager(world), entityManager(&entities) {}
  void Start() override {}
  void DisposeManager() override {}

  EntityManager* entityManager;
};

class InputCommanInterface : public GameManager {
 public:
  using GameManager::GameManager;
  void Start() override {}
  void DisposeManager() override {}
};

class LevelStatistics : public GameManager {
 public:
  using GameManager::GameManager;
  void Start() override {}
  void DisposeManager() override {}
};

}  // namespace GameLogic
