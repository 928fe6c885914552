#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/boot/StartupSteps.h"
#include "battle/world/GameDebug.h"
#include "framework/text/Log.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "resources/BundleManager.h"
#include "resources/ResourceManager.h"

namespace {

using GameLogic::GameDebug;

// The logger step of the secondary entry scenes points the battle's hooks at
// the logger's levels (all on with the shipped "LogLevel" 127).
TEST(GameLogInitStepTest, PointsTheBattleHooksAtTheLogger) {
  platform::content::Catalog::Instance().Open(CLIENT_CONTENT_DIR);
  std::vector<std::string> previous;
  GameDebug::debugLogger = [&](std::string_view f, std::span<const fw::FormatArg>) { previous.emplace_back(f); };
  GameDebug::warningLogger = nullptr;
  GameDebug::errorLogger = nullptr;

  app::GameLogInitStep step;
  EXPECT_EQ(step.Execute(), app::ProcedureStepStatus::Complete);  // "LogLevel" 127: every level on
  EXPECT_TRUE(GameDebug::warningLogger);
  EXPECT_TRUE(GameDebug::errorLogger);
  GameDebug::debugLogger("x", {});
  EXPECT_TRUE(previous.empty());  // replaced

  fw::Log::SetGlobalLevel(127);
  GameDebug::debugLogger = nullptr;
  GameDebug::warningLogger = nullptr;
  GameDebug::errorLogger = nullptr;
}

// The sleeping step waits its 15 s on the engine's clock, which a virtual
// clock passes at once, and then completes.
TEST(SleepStepTest, CompletesAfterItsWaitOnTheEnginesClock) {
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  const double before = engine.clock().Now();
  app::SleepStep step;
  EXPECT_EQ(step.Execute(), app::ProcedureStepStatus::Complete);
  EXPECT_DOUBLE_EQ(engine.clock().Now() - before, app::SleepStep::kSeconds);
  EXPECT_DOUBLE_EQ(app::SleepStep::kSeconds, 15.0);
}

// The resource step starts the manager's update whether or not a manifest
// was found.
TEST(ResourceStepsTest, TheManagerStepStartsTheUpdate) {
  platform::content::Catalog::Instance().Open(CLIENT_CONTENT_DIR);
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  app::ResourceManagerInitStep resources;
  EXPECT_EQ(resources.Execute(), app::ProcedureStepStatus::Complete);
  EXPECT_TRUE(res::ResourceManager::Instance()->inited());
  fw::Log::SetGlobalLevel(127);
  res::BundleManager::ResetForTests();
}

}  // namespace
