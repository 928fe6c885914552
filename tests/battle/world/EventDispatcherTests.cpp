/*
 * Checks how EventDispatcher delivers records by id: Syn handlers run inside DispatchEvent, the
 * others wait for UpdateEvent, and in both modes the typed list goes before the untyped one. The
 * fixture gives each case a fresh dispatcher and log capture, and the Probe handlers append text
 * to one shared list, so a single comparison checks both who ran and in what order. The closing
 * cases follow lifetimes instead: how long a queued record is held and what becomes of a host
 * destroyed while its event waits.
 */
#include "battle/world/EventDispatcher.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/world/AgentEvent.h"
#include "battle/world/EventRecords.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace GameLogic {
namespace {

using Dispatcher = EventDispatcher<AgentEvent>;
using Calls = std::vector<std::string>;

// Handlers that write what they receive; each method is one handler identity.
struct Probe {
  // Keeps a reference, so several probes can write into one list and show their relative order;
  // the name prefix tells them apart.
  explicit Probe(Calls& c, std::string n = "") : calls(c), name(std::move(n)) {}
  void OnHp(const HpChangeEvent& e) { calls.push_back(name + "hp " + std::to_string(e.newValue)); }
  void OnHpAgain(const HpChangeEvent& e) { calls.push_back(name + "hp2 " + std::to_string(e.newValue)); }
  void OnMana(const ManaChangeEvent& e) { calls.push_back(name + "mana " + std::to_string(int(e.newValue))); }
  void OnAny(const std::any& e) {
    // This form of any_cast throws on another type, so the handler belongs on ids that are sent
    // HpChangeEvent records.
    calls.push_back(name + "any " + std::to_string(std::any_cast<HpChangeEvent>(e).newValue));
  }
  void Fail(const HpChangeEvent&) { throw std::runtime_error("boom"); }
  // An action is identified by its target and method, so one built here later equals the one
  // registered earlier; removal depends on that.
  Dispatcher::EventAction<HpChangeEvent> Hp() { return {this, &Probe::OnHp}; }
  Dispatcher::EventAction<HpChangeEvent> Hp2() { return {this, &Probe::OnHpAgain}; }
  Dispatcher::UntypedAction Any() { return {this, &Probe::OnAny}; }
  Calls& calls;
  std::string name;
};

constexpr AgentEvent kHp = AgentEvent::HpChagne;
constexpr auto Syn = EventDispatcheType::Syn;
constexpr auto Asyn = EventDispatcheType::Asyn;

class EventDispatcherTest : public ::testing::Test {
 protected:
  // The value goes into newValue, which is the number the probes print.
  void Send(int value, AgentEvent id = kHp) { dispatcher.DispatchEvent(id, HpChangeEvent{0, value}); }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& e : log.Entries()) {
      // Other log levels are left out, so unrelated messages cannot break the exact comparisons.
      if (e.type == platform::engine::LogType::Error) out.push_back(e.message);
    }
    return out;
  }

  platform::engine::LogCapture log;
  Dispatcher dispatcher;
  Calls calls;
  Probe probe{calls};
};

TEST_F(EventDispatcherTest, ANestedImmediateDispatchRunsBeforeTheOuterUntypedListener) {
  Probe inner(calls, "inner ");
  struct Nesting {
    Dispatcher& d;
    Calls& calls;
    void OnHp(const HpChangeEvent& e) {
      calls.push_back("outer " + std::to_string(e.newValue));
      // The nested send runs to its end inside this handler. Event 2 is therefore delivered before
      // the dispatcher gets back to the untyped list for event 1.
      if (e.newValue == 1) d.DispatchEvent(AgentEvent::Kill, HpChangeEvent{0, 2});
    }
  } nesting{dispatcher, calls};
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, {&nesting, &Nesting::OnHp}, Syn);
  dispatcher.RegsiterLitsener<HpChangeEvent>(AgentEvent::Kill, inner.Hp(), Syn);
  dispatcher.RegsiterLitsener(kHp, probe.Any(), Syn);
  Send(1);
  EXPECT_EQ(calls, (Calls{"outer 1", "inner hp 2", "any 1"}));
}

// The queue holds the record, not a list of receivers. The handler added after the send gets event
// 1, and the one removed after it does not.
TEST_F(EventDispatcherTest, QueuedHandlersAreReadAtTheFlush) {
  Probe late(calls, "late ");
  Probe removed(calls, "removed ");
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, probe.Hp());
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, removed.Hp());
  Send(1);
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, late.Hp());
  dispatcher.RemoveLitsener<HpChangeEvent>(kHp, removed.Hp());
  EXPECT_TRUE(calls.empty());
  dispatcher.UpdateEvent();
  EXPECT_EQ(calls, (Calls{"hp 1", "late hp 1"}));
}

// The counterpart of the case above: the listener has no queued handler at the send, so no
// delivery is stored and a handler added later finds nothing to receive.
TEST_F(EventDispatcherTest, NothingIsQueuedForAListenerWithoutQueuedHandlers) {
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, probe.Hp(), Syn);
  Send(1);
  Probe late(calls, "late ");
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, late.Hp());
  dispatcher.UpdateEvent();
  EXPECT_EQ(calls, (Calls{"hp 1"}));
  EXPECT_EQ(dispatcher.PendingCount(), 0u);
}

TEST_F(EventDispatcherTest, AQueuedHandlerRegisteredByAnImmediateOneGetsThatEvent) {
  struct Registrar {
    Dispatcher& d;
    Probe& p;
    // Runs inside the dispatch of 5. For that event to be queued, the dispatcher must look for
    // queued handlers after the immediate ones have run.
    void OnHp(const HpChangeEvent&) { d.RegsiterLitsener<HpChangeEvent>(kHp, p.Hp()); }
  } registrar{dispatcher, probe};
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, {&registrar, &Registrar::OnHp}, Syn);
  Send(5);
  dispatcher.UpdateEvent();
  EXPECT_EQ(calls, (Calls{"hp 5"}));
}

TEST_F(EventDispatcherTest, EventsQueuedInTheFirstPassRunInTheSameFlushLaterOnesWait) {
  // The handler of 1 raises 2 (first pass); the handler of 2 raises 3 (second pass).
  struct Chain {
    Dispatcher& d;
    Calls& calls;
    void OnHp(const HpChangeEvent& e) {
      calls.push_back("hp " + std::to_string(e.newValue));
      // Each flush makes two passes: the first runs 1 and raises 2, the second runs 2 and raises
      // 3, which stays for the next UpdateEvent. The limit keeps a handler that raises its own
      // event from holding the flush forever.
      if (e.newValue < 3) d.DispatchEvent(kHp, HpChangeEvent{0, e.newValue + 1});
    }
  } chain{dispatcher, calls};
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, {&chain, &Chain::OnHp});
  Send(1);
  dispatcher.UpdateEvent();
  EXPECT_EQ(calls, (Calls{"hp 1", "hp 2"}));
  dispatcher.UpdateEvent();
  EXPECT_EQ(calls, (Calls{"hp 1", "hp 2", "hp 3"}));
}

TEST_F(EventDispatcherTest, QueuedDeliveriesRunTypedThenUntypedInDispatchOrder) {
  // The untyped handler is registered first on purpose, to show that the typed list still goes
  // before it. Deliveries keep the order of the sends across ids, so mana 7 lands between the two
  // hp events.
  dispatcher.RegsiterLitsener(kHp, probe.Any());
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, probe.Hp());
  dispatcher.RegsiterLitsener<ManaChangeEvent>(AgentEvent::AddBuff, {&probe, &Probe::OnMana});
  Send(1);
  dispatcher.DispatchEvent(AgentEvent::AddBuff, ManaChangeEvent{0, 7});
  Send(2);
  dispatcher.UpdateEvent();
  EXPECT_EQ(calls, (Calls{"hp 1", "any 1", "mana 7", "hp 2", "any 2"}));
}

TEST_F(EventDispatcherTest, RegistrationsCountAndOneRemovalTakesOneOfEachMode) {
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, probe.Hp(), Syn);
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, probe.Hp(), Syn);
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, probe.Hp2(), Syn);
  // A mode with no name counts as queued. Were it taken as Syn, the single removal of OnHpAgain
  // below would leave one of the two behind.
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, probe.Hp2(), static_cast<EventDispatcheType>(7));
  Send(1);
  dispatcher.UpdateEvent();
  EXPECT_EQ(calls, (Calls{"hp 1", "hp 1", "hp2 1", "hp2 1"}));

  calls.clear();
  // Handlers built anew for the same target and method find the registered ones.
  dispatcher.RemoveLitsener<HpChangeEvent>(kHp, {&probe, &Probe::OnHp});
  // OnHp was registered twice as Syn, so its one removal leaves one call. OnHpAgain was registered
  // once in each mode, so its one removal clears both.
  dispatcher.RemoveLitsener<HpChangeEvent>(kHp, {&probe, &Probe::OnHpAgain});
  Send(2);
  dispatcher.UpdateEvent();
  EXPECT_EQ(calls, (Calls{"hp 2"}));
}

TEST_F(EventDispatcherTest, ARecordOfAnotherTypeIsLoggedAndUntypedHandlersAreStillServed) {
  // An absent handler changes no list but binds the id's record type.
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, Dispatcher::EventAction<HpChangeEvent>(), Syn);
  struct ManaAny {
    Calls& calls;
    // The pointer form of any_cast gives null on another type instead of throwing, so a wrong
    // record would show up as "?".
    void OnAny(const std::any& e) { calls.push_back(std::any_cast<ManaChangeEvent>(&e) ? "any mana" : "?"); }
  } any{calls};
  dispatcher.RegsiterLitsener(kHp, Dispatcher::UntypedAction(&any, &ManaAny::OnAny), Syn);
  dispatcher.DispatchEvent(kHp, ManaChangeEvent{});
  EXPECT_EQ(calls, (Calls{"any mana"}));
  // The message names the type the id is bound to, not the ManaChangeEvent that was sent.
  EXPECT_EQ(Errors(), (std::vector<std::string>{"DispatchEvent litsener is nil HpChagne GameLogic.HpChangeEvent"}));
}

TEST_F(EventDispatcherTest, AFailingHandlerStopsItsListForThatDeliveryOnly) {
  Probe after(calls, "after ");
  // The throw ends the typed Syn list, so "after" misses event 1. The untyped list is a separate
  // one and still runs, and the queued list fails on its own at the flush with its own message.
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, {&probe, &Probe::Fail}, Syn);
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, after.Hp(), Syn);
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, {&probe, &Probe::Fail});
  dispatcher.RegsiterLitsener(kHp, probe.Any(), Syn);
  Send(1);
  dispatcher.UpdateEvent();
  EXPECT_EQ(calls, (Calls{"any 1"}));
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "Error in DistachSynEvent GameLogic.HpChangeEvent  std::runtime_error: boom",
                          "Error in DistachAsynEvent GameLogic.HpChangeEvent  std::runtime_error: boom"}));
  dispatcher.RemoveLitsener<HpChangeEvent>(kHp, {&probe, &Probe::Fail});
  // The call before this one already took the Syn and the queued registration, so this one finds
  // nothing and must change nothing.
  dispatcher.RemoveLitsener<HpChangeEvent>(kHp, {&probe, &Probe::Fail});
  Send(2);
  // "after" was skipped once, not unregistered: with the failing handler gone it receives event 2.
  EXPECT_EQ(calls, (Calls{"any 1", "after hp 2", "any 2"}));
}

TEST_F(EventDispatcherTest, ClearDropsPendingDeliveriesAndTypeBindings) {
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, probe.Hp());
  Send(1);
  dispatcher.Clear();
  dispatcher.UpdateEvent();
  EXPECT_TRUE(calls.empty());
  // The id was bound to HpChangeEvent before Clear. Registering and sending another record type
  // without an error shows that the binding went too.
  dispatcher.RegsiterLitsener<ManaChangeEvent>(kHp, {&probe, &Probe::OnMana}, Syn);
  dispatcher.DispatchEvent(kHp, ManaChangeEvent{0, 3});
  EXPECT_EQ(calls, (Calls{"mana 3"}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(EventDispatcherTest, ClearFromAQueuedHandlerEndsTheFlushSafely) {
  struct Clearer {
    Dispatcher& d;
    Calls& calls;
    void OnHp(const HpChangeEvent& e) {
      calls.push_back("clear at " + std::to_string(e.newValue));
      d.Clear();
      // Clear has just removed the listeners, so 99 finds no queued handler and is not stored;
      // that is why nothing is pending at the end.
      d.DispatchEvent(kHp, HpChangeEvent{0, 99});
    }
  } clearer{dispatcher, calls};
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, {&clearer, &Clearer::OnHp});
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, probe.Hp());
  Send(1);
  Send(2);
  dispatcher.UpdateEvent();
  // The handler list in hand finishes; the second delivery was dropped with the queue.
  EXPECT_EQ(calls, (Calls{"clear at 1", "hp 1"}));
  EXPECT_EQ(dispatcher.PendingCount(), 0u);
}

// A dispatch skips the look-ups of ids that never had a listener: ids that
// share their low bits must still reach only their own listeners, and an
// untyped listener added by an immediate handler during a dispatch still gets
// that very record.
TEST_F(EventDispatcherTest, IdsSharingLowBitsAndListenersAddedMidDispatchAreServed) {
  // Adding 64 leaves the low six bits unchanged, so both ids look alike to a filter on those bits.
  // Only the alias has a listener, and event 1 sent to kHp must not reach it.
  const auto alias = static_cast<AgentEvent>(static_cast<std::int32_t>(kHp) + 64);
  dispatcher.RegsiterLitsener<HpChangeEvent>(alias, probe.Hp(), Syn);
  Send(1);
  Send(2, alias);
  EXPECT_EQ(calls, (Calls{"hp 2"}));
  struct Adder {
    Dispatcher& d;
    Probe& probe;
    // kHp has no untyped listener when the dispatch of 3 begins, so the untyped list must be
    // looked up after the typed handlers have run.
    void OnHp(const HpChangeEvent&) { d.RegsiterLitsener(kHp, probe.Any(), Syn); }
  } adder{dispatcher, probe};
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, {&adder, &Adder::OnHp}, Syn);
  Send(3);
  EXPECT_EQ(calls, (Calls{"hp 2", "any 3"}));
  EXPECT_TRUE(Errors().empty());
}

// Queued deliveries are reused: each must carry its own record, and give it up
// once it has run or been dropped.
TEST(EventDispatcherPoolTest, AQueuedRecordIsHeldUntilDeliveredOrDroppedAndNeverReused) {
  struct Payload {
    // The use count shows from outside how many copies of the record exist: 1 for the test's own
    // pointer, plus 1 while a delivery holds it.
    std::shared_ptr<int> value;
  };
  Dispatcher dispatcher;
  std::vector<int> seen;
  struct Sink {
    std::vector<int>& seen;
    void On(const Payload& p) { seen.push_back(*p.value); }
  } sink{seen};
  dispatcher.RegsiterLitsener<Payload>(kHp, {&sink, &Sink::On});
  auto first = std::make_shared<int>(1);
  dispatcher.DispatchEvent(kHp, Payload{first});
  EXPECT_EQ(first.use_count(), 2) << "the queued copy holds it";
  dispatcher.UpdateEvent();
  EXPECT_EQ(first.use_count(), 1) << "delivered, the copy is gone";

  auto second = std::make_shared<int>(2);
  auto third = std::make_shared<int>(3);
  dispatcher.DispatchEvent(kHp, Payload{second});
  // Two records wait together after an earlier delivery has finished. One that kept old contents,
  // or shared them, would repeat a number in seen.
  dispatcher.DispatchEvent(kHp, Payload{third});
  dispatcher.UpdateEvent();
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

  dispatcher.DispatchEvent(kHp, Payload{second});
  dispatcher.Clear();
  EXPECT_EQ(second.use_count(), 1) << "dropped by Clear, the copy is gone";
  dispatcher.UpdateEvent();
  EXPECT_EQ(seen.size(), 3u);
}

// A host in a queued delivery is held weakly: one destroyed before the flush
// reaches the handlers as null, never as freed memory.
struct Host : platform::engine::Component {};

TEST(EventDispatcherHostTest, AHostDestroyedBeforeTheFlushArrivesAsNull) {
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  // The second template argument adds a host pointer to both the dispatch and the handlers.
  EventDispatcher<AgentEvent, Host> dispatcher;
  std::vector<Host*> hosts;
  struct Sink {
    std::vector<Host*>& hosts;
    void On(Host* host, const HpChangeEvent&) { hosts.push_back(host); }
  } sink{hosts};
  dispatcher.RegsiterLitsener<HpChangeEvent>(kHp, {&sink, &Sink::On});
  auto* object = platform::engine::GameObject::Create("host");
  Host* host = object->AddComponent<Host>();
  auto* keptObject = platform::engine::GameObject::Create("kept");
  Host* kept = keptObject->AddComponent<Host>();
  dispatcher.DispatchEvent(kHp, host, HpChangeEvent{});
  dispatcher.DispatchEvent(kHp, kept, HpChangeEvent{});
  platform::engine::Object::Destroy(object);
  // Destroy takes effect in the engine's frame, so this must come between the sends and the flush
  // for the host to be gone on delivery.
  engine.RunFrame(0.02f);
  dispatcher.UpdateEvent();
  // The event is still delivered when its host is gone, so queued handlers must check for null.
  // The second host shows that a live one arrives unchanged.
  EXPECT_EQ(hosts, (std::vector<Host*>{nullptr, kept}));
}

}  // namespace
}  // namespace GameLogic
