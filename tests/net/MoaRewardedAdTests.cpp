#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/FrameworkLua.h"
#include "framework/events/QueueEventManager.h"
#include "net/MoaRewardedAd.h"

namespace {

TEST(MoaRewardedAdTest, PostedTextsReachTheScriptsAsEventTwentyOne) {
  auto env = platform::lua::LuaEnv::Create();
  fw::RegisterScriptInterface(*env);
  ASSERT_TRUE(env->DoString(R"(
    local hub = fw.CsToLuaEventManager.Instance
    local values = {}
    got = ''
    hub:Init({ __table_dispatcher_values = values, __func_empty_dispatcher_values = function() values[1] = nil end })
    hub.pDispatcherEvents:Add(function(id) if id == 21 then got = got .. values[1] .. ';' end end)
    hub:AddListener(21)
  )").ok());
  auto& queue = fw::QueueEventManager::instance();
  queue.SetIsPause(false);
  net::MoaRewardedAd::InitLib();
  net::MoaRewardedAd::InitLib();  // once per process
  queue.Dispatch(net::MoaRewardedAd::kEventKey, {std::any(std::string("LibInited"))});
  EXPECT_EQ(env->GetGlobal<std::string>("got").value(), "");  // queued: next run
  queue.Run();
  EXPECT_EQ(env->GetGlobal<std::string>("got").value(), "LibInited;");
  env->DoString("fw.CsToLuaEventManager.Instance:RemoveListener(21)");
}

}  // namespace
