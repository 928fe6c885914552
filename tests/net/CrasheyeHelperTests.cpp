/*
 * Checks how error log entries and direct calls become crash reports. An engine entry passes
 * through the installed hook to ReportOf, which either drops it or splits it into a title and a
 * stack; the report then goes to Crasheye, where the tests read it back. Entries from other
 * threads wait in QueueEventManager until Run is called on the main thread. A registered traceback
 * function sees each report's stack first, and its failure reaches direct callers but is logged in
 * the hook.
 */
#include "net/CrasheyeHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/events/QueueEventManager.h"
#include "net/AppServices.h"
#include "net/NetLua.h"
#include "platform/crasheye/Crasheye.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/LuaEnv.h"

namespace {

using net::CrasheyeHelper;
using platform::crasheye::Crasheye;
using platform::engine::Debug;
using platform::engine::LogCapture;

// Counts entries that contain the text, not occurrences, so a text found twice in one entry counts
// once.
int Count(const LogCapture& log, std::string_view text) {
  int n = 0;
  for (const auto& e : log.Entries()) n += e.message.find(text) != std::string::npos ? 1 : 0;
  return n;
}

// The SDK with the wrapper's hook switched on, as the boot leaves it.
class CrashReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Crasheye::Reset();
    // The function is static state and may belong to an earlier test, so null clears it here and
    // again in TearDown.
    CrasheyeHelper::Register__G__TRACKBACK__(nullptr);
    auto& queue = fw::QueueEventManager::instance();
    // Drops work left by earlier tests and lifts a pause, so that a later Run handles just this
    // test's entries.
    queue.Clear();
    queue.SetIsPause(false);
    Crasheye::SetLogFunction(&CrasheyeHelper::CrasheyeLogCallback);
    CrasheyeHelper::InstallRelay();
    Crasheye::RegisterLogCallback();
  }
  void TearDown() override {
    Crasheye::Reset();
    CrasheyeHelper::Register__G__TRACKBACK__(nullptr);
    // The tests install services whose lambda refers to a local interpreter; replacing them ends
    // that reference's use after the test.
    net::AppServices::Install({});
  }
};

TEST(CrashReportHook, TurnsErrorEntriesIntoHostReports) {
  struct Row {
    const char* what;
    std::string message;
    std::string stack;
    int type;
    const char* title;  // null: no report
    std::string reportedStack;
  };
  // Types 0 and 4 give reports, while 1, 2 and 3 do not. In the first reported row the colour
  // prefix with its time goes, the title ends at the literal backslash-n, and the whole remaining
  // text serves as the stack because none was passed.
  const std::vector<Row> rows = {
      {"a warning", "w", "", 2, nullptr, ""},
      {"a plain entry", "p", "", 3, nullptr, ""},
      {"an assertion", "a", "", 1, nullptr, ""},
      {"the colour prefix goes and a literal \\n cuts", "<color=#FF3939FF>[12:00:01]</color>broke here\\nat a()",
       "", 0, "[Host Error] broke here", "broke here\\nat a()"},
      {"\\nStack:\\n cuts before the plain \\n", "bad\\nthing\\nStack:\\nat b()", "s", 0,
       "[Host Error] bad\\nthing", "s"},
      {"real line breaks do not cut", "line one\nline two", "", 4, "[Host Error] line one\nline two",
       "line one\nline two"},
      {"a cut at the very start keeps the whole text", "\\nlater", "", 0, "[Host Error] \\nlater", "\\nlater"},
      {"script errors are the scripts' own", "<color=#fff>[Game Error]</color>[Lua Error] x", "", 0, nullptr, ""},
      {"script logger errors too", "[Lua Logger Error] y", "", 4, nullptr, ""},
      {"an empty message takes the stack's first line", "", "first\nsecond", 0, "[Host Error] first",
       "first\nsecond"},
      {"a stack starting with a break is taken whole", "", "\nsecond", 0, "[Host Error] \nsecond", "\nsecond"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const auto report = CrasheyeHelper::ReportOf(row.message, row.stack, row.type);
    if (!row.title) {
      EXPECT_FALSE(report);
      continue;
    }
    ASSERT_TRUE(report);
    EXPECT_EQ(report->title, row.title);
    EXPECT_EQ(report->stackTrace, row.reportedStack);
  }
}

TEST(CrashReportHook, TrimTimeCutsTheFirstStamp) {
  // Just the first stamp goes, and the spaces around it stay: "a [_t_] b" keeps two spaces. An
  // opening mark without its end is left alone.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"[_12:00:00_]rest", "rest"}, {"a [_t_] b [_u_]", "a  b [_u_]"}, {"no stamp", "no stamp"},
      {"[_ never closed", "[_ never closed"}, {"", ""},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(CrasheyeHelper::TrimTime(in), out) << in;
}

TEST_F(CrashReportTest, ReportsWriteTheirPlusLinesAndCarryTheStackUnchangedWithoutAFunction) {
  LogCapture log;
  CrasheyeHelper::ReportLuaException("lua title", "[_1_]lua stack");
  EXPECT_EQ(Count(log, "++++++++++++++++++++++++++++"), 1);
  CrasheyeHelper::ReportHostException("host title", "[_1_]host stack");
  // The Lua report writes one entry with the plus line and the host report two more.
  EXPECT_EQ(Count(log, "++++++++++++++++++++++++++++"), 3);
  EXPECT_EQ(Count(log, "lua traceback:\n"), 1);
  EXPECT_EQ(Count(log, "Lua __G__TRACKBACK__:\n"), 2);
  const auto reports = Crasheye::Reports();
  ASSERT_EQ(reports.size(), 2u);
  // With no traceback function registered the stamp stays in the stack; the next test shows it
  // being trimmed when there is one.
  EXPECT_EQ(reports[0].stackTrace, "[_1_]lua stack");
  EXPECT_EQ(reports[0].language, "Lua");
  EXPECT_EQ(reports[1].title, "host title");
  EXPECT_EQ(reports[1].stackTrace, "[_1_]host stack");
  EXPECT_EQ(reports[1].language, "Native");
}

TEST_F(CrashReportTest, ATracebackFunctionGetsTheLabelAndTheTrimmedStack) {
  std::vector<std::string> asked;
  CrasheyeHelper::Register__G__TRACKBACK__([&asked](const std::string& source, const std::string& stack) {
    asked.push_back(source + ":" + stack);
    return "made by the scripts";
  });
  LogCapture log;
  CrasheyeHelper::ReportHostException("t", "[_9_]stack");
  CrasheyeHelper::ReportLuaException("t", "[_9_]stack");
  // The function receives a label for the source, Host or Lua, and the stack without its stamp.
  EXPECT_EQ(asked, (std::vector<std::string>{"Host:stack", "Lua:stack"}));
  EXPECT_EQ(Count(log, "Lua __G__TRACKBACK__:\nmade by the scripts"), 2);
  // The report carries the trimmed stack. The function's return value goes to the log and does not
  // replace it.
  EXPECT_EQ(Crasheye::Reports()[0].stackTrace, "stack");
}

TEST_F(CrashReportTest, AnErrorEntryOnTheMainThreadIsReportedAtOnce) {
  // The doubled backslashes put a literal backslash and n into the message, the form at which the
  // title is cut.
  Debug::LogError("<color=#FF0000FF>[Game]</color>it broke\\nStack:\\nat c()");
  Debug::LogWarning("only a warning");
  // Read without running the queue, so the report must have been made inside the LogError call
  // itself.
  const auto reports = Crasheye::Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].title, "[Host Error] it broke");
  Debug::LogException("thrown", "at d()\nat e()");
  ASSERT_EQ(Crasheye::Reports().size(), 2u);
  EXPECT_EQ(Crasheye::Reports()[1].stackTrace, "at d()\nat e()");
}

// Lua runs only on the main thread: other threads' entries wait for the queue.
TEST_F(CrashReportTest, ErrorsOfOtherThreadsAreReportedOnTheMainThread) {
  auto env = platform::lua::LuaEnv::Create();
  net::AppServices services;
  // Gives the reporting code access to an interpreter, which the worker threads must not enter
  // themselves.
  services.GetLuaEnv = [&env] { return env.get(); };
  net::AppServices::Install(services);
  constexpr int kThreads = 8, kEach = 25;
  LogCapture quiet;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) Debug::LogError("worker " + std::to_string(t) + " failed " + std::to_string(i));
    });
  }
  for (int i = 0; i < 20; ++i) CrasheyeHelper::ReportHostException("main report", "main stack");
  for (auto& w : writers) w.join();
  // The writers have all ended, yet just the 20 direct reports exist: their 200 entries are still
  // queued. Run then brings the total to 220.
  EXPECT_EQ(Crasheye::Reports().size(), 20u);
  fw::QueueEventManager::instance().Run();
  EXPECT_EQ(Crasheye::Reports().size(), 20u + kThreads * kEach);
}

TEST_F(CrashReportTest, ATracebackFunctionInLuaRaisesToScriptsAndItsFailureInTheHookIsLoggedOnce) {
  auto env = platform::lua::LuaEnv::Create();
  net::RegisterPlatformServicesLua(*env);
  net::AppServices services;
  services.GetLuaEnv = [&env] { return env.get(); };
  net::AppServices::Install(services);
  // GetLuaTraceback finds the interpreter through the installed services, so they have to be set
  // before this call.
  EXPECT_NE(CrasheyeHelper::GetLuaTraceback().find("stack traceback"), std::string::npos);

  ASSERT_TRUE(env->DoString(R"(
    net.CrasheyeHelper.Register__G__TRACKBACK__(function(source, stack) return source .. " sees " .. stack end)
    net.CrasheyeHelper.ReportLuaException("from lua", "[_t_]frames")
  )").ok());
  ASSERT_EQ(Crasheye::Reports().size(), 1u);
  // The Lua function returned "Lua sees frames", but the report keeps the plain trimmed stack.
  EXPECT_EQ(Crasheye::Reports()[0].stackTrace, "frames");

  ASSERT_TRUE(env->DoString(R"(
    net.CrasheyeHelper.Register__G__TRACKBACK__(function() error("the traceback broke") end)
    ok = pcall(net.CrasheyeHelper.ReportLuaException, "t", "s")
  )").ok());
  // A direct call passes the function's error on to its caller, so pcall returns false and no
  // report is added.
  EXPECT_FALSE(env->GetGlobal<bool>("ok").value());

  LogCapture log;
  // The same broken function now runs inside the log hook, where the error is caught. The count of
  // one failure line shows that logging the failure does not start another round of reporting.
  Debug::LogError("boom");
  EXPECT_EQ(Crasheye::Reports().size(), 1u);  // neither the entry nor the failure's own line
  EXPECT_EQ(Count(log, "CrasheyeHelper: the report failed"), 1);
  EXPECT_EQ(Count(log, "the traceback broke"), 1);
}

TEST_F(CrashReportTest, ATracebackFunctionOutlivingItsInterpreterFailsWithoutHarm) {
  auto env = platform::lua::LuaEnv::Create();
  net::RegisterPlatformServicesLua(*env);
  ASSERT_TRUE(env->DoString("net.CrasheyeHelper.Register__G__TRACKBACK__(function() return 'x' end)").ok());
  // Destroys the interpreter while the registered function, which belongs to it, is still held on
  // the host side.
  env.reset();
  // The direct call throws, whereas the LogError below must return normally and leave one line
  // about the failed report.
  EXPECT_ANY_THROW(CrasheyeHelper::ReportLuaException("t", "s"));
  LogCapture log;
  Debug::LogError("after the interpreter");
  EXPECT_TRUE(Crasheye::Reports().empty());
  EXPECT_EQ(Count(log, "CrasheyeHelper: the report failed"), 1);
}

TEST_F(CrashReportTest, ANewCrasheyeHelperObjStartsTheSdkWithItsPlaceholders) {
  // Clears the calls that SetUp recorded; SetLogFunction and RegisterLogCallback would otherwise
  // appear twice in the list.
  Crasheye::Reset();
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  platform::engine::GameObject::Create("Crasheye")->AddComponent<net::CrasheyeHelperObj>();
  engine.RunFrame(0.02f);
  std::vector<std::string> calls;
  for (const auto& call : Crasheye::Calls().Calls()) calls.push_back(call["call"]);
  // The comparison covers the whole list, so order counts: the channel is set before the start,
  // and the log hook is registered last.
  EXPECT_EQ(calls, (std::vector<std::string>{"SetChannelId", "StartInitCrasheye", "SetLogging", "SetLogFunction",
                                             "RegisterLogCallback"}));
  const auto setup = Crasheye::CurrentSetup();
  EXPECT_EQ(setup.appId, "YourAppKeyForAndroid");
  EXPECT_EQ(setup.channelId, "YourChannelIdForAndroid");
  EXPECT_EQ(setup.logLines, 100);
  EXPECT_EQ(setup.logFilter, "Engine:I *:S");
}

TEST_F(CrashReportTest, TheSdkRefusesALanguageItDoesNotKnowAndNeverRecordsTheKey) {
  EXPECT_THROW(Crasheye::SendScriptException("t", "s", "Cobol"), std::invalid_argument);
  Crasheye::StartInitCrasheye("secret-app-key");
  // Searches each recorded call in full, because the start call itself is recorded and must appear
  // without its key.
  for (const auto& call : Crasheye::Calls().Calls()) EXPECT_EQ(call.dump().find("secret-app-key"), std::string::npos);
}

}  // namespace
