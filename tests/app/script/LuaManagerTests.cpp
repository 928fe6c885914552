#include "app/script/LuaManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"

namespace {

using ::testing::HasSubstr;
using platform::engine::LogCapture;

// The scripts log what reached them into the global `calls`.
const std::map<std::string, std::string> kScripts = {
    {"Framework.Main", R"(
      calls = {}
      local function note(s) calls[#calls + 1] = s end
      GameMain = {
        Start = function() note('Start') end,
        OnApplicationFocus = function(f) note('Focus ' .. tostring(f)) end,
        OnApplicationQuit = function() note('Quit') end,
      }
      requires = (requires or 0) + 1
      frames = 0
      function Update(dt, unscaled) frames = frames + 1; if frames == 2 then error('boom in update') end end
      function LateUpdate() note('Late') end
    )"},
    {"BattleServer.Main", R"(
      calls = {}
      GameMain = { Start = function() calls[#calls + 1] = 'BattleServer' end }
    )"},
    {"Broken.Main", R"(GameMain = { Start = function() error('start failed') end })"},
};

class LuaManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = std::make_unique<platform::engine::Engine>(std::make_unique<platform::engine::VirtualClock>());
  }
  void TearDown() override {
    engine_.reset();
  }

  static void Loader(platform::lua::LuaEnv& env) {
    env.AddLoader([](std::string& name) -> std::optional<std::string> {
      auto it = kScripts.find(name);
      if (it == kScripts.end()) return std::nullopt;
      return it->second;
    });
  }

  std::vector<std::string> Calls() {
    auto* env = app::LuaManager::Instance()->GetGlobalLuaEnv();
    std::vector<std::string> out;
    for (int i = 1;; ++i) {
      auto v = env->Call<std::optional<std::string>>("CallAt", i);
      if (!v.ok() || !v.value()) break;
      out.push_back(*v.value());
    }
    return out;
  }

  void DefineCallAt() {
    app::LuaManager::Instance()->SafeDoString("function CallAt(i) return calls[i] end");
  }

  std::unique_ptr<platform::engine::Engine> engine_;
};

TEST_F(LuaManagerTest, RequiresTheDefaultMainModuleThenStarts) {
  auto* host = app::LuaManager::Instance();
  EXPECT_FALSE(host->Init(Loader, nullptr));
  EXPECT_EQ(host->gameMainScript(), "Framework.Main");
  DefineCallAt();
  EXPECT_EQ(Calls(), std::vector<std::string>{"Start"});
  EXPECT_TRUE(host->updater()->hasUpdate());
  EXPECT_FALSE(host->updater()->hasFixedUpdate());
}

TEST_F(LuaManagerTest, MainModuleOverrideForTheBattleHost) {
  auto* host = app::LuaManager::Instance();
  host->SetGameMainScript("BattleServer.Main");
  EXPECT_FALSE(host->Init(Loader, nullptr));
  DefineCallAt();
  EXPECT_EQ(Calls(), std::vector<std::string>{"BattleServer"});
}

TEST_F(LuaManagerTest, FailedStartOrMissingMainIsReported) {
  auto* host = app::LuaManager::Instance();
  host->SetGameMainScript("Broken.Main");
  LogCapture capture;
  auto failed = host->Init(Loader, nullptr);
  ASSERT_TRUE(failed);
  EXPECT_THAT(failed->message, HasSubstr("start failed"));

  host->SetGameMainScript("No.Such.Main");
  failed = host->Init(Loader, nullptr);
  ASSERT_TRUE(failed);
  EXPECT_THAT(failed->message, HasSubstr("No.Such.Main"));
  ASSERT_FALSE(capture.Entries().empty());
  EXPECT_FALSE(capture.Entries().back().message.empty());
}

TEST_F(LuaManagerTest, FocusQuitAndFrameFunctionsReachTheScripts) {
  app::LuaManager::Instance()->Init(Loader, nullptr);
  DefineCallAt();
  LogCapture capture;
  engine_->SetApplicationFocus(false);
  engine_->SetApplicationFocus(true);
  engine_->RunFrame(0.1f);
  engine_->RunFrame(0.1f);  // Update raises: logged, the frame goes on
  engine_->RunFrame(0.1f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Start", "Focus false", "Focus true", "Late", "Late", "Late"}));
  auto frames = app::LuaManager::Instance()->GetGlobalLuaEnv()->GetGlobal<int>("frames");
  EXPECT_EQ(frames.value(), 3);
  bool logged = false;
  for (const auto& e : capture.Entries()) logged |= e.message.rfind("luaUpdate err : ", 0) == 0;
  EXPECT_TRUE(logged);
}

TEST_F(LuaManagerTest, DisposeStopsTheScriptsAndRestartRequiresAgainWithoutStart) {
  auto* host = app::LuaManager::Instance();
  host->Init(Loader, nullptr);
  host->Dispose();
  EXPECT_EQ(host->GetGlobalLuaEnv(), nullptr);
  EXPECT_FALSE(host->updater()->hasUpdate());
  engine_->RunFrame(0.1f);
  host->Restart();
  ASSERT_NE(host->GetGlobalLuaEnv(), nullptr);
  EXPECT_EQ(host->GetGlobalLuaEnv()->GetGlobal<int>("requires").value(), 1);
  DefineCallAt();
  EXPECT_TRUE(Calls().empty());
}

TEST_F(LuaManagerTest, ReloadRequiresTheModuleAgain) {
  auto* host = app::LuaManager::Instance();
  host->Init(Loader, nullptr);
  host->SafeDoString("requires = 5");
  host->ReloadScript("Framework.Main");
  EXPECT_EQ(host->GetGlobalLuaEnv()->GetGlobal<int>("requires").value(), 6);
}

TEST_F(LuaManagerTest, DestroyedHostIsReplacedByOneWithoutInterpreter) {
  auto* host = app::LuaManager::Instance();
  host->Init(Loader, nullptr);
  platform::engine::Object::Destroy(host->gameObject());
  engine_->RunFrame(0.1f);
  auto* fresh = app::LuaManager::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetGlobalLuaEnv(), nullptr);
}

TEST_F(LuaManagerTest, ThreeArgumentInitRunsOnlyTheFirstCommand) {
  auto* host = app::LuaManager::Instance();
  host->Init(Loader, nullptr, "calls[#calls + 1] = 'first'");
  DefineCallAt();
  EXPECT_EQ(Calls(), std::vector<std::string>{"first"});
}

}  // namespace
