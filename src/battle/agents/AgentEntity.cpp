#include "battle/agents/AgentEntity.h"

#include "battle/world/AgentEventBehavior.h"

namespace GameLogic {

void AgentBehavior::OnCreated() {
  EntityBehavior::OnCreated();
  m_hostAgent = dynamic_cast<AgentEntity*>(hostEntity());
}

void AgentEntity::Awake() {
  GameEntity::Awake();
  entityTag = GameEntityTag::Agent;
  m_agentEvent = AddBehavior<AgentEventBehavior>();
}

}  // namespace GameLogic
