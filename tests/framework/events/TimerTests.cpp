/*
 * Drives TimerManager through engine frames on a virtual clock and compares journals of the
 * callbacks with the frames in which they were due. Recorder supplies the callbacks and writes the
 * journal; the Timers fixture resets the manager and advances both the frame number and the clock.
 * The manager and the id counter are shared by all tests in the process, so ids are compared with
 * one another or with a counter set beforehand. The last test uses Timer objects directly, without
 * the manager.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/text/Format.h"
#include "framework/events/TimerManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace fw {
namespace {

using platform::engine::Engine;
using platform::engine::LogCapture;
using platform::engine::Time;
using platform::engine::VirtualClock;

// Callback target that journals "u(<seconds>)@<frame>" and "f@<frame>".
struct Recorder {
  std::vector<std::string> events;
  std::vector<std::uint32_t> finalIds;
  int frame = 0;
  // Both hooks run after the event has been journaled, so a hook that throws or stops its timer
  // still leaves its entry.
  std::function<void()> onUpdate;
  std::function<void()> onFinal;
  void OnFinal(std::uint32_t id) {
    events.push_back("f@" + std::to_string(frame));
    finalIds.push_back(id);
    if (onFinal) onFinal();
  }
  void OnUpdate(float seconds) {
    events.push_back(Format("u({0})@{1}", seconds, frame));
    if (onUpdate) onUpdate();
  }
  // Every call gives an equal action, because equality rests on the object and the method.
  // Stopping or pausing by callback depends on this.
  Timer::FinalAction Final() { return Timer::FinalAction(this, &Recorder::OnFinal); }
  Timer::UpdateAction Update() { return Timer::UpdateAction(this, &Recorder::OnUpdate); }
};

class Timers : public ::testing::Test {
 protected:
  Timers() : engine_(std::make_unique<VirtualClock>()) {
    // The table is the process's: a later Init stops what earlier tests left, and
    // one pass clears their ids.
    TimerManager::Instance()->Init(TimerManager::k_InitTimerNum);
    engine_.RunFrame(0);
  }
  void Frames(int count, float dt) {
    for (int i = 0; i < count; ++i) {
      // Raised before the frame runs, so callbacks see the number of the current frame and the
      // first one is 1.
      ++recorder_.frame;
      engine_.RunFrame(dt);
    }
  }
  Engine engine_;
  Recorder recorder_;
};

using Events = std::vector<std::string>;

TEST_F(Timers, CallbacksFollowDelayIntervalAndRepeats) {
  struct Row {
    const char* name;
    std::function<void(Recorder&)> start;
    float dt;
    int frames;
    Events expected;
    // Timers left after the last frame: 1 for the endless loops, 0 for those that have ended.
    int liveAfter;
  };
  // Due times follow from the frame length. Delay 1, interval 0.5 and 3 repeats at 0.25 s per
  // frame give updates at 1.5, 2 and 2.5 s, which are frames 6, 8 and 10, with the final call in
  // frame 10 too. A pass makes at most one update: with interval 1 and 2.5 s frames, the whole 3 s
  // are over in frame 2, so two updates run instead of three.
  const Row rows[] = {
      {"one-shot, delay 0", [](Recorder& r) { TimerManager::StartTimer(0, r.Final()); }, 0.1f, 3, {"f@1"}, 0},
      {"one-shot, negative delay", [](Recorder& r) { TimerManager::StartTimer(-1, r.Final()); }, 0.1f, 3, {"f@1"}, 0},
      {"counted: each repeat in its own frame",
       [](Recorder& r) { TimerManager::StartTimer(1, 0.5f, 3, r.Final(), r.Update()); },
       0.25f,
       12,
       {"u(0.5)@6", "u(0.5)@8", "u(0.5)@10", "f@10"},
       0},
      {"counted: frames longer than the interval make fewer calls",
       [](Recorder& r) { TimerManager::StartTimer(0, 1, 3, r.Final(), r.Update()); },
       2.5f,
       4,
       {"u(1)@1", "u(1)@2", "f@2"},
       0},
      {"interval 0: one call with the delay, then the end",
       [](Recorder& r) { TimerManager::StartTimer(0.5f, 0, 3, r.Final(), r.Update()); },
       0.25f,
       4,
       {"u(0.5)@2", "f@2"},
       0},
      {"loopable: every interval after the delay, endless",
       [](Recorder& r) { TimerManager::StartLoopableTimer(0.5f, 0.25f, r.Update()); },
       0.25f,
       5,
       {"u(0.25)@3", "u(0.25)@4", "u(0.25)@5"},
       1},
      {"loopable with interval 0: once, with the delay",
       [](Recorder& r) { TimerManager::StartLoopableTimer(0.5f, 0, r.Update()); },
       0.25f,
       4,
       {"u(0.5)@2"},
       0},
      {"loopable from the interval alone: first call at twice it",
       [](Recorder& r) { TimerManager::StartLoopableTimer(0.5f, r.Update()); },
       0.25f,
       8,
       {"u(0.5)@4", "u(0.5)@6", "u(0.5)@8"},
       1},
      {"no callbacks: dropped in the next pass",
       [](Recorder&) { TimerManager::StartTimer(5, 1, 3, nullptr, nullptr); },
       0.1f,
       1,
       {},
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Must come before the new start: an endless timer from the previous row would otherwise write
    // into this row's journal and raise the live count.
    TimerManager::StopAllTimers();
    recorder_ = Recorder();
    row.start(recorder_);
    Frames(row.frames, row.dt);
    EXPECT_EQ(recorder_.events, row.expected);
    EXPECT_EQ(TimerManager::TimerCount(), row.liveAfter);
  }
}

TEST_F(Timers, IdsCountFromZeroAndZeroIsAValidTimer) {
  // Highest 32-bit value: the first start takes it and the counter wraps, so the next timer gets
  // id 0.
  Timer::s_AutoTimerId = 4294967295u;
  const std::uint32_t last = TimerManager::StartTimer(10, recorder_.Final());
  const std::uint32_t zero = TimerManager::StartTimer(10, recorder_.Final());
  EXPECT_EQ(last, 4294967295u);
  EXPECT_EQ(zero, 0u);
  TimerManager::SetPaused(zero, true);
  EXPECT_TRUE(TimerManager::IsPaused(zero));
  TimerManager::StopTimer(zero);
  EXPECT_FALSE(TimerManager::IsPaused(zero));
  EXPECT_EQ(TimerManager::TimerCount(), 1);
  TimerManager::Instance()->Init(8);
  EXPECT_EQ(TimerManager::StartTimer(1, recorder_.Final()), 1u) << "ids go on across Init";
}

TEST_F(Timers, StopFromItsOwnUpdateMakesNoFinalCall) {
  std::uint32_t id = TimerManager::StartTimer(0, 0.25f, 4, recorder_.Final(), recorder_.Update());
  // Captures id by reference; it is already assigned when the first frame runs. Without the stop,
  // updates would follow in frames 2 to 4, and then a final call.
  recorder_.onUpdate = [&] { TimerManager::StopTimer(id); };
  Frames(4, 0.25f);
  EXPECT_EQ(recorder_.events, Events{"u(0.25)@1"});
}

TEST_F(Timers, ATimerStartedByAStoppedOnesCallbackIsNotEndedWithIt) {
  // The stopped timer goes back to the pool and the start takes it out again.
  Recorder other;
  other.frame = -1;
  // With a single repeat of 0.25 s, the final call falls due in the same pass as the update. After
  // the callback returns, the pooled object may already belong to the new timer, so the manager
  // must not go on to finish it.
  std::uint32_t first = TimerManager::StartTimer(0, 0.25f, 1, recorder_.Final(), recorder_.Update());
  recorder_.onUpdate = [&] {
    TimerManager::StopTimer(first);
    TimerManager::StartTimer(1, other.Final());
  };
  Frames(1, 0.25f);
  EXPECT_EQ(recorder_.events, Events{"u(0.25)@1"});
  EXPECT_EQ(TimerManager::TimerCount(), 1);
  EXPECT_TRUE(other.events.empty());
}

TEST_F(Timers, EndedOrUnknownIdsAreIgnored) {
  std::uint32_t id = TimerManager::StartTimer(0, recorder_.Final());
  Frames(1, 0.1f);
  TimerManager::SetPaused(id, true);
  TimerManager::StopTimer(id);
  EXPECT_FALSE(TimerManager::IsPaused(id));
  // An empty action matches no running timer and is ignored like an unknown id.
  TimerManager::StopTimer(Timer::FinalAction());
  EXPECT_EQ(recorder_.events, Events{"f@1"});
}

TEST_F(Timers, StopAndPauseByFinalCallbackFindTheFirstStarted) {
  Recorder second;
  std::uint32_t a = TimerManager::StartTimer(5, recorder_.Final());
  std::uint32_t b = TimerManager::StartTimer(5, recorder_.Final());
  TimerManager::StartTimer(5, second.Final());
  // Timers a and b carry equal callbacks; the lookup takes a, which was started first, and leaves
  // b running.
  TimerManager::SetPaused(Timer::FinalAction(&recorder_, &Recorder::OnFinal), true);
  EXPECT_TRUE(TimerManager::IsPaused(a));
  EXPECT_FALSE(TimerManager::IsPaused(b));
  TimerManager::StopTimer(recorder_.Final());
  EXPECT_EQ(TimerManager::TimerCount(), 2);
  EXPECT_FALSE(TimerManager::IsPaused(recorder_.Final())) << "b is now the first with that callback";
}

TEST_F(Timers, PausedTimerKeepsItsElapsedTime) {
  std::uint32_t id = TimerManager::StartTimer(1, recorder_.Final());
  Frames(2, 0.25f);
  TimerManager::SetPaused(id, true);
  // These frames must add nothing. 0.5 s had passed before the pause and two more frames complete
  // the 1 s in frame 14; a reset of the elapsed time would move the call to frame 16.
  Frames(10, 0.25f);
  EXPECT_TRUE(recorder_.events.empty());
  TimerManager::SetPaused(id, false);
  Frames(2, 0.25f);
  EXPECT_EQ(recorder_.events, Events{"f@14"});
}

TEST_F(Timers, ApplicationPauseStopsEveryTimer) {
  TimerManager::StartTimer(0.5f, recorder_.Final());
  engine_.SetApplicationPause(true);
  Frames(4, 0.25f);
  EXPECT_TRUE(recorder_.events.empty());
  engine_.SetApplicationPause(false);
  // The four paused frames raise the frame number but not the timer's elapsed time, so its 0.5 s
  // end in frame 6.
  Frames(2, 0.25f);
  EXPECT_EQ(recorder_.events, Events{"f@6"});
}

TEST_F(Timers, TimeScaleZeroStandsElapsedTimeStill) {
  Recorder immediate;
  Time::SetTimeScale(0);
  TimerManager::StartTimer(0, immediate.Final());
  TimerManager::StartTimer(0.5f, recorder_.Final());
  Frames(4, 0.25f);
  EXPECT_EQ(immediate.events.size(), 1u) << "a delay of 0 is reached without time";
  EXPECT_TRUE(recorder_.events.empty());
  Time::SetTimeScale(1);
  Frames(2, 0.25f);
  EXPECT_EQ(recorder_.events, Events{"f@6"});
}

TEST_F(Timers, SecondInitStopsEverythingWithoutFinalCallsAndUnpauses) {
  TimerManager::StartTimer(0.5f, recorder_.Final());
  engine_.SetApplicationPause(true);
  TimerManager::Instance()->Init(8);
  Frames(4, 0.25f);
  EXPECT_TRUE(recorder_.events.empty());
  // Read after the frames, since stopping alone does not clear the ids; the next pass does.
  EXPECT_EQ(TimerManager::KeyCount(), 0);
  TimerManager::StartTimer(0, recorder_.Final());
  // The application pause was never lifted by hand, so this call also proves that Init ended it.
  Frames(1, 0.25f);
  EXPECT_EQ(recorder_.events, Events{"f@5"}) << "the manager runs again";
}

TEST_F(Timers, StopAllFromACallbackMakesNoFinalCalls) {
  Recorder others;
  std::uint32_t before = TimerManager::StartTimer(1, others.Final());
  TimerManager::StartLoopableTimer(0, 0.25f, recorder_.Update());
  // The others stand on both sides of the looping timer, so the stop has to hold for one already
  // visited in this pass and for one still to come. Both would be due in frame 4.
  TimerManager::StartTimer(1, others.Final());
  recorder_.onUpdate = [] { TimerManager::StopAllTimers(); };
  Frames(6, 0.25f);
  EXPECT_EQ(recorder_.events, Events{"u(0.25)@1"});
  EXPECT_TRUE(others.events.empty());
  EXPECT_EQ(TimerManager::KeyCount(), 0);
  // Three ids were handed out from before onward, and stopping all timers does not rewind the
  // counter.
  EXPECT_EQ(TimerManager::StartTimer(1, others.Final()), before + 3);
}

TEST_F(Timers, ThrowingCallbacksCostOnlyTheirOwnCall) {
  LogCapture log;
  Recorder later;
  recorder_.onFinal = [] { throw std::runtime_error("final failed"); };
  TimerManager::StartTimer(0, recorder_.Final());
  Recorder updater;
  updater.onUpdate = [] { throw std::runtime_error("update failed"); };
  TimerManager::StartLoopableTimer(0, 0.25f, updater.Update());
  TimerManager::StartTimer(0, later.Final());
  Frames(2, 0.25f);
  EXPECT_EQ(recorder_.events, Events{"f@1"}) << "the final call is made once";
  EXPECT_EQ(later.finalIds.size(), 1u) << "timers behind a throwing one still run";
  EXPECT_EQ(updater.events.size(), 2u) << "a throwing update keeps its timer running";
  EXPECT_EQ(TimerManager::TimerCount(), 1) << "the timer whose final call threw is gone";
  int failures = 0;
  for (const auto& e : log.Entries())
    if (e.message.find("failed") != std::string::npos) ++failures;
  // One failure from the final call in frame 1 and two from the update, which throws in both
  // frames.
  EXPECT_EQ(failures, 3);
}

TEST(TimerValues, RemainingTime) {
  Engine engine(std::make_unique<VirtualClock>());
  Recorder recorder;
  Timer counted;
  counted.SetTimer(1, 0.5f, 3, nullptr, recorder.Update());
  // Delay plus all repeats: 1 + 3 * 0.5 = 2.5.
  EXPECT_FLOAT_EQ(counted.RemainingTime(), 2.5f);
  EXPECT_TRUE(counted.IsDelayCall());
  Timer endless;
  endless.SetTimer(0, 0.5f, Timer::INFINITE, nullptr, recorder.Update());
  // An endless timer reports 2^32 instead of a real duration. A float holds that value exactly, so
  // an exact comparison works.
  EXPECT_EQ(endless.RemainingTime(), 4294967296.0f);
  EXPECT_FALSE(endless.IsDelayCall());
}

}  // namespace
}  // namespace fw
