/*
 * Checks that formatted debug and error lines reach the engine log, and that warnings go to a
 * replaceable static hook instead. LogCapture collects what the engine log receives, so each test
 * makes its calls first and then compares the entries.
 */
#include "battle/world/GameDebug.h"

#include <gtest/gtest.h>

#include "platform/engine/Debug.h"

namespace GameLogic {
namespace {

using platform::engine::LogCapture;
using platform::engine::LogType;

TEST(GameDebug, DebugAndErrorGoToTheEngineLogFormatted) {
  LogCapture capture;
  GameDebug::DebugLog("{0} StartWorld ", "GameWorld");
  GameDebug::DebugLogIf(false, "hidden {0}", 1);
  GameDebug::DebugLogIf(true, "shown {0}", 2);
  GameDebug::ErrorLog("Timer.Invoke Error :{0}", "boom");
  GameDebug::ErrorLog("broken {0", 3);  // written as it stands, never raised
  const auto entries = capture.Entries();
  // Five calls come before the malformed one's entry is counted in, yet four entries result,
  // because the false condition logs nothing.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].type, LogType::Log);
  EXPECT_EQ(entries[0].message, "GameWorld StartWorld ");
  EXPECT_EQ(entries[1].message, "shown 2");
  EXPECT_EQ(entries[2].type, LogType::Error);
  EXPECT_EQ(entries[2].message, "Timer.Invoke Error :boom");
  EXPECT_EQ(entries[3].message, "broken {0");
}

TEST(GameDebug, WarningsGoToTheHookOrNowhere) {
  LogCapture capture;
  GameDebug::WarningLog("dropped {0}", 1);
  std::vector<std::string> lines;
  GameDebug::warningLogger = [&](std::string_view format, std::span<const fw::FormatArg> args) {
    lines.push_back(fw::FormatComposite(format, args));
  };
  GameDebug::WarningLog("kept {0}", 2);
  // The hook is static and holds `lines` by reference, so it must be cleared before this test
  // returns.
  GameDebug::warningLogger = nullptr;
  EXPECT_TRUE(capture.Entries().empty());
  EXPECT_EQ(lines, (std::vector<std::string>{"kept 2"}));
}

}  // namespace
}  // namespace GameLogic
