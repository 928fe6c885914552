// The scripts' requests in a real interpreter: answered through the event hub
// with the arguments at keys 1..n, headers taken from a table in key order.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "framework/events/CsToLuaEventManager.h"
#include "framework/tasks/CoroutinePoolAlloc.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/web/WebRequest.h"
#include "resources/qorUtilLua.h"
#include "support/HttpFileServer.h"
#include "support/ScriptFixture.h"

namespace qor {
namespace {

class qorUtilHttpLuaTest : public fw::test::ScriptTest {
 protected:
  qorUtilHttpLuaTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {}
  void SetUp() override {
    ScriptTest::SetUp();
    RegisterqorUtilLua(*env);
    fw::CoroutinePoolAlloc::Instance();
  }
  platform::engine::Engine engine;
  ::test::HttpFileServer server{{}};
};

TEST_F(qorUtilHttpLuaTest, ARequestWithHeadersIsAnsweredByEvent12) {
  // The listener copies the arguments into a table of its own, because the function handed to the
  // hub clears values in place.
  ASSERT_TRUE(Run(R"(
    values = {}
    local hub = fw.CsToLuaEventManager.Instance
    hub:Init({__table_dispatcher_values = values,
              __func_empty_dispatcher_values = function() for k in pairs(values) do values[k] = nil end end})
    hub:AddListener(12)
    hub.pDispatcherEvents:Add(function(id)
      got = {id = id, obj = values[1], func = values[2], seq = values[3], body = values[5], length = values[6]}
    end)
  )"));
  // The address comes from the running server, so it goes in as a global instead of being part of
  // the script text.
  env->SetGlobal("url", server.Url("/echo"));
  ASSERT_TRUE(Run(R"(
    qor.qorUtil.LuaQorHttpRequestEx(42, 1, url, {["X-B"] = "2", ["X-A"] = 1}, "abc", "S", "ok", "F", "no", 0, 5)
  )"));
  // The request goes to a real server, so the wait is limited by the steady clock and not by
  // engine frames. Each pass moves the transfers on, runs a frame and then asks the script whether
  // the listener has filled got.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    platform::web::WebTransfers::Tick();
    engine.RunFrame(0.02f);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (Run("gotAny = got ~= nil") && env->GetGlobal<bool>("gotAny").value()) break;
  }
  ASSERT_TRUE(Run(R"(
    assert(got and got.id == 12 and got.obj == "S" and got.func == "ok", "no success event")
    assert(math.type(got.seq) == "integer" and got.seq == 42)
    assert(got.body == "abc" and got.length == 3)
  )"));
  const auto seen = server.Requests().back();
  // The script gives this value as the number 1, and it must arrive as text.
  EXPECT_EQ(seen.Header("X-A"), "1");
  EXPECT_EQ(seen.Header("X-B"), "2");
  // The hub is a singleton that outlives this test, so a listener left on 12 would still be there
  // for the next one.
  fw::CsToLuaEventManager::Instance().RemoveListener(12);
}

}  // namespace
}  // namespace qor
