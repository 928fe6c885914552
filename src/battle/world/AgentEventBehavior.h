// An agent's own event dispatcher as one of its components. Its queued
// deliveries run in the agent's late pass, so only while the entity manager
// still runs that agent: those pending when the agent is destroyed never run.
// Disposing the component leaves its registrations in place. Its late hook is
// gated by its entity's pass work: the dispatcher marks each queued delivery
// there, and the hook marks what it leaves for the next flush. Main thread only.
#pragma once

#include <memory>

#include "battle/world/AgentEvent.h"
#include "battle/world/EntityBehavior.h"
#include "battle/world/EventDispatcher.h"
#include "battle/world/GameEntity.h"
#include "battle/world/SelfUpdate.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class AgentEventBehavior : public EntityBehavior, public ISelfLateUpdate, public platform::lua::ScriptObject {
 public:
  using Dispatcher = EventDispatcher<AgentEvent>;

  void OnCreated() override {
    EntityBehavior::OnCreated();
    // An agent's part: on any other host it ends at once, as every part of an agent.
    BindAgentHost();
    agentEvent = std::make_unique<Dispatcher>();
    // The entity's mark: both are parts of one object and go with it.
    if (GameEntity* host = hostEntity()) agentEvent->SetQueuedMark(host->passWorkMark(), kWork);
  }

  template <class EventData>
  void RegsiterLitsener(AgentEvent eventId, const Dispatcher::EventAction<EventData>& callback,
                        EventDispatcheType eventType = EventDispatcheType::Asyn) {
    agentEvent->RegsiterLitsener<EventData>(eventId, callback, eventType);
  }
  void RegsiterLitsener(AgentEvent eventId, const Dispatcher::UntypedAction& callback,
                        EventDispatcheType eventType = EventDispatcheType::Asyn) {
    agentEvent->RegsiterLitsener(eventId, callback, eventType);
  }
  template <class EventData>
  void RemoveLitsener(AgentEvent eventId, const Dispatcher::EventAction<EventData>& callback) {
    agentEvent->RemoveLitsener<EventData>(eventId, callback);
  }
  void RemoveLitsener(AgentEvent eventId, const Dispatcher::UntypedAction& callback) {
    agentEvent->RemoveLitsener(eventId, callback);
  }
  // For the world's event routing only.
  template <class EventData>
  void DispatchEvent(AgentEvent eventId, const EventData& eventData) {
    agentEvent->DispatchEvent(eventId, eventData);
  }

  void OnLateUpdate() override {
    agentEvent->UpdateEvent();
    if (agentEvent->PendingCount() != 0) {
      if (GameEntity* host = hostEntity()) host->MarkPassWork(kWork);
    }
  }
  std::uint8_t PassWorkBit() const override { return kWork; }

  std::unique_ptr<Dispatcher> agentEvent;

 private:
  static constexpr std::uint8_t kWork = GameEntity::PassWork::QueuedAgentEvents;
};

}  // namespace GameLogic
