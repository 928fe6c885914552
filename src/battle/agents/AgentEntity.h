// A battle agent: an entity with its own event dispatcher (its AgentEventBehavior,
// attached first after the camp state, so it exists before any other part can
// register) and its own typed event bus. The fighting parts of an agent join it
// with the agents. Made by the entity manager; main thread only.
#pragma once

#include "battle/world/GameEntity.h"
#include "framework/EventBroadcaster.h"

namespace GameLogic {

class AgentEventBehavior;

class AgentEntity : public GameEntity {
 public:
  AgentEventBehavior* agentEvent() const { return m_agentEvent; }
  fw::EventBroadcaster& agentEventBroadcaster() { return m_agentEventBroadcaster; }

 protected:
  void Awake() override;

 private:
  AgentEventBehavior* m_agentEvent = nullptr;
  fw::EventBroadcaster m_agentEventBroadcaster;
};

}  // namespace GameLogic
