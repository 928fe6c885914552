/*
 * Drives DelayUtil by hand, passing the elapsed seconds to Update, and then its component form
 * through engine frames. Callbacks append their argument to a journal, so each expectation covers
 * both which calls ran and in what order. Much of the file concerns the walk Update makes over its
 * list while callbacks add, remove or re-time calls in that same list. No test waits for real time
 * to pass.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/events/DelayCall.h"
#include "framework/events/DelayUtil.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace fw {
namespace {

using platform::engine::Engine;
using platform::engine::LogCapture;
using platform::engine::VirtualClock;
using Journal = std::vector<std::string>;

// Counts entries that contain the text, so several matches within one message count once.
int CountLogged(const LogCapture& log, const std::string& text) {
  int n = 0;
  for (const auto& e : log.Entries())
    if (e.message.find(text) != std::string::npos) ++n;
  return n;
}

class DelayedCalls : public ::testing::Test {
 protected:
  // A callback that journals its argument and then runs `then`.
  DelayUtil<std::string>::Callback Note(std::function<void()> then = nullptr) {
    return [this, then](const std::string& arg) {
      journal_.push_back(arg);
      if (then) then();
    };
  }
  DelayUtil<std::string> delay_;
  Journal journal_;
};

TEST_F(DelayedCalls, DueCallsRunInSchedulingOrder) {
  delay_.DelayCall(1.0f, Note(), "late");
  // Both calls are due in the first update, yet 0.5 runs before 0.2: the order of scheduling
  // decides, not the delay.
  delay_.DelayCall(0.5f, Note(), "early");
  delay_.DelayCall(0.2f, Note(), "earliest");
  delay_.Update(0.5f);
  EXPECT_EQ(journal_, (Journal{"early", "earliest"})) << "0 seconds left counts as due";
  delay_.Update(0.5f);
  EXPECT_EQ(journal_, (Journal{"early", "earliest", "late"}));
  EXPECT_EQ(delay_.Count(), 0);
}

TEST_F(DelayedCalls, AlterDelayTimeReplacesTheSecondsLeft) {
  std::uint32_t id = delay_.DelayCall(1.0f, Note(), "x");
  delay_.Update(0.8f);
  // 0.2 seconds were left here. The new 3.0 replaces them rather than adding to them, so 2.9
  // leaves about 0.1 for the last update.
  delay_.AlterDelayTime(id, 3.0f);
  delay_.Update(2.9f);
  EXPECT_TRUE(journal_.empty());
  delay_.Update(0.1f);
  EXPECT_EQ(journal_, Journal{"x"});
}

TEST_F(DelayedCalls, ClearRestartsIdsSoAnOldIdMayCancelANewCall) {
  std::uint32_t old = delay_.DelayCall(1, Note(), "old");
  delay_.DelayCall(1, Note(), "old2");
  delay_.Clear();
  std::uint32_t fresh = delay_.DelayCall(1, Note(), "new");
  EXPECT_EQ(fresh, 1u);
  // Both ids are 1, so cancelling the old call cancels the new one. Ids kept from before a Clear
  // must not be used after it.
  delay_.Remove(old);
  delay_.Update(1);
  EXPECT_TRUE(journal_.empty());
}

TEST_F(DelayedCalls, InactiveOrUnusableInstancesRefuseCalls) {
  LogCapture log;
  delay_.DelayCall(0.5f, Note(), "kept");
  delay_.SetActive(false);
  EXPECT_EQ(delay_.DelayCall(0.5f, Note(), "refused"), 0u);
  EXPECT_EQ(delay_.DelayCall(0.5f, nullptr), 0u);
  delay_.Update(1);
  EXPECT_TRUE(journal_.empty());
  delay_.SetActive(true);
  delay_.Update(0.5f);
  EXPECT_EQ(journal_, Journal{"kept"});
  EXPECT_EQ(delay_.DelayCall(0.5f, nullptr), 0u);
  // The second argument makes this instance refuse calls, while Update and Clear on it remain
  // harmless.
  DelayUtil<std::string> unusable(16, true);
  EXPECT_EQ(unusable.DelayCall(0.5f, Note(), "x"), 0u);
  unusable.Update(1);
  unusable.Clear();
  // Four refusals: two while inactive, the null callback while active, and the unusable instance.
  EXPECT_EQ(CountLogged(log, "Delayed call error!! is not valid delay utility"), 4);
  EXPECT_EQ(delay_.DelayCall(0.5f, Note(), "next"), 2u) << "refusals take no id";
}

TEST_F(DelayedCalls, FailingCallbackIsReportedAndRetriedEachUpdate) {
  LogCapture log;
  delay_.DelayCall(0.5f, [](const std::string&) { throw std::runtime_error("call failed"); });
  delay_.DelayCall(0.5f, Note(), "next");
  // The throwing call stays in the list and is tried again by each update, hence three log entries
  // and a count of 1. The call behind it still runs, once.
  for (int i = 0; i < 3; ++i) delay_.Update(0.5f);
  EXPECT_EQ(CountLogged(log, "call failed"), 3);
  EXPECT_EQ(journal_, Journal{"next"});
  EXPECT_EQ(delay_.Count(), 1);
}

// Calls that change the list from inside a callback: every row schedules a, b and
// c (due together), lets a's callback act, and lists what runs over two updates.
TEST_F(DelayedCalls, CallbacksMayChangeTheListTheyAreWalkedFrom) {
  // `act` runs inside a's callback with the ids of a and b; `first` and `second` are the journals
  // expected from the two updates.
  struct Row {
    const char* name;
    std::function<void(DelayUtil<std::string>&, std::uint32_t self, std::uint32_t next)> act;
    Journal first, second;
  };
  // A new time given to a call the walk has not reached yet is still reduced by the current
  // update: b gets 0.6, loses 0.5 at once, and runs in the second update. When a re-times itself
  // its 0.5 stays whole until the next update.
  const Row rows[] = {
      {"a removes itself", [](auto& d, auto self, auto) { d.Remove(self); }, {"a", "b", "c"}, {}},
      {"a removes the next call", [](auto& d, auto, auto next) { d.Remove(next); }, {"a", "c"}, {}},
      {"a re-times itself", [](auto& d, auto self, auto) { d.AlterDelayTime(self, 0.5f); }, {"a", "b", "c"}, {"a"}},
      {"a re-times the next call", [](auto& d, auto, auto next) { d.AlterDelayTime(next, 0.6f); }, {"a", "c"}, {"b"}},
      {"a clears the list", [](auto& d, auto, auto) { d.Clear(); }, {"a"}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Made for two calls but given three, so the list also has to grow.
    DelayUtil<std::string> delay(2);
    Journal journal;
    auto note = [&journal](const std::string& arg) { journal.push_back(arg); };
    // The callback captures both ids by reference, because they are known only once DelayCall has
    // returned. It runs later, inside Update, when both are set.
    std::uint32_t self = 0, next = 0;
    self = delay.DelayCall(
        0.5f,
        [&](const std::string& arg) {
          note(arg);
          row.act(delay, self, next);
        },
        "a");
    next = delay.DelayCall(0.5f, note, "b");
    delay.DelayCall(0.5f, note, "c");
    delay.Update(0.5f);
    EXPECT_EQ(journal, row.first);
    journal.clear();
    delay.Update(0.5f);
    EXPECT_EQ(journal, row.second);
    // Every record is free again and serves one call each.
    journal.clear();
    for (const char* arg : {"x", "y", "z"}) delay.DelayCall(0, note, arg);
    // Zero seconds makes the three new calls due at once. In the row where a re-times itself, a is
    // pending again with 0.5 left and so stays out of this journal.
    delay.Update(0);
    EXPECT_EQ(journal, (Journal{"x", "y", "z"}));
  }
}

TEST_F(DelayedCalls, CallScheduledByTheLastDueCallWaitsForTheNextUpdate) {
  delay_.DelayCall(0, Note([this] { delay_.DelayCall(0, Note(), "again"); }), "last");
  delay_.Update(0.1f);
  EXPECT_EQ(journal_, Journal{"last"});
  delay_.Update(0.1f);
  EXPECT_EQ(journal_, (Journal{"last", "again"}));
}

TEST_F(DelayedCalls, CallScheduledBeforeTheLastIsReachedInTheSameWalk) {
  delay_.DelayCall(0, Note([this] { delay_.DelayCall(0.05f, Note(), "appended"); }), "first");
  // This call keeps "first" from being the last in the list, so the walk goes on to the appended
  // call and takes the same 0.1 seconds off its 0.05.
  delay_.DelayCall(1, Note(), "waiting");
  delay_.Update(0.1f);
  EXPECT_EQ(journal_, (Journal{"first", "appended"}));
}

TEST_F(DelayedCalls, ACallRemovingAnEarlierOneGoesOnToItsOwnSuccessor) {
  const std::uint32_t waiting = delay_.DelayCall(1, Note(), "waiting");
  // Removing an entry that the walk has already passed must not shift its position, or "after"
  // would be skipped.
  delay_.DelayCall(0, Note([&] { delay_.Remove(waiting); }), "remover");
  delay_.DelayCall(0, Note(), "after");
  delay_.Update(0.1f);
  EXPECT_EQ(journal_, (Journal{"remover", "after"}));
  EXPECT_EQ(delay_.Count(), 0);
}

TEST_F(DelayedCalls, CallsLeftBetweenRemovedOnesAreStillFoundById) {
  std::vector<std::uint32_t> ids;
  for (const char* arg : {"1", "2", "3", "4", "5", "6", "7", "8"}) ids.push_back(delay_.DelayCall(1, Note(), arg));
  // Odd indexes hold calls "2", "4", "6" and "8", which leaves gaps between the ids that remain.
  for (size_t i = 1; i < ids.size(); i += 2) delay_.Remove(ids[i]);
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(delay_.IsPending(ids[i]), i % 2 == 0) << "id " << ids[i];
  EXPECT_FALSE(delay_.IsPending(ids.back() + 1));
  // Index 4 is call "5", now due a second later than the rest. With call "3" removed below, the
  // first update has only "1" and "7" to run.
  delay_.AlterDelayTime(ids[4], 2);
  delay_.Remove(ids[2]);
  delay_.Update(1);
  EXPECT_EQ(journal_, (Journal{"1", "7"}));
  delay_.Update(1);
  EXPECT_EQ(journal_, (Journal{"1", "7", "5"}));
}

TEST_F(DelayedCalls, CallsLeavingFromTheFrontKeepTheRestFoundAndInOrder) {
  // A window of three calls over a list made for four: the oldest leaves
  // as each new one comes, round after round.
  DelayUtil<std::string> window(4);
  std::vector<std::uint32_t> live;
  for (int round = 0; round < 40; ++round) {
    live.push_back(window.DelayCall(5, Note(), std::to_string(round)));
    if (live.size() > 3) {
      window.Remove(live.front());
      live.erase(live.begin());
    }
    ASSERT_EQ(window.Count(), static_cast<int>(live.size()));
    for (const std::uint32_t id : live) ASSERT_TRUE(window.IsPending(id)) << "round " << round << " id " << id;
    // The id before the oldest live one is either the call just removed or, in the first rounds,
    // 0, which no call has.
    ASSERT_FALSE(window.IsPending(live.front() - 1));
  }
  window.Update(5);
  // Rounds run from 0 to 39, so the last three calls are left.
  EXPECT_EQ(journal_, (Journal{"37", "38", "39"}));

  // Calls scheduled in a walk after the first due ones have left from the
  // front: the walk still reaches every call once, in scheduling order.
  journal_.clear();
  DelayUtil<std::string> full(4);
  full.DelayCall(0, Note(), "a");
  full.DelayCall(0, Note([&] { full.DelayCall(0, Note(), "e"); }), "b");
  full.DelayCall(0, Note(), "c");
  // When d runs, e already stands behind it, so d is not the last entry and f is reached in this
  // same walk.
  full.DelayCall(0, Note([&] { full.DelayCall(0, Note(), "f"); }), "d");
  full.Update(0.1f);
  EXPECT_EQ(journal_, (Journal{"a", "b", "c", "d", "e", "f"}));
  EXPECT_EQ(full.Count(), 0);
}

// ---- the component form ----

TEST(DelayCallComponent, WaitsScaledOrRealTimeAndCanBeStopped) {
  Engine engine(std::make_unique<VirtualClock>());
  auto* host = platform::engine::GameObject::Create("host");
  Journal journal;
  platform::engine::Time::SetTimeScale(0.5f);
  DelayCall::Call(
      0.5f, [&] { journal.push_back("scaled"); }, host);
  DelayCall::CallRealTime(
      0.5f, [&] { journal.push_back("real"); }, host);
  RoutineHandle stopped = DelayCall::Call<int>(
      0.1f, [&](int v) { journal.push_back(std::to_string(v)); }, host, 7);
  DelayCall::Call<int>(
      0.1f, [&](int v) { journal.push_back(std::to_string(v)); }, host, 8);
  ASSERT_EQ(host->GetComponents<DelayCall>().size(), 1u) << "one component serves the host";
  host->GetComponent<DelayCall>()->Stop(stopped);
  // Each frame adds 0.25 real seconds but 0.125 scaled ones. The 0.1 delay is covered by one
  // frame, the real 0.5 by two and the scaled 0.5 by four, which gives the order below. The call
  // with 7 was stopped and never shows.
  for (int i = 0; i < 5; ++i) engine.RunFrame(0.25f);
  EXPECT_EQ(journal, (Journal{"8", "real", "scaled"}));
  EXPECT_EQ(host->GetComponent<DelayCall>()->PendingCount(), 0);
}

}  // namespace
}  // namespace fw
