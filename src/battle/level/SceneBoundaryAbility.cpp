/*
 * Checks agents against the four scene edges and carries out what the scene config sets for each
 * side they touch or cross. The call without arguments hands all of the manager's agents to the
 * list version, which skips those touching no side and handles the rest in the order left, right,
 * down, top. An air wall puts the agent back inside; a cliff kills it, pushes it outward and has
 * it disappear after the fall. SceneEdges supplies both the geometry and the preconditions, and no
 * result from it means no check.
 */
#include "battle/level/SceneBoundaryAbility.h"

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/LinearMotion.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

namespace {

// Shared by the knock-down, the fall motion's longest duration and the delay before disappearing,
// so the three stay in step.
constexpr float kFallTime = 0.5f;

// A motion already carrying the agent decides where it ends up; a cliff takes
// only those that walk or stand past it.
bool CarriedByMotion(AgentEntity* agent) {
  const auto* movement = agent->GetBehavior<EntityMovementControl>();
  return movement && movement->isMechanicsMoving;
}

// One side of one agent's turn; `touching` and `over` are measured on the
// position the agent had when its turn began, so a wall that moves it does not
// change what the other sides see.
void ApplySide(const SceneBoundary& side, bool touching, bool over, float wall, float2 outward, float& coordinate,
               bool& moved, AgentEntity* agent, InvokeContext& context) {
  if (!touching) return;
  // Hit actions run on a mere touch, and before the wall or cliff takes effect; the over actions
  // run last and need the agent's centre past the edge.
  side.hitBoundaryAction.list().RunActions(context, agent);
  if (side.boundaryType == SceneBoundaryType::AirWall) {
    // Only the local coordinate changes here; the caller moves the agent once after all sides, so
    // a corner of two air walls corrects x and y together.
    coordinate = wall;
    moved = true;
  }
  if (!over) return;
  if (side.boundaryType == SceneBoundaryType::Cliff && !CarriedByMotion(agent)) {
    SceneBoundaryAbility::OverCliff(agent, outward);
  }
  side.overBoundaryAction.list().RunActions(context, agent);
}

}  // namespace

void SceneBoundaryAbility::HandleEntityOutOfSceneBoundry() {
  // Checked here as well as in SceneEdges, because the agent manager is dereferenced before the
  // list version gets to its own check.
  if (gameScene == nullptr || !gameScene->sceneConfig || gameWorld == nullptr || gameWorld->agentManager() == nullptr) {
    return;
  }
  HandleEntityOutOfSceneBoundry(gameWorld->agentManager()->GetAllAgentsList());
}

// The scene's four edges, as the check and its side test read them.
struct SceneBoundaryAbility::Edges {
  float left, right, down, top;
};

std::optional<SceneBoundaryAbility::Edges> SceneBoundaryAbility::SceneEdges() const {
  if (gameScene == nullptr || !gameScene->sceneConfig || gameWorld == nullptr || gameWorld->agentManager() == nullptr) {
    return std::nullopt;
  }
  const SceneConfigAsset& config = *gameScene->sceneConfig;
  const float2 centre = GameScene::activedScene ? GameScene::activedScene->GetSceneCenter() : float2{};
  const float2 half{config.size.x / 2.0f, config.size.y / 2.0f};
  // A centre of (0, 0) and a size of 20 by 10 give left -10, right 10, down -5 and top 5.
  return Edges{centre.x - half.x, centre.x + half.x, centre.y - half.y, centre.y + half.y};
}

std::optional<SceneBoundaryAbility::SideTest> SceneBoundaryAbility::Sides() const {
  const std::optional<Edges> edges = SceneEdges();
  if (!edges) return std::nullopt;
  // SideTest takes left, down, right, top, while Edges holds left, right, down, top; all are
  // floats, so the compiler would not catch a swap.
  return SideTest(edges->left, edges->down, edges->right, edges->top);
}

void SceneBoundaryAbility::HandleEntityOutOfSceneBoundry(const std::vector<AgentEntity*>& agents) {
  const std::optional<Edges> edges = SceneEdges();
  if (!edges) return;
  const SceneConfigAsset& config = *gameScene->sceneConfig;
  const auto [left, right, down, top] = *edges;
  // The loop walks this copy, so a boundary action that changes the caller's list does not disturb
  // it.
  m_agents = agents;
  InvokeContext& context = gameWorld->invokeContext;
  const SideTest sides(left, down, right, top);
  for (AgentEntity* agent : m_agents) {
    const float2 at = agent->position();
    const float r = agent->radius;
    // Nearly every agent touches no side and has nothing to run.
    if (!sides.TouchesAny(at, r)) continue;
    // The agent's radius widens the touch zone. With left at -10 and r at 1, an agent at -9.5
    // touches without being over, and an air wall sets x to -9; at exactly -9 it no longer
    // touches, as the comparison is strict.
    const bool touchingLeft = at.x < left + r;
    const bool touchingRight = at.x > right - r;
    const bool touchingDown = at.y < down + r;
    const bool touchingTop = at.y > top - r;
    float x = at.x;
    float y = at.y;
    bool moved = false;
    ApplySide(config.leftSceneBoundary, touchingLeft, at.x < left, left + r, {-1.0f, 0.0f}, x, moved, agent, context);
    ApplySide(config.rightSceneBoundary, touchingRight, at.x > right, right - r, {1.0f, 0.0f}, x, moved, agent,
              context);
    ApplySide(config.downSceneBoundary, touchingDown, at.y < down, down + r, {0.0f, -1.0f}, y, moved, agent, context);
    ApplySide(config.topSceneBoundary, touchingTop, at.y > top, top - r, {0.0f, 1.0f}, y, moved, agent, context);
    if (moved) agent->SetPosition({x, y});
  }
}

void SceneBoundaryAbility::OverCliff(AgentEntity* agent, float2 direction) {
  // An agent that already counts as dead is left alone, so one lying past the edge does not start
  // a new fall on every check.
  if (agent == nullptr || agent->IsDead() || agent->CheackFlagState(AgentFlagState::Disappeared)) return;
  agent->Die(nullptr);
  agent->HitDown(kFallTime, agent->agentContext(), AnimationPriority::SpecialPassive);
  LinearMotionArg fall;
  // A zero direction is passed on as it is, since it has no length to normalise by.
  fall.direction = direction.x == 0.0f && direction.y == 0.0f ? direction : fw::FloatUtil::Normalize(direction, 6);
  fall.initSpeed = 10.0f;
  fall.acceleration = -1.0f;
  fall.maxDuration = kFallTime;
  fall.maxSpeed = 0.0f;
  fall.maxDistance = 2.0f;
  if (EntityMovementControl* movement = agent->movementControl()) {
    movement->AddMotionData<LinearMotion>(fall, MotionPriority::Forced);
  }
  if (Timer* own = agent->timer()) {
    // The lambda holds a bare agent pointer, so it must not run once the agent is gone; it is
    // queued on the agent's own timer. The state is looked up when the delay ends, not now.
    own->AddDelayAction(kFallTime, 0.0f, [agent] {
      if (AgentStateBehavior* state = agent->agentState()) state->Disappear(true);
    });
  }
}

}  // namespace GameLogic
