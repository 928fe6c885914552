/*
 * Tests the event bus from the outside: handlers append to a trace, which is compared with the
 * calls expected. The first tests fix one rule each, such as listeners before callbacks, one
 * broadcast of a type per cycle, and changes made in a cycle applied at its end. Handlers reach
 * back into the bus through hooks that run in mid-walk, which brings about nested broadcasts, late
 * changes and exceptions. Then one driver makes seeded draws on the real bus and on a plain model,
 * whose traces must agree. The last test spreads handlers over twelve record types.
 */
#include "framework/events/EventBroadcaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Debug.h"

namespace bustest {
struct AttackEvent {
  int damage = 0;
};
struct HpChangeEvent {
  int hp = 0;
};
struct Agent {
  std::string name;
};
// Its key shares the low bits the bus files AttackEvent's handlers under.
struct SameBitEvent {};
}  // namespace bustest

FW_TYPE_KEY(bustest::AttackEvent, "GameLogic.AttackEvent");
FW_TYPE_KEY(bustest::HpChangeEvent, "GameLogic.HpChangeEvent");
// The hash of this name has the same low six bits as that of "GameLogic.AttackEvent", which the
// MayReach test asserts at compile time. That assertion spells both names out again, so a renamed
// key has to be changed there too.
FW_TYPE_KEY(bustest::SameBitEvent, "bustest.SameBitEvent70");

namespace {

using bustest::Agent;
using bustest::AttackEvent;
using bustest::HpChangeEvent;
using bustest::SameBitEvent;
using fw::EventBroadcaster;
using platform::engine::LogCapture;

using Trace = std::vector<std::string>;

// A target whose methods become callbacks, so removals can use delegates built anew.
struct Recorder {
  Trace* trace;
  std::string name;
  std::function<void()> during = nullptr;  // runs inside the handler, once
  void OnAttack(const AttackEvent& e) {
    trace->push_back(name + ":" + std::to_string(e.damage));
    // The hook is taken out before it runs, so a handler called again finds none, even when the
    // hook throws. A second broadcast to the same recorder therefore just records.
    if (auto run = std::exchange(during, nullptr)) run();
  }
  void OnHp(const HpChangeEvent& e) { trace->push_back(name + ":hp" + std::to_string(e.hp)); }
  void OnSameBit(const SameBitEvent&) { trace->push_back(name + ":same"); }
  // Each call builds a new delegate on this object's address, equal to the earlier ones. A
  // Recorder must therefore stay where it is while it is registered.
  EventBroadcaster::EventCallback<AttackEvent> Attack() { return {this, &Recorder::OnAttack}; }
  EventBroadcaster::EventCallback<HpChangeEvent> Hp() { return {this, &Recorder::OnHp}; }
  EventBroadcaster::EventCallback<SameBitEvent> SameBit() { return {this, &Recorder::OnSameBit}; }
};

struct Listener : EventBroadcaster::EventListener<AttackEvent> {
  Trace* trace;
  explicit Listener(Trace* t) : trace(t) {}
  void OnEvent(const AttackEvent& e) override { trace->push_back("listener:" + std::to_string(e.damage)); }
};

TEST(EventBroadcaster, TwiceRegisteredRunsTwiceAndOneRemovalTakesTheEarlierOne) {
  Trace trace;
  Recorder a{&trace, "a"}, b{&trace, "b"};
  EventBroadcaster bus;
  bus.AddEventCallback<AttackEvent>(a.Attack());
  bus.AddEventCallback<AttackEvent>(b.Attack());
  bus.AddEventCallback<AttackEvent>(a.Attack());
  bus.Broadcast(AttackEvent{1});
  EXPECT_EQ(trace, (Trace{"a:1", "b:1", "a:1"}));

  trace.clear();
  // Equal to a.Attack() without being the same object. Of a, b, a the first goes, leaving b, a;
  // MulticastDelegate::Remove takes the last match instead.
  bus.RemoveEventCallback<AttackEvent>(EventBroadcaster::EventCallback<AttackEvent>(&a, &Recorder::OnAttack));
  bus.Broadcast(AttackEvent{2});
  EXPECT_EQ(trace, (Trace{"b:2", "a:2"}));
}

TEST(EventBroadcaster, RemovalsByIdTakeTheirOwnRegistrationAndKeepTheOthersInOrder) {
  Trace trace;
  std::vector<Recorder> recorders;
  for (int i = 0; i < 100; ++i) recorders.push_back(Recorder{&trace, std::to_string(i)});
  EventBroadcaster bus;
  std::vector<EventBroadcaster::HandlerId> ids;
  // Runs after the vector is full, since growing it would move the recorders whose addresses the
  // callbacks hold.
  for (Recorder& r : recorders) ids.push_back(bus.AddEventCallback<AttackEvent>(r.Attack()));
  Listener listener(&trace);
  const auto listenerId = bus.AddEventListener<AttackEvent>(&listener);
  // The even ones, newest first (the lists are compacted on the way), then
  // ids that name nothing any more or never did.
  for (int i = 98; i >= 0; i -= 2) bus.RemoveEventCallback<AttackEvent>(ids[static_cast<size_t>(i)]);
  // An id already spent, an id of zero and a live id given under the wrong type: none may take a
  // handler away, so recorder 1 still shows up in `odd`.
  bus.RemoveEventCallback<AttackEvent>(ids[0]);
  bus.RemoveEventCallback<AttackEvent>(0);
  bus.RemoveEventCallback<HpChangeEvent>(ids[1]);
  bus.Broadcast(AttackEvent{1});
  Trace odd{"listener:1"};
  for (int i = 1; i < 100; i += 2) odd.push_back(std::to_string(i) + ":1");
  EXPECT_EQ(trace, odd);

  // During a cycle a removal waits for its end; the last one clears the type.
  trace.clear();
  // Recorder 1 is the first callback still registered, so the hook asks for the removals with
  // nearly the whole walk ahead. The listener and the 50 odd recorders are called all the same,
  // which makes 51 entries.
  recorders[1].during = [&] {
    bus.RemoveEventListener<AttackEvent>(listenerId);
    for (int i = 1; i < 100; i += 2) bus.RemoveEventCallback<AttackEvent>(ids[static_cast<size_t>(i)]);
  };
  bus.Broadcast(AttackEvent{2});
  EXPECT_EQ(trace.size(), 51u);
  EXPECT_FALSE(bus.MayReach<AttackEvent>());
  trace.clear();
  bus.Broadcast(AttackEvent{3});
  EXPECT_TRUE(trace.empty());
}

TEST(EventBroadcaster, ListenersRunBeforeCallbacksWhateverTheOrderOfRegistration) {
  Trace trace;
  Recorder a{&trace, "a"};
  Listener listener(&trace);
  EventBroadcaster bus;
  bus.AddEventCallback<AttackEvent>(a.Attack());
  bus.AddEventListener<AttackEvent>(&listener);
  bus.Broadcast(AttackEvent{3});
  EXPECT_EQ(trace, (Trace{"listener:3", "a:3"}));
}

TEST(EventBroadcaster, NestedBroadcastOfTheSameTypeIsRefusedWithItsWarning) {
  LogCapture capture;
  Trace trace;
  EventBroadcaster bus;
  Recorder first{&trace, "first"}, second{&trace, "second"};
  first.during = [&] { bus.Broadcast(AttackEvent{99}); };
  bus.AddEventCallback<AttackEvent>(first.Attack());
  bus.AddEventCallback<AttackEvent>(second.Attack());

  bus.Broadcast(AttackEvent{1});
  EXPECT_EQ(trace, (Trace{"first:1", "second:1"}));
  auto entries = capture.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].type, platform::engine::LogType::Warning);
  EXPECT_EQ(entries[0].message, "EventBroadcaster m_broadcasting Contains AttackEvent");

  trace.clear();
  bus.Broadcast(AttackEvent{2});
  EXPECT_EQ(trace, (Trace{"first:2", "second:2"}));
}

TEST(EventBroadcaster, ATypeBroadcastOnceInACycleIsRefusedForTheRestOfIt) {
  LogCapture capture;
  Trace trace;
  EventBroadcaster bus, otherBus;
  Recorder hp{&trace, "h"}, attack{&trace, "a"}, otherHp{&trace, "other"};
  // Three broadcasts from one handler: the first is nested but of a new type, so it runs as hp1;
  // the second is dropped with the one warning; the third runs as hp3 on the other bus.
  attack.during = [&] {
    bus.Broadcast(HpChangeEvent{1});
    bus.Broadcast(HpChangeEvent{2});       // refused: already broadcast in this cycle
    otherBus.Broadcast(HpChangeEvent{3});  // another bus keeps its own set
  };
  bus.AddEventCallback<AttackEvent>(attack.Attack());
  bus.AddEventCallback<HpChangeEvent>(hp.Hp());
  otherBus.AddEventCallback<HpChangeEvent>(otherHp.Hp());
  bus.Broadcast(AttackEvent{0});
  EXPECT_EQ(trace, (Trace{"a:0", "h:hp1", "other:hp3"}));
  ASSERT_EQ(capture.Entries().size(), 1u);
  EXPECT_EQ(capture.Entries()[0].message, "EventBroadcaster m_broadcasting Contains HpChangeEvent");
}

TEST(EventBroadcaster, ABroadcastWithoutHandlersStillMarksItsTypeInACycle) {
  LogCapture capture;
  EventBroadcaster bus;
  Trace trace;
  Recorder attack{&trace, "a"};
  attack.during = [&] {
    bus.Broadcast(HpChangeEvent{1});
    bus.Broadcast(HpChangeEvent{2});
  };
  bus.Broadcast(HpChangeEvent{0});  // idle bus, no handlers: no cycle is left open
  bus.AddEventCallback<AttackEvent>(attack.Attack());
  EXPECT_FALSE(bus.IsBroadcasting());
  bus.Broadcast(AttackEvent{0});
  EXPECT_EQ(capture.Entries().size(), 1u);
}

// Senders skip building a record the bus says it cannot reach, so the answer
// must stay true while any handler of a key with the same bit is held, a dead
// one not yet dropped included, and all through a cycle.
TEST(EventBroadcaster, MayReachHoldsWhileAHandlerSharesTheTypesBitOrACycleIsOpen) {
  // If the two hashes stopped sharing these bits, the checks on SameBitEvent below would no longer
  // cover a shared bit; this stops the build instead.
  static_assert((fw::TypeKey::HashName("GameLogic.AttackEvent") & 63u) ==
                (fw::TypeKey::HashName("bustest.SameBitEvent70") & 63u));
  Trace trace;
  EventBroadcaster bus;
  Recorder attack{&trace, "a"}, same{&trace, "s"}, hp{&trace, "h"};
  EXPECT_FALSE(bus.MayReach<AttackEvent>());
  bus.AddEventCallback<AttackEvent>(attack.Attack());
  bus.AddEventCallback<SameBitEvent>(same.SameBit());
  bus.RemoveEventCallback<SameBitEvent>(same.SameBit());
  EXPECT_TRUE(bus.MayReach<SameBitEvent>()) << "its bit is still held by AttackEvent's handler";
  bus.Broadcast(AttackEvent{1});
  EXPECT_EQ(trace, (Trace{"a:1"}));
  bus.RemoveEventCallback<AttackEvent>(attack.Attack());
  EXPECT_FALSE(bus.MayReach<AttackEvent>());
  EXPECT_FALSE(bus.MayReach<SameBitEvent>());

  // Removed inside a cycle: held until the cycle ends; any type may be reached meanwhile.
  bus.AddEventCallback<AttackEvent>(attack.Attack());
  bool inCycle = false, removedInCycle = false;
  attack.during = [&] {
    bus.RemoveEventCallback<AttackEvent>(attack.Attack());
    removedInCycle = bus.MayReach<AttackEvent>();
    inCycle = bus.MayReach<HpChangeEvent>();
  };
  bus.Broadcast(AttackEvent{2});
  EXPECT_TRUE(removedInCycle);
  EXPECT_TRUE(inCycle);
  EXPECT_FALSE(bus.MayReach<AttackEvent>());

  // A callback whose guard has gone counts until a broadcast drops it.
  auto owner = std::make_shared<int>(0);
  bus.AddEventCallback<HpChangeEvent>(hp.Hp(), owner);
  owner.reset();
  EXPECT_TRUE(bus.MayReach<HpChangeEvent>());
  bus.Broadcast(HpChangeEvent{3});
  EXPECT_FALSE(bus.MayReach<HpChangeEvent>());
  EXPECT_EQ(trace, (Trace{"a:1", "a:2"}));
}

TEST(EventBroadcaster, ChangesDuringACycleWaitForItsEnd) {
  Trace trace;
  EventBroadcaster bus;
  Recorder outer{&trace, "outer"}, added{&trace, "added"}, removed{&trace, "removed"};
  Recorder hp{&trace, "hp"};
  bus.AddEventCallback<AttackEvent>(outer.Attack());
  bus.AddEventCallback<HpChangeEvent>(removed.Hp());
  outer.during = [&] {
    // The open cycle is AttackEvent's, and yet changes to HpChangeEvent's list wait as well:
    // deferral depends on the bus being in a cycle, not on which type is walked.
    bus.AddEventCallback<HpChangeEvent>(added.Hp());
    bus.RemoveEventCallback<HpChangeEvent>(removed.Hp());
    bus.Broadcast(HpChangeEvent{1});  // nested: the added one is not called, the removed one still is
  };
  bus.Broadcast(AttackEvent{0});
  EXPECT_EQ(trace, (Trace{"outer:0", "removed:hp1"}));

  trace.clear();
  bus.Broadcast(HpChangeEvent{2});
  EXPECT_EQ(trace, (Trace{"added:hp2"}));
}

TEST(EventBroadcaster, AddsApplyBeforeRemovalsAtTheEndOfACycle) {
  Trace trace;
  EventBroadcaster bus;
  Recorder outer{&trace, "outer"}, fresh{&trace, "fresh"}, kept{&trace, "kept"}, other{&trace, "other"};
  bus.AddEventCallback<AttackEvent>(outer.Attack());
  bus.AddEventCallback<HpChangeEvent>(kept.Hp());
  bus.AddEventCallback<HpChangeEvent>(other.Hp());
  // HpChangeEvent starts with kept, other. The adds come first and give kept, other, fresh, kept;
  // the removals then take fresh and the earliest kept, which leaves other, kept. With the
  // removals first, fresh would have stayed in.
  outer.during = [&] {
    bus.AddEventCallback<HpChangeEvent>(fresh.Hp());  // added then removed: not registered
    bus.RemoveEventCallback<HpChangeEvent>(fresh.Hp());
    bus.RemoveEventCallback<HpChangeEvent>(kept.Hp());  // removed then added: once, at the end
    bus.AddEventCallback<HpChangeEvent>(kept.Hp());
  };
  bus.Broadcast(AttackEvent{0});
  trace.clear();
  bus.Broadcast(HpChangeEvent{5});
  EXPECT_EQ(trace, (Trace{"other:hp5", "kept:hp5"}));
}

TEST(EventBroadcaster, AnUntypedCallbackGetsItsOwnCopy) {
  EventBroadcaster bus;
  int typedSaw = 0;
  int untypedSaw = 0;
  auto untyped = EventBroadcaster::EventCallback<>::Keyed({&bus, 1}, [&](fw::EventObject& record) {
    ASSERT_EQ(record.Type(), fw::TypeKey::Of<AttackEvent>());
    AttackEvent* copy = record.As<AttackEvent>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(record.As<HpChangeEvent>(), nullptr);
    untypedSaw = copy->damage;
    // Writes to the copy made for the untyped callback. The typed one registered after it still
    // sees 7, and so does the sender's `event`.
    copy->damage = 1000;
  });
  auto typed = EventBroadcaster::EventCallback<AttackEvent>::Keyed(
      {&bus, 2}, [&](const AttackEvent& e) { typedSaw = e.damage; });
  bus.AddEventCallback(fw::TypeKey::Of<AttackEvent>(), untyped);
  bus.AddEventCallback<AttackEvent>(typed);
  AttackEvent event{7};
  bus.Broadcast(event);
  EXPECT_EQ(untypedSaw, 7);
  EXPECT_EQ(typedSaw, 7);
  EXPECT_EQ(event.damage, 7);

  // Same key, different lambda: the key alone decides the match, so this removes `untyped`.
  bus.RemoveEventCallback(fw::TypeKey::Of<AttackEvent>(), EventBroadcaster::EventCallback<>::Keyed({&bus, 1}, [](auto&) {}));
  untypedSaw = 0;
  bus.Broadcast(event);
  EXPECT_EQ(untypedSaw, 0);
}

TEST(EventBroadcaster, AThrowingHandlerLeavesTheBusIdleWithItsChangesApplied) {
  LogCapture capture;
  Trace trace;
  EventBroadcaster bus;
  Recorder thrower{&trace, "thrower"}, late{&trace, "late"}, added{&trace, "added"};
  // The hook asks for an add and then fails, after "thrower:1" has been recorded. `late` is not
  // reached in that cycle, but the add is applied as the cycle closes.
  thrower.during = [&] {
    bus.AddEventCallback<AttackEvent>(added.Attack());
    throw std::runtime_error("handler failed");
  };
  bus.AddEventCallback<AttackEvent>(thrower.Attack());
  bus.AddEventCallback<AttackEvent>(late.Attack());

  EXPECT_THROW(bus.Broadcast(AttackEvent{1}), std::runtime_error);
  EXPECT_EQ(trace, (Trace{"thrower:1"}));
  EXPECT_FALSE(bus.IsBroadcasting());

  trace.clear();
  bus.Broadcast(AttackEvent{2});  // not refused, and the add requested before the throw is in
  EXPECT_EQ(trace, (Trace{"thrower:2", "late:2", "added:2"}));
  EXPECT_TRUE(capture.Entries().empty());
}

TEST(EventBroadcaster, AFailureCaughtByAnOuterHandlerLeavesTheCycleGoing) {
  Trace trace;
  EventBroadcaster bus;
  Recorder outer{&trace, "outer"}, thrower{&trace, "thrower"}, added{&trace, "added"};
  thrower.during = [] { throw std::runtime_error("inner failed"); };
  // The failure crosses the inner broadcast and is caught here, inside the outer one. Ending the
  // inner broadcast must not end the cycle, so the bus still reports broadcasting and the add
  // still waits.
  outer.during = [&] {
    EXPECT_THROW(bus.Broadcast(HpChangeEvent{1}), std::runtime_error);
    EXPECT_TRUE(bus.IsBroadcasting());
    bus.AddEventCallback<AttackEvent>(added.Attack());  // still deferred
  };
  bus.AddEventCallback<AttackEvent>(outer.Attack());
  bus.AddEventCallback<HpChangeEvent>(EventBroadcaster::EventCallback<HpChangeEvent>::Keyed(
      {&thrower, 0}, [&](const HpChangeEvent&) { thrower.OnAttack(AttackEvent{}); }));
  bus.Broadcast(AttackEvent{0});
  EXPECT_EQ(trace, (Trace{"outer:0", "thrower:0"}));
  trace.clear();
  bus.Broadcast(AttackEvent{1});
  EXPECT_EQ(trace, (Trace{"outer:1", "added:1"}));
}

TEST(EventBroadcaster, ADestroyedListenerIsNeverCalled) {
  Trace trace;
  EventBroadcaster bus;
  Recorder callback{&trace, "callback"};
  auto listener = std::make_unique<Listener>(&trace);
  auto owner = std::make_shared<int>(0);
  // The listener is registered as a bare pointer and the callback with a guard; both the listener
  // and the guard are then destroyed without a removal from the bus.
  bus.AddEventListener<AttackEvent>(listener.get());
  bus.AddEventCallback<AttackEvent>(callback.Attack(), owner);
  listener.reset();
  owner.reset();
  bus.Broadcast(AttackEvent{1});
  bus.Broadcast(AttackEvent{2});
  EXPECT_TRUE(trace.empty());

  // A new listener, perhaps at the old one's address, is its own registration.
  auto next = std::make_unique<Listener>(&trace);
  bus.AddEventListener<AttackEvent>(next.get());
  bus.Broadcast(AttackEvent{3});
  EXPECT_EQ(trace, (Trace{"listener:3"}));
}

TEST(EventBroadcasterWithArg, HandlersGetTheArgumentAndTheWarningNamesThisBus) {
  LogCapture capture;
  fw::EventBroadcasterWithArg<Agent> bus;
  Agent agent{"hero"};
  std::vector<std::string> seen;
  struct ArgListener : fw::EventBroadcasterWithArg<Agent>::EventListener<AttackEvent> {
    std::vector<std::string>* seen;
    void OnEvent(const AttackEvent& e, const Agent& a) override { seen->push_back("listener " + a.name + std::to_string(e.damage)); }
  } listener;
  listener.seen = &seen;
  bus.AddEventListener<AttackEvent>(&listener);
  bus.AddEventCallback(fw::TypeKey::Of<AttackEvent>(),
                       fw::EventBroadcasterWithArg<Agent>::EventCallback<>::Keyed(
                           {&bus, 0}, [&](fw::EventObject& record, const Agent& a) {
                             seen.push_back("untyped " + a.name + std::to_string(record.As<AttackEvent>()->damage));
                             // Sending the same type again from its own handler would recurse
                             // without end if it were let through; the refusal yields the one
                             // warning, headed by this bus's own name.
                             bus.Broadcast(AttackEvent{0}, a);
                           }));
  bus.Broadcast(AttackEvent{4}, agent);
  EXPECT_EQ(seen, (std::vector<std::string>{"listener hero4", "untyped hero4"}));
  ASSERT_EQ(capture.Entries().size(), 1u);
  EXPECT_EQ(capture.Entries()[0].message, "EventBroadcasterWithArg m_broadcasting Contains AttackEvent");
}

}  // namespace

namespace {

// A quiet test may spare a broadcast only where the cycle it opens would have
// nothing to apply: outside a cycle, with every handler of the type quiet.
TEST(EventBroadcaster, QuietCallbacksAreSparedOnlyOutsideACycleAndOnlyAllTogether) {
  LogCapture capture;
  Trace trace;
  EventBroadcaster bus;
  auto life = std::make_shared<char>();
  bool quiet = true;
  int tests = 0;
  const auto test = EventBroadcaster::QuietTest<HpChangeEvent>::Keyed({&quiet, 1}, [&](const HpChangeEvent&) {
    ++tests;
    return quiet;
  });
  Recorder banded{&trace, "banded"}, plain{&trace, "plain"}, attack{&trace, "attack"};
  bus.AddEventCallback<HpChangeEvent>(banded.Hp(), life, test);

  bus.Broadcast(HpChangeEvent{1});
  EXPECT_EQ(trace, Trace{}) << "alone and quiet: not called";
  EXPECT_EQ(tests, 1);
  quiet = false;
  bus.Broadcast(HpChangeEvent{2});
  EXPECT_EQ(trace, Trace{"banded:hp2"}) << "not quiet: called";

  // Inside a cycle the broadcast must mark its type, so it runs its handlers:
  // the second HP broadcast of the cycle is refused as before.
  quiet = true;
  trace.clear();
  // `banded` is quiet, but event 3 comes inside AttackEvent's cycle, so it is called and marks the
  // type. Event 4 is then refused, and that is the single warning.
  attack.during = [&] {
    bus.Broadcast(HpChangeEvent{3});
    bus.Broadcast(HpChangeEvent{4});
  };
  bus.AddEventCallback<AttackEvent>(attack.Attack());
  bus.Broadcast(AttackEvent{5});
  EXPECT_EQ(trace, (Trace{"attack:5", "banded:hp3"}));
  EXPECT_EQ(capture.Entries().size(), 1u);

  // A handler without a test makes every handler of the type run.
  trace.clear();
  bus.AddEventCallback<HpChangeEvent>(plain.Hp());
  bus.Broadcast(HpChangeEvent{6});
  EXPECT_EQ(trace, (Trace{"banded:hp6", "plain:hp6"}));
  bus.RemoveEventCallback<HpChangeEvent>(plain.Hp());

  // A dead callback's test is never asked.
  trace.clear();
  tests = 0;
  life.reset();
  bus.Broadcast(HpChangeEvent{7});
  EXPECT_EQ(trace, Trace{});
  EXPECT_EQ(tests, 0);
}

// A removal outside a cycle compares the callback in place; one made inside a
// cycle builds an entry and compares that when the cycle ends. Over a seeded
// run of adds (repeats, guarded ones) and removals (of repeats, of callbacks
// never added), with an untyped callback of the same type beside them, both
// leave the same handlers in the same order.
TEST(EventBroadcaster, RemovalsAtOnceMatchRemovalsAtTheEndOfACycle) {
  constexpr int kRecorders = 7;  // the last one is never added
  Trace atOnce, atCycleEnd, driven;
  std::vector<Recorder> left, right;
  // Both sets carry the same names, so equal lists give equal traces. They are filled before a
  // callback takes an address from them.
  for (int i = 0; i < kRecorders; ++i) {
    left.push_back({&atOnce, "r" + std::to_string(i)});
    right.push_back({&atCycleEnd, "r" + std::to_string(i)});
  }
  EventBroadcaster now, later;
  // Stands in the same list as the typed callbacks and is never removed, so a typed removal that
  // took it by mistake would show in the trace.
  const auto untyped = [](EventBroadcaster& bus, Trace& trace) {
    return EventBroadcaster::EventCallback<>::Keyed({&bus, 1},
                                                    [&trace](fw::EventObject&) { trace.push_back("untyped"); });
  };
  now.AddEventCallback(fw::TypeKey::Of<HpChangeEvent>(), untyped(now, atOnce));
  later.AddEventCallback(fw::TypeKey::Of<HpChangeEvent>(), untyped(later, atCycleEnd));
  Recorder driver{&driven, "driver"};
  later.AddEventCallback<AttackEvent>(driver.Attack());
  const auto guard = std::make_shared<int>(0);
  std::mt19937 draws(0x5eed0003u);
  for (int step = 0; step < 3000; ++step) {
    // The two draws are separate statements, so their order is fixed and a failing step can be
    // repeated. Of the 21 pairs, 12 add a callback, 6 remove one that may be registered, and 3
    // name the last recorder and so match nothing.
    const auto who = static_cast<std::size_t>(draws() % kRecorders);
    const unsigned kind = draws() % 3;
    if (kind == 0 && who + 1 < kRecorders) {
      now.AddEventCallback<HpChangeEvent>(left[who].Hp());
      later.AddEventCallback<HpChangeEvent>(right[who].Hp());
    } else if (kind == 1 && who + 1 < kRecorders) {
      now.AddEventCallback<HpChangeEvent>(left[who].Hp(), guard);
      later.AddEventCallback<HpChangeEvent>(right[who].Hp(), guard);
    } else {
      now.RemoveEventCallback<HpChangeEvent>(left[who].Hp());
      // The recorder empties its hook on each run, so it is set anew for each removal. The
      // AttackEvent broadcast serves to open a cycle around the removal, which has taken effect
      // once that broadcast returns.
      driver.during = [&] { later.RemoveEventCallback<HpChangeEvent>(right[who].Hp()); };
      later.Broadcast(AttackEvent{step});
    }
    if (step % 7 == 0) {
      now.Broadcast(HpChangeEvent{step});
      later.Broadcast(HpChangeEvent{step});
      ASSERT_EQ(atOnce, atCycleEnd) << "after step " << step;
    }
  }
  EXPECT_NE(std::count(atOnce.begin(), atOnce.end(), "untyped"), 0);
}

}  // namespace

namespace {

// What a bus must do, written plainly: per type, its listeners and callbacks
// in registration order; changes during a cycle queued and applied at its end
// (adds before removals); dead handlers skipped, and dropped at the end of a
// cycle whose walks met one; a quiet test asked only outside a cycle, when no
// listener shares the type's key bit. A seeded driver makes the same draws on
// the bus and on this model, from the top and from inside handlers (nested
// broadcasts, refused ones, throwing handlers, guards expiring, listeners
// destroyed mid-walk), and both must leave the same trace of calls.
constexpr int kTypes = 3;
constexpr int kSlots = 3;  // listener objects
constexpr int kIds = 4;    // callback identities
constexpr int kGuards = 2;

// SameBitEvent has no field and counts as 0, so the model too sets the value of that type to 0
// before it walks.
template <class E>
int ValueOf(const E& e) {
  if constexpr (std::is_same_v<E, AttackEvent>) {
    return e.damage;
  } else if constexpr (std::is_same_v<E, HpChangeEvent>) {
    return e.hp;
  } else {
    return 0;
  }
}

// For an EventObject this overload wins over the template because it is not one. As gives null for
// another type, so a SameBitEvent falls through to 0.
int ValueOf(const fw::EventObject& object) {
  if (const auto* e = object.As<AttackEvent>()) return ValueOf(*e);
  if (const auto* e = object.As<HpChangeEvent>()) return ValueOf(*e);
  return 0;
}

// Tag("T", 2, 1, 57) gives "T2/1:57": a typed callback with id 2, called for type 1,
// HpChangeEvent, with value 57. Listeners use L and untyped callbacks U.
std::string Tag(const char* kind, int who, int type, int value) {
  return std::string(kind) + std::to_string(who) + "/" + std::to_string(type) + ":" + std::to_string(value);
}

// The draws and the handlers' common behaviour; the bus or the model below it.
class BusDriver {
 public:
  // Two drivers with one seed make the same choices as long as their handlers are called in the
  // same order; a stray call shifts the draws that follow it.
  explicit BusDriver(unsigned seed) : draws(seed) {}
  virtual ~BusDriver() = default;

  Trace trace;

  // Draws five numbers before looking at any, so the choice of operation does not change how many
  // are taken here. Keep each draw a statement of its own: as arguments of one call their order
  // would be unspecified.
  void Step() {
    const unsigned op = draws() % 20;
    const int type = static_cast<int>(draws() % kTypes);
    const int who = static_cast<int>(draws() % kIds);
    const int guard = static_cast<int>(draws() % kGuards);
    const int value = static_cast<int>(draws() % 100);
    // HP records get mostly quiet callbacks, as in a battle, so that their
    // lists are now and then quiet as a whole.
    if (type == 1 && value % 4 != 0 && (op == 3 || op == 4 || op == 7)) {
      AddTyped(who, type, guard, true);
      return;
    }
    // Of the 20 values, 15 to 19 go to the default branch and broadcast. `who % kSlots` folds four
    // ids onto three slots, so ids 0 and 3 name the same listener.
    switch (op) {
      // Removals and expiries outweigh adds, so that lists stay short and
      // now and then hold only quiet callbacks.
      case 0: AddListener(who % kSlots, type); break;
      case 1:
      case 2: RemoveListener(who % kSlots, type); break;
      case 3: AddTyped(who, type, -1, false); break;
      case 4: AddTyped(who, type, guard, false); break;
      case 5:
      case 6: AddTyped(who, type, guard, true); break;
      case 7: AddUntyped(who, type, value % 2 == 0 ? -1 : guard); break;
      case 8:
      case 9: RemoveTyped(who, type); break;
      case 10: RemoveUntyped(who, type); break;
      case 11:
      case 12: ExpireGuard(guard); break;
      case 13: DestroyListener(who % kSlots); break;
      case 14: quiet[who] = !quiet[who]; break;
      default:
        // A handler's failure ends here, also when this step runs inside another handler, which
        // then goes on. "caught" is recorded so that the two sides are compared on where it
        // surfaced.
        try {
          Broadcast(type, value);
        } catch (const std::runtime_error&) {
          trace.push_back("caught");
        }
        break;
    }
  }

 protected:
  // A handler's call: recorded, then at times a change or a broadcast of its
  // own, and at times a failure.
  void Called(std::string tag) {
    trace.push_back(std::move(tag));
    // The depth test comes first, so at depth 3 no number is drawn; real and model agree on this
    // as long as they nest alike. Below that, one call in three takes a whole step of its own.
    if (depth < 3 && draws() % 3 == 0) {
      ++depth;
      try {
        Step();
      } catch (...) {
        --depth;
        throw;
      }
      --depth;
    }
    // Drawn at any depth. One call in 40 fails, and it does so after its own step, so the changes
    // it asked for have already been requested.
    if (draws() % 40 == 0) throw std::runtime_error("handler failed");
  }
  // A callback with a quiet test changes nothing when called while quiet.
  void CalledTyped(int id, bool hasQuiet, int type, int value) {
    // Returns before anything is recorded or drawn. Running a quiet callback thus leaves the same
    // trace as sparing it, apart from the questions asked.
    if (hasQuiet && quiet[id]) return;
    Called(Tag("T", id, type, value));
  }
  // The question itself goes into the trace, so the two sides must ask the same ids in the same
  // order, not just reach the same answer.
  bool Quiet(int id) {
    trace.push_back("q" + std::to_string(id));
    return quiet[id];
  }

  virtual void AddListener(int slot, int type) = 0;
  virtual void RemoveListener(int slot, int type) = 0;
  virtual void AddTyped(int id, int type, int guard, bool withQuiet) = 0;
  virtual void AddUntyped(int id, int type, int guard) = 0;
  virtual void RemoveTyped(int id, int type) = 0;
  virtual void RemoveUntyped(int id, int type) = 0;
  virtual void Broadcast(int type, int value) = 0;
  virtual void ExpireGuard(int guard) = 0;
  virtual void DestroyListener(int slot) = 0;

  std::mt19937 draws;
  bool quiet[kIds] = {true, true, true, true};
  int depth = 0;
};

// Carries out the driver's operations on a real EventBroadcaster. Its callbacks are keyed by
// `this` and a small id; the ids of typed, untyped and quiet delegates start at 0, 100 and 200,
// which keeps their keys apart.
class RealBus final : public BusDriver {
 public:
  explicit RealBus(unsigned seed) : BusDriver(seed) {
    for (auto& guard : guards) guard = std::make_shared<int>(0);
    for (int s = 0; s < kSlots; ++s) listeners[s] = std::make_unique<SlotListener>(this, s);
  }

 private:
  struct SlotListener final : EventBroadcaster::EventListener<AttackEvent>,
                              EventBroadcaster::EventListener<HpChangeEvent>,
                              EventBroadcaster::EventListener<SameBitEvent> {
    SlotListener(RealBus* d, int s) : driver(d), slot(s) {}
    // The handler may destroy this listener: nothing of it is read after the call.
    void OnEvent(const AttackEvent& e) override { Call(driver, slot, 0, ValueOf(e)); }
    void OnEvent(const HpChangeEvent& e) override { Call(driver, slot, 1, ValueOf(e)); }
    void OnEvent(const SameBitEvent& e) override { Call(driver, slot, 2, ValueOf(e)); }
    static void Call(RealBus* d, int s, int type, int value) { d->Called(Tag("L", s, type, value)); }
    RealBus* driver;
    int slot;
  };

  // Runs `f` with the record type of `type` as its argument's type.
  template <class F>
  static void WithType(int type, F&& f) {
    // Turns the run-time number into a compile-time type by handing `f` a default record, whose
    // type the callers read with decltype. One branch runs for 0 to 2, none for other numbers.
    if (type == 0) f(AttackEvent{});
    if (type == 1) f(HpChangeEvent{});
    if (type == 2) f(SameBitEvent{});
  }
  // `hasQuiet` is captured but is no part of the key. That lets RemoveTyped build its delegate
  // with false and still match a callback added with true.
  template <class E>
  EventBroadcaster::EventCallback<E> TypedCall(int id, int type, bool hasQuiet) {
    return EventBroadcaster::EventCallback<E>::Keyed(
        {this, static_cast<std::uint64_t>(id)},
        [this, id, type, hasQuiet](const E& e) { CalledTyped(id, hasQuiet, type, ValueOf(e)); });
  }
  EventBroadcaster::EventCallback<> UntypedCall(int id, int type) {
    return EventBroadcaster::EventCallback<>::Keyed(
        {this, 100u + static_cast<std::uint64_t>(id)},
        [this, id, type](fw::EventObject& e) { Called(Tag("U", id, type, ValueOf(e))); });
  }
  static fw::TypeKey KeyOf(int type) {
    fw::TypeKey key;
    WithType(type, [&](auto e) { key = fw::TypeKey::Of<decltype(e)>(); });
    return key;
  }

  void AddListener(int slot, int type) override {
    WithType(type, [&](auto e) { bus.AddEventListener<decltype(e)>(listeners[slot].get()); });
  }
  void RemoveListener(int slot, int type) override {
    WithType(type, [&](auto e) { bus.RemoveEventListener<decltype(e)>(listeners[slot].get()); });
  }
  void AddTyped(int id, int type, int guard, bool withQuiet) override {
    WithType(type, [&](auto e) {
      using E = decltype(e);
      if (guard < 0) {
        bus.AddEventCallback<E>(TypedCall<E>(id, type, false));
      } else if (!withQuiet) {
        bus.AddEventCallback<E>(TypedCall<E>(id, type, false), guards[guard]);
      } else {
        const auto test = EventBroadcaster::QuietTest<E>::Keyed({this, 200u + static_cast<std::uint64_t>(id)},
                                                                [this, id](const E&) { return Quiet(id); });
        bus.AddEventCallback<E>(TypedCall<E>(id, type, true), guards[guard], test);
      }
    });
  }
  void AddUntyped(int id, int type, int guard) override {
    if (guard < 0) {
      bus.AddEventCallback(KeyOf(type), UntypedCall(id, type));
    } else {
      bus.AddEventCallback(KeyOf(type), UntypedCall(id, type), guards[guard]);
    }
  }
  void RemoveTyped(int id, int type) override {
    WithType(type, [&](auto e) {
      using E = decltype(e);
      bus.RemoveEventCallback<E>(TypedCall<E>(id, type, false));
    });
  }
  void RemoveUntyped(int id, int type) override { bus.RemoveEventCallback(KeyOf(type), UntypedCall(id, type)); }
  void Broadcast(int type, int value) override {
    if (type == 0) bus.Broadcast(AttackEvent{value});
    if (type == 1) bus.Broadcast(HpChangeEvent{value});
    if (type == 2) bus.Broadcast(SameBitEvent{});
    // A refused broadcast calls no one, so its warning is the only new one.
    const std::size_t logs = capture.Entries().size();
    // When the bus throws, these lines are skipped. No refusal is lost by that: one nested in that
    // broadcast came through a Broadcast call of its own, which had already updated `seenLogs`.
    if (logs != seenLogs) trace.push_back("refused");
    seenLogs = logs;
  }
  // Ends the old guard, and with it the callbacks added under it, and leaves a live one for later
  // adds. The model does the same by raising a counter.
  void ExpireGuard(int guard) override { guards[guard] = std::make_shared<int>(0); }
  void DestroyListener(int slot) override {
    // Freed first, so that the new one may take the same address.
    listeners[slot].reset();
    listeners[slot] = std::make_unique<SlotListener>(this, slot);
  }

  LogCapture capture;
  std::size_t seenLogs = 0;
  EventBroadcaster bus;
  std::shared_ptr<int> guards[kGuards];
  std::unique_ptr<SlotListener> listeners[kSlots];
};

// The rules of the bus in plain data: entries in vectors, counters in place of object lifetimes,
// and four queues of changes. The same Request, Apply and Flush serve the idle bus and the cycle;
// what differs is when Flush runs.
class ModelBus final : public BusDriver {
 public:
  explicit ModelBus(unsigned seed) : BusDriver(seed) {
    // AttackEvent and SameBitEvent share their low six bits, so types 0 and 2 get the same bit and
    // a list of either counts for both.
    keyBit[0] = fw::TypeKey::Of<AttackEvent>().Hash() & 63u;
    keyBit[1] = fw::TypeKey::Of<HpChangeEvent>().Hash() & 63u;
    keyBit[2] = fw::TypeKey::Of<SameBitEvent>().Hash() & 63u;
  }

 private:
  enum class Kind { Listener, Typed, Untyped };
  struct Entry {
    Kind kind;
    int who;   // the listener slot or the callback id
    int life;  // the listener's generation; the guard's for a guarded callback
    int guard;  // -1: unguarded
    bool hasQuiet;
  };
  struct Change {
    int type;
    Entry entry;
  };

  // An entry keeps the counter as it stood when the add was requested. Added at generation 0, a
  // listener is dead once DestroyListener has raised its slot to 1, although a new listener has
  // taken the slot.
  bool Dead(const Entry& e) const {
    if (e.kind == Kind::Listener) return e.life != listenerLife[e.who];
    return e.guard >= 0 && e.life != guardLife[e.guard];
  }
  bool SharedBitHolds(const std::vector<Entry> (&lists)[kTypes], int type) const {
    for (int t = 0; t < kTypes; ++t) {
      if (keyBit[t] == keyBit[type] && !lists[t].empty()) return true;
    }
    return false;
  }
  // On an idle bus the change is queued and applied in the same call; in a cycle it stays queued
  // until Leave brings the count to zero.
  void Request(std::vector<Change>& queue, int type, Entry entry) {
    queue.push_back({type, entry});
    if (cycle == 0) Flush();
  }
  void Apply(std::vector<Change>& queue) {
    for (const Change& c : queue) {
      auto& list = c.entry.kind == Kind::Listener ? listenerLists[c.type] : callbackLists[c.type];
      if (&queue == &addListeners || &queue == &addCallbacks) {
        list.push_back(c.entry);
        continue;
      }
      // At most one entry goes, the earliest match; the break also keeps `it` from being used
      // after the erase.
      for (auto it = list.begin(); it != list.end(); ++it) {
        // A listener must match in life as well, so removing a slot's new listener leaves the dead
        // entry of the old one alone. A callback matches by kind and id whatever its guard, so a
        // dead one still in the list can be the one taken.
        const bool same = c.entry.kind == Kind::Listener ? it->who == c.entry.who && it->life == c.entry.life
                                                         : it->kind == c.entry.kind && it->who == c.entry.who;
        if (same) {
          list.erase(it);
          break;
        }
      }
    }
    queue.clear();
  }
  // Adds go before removals for each kind. Listeners and callbacks live in separate lists, so the
  // order between the two kinds has no effect.
  void Flush() {
    Apply(addListeners);
    Apply(removeListeners);
    Apply(addCallbacks);
    Apply(removeCallbacks);
    // Dead entries are swept from all types, but just after a walk has met one; until then they
    // stay and keep their bit held.
    if (!sawDead) return;
    sawDead = false;
    for (int t = 0; t < kTypes; ++t) {
      std::erase_if(listenerLists[t], [&](const Entry& e) { return Dead(e); });
      std::erase_if(callbackLists[t], [&](const Entry& e) { return Dead(e); });
    }
  }
  // Asks in list order and stops at the first entry that is not a live, quiet, typed one with a
  // test. Quiet writes to the trace, so the order of these conditions matters. An empty list
  // counts as quiet; that case arises when another type alone holds the shared bit.
  bool AllQuiet(int type) {
    for (const Entry& e : callbackLists[type]) {
      if (e.kind != Kind::Typed || Dead(e) || !e.hasQuiet || !Quiet(e.who)) return false;
    }
    return true;
  }
  void Walk(int type, int value) {
    const std::vector<Entry> listeners = listenerLists[type];
    const std::vector<Entry> callbacks = callbackLists[type];
    for (const Entry& e : listeners) {
      // Life is checked as each entry is reached, so a listener destroyed or a guard expired by an
      // earlier handler of this walk is already skipped.
      if (Dead(e)) {
        sawDead = true;
      } else {
        Called(Tag("L", e.who, type, value));
      }
    }
    for (const Entry& e : callbacks) {
      if (Dead(e)) {
        sawDead = true;
      } else if (e.kind == Kind::Typed) {
        CalledTyped(e.who, e.hasQuiet, type, value);
      } else {
        Called(Tag("U", e.who, type, value));
      }
    }
  }

  void AddListener(int slot, int type) override {
    // The life is read at the time of the request. A listener added and then destroyed within one
    // cycle thus enters the list already dead.
    Request(addListeners, type, {Kind::Listener, slot, listenerLife[slot], -1, false});
  }
  void RemoveListener(int slot, int type) override {
    Request(removeListeners, type, {Kind::Listener, slot, listenerLife[slot], -1, false});
  }
  void AddTyped(int id, int type, int guard, bool withQuiet) override {
    Request(addCallbacks, type, {Kind::Typed, id, guard < 0 ? 0 : guardLife[guard], guard, withQuiet});
  }
  void AddUntyped(int id, int type, int guard) override {
    Request(addCallbacks, type, {Kind::Untyped, id, guard < 0 ? 0 : guardLife[guard], guard, false});
  }
  // Apply compares kind and id for callbacks, so the life, guard and quiet fields given here have
  // no effect.
  void RemoveTyped(int id, int type) override { Request(removeCallbacks, type, {Kind::Typed, id, 0, -1, false}); }
  void RemoveUntyped(int id, int type) override {
    Request(removeCallbacks, type, {Kind::Untyped, id, 0, -1, false});
  }
  void Broadcast(int type, int value) override {
    if (type == 2) value = 0;
    // A spared broadcast returns before the type is marked and before Flush, so it needs an idle
    // bus and no listener under the bit. The list checks come before AllQuiet because that one
    // leaves questions in the trace.
    if (cycle == 0 && !SharedBitHolds(listenerLists, type) && SharedBitHolds(callbackLists, type) &&
        AllQuiet(type)) {
      return;
    }
    if (std::find(broadcasting.begin(), broadcasting.end(), type) != broadcasting.end()) {
      trace.push_back("refused");
      return;
    }
    broadcasting.push_back(type);
    ++cycle;
    try {
      Walk(type, value);
    } catch (...) {
      // A failed walk closes its cycle just as a finished one does; otherwise `cycle` would stay
      // above zero and no later change would be applied.
      Leave();
      throw;
    }
    Leave();
  }
  void Leave() {
    // A nested broadcast returns here and its type stays marked. At the outermost one the marks
    // are cleared and the queues applied: when type 0 sends type 1, `cycle` goes 1, 2, 1, 0 and
    // Flush runs once.
    if (--cycle != 0) return;
    broadcasting.clear();
    Flush();
  }
  void ExpireGuard(int guard) override { ++guardLife[guard]; }
  void DestroyListener(int slot) override { ++listenerLife[slot]; }

  unsigned keyBit[kTypes] = {};
  std::vector<Entry> listenerLists[kTypes];
  std::vector<Entry> callbackLists[kTypes];
  std::vector<Change> addListeners, removeListeners, addCallbacks, removeCallbacks;
  std::vector<int> broadcasting;
  int cycle = 0;
  bool sawDead = false;
  int guardLife[kGuards] = {};
  int listenerLife[kSlots] = {};
};

TEST(EventBroadcaster, SeededDrivesMatchAPlainModelCallForCall) {
  for (const unsigned seed : {0x5eed0101u, 0x5eed0102u, 0x5eed0103u, 0x5eed0104u}) {
    RealBus real(seed);
    ModelBus model(seed);
    for (int step = 0; step < 6000; ++step) {
      real.Step();
      model.Step();
      // Lengths are compared at each step, which names the step where the two part. Contents
      // follow at the end, where equal lengths also keep the three-iterator std::mismatch within
      // the model's trace.
      ASSERT_EQ(real.trace.size(), model.trace.size()) << "seed " << seed << " step " << step;
    }
    const auto differ = std::mismatch(real.trace.begin(), real.trace.end(), model.trace.begin());
    ASSERT_TRUE(differ.first == real.trace.end())
        << "seed " << seed << " at call " << (differ.first - real.trace.begin()) << ": " << *differ.first << " vs "
        << *differ.second;
    // The run reached the awkward paths.
    for (const char* mark : {"refused", "caught"}) {
      EXPECT_NE(std::count(real.trace.begin(), real.trace.end(), mark), 0) << mark << " seed " << seed;
    }
    const auto asks =
        std::count_if(real.trace.begin(), real.trace.end(), [](const std::string& t) { return t[0] == 'q'; });
    EXPECT_GT(asks, 10) << "quiet tests asked, seed " << seed;
  }
}

}  // namespace

namespace bustest {
template <int N>
struct Numbered {
  int value = 0;
};
}  // namespace bustest

// `#N` makes the key text, as in "bustest.Numbered11", so each type has a name of its own. The
// uses run from 0 to 11 to match the sequence of twelve in the test; a longer sequence needs more
// of them.
#define BUSTEST_NUMBERED(N) FW_TYPE_KEY(bustest::Numbered<N>, "bustest.Numbered" #N)
BUSTEST_NUMBERED(0);
BUSTEST_NUMBERED(1);
BUSTEST_NUMBERED(2);
BUSTEST_NUMBERED(3);
BUSTEST_NUMBERED(4);
BUSTEST_NUMBERED(5);
BUSTEST_NUMBERED(6);
BUSTEST_NUMBERED(7);
BUSTEST_NUMBERED(8);
BUSTEST_NUMBERED(9);
BUSTEST_NUMBERED(10);
BUSTEST_NUMBERED(11);
#undef BUSTEST_NUMBERED

namespace {

using bustest::Numbered;

template <int N>
constexpr int IndexOf(Numbered<N>) {
  return N;
}
// The comma fold calls `f` once per number in the order given, which `expected` relies on for the
// order of the trace.
template <int... N>
void ForTypes(std::integer_sequence<int, N...>, const auto& f) {
  (f(Numbered<N>{}), ...);
}

struct LastTypeListener : EventBroadcaster::EventListener<Numbered<11>> {
  Trace* trace;
  explicit LastTypeListener(Trace* t) : trace(t) {}
  void OnEvent(const Numbered<11>& e) override { trace->push_back("L11:" + std::to_string(e.value)); }
};

// A bus with more record types than it keeps beside its own fields: every
// type, the first ones and the later ones alike, reaches its own handlers
// only, and removals find them.
TEST(EventBroadcaster, ManyRecordTypesEachReachTheirOwnHandlers) {
  Trace trace;
  EventBroadcaster bus;
  const auto types = std::make_integer_sequence<int, 12>{};
  // Called once to add and again to remove; the key of `&trace` and the number makes the two
  // callbacks equal though their lambdas are separate objects.
  const auto typed = [&trace](auto e) {
    using E = decltype(e);
    return EventBroadcaster::EventCallback<E>::Keyed({&trace, static_cast<std::uint64_t>(IndexOf(e))}, [&trace](const E& r) {
      trace.push_back("T" + std::to_string(IndexOf(r)) + ":" + std::to_string(r.value));
    });
  };
  const auto untyped = [&trace, &bus](auto e) {
    return EventBroadcaster::EventCallback<>::Keyed({&bus, static_cast<std::uint64_t>(IndexOf(e))},
                                                    [&trace, n = IndexOf(e)](fw::EventObject&) {
                                                      trace.push_back("U" + std::to_string(n));
                                                    });
  };
  const auto broadcastAll = [&] {
    trace.clear();
    // Sends ten times the type's number, so type 7 must show as T7:70; a value that belongs to
    // another type would stand out.
    ForTypes(types, [&](auto e) { bus.Broadcast(decltype(e){IndexOf(e) * 10}); });
  };
  ForTypes(types, [&](auto e) { bus.AddEventCallback<decltype(e)>(typed(e)); });
  ForTypes(types, [&](auto e) { bus.AddEventCallback(fw::TypeKey::Of<decltype(e)>(), untyped(e)); });
  LastTypeListener listener(&trace);
  bus.AddEventListener<Numbered<11>>(&listener);

  Trace expected;
  for (int n = 0; n < 12; ++n) {
    // Registered last but called first, ahead of type 11's callbacks. In each type T precedes U
    // because the typed adds ran in an earlier pass.
    if (n == 11) expected.push_back("L11:110");
    expected.push_back("T" + std::to_string(n) + ":" + std::to_string(n * 10));
    expected.push_back("U" + std::to_string(n));
  }
  broadcastAll();
  EXPECT_EQ(trace, expected);

  ForTypes(types, [&](auto e) {
    // Types 0 and 6 lose both callbacks and leave no entry; type 2 keeps U2, type 3 keeps T3:30
    // and type 1 keeps both.
    if (IndexOf(e) % 2 == 0) bus.RemoveEventCallback<decltype(e)>(typed(e));
    if (IndexOf(e) % 3 == 0) bus.RemoveEventCallback(fw::TypeKey::Of<decltype(e)>(), untyped(e));
  });
  bus.RemoveEventListener<Numbered<11>>(&listener);
  expected.clear();
  for (int n = 0; n < 12; ++n) {
    if (n % 2 != 0) expected.push_back("T" + std::to_string(n) + ":" + std::to_string(n * 10));
    if (n % 3 != 0) expected.push_back("U" + std::to_string(n));
  }
  broadcastAll();
  EXPECT_EQ(trace, expected);
}

}  // namespace
