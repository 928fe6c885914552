#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/boot/ProcedureManager.h"
#include "app/boot/StartupSteps.h"
#include "framework/text/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/web/WebRequest.h"
#include "resources/AppServices.h"
#include "resources/ResourceUnzipManager.h"
#include "support/TempFolder.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using platform::engine::Application;
using platform::engine::LogCapture;

class ResourceUnzipStepTest : public ::testing::Test {
 protected:
  ResourceUnzipStepTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    fw::Log::SetGlobalLevel(127);
    UsePersistent(persistent.path());
    Application::SetVersion("1.0.0");
    res::AppServices services;
    services.TrackEvent = [this](const std::string& name, const res::AppServices::EventParams& params) {
      std::string call = name;
      for (const auto& [key, value] : params) call += " " + key + "=" + value;
      calls.push_back(call);
    };
    res::AppServices::Install(std::move(services));
    ProcedureManager::Instance().Init();
  }
  ~ResourceUnzipStepTest() override {
    ProcedureManager::Instance().Clear();
    res::AppServices::Install({});
  }
  void UsePersistent(const fs::path& folder) {
    Application::Paths paths;
    paths.dataPath = CLIENT_CONTENT_DIR;
    paths.streamingAssetsPath = CLIENT_CONTENT_DIR;
    paths.persistentDataPath = folder.string();
    paths.temporaryCachePath = cache.path().string();
    Application::SetPaths(paths);
  }
  void Frame() {
    platform::web::WebTransfers::Tick();
    engine.RunFrame(0.02f);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  static bool Logged(const LogCapture& log, const std::string& text) {
    for (const auto& entry : log.Entries())
      if (entry.message.find(text) != std::string::npos) return true;
    return false;
  }
  // A boot of one procedure holding the step, as a fresh process would run it.
  int Boot() {
    if (auto* manager = res::ResourceUnzipManager::Instance()) platform::engine::Object::Destroy(manager->gameObject());
    engine.RunFrame(0.02f);
    ProcedureManager::Instance().Init();
    Procedure* procedure = ProcedureManager::Instance().AddProcedure();
    procedure->AddStep<ResourceUnzipManagerInitStep>(1, 0);
    int frames = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ProcedureManager::Instance().Count() > 0 && std::chrono::steady_clock::now() < deadline) {
      Frame();
      ++frames;
    }
    return ProcedureManager::Instance().Count() == 0 ? frames : -1;
  }

  app::test::TempFolder persistent, cache;
  platform::engine::Engine engine;
  std::vector<std::string> calls;
};

TEST_F(ResourceUnzipStepTest, TheStepWaitsForTheCopyThenReportsAndCompletes) {
  LogCapture log;
  ResourceUnzipManagerInitStep step;
  EXPECT_EQ(step.step(), 0);
  EXPECT_EQ(step.Execute(), ProcedureStepStatus::Continue);
  EXPECT_EQ(step.step(), 1);
  int continues = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!step.m_IsInitedResource() && std::chrono::steady_clock::now() < deadline) {
    EXPECT_EQ(step.Execute(), ProcedureStepStatus::Continue);
    EXPECT_FALSE(Logged(log, "ResourceManagerInitStep........Done"));
    ++continues;
    Frame();
  }
  ASSERT_TRUE(step.m_IsInitedResource());
  EXPECT_GT(continues, 0);
  EXPECT_EQ(step.Execute(), ProcedureStepStatus::Complete);
  EXPECT_TRUE(Logged(log, "ResourceManagerInitStep........Done"));
  EXPECT_EQ(calls, (std::vector<std::string>{"StartLoadResource", "EndLoadResource", "Init Init_Stage=StartInit",
                                             "StartInit"}));
  EXPECT_EQ(ResourceUnzipManagerInitStep::searchPath(),
            (std::vector<std::string>{"/storage/emulated/0/Assets/", cache.path().string() + "/download/",
                                      persistent.path().string() + "/"}));
}

TEST_F(ResourceUnzipStepTest, ABootCopiesTheSampleListOnceAndTheNextBootCopiesNothing) {
  LogCapture log;
  ASSERT_GT(Boot(), 0);
  const fs::path copied = persistent.path() / "Android";
  EXPECT_EQ(app::test::ReadText(copied / "Lua/Sample.lua"),
            app::test::ReadText(fs::path(CLIENT_CONTENT_DIR) / "Android/Lua/Sample.lua"));
  EXPECT_TRUE(fs::exists(copied / "Config/Sample.bytes"));
  EXPECT_TRUE(fs::exists(copied / "manifest.bin"));
  EXPECT_FALSE(fs::exists(copied / "shader.ab"));
  EXPECT_EQ(app::test::ReadText(persistent.path() / "appver.txt"), "1.0.0");
  for (const auto& entry : log.Entries()) {
    if (entry.message.find("[ResourceUnzip]") != std::string::npos) std::cout << entry.message << "\n";
  }
  EXPECT_TRUE(Logged(log, "[ResourceUnzip] need copy file list "));
  EXPECT_TRUE(Logged(log, "[ResourceUnzip] set new version:1.0.0"));

  log.Clear();
  fs::remove(copied / "Lua/Sample.lua");  // a second boot would bring it back if it copied anything
  ASSERT_GT(Boot(), 0);
  EXPECT_FALSE(fs::exists(copied / "Lua/Sample.lua"));
  EXPECT_FALSE(Logged(log, "[ResourceUnzip] need copy file list "));
  EXPECT_TRUE(Logged(log, "ResourceManagerInitStep........Done"));
}

}  // namespace
}  // namespace app
