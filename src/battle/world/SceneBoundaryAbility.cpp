/*
 * Tests each agent against the four sides of a rectangle built from the scene's centre and
 * configured size, running a touched side's actions and clamping the agent at an air wall. The
 * sides adjust one shared pair of coordinates, written back once after all four.
 */
#include "battle/world/SceneBoundaryAbility.h"

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"

namespace GameLogic {

namespace {

// One side of one agent's turn; `touching` and `over` are measured on the
// position the agent had when its turn began, so a wall that moves it does not
// change what the other sides see.
void ApplySide(const SceneBoundary& side, bool touching, bool over, float wall, float& coordinate, bool& moved,
               AgentEntity* agent, InvokeContext& context) {
  if (!touching) return;
  side.hitBoundaryAction.RunActions(context, agent);
  if (side.boundaryType == SceneBoundaryType::AirWall) {
    coordinate = wall;
    moved = true;
  }
  // Runs even when the air wall above has just clamped the coordinate; the agent itself is moved
  // only after all sides are done.
  if (over) side.overBoundaryAction.RunActions(context, agent);
}

}  // namespace

void SceneBoundaryAbility::HandleEntityOutOfSceneBoundry() {
  GameWorld* world = GameWorld::activedWorld();
  if (gameScene == nullptr || !gameScene->sceneConfig || world == nullptr || world->agentManager() == nullptr) return;
  const SceneConfigAsset& config = *gameScene->sceneConfig;
  const float2 centre = GameScene::activedScene ? GameScene::activedScene->GetSceneCenter() : float2{};
  const float2 half{config.size.x / 2.0f, config.size.y / 2.0f};
  const float left = centre.x - half.x;
  const float right = centre.x + half.x;
  const float down = centre.y - half.y;
  const float top = centre.y + half.y;
  m_agents = world->agentManager()->GetAllAgentsList();
  for (AgentEntity* agent : m_agents) {
    const float2 at = agent->position();
    const float r = agent->radius;
    float x = at.x;
    float y = at.y;
    bool moved = false;
    InvokeContext& context = world->invokeContext;
    // With left at -10 and r 0.5, an agent at -10.2 touches and is over, so x becomes -9.5; at
    // exactly -9.5 it no longer touches.
    ApplySide(config.leftSceneBoundary, at.x < left + r, at.x < left, left + r, x, moved, agent, context);
    ApplySide(config.rightSceneBoundary, at.x > right - r, at.x > right, right - r, x, moved, agent, context);
    ApplySide(config.downSceneBoundary, at.y < down + r, at.y < down, down + r, y, moved, agent, context);
    ApplySide(config.topSceneBoundary, at.y > top - r, at.y > top, top - r, y, moved, agent, context);
    // In a corner both axes change together; an axis without a wall hit keeps its starting value.
    if (moved) agent->SetPosition({x, y});
  }
}

}  // namespace GameLogic
