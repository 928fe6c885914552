#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/boot/StartupSteps.h"
#include "battle/world/GameDebug.h"
#include "framework/text/Log.h"
#include "platform/content/Catalog.h"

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

}  // namespace
