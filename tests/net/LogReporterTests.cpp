#include "net/LogReporter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/text/Base64.h"
#include "net/AppServices.h"
#include "net/ReportJson.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/Time.h"
#include "platform/web/WebRequest.h"
#include "support/HttpFileServer.h"
#include "support/TempFolder.h"

namespace {

using Network::Util::BehaviourReportStruct;
using Network::Util::LogReporter;
using Network::Util::LogReportStruct;
using Network::Util::WriteRecord;
using platform::engine::Debug;
using platform::engine::Engine;
using platform::engine::Time;
using platform::engine::VirtualClock;
using platform::web::WebTransfers;
using test::HttpFileServer;

std::string Json(const LogReportStruct& item) {
  std::string out;
  WriteRecord(item, &out);
  return out;
}

TEST(ReportRecords, GoldenTextsKeepTheKeyOrderAndTypes) {
  LogReportStruct log{100, -7, "android", "dev", "1.2", "line \"1\"\n", "T"};
  EXPECT_EQ(Json(log),
            R"({"logtype":100,"userid":-7,"platform":"android","deviceuuid":"dev","clientversion":"1.2",)"
            R"("message":"line \"1\"\n","title":"T"})");
  BehaviourReportStruct behaviour;
  behaviour.aid = 5;
  behaviour.uid = 9000000000;
  behaviour.curlevel = 3;
  behaviour.actionid = 4;
  behaviour.onlinetime = 60;
  behaviour.gametime = 61;
  behaviour.f = {"a", "b"};
  std::string out;
  WriteRecord(behaviour, &out);
  EXPECT_EQ(out, R"({"logtype":1,"type":1,"serverid":1,"aid":5,"uid":9000000000,"curlevel":3,"actionid":4,)"
                 R"("onlinetime":60,"gametime":61,"f":["a","b"]})");
}

TEST(ReportRecords, CountsUtf16UnitsAndMendsInvalidUtf8) {
  struct Case {
    std::string text;
    std::string written;
    std::size_t units;
  };
  const Case cases[] = {
      {"a", "\"a\"", 3},
      {"\xC3\xA9", "\"\xC3\xA9\"", 3},                        // é: one unit
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\"", 4},        // an emoji: two
      {"\xFF", "\"\xEF\xBF\xBD\"", 3},                        // invalid byte
      {"\xE2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\"", 4},        // cut sequence
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"", 5},  // a surrogate
      {std::string("\x01", 1), "\"\\u0001\"", 8},
  };
  for (const Case& c : cases) {
    std::string out;
    net::JsonRecordWriter w(&out);
    w.String(c.text);
    EXPECT_EQ(out, c.written) << c.text;
    EXPECT_EQ(w.units(), c.units) << c.text;
    net::JsonRecordWriter count(nullptr);
    count.String(c.text);
    EXPECT_EQ(count.units(), c.units);
  }
}

struct LogCapture {
  LogCapture() {
    Debug::SetSink([this](platform::engine::LogType, std::string_view line) {
      lines.emplace_back(line);
      times.push_back(Time::unscaledTime());
    });
  }
  ~LogCapture() { Debug::SetSink({}); }
  int Count(std::string_view part) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;
  std::vector<float> times;
};

class LogReporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::engine::Application::SetPaths({folder.path().string(), (folder.path() / "persist").string(), "", ""});
    std::filesystem::create_directories(folder.path() / "persist");
    platform::engine::SystemInfo::ResetForTests();
    engine = std::make_unique<Engine>(std::make_unique<VirtualClock>());
  }
  void TearDown() override {
    engine.reset();
    net::AppServices::Install({});
    WebTransfers::SetLimits({});
  }
  void UseAddress(std::string url) {
    net::AppServices services;
    services.GetLogReporterAddress = [url] { return url; };
    net::AppServices::Install(std::move(services));
  }
  // Frames of `step` seconds until `done` or the wall-clock limit.
  template <class F>
  bool Pump(F done, float step = 0.25f, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      WebTransfers::Tick();
      // Virtual time stands still while a request is on the wire, so that the
      // waits between requests read as the reporter's own however slow the
      // machine is (the transfer limits run on the wall clock).
      engine->RunFrame(WebTransfers::InFlight() > 0 ? 0.f : step);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  std::vector<std::string> Puts(const HttpFileServer& server) {
    std::vector<std::string> out;
    for (const auto& r : server.Requests())
      if (r.method == "PUT") {
        bool ok = false;
        out.push_back(HttpFileServer::DecodeGzipBase64(r.body, &ok));
        EXPECT_TRUE(ok);
      }
    return out;
  }
  std::string Record(std::string title, std::string message) {
    LogReportStruct item{100, 0, "android", platform::engine::SystemInfo::deviceUniqueIdentifier(),
                         platform::engine::Application::version(), std::move(message), std::move(title)};
    return Json(item);
  }

  app::test::TempFolder folder;
  std::unique_ptr<Engine> engine;
};

TEST_F(LogReporterTest, JoinsRecordsAndRollsAFullBatchOver) {
  LogReporter* reporter = LogReporter::Instance();
  ASSERT_NE(reporter, nullptr);
  reporter->Init();
  EXPECT_FALSE(reporter->running());  // no address
  reporter->PushLuaLogToReporter("t1", "m1");
  EXPECT_EQ(reporter->batch(), Record("t1", "m1"));
  reporter->PushLuaLogToReporter("t2", "m2");
  EXPECT_EQ(reporter->batch(), Record("t1", "m1") + "#@#" + Record("t2", "m2"));

  // A record joins while batch + record + 10 stays at most 8195 units. "é"
  // counts 1 unit but 2 bytes: the cap is in units.
  const std::size_t base = Record("t", "").size();
  const std::size_t x = Record("t", "x").size();
  for (std::size_t batch : {8185 - x, 8186 - x}) {
    reporter->Init();
    std::string message;
    for (std::size_t i = 0; i < batch - base; ++i) message += "\xC3\xA9";
    reporter->PushLuaLogToReporter("t", message);
    ASSERT_EQ(reporter->batchUnits(), batch);
    EXPECT_EQ(reporter->batch().size(), batch + (batch - base));
    reporter->PushLuaLogToReporter("t", "x");
    const std::string expected =
        batch + x + 10 <= 8195 ? Record("t", message) + "#@#" + Record("t", "x") : Record("t", "x");
    EXPECT_EQ(reporter->batch(), expected) << batch;
  }
  // A record past the cap at an empty batch forms the batch alone.
  reporter->Init();
  reporter->PushLuaLogToReporter("t", std::string(9000, 'y'));
  EXPECT_EQ(reporter->batch(), Record("t", std::string(9000, 'y')));
  // An emoji counts two units.
  reporter->Init();
  reporter->PushLuaLogToReporter("t", "\xF0\x9F\x98\x80");
  EXPECT_EQ(reporter->batchUnits(), base + 2);

  // Behaviour data past 16 texts is cut; statistics add nothing.
  reporter->Init();
  std::vector<std::string> twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back(std::to_string(i));
  reporter->PushBehaviorLogToReporter(1, 2, 3, 4, 5, 6, twenty);
  EXPECT_NE(reporter->batch().find(R"("f":["0","1","2","3","4","5","6","7","8","9","10","11","12","13","14","15"]})"),
            std::string::npos);
  reporter->Init();
  reporter->PushBehaviorLogToReporter(1, 2, 3, 4, 5, 6, {});
  EXPECT_NE(reporter->batch().find(R"("f":[]})"), std::string::npos);
  const std::string before = reporter->batch();
  Network::Util::LogReporterInterface::RecordStatisticalData(1, 2, "e", 3, "p", "v");
  EXPECT_EQ(reporter->batch(), before);
}

TEST_F(LogReporterTest, UploadsTheBatchEveryCycleAndTheServerReadsIt) {
  HttpFileServer server({});
  UseAddress(server.Url("/report"));
  LogReporter* reporter = LogReporter::Instance();
  reporter->Init();
  EXPECT_TRUE(reporter->running());
  reporter->PushLuaLogToReporter("r1", "a");
  reporter->PushLuaLogToReporter("r2", "b");
  ASSERT_TRUE(Pump([&] { return server.Requests().size() >= 1 && reporter->uploadsInFlight() == 0; }));
  auto puts = Puts(server);
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0], Record("r1", "a") + "#@#" + Record("r2", "b"));
  EXPECT_EQ(reporter->batch(), "");
  // Once a record has come every cycle uploads, an empty batch too.
  ASSERT_TRUE(Pump([&] { return server.Requests().size() >= 2 && reporter->uploadsInFlight() == 0; }, 1.f));
  puts = Puts(server);
  ASSERT_EQ(puts.size(), 2u);
  EXPECT_EQ(puts[1], "");
  EXPECT_FALSE(server.Requests()[1].body.empty());
}

TEST_F(LogReporterTest, AFailingServerIsTriedFiveTimesThenTheTextIsDropped) {
  HttpFileServer server({});
  server.SetKnob("/report", {.status = 500});
  UseAddress("http://user:secret@127.0.0.1:" + std::to_string(server.port()) + "/report?key=hidden");
  LogCapture logs;
  LogReporter* reporter = LogReporter::Instance();
  reporter->Init();
  reporter->PushLuaLogToReporter("r1", "a");
  ASSERT_TRUE(Pump([&] { return server.Requests().size() >= 5 && reporter->uploadsInFlight() == 0; }, 0.5f,
                   std::chrono::seconds(30)));
  EXPECT_EQ(server.Requests().size(), 5u);
  EXPECT_EQ(reporter->batch(), "");
  std::vector<float> at;
  for (std::size_t i = 0; i < logs.lines.size(); ++i)
    if (logs.lines[i].find("webRequest: error => ") != std::string::npos) at.push_back(logs.times[i]);
  ASSERT_EQ(at.size(), 5u);
  const float waits[] = {5, 10, 15, 20};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(at[i + 1] - at[i], waits[i], 0.76f) << i;
  for (const auto& line : logs.lines) {
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    EXPECT_EQ(line.find("hidden"), std::string::npos) << line;
  }
  EXPECT_GE(logs.Count("target urlhttp://127.0.0.1:"), 5);
}

TEST_F(LogReporterTest, ARecordPushedDuringAnUploadSurvivesIt) {
  HttpFileServer server({});
  server.SetKnob("/report", {.holdSilent = true});
  UseAddress(server.Url("/report"));
  LogReporter* reporter = LogReporter::Instance();
  reporter->Init();
  reporter->PushLuaLogToReporter("r1", "a");
  ASSERT_TRUE(Pump([&] { return server.Requests().size() >= 1; }));
  reporter->PushLuaLogToReporter("r2", "b");
  server.ReleaseHeld();
  server.ClearKnobs();
  ASSERT_TRUE(Pump([&] { return reporter->uploadsInFlight() == 0; }));
  EXPECT_EQ(Puts(server)[0], Record("r1", "a"));
  EXPECT_EQ(reporter->batch(), Record("r2", "b"));
}

TEST_F(LogReporterTest, UnInitSavesTheBatchAndTheNextInitSendsAndDeletesIt) {
  HttpFileServer server({});
  LogReporter* reporter = LogReporter::Instance();
  reporter->Init();
  reporter->PushLuaLogToReporter("r1", "a");
  reporter->UnInit();
  const auto file = folder.path() / "persist" / "ReportData.txt";
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "\xEF\xBB\xBF" + Record("r1", "a"));
  EXPECT_EQ(reporter->batch(), "");

  UseAddress(server.Url("/report"));
  reporter->Init();
  EXPECT_FALSE(std::filesystem::exists(file));
  // The saved text goes as a one-off upload beside the loop's own cycle, so
  // the two may reach the server in either order.
  const std::string saved = Record("r1", "a");
  ASSERT_TRUE(Pump([&] {
    const auto puts = Puts(server);
    return std::find(puts.begin(), puts.end(), saved) != puts.end() && reporter->uploadsInFlight() == 0;
  }));

  // Without an address the file is deleted all the same, its text lost.
  reporter->PushLuaLogToReporter("r2", "b");
  reporter->UnInit();
  ASSERT_TRUE(std::filesystem::exists(file));
  UseAddress("");
  reporter->Init();
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(LogReporterTest, FileFailuresRaise) {
  // The persistent folder is a file: the batch cannot be saved.
  const auto blocker = folder.path() / "blocker";
  std::ofstream(blocker) << "x";
  platform::engine::Application::SetPaths({"", blocker.string(), "", ""});
  LogReporter* reporter = LogReporter::Instance();
  reporter->Init();
  reporter->PushLuaLogToReporter("r1", "a");
  EXPECT_ANY_THROW(reporter->UnInit());
}

TEST_F(LogReporterTest, ASilentServerFailsAtTheIdleLimitAndIsRetried) {
  HttpFileServer server({});
  server.SetKnob("/report", {.holdSilent = true});
  WebTransfers::SetLimits({std::chrono::milliseconds(2000), std::chrono::milliseconds(1000)});
  UseAddress(server.Url("/report"));
  LogCapture logs;
  LogReporter* reporter = LogReporter::Instance();
  reporter->Init();
  reporter->PushLuaLogToReporter("r1", "a");
  ASSERT_TRUE(Pump([&] { return server.Requests().size() >= 2; }, 0.05f));
  EXPECT_EQ(logs.Count("webRequest: error => "), 1);
  server.ReleaseHeld();
}

TEST_F(LogReporterTest, PlainHttpToAnotherMachineIsRefusedAtInit) {
  LogCapture logs;
  UseAddress("http://reports.example.invalid/put");
  LogReporter* reporter = LogReporter::Instance();
  reporter->Init();
  EXPECT_EQ(reporter->serverUrl(), "");
  EXPECT_FALSE(reporter->running());
  EXPECT_EQ(logs.Count("reports stay here"), 1);
}

TEST_F(LogReporterTest, DestroyedWithUploadsInFlight) {
  HttpFileServer server({});
  server.SetKnob("/report", {.holdSilent = true});
  UseAddress(server.Url("/report"));
  LogReporter* reporter = LogReporter::Instance();
  reporter->Init();
  reporter->PushLuaLogToReporter("r1", "a");
  ASSERT_TRUE(Pump([&] { return server.Requests().size() >= 1; }));
  // One-off uploads beside the continuous one: the batch rolled over, then
  // the long record alone.
  reporter->PushLuaLogToReporter("big", std::string(9000, 'x'));
  reporter->PushLuaLogToReporter("r3", "c");
  ASSERT_TRUE(Pump([&] { return server.Requests().size() >= 3; }));
  EXPECT_EQ(reporter->uploadsInFlight(), 3);
  engine.reset();
  server.ReleaseHeld();
}

}  // namespace
