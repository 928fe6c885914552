/*
 * Runs Lua chunks against the net functions and reads the results back from Lua globals as text.
 * HTTP goes to a real test server while the engine keeps a virtual clock, so Pump mixes transfer
 * ticks and frames with short real sleeps until a condition holds. Account and login state is
 * shared by the whole process, so the test that uses it resets it at both ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "framework/FrameworkLua.h"
#include "net/AccountManager.h"
#include "net/DownloadSpeedStatistics.h"
#include "net/NetLua.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/login/FB.h"
#include "platform/web/WebRequest.h"
#include "support/HttpFileServer.h"

namespace {

using platform::engine::Engine;
using platform::engine::VirtualClock;
using platform::web::WebTransfers;
using test::HttpFileServer;

class NetServicesLuaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = std::make_unique<Engine>(std::make_unique<VirtualClock>());
    env = platform::lua::LuaEnv::Create();
    fw::RegisterScriptInterface(*env);
    net::RegisterNetLua(*env);
  }
  // The interpreter goes before the engine, the reverse of SetUp. A test may already have reset
  // env; a second reset does nothing.
  void TearDown() override {
    env.reset();
    engine.reset();
  }
  ::testing::AssertionResult Run(std::string_view chunk) {
    auto result = env->DoString(chunk, "test");
    if (result.ok()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << result.error().message;
  }
  template <class F>
  bool Pump(F done) {
    // The limit is in real time, because the server answers in real time whatever the virtual
    // clock says. The condition is tested before the first tick, so one that already holds costs
    // no frame.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      WebTransfers::Tick();
      engine->RunFrame(0.02f);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
  }
  std::string Global(const char* name) {
    // A nil global and a failed read both come back as "<nil>", so a test cannot tell them apart.
    auto value = env->GetGlobal<std::optional<std::string>>(name);
    return value.ok() && value.value() ? *value.value() : std::string("<nil>");
  }

  std::unique_ptr<Engine> engine;
  std::unique_ptr<platform::lua::LuaEnv> env;
};

TEST_F(NetServicesLuaTest, FormsGoInKeyOrderAndCallbacksRun) {
  HttpFileServer server({});
  ASSERT_TRUE(Run("got = ''; url = '" + server.Url("/echo") + "'"));
  // A Lua table has no fixed order of keys, so the form is sorted to make the body predictable: a,
  // ok, z. The boolean is written "True". The last Get fails with no callback to tell, which must
  // do no harm.
  ASSERT_TRUE(Run(R"(
    net.HttpAccessor.Post(url, { z = 'last', a = 'first', ok = true }, function(body) got = body end, nil)
    net.HttpAccessor.Get(url .. '-missing', nil, function() failed = 'yes' end)
    net.HttpAccessor.Get(url .. '-missing', nil, nil)
  )"));
  ASSERT_TRUE(Pump([&] { return Global("got") != "" && Global("failed") == "yes"; }));
  EXPECT_EQ(Global("got"), "a=first&ok=True&z=last");
  ASSERT_TRUE(Run("guid = net.AccountService.GenGUID()"));
  // A GUID in its usual text form has 32 hex digits and 4 hyphens.
  EXPECT_EQ(Global("guid").size(), 36u);
}

TEST_F(NetServicesLuaTest, NoCallbackRunsAfterItsInterpreter) {
  HttpFileServer server({});
  server.SetKnob("/held", {.holdSilent = true});
  ASSERT_TRUE(Run("net.HttpAccessor.Get('" + server.Url("/held") + "', function() x = 1 end, function() x = 2 end)"));
  // The request must have reached the server before the interpreter goes; otherwise no answer
  // would be in flight.
  ASSERT_TRUE(Pump([&] { return server.Requests().size() == 1; }));
  env.reset();
  server.ReleaseHeld();
  // Fifty rounds of 2 ms leave about 100 ms for the released answer to arrive. The test passes if
  // nothing breaks when it does.
  for (int i = 0; i < 50; ++i) {
    WebTransfers::Tick();
    engine->RunFrame(0.02f);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  SUCCEED();
}

TEST_F(NetServicesLuaTest, AccountsAndReports) {
  platform::login::FB::Reset();
  Vantor::Common::AccountManager::GetInstance().ResetForTests();
  ASSERT_TRUE(Run(R"(
    uid = net.AccountManager.GetUid()
    net.AccountManager.InitUserManager('Facebook')
    net.AccountManager.Login('')
    g = net.AccountManager.GetGuidType()
    net.LogReporterInterface.UpdateUserID(42)
    id = tostring(net.LogReporterInterface.UserID())
    net.LogReporterInterface.RecordUserBehavior(1, 2, 3, 4, 5, 6, { 'a', 'b' })
    net.LogReporterInterface.RecordLuaLog(7, 'title', 'message')
  )"));
  EXPECT_EQ(Global("uid"), "<nil>");
  EXPECT_TRUE(Global("g") == "A" || Global("g") == "B");
  EXPECT_EQ(Global("id"), "42");
  // The login gets a few frames to complete before the uid is read again.
  for (int i = 0; i < 3; ++i) engine->RunFrame(0.02f);
  ASSERT_TRUE(Run("uid = net.AccountManager.GetUid(); logined = tostring(net.AccountManager.GetIsLogined())"));
  EXPECT_EQ(Global("uid"), "sample-user");
  EXPECT_EQ(Global("logined"), "true");
  Vantor::Common::AccountManager::GetInstance().ResetForTests();
  platform::login::FB::Reset();
}

// The speed is 1000 / 1024 = 0.9765625, not a mean of all three samples. Assigning a function to
// the action subscribes it and assigning nil is accepted too; the 3 reaches the function as a
// float, hence "3.0".
TEST_F(NetServicesLuaTest, TheSpeedActionFeedsEverySubscription) {
  ASSERT_TRUE(Run(R"(
    local s = net.DownloadSpeedStatistics
    s.Begin()
    s.s_DownloadSpeedAction(0.5)
    s.s_DownloadSpeedAction(1000)
    s.s_DownloadSpeedAction(1000.5)
    s.End()
    speed = tostring(s.GetDownloadSpeed())
    s.s_DownloadSpeedAction = function(v) fed = tostring(v) end
    s.s_DownloadSpeedAction(3)
    s.s_DownloadSpeedAction = nil
  )"));
  EXPECT_EQ(Global("speed"), "0.9765625");
  EXPECT_EQ(Global("fed"), "3.0");
}

}  // namespace
