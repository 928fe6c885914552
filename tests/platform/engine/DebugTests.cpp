/*
 * Checks the log from the call to the stored entry: colour tags are rendered, the severity filter
 * drops entries, a message hook hears those that pass, and a sink keeps them. LogCapture is that
 * sink for as long as it is in scope and returns its entries in order. Filter and hook are set
 * through static calls and outlast a test, so the tests that change them set them again before
 * they end.
 */
#include "platform/engine/Debug.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace platform::engine;

// The hex pairs become decimal and the alpha is dropped: FF 39 39 gives 255;57;57. Black maps to
// code 90, bright black, instead of an RGB value. A tag with five digits is left alone in both
// modes.
TEST(EngineLog, ColorTagsAreStrippedOrMappedToAnsi) {
  struct Row {
    const char* in;
    const char* plain;
    const char* ansi;
  };
  const Row rows[] = {
      {"<color=#FF3939FF>err</color>", "err", "\x1b[38;2;255;57;57merr\x1b[0m"},
      {"<color=#000000FF>t</color>", "t", "\x1b[90mt\x1b[0m"},
      {"a <color=#12345>b", "a <color=#12345>b", "a <color=#12345>b"},  // not a colour: kept as text
      {"no tags", "no tags", "no tags"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(RenderColorTags(r.in, false), r.plain);
    EXPECT_EQ(RenderColorTags(r.in, true), r.ansi);
  }
}

TEST(EngineLog, FilterDropsLessSevereEntries) {
  LogCapture capture;
  Debug::SetFilterLogType(LogType::Warning);
  Debug::Log("plain");
  Debug::LogWarning("warn");
  Debug::LogError("error");
  Debug::SetFilterLogType(LogType::Error);
  Debug::LogWarning("warn2");
  Debug::LogError("error2");
  // The filter stays set after the test, so it is moved off Error here; otherwise plain messages
  // logged by later tests in the same process would be dropped.
  Debug::SetFilterLogType(LogType::Exception);
  auto e = capture.Entries();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].message, "warn");
  EXPECT_EQ(e[1].message, "error");
  EXPECT_EQ(e[2].message, "error2");
}

TEST(EngineLog, CaptureRestoresThePreviousSink) {
  LogCapture outer;
  {
    LogCapture inner;
    Debug::Log("inner");
    EXPECT_EQ(inner.Entries().size(), 1u);
  }
  Debug::Log("outer");
  // One entry, not two: while the inner capture was in scope it took the messages alone, and its
  // destructor put the outer one back.
  auto e = outer.Entries();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].message, "outer");
}

// The hook runs outside the log's lock, so what it logs itself is written too.
TEST(EngineLog, TheMessageHookSeesEachPassingEntryAndMayLog) {
  // Static, because the hook is a lambda without captures and can reach only such variables. It is
  // cleared first in case the test runs more than once in a process.
  static std::vector<std::string> seen;
  seen.clear();
  LogCapture capture;
  Debug::SetMessageHook([](std::string_view message, std::string_view stack, LogType type) {
    seen.push_back(std::to_string(static_cast<int>(type)) + ":" + std::string(message) + "|" + std::string(stack));
    // The nested Log calls the hook again. That ends after one level because its text is not
    // "error". The entry is noted before the nested call, so "error" stands ahead of "from the
    // hook".
    if (message == "error") Debug::Log("from the hook");
  });
  Debug::LogError("error");
  Debug::LogException("thrown", "at a()");
  Debug::SetMessageHook(nullptr);
  Debug::LogError("unheard");
  EXPECT_EQ(seen, (std::vector<std::string>{"0:error|", "3:from the hook|", "4:thrown|at a()"}));
  const auto e = capture.Entries();
  // The four are error, from the hook, thrown and unheard. The last one is still written, as
  // removing the hook does not affect the sink. A stack trace is joined to its message by a line
  // break.
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[2].message, "thrown\nat a()");
}

}  // namespace
