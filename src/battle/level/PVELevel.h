// The two level kinds through which the scripts start a battle. Each CreateLevel
// makes and activates a new world, makes its level over the given configuration
// and installs it as the world's level. A PVE level pits the player camp against
// everybody else, counts both sides in every late update, reports a wiped-out
// side and ends the battle by its config's rules; a multi-camp level tracks
// which camps still have agents and reports a camp that is gone, but leaves the
// end of the battle to the scripts. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "battle/world/CreateWorldArg.h"
#include "battle/level/GameLevel.h"

namespace GameLogic {

struct PVELevelConfig : GameLevelConfig {
  // The result when the time limit runs out.
  bool overtimeToWin = false;
  // The player wins when no enemy is left.
  bool killAllToWin = false;
  // The result when no player agent is left.
  bool playerDeadAllToWin = false;
  // The level never ends the battle itself.
  bool endless = false;
};

class PVELevel : public GameLevel {
 public:
  // The player's camp; nothing in the system sets another.
  static inline std::int32_t playerCamp = 0;

  // Null, with an error entry and no world made, without a config, an asset or
  // a world.
  static PVELevel* CreateLevel(const CreateWorldArg& arg, std::shared_ptr<PVELevelConfig> config,
                               std::shared_ptr<LevelConfigAsset> asset);

  PVELevel(GameWorld& world, std::shared_ptr<PVELevelConfig> config, std::shared_ptr<LevelConfigAsset> asset);

  void LateUpdateLevel() override;
  void OnGameOver() override;
  // Logs the result and sets it even when the game is already over; the
  // game-over sequence runs once.
  void FinishGame(bool win);

  PVELevelConfig* levelConfig() const { return m_config; }
  bool isWin = false;
  std::int32_t playerCount = 0;
  std::int32_t enemyCount = 0;

  LevelEvent<void(bool)> gameOverEvent;
  LevelEvent<void(std::int32_t)> playerTeamDeadEvent;
  LevelEvent<void(std::int32_t)> enemyTeamDeadEvent;
  LevelEvent<void()> onUpdateEvent;

 private:
  void UpdateAgentCount();
  void CheckGameOver();

  PVELevelConfig* m_config;
  // The last walk's counts, compared with the published ones every tick as a
  // walk's would be.
  AgentCountKey m_countKey;
  std::int32_t m_walkedPlayers = 0;
  std::int32_t m_walkedEnemies = 0;
};

struct MultipleCampLevelConfig : GameLevelConfig {};

class MultipleCampLevel : public GameLevel {
 public:
  // Null, with an error entry and no world made, without a config, an asset or
  // a world.
  static MultipleCampLevel* CreateLevel(const CreateWorldArg& arg, std::shared_ptr<MultipleCampLevelConfig> config,
                                        std::shared_ptr<LevelConfigAsset> asset);

  using GameLevel::GameLevel;

  void Start() override;
  void LateUpdateLevel() override;
  // The camps that had counted agents at the last count.
  std::int32_t CampCount() const { return static_cast<std::int32_t>(m_lastCamps.size()); }

  // Raised with a camp whose last counted agent is gone.
  LevelEvent<void(std::int32_t)> CampDieEvent;

 private:
  void UpdateCampAgentCount();

  std::vector<std::int32_t> m_lastCamps;
  std::vector<std::int32_t> m_newCamps;
  // Unchanged since the last walk, the camps found would be the last ones,
  // which raise nothing.
  AgentCountKey m_countKey;
};

}  // namespace GameLogic
