// The event channels of one battle world: a dispatcher of world events, a typed
// bus of world records, a dispatcher of agent events whose handlers also get the
// agent, and a typed bus of agent records that hands the agent along. Senders
// announce through DispatchAgentEvent and DispatchWorldEvent, which fan a record
// out over the agent's own channels and these, in a fixed order; queued handlers
// run at Update, the world agent dispatcher's before the world dispatcher's.
// Owned by the world for its whole life. Main thread only.
#pragma once

#include <type_traits>

#include "battle/world/AgentEvent.h"
#include "battle/world/AgentEventBehavior.h"
#include "battle/world/EventDispatcher.h"
#include "battle/world/EventRecords.h"
#include "framework/events/EventBroadcaster.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class AgentEntity;

// The agent routes take the agent's type as a parameter that is never deduced
// and always the agents floor's AgentEntity: so the world's floor names the
// type without knowing it, and its members are looked up where a route is used.
class GameWorldEventManager : public platform::lua::ScriptObject {
 public:
  GameWorldEventManager() = default;
  GameWorldEventManager(const GameWorldEventManager&) = delete;
  GameWorldEventManager& operator=(const GameWorldEventManager&) = delete;

  // The agent's dispatcher, the agent's bus, the world agent dispatcher, the
  // world's agent bus, in this order; nothing at all for an absent or ended agent.
  template <class EventData, class Agent = AgentEntity>
  void DispatchAgentEvent(std::type_identity_t<Agent>* agent, AgentEvent eventId, const EventData& eventData) {
    if (agent == nullptr || agent->isDestried()) return;
    if (AgentEventBehavior* own = agent->agentEvent()) own->DispatchEvent(eventId, eventData);
    agent->agentEventBroadcaster().Broadcast(eventData);
    agentEvent.DispatchEvent(eventId, agent, eventData);
    agentEventBroadcaster.Broadcast(eventData, *agent);
  }
  // The two typed buses only.
  template <class EventData, class Agent = AgentEntity>
  void DispatchAgentEvent(std::type_identity_t<Agent>* agent, const EventData& eventData) {
    if (agent == nullptr || agent->isDestried()) return;
    agent->agentEventBroadcaster().Broadcast(eventData);
    agentEventBroadcaster.Broadcast(eventData, *agent);
  }
  // False when DispatchAgentEvent(agent, eventId, EventData) would change
  // nothing: the agent is absent or ended, or no channel holds a handler that
  // could take the record and neither bus is in a cycle.
  template <class EventData, class Agent = AgentEntity>
  bool MayDispatchAgentEvent(std::type_identity_t<Agent>* agent, AgentEvent eventId) {
    if (agent == nullptr || agent->isDestried()) return false;
    const AgentEventBehavior* own = agent->agentEvent();
    return (own && own->agentEvent && own->agentEvent->MayDispatch(eventId)) ||
           agent->agentEventBroadcaster().template MayReach<EventData>() || agentEvent.MayDispatch(eventId) ||
           agentEventBroadcaster.MayReach<EventData>();
  }
  // The same for the form with the two typed buses only.
  template <class EventData, class Agent = AgentEntity>
  bool MayDispatchAgentEvent(std::type_identity_t<Agent>* agent) {
    if (agent == nullptr || agent->isDestried()) return false;
    return agent->agentEventBroadcaster().template MayReach<EventData>() || agentEventBroadcaster.MayReach<EventData>();
  }
  // DispatchAgentEvent of the record `build` makes, which is made only when
  // it could reach someone: for costly records with pure builders. Nothing
  // runs between the test and the dispatch, so no handler can join meanwhile.
  template <class EventData, class Agent = AgentEntity, class Build>
  void DispatchAgentEventIfHeard(std::type_identity_t<Agent>* agent, AgentEvent eventId, Build&& build) {
    if (MayDispatchAgentEvent<EventData>(agent, eventId)) DispatchAgentEvent<EventData>(agent, eventId, build());
  }
  template <class EventData, class Agent = AgentEntity, class Build>
  void DispatchAgentEventIfHeard(std::type_identity_t<Agent>* agent, Build&& build) {
    if (MayDispatchAgentEvent<EventData>(agent)) DispatchAgentEvent<EventData>(agent, build());
  }
  template <class EventData>
  void DispatchWorldEvent(GameWorldEvent eventId, const EventData& data) {
    worldEvent.DispatchEvent(eventId, data);
    worldEventBroadcaster.Broadcast(data);
  }
  template <class EventData>
  void DispatchWorldEvent(const EventData& data) {
    worldEventBroadcaster.Broadcast(data);
  }

  void Update() {
    agentEvent.UpdateEvent();
    worldEvent.UpdateEvent();
  }

  EventDispatcher<GameWorldEvent> worldEvent;
  fw::EventBroadcaster worldEventBroadcaster;
  EventDispatcher<AgentEvent, AgentEntity> agentEvent;
  fw::EventBroadcasterWithArg<AgentEntity> agentEventBroadcaster;
};

}  // namespace GameLogic
