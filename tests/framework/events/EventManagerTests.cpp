/*
 * Checks how handlers are registered, dispatched and removed by event id, and that the Lua-facing
 * dispatcher ends up in the same listener table. Handlers write to a vector owned by the test, so
 * one comparison shows who ran, in what order and with which arguments. Registrations outlive the
 * call that makes them and some tests leave theirs in place, so a new test needs an id that no
 * other test uses.
 */
#include "framework/events/EventManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/events/LuaToCsEventDispatcher.h"

namespace {

using fw::EventHandler;
using fw::EventManager;

struct Bar {
  // Borrowed from the test. Several Bars share one vector, which is how the order across listeners
  // becomes visible.
  std::vector<std::string>* seen;
  std::string name;
  void OnProgress(float weight, float fraction) {
    seen->push_back(name + " " + std::to_string(weight) + " " + std::to_string(fraction));
  }
  void OnOne(float) { seen->push_back(name + " one"); }
  // Builds a new handler on each call. Removal still works because handlers compare by target
  // object and method, not by identity.
  EventHandler<float, float> Progress() { return {this, &Bar::OnProgress}; }
};

TEST(EventManager, ListenersOfTheDispatchedTypeRunInOrderAndOthersAreSkipped) {
  std::vector<std::string> seen;
  Bar first{&seen, "first"}, second{&seen, "second"};
  EventManager::AddListener(6, first.Progress());
  EventManager::AddListener(6, second.Progress());
  EventManager::Dispatcher<float, float>(6, 1, 0.5f);
  // Argument types must match the handler's exactly: neither the shorter list nor the doubles
  // reach a float, float handler, and no conversion or error takes place.
  EventManager::Dispatcher<float>(6, 1);
  EventManager::Dispatcher<double, double>(6, 1, 0.5);
  EXPECT_EQ(seen, (std::vector<std::string>{"first 1.000000 0.500000", "second 1.000000 0.500000"}));
  EventManager::RemoveListener(6, first.Progress());
  EventManager::RemoveListener(6, second.Progress());
}

TEST(EventManager, AHandlerOfAnotherTypeIsRefusedAndTheOldOnesStay) {
  std::vector<std::string> seen;
  Bar bar{&seen, "bar"};
  EventManager::AddListener(16, bar.Progress());
  EXPECT_THROW(EventManager::AddListener(16, EventHandler<float>(&bar, &Bar::OnOne)), fw::InvalidCastError);
  EXPECT_THROW(EventManager::RemoveListener(16, EventHandler<float>(&bar, &Bar::OnOne)), fw::InvalidCastError);
  EventManager::Dispatcher<float, float>(16, 2, 1);
  EXPECT_EQ(seen.size(), 1u);
}

TEST(EventManager, RemovalTakesTheLastEqualHandlerAndTheLastOneFreesTheId) {
  std::vector<std::string> seen;
  Bar bar{&seen, "bar"}, other{&seen, "other"};
  EventManager::AddListener(26, bar.Progress());
  EventManager::AddListener(26, other.Progress());
  EventManager::AddListener(26, bar.Progress());
  // The list is bar, other, bar. Taking the last match leaves bar, other; taking the first would
  // leave other, bar and fail the comparison below.
  EventManager::RemoveListener(26, EventHandler<float, float>(&bar, &Bar::OnProgress));  // built anew
  EventManager::Dispatcher<float, float>(26, 0, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"bar 0.000000 0.000000", "other 0.000000 0.000000"}));

  // A handler never added changes nothing; one built anew for an added one removes it.
  Bar stranger{&seen, "stranger"};
  EventManager::RemoveListener(26, stranger.Progress());
  EventManager::RemoveListener(26, EventHandler<float, float>(&bar, &Bar::OnProgress));
  EventManager::RemoveListener(26, other.Progress());
  // The id is free again: a handler of any type may take it.
  EXPECT_NO_THROW(EventManager::AddListener(26, EventHandler<float>(&bar, &Bar::OnOne)));
  seen.clear();
  EventManager::Dispatcher<float>(26, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"bar one"}));
}

TEST(EventManager, ChangesByARunningHandlerTakeEffectFromTheNextDispatch) {
  int late = 0;
  int runs = 0;
  // A lambda cannot be compared, so the pair of address and number serves as the handler's
  // identity for later removal.
  auto lateHandler = EventHandler<int>::Keyed({&late, 0}, [&](int) { ++late; });
  auto adder = EventHandler<int>::Keyed({&runs, 0}, [&](int) {
    ++runs;
    EventManager::AddListener(36, lateHandler);
  });
  EventManager::AddListener(36, adder);
  // Only adder runs here, although it appends lateHandler to the same id meanwhile. The second
  // dispatch then finds lateHandler alone and brings late to 1.
  EventManager::Dispatcher<int>(36, 0);
  EXPECT_EQ(late, 0);
  EventManager::RemoveListener(36, adder);
  EventManager::Dispatcher<int>(36, 0);
  EXPECT_EQ(late, 1);
}

TEST(EventManager, AFailingHandlerStopsTheDispatchAndReachesTheCaller) {
  int after = 0;
  EventManager::AddListener(46, EventHandler<>::Keyed({&after, 0}, [] { throw std::runtime_error("boom"); }));
  // Same address but another number, so this counts as a different handler from the throwing one.
  EventManager::AddListener(46, EventHandler<>::Keyed({&after, 1}, [&] { ++after; }));
  EXPECT_THROW(EventManager::Dispatcher<>(46), std::runtime_error);
  EXPECT_EQ(after, 0);
}

TEST(EventManager, AGuardedHandlerIsNotCalledOnceItsGuardHasGone) {
  std::vector<std::string> seen;
  auto bar = std::make_shared<Bar>(Bar{&seen, "bar"});
  Bar kept{&seen, "kept"};
  EventManager::AddListener(56, bar->Progress(), bar);
  EventManager::AddListener(56, kept.Progress());
  // Drops the last owner. Registration must not keep the Bar alive, since the handler itself holds
  // just a plain pointer to it.
  bar.reset();
  EventManager::Dispatcher<float, float>(56, 1, 1);
  EventManager::RemoveListener(56, kept.Progress());
  EventManager::Dispatcher<float, float>(56, 2, 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"kept 1.000000 1.000000"}));
  // The dead handler went with the last change: the id is free for another type.
  EXPECT_NO_THROW(EventManager::AddListener(56, EventHandler<float>(&kept, &Bar::OnOne)));
}

TEST(LuaToCsEventDispatcher, StartGameLoadingProcessRaisesEventSix) {
  std::vector<std::string> seen;
  Bar bar{&seen, "bar"};
  EventManager::AddListener(fw::LuaToCsEventDispatcher::kLoadingProgressEvent, bar.Progress());
  // The first two arguments arrive as weight and fraction; the 100 does not show up in what the
  // listener receives.
  fw::LuaToCsEventDispatcher::StartGameLoadingProcess(0.2f, 0.4f, 100);
  EXPECT_EQ(seen, (std::vector<std::string>{"bar 0.200000 0.400000"}));
  EventManager::RemoveListener(fw::LuaToCsEventDispatcher::kLoadingProgressEvent, bar.Progress());
}

}  // namespace
