/*
 * Exercises the small framework utilities one by one: reference counting, MD5, regular
 * expressions, host lookup, the tick count, the shared buffer, step timing and workflows. Tables
 * of inputs and expected results drive the MD5 and regex checks. Tests that look at log output
 * construct a LogCapture before the code that logs and read its entries afterwards. The workflow
 * tests run jobs on other threads, so they poll until a state is reached and check only values
 * that can no longer change.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "framework/Common.h"
#include "framework/text/GlobalShare.h"
#include "framework/data/Md5.h"
#include "framework/text/RegexHelper.h"
#include "framework/containers/SimpleRefCounter.h"
#include "framework/tasks/TimerWatcher.h"
#include "framework/tasks/Workflow.h"
#include "platform/engine/Debug.h"

namespace {

using platform::engine::LogCapture;

// OnZeroRef only counts here, so the object can live on the stack and still be inspected after its
// last release.
struct CountingRef : fw::SimpleRefCounter {
  int zeros = 0;
  void OnZeroRef() override { ++zeros; }
};

TEST(SimpleRefCounter, ZeroCallbackOnceOnTheLastRelease) {
  CountingRef ref;
  ref.Retain();
  ref.Retain();
  ref.Release();
  EXPECT_EQ(ref.zeros, 0);
  ref.Release();
  EXPECT_EQ(ref.zeros, 1);
  EXPECT_EQ(ref.RefCount(), 0);
}

TEST(SimpleRefCounter, ReleaseBelowZeroIsLoggedAndClamped) {
  LogCapture log;
  CountingRef ref;
  // Releasing at 0 leaves the count at 0 and does not call OnZeroRef. The Retain and Release that
  // follow go 0, 1, 0 and account for the single callback; from -1 they would go 0, -1.
  ref.Release();
  EXPECT_EQ(ref.RefCount(), 0);
  ref.Retain();
  ref.Release();
  EXPECT_EQ(ref.zeros, 1) << "the count came back from 0, not from -1";
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_NE(log.Entries()[0].message.find("SimpleRefCounter.Release"), std::string::npos);
}

struct Md5Case {
  const char* text;
  const char* digest;
};

// Digests are in uppercase, the form GetMD5 returns. In the last row the literal is split before
// "b" because a hex escape takes every hex digit that follows, and b is one.
const Md5Case kRfc1321[] = {
    {"", "D41D8CD98F00B204E9800998ECF8427E"},
    {"a", "0CC175B9C0F1B6A831C399E269772661"},
    {"abc", "900150983CD24FB0D6963F7D28E17F72"},
    {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
    {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57EDF4A22BE3C955AC49DA2E2107B67A"},
    {"a\xC3\xA9\xE2\x82\xAC" "b", "5C04ABB6B0CAB26B9DF5BAA55E1A21D7"},  // "a??b": one '?' per character
};

TEST(Md5, TextDigestsMatchTheReferenceVectors) {
  for (const Md5Case& c : kRfc1321) EXPECT_EQ(fw::Md5::GetMD5(c.text), c.digest) << c.text;
}

TEST(Md5, FileDigestIsTheTextDigestInLowercase) {
  // The process id keeps test processes running side by side from sharing one file.
  const auto path = std::filesystem::temp_directory_path() / ("md5_message_digest_" + std::to_string(::getpid()));
  // The stream is a temporary that closes at the end of this statement, so the text is on file
  // before it is hashed.
  std::ofstream(path, std::ios::binary) << "message digest";
  EXPECT_EQ(fw::Md5::GetMD5HashFromFile(path.string()), "f96b697d7cb7938d525a2f31aaf161d0");
  std::filesystem::remove(path);
  try {
    fw::Md5::GetMD5HashFromFile(path.string());
    FAIL() << "a missing file must raise";
  } catch (const std::runtime_error& e) {
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(std::string(e.what()).rfind("GetMD5HashFromFile() fail,error:", 0), 0u) << e.what();
  }
}

struct RegexCase {
  const char* input;
  const char* pattern;
  fw::RegexOptions options;
  bool match;
};

// Most rows come in pairs that differ only in the option, so a failure points at that option. The
// accented row needs case folding by character: its capital and small letters differ in their
// second UTF-8 byte.
const RegexCase kRegexCases[] = {
    {"Hello World", "world", fw::RegexOptions::IgnoreCase, true},
    {"Hello World", "world", fw::RegexOptions::None, false},
    {"line1\nline2", "^line2$", fw::RegexOptions::None, false},
    {"line1\nline2", "^line2$", fw::RegexOptions::Multiline, true},
    {"a\nb", "a.b", fw::RegexOptions::None, false},
    {"a\nb", "a.b", fw::RegexOptions::Singleline, true},
    {"abc", "a b c", fw::RegexOptions::IgnorePatternWhitespace, true},
    {"\xC3\x89T\xC3\x89", "^\xC3\xA9t\xC3\xA9$", fw::RegexOptions::IgnoreCase, true},
    {"", "^$", fw::RegexOptions::None, true},
};

TEST(RegexPattern, ReplacesEveryMatchCaseSensitiveByDefault) {
  const fw::RegexPattern upper("[A-Z]+");
  EXPECT_EQ(upper.Replace("aBCdE", "_"), "a_d_");
  EXPECT_EQ(upper.Replace("aBCdE", [](std::string_view m) { return "<" + std::string(m) + ">"; }), "a<BC>d<E>");
  EXPECT_EQ(fw::RegexPattern("^_+").Replace("__a__", ""), "a__") << "the anchor holds at the start only";
  // x* matches empty before a, before é and at the end, which gives three dashes. A step of one
  // byte would put a fourth inside the two bytes of é.
  EXPECT_EQ(fw::RegexPattern("x*").Replace("aé", "-"), "-a-é-") << "empty matches step over whole characters";
  EXPECT_TRUE(fw::RegexPattern("b").IsMatch("abc"));
  EXPECT_THROW(fw::RegexPattern("("), std::invalid_argument);
}

TEST(CompiledRegex, AMatchPastItsLimitGivesNoVerdictAndABadPatternNoCode) {
  std::string error;
  EXPECT_EQ(fw::CompiledRegex::Compile("(", fw::RegexOptions::None, &error), nullptr);
  EXPECT_NE(error.find("\"(\""), std::string::npos) << error;
  auto keys = fw::CompiledRegex::Compile("_Step$|^buff_");
  ASSERT_TRUE(keys);
  EXPECT_EQ(keys->Search("Hero_Step"), fw::CompiledRegex::Result::Match);
  EXPECT_EQ(keys->Search("Step_Hero"), fw::CompiledRegex::Result::NoMatch);
  EXPECT_EQ(keys->Search("buff_up"), fw::CompiledRegex::Result::Match) << "the match data is reused";
  // The last argument is the match limit. The nested repeats can split 40 letters in exponentially
  // many ways before the "!" rules each one out, so the search hits 1000 before it can answer
  // NoMatch.
  auto runaway = fw::CompiledRegex::Compile("(a+)+$", fw::RegexOptions::None, nullptr, 1000);
  ASSERT_TRUE(runaway);
  EXPECT_EQ(runaway->Search(std::string(40, 'a') + "!"), fw::CompiledRegex::Result::LimitReached);
}

TEST(RegexHelper, MatchesAnywhereWithTheGivenOptions) {
  for (const RegexCase& c : kRegexCases) {
    EXPECT_EQ(fw::RegexHelper::IsMatch(c.input, c.pattern, c.options), c.match) << c.input << " ~ " << c.pattern;
  }
  EXPECT_TRUE(fw::RegexHelper::IsMatch("Hello World", "WORLD")) << "the plain form ignores case";
  EXPECT_THROW(fw::RegexHelper::IsMatch("x", "("), std::invalid_argument);
}

TEST(Common, DottedQuadsPassUnchangedAndUnknownHostsGiveEmpty) {
  EXPECT_EQ(fw::Common::DnsGetIp("10.0.0.1"), "10.0.0.1");
  EXPECT_EQ(fw::Common::DnsGetIp("10.0.0.1:8080"), "10.0.0.1:8080");
  EXPECT_EQ(fw::Common::DnsGetIp("host-10.0.0.1-x"), "host-10.0.0.1-x");
  // The .invalid domain is reserved, so no real host can bear this name.
  EXPECT_EQ(fw::Common::DnsGetIp("no-such-host.invalid"), "");
  EXPECT_EQ(fw::Common::DnsGetIp(""), "");
  const std::string local = fw::Common::DnsGetIp("localhost");
  // Which loopback address comes first depends on how the machine is set up.
  EXPECT_TRUE(local == "127.0.0.1" || local == "::1") << local;
}

TEST(Common, TickCountStartsNearZeroAndGrows) {
  const std::int32_t first = fw::Common::TickCount();
  EXPECT_GE(first, 0);
  EXPECT_LT(first, 60000);
  EXPECT_GE(fw::Common::TickCount(), first);
}

TEST(GlobalShare, OneBufferWithRoomForShortTexts) {
  std::string& buffer = fw::GlobalShare::shareStringBuilder();
  // Equal addresses mean that callers share one buffer, so text left in it by one is visible to
  // the next.
  EXPECT_EQ(&buffer, &fw::GlobalShare::shareStringBuilder());
  EXPECT_GE(buffer.capacity(), 4096u);
}

TEST(TimerWatcher, LogsTheStepOnceWhenDisposed) {
  LogCapture log;
  {
    fw::TimerWatcher watch("load");
    // The end of the scope disposes a second time through the destructor, which is why the entries
    // are read only after the block.
    watch.Dispose();
  }
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 1u) << "disposing twice writes once";
  EXPECT_EQ(entries[0].type, platform::engine::LogType::Log);
  EXPECT_TRUE(std::regex_match(entries[0].message, std::regex(R"(<b>load</b> step cost time:<b>\d+\(ms\)</b>)")))
      << entries[0].message;
}

TEST(Workflow, EmptyWorkflowReportsZeroThenDone) {
  fw::Workflow flow;
  // The order of these checks matters: the first Progress answers 0 although IsDone holds right
  // after it, and the next answers 1.
  EXPECT_EQ(flow.Progress(), 0.0f);
  EXPECT_TRUE(flow.IsDone);
  EXPECT_EQ(flow.Progress(), 1.0f);
}

TEST(Workflow, ProgressCountsFinishedJobs) {
  // Declared before the workflow, so it outlives the object whose job reads it by reference.
  std::atomic<bool> release{false};
  fw::Workflow flow;
  flow.AddJob([] {});
  const std::int32_t waiting = flow.AddJob([&] {
    while (!release.load()) std::this_thread::yield();
  });
  EXPECT_NE(waiting, 0);
  // The quick job ends on its own; the other waits for the release.
  while (flow.Progress() < 0.5f) std::this_thread::yield();
  // One of two jobs has finished, 1 / 2 = 0.5, and the other cannot end before the release, so the
  // value is stable.
  EXPECT_EQ(flow.Progress(), 0.5f);
  EXPECT_FALSE(flow.IsDone);
  release = true;
  while (!flow.IsDone) flow.Progress();
  EXPECT_EQ(flow.Progress(), 1.0f);
}

TEST(Workflow, FailedJobIsReportedNotCountedAsDone) {
  LogCapture log;
  fw::Workflow flow;
  flow.AddJob([] {});
  const std::int32_t failing = flow.AddJob([] { throw std::runtime_error("disk full"); });
  // The bounded loop turns a fault that never shows into a failed assertion instead of a hang.
  for (int i = 0; i < 1000000 && !flow.IsFaulted(); ++i) std::this_thread::yield();
  ASSERT_TRUE(flow.IsFaulted());
  // The other job runs on its own thread and may still be going.
  float progress = 0.0f;
  for (int i = 0; i < 1000000 && progress < 0.5f; ++i) {
    progress = flow.Progress();
    std::this_thread::yield();
  }
  // The failed job still counts in the total but not as finished: 1 of 2.
  EXPECT_EQ(flow.Progress(), 0.5f);
  EXPECT_FALSE(flow.IsDone);
  const auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 1u) << "logged once, however often progress is polled";
  EXPECT_NE(entries[0].message.find("disk full"), std::string::npos);
  // Taking the failed job out leaves 1 of 1, so the workflow can complete.
  flow.RemoveJob(failing);
  EXPECT_EQ(flow.Progress(), 1.0f);
  EXPECT_TRUE(flow.IsDone);
}

}  // namespace
