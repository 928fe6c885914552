/*
 * Turns a placed scene object into a battle agent: its local transform is converted from view to
 * logic space, joined with its camp and configuration, and given to the active world's agent
 * manager. The caller gets null when the world, the configuration or the agent is missing.
 */
#include "app/CreateNpcInSceneBehavior.h"

#include <algorithm>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/world/GameWorld.h"
#include "framework/math/CoordinateSystem2D.h"
#include "presentation/Transform3DTo2D.h"

namespace app {

GameLogic::AgentEntity* CreateNpcInSceneBehavior::CreateNpc() {
  GameLogic::GameWorld* world = GameLogic::GameWorld::activedWorld();
  if (!world || !npcConfig) return nullptr;
  GameLogic::CreateAgentArg arg;
  arg.position = view::Transform3DTo2D::ViewPositionToLogicPosition(transform().localPosition);
  arg.rotation = fw::CoordinateSystem2D::ToRotation2(transform().localRotation);
  arg.camp = camp;
  arg.preUltimateAbility = true;
  GameLogic::AgentEntity* agent = world->agentManager()->CreateAgent(arg, npcConfig->CraeteAgentConfig());
  if (!agent) return nullptr;
  // Zero or less keeps the health the agent was created with; 0.5 of a maximum of 301 gives 150,
  // the fraction dropped.
  if (hp > 0.0f) {
    // A fraction above 1 would start the agent above its maximum.
    const float fraction = std::min(hp, 1.0f);
    const auto health = static_cast<std::int32_t>(fraction * static_cast<float>(agent->GetMaxHp(true)));
    if (GameLogic::DamageBahavior* damage = agent->damageBahavior()) damage->SetHp(health);
  }
  return agent;
}

}  // namespace app
