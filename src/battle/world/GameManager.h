// Base of every manager a battle world owns (entities, agents, commands, level,
// statistics, collision). Each is constructed with its world, started once when
// the world starts and disposed once when the world is disposed.
#pragma once

namespace GameLogic {

class GameWorld;

class GameManager {
 public:
  explicit GameManager(GameWorld& world) : gameWorld(&world) {}
  virtual ~GameManager() = default;
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  virtual void Start() = 0;
  virtual void DisposeManager() = 0;

  GameWorld* gameWorld;
};

}  // namespace GameLogic
