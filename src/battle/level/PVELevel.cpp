/*
 * Creates the world and level for both battle kinds, then follows who is still alive in each late
 * update. A PVE level counts its two sides, raises the events for a side that has dropped to zero
 * and only then applies the config's ending rules, which lead through FinishGame to gameOverEvent.
 * A multi-camp level compares the camps found now with those of the previous count and raises an
 * event for each that has vanished. Both keep a count key, so the agents are walked again only
 * when that key no longer holds.
 */
#include "battle/level/PVELevel.h"

#include <algorithm>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameWorld.h"
#include "battle/world/LocalBattleLog.h"

namespace GameLogic {

namespace {

// The checks of both kinds, before any world is made: a missing piece is refused
// with its name, and the current world is left as it is.
template <class Level, class Config>
Level* MakeLevel(const char* kind, const CreateWorldArg& arg, std::shared_ptr<Config> config,
                 std::shared_ptr<LevelConfigAsset> asset) {
  // When both are missing, the entry names only the level config.
  if (!config || !asset) {
    GameDebug::ErrorLog("{0}.CreateLevel {1}", kind, !config ? "no level config" : "no level config asset");
    return nullptr;
  }
  GameWorld* world = GameWorld::CreateAndActiveWorld(arg);
  if (world == nullptr) {
    GameDebug::ErrorLog("{0}.CreateLevel {1}", kind, "no world was made");
    return nullptr;
  }
  auto level = std::make_unique<Level>(*world, std::move(config), std::move(asset));
  // The world takes ownership on the next line, so the bare pointer is read first; callers get it
  // without owning the level.
  Level* made = level.get();
  world->SetGameLevel(std::move(level));
  return made;
}

bool Counted(const AgentEntity& agent) {
  const AgentStateBehavior* state = agent.agentState();
  return state && !state->IsDead() && !state->isSummoned;
}

// An agent without an entity state falls into camp 0, which is also playerCamp's initial value.
std::int32_t CampOf(const AgentEntity& agent) {
  const GameEntityState* state = agent.entityState();
  return state ? state->camp : 0;
}

}  // namespace

PVELevel* PVELevel::CreateLevel(const CreateWorldArg& arg, std::shared_ptr<PVELevelConfig> config,
                                std::shared_ptr<LevelConfigAsset> asset) {
  return MakeLevel<PVELevel>("PVELevel", arg, std::move(config), std::move(asset));
}

// The config is copied, not moved, into the base: bases are built before members, and m_config
// still reads the parameter afterwards.
PVELevel::PVELevel(GameWorld& world, std::shared_ptr<PVELevelConfig> config, std::shared_ptr<LevelConfigAsset> asset)
    : GameLevel(world, config, std::move(asset)), m_config(config.get()) {}

void PVELevel::LateUpdateLevel() {
  if (gameOver) return;
  UpdateAgentCount();
  CheckGameOver();
}

void PVELevel::UpdateAgentCount() {
  AgentManager* agents = gameWorld->agentManager();
  // The key includes playerCamp because the split into two sides depends on it; a changed camp
  // forces a new walk even with the same agents.
  if (!m_countKey.Holds(agents, playerCamp)) {
    m_countKey.Take(agents, playerCamp);
    m_walkedPlayers = 0;
    m_walkedEnemies = 0;
    // The count only reads, so the live agents are walked in place rather
    // than listed first.
    if (agents) {
      agents->VisitLiveAgents([this](const AgentEntity& agent) {
        const AgentStateBehavior* state = agent.agentState();
        if (state == nullptr || state->IsDead()) return true;
        if (CampOf(agent) == playerCamp) {
          // Summoned agents count for the enemy but not for the player: a player with two summons
          // against an enemy with one gives 1 and 2.
          if (!state->isSummoned) ++m_walkedPlayers;
        } else {
          ++m_walkedEnemies;
        }
        return true;
      });
    }
  }
  const std::int32_t players = m_walkedPlayers;
  const std::int32_t enemies = m_walkedEnemies;
  // The new count is published before the event, so a handler reads the current value. Going from
  // 2 to 1 is silent, 1 to 0 raises the event once, and a side that starts empty raises nothing
  // because the published count already is 0.
  if (players != playerCount) {
    playerCount = players;
    if (players == 0) GuardedInvoke(playerTeamDeadEvent, players);
  }
  if (enemies != enemyCount) {
    enemyCount = enemies;
    if (enemies == 0) GuardedInvoke(enemyTeamDeadEvent, enemies);
  }
  GuardedInvoke(onUpdateEvent);
}

void PVELevel::CheckGameOver() {
  if (m_config->endless) return;
  // The order decides ties: if both sides fall in the same tick, playerDeadAllToWin gives the
  // result, not killAllToWin. A time limit of 0 or less means no limit.
  if (playerCount == 0) {
    FinishGame(m_config->playerDeadAllToWin);
  } else if (m_config->killAllToWin && enemyCount == 0) {
    FinishGame(true);
  } else if (m_config->timeLimitation > 0.0f && timeRemaining <= 0.0f) {
    FinishGame(m_config->overtimeToWin);
  }
}

void PVELevel::FinishGame(bool win) {
  if (LocalBattleLog* log = gameWorld->battleLog()) log->PushLogFormat("PushLogFormat GameOver {0}", win);
  // Must be set before GameOver(), since OnGameOver passes isWin on to the listeners.
  isWin = win;
  GameOver();
}

void PVELevel::OnGameOver() { gameOverEvent.Invoke(isWin); }

MultipleCampLevel* MultipleCampLevel::CreateLevel(const CreateWorldArg& arg,
                                                  std::shared_ptr<MultipleCampLevelConfig> config,
                                                  std::shared_ptr<LevelConfigAsset> asset) {
  return MakeLevel<MultipleCampLevel>("MultipleCampLevel", arg, std::move(config), std::move(asset));
}

void MultipleCampLevel::Start() {
  GameLevel::Start();
  // Sets the baseline for later comparisons; m_lastCamps is still empty here, so a first count
  // raises no event.
  UpdateCampAgentCount();
}

void MultipleCampLevel::LateUpdateLevel() {
  if (!gameOver) UpdateCampAgentCount();
}

void MultipleCampLevel::UpdateCampAgentCount() {
  AgentManager* agents = gameWorld->agentManager();
  if (m_countKey.Holds(agents, 0)) return;
  m_countKey.Take(agents, 0);
  m_newCamps.clear();
  if (agents) {
    agents->VisitLiveAgents([this](const AgentEntity& agent) {
      if (!Counted(agent)) return true;
      const std::int32_t camp = CampOf(agent);
      if (std::find(m_newCamps.begin(), m_newCamps.end(), camp) == m_newCamps.end()) m_newCamps.push_back(camp);
      return true;
    });
  }
  // With camps 0, 1 and 2 last time and 0 and 2 now, only camp 1 is reported.
  for (const std::int32_t camp : m_lastCamps) {
    if (std::find(m_newCamps.begin(), m_newCamps.end(), camp) == m_newCamps.end()) CampDieEvent.Invoke(camp);
  }
  m_lastCamps.assign(m_newCamps.begin(), m_newCamps.end());
}

}  // namespace GameLogic
