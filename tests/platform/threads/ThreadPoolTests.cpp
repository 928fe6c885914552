/*
 * Runs ThreadPool on real threads and checks worker counts, limits, exceptions and shutdown. Items
 * block at a Gate, which pins the workers in a known state while the test reads the counters;
 * opening it lets them go on. What happens later on another thread is polled with Eventually. A
 * gate has to be opened before the pool is joined, or the join would wait for items that cannot
 * finish.
 */
#include "platform/threads/ThreadPool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/engine/Debug.h"

namespace {

using platform::threads::ThreadPool;

// A gate work items wait at until the test opens it.
class Gate {
 public:
  void Wait() {
    std::unique_lock lock(mutex_);
    // Never counted down, so it is the number of arrivals, not of those waiting now. Both waits
    // share one condition variable, so each change notifies all and each waiter checks its own
    // predicate.
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // False after ten seconds, so a pool that starts too few workers fails the test instead of
  // hanging it.
  bool WaitForWaiting(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return waiting_ >= n; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
  bool open_ = false;
};

bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 2000; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return condition();
}

TEST(ThreadPoolTest, WorkersStartOnDemandUpToTheLimit) {
  ThreadPool pool;
  EXPECT_EQ(pool.WorkerCount(), 0);
  ASSERT_TRUE(pool.SetLimits(3, 3));
  Gate gate;
  std::atomic<int> ran{0};
  int state = 42;
  std::atomic<void*> seen{nullptr};
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(pool.Queue(
        [&](void* s) {
          seen = s;
          gate.Wait();
          ++ran;
        },
        &state));
  }
  // Three items now hold the three workers, which leaves 10 - 3 = 7 queued. Reading the counts
  // before this wait would race with the workers starting.
  ASSERT_TRUE(gate.WaitForWaiting(3));
  EXPECT_EQ(pool.WorkerCount(), 3);
  EXPECT_EQ(pool.QueuedCount(), 7u);
  gate.Open();
  EXPECT_TRUE(Eventually([&] { return ran == 10; }));
  EXPECT_EQ(seen.load(), &state);
  EXPECT_EQ(pool.WorkerCount(), 3);  // idle workers wait for the next item
  EXPECT_FALSE(pool.Queue({}));
}

TEST(ThreadPoolTest, LimitsBelowOneAreRefused) {
  ThreadPool pool;
  int workers = 0, ports = 0;
  ASSERT_TRUE(pool.SetLimits(5, 6));
  EXPECT_FALSE(pool.SetLimits(0, 6));
  EXPECT_FALSE(pool.SetLimits(5, -1));
  pool.GetLimits(workers, ports);
  EXPECT_EQ(workers, 5);
  EXPECT_EQ(ports, 6);

  // These limits are static, shared by the whole process, so the old ones are read first and put
  // back for the other tests.
  int before = 0, beforePorts = 0;
  ThreadPool::GetMaxThreads(before, beforePorts);
  EXPECT_TRUE(ThreadPool::SetMaxThreads(50, 30));
  ThreadPool::GetMaxThreads(workers, ports);
  EXPECT_EQ(workers, 50);
  EXPECT_EQ(ports, 30);
  ThreadPool::SetMaxThreads(before, beforePorts);
}

TEST(ThreadPoolTest, LoweringTheLimitEndsExtraWorkersAsTheyGoIdle) {
  ThreadPool pool;
  pool.SetLimits(4, 4);
  Gate gate;
  for (int i = 0; i < 4; ++i) pool.Queue([&](void*) { gate.Wait(); });
  ASSERT_TRUE(gate.WaitForWaiting(4));
  // All four workers are inside items, so the lower limit cannot end any of them until the gate
  // opens and they finish.
  pool.SetLimits(1, 1);
  gate.Open();
  EXPECT_TRUE(Eventually([&] { return pool.WorkerCount() == 1; }));
  std::atomic<bool> ran{false};
  pool.Queue([&](void*) { ran = true; });
  EXPECT_TRUE(Eventually([&] { return ran.load(); }));
}

TEST(ThreadPoolTest, AnExceptionLeavingAnItemIsLoggedAndTheWorkerGoesOn) {
  // Declared before the pool, so it outlives the workers that log into it.
  platform::engine::LogCapture capture;
  ThreadPool pool;
  // A single worker takes the items in queue order, so the flag set by the third shows that both
  // throws are behind it. The thrown int is no std::exception and has no text to log, hence
  // "unknown exception".
  pool.SetLimits(1, 1);
  std::atomic<bool> after{false};
  pool.Queue([](void*) { throw std::runtime_error("disk on fire"); });
  pool.Queue([](void*) { throw 7; });
  pool.Queue([&](void*) { after = true; });
  ASSERT_TRUE(Eventually([&] { return after.load(); }));
  pool.Shutdown();
  auto entries = capture.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].type, platform::engine::LogType::Error);
  EXPECT_THAT(entries[0].message, ::testing::HasSubstr("disk on fire"));
  EXPECT_THAT(entries[1].message, ::testing::HasSubstr("unknown exception"));
  EXPECT_EQ(pool.WorkerCount(), 0);
}

// The running item finishes, the queued ones never start, and nothing runs
// once Shutdown has returned.
TEST(ThreadPoolTest, ShutdownDropsQueuedItemsAndJoinsTheWorkers) {
  auto pool = std::make_unique<ThreadPool>();
  pool->SetLimits(2, 2);
  Gate gate;
  std::atomic<int> started{0}, finished{0};
  for (int i = 0; i < 12; ++i) {
    pool->Queue([&](void*) {
      ++started;
      gate.Wait();
      ++finished;
    });
  }
  ASSERT_TRUE(gate.WaitForWaiting(2));
  std::atomic<size_t> dropped{0};
  // Shutdown blocks until the two held items finish, so it needs its own thread while this one
  // opens the gate. The empty queue is the sign that it has begun: 12 - 2 = 10 items are dropped
  // and new ones refused.
  std::thread stopper([&] { dropped = pool->Shutdown(); });
  ASSERT_TRUE(Eventually([&] { return pool->QueuedCount() == 0; }));
  EXPECT_FALSE(pool->Queue([&](void*) { ++started; }));
  gate.Open();
  stopper.join();
  EXPECT_EQ(dropped.load(), 10u);
  EXPECT_EQ(started.load(), 2);
  EXPECT_EQ(finished.load(), 2);
  EXPECT_EQ(pool->WorkerCount(), 0);
  EXPECT_EQ(pool->Shutdown(), 0u);
  pool.reset();  // joined already: the destructor has nothing left to wait for
}

TEST(ThreadPoolTest, DestroyingAPoolWithQueuedItemsJoinsIt) {
  std::atomic<int> ran{0};
  {
    ThreadPool pool;
    pool.SetLimits(1, 1);
    // At 200 microseconds or more each, 100 items would need at least 20 ms on the one worker, so
    // the destructor finds items still queued and drops them.
    for (int i = 0; i < 100; ++i) {
      pool.Queue([&](void*) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        ++ran;
      });
    }
  }
  const int atEnd = ran.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ran.load(), atEnd);
  EXPECT_LT(atEnd, 100);
}

}  // namespace
