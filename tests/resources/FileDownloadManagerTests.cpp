#include "resources/FileDownloadManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/tasks/JobManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Texture2D.h"
#include "platform/web/WebRequest.h"
#include "support/HttpFileServer.h"
#include "support/TempFolder.h"

namespace res {
namespace {

using platform::web::WebTransfers;
using ::test::HttpFileServer;

struct Answer {
  int calls = 0;
  std::string url;
  Texture texture;
  ByteData bytes;
};

DownloadCallback Into(Answer& answer) {
  return [&answer](const std::string& url, const Texture& texture, const ByteData& bytes) {
    ++answer.calls;
    answer.url = url;
    answer.texture = texture;
    answer.bytes = bytes;
  };
}

class FileDownloadManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static app::test::TempFolder cache;
    platform::engine::Application::Paths paths;
    paths.temporaryCachePath = cache.path().string();
    platform::engine::Application::SetPaths(paths);
  }
  FileDownloadManagerTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    fw::coroutine::JobManager::Instance();
    FileDownloadManager::SetMaxSyncDownloadCount(20);
    FileDownloadManager::onDownloadFileFinished() = [this](const std::string& url) { finished.push_back(url); };
  }
  ~FileDownloadManagerTest() override {
    FileDownloadManager::onDownloadFileFinished() = nullptr;
    FileDownloadManager::DeleteAllFiles();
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
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  platform::engine::Engine engine;
  HttpFileServer server{{.root = std::filesystem::path(CLIENT_CONTENT_DIR).parent_path() / "tools" / "sample-site"}};
  std::vector<std::string> finished;
};

TEST_F(FileDownloadManagerTest, AMissDownloadsOnceAndLaterRequestsAreServedFromTheCache) {
  ASSERT_TRUE(FileDownloadManager::CanDownload());
  const std::string url = server.Url("/sample/icon.png");
  Answer first, second, hit;
  FileDownloadManager::StartDownload(url, Into(first), false);
  FileDownloadManager::StartDownload(url, Into(second), false);  // already running: dropped
  EXPECT_TRUE(FileDownloadManager::IsExistDownloader(url));
  ASSERT_TRUE(Pump([&] { return first.calls > 0; }));
  for (int i = 0; i < 5; ++i) engine.RunFrame(0.02f);
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 0);
  ASSERT_TRUE(first.texture);
  EXPECT_EQ(first.texture->width(), 64);
  ASSERT_TRUE(first.bytes);
  EXPECT_EQ(finished, std::vector<std::string>{url});
  const std::string path = *FileDownloadManager::ParseUrlToSavePath(url);
  EXPECT_TRUE(Exists(path));
  EXPECT_FALSE(Exists(path + ".temp"));
  EXPECT_TRUE(FileDownloadManager::ExistFile(url));

  const auto requests = server.Requests().size();
  FileDownloadManager::StartDownload(url, Into(hit), false);
  EXPECT_EQ(hit.calls, 1) << "a hit is answered at once";
  ASSERT_TRUE(hit.texture);
  EXPECT_EQ(hit.texture->height(), 64);
  EXPECT_EQ(*hit.bytes, *first.bytes);
  EXPECT_EQ(server.Requests().size(), requests);

  // A sweep of the folder: the next miss makes it again.
  FileDownloadManager::DeleteAllFiles();
  Answer again;
  FileDownloadManager::StartDownload(url, Into(again), true);
  ASSERT_TRUE(Pump([&] { return again.calls > 0; }));
  EXPECT_FALSE(again.texture);
  EXPECT_TRUE(again.bytes);
  EXPECT_TRUE(Exists(path));
}

TEST_F(FileDownloadManagerTest, NamesComeFromTheFileNameAndItsExtension) {
  const std::string root = FileDownloadManager::SavePathRoot();
  struct Row {
    std::string url;
    std::string name;
  };
  // md5("icon") and md5("a") in lower case.
  const std::vector<Row> rows = {
      {"http://h/x/icon.png", "baec6461b0d69dde1b861aefbe375d8a.png"},
      {"http://h/other/folder/icon.png", "baec6461b0d69dde1b861aefbe375d8a.png"},
      {"http://h/x/icon.png?v=2", "baec6461b0d69dde1b861aefbe375d8a.png?v=2"},
      {"http://h/a.ASTC", "0cc175b9c0f1b6a831c399e269772661.ASTC"},
  };
  for (const auto& row : rows) EXPECT_EQ(*FileDownloadManager::ParseUrlToSavePath(row.url), root + row.name) << row.url;
  EXPECT_FALSE(FileDownloadManager::ParseUrlToSavePath(std::nullopt));
  EXPECT_FALSE(FileDownloadManager::ExistFile(std::nullopt));
  EXPECT_EQ(FileDownloadManager::GetMd5(""), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(FileDownloadManagerTest, FailuresAndUndecodablePicturesLeaveNoFile) {
  server.SetKnob("/sample/gone.png", {.status = 404});
  server.SetKnob("/sample/text.png", {.content = std::string("not a picture")});
  for (const std::string name : {"/sample/gone.png", "/sample/text.png"}) {
    SCOPED_TRACE(name);
    const std::string url = server.Url(name);
    Answer answer;
    FileDownloadManager::StartDownload(url, Into(answer), false);
    ASSERT_TRUE(Pump([&] { return answer.calls > 0; }));
    EXPECT_FALSE(answer.texture);
    EXPECT_FALSE(answer.bytes);
    const std::string path = *FileDownloadManager::ParseUrlToSavePath(url);
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(Exists(path + ".temp"));
  }
  EXPECT_EQ(finished.size(), 2u);
  // An .astc name is raw whatever the caller asks.
  server.SetKnob("/sample/t.AsTc", {.content = std::string("raw")});
  Answer raw;
  FileDownloadManager::StartDownload(server.Url("/sample/t.AsTc"), Into(raw), false);
  ASSERT_TRUE(Pump([&] { return raw.calls > 0; }));
  EXPECT_FALSE(raw.texture);
  ASSERT_TRUE(raw.bytes);
  EXPECT_EQ(std::string(raw.bytes->begin(), raw.bytes->end()), "raw");
}

TEST_F(FileDownloadManagerTest, AStopFreesItsSlotAndMovesTheQueue) {
  FileDownloadManager::SetMaxSyncDownloadCount(1);
  server.SetKnob("/sample/held.png", {.holdSilent = true});
  const std::string held = server.Url("/sample/held.png");
  const std::string next = server.Url("/sample/icon.png");
  Answer stopped, queued;
  FileDownloadManager::StartDownload(held, Into(stopped), false);
  FileDownloadManager::StartDownload(next, Into(queued), false);
  EXPECT_EQ(FileDownloadManager::RunningCount(), 1);
  EXPECT_EQ(FileDownloadManager::WaitingCount(), 1);
  EXPECT_FALSE(FileDownloadManager::StopDownload(next)) << "a waiting URL is not stopped";
  ASSERT_TRUE(Pump([&] { return !server.Requests().empty(); }));
  EXPECT_TRUE(FileDownloadManager::StopDownload(held));
  EXPECT_FALSE(FileDownloadManager::StopDownload(held));
  EXPECT_FALSE(FileDownloadManager::IsExistDownloader(held));
  ASSERT_TRUE(Pump([&] { return queued.calls > 0; }));
  EXPECT_TRUE(queued.texture);
  EXPECT_EQ(stopped.calls, 0);
  EXPECT_EQ(finished, std::vector<std::string>{next});
  server.ReleaseHeld();
}

}  // namespace
}  // namespace res
