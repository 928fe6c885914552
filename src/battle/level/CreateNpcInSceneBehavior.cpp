/*
 * Builds an NPC agent from the component's transform, its NPC config and its own fields: the
 * config's behaviors are amended before the agent is created from them, while health and the AI
 * flag are set on the finished agent.
 */
#include "battle/level/CreateNpcInSceneBehavior.h"

#include <algorithm>

#include "battle/agents/AgentAI.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/PassiveAbility.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/effects/Buff.h"
#include "battle/effects/EffectConfig.h"
#include "framework/data/AssetReader.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/world/GameWorld.h"
#include "framework/math/CoordinateSystem2D.h"
#include "framework/math/ViewProjection.h"

namespace GameLogic {

AgentEntity* CreateNpcInSceneBehavior::CreateNpc() {
  GameWorld* world = GameWorld::activedWorld();
  if (!world || !npcConfig) return nullptr;
  CreateAgentArg arg;
  const platform::engine::Vector3 place = transform().localPosition;
  // The transform is in view space: x and y are projected onto the battle plane and z is not used.
  arg.position =
      fw::ViewProjection::ViewToPlane(platform::engine::Vector2(place.x, place.y), fw::ViewProjection::sceneYZratio());
  arg.rotation = fw::CoordinateSystem2D::ToRotation2(transform().localRotation);
  arg.camp = camp;
  arg.preUltimateAbility = true;
  std::shared_ptr<AgentConfig> config = npcConfig->CraeteAgentConfig();
  for (const auto& ability : behavior.releasableabilityList) {
    if (ability) config->behaviors.releasableabilityList.push_back(ability);
  }
  // Assigned whole, so an empty list here leaves the NPC without the config's passive abilities.
  config->behaviors.passiveAbilityList = behavior.passiveAbilityList;
  AgentEntity* agent = world->agentManager()->CreateAgent(arg, config);
  if (!agent) return nullptr;
  if (hp > 0.0f) {
    // A fraction above 1 would start the agent above its maximum.
    const float fraction = std::min(hp, 1.0f);
    // Needs the created agent for its maximum; the product is cut to a whole number, so 0.25 of
    // 1001 gives 250.
    const auto health = static_cast<std::int32_t>(fraction * static_cast<float>(agent->GetMaxHp(true)));
    if (DamageBahavior* damage = agent->damageBahavior()) damage->SetHp(health);
  }
  if (auto* ai = agent->GetBehavior<CommonBattleAI>()) ai->autoReleaseUltimateAbility = autoReleaseUltimateAbility;
  return agent;
}

void CreateNpcInSceneBehavior::SetFields(std::string_view file, std::string_view fields) {
  fw::AssetReader::ReadRecord(file, fields, *this);
}

}  // namespace GameLogic
