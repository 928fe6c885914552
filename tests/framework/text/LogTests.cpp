// The logger's state is process-wide: tests that change the global level put it
// back, and the one that needs a fresh process skips itself otherwise.
#include "framework/text/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "platform/engine/Debug.h"
#include "platform/native/CommonLibrary.h"

namespace {

using platform::engine::LogCapture;
namespace engine = platform::engine;

// Puts every level back on when a test that changed the global level ends.
struct LevelGuard {
  // Runs on an early return from a failed ASSERT too. It leaves 127 and not the initial 0, so the
  // fresh-process test skips itself if it comes later.
  ~LevelGuard() { fw::Log::SetGlobalLevel(127); }
};

TEST(Log, EveryLevelIsOnBeforeTheFirstGlobalLevel) {
  // Level 0 is the state before any SetGlobalLevel call, and fetching a handle must not change it,
  // as the second check of Level shows.
  if (fw::Log::Level() != 0) GTEST_SKIP() << "needs a process in which no level was set yet";
  LogCapture capture;
  ASSERT_NE(fw::Log::Trace(), nullptr);
  EXPECT_EQ(fw::Log::Level(), 0);
  fw::Log::Trace()->Put("hello {0}", 1);
  auto entries = capture.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].message.find("[Game] [Trace] >hello 1"), std::string::npos);
}

TEST(Log, GlobalLevelSwitchesHandlesAndEngineFilter) {
  struct Row {
    int level;
    bool on[6];  // Trace, Debug, Info, Warn, Error, Fatal
    engine::LogType filter;
  };
  // The level acts as a threshold and not as a mask: 33 contains the bit of 32, yet it lies above
  // Fatal's 32 and switches all six handles off. 0 and 127 are the exceptions that switch all of
  // them on. The engine filter follows more coarsely, with Error for each row from 16 upwards
  // except 127.
  const Row rows[] = {
      {4, {false, false, true, true, true, true}, engine::LogType::Exception},
      {8, {false, false, false, true, true, true}, engine::LogType::Warning},
      {16, {false, false, false, false, true, true}, engine::LogType::Error},
      {100, {false, false, false, false, false, false}, engine::LogType::Error},
      {0, {true, true, true, true, true, true}, engine::LogType::Exception},
      {127, {true, true, true, true, true, true}, engine::LogType::Exception},
      {33, {false, false, false, false, false, false}, engine::LogType::Error},
      {32, {false, false, false, false, false, true}, engine::LogType::Error},
  };
  LevelGuard guard;
  for (const Row& r : rows) {
    fw::Log::SetGlobalLevel(r.level);
    EXPECT_EQ(fw::Log::Level(), r.level);
    // The handles are fetched again for each row, because a switched-off level is expressed as a
    // null handle.
    const bool present[6] = {fw::Log::Trace() != nullptr, fw::Log::Debug() != nullptr, fw::Log::Info() != nullptr,
                             fw::Log::Warn() != nullptr,  fw::Log::Error() != nullptr, fw::Log::Fatal() != nullptr};
    const bool byTag[6] = {fw::Log::TraceByTag() != nullptr, fw::Log::DebugByTag() != nullptr,
                           fw::Log::InfoByTag() != nullptr,  fw::Log::WarnByTag() != nullptr,
                           fw::Log::ErrorByTag() != nullptr, fw::Log::FatalByTag() != nullptr};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(present[i], r.on[i]) << "level " << r.level << " handle " << i;
      EXPECT_EQ(byTag[i], r.on[i]) << "level " << r.level << " by-tag handle " << i;
    }
    EXPECT_EQ(engine::Debug::FilterLogType(), r.filter) << "level " << r.level;
  }
}

TEST(Log, SwitchedOffLevelEvaluatesNothing) {
  LevelGuard guard;
  fw::Log::SetGlobalLevel(16);
  int evaluated = 0;
  auto expensive = [&] { return ++evaluated; };
  // At level 16 Info() is null, so the whole Put call is skipped together with its arguments.
  // Passing expensive() to an unconditional call would run it even when nothing is written.
  if (auto* log = fw::Log::Info()) log->Put("{0}", expensive());
  EXPECT_EQ(evaluated, 0);
}

TEST(Log, LineFormsWithAndWithoutTime) {
  const fw::FormatArg five[] = {5};
  EXPECT_EQ(fw::LogManager::LogFormat("Tag", fw::LogType::Warn, "v={0}", five), "[Tag] [Warn] >v=5");
  // An empty argument list leaves the text unparsed, so {braces}, which is no valid index, does no
  // harm.
  EXPECT_EQ(fw::LogManager::LogFormat("Tag", fw::LogType::Info, "{0} {braces}", {}), "[Tag] [Info] >{0} {braces}");
  // The clock moves, so just the shape of the stamp is matched; regex_match has to cover the whole
  // line, which also rules out extra text around it.
  std::regex timed(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \[Tag\] \[Error\] >v=5)");
  EXPECT_TRUE(std::regex_match(fw::LogManager::LogFormat2Time("Tag", fw::LogType::Error, "v={0}", five), timed));
}

TEST(Log, MalformedFormatIsWrittenRawWithItsArguments) {
  LogCapture capture;
  // The missing brace after {0 makes the format unreadable. The call must not throw or lose data,
  // so the raw text is written with the argument values behind it. Info() is used without a null
  // check, which relies on earlier tests having put the level back.
  EXPECT_NO_THROW(fw::Log::Info()->Put("broken {0 and {1}", 7, "x"));
  auto entries = capture.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].message.find(">broken {0 and {1} (args: 7 x)"), std::string::npos) << entries[0].message;
}

TEST(Log, ConsoleTargetColoursByLevelAndPicksTheEntryKind) {
  struct Row {
    fw::LogType type;
    engine::LogType entry;
    const char* color;
  };
  // Fatal goes out as a plain Log entry, not as an Error. The value 64 matches none of the named
  // types and falls back to a plain entry in Trace's colour.
  const Row rows[] = {
      {fw::LogType::Trace, engine::LogType::Log, "#000000FF"},   {fw::LogType::Debug, engine::LogType::Log, "#e4e600FF"},
      {fw::LogType::Info, engine::LogType::Log, "#00FF4DFF"},    {fw::LogType::Warn, engine::LogType::Warning, "#FFBB00FF"},
      {fw::LogType::Error, engine::LogType::Error, "#FF3939FF"}, {fw::LogType::Fatal, engine::LogType::Log, "#FF0000FF"},
      {static_cast<fw::LogType>(64), engine::LogType::Log, "#000000FF"},
  };
  for (const Row& r : rows) {
    LogCapture capture;
    // Calls the target directly, so no logger, tag or line prefix takes part and the message is
    // just the coloured text.
    fw::ConsoleTarget().OutputLog(r.type, "line");
    auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, r.entry);
    EXPECT_EQ(entries[0].message, std::string("<color=") + r.color + ">line</color>");
  }
}

// Gives each test a temporary file root with a Config folder, into which Write puts the
// configuration that Init reads. TearDown removes the files but not the loggers registered from
// them, so the tests use tags of their own and compare with the tags present before.
class LogConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    root_ = std::filesystem::temp_directory_path() / ("logcfg_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "Config");
    platform::native::SetFileRoot(root_);
  }
  void TearDown() override {
    platform::native::SetFileRoot({});
    std::filesystem::remove_all(root_);
  }
  // The temporary stream closes at the end of the statement, so the file is complete before Init
  // reads it. Opening it truncates, so a second Write replaces the first text.
  void Write(const std::string& text) { std::ofstream(root_ / "Config" / "logcfg.json") << text; }

  std::filesystem::path root_;
};

TEST_F(LogConfig, MissingFileAddsNothing) {
  auto before = fw::LogManager::LoggerTags();
  EXPECT_NO_THROW(fw::LogManager::Init());
  EXPECT_EQ(fw::LogManager::LoggerTags(), before);
}

TEST_F(LogConfig, FirstElementOfATagWinsAndSecondInitAddsNothing) {
  // Both elements share a tag but differ in mask and number of targets, so the checks for Info and
  // one target tell which of them was kept.
  Write(R"([{"tag":"CfgNet","type":4,"showTime":false,"enable":true,"targets":[{"type":1}]},
            {"tag":"CfgNet","type":127,"showTime":true,"enable":true,"targets":[{"type":1},{"type":2,"path":"a"}]}])");
  fw::LogManager::Init();
  auto net = fw::LogManager::GetLogger("CfgNet");
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(net->Type, fw::LogType::Info);
  EXPECT_EQ(net->TargetCount(), 1u);
  fw::LogManager::Init();
  // The same pointer shows that a second Init keeps the existing logger and does not build an
  // equal one.
  EXPECT_EQ(fw::LogManager::GetLogger("CfgNet"), net);

  LogCapture capture;
  // Of these three lines one arrives: Debug is outside the logger's mask of 4, and a tag without a
  // logger drops its line silently.
  fw::Log::InfoByTag()->Put("CfgNet", "up {0}", 1);
  fw::Log::DebugByTag()->Put("CfgNet", "not in the mask");
  fw::Log::InfoByTag()->Put("Nobody", "no such tag");
  auto entries = capture.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].message, "<color=#00FF4DFF>[CfgNet] [Info] >up 1</color>");
}

TEST_F(LogConfig, DisabledLoggerWritesNothing) {
  Write(R"([{"tag":"Quiet","type":127,"enable":false,"targets":[{"type":1}]}])");
  fw::LogManager::Init();
  // The logger is registered although disabled, and its mask of 127 lets Error through, so the
  // enable flag alone keeps the line back.
  ASSERT_NE(fw::LogManager::GetLogger("Quiet"), nullptr);
  LogCapture capture;
  fw::Log::ErrorByTag()->Put("Quiet", "hidden");
  EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(LogConfig, UnknownTargetTypeFailsAndKeepsEarlierLoggers) {
  // Loggers are registered one by one in file order: A is in place when B fails on type 9, and C
  // is not reached.
  Write(R"([{"tag":"A","type":127,"enable":true,"targets":[{"type":1}]},
            {"tag":"B","type":127,"enable":true,"targets":[{"type":9}]},
            {"tag":"C","type":127,"enable":true,"targets":[]}])");
  try {
    fw::LogManager::Init();
    FAIL() << "expected a failure";
  } catch (const fw::ConfigError& e) {
    EXPECT_STREQ(e.what(), "not fount type:9 target.");
  }
  EXPECT_NE(fw::LogManager::GetLogger("A"), nullptr);
  EXPECT_EQ(fw::LogManager::GetLogger("B"), nullptr);
  EXPECT_EQ(fw::LogManager::GetLogger("C"), nullptr);
}

TEST_F(LogConfig, RemoteTargetIsRefusedAndTheRestLoads) {
  // Unlike the unknown type 9, type 3 does not end the load. That target is left out with one
  // error entry, and the console target beside it stays usable.
  Write(R"([{"tag":"R","type":127,"enable":true,"targets":[{"type":3,"url":"http://example.invalid"},{"type":1}]},
            {"tag":"After","type":127,"enable":true,"targets":[{"type":1}]}])");
  LogCapture capture;
  EXPECT_NO_THROW(fw::LogManager::Init());
  auto r = fw::LogManager::GetLogger("R");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->TargetCount(), 1u);
  EXPECT_NE(fw::LogManager::GetLogger("After"), nullptr);
  // Taken before the last Put below, so that line does not count towards the single entry.
  auto entries = capture.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].type, engine::LogType::Error);
  EXPECT_NE(entries[0].message.find("remote log target"), std::string::npos);
  EXPECT_NO_THROW(fw::Log::InfoByTag()->Put("R", "still writes"));
}

TEST_F(LogConfig, BadShapesFailWithTheFileNamed) {
  // In order: cut-off JSON, an object where an array is needed, a tag that is a number, and
  // targets that are not an array.
  for (const char* text : {"{", R"({"tag":"x"})", R"([{"tag":5}])", R"([{"tag":"x","targets":{}}])"}) {
    Write(text);
    try {
      fw::LogManager::Init();
      // ADD_FAILURE lets the loop go on to the other texts, where FAIL would leave the test.
      ADD_FAILURE() << "expected a failure for " << text;
    } catch (const fw::ConfigError& e) {
      EXPECT_NE(std::string(e.what()).find("Config/logcfg.json"), std::string::npos) << e.what();
    }
  }
}

TEST(Log, DefaultTagInConfigIsRefusedOnceTheDefaultLoggerExists) {
  // Has to come first: it puts the Game tag in place, so the configured element with type 1 and
  // enable false counts as a duplicate and changes nothing.
  fw::Log::GetDefaultLogger();
  fw::LogManager::InitFromText(R"([{"tag":"Game","type":1,"enable":false,"targets":[]}])", "inline");
  auto logger = fw::LogManager::GetLogger("Game");
  ASSERT_NE(logger, nullptr);
  EXPECT_EQ(logger->Type, fw::LogType::All);
  EXPECT_TRUE(logger->Enable);
}

// Runs under the sanitizer build too: eight writers against registration and level changes.
TEST(Log, WritersOnManyThreadsStayConsistent) {
  LevelGuard guard;
  std::atomic<int> written{0};
  fw::LogManager::AddLogger(std::make_shared<fw::Logger>("Threads", fw::LogType::All, false));
  {
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([t, &written] {
        for (int i = 0; i < 200; ++i) {
          // The handle is fetched on each pass while the main thread switches levels. Both levels
          // used, 4 and 127, leave Info and Warn on.
          if (auto* log = fw::Log::Info()) log->Put("thread {0} line {1}", t, i);
          if (auto* log = fw::Log::WarnByTag()) log->Put("Threads", "{0}", i);
          // Counts finished passes and not written lines, so 8 * 200 gives 1600 whatever the level
          // was.
          ++written;
        }
      });
    }
    for (int i = 0; i < 50; ++i) {
      fw::Log::SetGlobalLevel(i % 2 == 0 ? 4 : 127);
      fw::LogManager::GetDefaultLogger("Tag" + std::to_string(i));
    }
    // Joining before the entries are read means no writer is still adding to them, and that
    // written, captured by reference, outlives its users.
    for (auto& t : threads) t.join();
    // rfind with position 0 is a starts-with test; a line torn or mixed by another thread could
    // lack the colour prefix at its start.
    for (const auto& e : capture.Entries()) EXPECT_EQ(e.message.rfind("<color=", 0), 0u);
  }
  EXPECT_EQ(written.load(), 1600);
}

}  // namespace
