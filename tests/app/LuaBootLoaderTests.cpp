/*
 * Checks how Lua modules are found by dotted name and how the script host collects garbage. The
 * loader tests work on a small in-memory file map, first by calling the loader directly and then
 * through require in a real interpreter. The last test starts the host with a script of its own
 * and counts frames on a virtual clock until a finalizer has run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/script/LuaManager.h"
#include "app/script/LuaManagerInitStep.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace {

using ::testing::HasSubstr;
using app::LuaManagerInitStep;

class LuaBootLoaderTest : public ::testing::Test {
 protected:
  const LuaManagerInitStep::FileMap files_ = {
      {"Assets/Lua/ui/panel/main.lua", "return 'panel'"},
      {"Assets/Lua/Framework/Main.lua", "GameMain = { Start = function() end }"},
  };
};

TEST_F(LuaBootLoaderTest, DottedNamesAreServedFromTheirContentAddress) {
  std::string name = "ui.panel.main";
  // The name is passed by reference and rewritten to the content address, so each call below needs
  // its own string variable.
  auto source = LuaManagerInitStep::CustomLoader(files_, name);
  ASSERT_TRUE(source);
  EXPECT_EQ(*source, "return 'panel'");
  EXPECT_EQ(name, "Assets/Lua/ui/panel/main.lua");  // the chunk name

  std::string debugger = "emmy_core";
  // This name gets an empty result, whereas an unknown module throws; the two outcomes must stay
  // distinct.
  EXPECT_FALSE(LuaManagerInitStep::CustomLoader(files_, debugger));
  std::string missing = "ui.gone";
  EXPECT_THROW(LuaManagerInitStep::CustomLoader(files_, missing), std::runtime_error);
}

TEST_F(LuaBootLoaderTest, RequireThroughTheInterpreterFailsForModulesTheContentDoesNotServe) {
  auto env = platform::lua::LuaEnv::Create();
  ASSERT_TRUE(env);
  LuaManagerInitStep::AddLoader(*env, files_);
  auto panel = env->Call<std::string>("require", std::string("ui.panel.main"));
  ASSERT_TRUE(panel.ok()) << panel.error().message;
  EXPECT_EQ(panel.value(), "panel");

  auto missing = env->Call("require", std::string("ui.gone"));
  ASSERT_FALSE(missing.ok());
  // The loader's exception reaches the caller as a failed call whose message names the address
  // that was tried.
  EXPECT_THAT(missing.error().message, HasSubstr("Assets/Lua/ui/gone.lua"));
  // Nothing native is looked for on disk.
  auto native = env->Call("require", std::string("emmy_core"));
  ASSERT_FALSE(native.ok());
  EXPECT_THAT(native.error().message, ::testing::Not(HasSubstr(".so")));
}

// The per-frame tick takes one smallest incremental step, and thousands of
// live tables keep a cycle from ending within 99 of them: only the full
// collection of the 100th frame runs the finalizer.
TEST(LuaHostCollectionTest, FullCollectionRunsOnEveryHundredthFrame) {
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  auto* host = app::LuaManager::Instance();
  // The map is filled before Init because the host loader serves the main script from it. Start
  // drops its table at once, so only the timing of the collector decides when the finalizer sets
  // the flag.
  host->luaAddressableFileMap = {{"Assets/Lua/Framework/Main.lua", R"(
    collectgarbage("incremental", 1000, 1, 1)
    collected = false
    keep = {}
    for i = 1, 5000 do keep[i] = {} end
    GameMain = { Start = function()
      setmetatable({}, { __gc = function() collected = true end })
    end }
  )"}};
  ASSERT_FALSE(host->Init(LuaManagerInitStep::HostLoader(host), nullptr));
  auto* env = host->GetGlobalLuaEnv();
  while (platform::engine::Time::frameCount() < 99) engine.RunFrame(0.01f);
  // After 99 frames the table is garbage but not yet finalized; the single frame that follows
  // makes the difference.
  EXPECT_FALSE(env->GetGlobal<bool>("collected").value());
  engine.RunFrame(0.01f);
  EXPECT_EQ(platform::engine::Time::frameCount(), 100);
  EXPECT_TRUE(env->GetGlobal<bool>("collected").value());
}

}  // namespace
