#include "resources/patch/DownloadManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/tasks/JobManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/web/WebRequest.h"
#include "resources/AppServices.h"
#include "resources/FileWriter.h"
#include "resources/patch/URLSelector.h"
#include "support/HttpFileServer.h"
#include "support/TempFolder.h"

namespace res::patch {
namespace {

using platform::web::WebTransfers;
using ::test::HttpFileServer;

std::vector<std::uint8_t> Bytes(const std::filesystem::path& file) {
  std::string text = app::test::ReadText(file);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

class DownloadManagerTest : public ::testing::Test {
 protected:
  DownloadManagerTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    fw::coroutine::JobManager::Instance();
    DownloadManager::Clear();
    DownloadManager::onDownlaodFileFinished() = [this](const std::string& url) { finished.push_back(url); };
    DownloadManager::onDownlaodAllFinished() = [this] { ++allFinished; };
  }
  ~DownloadManagerTest() override {
    DownloadManager::Clear();
    AppServices::Install({});
  }
  template <class F>
  bool Pump(F until) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!until()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      WebTransfers::Tick();
      engine.RunFrame(0.02f);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  std::string Save(const std::string& name) { return (folder.path() / name).string(); }

  platform::engine::Engine engine;
  HttpFileServer server{{}};
  app::test::TempFolder folder;
  std::vector<std::string> finished;
  int allFinished = 0;
};

TEST_F(DownloadManagerTest, AnswersDecideWhatTheTemporaryFileKeeps) {
  constexpr std::uint64_t kSize = 300000;
  const std::string path = "/bytes/" + std::to_string(kSize);
  struct Case {
    const char* name;
    std::uint64_t held;
    HttpFileServer::Knob knob;
    bool saved;
  };
  const std::vector<Case> cases = {
      {"206", 1000, {}, true},
      {"200 to a range", 1000, {.ignoreRange = true}, true},
      {"416 on a whole file", kSize, {}, true},
      {"416 on a larger file", kSize + 5, {}, false},
      {"404", 1000, {.status = 404}, false},
      {"500 with a body", 1000, {.status = 500, .content = std::string("oops")}, false},
  };
  DownloadManager::SetMaxSyncDownloadCount(4);
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++index;
    server.ClearKnobs();
    server.SetKnob(path, c.knob);
    const std::string save = Save(c.name);
    const auto before = HttpFileServer::Generated(c.held);
    ASSERT_FALSE(FileWriter::WriteFile(save + ".temp", before));
    const std::string url = server.Url(path) + "?" + std::to_string(index);
    finished.clear();
    DownloadManager::StartDownload(url, save);
    ASSERT_TRUE(Pump([&] { return !finished.empty(); }));
    EXPECT_EQ(server.Requests().back().Header("Range"), "bytes=" + std::to_string(c.held) + "-");
    if (c.saved) {
      EXPECT_EQ(Bytes(save), HttpFileServer::Generated(kSize));
      EXPECT_FALSE(std::filesystem::exists(save + ".temp"));
    } else {
      EXPECT_FALSE(std::filesystem::exists(save));
      EXPECT_EQ(Bytes(save + ".temp"), before);
    }
  }
}

TEST_F(DownloadManagerTest, TwoAtATimeAndAStopMovesTheQueue) {
  DownloadManager::SetMaxSyncDownloadCount(2);
  server.SetKnob("/held", {.holdSilent = true});
  DownloadManager::StartDownload(server.Url("/held"), Save("held"));
  for (int i = 0; i < 4; ++i) DownloadManager::StartDownload(server.Url("/bytes/5000?" + std::to_string(i)), Save(std::to_string(i)));
  DownloadManager::StartDownload(server.Url("/held"), Save("held"));  // already known: ignored
  EXPECT_EQ(DownloadManager::RunningCount(), 2);
  EXPECT_EQ(DownloadManager::TotalCount(), 5);
  ASSERT_TRUE(Pump([&] { return finished.size() == 1; }));
  EXPECT_EQ(DownloadManager::RunningCount(), 2);
  ASSERT_TRUE(Pump([&] { return finished.size() == 3; }));
  EXPECT_TRUE(DownloadManager::StopDownload(server.Url("/held")));
  EXPECT_FALSE(DownloadManager::StopDownload(server.Url("/held")));
  EXPECT_FALSE(DownloadManager::IsExistDownloader(server.Url("/held")));
  ASSERT_TRUE(Pump([&] { return finished.size() == 4; }));
  EXPECT_EQ(allFinished, 1);
  EXPECT_EQ(DownloadManager::CurCount(), 4);
  EXPECT_EQ(DownloadManager::TotalCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::filesystem::file_size(Save(std::to_string(i))), 5000u);
  server.ReleaseHeld();
}

TEST_F(DownloadManagerTest, WithoutSlotsNothingStarts) {
  EXPECT_TRUE(std::isnan(DownloadManager::Progress()));
  DownloadManager::StartDownload(server.Url("/bytes/10"), Save("a"));
  DownloadManager::SetMaxSyncDownloadCount(3);
  for (int i = 0; i < 10; ++i) WebTransfers::Tick(), engine.RunFrame(0.02f);
  EXPECT_EQ(DownloadManager::RunningCount(), 0);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(DownloadManagerTest, AMirrorThatCutsIsLeftForTheNextWhoseResumeCompletesTheFile) {
  constexpr std::uint64_t kSize = 1u << 20;
  HttpFileServer slow{{.address = "127.0.0.2"}};
  HttpFileServer fast{{.address = "127.0.0.3", .port = slow.port()}};
  const std::string path = "/bytes/" + std::to_string(kSize);
  fast.SetKnob(path, {.cutAfter = kSize / 3});
  AppServices services;
  services.StartPing = [](const std::string& address, int, AppServices::PingReport report) {
    report(true, address, address == "127.0.0.3" ? 2.0f : 9.0f);
  };
  AppServices::Install(std::move(services));
  URLSelector::SetURLs({"127.0.0.2", "127.0.0.3"}, 3, nullptr);
  ASSERT_EQ(URLSelector::GetPriorityURL(), "127.0.0.3");
  DownloadManager::SetMaxSyncDownloadCount(1);
  const std::string save = Save("mirrored.bin");
  auto url = [&] { return "http://" + URLSelector::GetPriorityURL() + ":" + std::to_string(slow.port()) + path; };
  DownloadManager::StartDownload(url(), save);
  ASSERT_TRUE(Pump([&] { return finished.size() == 1; }));
  EXPECT_FALSE(std::filesystem::exists(save));
  EXPECT_EQ(std::filesystem::file_size(save + ".temp"), kSize / 3);
  ASSERT_TRUE(URLSelector::ChangePriorityURL());
  EXPECT_EQ(URLSelector::GetPriorityURL(), "127.0.0.2");
  DownloadManager::StartDownload(url(), save);
  ASSERT_TRUE(Pump([&] { return finished.size() == 2; }));
  EXPECT_EQ(slow.Requests().back().Header("Range"), "bytes=" + std::to_string(kSize / 3) + "-");
  EXPECT_EQ(Bytes(save), HttpFileServer::Generated(kSize));
}

}  // namespace
}  // namespace res::patch
