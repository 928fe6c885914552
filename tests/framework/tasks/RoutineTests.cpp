/*
 * Tests two ways of running the same kind of routine. RoutineRunner takes the first step inside
 * Start, then follows the engine's frames and holds a parent until the routine it yielded has
 * ended. The pools of CoroutinePoolAlloc only queue a task on StartOne and advance it in passes,
 * which a test runs directly or the engine runs several times per frame according to the level.
 * There a yielded routine becomes a separate task beside its parent. The expected journals fix
 * these differences in order and timing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/tasks/CoroutinePoolAlloc.h"
#include "framework/tasks/RoutineRunner.h"
#include "framework/VT_Exceptions.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace fw {
namespace {

using platform::engine::Engine;
using platform::engine::LogCapture;
using platform::engine::Time;
using platform::engine::VirtualClock;
using Journal = std::vector<std::string>;

// Looks for a part of the message, so text around the expected words does not matter.
bool Logged(const LogCapture& log, const std::string& text) {
  for (const auto& e : log.Entries())
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}

// Journals "<name><step>@<frame>" at each step, yielding `wait` between steps.
template <class Wait>
Routine Steps(Journal& journal, std::string name, int steps, Wait wait) {
  for (int i = 1; i <= steps; ++i) {
    journal.push_back(name + std::to_string(i) + "@" + std::to_string(Time::frameCount()));
    // No yield follows the last step, so the routine ends within that step and does not need
    // another resume to finish.
    if (i < steps) co_yield wait;
  }
}

class EngineRunner : public ::testing::Test {
 protected:
  // The virtual clock makes time advance only through RunFrame, so waits depend on the dt passed
  // in and not on the speed of the machine.
  EngineRunner() : engine_(std::make_unique<VirtualClock>()) {}
  void Frames(int count, float dt = 0.1f) {
    for (int i = 0; i < count; ++i) engine_.RunFrame(dt);
  }
  Engine engine_;
  RoutineRunner runner_;
  Journal journal_;
};

TEST_F(EngineRunner, FirstStepAtOnceThenOnePerFrame) {
  runner_.Start(Steps(journal_, "a", 3, nullptr));
  // Frame 0 means that the step ran inside Start, before the engine ran a frame.
  EXPECT_EQ(journal_, Journal{"a1@0"});
  Frames(3);
  EXPECT_EQ(journal_, (Journal{"a1@0", "a2@1", "a3@2"}));
  EXPECT_EQ(runner_.Count(), 0);
}

TEST_F(EngineRunner, RoutineEndingInItsFirstStepIsGoneAtOnce) {
  RoutineHandle handle = runner_.Start(Steps(journal_, "a", 1, nullptr));
  EXPECT_EQ(journal_, Journal{"a1@0"});
  // The handle still tests true after the routine has ended, so only IsRunning tells whether it is
  // alive.
  EXPECT_TRUE(handle);
  EXPECT_FALSE(runner_.IsRunning(handle));
}

TEST_F(EngineRunner, SecondsWaitsFollowScaledOrUnscaledTime) {
  Time::SetTimeScale(0.5f);
  runner_.Start(Steps(journal_, "scaled", 2, WaitForSeconds{0.5f}));
  runner_.Start(Steps(journal_, "real", 2, WaitForSecondsRealtime{0.5f}));
  // Each frame adds 0.25 s of real time but only 0.125 s of scaled time, so 0.5 s is reached in
  // frame 2 for "real" and in frame 4 for "scaled". Reaching the exact sum is enough here, unlike
  // in the pools.
  Frames(10, 0.25f);
  EXPECT_EQ(journal_, (Journal{"scaled1@0", "real1@0", "real2@2", "scaled2@4"}));
}

TEST_F(EngineRunner, YieldedRoutineIsWaitedFor) {
  // The journal comes in as a parameter because parameters live in the coroutine's frame. A
  // capture would live in the lambda object, which has to outlast the suspended routine.
  auto parent = [](Journal& j) -> Routine {
    j.push_back("parent before");
    co_yield Steps(j, "child", 3, nullptr);
    j.push_back("parent after@" + std::to_string(Time::frameCount()));
  };
  runner_.Start(parent(journal_));
  Frames(4);
  // The parent goes on in the same frame in which the child takes its last step, frame 2, and does
  // not lose a frame.
  EXPECT_EQ(journal_, (Journal{"parent before", "child1@0", "child2@1", "child3@2", "parent after@2"}));
}

TEST_F(EngineRunner, EndOfFrameAndFixedStepResumeAtTheirPoints) {
  struct Seen {
    std::vector<int> fixedFrames, endFrames;
  } seen;
  auto waits = [](Seen& s) -> Routine {
    co_yield WaitForFixedUpdate{};
    s.fixedFrames.push_back(Time::frameCount());
    co_yield WaitForEndOfFrame{};
    s.endFrames.push_back(Time::frameCount());
  };
  runner_.Start(waits(seen));
  Frames(2, 0.02f);
  // The fixed step and the end of the frame are both met in frame 1. The second frame would reveal
  // a routine that was resumed once too often.
  EXPECT_EQ(seen.fixedFrames, std::vector<int>{1});
  EXPECT_EQ(seen.endFrames, std::vector<int>{1});
}

TEST_F(EngineRunner, ThrowingOrStoppedRoutinesEnd) {
  LogCapture log;
  auto thrower = [](Journal& j) -> Routine {
    co_yield nullptr;
    j.push_back("threw");
    throw std::runtime_error("routine failed");
  };
  runner_.Start(thrower(journal_));
  RoutineHandle stopped = runner_.Start(Steps(journal_, "s", 5, nullptr));
  // Stopped after its first step, so only s1 is in the journal; the thrower writes nothing until
  // its second step.
  runner_.Stop(stopped);
  Frames(3);
  EXPECT_EQ(journal_, (Journal{"s1@0", "threw"}));
  EXPECT_TRUE(Logged(log, "routine failed"));
  EXPECT_EQ(runner_.Count(), 0);
  EXPECT_FALSE(runner_.IsRunning(stopped));
}

// ---- the pooled scheduler ----

class PooledTasks : public ::testing::Test {
 protected:
  PooledTasks() : engine_(std::make_unique<VirtualClock>()), alloc_(*CoroutinePoolAlloc::Instance()) {}
  Engine engine_;
  CoroutinePoolAlloc& alloc_;
  Journal journal_;
};

// Journals "<name><step>" at each step, yielding nullptr between steps.
Routine Counted(Journal& journal, std::string name, int steps) {
  for (int i = 1; i <= steps; ++i) {
    journal.push_back(name + std::to_string(i));
    if (i < steps) co_yield nullptr;
  }
}

TEST_F(PooledTasks, TaskStartedDuringAPassTakesItsFirstStepInTheNext) {
  CoroutinePool* pool = alloc_.Get(7);
  auto starter = [](Journal& j, CoroutinePool* p) -> Routine {
    j.push_back("starter");
    // This runs while the pool is in the middle of a pass, so the new task must not disturb the
    // tasks being stepped.
    p->StartOne(Counted(j, "late", 1));
    co_yield nullptr;
  };
  pool->StartOne(starter(journal_, pool));
  EXPECT_TRUE(journal_.empty()) << "StartOne only queues";
  // At this level one frame contains enough passes for both tasks to finish, each in its own pass.
  alloc_.SetLevel(CoroutineLevel::Ultimate);
  engine_.RunFrame(0.1f);
  EXPECT_EQ(journal_, (Journal{"starter", "late1"}));
  EXPECT_FALSE(alloc_.HasPool(7)) << "a pool out of tasks leaves at the end of the pass";
}

TEST_F(PooledTasks, RunningLimitAdmitsQueuedTasksInStartOrder) {
  CoroutinePool* pool = alloc_.New(3, 2);
  for (int i = 0; i < 5; ++i) pool->StartOne(Counted(journal_, std::string(1, static_cast<char>('a' + i)), 2));
  alloc_.RunPass();
  EXPECT_EQ(pool->RunningCount(), 2);
  EXPECT_EQ(pool->QueuedCount(), 3);
  for (int i = 0; i < 5; ++i) alloc_.RunPass();
  // Passes 1 and 2 run a and b, passes 3 and 4 run c and d, and passes 5 and 6 run e alone. A slot
  // freed in one pass is filled in the next.
  EXPECT_EQ(journal_, (Journal{"a1", "b1", "a2", "b2", "c1", "d1", "c2", "d2", "e1", "e2"}));
}

TEST_F(PooledTasks, PoolsMadeOnDemandRunAtMost64) {
  CoroutinePool* pool = alloc_.Get(1);
  // With three steps each, no task can finish in the first pass, so the 70 tasks split into 64
  // running and 6 queued.
  for (int i = 0; i < 70; ++i) pool->StartOne(Counted(journal_, "t", 3));
  alloc_.RunPass();
  EXPECT_EQ(pool->MaxCount(), CoroutinePoolAlloc::DEFAULE_SIZE);
  EXPECT_EQ(pool->RunningCount(), 64);
  EXPECT_EQ(pool->QueuedCount(), 6);
}

TEST_F(PooledTasks, PassesPerFrameFollowTheLevel) {
  // Twenty steps are more than one frame can use up here, so the journal size equals the number of
  // passes: five at High, and none at Stop.
  alloc_.Get(1)->StartOne(Counted(journal_, "t", 20));
  alloc_.SetLevel(CoroutineLevel::High);
  engine_.RunFrame(0.1f);
  EXPECT_EQ(journal_.size(), 5u);
  alloc_.SetLevel(CoroutineLevel::Stop);
  engine_.RunFrame(0.1f);
  EXPECT_EQ(journal_.size(), 5u);
}

TEST_F(PooledTasks, SecondsWaitCountsGameTimeAcrossFramesNotPasses) {
  // Many passes per frame make the point: repeated passes at the same game time must not shorten
  // the wait.
  alloc_.SetLevel(CoroutineLevel::Ultimate);
  alloc_.Get(1)->StartOne(Steps(journal_, "w", 2, WaitForSeconds{0.5f}));
  for (int i = 0; i < 4; ++i) engine_.RunFrame(0.25f);
  // Yielded at game time 0.25 (frame 1); 0.75 is not beyond 0.75, 1.0 is.
  EXPECT_EQ(journal_, (Journal{"w1@1", "w2@4"}));
}

TEST_F(PooledTasks, YieldedRoutineBecomesATaskBesideItsParent) {
  auto parent = [](Journal& j) -> Routine {
    j.push_back("parent1");
    co_yield Counted(j, "nested", 2);
    j.push_back("parent2");
  };
  alloc_.Get(1)->StartOne(parent(journal_));
  alloc_.RunPass();
  alloc_.RunPass();
  alloc_.RunPass();
  // The first pass queues the nested routine, the second runs parent2 before nested1, and the
  // third runs nested2. The parent does not wait for the nested routine to end.
  EXPECT_EQ(journal_, (Journal{"parent1", "parent2", "nested1", "nested2"}));
}

TEST_F(PooledTasks, HoldsAreTestedBeforeEachStep) {
  bool open = false;
  struct Op : AsyncOperation {
    bool done = false;
    bool isDone() const override { return done; }
  };
  auto operation = std::make_shared<Op>();
  auto waiter = [](Journal& j, bool& gate, std::shared_ptr<AsyncOperation> o) -> Routine {
    // The predicate reads the test's own variable through the reference, so changing open between
    // passes changes the answer.
    co_yield WaitUntil{[&gate] { return gate; }};
    j.push_back("after until");
    co_yield WaitWhile{[&gate] { return gate; }};
    j.push_back("after while");
    co_yield o;
    j.push_back("after operation");
  };
  alloc_.Get(1)->StartOne(waiter(journal_, open, operation));
  for (int i = 0; i < 3; ++i) alloc_.RunPass();
  EXPECT_TRUE(journal_.empty());
  open = true;
  for (int i = 0; i < 3; ++i) alloc_.RunPass();
  // The same open gate releases the first wait and holds the second one, so three more passes
  // produce just one entry.
  EXPECT_EQ(journal_, Journal{"after until"});
  open = false;
  for (int i = 0; i < 3; ++i) alloc_.RunPass();
  EXPECT_EQ(journal_, (Journal{"after until", "after while"}));
  operation->done = true;
  // A single pass is enough: the hold is tested and, once released, the step follows in that same
  // pass.
  alloc_.RunPass();
  EXPECT_EQ(journal_, (Journal{"after until", "after while", "after operation"}));
}

TEST_F(PooledTasks, UnsupportedOrFailingTasksAreReportedAndOthersGoOn) {
  struct Row {
    const char* name;
    // A plain function pointer accepts only lambdas without captures, so the suspended routine
    // refers to nothing that belongs to the row.
    Routine (*make)();
    const char* logged;
  };
  const Row rows[] = {
      {"end of frame", []() -> Routine { co_yield WaitForEndOfFrame{}; },
       "fw.WaitForEndOfFrame type:WaitForEndOfFrame"},
      {"fixed step", []() -> Routine { co_yield WaitForFixedUpdate{}; },
       "fw.WaitForFixedUpdate type:WaitForFixedUpdate"},
      {"condition without predicate", []() -> Routine { co_yield WaitWhile{}; }, "predicate is null"},
      {"throwing body",
       []() -> Routine {
         throw std::runtime_error("task failed");
         // Makes the lambda a coroutine, so the exception comes up in the task's first step and
         // not in row.make().
         co_return;
       },
       "task failed"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    LogCapture log;
    journal_.clear();
    CoroutinePool* pool = alloc_.New(50, 64);
    pool->StartOne(row.make());
    pool->StartOne(Counted(journal_, "other", 2));
    alloc_.RunPass();
    alloc_.RunPass();
    alloc_.RunPass();
    EXPECT_TRUE(Logged(log, row.logged));
    // The second task shares the pool with the failing one and still takes both steps.
    EXPECT_EQ(journal_, (Journal{"other1", "other2"}));
    // Let the pool run empty, so the next row can make it anew.
    for (int i = 0; i < 3 && alloc_.HasPool(50); ++i) alloc_.RunPass();
  }
}

TEST_F(PooledTasks, OtherYieldedValuesAreLoggedAsUnknown) {
  LogCapture log;
  alloc_.Get(1)->StartOne(Steps(journal_, "r", 2, WaitForSecondsRealtime{1}));
  alloc_.RunPass();
  alloc_.RunPass();
  EXPECT_TRUE(Logged(log, "不知道类型:fw.WaitForSecondsRealtime"));
  // No frame runs here, so game time stands still, yet the second step comes in the very next
  // pass: the one-second wait has no effect.
  EXPECT_EQ(journal_.size(), 2u) << "and otherwise ignored";
}

TEST_F(PooledTasks, NewReturnsAStagedPoolAndRefusesALiveOne) {
  CoroutinePool* staged = alloc_.New(1, 64);
  // Before its first pass a pool may be requested again. The existing one is returned and keeps
  // its limit of 64; the 5 is ignored.
  EXPECT_EQ(alloc_.New(1, 5), staged);
  EXPECT_EQ(staged->MaxCount(), 64);
  staged->StartOne(Counted(journal_, "t", 5));
  alloc_.RunPass();
  // Written as try and catch because the message is checked as well as the type.
  try {
    alloc_.New(1, 64);
    FAIL() << "a live pool is refused";
  } catch (const VT_Exceptions::VT_GameException& e) {
    EXPECT_STREQ(e.what(), "has this CoroutinePool:1");
  }
  // The task still has steps left after the next pass, so the pool can only disappear because of
  // Delete.
  alloc_.Delete(1);
  alloc_.RunPass();
  EXPECT_FALSE(alloc_.HasPool(1)) << "deleted at the end of the next pass, tasks and all";
}

TEST_F(PooledTasks, BehaviourRunsItsTasksInThePoolOfItsInstanceId) {
  auto* behaviour = platform::engine::GameObject::Create("copier")->AddComponent<CoroutineBehaviour>();
  behaviour->StartCoroutine(Counted(journal_, "copy", 2));
  alloc_.RunPass();
  // One step of the copy remains after the first pass, so the pool is still there; the second pass
  // empties it and the pool goes.
  EXPECT_TRUE(alloc_.HasPool(behaviour->GetInstanceID()));
  alloc_.RunPass();
  EXPECT_FALSE(alloc_.HasPool(behaviour->GetInstanceID()));
  behaviour->StartCoroutine_Auto(Counted(journal_, "again", 1));
  alloc_.RunPass();
  EXPECT_EQ(journal_, (Journal{"copy1", "copy2", "again1"})) << "a fresh pool serves the next start";
}

}  // namespace
}  // namespace fw
