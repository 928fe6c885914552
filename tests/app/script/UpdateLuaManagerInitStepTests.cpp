#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "app/script/LuaManager.h"
#include "support/TempFolder.h"
#include "app/script/UpdateLuaManagerInitStep.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "resources/PathManager.h"

namespace {

using ::testing::HasSubstr;

// Scripts on disk below <persistent data>/Android/Lua, the root of the files
// copied at the first start on the default platform: the main module defines the
// update flow, which reports readiness on its second frame.
TEST(UpdateLuaManagerInitStepTest, WaitsForTheScriptsToReportReadinessFromDisk) {
  app::test::TempFolder temp;
  std::filesystem::create_directories(temp.path() / "Android/Lua/Framework");
  std::ofstream(temp.path() / "Android/Lua/Framework/Main.lua") << R"(
    UpdateMain = { Start = function() UpdateMainInitFinish = false end }
    function Update() UpdateMainInitFinish = true end
  )";
  platform::engine::Application::SetPaths({"", temp.path().string(), "", ""});
  res::PathManager::ResetResSearchPaths();
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());

  app::UpdateLuaManagerInitStep step;
  EXPECT_EQ(step.Execute(), app::ProcedureStepStatus::Continue);
  EXPECT_TRUE(step.bInitLuaFinish);
  engine.RunFrame(0.1f);
  EXPECT_EQ(step.Execute(), app::ProcedureStepStatus::Complete);

  std::string missing = "Framework.Gone";
  try {
    app::UpdateLuaManagerInitStep::CustomLoader(missing);
    ADD_FAILURE() << "a missing script must fail the require";
  } catch (const std::exception& e) {
    EXPECT_THAT(e.what(), HasSubstr("not found luascript! filename=Framework/Gone.lua"));
  }
  res::PathManager::ResetResSearchPaths();
}

}  // namespace
