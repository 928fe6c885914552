/*
 * Runs simulated frames and queue deliveries and compares the order of the calls with an expected
 * journal. Update handlers are driven by an engine on a virtual clock; queued events are delivered
 * by calling Run directly, or through the runner that calls it once a frame. The managers are
 * reached through shared instances, so state can carry over from one test to the next, and the
 * queue tests reset the queue before and after use. Adding, removing, stopping and throwing from
 * inside a callback get most of the attention.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/events/QueueEventManager.h"
#include "framework/tasks/RunnableManager.h"
#include "framework/events/UpdateManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace fw {
namespace {

using platform::engine::Engine;
using platform::engine::LogCapture;
using platform::engine::LogType;
using platform::engine::VirtualClock;

// Searches for a part of the message, so text that the logger puts around an exception's message
// does not matter.
bool Logged(const LogCapture& log, const std::string& text) {
  for (const auto& e : log.Entries())
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}

// A handler target whose calls go to a shared journal; `action` runs inside the call.
struct Probe {
  // Not owned. The handler also refers to the probe by address, so both the journal and the probe
  // must outlive the frames in which the handler is registered.
  std::vector<std::string>* journal;
  std::string name;
  std::function<void()> action;
  void Tick(float) {
    // The name is recorded before the action runs, so a call shows in the journal even when its
    // action throws.
    journal->push_back(name);
    if (action) action();
  }
  // Builds a new handler object each time. Adding and removing still match up, because handlers
  // made from the same object and method count as equal.
  UpdateHandler Handler() { return UpdateHandler(this, &Probe::Tick); }
};

class UpdatePass : public ::testing::Test {
 protected:
  // Members are initialised in the order of their declaration, so the engine exists before the
  // manager is asked for. Keep engine_ declared ahead of manager_.
  UpdatePass() : engine_(std::make_unique<VirtualClock>()), manager_(*UpdateManager::Instance()) {}
  // The journal of one frame.
  std::vector<std::string> Frame() {
    journal_.clear();
    engine_.RunFrame(0.1f);
    return journal_;
  }
  Probe MakeProbe(std::string name) { return Probe{&journal_, std::move(name), nullptr}; }

  Engine engine_;
  UpdateManager& manager_;
  std::vector<std::string> journal_;
};

using Calls = std::vector<std::string>;

TEST_F(UpdatePass, DoubleAddRegistersOnceAndDoubleRemoveRemovesOnce) {
  Probe a = MakeProbe("a");
  manager_.AddUpdate(a.Handler());
  manager_.AddUpdate(UpdateHandler(&a, &Probe::Tick));
  EXPECT_EQ(Frame(), Calls{"a"});
  // Both removals are requested during the handler's own call. It still runs once in this frame
  // and is gone in the next; the second request must not linger, or it would cancel the later
  // AddUpdate.
  a.action = [&] {
    manager_.RemoveUpdate(a.Handler());
    manager_.RemoveUpdate(a.Handler());
  };
  EXPECT_EQ(Frame(), Calls{"a"});
  EXPECT_EQ(Frame(), Calls{});
  a.action = nullptr;
  manager_.AddUpdate(a.Handler());
  EXPECT_EQ(Frame(), Calls{"a"}) << "no removal of the earlier pass is left over";
}

// RemoveUpdate only notes the removal, which is applied at the end of a pass. A handler's owner
// must therefore stay alive for one more call after removing it between frames.
TEST_F(UpdatePass, HandlerRemovedBetweenPassesIsCalledOnceMore) {
  Probe a = MakeProbe("a"), b = MakeProbe("b");
  manager_.AddUpdate(a.Handler());
  manager_.AddUpdate(b.Handler());
  Frame();
  manager_.RemoveUpdate(a.Handler());
  EXPECT_EQ(Frame(), (Calls{"a", "b"}));
  EXPECT_EQ(Frame(), Calls{"b"});
}

// At the second AddUpdate the handler is still registered, so the call is a duplicate and does not
// cancel the waiting removal: one more call, then none.
TEST_F(UpdatePass, AddWhileRemovalIsPendingKeepsTheRemoval) {
  Probe a = MakeProbe("a");
  manager_.AddUpdate(a.Handler());
  manager_.RemoveUpdate(a.Handler());
  manager_.AddUpdate(a.Handler());
  EXPECT_EQ(Frame(), Calls{"a"});
  EXPECT_EQ(Frame(), Calls{});
}

// The pass must look at the current end of the handler list while it runs; a count or copy taken
// at the start would miss "late".
TEST_F(UpdatePass, HandlerAddedDuringThePassIsCalledInIt) {
  Probe a = MakeProbe("a"), late = MakeProbe("late");
  a.action = [&] { manager_.AddUpdate(late.Handler()); };
  manager_.AddUpdate(a.Handler());
  EXPECT_EQ(Frame(), (Calls{"a", "late"}));
}

// An exception is caught and logged for each handler separately. The thrower stays registered and
// is called again in the second frame, while c disappears because the removal step still ran.
TEST_F(UpdatePass, ThrowingHandlerSkipsNeitherLaterHandlersNorRemovals) {
  LogCapture log;
  Probe thrower = MakeProbe("thrower"), b = MakeProbe("b"), c = MakeProbe("c");
  thrower.action = [] { throw std::runtime_error("handler failed"); };
  manager_.AddUpdate(thrower.Handler());
  manager_.AddUpdate(b.Handler());
  manager_.AddUpdate(c.Handler());
  manager_.RemoveUpdate(c.Handler());
  EXPECT_EQ(Frame(), (Calls{"thrower", "b", "c"}));
  EXPECT_TRUE(Logged(log, "handler failed"));
  EXPECT_EQ(Frame(), (Calls{"thrower", "b"})) << "the removal of c was applied";
}

// StopAll empties the list while the pass is walking it. The pass must notice and end without
// calling b, and the removal waiting for b must not upset it.
TEST_F(UpdatePass, StopAllFromAHandlerEndsThePassSafely) {
  Probe a = MakeProbe("a"), b = MakeProbe("b");
  a.action = [&] { manager_.StopAll(); };
  manager_.AddUpdate(a.Handler());
  manager_.AddUpdate(b.Handler());
  manager_.RemoveUpdate(b.Handler());
  EXPECT_EQ(Frame(), Calls{"a"});
  EXPECT_EQ(manager_.UpdateCount(), 0);
  EXPECT_EQ(Frame(), Calls{});
}

TEST_F(UpdatePass, FixedPassGetsTheFixedStepAndKeepsThePassRules) {
  struct Step {
    std::vector<float> seen;
    UpdateManager* manager;
    void OnFixed(float dt) {
      seen.push_back(dt);
      manager->RemoveFixedUpdate(UpdateHandler(this, &Step::OnFixed));
    }
  } step{{}, &manager_};
  // A frame of 0.1 s has room for two steps of 0.05 s, so a single entry in seen shows that the
  // removal took effect right after the first fixed pass.
  platform::engine::Time::SetFixedDeltaTime(0.05f);
  manager_.AddFixedUpdate(UpdateHandler(&step, &Step::OnFixed));
  engine_.RunFrame(0.1f);
  EXPECT_EQ(step.seen, std::vector<float>{0.05f}) << "removed at the end of its first fixed pass";
}

// ---- the next-frame event queue ----

class EventQueue : public ::testing::Test {
 protected:
  EventQueue() : queue_(QueueEventManager::instance()) { queue_.Init(); }
  // Listeners made by this fixture capture its address, and the queue outlives the fixture.
  // Resetting here keeps later tests from calling into a destroyed journal.
  ~EventQueue() override { queue_.Init(); }

  // Writes the name followed by the arguments, such as "a:1". Arguments must be int, since
  // any_cast throws for another type. The returned pointer is the listener's identity, so keep it
  // to remove or re-add the same one.
  std::shared_ptr<QueueEventListener> Listener(std::string name, std::function<void()> action = nullptr) {
    return std::make_shared<QueueEventListener>([this, name, action](const QueueEventArgs& args) {
      std::string entry = name;
      for (const auto& a : args) entry += ":" + std::to_string(std::any_cast<int>(a));
      journal_.push_back(entry);
      if (action) action();
    });
  }

  QueueEventManager& queue_;
  std::vector<std::string> journal_;
};

TEST_F(EventQueue, DeliversOnTheNextRunInPostingOrder) {
  queue_.AddListener("k", Listener("a"));
  queue_.Dispatch("k", {1});
  queue_.Dispatch("k", {2});
  EXPECT_TRUE(journal_.empty()) << "nothing is delivered at once";
  queue_.Run();
  EXPECT_EQ(journal_, (Calls{"a:1", "a:2"}));
}

TEST_F(EventQueue, PausedEventWaitsAndClearInitOrUnInitDiscardIt) {
  struct Row {
    const char* name;
    void (*discard)(QueueEventManager&);
  };
  const Row rows[] = {
      {"nothing", nullptr},
      {"Clear", [](QueueEventManager& q) { q.Clear(); }},
      {"Init", [](QueueEventManager& q) { q.Init(); }},
      {"UnInit", [](QueueEventManager& q) { q.UnInit(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    queue_.Init();
    journal_.clear();
    queue_.AddListener("k", Listener("a"));
    queue_.SetIsPause(true);
    queue_.Dispatch("k", {7});
    queue_.Run();
    EXPECT_TRUE(journal_.empty());
    if (row.discard) row.discard(queue_);
    queue_.AddListener("k", Listener("b"));
    // The pause is lifted before the last Run, so an empty journal means that the event was
    // discarded and not merely held back.
    queue_.SetIsPause(false);
    queue_.Run();
    // b was added after the event was posted and still receives it: listeners are looked up at
    // delivery, not at posting.
    EXPECT_EQ(journal_, row.discard ? Calls{} : (Calls{"a:7", "b:7"}));
  }
}

TEST_F(EventQueue, EventPostedDuringDeliveryArrivesOnTheNextRun) {
  queue_.AddListener("k", Listener("a", [this] {
                       // The entry is already in the journal when the action runs, so the size is
                       // 1 only for the first event. Without this test each delivery would post
                       // another event.
                       if (journal_.size() == 1) queue_.Dispatch("k", {2});
                     }));
  queue_.Dispatch("k", {1});
  queue_.Run();
  EXPECT_EQ(journal_, Calls{"a:1"});
  queue_.Run();
  EXPECT_EQ(journal_, (Calls{"a:1", "a:2"}));
}

// Run uses up an event even if nobody listens, so a listener added afterwards does not receive it.
TEST_F(EventQueue, EventWithoutListenersIsDropped) {
  queue_.Dispatch("k", {1});
  queue_.Run();
  queue_.AddListener("k", Listener("a"));
  queue_.Run();
  EXPECT_TRUE(journal_.empty());
}

// Unlike an update handler, a removed listener is gone at once, even in the middle of delivering
// the event it was waiting for.
TEST_F(EventQueue, ListenerRemovedByAnEarlierOneIsSkipped) {
  auto b = Listener("b");
  queue_.AddListener("k", Listener("a", [&] { queue_.RemoveListener("k", b); }));
  queue_.AddListener("k", b);
  queue_.Dispatch("k", {1});
  queue_.Run();
  EXPECT_EQ(journal_, Calls{"a:1"});
}

TEST_F(EventQueue, SameListenerTwiceIsRejectedInTheEngineLog) {
  LogCapture log;
  auto a = Listener("a");
  queue_.AddListener("k", a);
  queue_.AddListener("k", a);
  queue_.Dispatch("k", {1});
  queue_.Run();
  EXPECT_EQ(journal_, Calls{"a:1"});
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].type, LogType::Error);
  EXPECT_EQ(log.Entries()[0].message, "QueueEventManager: Same listener can't be added again!");
}

// The exception ends neither the current event, which b still receives, nor the batch: the second
// event reaches both listeners.
TEST_F(EventQueue, ThrowingListenerLosesNoOtherDelivery) {
  LogCapture log;
  queue_.AddListener("k", Listener("thrower", [] { throw std::runtime_error("listener failed"); }));
  queue_.AddListener("k", Listener("b"));
  queue_.Dispatch("k", {1});
  queue_.Dispatch("k", {2});
  queue_.Run();
  EXPECT_EQ(journal_, (Calls{"thrower:1", "b:1", "thrower:2", "b:2"}));
  EXPECT_TRUE(Logged(log, "listener failed"));
}

TEST_F(EventQueue, PostsFromOtherThreadsAreAllDelivered) {
  std::atomic<int> delivered{0};
  queue_.AddListener("k", std::make_shared<QueueEventListener>([&](const QueueEventArgs&) { ++delivered; }));
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t)
    posters.emplace_back([this] {
      for (int i = 0; i < 500; ++i) queue_.Dispatch("k", {i});
    });
  // The main thread delivers while the others post.
  for (int i = 0; i < 50; ++i) queue_.Run();
  for (auto& t : posters) t.join();
  // Events posted after the loop's last Run are still queued. Joining first means nothing more can
  // arrive, so this Run brings the total to 4 * 500 = 2000.
  queue_.Run();
  EXPECT_EQ(delivered.load(), 2000);
}

TEST(RunnableManager, RunsTheQueueEachFrameAndUnInitEndsIt) {
  Engine engine(std::make_unique<VirtualClock>());
  QueueEventManager& queue = QueueEventManager::instance();
  queue.Init();
  int calls = 0;
  queue.AddListener("k", std::make_shared<QueueEventListener>([&](const QueueEventArgs&) { ++calls; }));
  RunnableManager* runnables = RunnableManager::instance();
  EXPECT_EQ(runnables->gameObject()->name(), "RunnableManager");
  runnables->Init();
  runnables->AddRunnable(&queue);
  runnables->AddRunnable(&queue);
  // The count is the real check for the double add: a second Run in the same frame would find the
  // queue empty and calls would be 1 either way.
  EXPECT_EQ(runnables->Count(), 1);
  queue.Dispatch("k", {});
  engine.RunFrame(0.1f);
  EXPECT_EQ(calls, 1);
  runnables->UnInit();
  EXPECT_EQ(runnables->Count(), 0);
  // UnInit reaches the runnables as well as the runner's own list: the queue has been left paused.
  EXPECT_TRUE(queue.isPause());
  // The listener refers to the local variable calls, so the shared queue is reset before that
  // variable goes away.
  queue.Init();
}

}  // namespace
}  // namespace fw
