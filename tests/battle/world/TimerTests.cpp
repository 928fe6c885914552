#include "battle/world/Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/math/FloatUtil.h"
#include "framework/data/Md5.h"
#include "platform/engine/Debug.h"

namespace GameLogic {
namespace {

using platform::engine::LogCapture;
using platform::engine::LogType;

constexpr const char* kPinnedMixDigest = "C3BC38C309CCE12D759D2505D93D7F57";
constexpr const char* kPinnedNestedDigest = "3D63448C1648F9F3217F839ADE59CE8F";
constexpr const char* kPinnedLargeTiedDigest = "FF8AE65E92E2BCB0B1D9D427A19E1562";
constexpr const char* kPinnedLargeTiedDigest2027 = "E5BC2EDC41BBCEE546584BB7DD6675EE";

// The seeded walks' draws: the same generator for every walk, so that each
// pinned log stays tied to its seed alone.
class SeededDraw {
 public:
  explicit SeededDraw(std::uint64_t seed) : m_seed(seed) {}
  std::uint32_t operator()(std::uint32_t bound) {
    m_seed = m_seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(m_seed >> 33) % bound;
  }

 private:
  std::uint64_t m_seed;
};

// A timer on a 30 Hz clock, ticked the way the world ticks it.
class TimerTest : public ::testing::Test {
 protected:
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      clock->AddTick();
      timer.Update();
    }
  }
  Timer::Action Record(std::string name) {
    return [this, name] { order.push_back(name); };
  }

  std::shared_ptr<GameTime> clock = std::make_shared<GameTime>(30);
  Timer timer{clock};
  std::vector<std::string> order;
};

TEST_F(TimerTest, EqualDueTimesRunInInsertionOrderAndEarlierOnesFirst) {
  timer.AddDelayAction(0.1f, 0, Record("a"));
  timer.AddDelayAction(0.1f, 0, Record("b"));
  timer.AddDelayAction(0.5f, 0, Record("last"));
  timer.AddDelayAction(0.1f, 0, Record("c"));
  timer.AddDelayAction(0.02f, 0, Record("first"));
  timer.AddDelayAction(0.5f, 0, Record("after last"));
  timer.AddDelayAction(0.3f, 0, Record("middle"));
  timer.AddDelayAction(0.1f, 0, Record("d"));
  timer.Check();
  Tick(20);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "a", "b", "c", "d", "middle", "last", "after last"}));
  EXPECT_EQ(timer.Count(), 0u);
}

// A timer's records come in chunks; the first is reached by a shortcut, the
// later ones through the store. Tasks on both sides of the first chunk's end
// run in due order, and those cancelled or re-timed there behave as anywhere.
TEST_F(TimerTest, TasksBeyondTheFirstChunkOfRecordsRunInDueOrder) {
  constexpr int kTasks = 700;
  std::vector<Timer::TaskHandle> handles;
  std::vector<int> ran;
  for (int i = 0; i < kTasks; ++i) {
    // Later tasks are due earlier, so the order is the schedule's, not the slots'.
    handles.push_back(timer.AddDelayAction(0.01f * static_cast<float>(kTasks - i), 0, [&ran, i] { ran.push_back(i); }));
  }
  std::vector<int> expected;
  for (int i = kTasks - 1; i >= 0; --i) {
    if (i % 7 == 3) {
      handles[i].Cancel();
    } else if (i % 11 == 5) {
      handles[i].ResetTime(100.0f);  // after every other task
    } else {
      expected.push_back(i);
    }
  }
  // Equal due times run in the order the tasks were re-timed.
  for (int i = kTasks - 1; i >= 0; --i) {
    if (i % 7 != 3 && i % 11 == 5) expected.push_back(i);
  }
  timer.Check();
  Tick(30 * 110);
  EXPECT_EQ(ran, expected);
  EXPECT_EQ(timer.Count(), 0u);
}

TEST_F(TimerTest, ZeroDelayTaskAddedInACallbackRunsInTheSameUpdate) {
  timer.AddDelayAction(0.03f, 0, [this] {
    order.push_back("outer");
    timer.AddDelayAction(0, 0, Record("inner"));
  });
  Tick();
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(TimerTest, RepeatIsRoundedUpToWholeTicks) {
  std::vector<std::uint32_t> ticks;
  timer.AddDelayAction(0.05f, 0.05f, [&] { ticks.push_back(clock->tick); });
  Tick(8);
  // Due at 0.05: first run at tick 2 (0.06666), then every 0.06666 seconds.
  EXPECT_EQ(ticks, (std::vector<std::uint32_t>{2, 4, 6, 8}));
}

TEST_F(TimerTest, CountLimitEndsARepeatingTask) {
  struct Case {
    std::int32_t limit;
    int expectedRuns;
  };
  for (Case c : {Case{3, 3}, Case{1, 1}, Case{0, 10}, Case{-1, 10}}) {
    Timer t{clock};
    int runs = 0;
    Timer::TaskHandle handle = t.AddDelayAction(0, 0.001f, [&] { ++runs; });
    handle.SetCountLimit(c.limit);
    for (int i = 0; i < 10; ++i) {
      clock->AddTick();
      t.Update();
    }
    EXPECT_EQ(runs, c.expectedRuns) << "limit " << c.limit;
    EXPECT_EQ(handle.IsValid(), c.limit <= 0) << "limit " << c.limit;
  }
}

TEST_F(TimerTest, CancelledTaskNeverRunsAndItsHandleIsInvalidAtOnce) {
  Timer::TaskHandle handle = timer.AddDelayAction(0.1f, 0, Record("cancelled"));
  Timer::TaskHandle copy = handle;
  handle.Cancel();
  EXPECT_FALSE(handle.IsValid());
  EXPECT_TRUE(copy.IsValid());  // until the task is dropped when due
  Tick(5);
  EXPECT_TRUE(order.empty());
  EXPECT_FALSE(copy.IsValid());
  EXPECT_EQ(copy.GetLeftTime(), copy.GetActionTime() - clock->currentTime);
}

TEST_F(TimerTest, FailingCallbackIsLoggedAndTheTaskStillRepeats) {
  LogCapture capture;
  int runs = 0;
  timer.AddDelayAction(0, 0.03333f, [&] {
    ++runs;
    throw std::runtime_error("boom");
  });
  Tick(2);
  EXPECT_EQ(runs, 2);
  ASSERT_FALSE(capture.Entries().empty());
  EXPECT_EQ(capture.Entries()[0].type, LogType::Error);
  EXPECT_EQ(capture.Entries()[0].message, "Timer.Invoke Error :boom");
}

TEST_F(TimerTest, ClearInvalidatesEveryHandleAndRunsNothing) {
  Timer::TaskHandle a = timer.AddDelayAction(0.1f, 0, Record("a"));
  Timer::TaskHandle b = timer.AddDelayAction(0.2f, 0.1f, Record("b"));
  timer.Clear();
  EXPECT_FALSE(a.IsValid());
  EXPECT_FALSE(b.IsValid());
  Tick(10);
  EXPECT_TRUE(order.empty());
  b.ResetTime(0);  // does nothing on a cleared handle
  EXPECT_EQ(timer.Count(), 0u);
}

TEST_F(TimerTest, ClearingCancellingOrRetimingInsideACallbackIsSafe) {
  Timer::TaskHandle self;
  self = timer.AddDelayAction(0, 0.03333f, [&] {
    order.push_back("self");
    self.ResetTime(0.5f);
  });
  timer.AddDelayAction(0, 0, [&] { timer.Clear(); });
  timer.AddDelayAction(0, 0, Record("never"));
  Tick();
  EXPECT_EQ(order, (std::vector<std::string>{"self"}));
  EXPECT_EQ(timer.Count(), 0u);

  Timer::TaskHandle retimed;
  retimed = timer.AddDelayAction(0, 0, [&] {
    order.push_back("retimed");
    retimed.ResetTime(0.1f);  // a one-shot task re-timed by its own callback stays scheduled
  });
  Timer::TaskHandle cancelled;
  cancelled = timer.AddDelayAction(0, 0.03333f, [&] {
    order.push_back("cancelled");
    cancelled.Cancel();
  });
  Tick();
  EXPECT_TRUE(retimed.IsValid());
  Tick(4);
  EXPECT_EQ(order, (std::vector<std::string>{"self", "retimed", "cancelled", "retimed"}));
}

TEST_F(TimerTest, RepeatBelowFloatResolutionRunsOncePerUpdate) {
  clock->currentTime = 100000.0f;  // float steps are 0.0078 here
  int runs = 0;
  timer.AddDelayAction(0, 0.00001f, [&] { ++runs; });
  timer.Update();
  EXPECT_EQ(runs, 1);
  timer.Update();
  EXPECT_EQ(runs, 2);
}

TEST_F(TimerTest, CallbackRetimingItsTaskIntoThePastWaitsForTheNextUpdate) {
  Timer::TaskHandle handle;
  int runs = 0;
  handle = timer.AddDelayAction(0, 0, [&] {
    ++runs;
    handle.ResetTime(-1.0f);
  });
  Tick();
  EXPECT_EQ(runs, 1);
  Tick();
  EXPECT_EQ(runs, 2);
}

TEST_F(TimerTest, NegativeDelayIsLoggedAndDueAtTheNextUpdate) {
  LogCapture capture;
  timer.AddDelayAction(-1.0f, 0, Record("late"));
  ASSERT_EQ(capture.Entries().size(), 1u);
  EXPECT_EQ(capture.Entries()[0].message, "Timer: Add a action with nagetive delayTime");
  timer.Update();
  EXPECT_EQ(order, (std::vector<std::string>{"late"}));
}

TEST_F(TimerTest, ResetTimeWithNegativeDelayMakesTheTaskDueAtTheNextUpdate) {
  Timer::TaskHandle handle = timer.AddDelayAction(10.0f, 0, Record("moved"));
  handle.ResetTime(-0.5f);
  timer.Update();
  EXPECT_EQ(order, (std::vector<std::string>{"moved"}));
}

TEST_F(TimerTest, MissingCallbackGivesAnEmptyHandleAndLogsNothing) {
  LogCapture capture;
  Timer::TaskHandle handle = timer.AddDelayAction(-1.0f, 0, nullptr);
  EXPECT_FALSE(handle.IsValid());
  EXPECT_EQ(handle.task(), nullptr);
  EXPECT_EQ(handle.GetLeftTime(), 0.0f);
  EXPECT_EQ(handle.GetActionTime(), 0.0f);
  handle.Cancel();
  handle.SetCountLimit(2);
  EXPECT_TRUE(capture.Entries().empty());
  EXPECT_EQ(timer.Count(), 0u);
}

TEST_F(TimerTest, DueTimesAreRoundedToFiveDecimals) {
  Timer::TaskHandle handle = timer.AddDelayAction(0.1234567f, 0.0000149f, Record("x"));
  EXPECT_EQ(handle.GetActionTime(), 0.12346f);
  EXPECT_EQ(handle.task()->circleTime, 0.00001f);
  EXPECT_FLOAT_EQ(handle.GetLeftTime(), 0.12346f);
}

// Many tasks scheduled, re-timed, cancelled and limited from outside and from
// inside callbacks, on a seeded walk: every run (tick, task), each handle's
// validity and the task count after each update go into one log, pinned as it
// came out of the plain ordered list the schedule was first kept in.
TEST_F(TimerTest, SeededMixOfOperationsKeepsItsPinnedOrder) {
  SeededDraw next(12345);
  std::vector<Timer::TaskHandle> handles;
  std::string log;
  std::function<void(int)> schedule = [&](int id) {
    // Delays on the tick grid, between ticks and off the 5-decimal grid.
    const float delays[] = {0.0f, 0.1f, 0.0333f, 0.03333f, 0.033334f, 0.5f, 0.2f, -0.1f, 0.066666f};
    // 0.00001 falls below the clock's resolution once it reads 100000.
    const float circles[] = {0.0f, 0.0f, 0.05f, 0.03333f, 0.1f, -1.0f, 0.00001f};
    handles.push_back(timer.AddDelayAction(delays[next(9)], circles[next(7)], [&, id] {
      log += std::to_string(clock->tick) + ":" + std::to_string(id) + " ";
      const std::uint32_t roll = next(10);
      Timer::TaskHandle& other = handles[next(static_cast<std::uint32_t>(handles.size()))];
      if (roll == 0 && handles.size() < 400) schedule(static_cast<int>(handles.size()));
      if (roll == 1) other.Cancel();
      if (roll == 2) other.ResetTime(static_cast<float>(next(7)) * 0.02f - 0.04f);
      if (roll == 3) other.SetCountLimit(static_cast<std::int32_t>(next(3)));
      if (roll == 4) other.SetCircleTime(0.0f);
    }));
  };
  handles.reserve(400);
  for (int i = 0; i < 120; ++i) schedule(i);
  for (int tick = 0; tick < 90; ++tick) {
    clock->AddTick();
    if (tick == 45) clock->currentTime = 100000.0f;
    timer.Update();
    if (tick % 7 == 0) handles[next(static_cast<std::uint32_t>(handles.size()))].ResetTime(0.05f);
    log += "| " + std::to_string(timer.Count()) + " ";
    for (const Timer::TaskHandle& h : handles) log += h.IsValid() ? '1' : '0';
    log += "\n";
  }
  EXPECT_EQ(fw::Md5::GetMD5(log), kPinnedMixDigest) << log;
}

// An update finds nothing due from the earliest entry and the clock's time
// alone: that must hold with timers on clocks at other times updated in
// between, and with the earliest entry a stale one left by a re-timing.
TEST_F(TimerTest, EachTimerRunsWhatIsDueOnItsOwnClockWhateverOthersRead) {
  auto otherClock = std::make_shared<GameTime>(30);
  Timer other{otherClock};
  other.AddDelayAction(0.1f, 0, Record("other at 0.1"));
  timer.AddDelayAction(0.1f, 0, Record("late"));
  Timer::TaskHandle retimed = timer.AddDelayAction(0.05f, 0, Record("retimed"));
  retimed.ResetTime(0.2f);
  for (int tick = 0; tick < 8; ++tick) {
    clock->AddTick();
    // Three ticks ahead of this timer's clock.
    otherClock->AddTick();
    for (int ahead = 0; tick == 0 && ahead < 3; ++ahead) otherClock->AddTick();
    other.Update();
    timer.Update();
    order.push_back("|");
  }
  // 0.1 and 0.2 fall just after the 4th and 7th tick of 0.03333 s.
  EXPECT_EQ(order, (std::vector<std::string>{"other at 0.1", "|", "|", "|", "late", "|", "|", "|", "retimed", "|",
                                             "|"}));
}

// The test of every update skips the rounding while the clock is well before
// the earliest task: it must answer as the rounded comparison does, on a
// seeded walk over times at, beside and far from the due times, including
// rounding ties, coarse floats, signed zeros, huge and non-finite times.
TEST_F(TimerTest, HasDueAgreesWithTheRoundedComparisonOnSeededTimes) {
  SeededDraw next(2026);
  const float inf = std::numeric_limits<float>::infinity();
  const float bases[] = {0.0f, -0.0f, 1e-7f, 0.333335f, 7.000005f, 100.0f, 180.0f, 1000.0f, 1e5f, 3e7f, -5.0f, 1e17f};
  const float offsets[] = {0.0f, 5e-6f, -5e-6f, 1e-5f, -1e-5f, 2e-5f, -2e-5f, 1.0f, -1.0f, 0.0333f};
  const auto key = [](float t) { return fw::FloatUtil::RoundToDouble(t, Timer::Time_Precision); };
  for (int round = 0; round < 1500; ++round) {
    auto own = std::make_shared<GameTime>(30);
    Timer local{own};
    own->currentTime = bases[next(std::size(bases))] + static_cast<float>(next(1000)) * 0.001f * (next(2) ? 1 : 0);
    std::vector<float> due;
    const std::uint32_t tasks = next(4);
    for (std::uint32_t i = 0; i < tasks; ++i) {
      const float delay = next(3) == 0 ? 0.0f : static_cast<float>(next(100000)) * 1e-5f;
      due.push_back(local.AddDelayAction(delay, 0, [] {}).GetActionTime());
    }
    double earliest = std::numeric_limits<double>::infinity();
    for (float t : due) earliest = std::min(earliest, key(t));
    std::vector<float> probes = {inf, -inf, std::numeric_limits<float>::quiet_NaN(), own->currentTime};
    for (float t : due) {
      float below = t;
      float above = t;
      for (int ulp = 0; ulp < 3; ++ulp) {
        below = std::nextafter(below, -inf);
        above = std::nextafter(above, inf);
        probes.push_back(below);
        probes.push_back(above);
      }
      for (float offset : offsets) probes.push_back(t + offset);
    }
    for (float now : probes) {
      own->currentTime = now;
      const bool plain = !due.empty() && !(earliest > key(now));
      ASSERT_EQ(local.HasDue(), plain) << "now " << now << " round " << round;
    }
  }
}

// The quick answer of HasDue is found again once an update ends, for the top
// that update left: after updates whose callbacks add, re-time and cancel
// tasks, it agrees with the rounded comparison just below, at and above the
// earliest due time left.
TEST_F(TimerTest, HasDueAfterUpdatesAgreesWithTheEarliestTaskLeft) {
  SeededDraw next(54);
  std::vector<Timer::TaskHandle> handles;
  Timer::TaskHandle driver = timer.AddDelayAction(0.0f, 0.05f, [&] {
    for (std::uint32_t i = next(4); i > 0; --i) {
      handles.push_back(timer.AddDelayAction(static_cast<float>(next(300)) * 0.001f, 0.0f, [] {}));
    }
    if (!handles.empty() && next(3) == 0) handles[next(static_cast<std::uint32_t>(handles.size()))].Cancel();
    if (!handles.empty() && next(3) == 0) {
      handles[next(static_cast<std::uint32_t>(handles.size()))].ResetTime(static_cast<float>(next(200)) * 0.001f);
    }
  });
  const auto key = [](float t) { return fw::FloatUtil::RoundToDouble(t, Timer::Time_Precision); };
  const float inf = std::numeric_limits<float>::infinity();
  for (int tick = 0; tick < 120; ++tick) {
    Tick();
    double earliest = key(driver.GetActionTime());
    for (const Timer::TaskHandle& h : handles) {
      if (h.IsValid()) earliest = std::min(earliest, key(h.GetActionTime()));
    }
    const float now = clock->currentTime;
    const float at = static_cast<float>(earliest);
    for (float probe : {at, std::nextafter(at, -inf), std::nextafter(at, inf), at - 1e-5f, at + 1e-5f, now}) {
      clock->currentTime = probe;
      ASSERT_EQ(timer.HasDue(), !(earliest > key(probe))) << "tick " << tick << " probe " << probe;
    }
    clock->currentTime = now;
  }
}

// A task that ran and is due again is set aside until the update ends; an
// update nested in a later callback of the same one must still see it due,
// even with nothing in the schedule due by the clock.
TEST_F(TimerTest, TaskSetAsideByAnEnclosingUpdateRunsInANestedOne) {
  Timer::TaskHandle back;
  Timer::TaskHandle nester;
  int backRuns = 0;
  bool dueInside = false;
  back = timer.AddDelayAction(0, 0, [&] {
    ++backRuns;
    back.ResetTime(-1.0f);
  });
  nester = timer.AddDelayAction(0.01f, 0, [&] {
    if (backRuns != 1) return;
    nester.ResetTime(10.0f);
    dueInside = timer.HasDue();
    timer.Update();
  });
  Tick();
  EXPECT_TRUE(dueInside);
  EXPECT_EQ(backRuns, 2);
  // Out of the nested update, the task waits for the next one again.
  EXPECT_TRUE(timer.HasDue());
  timer.Update();
  EXPECT_EQ(backRuns, 3);
}

// Updates nested in callbacks, with tasks set aside, re-timed into the past
// and the future, cancelled and added: the log of what ran and of what every
// nested test answered is pinned, and a test that says nothing is due must
// be followed by an update that runs nothing.
TEST_F(TimerTest, SeededNestedUpdatesKeepTheirPinnedOrder) {
  SeededDraw next(777);
  std::vector<Timer::TaskHandle> handles;
  std::string log;
  int depth = 0;
  int runs = 0;
  std::function<void(int)> schedule = [&](int id) {
    const float delays[] = {0.0f, 0.0333f, 0.03333f, 0.05f, 0.1f, -0.1f, 0.2f};
    const float circles[] = {0.0f, 0.0f, 0.03333f, 0.05f, 0.00001f};
    handles.push_back(timer.AddDelayAction(delays[next(7)], circles[next(5)], [&, id] {
      ++runs;
      log += std::to_string(clock->tick) + ":" + std::to_string(id) + (depth > 0 ? "n " : " ");
      const std::uint32_t roll = next(8);
      Timer::TaskHandle& self = handles[static_cast<std::size_t>(id)];
      Timer::TaskHandle& other = handles[next(static_cast<std::uint32_t>(handles.size()))];
      if (roll == 0) self.ResetTime(-1.0f);
      if (roll == 1) self.ResetTime(static_cast<float>(next(4)) * 0.5f + 0.1f);
      if (roll == 2 && handles.size() < 300) schedule(static_cast<int>(handles.size()));
      if (roll == 3) other.Cancel();
      if (roll != 2 && roll != 3 && depth < 2) {
        const bool due = timer.HasDue();
        log += due ? "D " : "q ";
        const int before = runs;
        ++depth;
        timer.Update();
        --depth;
        if (!due) {
          ASSERT_EQ(runs, before) << "tick " << clock->tick;
        }
      }
    }));
  };
  handles.reserve(300);
  for (int i = 0; i < 60; ++i) schedule(i);
  for (int tick = 0; tick < 60; ++tick) {
    clock->AddTick();
    if (tick == 30) clock->currentTime = 100000.0f;
    timer.Update();
    log += "| " + std::to_string(timer.Count()) + (timer.HasDue() ? " D\n" : " q\n");
  }
  EXPECT_EQ(fw::Md5::GetMD5(log), kPinnedNestedDigest) << log;
}

// A large schedule on few due times: thousands of tasks tie on each tick's
// time, so runs of one time are long, and callbacks schedule, re-time, cancel,
// remove and follow tasks while their run is being walked.
std::string LargeTiedMixLog(std::uint64_t seed) {
  auto clock = std::make_shared<GameTime>(30);
  Timer timer{clock};
  std::uint64_t state = seed;
  const auto next = [&state](std::uint32_t bound) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state >> 33) % bound;
  };
  std::vector<Timer::TaskHandle> handles;
  std::string log;
  std::function<void(int)> schedule;
  const auto body = [&](int id) {
    return [&, id] {
      log += std::to_string(id) + ' ';
      Timer::TaskHandle& other = handles[next(static_cast<std::uint32_t>(handles.size()))];
      switch (next(12)) {
        case 0:
          if (handles.size() < 6000) schedule(static_cast<int>(handles.size()));
          break;
        case 1: other.Cancel(); break;
        case 2: other.ResetTime(static_cast<float>(next(9)) * 0.01f - 0.02f); break;
        case 3: timer.Remove(other); break;
        case 4:
          if (handles.size() < 6000) {
            const int follower = static_cast<int>(handles.size());
            handles.push_back(timer.AddFollowingAction(clock->currentTime + static_cast<float>(next(3)) * 0.01f,
                                                       [&log, follower] { log += 'f' + std::to_string(follower) + ' '; }));
          }
          break;
        default: break;
      }
    };
  };
  schedule = [&](int id) {
    // Few times, on and off the 5-decimal grid, some rounding onto each other.
    const float delay = static_cast<float>(next(40)) * 0.01f + (next(4) == 0 ? 4e-6f : 0.0f);
    const float circles[] = {0.0f, 0.0f, 0.0f, 0.05f, 0.03333f};
    handles.push_back(timer.AddDelayAction(delay, circles[next(5)], body(id)));
  };
  handles.reserve(6000);
  for (int i = 0; i < 4000; ++i) schedule(i);
  for (int tick = 0; tick < 40; ++tick) {
    clock->AddTick();
    timer.Update();
    log += "| " + std::to_string(timer.Count()) + '\n';
  }
  for (const Timer::TaskHandle& h : timer.Tasks()) log += std::to_string(h.GetActionTime()) + ' ';
  return log;
}

TEST(TimerLargeScheduleTest, LongRunsOfTiedTasksKeepTheirPinnedOrder) {
  EXPECT_EQ(fw::Md5::GetMD5(LargeTiedMixLog(54)), kPinnedLargeTiedDigest);
  EXPECT_EQ(fw::Md5::GetMD5(LargeTiedMixLog(2027)), kPinnedLargeTiedDigest2027);
}

// A time that is not a number is due at once, ahead of every task due then;
// the others keep their order around it.
TEST_F(TimerTest, NotANumberTimeIsDueAtOnceAndLeavesTheOthersInOrder) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  timer.AddDelayAction(0.1f, 0, Record("a"));
  timer.AddDelayAction(0.0f, 0, Record("now"));
  timer.AddDelayAction(0.2f, 0, Record("b"));
  timer.AddDelayAction(nan, 0, Record("nan"));
  Timer::TaskHandle later = timer.AddDelayAction(0.05f, 0, Record("retimed"));
  timer.AddDelayAction(0.1f, 0, Record("c"));
  later.ResetTime(nan);
  EXPECT_TRUE(timer.HasDue());
  Tick();
  EXPECT_EQ(order, (std::vector<std::string>{"nan", "retimed", "now"}));
  Tick(6);
  EXPECT_EQ(order, (std::vector<std::string>{"nan", "retimed", "now", "a", "c", "b"}));
  EXPECT_EQ(timer.Count(), 0u);
}

TEST_F(TimerTest, HandleOutlivesItsTimer) {
  Timer::TaskHandle handle;
  {
    Timer local{clock};
    handle = local.AddDelayAction(1.0f, 0, Record("x"));
  }
  EXPECT_FALSE(handle.IsValid());
  handle.ResetTime(1.0f);
  handle.Cancel();
}

}  // namespace
}  // namespace GameLogic
