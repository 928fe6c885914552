// Base of the parts of an agent: an entity component that binds its host as an
// agent when it is attached. Attached to anything else it refuses: it logs the
// error and destroys itself, and hostAgent() stays null, so a subclass's
// creation hook returns early when it finds no agent. Main thread only.
#pragma once

#include "battle/world/EntityBehavior.h"
#include "battle/world/GameEntity.h"

namespace GameLogic {

class AgentEntity;
class GameWorld;

class AgentBehavior : public EntityBehavior {
 public:
  // The host entity when it is an agent, else null.
  AgentEntity* hostAgent() const { return m_hostAgent; }
  // The host entity's world, agent or not; null without a host or when the
  // host was made without an active world.
  GameWorld* hostWorld() const { return hostEntity() ? hostEntity()->world() : nullptr; }
  void OnCreated() override;

 private:
  AgentEntity* m_hostAgent = nullptr;
};

}  // namespace GameLogic
