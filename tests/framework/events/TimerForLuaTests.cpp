/*
 * Runs a Lua script against the timer manager and compares the entries it logged with the expected
 * sequence. Time moves only through RunFrame on a virtual clock, so pausing and stopping between
 * frames has a repeatable effect.
 */
#include "framework/events/TimerForLua.h"

#include <gtest/gtest.h>

#include "support/ScriptFixture.h"
#include "framework/events/TimerManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace {

using platform::engine::Engine;
using platform::engine::VirtualClock;

class TimerForLuaTest : public fw::test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    fw::TimerManager::Instance()->Init(fw::TimerManager::k_InitTimerNum);
    engine_.RunFrame(0);
  }
  std::vector<std::string> Log() {
    std::vector<std::string> out;
    // Reads entries from index 1 upward until the script returns nil or the call fails, so a
    // failing call looks like the end of the log.
    for (int i = 1;; ++i) {
      auto v = env->Call<std::optional<std::string>>("Entry", i);
      if (!v.ok() || !v.value()) return out;
      out.push_back(*v.value());
    }
  }
  Engine engine_{std::make_unique<VirtualClock>()};
};

TEST_F(TimerForLuaTest, ScriptFunctionsBecomeTimerCallbacks) {
  platform::engine::LogCapture capture;
  ASSERT_TRUE(RunScript("timers.lua"));
  // The id has to come from the script, as the id counter continues across Init and a fixed number
  // would depend on earlier tests.
  auto oneShot = env->GetGlobal<std::uint32_t>("oneShot").value();
  engine_.RunFrame(0.5f);
  ASSERT_TRUE(env->Call("PauseCounted", true).ok());
  engine_.RunFrame(0.5f);
  ASSERT_TRUE(env->Call("StopLooping").ok());
  ASSERT_TRUE(env->Call("PauseCounted", false).ok());
  engine_.RunFrame(0.5f);
  engine_.RunFrame(0.5f);
  auto log = Log();
  // Within a frame, timers run in the order they were started.
  std::vector<std::string> expected = {"tick", "counted", "final " + std::to_string(oneShot), "tick", "counted",
                                       "counted done"};
  EXPECT_EQ(log, expected);
  bool reported = false;
  for (const auto& e : capture.Entries()) reported |= e.message.find("broken final") != std::string::npos;
  EXPECT_TRUE(reported) << "a failing script callback is logged, not raised";
}

}  // namespace
