/*
 * Runs the client and battle host boots frame by frame on a virtual clock and checks how they end,
 * what progress they report and what they log. Each test opens a content folder, loads an entry
 * scene and calls RunBoot, which watches BootStatus for the end. BootStatus, the quit request, the
 * procedures and the native libraries outlive an engine, so the fixture clears them around each
 * run. Tests with a case table call TearDown and SetUp themselves to give every case a new engine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/boot/GameEnvironment.h"
#include "app/script/LuaManager.h"
#include "app/script/LuaManagerInitStep.h"
#include "app/native/NativeWrap.h"
#include "app/boot/Preload.h"
#include "app/boot/Preload4Server.h"
#include "app/script/BattleServer.h"
#include "app/boot/ProcedureManager.h"
#include "support/TempFolder.h"
#include "framework/events/EventManager.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/native/CommonLibrary.h"

namespace {

using ::testing::HasSubstr;
using platform::engine::LogCapture;

// The frame is the engine's frame count when the report arrived, so a test can measure the frames
// between two reports.
struct Progress {
  float weight;
  float fraction;
  int frame = 0;
};

// Boots an entry scene over a content folder, one frame at a time, the way
// the client's frame loop does, recording event 6.
class BootTest : public ::testing::Test {
 protected:
  // Also called from inside tests, always after a TearDown, so the two stay paired when the
  // framework runs the last TearDown. It leaves progress_ as it is.
  void SetUp() override {
    app::BootStatus::Reset();
    app::GameEnvironment::ResetQuitRequest();
    // Time advances by what RunFrame is given, not by the wall clock, which keeps frame counts
    // repeatable.
    engine_ = std::make_unique<platform::engine::Engine>(std::make_unique<platform::engine::VirtualClock>());
    engine_->RegisterScene("Preload", [](platform::engine::Scene&) {
      platform::engine::GameObject::Create("Preload")->AddComponent<app::Preload>();
    });
    engine_->RegisterScene("Preload4Server", [](platform::engine::Scene&) {
      auto* host = platform::engine::GameObject::Create("BattleServer");
      host->AddComponent<app::Preload4Server>();
      host->AddComponent<app::BattleServer>();
    });
    fw::EventManager::AddListener(app::Preload::kLoadingProgressEvent, recorder_);
  }
  void TearDown() override {
    // The handler captures this fixture, so it must be off the event before the fixture goes away.
    fw::EventManager::RemoveListener(app::Preload::kLoadingProgressEvent, recorder_);
    app::ProcedureManager::Instance().Clear();
    engine_.reset();
    // The boot opens the native libraries for the process: close them again.
    app::NativeWrap::Close();
    app::BootStatus::Reset();
    app::GameEnvironment::ResetQuitRequest();
  }

  void Open(const std::string& content) {
    platform::native::SetFileRoot(content);
    platform::content::Catalog::Instance().Open(content);
  }

  // Frames until the boot ends (finished or failed), at most `limit`.
  int RunBoot(int limit = 50) {
    // The catalog ticks before the engine in each frame. The result counts from 1, and -1 means
    // the limit ran out; a positive result only says that the boot ended, so callers still check
    // whether it finished or failed.
    for (int frame = 1; frame <= limit; ++frame) {
      platform::content::Catalog::Instance().Tick();
      engine_->RunFrame(1.0f / 30.0f);
      if (app::BootStatus::finished() || app::BootStatus::failed()) return frame;
    }
    return -1;
  }

  std::unique_ptr<platform::engine::Engine> engine_;
  std::vector<Progress> progress_;
  // One handler serves for the fixture's whole life, so repeated SetUp and TearDown calls add and
  // remove the same one.
  fw::EventHandler<float, float> recorder_ = fw::EventHandler<float, float>::Keyed(
      fw::DelegateKey{this, 6}, [this](float w, float f) { progress_.push_back({w, f, platform::engine::Time::frameCount()}); });
};

TEST_F(BootTest, TheBootLoadsAtHighPriorityUntilItEnds) {
  using platform::engine::Application;
  using platform::engine::ThreadPriority;
  Open(CLIENT_CONTENT_DIR);
  // Starting from Low shows that the boot itself raises the priority. At the end Normal is
  // expected, not a return to this Low.
  Application::SetBackgroundLoadingPriority(ThreadPriority::Low);
  ASSERT_TRUE(engine_->LoadScene("Preload"));
  engine_->RunFrame(1.0f / 30.0f);
  EXPECT_EQ(Application::backgroundLoadingPriority(), ThreadPriority::High);
  ASSERT_GT(RunBoot(), 0);
  ASSERT_TRUE(app::BootStatus::finished());
  EXPECT_EQ(Application::backgroundLoadingPriority(), ThreadPriority::Normal);
}

TEST_F(BootTest, DefaultWeightsGiveTheDocumentedProgressAndTheBootEndsWithTenAndOne) {
  Open(CLIENT_CONTENT_DIR);
  ASSERT_TRUE(engine_->LoadScene("Preload"));
  ASSERT_GT(RunBoot(), 0);
  ASSERT_TRUE(app::BootStatus::finished());
  EXPECT_TRUE(engine_->FindObjectOfType<app::Preload>()->m_IsInited);

  // Six is the least possible: three reports before the Lua step, at least one while it loads,
  // then 0.98 and 1.
  ASSERT_GE(progress_.size(), 6u);
  // The fractions fit 0.98 times the weight done so far over 42, the sum of 1, 1, 5 and 35: 0.98 *
  // 1 / 42 = 0.0233, 0.98 * 2 / 42 = 0.0467 and 0.98 * 7 / 42 = 0.1633. The literals are rounded,
  // hence the tolerance.
  const std::vector<Progress> head = {{1, 0.0233f}, {1, 0.0467f}, {5, 0.1633f}};
  for (size_t i = 0; i < head.size(); ++i) {
    EXPECT_EQ(progress_[i].weight, head[i].weight) << i;
    EXPECT_NEAR(progress_[i].fraction, head[i].fraction, 1e-4f) << i;
  }
  // The Lua step reports the same fraction on every loading frame.
  size_t i = head.size();
  // While the Lua step loads, its own 35 is not yet counted, so the fraction stays at 7 of 42. The
  // loop stops at the jump to 0.98, leaving i on that report.
  for (; progress_[i].fraction < 0.5f; ++i) {
    EXPECT_EQ(progress_[i].weight, 35.0f);
    EXPECT_NEAR(progress_[i].fraction, 0.1633f, 1e-4f);
  }
  EXPECT_GT(i, head.size());
  // Exactly two reports remain: the end of the Lua step at i and the end of the boot.
  ASSERT_EQ(progress_.size(), i + 2);
  EXPECT_EQ(progress_[i].weight, 35.0f);
  EXPECT_FLOAT_EQ(progress_[i].fraction, 0.98f);
  EXPECT_EQ(progress_.back().weight, 10.0f);
  EXPECT_EQ(progress_.back().fraction, 1.0f);
  // Procedure two becomes first on the frame after the Lua step; its function
  // answers Continue on three frames and ends the boot on the fourth.
  EXPECT_EQ(progress_.back().frame - progress_[i].frame, 4);
  EXPECT_FALSE(app::LuaManager::Instance()->luaAddressableFileMap.empty());
}

TEST_F(BootTest, FailingScriptLayerFailsTheBootWithTheScriptErrorAndItsTraceback) {
  const struct {
    const char* content;
    const char* error;
  } cases[] = {
      {CLIENT_TEST_DATA "/failing_start", "start failed"},
      {CLIENT_TEST_DATA "/failing_main", "Assets/Lua/Framework/NotShipped.lua"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    TearDown();
    SetUp();
    // The list survives SetUp, so without this the check on fractions below would also see the
    // reports of the previous case.
    progress_.clear();
    Open(c.content);
    // The capture has to exist before the scene loads, since the error is looked for in the log as
    // well as in BootStatus.
    LogCapture capture;
    ASSERT_TRUE(engine_->LoadScene("Preload"));
    ASSERT_GT(RunBoot(), 0);
    ASSERT_TRUE(app::BootStatus::failed());
    EXPECT_THAT(app::BootStatus::failure(), HasSubstr(c.error));
    EXPECT_THAT(app::BootStatus::failure(), HasSubstr("stack traceback"));
    EXPECT_FALSE(app::BootStatus::finished());
    // A report of 0.98 would mean that the Lua step had completed.
    for (const auto& p : progress_) EXPECT_LT(p.fraction, 0.98f);
    bool logged = false;
    for (const auto& e : capture.Entries()) logged |= e.message.find(c.error) != std::string::npos;
    EXPECT_TRUE(logged);
  }
}

TEST_F(BootTest, LoggerSetUpThatCannotReadItsConfigurationFailsTheBootWithItsMessage) {
  const struct {
    const char* name;
    const char* logcfg;
    const char* error;
  } cases[] = {
      {"malformed", R"([{"tag": "Game", )", "Config/logcfg.json: not valid JSON"},
      {"ill-typed", R"([{"tag": 5}])", "member \"tag\" has the wrong type"},
      {"wrong target type", R"([{"tag": "Game", "targets": [{"type": 9}]}])", "not fount type:9 target."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    app::test::TempFolder content;
    // Each case works on its own copy of the full content and replaces just the logger
    // configuration, so the failure can come from nothing else and the shared folder stays
    // unchanged.
    std::filesystem::copy(CLIENT_CONTENT_DIR, content.path(), std::filesystem::copy_options::recursive);
    app::test::WriteText(content.path() / "Config/logcfg.json", c.logcfg);
    Open(content.path().string());
    ASSERT_TRUE(engine_->LoadScene("Preload"));
    ASSERT_GT(RunBoot(), 0);
    ASSERT_TRUE(app::BootStatus::failed());
    // The failure must name the step as well as carry the message of the cause.
    EXPECT_THAT(app::BootStatus::failure(), HasSubstr("LogInitStep: "));
    EXPECT_THAT(app::BootStatus::failure(), HasSubstr(c.error));
    EXPECT_FALSE(app::BootStatus::finished());
    EXPECT_TRUE(app::LuaManager::Instance()->luaAddressableFileMap.empty()) << "the scripts never load";
  }
}

TEST_F(BootTest, BattleHostRequiresTheServerMainAndRunsItsBattlesToTheEnd) {
  Open(CLIENT_CONTENT_DIR);
  // Opened before the boot and kept to the end, because the battle lines are written in frames
  // long after the boot has finished.
  LogCapture capture;
  ASSERT_TRUE(engine_->LoadScene("Preload4Server"));
  ASSERT_GT(RunBoot(), 0);
  ASSERT_TRUE(app::BootStatus::finished());
  EXPECT_EQ(app::LuaManager::Instance()->gameMainScript(), "BattleServer.Main");
  EXPECT_TRUE(progress_.empty());  // the host has no loading bar
  // The authored battles at the end play some 5,500 ticks, their replays included.
  for (int frame = 0; frame < 20000 && !app::GameEnvironment::QuitRequested(); ++frame) {
    platform::content::Catalog::Instance().Tick();
    engine_->RunFrame(1.0f / 30.0f);
  }
  EXPECT_TRUE(app::GameEnvironment::QuitRequested());
  std::vector<std::string> battleLines;
  for (const auto& e : capture.Entries()) {
    if (e.message.find("BattleStart= ") != std::string::npos || e.message.find("BattleOver= ") != std::string::npos) {
      battleLines.push_back(e.message);
    }
  }
  ASSERT_EQ(battleLines.size(), 7u);
  EXPECT_THAT(battleLines[0], HasSubstr("BattleStart= seed=7"));
  EXPECT_THAT(battleLines[1], HasSubstr("BattleOver= True seed=7 ticks=90"));
  EXPECT_THAT(battleLines[3], HasSubstr("BattleOver= True seed=11 ticks=90"));
  EXPECT_THAT(battleLines[4], HasSubstr("BattleOver= True authored pve pve isWin=true"));
  EXPECT_THAT(battleLines[5], HasSubstr("BattleOver= True authored camps camps winner=3"));
  EXPECT_THAT(battleLines[6], HasSubstr("BattleOver= True authored summon summon isWin=false"));
}

}  // namespace
