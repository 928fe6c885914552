#include "framework/EventBroadcaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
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
    if (auto run = std::exchange(during, nullptr)) run();
  }
  void OnHp(const HpChangeEvent& e) { trace->push_back(name + ":hp" + std::to_string(e.hp)); }
  void OnSameBit(const SameBitEvent&) { trace->push_back(name + ":same"); }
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
  bus.RemoveEventCallback<AttackEvent>(EventBroadcaster::EventCallback<AttackEvent>(&a, &Recorder::OnAttack));
  bus.Broadcast(AttackEvent{2});
  EXPECT_EQ(trace, (Trace{"b:2", "a:2"}));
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
  for (int i = 0; i < kRecorders; ++i) {
    left.push_back({&atOnce, "r" + std::to_string(i)});
    right.push_back({&atCycleEnd, "r" + std::to_string(i)});
  }
  EventBroadcaster now, later;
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
