/*
 * Checks which channels an agent or world event reaches and in what order. An agent event passes
 * the agent's own dispatcher and bus, then the world's agent dispatcher and bus; a world event has
 * one dispatcher and one bus. Listen puts one recording method on every one of these routes, and
 * the text collected in rec shows the path taken. The chosen mode delays the dispatchers alone, as
 * the buses run inside the send.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/world/WorldFixture.h"
#include "battle/agents/AgentEntity.h"
#include "battle/world/AgentEventBehavior.h"
#include "battle/world/GameWorldEventManager.h"

namespace GameLogic::test {
namespace {

constexpr auto Syn = EventDispatcheType::Syn;

// Writes which channel handed it which record; one method per channel.
struct Channels : fw::EventBroadcaster::EventListener<HpChangeEvent> {
  explicit Channels(Recorder& r) : rec(r) {}
  void OnEvent(const HpChangeEvent& e) override { rec.push_back("agentBus " + std::to_string(e.newValue)); }
  void Agent(const HpChangeEvent& e) { rec.push_back("agent " + std::to_string(e.newValue)); }
  void WorldAgent(AgentEntity* host, const HpChangeEvent& e) {
    // A queued event can outlive its host, so the pointer is tested and the outcome is written
    // into the record.
    rec.push_back(std::string("worldAgent ") + (host ? "host " : "no host ") + std::to_string(e.newValue));
  }
  // Takes the host by reference and so has no form for a missing one; the bus calls it during the
  // send, while the host is live.
  void WorldAgentBus(const HpChangeEvent& e, const AgentEntity&) { rec.push_back("worldAgentBus " + std::to_string(e.newValue)); }
  void World(const GameOverEvent&) { rec.push_back("world"); }
  void WorldBus(const GameOverEvent&) { rec.push_back("worldBus"); }
  void Gold(const GetGoldEvent& e) { rec.push_back("gold " + std::to_string(e.totalGold)); }
  Recorder& rec;
};

class EventRoutingTest : public EntityFixture {
 protected:
  EventRoutingTest() : events(world->worldEventManager()), agent(manager->CreateEntity<AgentEntity>("agent")) {
    // Lets the new agent join the world, then drops anything recorded meanwhile, so each case
    // starts with an empty record.
    manager->LateUpdate();
    rec.clear();
  }

  void Listen(EventDispatcheType mode) {
    agent->agentEvent()->RegsiterLitsener<HpChangeEvent>(AgentEvent::HpChagne, {&channels, &Channels::Agent}, mode);
    agent->agentEventBroadcaster().AddEventListener<HpChangeEvent>(&channels);
    events.agentEvent.RegsiterLitsener<HpChangeEvent>(AgentEvent::HpChagne, {&channels, &Channels::WorldAgent}, mode);
    events.agentEventBroadcaster.AddEventCallback<HpChangeEvent>({&channels, &Channels::WorldAgentBus});
    events.worldEvent.RegsiterLitsener<GameOverEvent>(GameWorldEvent::GameOver, {&channels, &Channels::World}, mode);
    events.worldEventBroadcaster.AddEventCallback<GameOverEvent>({&channels, &Channels::WorldBus});
  }

  GameWorldEventManager& events;
  AgentEntity* agent;
  Channels channels{rec};
};

TEST_F(EventRoutingTest, ImmediateHandlersRunInTheOrderOfTheChannels) {
  Listen(Syn);
  events.DispatchAgentEvent(agent, AgentEvent::HpChagne, HpChangeEvent{10, 7});
  events.DispatchWorldEvent(GameWorldEvent::GameOver, GameOverEvent{});
  EXPECT_EQ(rec, (Recorder{"agent 7", "agentBus 7", "worldAgent host 7", "worldAgentBus 7", "world", "worldBus"}));
}

// The dispatchers find handlers by id, so without one they are passed over even though Listen
// registered on them.
TEST_F(EventRoutingTest, RecordsWithoutAnIdReachOnlyTheTypedBuses) {
  Listen(Syn);
  events.worldEventBroadcaster.AddEventCallback<GetGoldEvent>({&channels, &Channels::Gold});
  events.DispatchAgentEvent(agent, HpChangeEvent{0, 3});
  events.DispatchWorldEvent(GetGoldEvent{1, 5, 20});
  EXPECT_EQ(rec, (Recorder{"agentBus 3", "worldAgentBus 3", "gold 20"}));
}

TEST_F(EventRoutingTest, QueuedHandlersRunAgentFirstThenWorldAgentThenWorldInOneTick) {
  Listen(EventDispatcheType::Asyn);
  struct Sender : EntityBehavior, ISelfUpdate {
    void OnUpdate() override {
      // The world event is sent first, yet its queued handler runs last: the order of the flushes
      // decides, not the order of the sends. The buses do follow the sends, so worldBus comes
      // first.
      events->DispatchWorldEvent(GameWorldEvent::GameOver, GameOverEvent{});
      events->DispatchAgentEvent(agent, AgentEvent::HpChagne, HpChangeEvent{0, 4});
    }
    GameWorldEventManager* events = nullptr;
    AgentEntity* agent = nullptr;
  };
  Sender* sender = world->worldEntity()->AddBehavior<Sender>();
  // These must be set before Tick, because OnUpdate uses both pointers.
  sender->events = &events;
  sender->agent = agent;
  Tick();
  // The buses run inside the sends; the queues in the late pass, then the world's flush.
  EXPECT_EQ(rec, (Recorder{"worldBus", "agentBus 4", "worldAgentBus 4", "agent 4", "worldAgent host 4", "world"}));
}

TEST_F(EventRoutingTest, AnEndedAgentReachesNoChannel) {
  Listen(Syn);
  // Both forms of the agent dispatch must stop for an ended agent, the one with an id and the one
  // without; a null agent is ignored in the same way.
  agent->DisposeEntity();
  events.DispatchAgentEvent(agent, AgentEvent::HpChagne, HpChangeEvent{0, 1});
  events.DispatchAgentEvent(agent, HpChangeEvent{0, 1});
  events.DispatchAgentEvent(nullptr, AgentEvent::HpChagne, HpChangeEvent{0, 1});
  EXPECT_TRUE(rec.empty());
}

// Under the address sanitizer: the host of a queued world agent event is
// disposed and freed before the flush; the handler gets no host, never the freed one.
TEST_F(EventRoutingTest, AQueuedEventWhoseHostIsDisposedInTheTickArrivesWithoutItsHost) {
  Listen(EventDispatcheType::Asyn);
  events.DispatchAgentEvent(agent, AgentEvent::HpChagne, HpChangeEvent{0, 2});
  agent->Destroy();
  // The order matters: this pass runs the agent's queue and disposes it, the engine frame frees
  // it, and the world's queue is flushed last, when the host no longer exists.
  manager->LateUpdate();
  engine.RunFrame(0.0f);
  events.Update();
  // The agent's own queue ran in its last late pass, before its removal.
  EXPECT_EQ(rec, (Recorder{"agentBus 2", "worldAgentBus 2", "agent 2", "worldAgent no host 2"}));
}

TEST_F(EventRoutingTest, DisposingTheAgentComponentKeepsItsRegistrations) {
  agent->agentEvent()->RegsiterLitsener<HpChangeEvent>(AgentEvent::HpChagne, {&channels, &Channels::Agent}, Syn);
  // Disposing leaves the handler lists alone, so a dispatch made afterwards still reaches the
  // handler.
  agent->agentEvent()->DisposeBahevior();
  agent->agentEvent()->DispatchEvent(AgentEvent::HpChagne, HpChangeEvent{0, 6});
  EXPECT_EQ(rec, (Recorder{"agent 6"}));
}

}  // namespace
}  // namespace GameLogic::test
