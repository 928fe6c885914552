/*
 * Checks the pools that keep idle objects for reuse. VT_ObjectPool holds one stack per type key,
 * with idle objects kept per thread and passed on when a thread ends, so much of the code here is
 * about counts, Clear and threads. Ownership moves with unique_ptr: New gives an object out, and
 * Delete hands it back or drops it. The smaller pools at the end differ in their callbacks and in
 * how they treat null.
 */
#include "framework/containers/ObjectPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/containers/VT_ObjectPool.h"
#include "platform/engine/Debug.h"

namespace fw::pooltest {

// Counts its callbacks into `events` ("C" create, "N" new, "D" delete).
struct Pooled : IPoolable {
  // The order of the letters is the object's history: "CNDN" means created, handed out, returned
  // and handed out again.
  std::string events;
  void OnCreate() override { events += 'C'; }
  void OnNew() override { events += 'N'; }
  void OnDelete() override { events += 'D'; }
};
struct PooledBase : Pooled {};
struct PooledDerived : PooledBase {};
struct Capped : Pooled {};
struct Cleared : Pooled {};

// Atomic because several threads run the callbacks at the same time.
std::atomic<int> g_created{0}, g_handedOut{0}, g_returned{0};
struct Shared : IPoolable {
  void OnCreate() override { ++g_created; }
  void OnNew() override { ++g_handedOut; }
  void OnDelete() override { ++g_returned; }
};
// The number makes four distinct types, each with its own key and so its own stack.
template <int N>
struct PerThread : Shared {};

}  // namespace fw::pooltest

FW_TYPE_KEY(fw::pooltest::Pooled, "Tests.Pooled");
FW_TYPE_KEY(fw::pooltest::PooledBase, "Tests.PooledBase");
FW_TYPE_KEY(fw::pooltest::PooledDerived, "Tests.PooledDerived");
FW_TYPE_KEY(fw::pooltest::Capped, "Tests.Capped");
FW_TYPE_KEY(fw::pooltest::Cleared, "Tests.Cleared");
FW_TYPE_KEY(fw::pooltest::Shared, "Tests.Shared");
FW_TYPE_KEY(fw::pooltest::PerThread<0>, "Tests.PerThread0");
FW_TYPE_KEY(fw::pooltest::PerThread<1>, "Tests.PerThread1");
FW_TYPE_KEY(fw::pooltest::PerThread<2>, "Tests.PerThread2");
FW_TYPE_KEY(fw::pooltest::PerThread<3>, "Tests.PerThread3");

namespace fw::pooltest {
namespace {

class VT_ObjectPoolTest : public ::testing::Test {
 protected:
  // The registry is global, so it is emptied before and after each test to keep idle objects from
  // leaking between them.
  VT_ObjectPoolTest() { VT_ObjectPool::Clear(); }
  ~VT_ObjectPoolTest() override { VT_ObjectPool::Clear(); }
};

TEST_F(VT_ObjectPoolTest, CreatesOnceAndReusesTheLastReturned) {
  auto a = VT_ObjectPool::New<Pooled>();
  auto b = VT_ObjectPool::New<Pooled>();
  EXPECT_EQ(a->events, "CN") << "a new object is created, then handed out";
  EXPECT_FALSE(a->IsCached());
  // The raw pointers stay valid after Delete, because the pool then owns the objects.
  Pooled* rawA = a.get();
  Pooled* rawB = b.get();
  VT_ObjectPool::Delete(std::move(a));
  // b goes back last and therefore lies on top of the stack.
  VT_ObjectPool::Delete(std::move(b));
  EXPECT_TRUE(rawB->IsCached());
  EXPECT_TRUE(VT_ObjectPool::Contains(rawA, TypeKey::Of<Pooled>()));
  EXPECT_EQ(VT_ObjectPool::Count(TypeKey::Of<Pooled>()), 2);

  auto again = VT_ObjectPool::New<Pooled>();
  EXPECT_EQ(again.get(), rawB) << "last in, first out";
  EXPECT_EQ(again->events, "CNDN") << "only OnNew on reuse";
  EXPECT_FALSE(again->IsCached());
  EXPECT_FALSE(VT_ObjectPool::Contains(rawB, TypeKey::Of<Pooled>()));
}

TEST_F(VT_ObjectPoolTest, TheTypeArgumentChoosesTheStack) {
  // This creates the stack of PooledDerived only; the one of PooledBase does not exist yet.
  auto derived = VT_ObjectPool::New<PooledDerived>();
  PooledDerived* raw = derived.get();
  // The explicit type argument, not the object's real type, selects the stack to return to.
  VT_ObjectPool::Delete<PooledBase>(std::move(derived));
  EXPECT_FALSE(VT_ObjectPool::Contains(raw, TypeKey::Of<PooledDerived>()))
      << "the base's stack did not exist yet, so the object was dropped";

  // Registering creates the base's stack, so from here on it can take objects back.
  VT_ObjectPool::Register<PooledBase>(4);
  derived = VT_ObjectPool::New<PooledDerived>();
  raw = derived.get();
  VT_ObjectPool::Delete<PooledBase>(std::move(derived));
  EXPECT_TRUE(VT_ObjectPool::Contains(raw, TypeKey::Of<PooledBase>()));
  EXPECT_FALSE(VT_ObjectPool::Contains(raw, TypeKey::Of<PooledDerived>()));
  auto asBase = VT_ObjectPool::New<PooledBase>();
  EXPECT_EQ(asBase.get(), raw) << "New of the base hands out the derived object";
}

TEST_F(VT_ObjectPoolTest, KeepsAtMost1024IdleObjectsPerType) {
  std::vector<std::unique_ptr<Capped>> out;
  // All 1025 are out at once, which forces 1025 separate objects. On return 1024 fit, and the last
  // is dropped with a single log entry.
  for (int i = 0; i < 1025; ++i) out.push_back(VT_ObjectPool::New<Capped>());
  platform::engine::LogCapture log;
  for (auto& obj : out) VT_ObjectPool::Delete(std::move(obj));
  EXPECT_EQ(VT_ObjectPool::Count(TypeKey::Of<Capped>()), 1024);
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_NE(log.Entries()[0].message.find("ObjectPoolEntity's MAX_OBJECT_COUNT is full type:Tests.Capped"),
            std::string::npos)
      << log.Entries()[0].message;
}

TEST_F(VT_ObjectPoolTest, ClearDropsEveryStack) {
  // This object is out while Clear runs, so its later return meets a type that has no stack.
  auto kept = VT_ObjectPool::New<Cleared>();
  auto idle = VT_ObjectPool::New<Cleared>();
  Cleared* rawIdle = idle.get();
  VT_ObjectPool::Delete(std::move(idle));
  VT_ObjectPool::Clear();
  EXPECT_FALSE(VT_ObjectPool::Contains(rawIdle, TypeKey::Of<Cleared>()));
  EXPECT_EQ(VT_ObjectPool::Count(TypeKey::Of<Cleared>()), 0);

  VT_ObjectPool::Delete(std::move(kept));
  EXPECT_EQ(VT_ObjectPool::Count(TypeKey::Of<Cleared>()), 0) << "the cleared type takes nothing back";

  // Nothing was kept, so the object is made from scratch, and this New also brings the type's
  // stack back.
  auto fresh = VT_ObjectPool::New<Cleared>();
  EXPECT_EQ(fresh->events, "CN");
  Cleared* rawFresh = fresh.get();
  VT_ObjectPool::Delete(std::move(fresh));
  EXPECT_TRUE(VT_ObjectPool::Contains(rawFresh, TypeKey::Of<Cleared>())) << "until the type is handed out again";
}

TEST_F(VT_ObjectPoolTest, PushingNothingIsAnInvalidArgument) {
  ObjectPoolEntity entity(4, TypeKey::Of<Pooled>());
  try {
    entity.Push(nullptr);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Items added to a Pool cannot be null");
  }
  EXPECT_EQ(entity.Count(), 0);
}

// Several threads share one type's stack while others create their own stacks,
// so look-ups, stack creation and pushes and pops all meet.
TEST_F(VT_ObjectPoolTest, ManyThreadsShareTheRegistry) {
  // The counters are global and are set to zero here so that the sums below cover this test alone.
  g_created = g_handedOut = g_returned = 0;
  constexpr int kIterations = 2000;
  // The argument is used only for its type, so that each thread gets a stack of its own.
  auto work = [](auto own) {
    using Own = decltype(own);
    for (int i = 0; i < kIterations; ++i) {
      auto a = VT_ObjectPool::New<Shared>();
      auto b = VT_ObjectPool::New<Shared>();
      auto c = VT_ObjectPool::New<Own>();
      VT_ObjectPool::Delete(std::move(a));
      VT_ObjectPool::Delete(std::move(c));
      // The two shared objects go back in the same order as they came, with the thread's own one
      // in between.
      VT_ObjectPool::Delete(std::move(b));
    }
  };
  std::vector<std::thread> threads;
  threads.emplace_back(work, PerThread<0>{});
  threads.emplace_back(work, PerThread<1>{});
  threads.emplace_back(work, PerThread<2>{});
  threads.emplace_back(work, PerThread<3>{});
  for (auto& t : threads) t.join();

  // Four threads with 2000 rounds of three objects make 24000 hand-outs, and as many returns.
  EXPECT_EQ(g_handedOut.load(), 4 * kIterations * 3);
  EXPECT_EQ(g_returned.load(), g_handedOut.load());
  int idle = VT_ObjectPool::Count(TypeKey::Of<Shared>()) + VT_ObjectPool::Count(TypeKey::Of<PerThread<0>>()) +
             VT_ObjectPool::Count(TypeKey::Of<PerThread<1>>()) + VT_ObjectPool::Count(TypeKey::Of<PerThread<2>>()) +
             VT_ObjectPool::Count(TypeKey::Of<PerThread<3>>());
  EXPECT_EQ(idle, g_created.load()) << "every object made is idle again: none lost, none stored twice";
  // An object is made only while every existing one is out: at most two shared
  // ones and one own one per thread.
  EXPECT_LE(g_created.load(), 4 * 3);
}

// A thread keeps its own idle objects; they pass to the shared stack when the
// thread ends, and a Clear on another thread drops them at their thread's next use.
TEST_F(VT_ObjectPoolTest, AnEndedThreadsIdleObjectsServeOthersAndClearReachesEveryThread) {
  Pooled* returned = nullptr;
  std::thread([&] {
    auto obj = VT_ObjectPool::New<Pooled>();
    // Written in the thread and read after join, so the two accesses cannot race.
    returned = obj.get();
    VT_ObjectPool::Delete(std::move(obj));
    // The count includes what this thread holds idle itself.
    EXPECT_EQ(VT_ObjectPool::Count(TypeKey::Of<Pooled>()), 1);
  }).join();
  EXPECT_TRUE(VT_ObjectPool::Contains(returned, TypeKey::Of<Pooled>()));
  auto reused = VT_ObjectPool::New<Pooled>();
  EXPECT_EQ(reused.get(), returned);
  // The history continues across threads: no second "C" means the object was passed on and not
  // made again.
  EXPECT_EQ(reused->events, "CNDN");

  // The two promises fix the order: the other thread parks an object, this one clears, and only
  // then does the other look. The thread must still be alive during the Clear, or its idle object
  // would already have moved to the shared stack.
  std::promise<void> idle, cleared;
  std::thread other([&] {
    VT_ObjectPool::Delete(VT_ObjectPool::New<Pooled>());
    idle.set_value();
    cleared.get_future().wait();
    // The Clear ran on another thread, and this thread notices it at its next use of the pool.
    EXPECT_EQ(VT_ObjectPool::Count(TypeKey::Of<Pooled>()), 0);
    EXPECT_EQ(VT_ObjectPool::New<Pooled>()->events, "CN") << "made afresh after the Clear";
  });
  idle.get_future().wait();
  VT_ObjectPool::Clear();
  cleared.set_value();
  other.join();
}

TEST(ObjectPool, StackWithSpawnAndDespawnCallbacks) {
  ObjectPool<std::string> pool(2);
  auto s = pool.New([](std::string& v) { v += "spawned"; });
  EXPECT_EQ(*s, "spawned");
  std::string* raw = s.get();
  pool.Store(std::move(s), [](std::string& v) { v += "+despawned"; });
  // Storing null without a callback is ignored here, whereas the pool with reset below raises an
  // error.
  pool.Store(nullptr);
  EXPECT_EQ(pool.Count(), 1);
  auto back = pool.New();
  EXPECT_EQ(back.get(), raw);
  // The text survived the stay in the pool, so this pool runs the callbacks but does not reset the
  // object itself.
  EXPECT_EQ(*back, "spawned+despawned");
  // An empty callback passed explicitly is an error, unlike leaving the argument out.
  EXPECT_THROW(pool.Store(std::move(back), nullptr), std::invalid_argument);
}

struct Resettable : IResetable {
  int resets = 0;
  void Reset() override { ++resets; }
};

TEST(ObjectPoolWithReset, ResetsOnlyReusedObjects) {
  ObjectPoolWithReset<Resettable> pool(2);
  auto fresh = pool.New();
  EXPECT_EQ(fresh->resets, 0);
  pool.Store(std::move(fresh));
  // The one reset comes from the reuse; the first hand-out of a new object left the count at 0.
  EXPECT_EQ(pool.New()->resets, 1);
  EXPECT_THROW(pool.Store(nullptr), std::invalid_argument);
}

TEST(ObjectPoolWithCollectiveReset, HandsOutInCreationOrderAfterResetAll) {
  std::vector<std::string> calls;
  // The pool keeps ownership and hands out plain pointers, so objects come back only together
  // through ResetAll. The first callback resets an object, and the second initializes one when it
  // is made.
  ObjectPoolWithCollectiveReset<int> pool(
      2, [&](int& v) { calls.push_back("reset " + std::to_string(v)); },
      [&](int& v) {
        // The value is the number of calls logged so far, which ties each object to its place in
        // the log.
        v = static_cast<int>(calls.size());
        calls.push_back("init " + std::to_string(v));
      });
  int* first[3];
  // Three objects are taken although the pool was built for two, so it also has to grow without
  // moving the earlier ones.
  for (int*& p : first) p = pool.New();
  pool.ResetAll();
  // Reused objects come in the order they were made, unlike the last-in, first-out stacks above,
  // and are not initialized again.
  for (int* p : first) EXPECT_EQ(pool.New(), p);
  int* fourth = pool.New();
  EXPECT_EQ(std::find(std::begin(first), std::end(first), fourth), std::end(first));
  // Three inits and three resets come first, so the fourth object finds six calls in the log and
  // is numbered 6.
  EXPECT_EQ(calls, (std::vector<std::string>{"init 0", "init 1", "init 2", "reset 0", "reset 1", "reset 2",
                                             "init 6"}));
}

}  // namespace
}  // namespace fw::pooltest
