/*
 * Checks how game exceptions are raised, logged and sorted by severity. Throw logs and then
 * raises, Process only logs, and SubmitException raises again whatever is not a minor game
 * exception. LogCapture gathers what was written in its scope, so it is created before the calls
 * it observes.
 */
#include "framework/VT_Exceptions.h"

#include <gtest/gtest.h>

#include "framework/Def.h"
#include "framework/text/Log.h"
#include "platform/engine/Debug.h"

namespace {

using platform::engine::LogCapture;
using Level = VT_Exceptions::ErrorLevel;

TEST(VT_Exceptions, ThrowLogsThenRaisesANormalGameException) {
  LogCapture capture;
  try {
    VT_Exceptions::Throw("x");
    // Reached only if Throw returns, which it must not do.
    FAIL();
  } catch (const VT_Exceptions::VT_GameException& e) {
    EXPECT_STREQ(e.what(), "x");
    EXPECT_EQ(e.Level, Level::Normal);
    EXPECT_EQ(e.ErrorCode, 0u);
  }
  auto entries = capture.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].message.find("[Error] >x  VT_Exceptions+VT_GameException"), std::string::npos);
}

TEST(VT_Exceptions, ErrorLevelOffStillRaisesAndProcessIsSilent) {
  fw::Log::SetGlobalLevel(32);
  LogCapture capture;
  EXPECT_THROW(VT_Exceptions::Throw("quiet {0}", 7u, Level::Critical), VT_Exceptions::VT_GameException);
  VT_Exceptions::Process(std::runtime_error("ignored"));
  EXPECT_TRUE(capture.Entries().empty());
  // The level is global, so without this later tests that expect a log entry would find none.
  fw::Log::SetGlobalLevel(127);
}

TEST(VT_Exceptions, ProcessWritesTheMessageAsIs) {
  LogCapture capture;
  // The text is data and not a format, so {0} must come through unchanged.
  VT_Exceptions::Process(std::runtime_error("braces {0} stay"));
  auto entries = capture.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].message.find(">braces {0} stay"), std::string::npos);
}

TEST(VT_Exceptions, SubmitAbsorbsOnlyMinorGameExceptions) {
  auto game = [](Level l) { return std::make_exception_ptr(VT_Exceptions::VT_GameException("g", l)); };
  EXPECT_NO_THROW(VT_Exceptions::SubmitException(game(Level::Trivial)));
  EXPECT_NO_THROW(VT_Exceptions::SubmitException(game(Level::Normal)));
  EXPECT_THROW(VT_Exceptions::SubmitException(game(Level::Critical)), VT_Exceptions::VT_GameException);
  // An exception of a foreign type has no level and is raised again with its own type.
  EXPECT_THROW(VT_Exceptions::SubmitException(std::make_exception_ptr(std::logic_error("l"))), std::logic_error);
}

TEST(Def, FixedPointConstants) {
  EXPECT_EQ(Def::GAME_MSPF_R.Raw(), 660000);
  EXPECT_EQ(Def::DIRECTION_TOLERANCE.Raw(), 3);
  EXPECT_EQ(Def::ID_MASK, 0xF0000000000LL);
}

}  // namespace
