/*
 * Drives AccountManager against a scripted FB login and watches the events that reach Lua. A call
 * such as InitUserManager or Login is answered by the FB script, and its event arrives in Lua when
 * the engine runs its next frame. The fixture collects those events in the Lua global got, which
 * Events reads. Manager and FB state are process-wide, so both are reset before and after each
 * test of the fixture. A separate test covers the A or B type drawn from a Guid.
 */
#include "net/AccountManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "framework/FrameworkLua.h"
#include "framework/text/Guid.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/login/FB.h"

namespace {

using platform::engine::Debug;
using platform::engine::Engine;
using platform::engine::VirtualClock;
using platform::login::AccessToken;
using platform::login::FB;
using platform::login::LoginResult;
using Vantor::Common::AccountManager;

class AccountManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FB::Reset();
    AccountManager::GetInstance().ResetForTests();
    // The sink captures this, so TearDown must replace it before the fixture is destroyed.
    Debug::SetSink([this](platform::engine::LogType, std::string_view line) { lines.emplace_back(line); });
    engine = std::make_unique<Engine>(std::make_unique<VirtualClock>());
    env = platform::lua::LuaEnv::Create();
    fw::RegisterScriptInterface(*env);
    // The Lua listener for event 22 appends the first value and a semicolon to got, so two events
    // in one frame would read as two pieces and not hide each other.
    ASSERT_TRUE(env->DoString(R"(
      local hub = fw.CsToLuaEventManager.Instance
      local values = {}
      got = ''
      hub:Init({ __table_dispatcher_values = values, __func_empty_dispatcher_values = function() values[1] = nil end })
      hub.pDispatcherEvents:Add(function(id) if id == 22 then got = got .. values[1] .. ';' end end)
      hub:AddListener(22)
    )").ok());
  }
  void TearDown() override {
    // The listener is removed while the interpreter still exists, because the event manager is a
    // shared instance.
    env->DoString("fw.CsToLuaEventManager.Instance:RemoveListener(22)");
    AccountManager::GetInstance().ResetForTests();
    FB::Reset();
    engine.reset();
    Debug::SetSink({});
  }
  // Runs one frame so that pending events arrive, then empties got; each call thus returns just
  // what came since the previous one.
  std::string Events() {
    engine->RunFrame(0.02f);
    std::string got = env->GetGlobal<std::string>("got").value();
    env->DoString("got = ''");
    return got;
  }

  std::vector<std::string> lines;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<platform::lua::LuaEnv> env;
};

TEST_F(AccountManagerTest, InitOnceAndTheTokenAtInit) {
  auto& manager = AccountManager::GetInstance();
  EXPECT_EQ(manager.GetUid(), std::nullopt);
  EXPECT_FALSE(manager.GetIsLogined());
  FB::SetScript({.tokenAtInit = AccessToken{"tok-init", "u1", 4102444800}});
  manager.InitUserManager("Facebook");
  // The repeated name changes nothing, so FB sees a single Init.
  manager.InitUserManager("Facebook");
  EXPECT_EQ(FB::Calls(), std::vector<std::string>{"Init"});
  EXPECT_EQ(env->GetGlobal<std::string>("got").value(), "");  // a frame later
  EXPECT_EQ(Events(), "Inited|true;");
  EXPECT_EQ(manager.GetUid(), "u1");
  EXPECT_TRUE(manager.GetIsLogined());
  EXPECT_EQ(manager.userImpl()->ExpirationTime.time_since_epoch(), std::chrono::seconds(4102444800));

  // An unknown name drops the current implementation, and with it the uid. Choosing Facebook again
  // therefore needs a new Init, the second FB call.
  manager.InitUserManager("Other");
  EXPECT_EQ(manager.userImpl(), nullptr);
  EXPECT_EQ(manager.GetUid(), std::nullopt);
  manager.Login("");  // nothing to forward to
  manager.InitUserManager("Facebook");
  EXPECT_EQ(FB::Calls().size(), 2u);
  // Set after InitUserManager but before the frame, the empty script still decides the event: it
  // reports false although a token was scripted at the call.
  FB::SetScript({});
  EXPECT_EQ(Events(), "Inited|false;");
}

TEST_F(AccountManagerTest, EachLoginResultRaisesItsEvent) {
  struct Case {
    std::optional<LoginResult> answer;
    std::string event;
    bool logined;
  };
  // An empty event string stands for an answer that neither logs in nor raises anything. The rows
  // feed the logins in this order, one answer per Login call.
  const Case cases[] = {
      {std::nullopt, "LoginEvent|false|Null Response;", false},
      {LoginResult{"denied", false, "{}"}, "LoginEvent|false|denied;", false},
      {LoginResult{"", true, "{}"}, "LoginEvent|false|Cancelled;", false},
      {LoginResult{"", false, ""}, "LoginEvent|false|Empty Response;", false},
      {LoginResult{"", false, "{}"}, "", false},
      {LoginResult{"", false, R"({"access_token":"sek-ret","user_id":"77"})"}, "LoginEvent|true;", true},
      {LoginResult{"", false, R"({"access_token":"sek-ret","user_id":"77","expiration_timestamp":4102444800})"},
       "LoginEvent|true;", true},
      {LoginResult{"", false, "[1]"}, "", false},
      {LoginResult{"", false, "not json sek-ret"}, "", false},
      {LoginResult{"", false, R"({"access_token":"sek-ret","expiration_timestamp":1.5})"}, "", false},
  };
  auto& manager = AccountManager::GetInstance();
  std::vector<std::optional<LoginResult>> answers;
  for (const Case& c : cases) answers.push_back(c.answer);
  FB::SetScript({.loginAnswers = answers});
  manager.InitUserManager("Facebook");
  // Takes away the Inited event, which would otherwise appear in the first row's result.
  Events();
  for (const Case& c : cases) {
    // Without this, a row after a successful login would still find the manager logged in.
    manager.Logout("");
    manager.Login("");
    EXPECT_EQ(Events(), c.event) << c.event;
    EXPECT_EQ(manager.GetIsLogined(), c.logined) << c.event;
  }
  // The time comes from the seventh row. Later rows fail, and neither they nor Logout change it.
  EXPECT_EQ(manager.userImpl()->ExpirationTime.time_since_epoch(), std::chrono::seconds(4102444800));
  EXPECT_NE(std::find(FB::Calls().begin(), FB::Calls().end(),
                      "LogInWithReadPermissions:public_profile,email,user_friends"),
            FB::Calls().end());
  int unreadable = 0;
  for (const auto& l : lines) {
    // The token must stay out of the log, even when the answer holding it cannot be parsed.
    EXPECT_EQ(l.find("sek-ret"), std::string::npos) << l;
    unreadable += l.find("login result is not readable") != std::string::npos;
  }
  EXPECT_EQ(unreadable, 3);
}

TEST_F(AccountManagerTest, LogoutAndSwitchClearWithoutAnEvent) {
  auto& manager = AccountManager::GetInstance();
  manager.InitUserManager("Facebook");  // unscripted: a sample user
  Events();
  // Pointers to members run both methods through the same checks; each pass logs in again first,
  // so there is something to clear.
  for (auto clear : {&AccountManager::Logout, &AccountManager::SwitchAccount}) {
    manager.Login("");
    EXPECT_EQ(Events(), "LoginEvent|true;");
    EXPECT_EQ(manager.GetUid(), "sample-user");
    (manager.*clear)("");
    EXPECT_EQ(Events(), "");
    EXPECT_FALSE(manager.GetIsLogined());
    EXPECT_EQ(manager.GetToken(), std::nullopt);
    EXPECT_EQ(manager.GetUid(), std::nullopt);
    EXPECT_EQ(FB::CurrentAccessToken(), nullptr);
  }
}

TEST(AccountGuidType, FromTheFirstByteAndEvenlyDrawn) {
  const auto bytes = [](std::uint8_t last) {
    std::array<std::uint8_t, 16> b{};
    // Byte 3 supplies the last two digits of the Guid's first group, as the check for 00000001-
    // shows. The odd values 0x01 and 0xFF give B, the even 0x02 gives A.
    b[3] = last;  // "000000xx-…"
    return b;
  };
  EXPECT_EQ(AccountManager::GuidTypeOf(bytes(0x01)), "B");
  EXPECT_EQ(AccountManager::GuidTypeOf(bytes(0x02)), "A");
  EXPECT_EQ(AccountManager::GuidTypeOf(bytes(0xFF)), "B");
  EXPECT_EQ(fw::Guid::FromBytes(bytes(0x01)).ToString().substr(0, 9), "00000001-");
  int a = 0;
  for (int i = 0; i < 10000; ++i) a += AccountManager::GetGuidType() == "A";
  // For an even draw the count has mean 5000 and standard deviation 50, so the limits lie six
  // deviations out and chance failures are very rare.
  EXPECT_GE(a, 4700);
  EXPECT_LE(a, 5300);
}

}  // namespace
