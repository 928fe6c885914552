#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/script/BattleServer.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace {

using platform::engine::LogCapture;

// A host with scripts whose LuaInit answers the codes of `init_codes` in turn
// (then 0) and whose LuaGetBattleData answers the texts of `battles` in turn
// (then ""). Every call is noted in `calls`.
class BattleServerTest : public ::testing::Test {
 protected:
  BattleServerTest() : engine_(std::make_unique<platform::engine::VirtualClock>()) {
    engine_.SetTargetFrameRate(30);
    server_ = platform::engine::GameObject::Create("BattleServer")->AddComponent<app::BattleServer>();
    env_ = platform::lua::LuaEnv::Create();
    app::RegisterBattleServerLua(*env_);
  }

  void Scripts(const std::string& setup) {
    auto r = env_->DoString(R"(
      calls = {}
      local function note(s) calls[#calls + 1] = s end
      init_codes = {}
      battles = {}
      local server = app.BattleServer.Instance
      server.LuaInit = function() note('init'); return table.remove(init_codes, 1) or 0 end
      server.LuaGetBattleData = function() note('poll'); return table.remove(battles, 1) or '' end
      server.LuaBattleOver = function(ok, result) note('over ' .. tostring(ok) .. ' ' .. result) end
    )" + setup);
    ASSERT_TRUE(r.ok()) << r.error().message;
  }

  std::vector<std::string> Calls() {
    auto r = env_->DoString("joined = table.concat(calls, ',')");
    EXPECT_TRUE(r.ok());
    std::string joined = env_->GetGlobal<std::string>("joined").value();
    std::vector<std::string> out;
    for (size_t start = 0; !joined.empty();) {
      size_t comma = joined.find(',', start);
      out.push_back(joined.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    env_->DoString("calls = {}");
    return out;
  }

  void Frame() { engine_.RunFrame(1.0f / 30.0f); }

  static int Count(const LogCapture& capture, const std::string& text) {
    int n = 0;
    for (const auto& e : capture.Entries()) n += e.message.find(text) != std::string::npos;
    return n;
  }

  platform::engine::Engine engine_;
  app::BattleServer* server_;
  std::unique_ptr<platform::lua::LuaEnv> env_;
};

TEST_F(BattleServerTest, FailingInitialisationIsRetriedThenTheFirstBattleIsPolledAtOnce) {
  Scripts("init_codes = {3, 3}; battles = {'battle-1'}");
  LogCapture capture;
  Frame();
  Frame();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"init", "init"}));
  EXPECT_EQ(Count(capture, "LuaInit Fatal 3"), 2);
  EXPECT_EQ(engine_.targetFrameRate(), 30);
  Frame();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"init", "poll"}));
  EXPECT_TRUE(server_->IsInited());
  EXPECT_TRUE(server_->IsInBattle());
  EXPECT_EQ(engine_.targetFrameRate(), 6);
  EXPECT_EQ(Count(capture, "BattleStart= battle-1 6"), 1);
  Frame();  // in battle: no polling
  EXPECT_TRUE(Calls().empty());
}

TEST_F(BattleServerTest, EmptyBattleDataStartsNothingAndPollingGoesOn) {
  Scripts("");
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"init", "poll", "poll", "poll"}));
  EXPECT_FALSE(server_->IsInBattle());
}

TEST_F(BattleServerTest, BattleOverIsRelayedAndPollingResumesOnTheNextFrame) {
  Scripts("battles = {'battle-1'}");
  Frame();
  ASSERT_TRUE(server_->IsInBattle());
  Calls();
  LogCapture capture;
  auto over = env_->DoString("app.BattleServer.Instance:OnBattleOver(false, 'lost')");
  ASSERT_TRUE(over.ok()) << over.error().message;
  EXPECT_FALSE(server_->IsInBattle());
  EXPECT_EQ(Count(capture, "BattleOver= False lost 6"), 1);
  Frame();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"over false lost", "poll"}));

  // Also while no battle runs: logged, relayed, still ready.
  server_->OnBattleOver(true, "late");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"over true late"}));
  EXPECT_TRUE(server_->IsInited());
  EXPECT_FALSE(server_->IsInBattle());
}

TEST_F(BattleServerTest, ScriptFailuresAreLoggedAndTheHostGoesOn) {
  Scripts(R"(
    local server = app.BattleServer.Instance
    local failInit = true
    server.LuaInit = function() if failInit then failInit = false; error('init broke') end return 0 end
    server.LuaBattleOver = function() error('over broke') end
  )");
  LogCapture capture;
  Frame();
  EXPECT_FALSE(server_->IsInited());
  EXPECT_EQ(Count(capture, "init broke"), 1);
  Frame();
  EXPECT_TRUE(server_->IsInited());
  server_->OnBattleOver(true, "x");
  EXPECT_EQ(Count(capture, "over broke"), 1);
  EXPECT_FALSE(server_->IsInBattle());
}

}  // namespace
