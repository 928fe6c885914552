#include "resources/FileWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "framework/tasks/RoutineRunner.h"
#include "platform/android/Android.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/web/WebRequest.h"
#include "support/HttpFileServer.h"
#include "support/TempFolder.h"

namespace res {
namespace {

using platform::android::StorageBudget;
using platform::web::WebRequest;
using platform::web::WebTransfers;
using ::test::HttpFileServer;

std::vector<std::uint8_t> Bytes(const std::filesystem::path& file) {
  std::string text = app::test::ReadText(file);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

class FileWriterTest : public ::testing::Test {
 protected:
  void TearDown() override { StorageBudget::Clear(); }
  app::test::TempFolder folder;
};

TEST_F(FileWriterTest, ReplacesOrAppendsAndCountsTheFile) {
  const auto file = folder.path() / "a.bin";
  const std::vector<std::uint8_t> abc{'a', 'b', 'c'};
  ASSERT_FALSE(FileWriter::WriteFile(file, abc));
  FileWriter writer;
  ASSERT_FALSE(writer.Open(file, FileWriter::Mode::Append));
  EXPECT_EQ(writer.size(), 3u);
  ASSERT_FALSE(writer.Write("de", 2));
  EXPECT_EQ(writer.size(), 5u);
  ASSERT_FALSE(writer.Close());
  EXPECT_EQ(app::test::ReadText(file), "abcde");
  ASSERT_FALSE(writer.Open(file, FileWriter::Mode::Replace));
  EXPECT_EQ(writer.size(), 0u);
  writer.Close();
  EXPECT_EQ(app::test::ReadText(file), "");

  EXPECT_EQ(writer.Write(abc), std::errc::bad_file_descriptor);
  EXPECT_EQ(writer.Open(folder.path() / "no" / "folder.bin", FileWriter::Mode::Replace),
            std::errc::no_such_file_or_directory);
}

TEST_F(FileWriterTest, TheBudgetIsChargedToTheByteAndKeepsWhatWasWritten) {
  StorageBudget::Set(10);
  EXPECT_EQ(platform::android::PluginToolClass::getAvailableInternalSize(), 10);
  const auto file = folder.path() / "b.bin";
  FileWriter writer;
  ASSERT_FALSE(writer.Open(file, FileWriter::Mode::Replace));
  const std::vector<std::uint8_t> six(6, 'x');
  EXPECT_FALSE(writer.Write(six));
  EXPECT_EQ(StorageBudget::remaining(), 4);
  EXPECT_EQ(platform::android::PluginToolClass::getAvailableExternalSize(), 4);
  EXPECT_EQ(writer.Write(six), std::errc::no_space_on_device);
  EXPECT_EQ(StorageBudget::remaining(), 4);  // nothing of the refused chunk taken
  EXPECT_FALSE(writer.Write(std::vector<std::uint8_t>(4, 'y')));
  EXPECT_EQ(writer.Write("z", 1), std::errc::no_space_on_device);
  writer.Close();
  EXPECT_EQ(app::test::ReadText(file), "xxxxxxyyyy");
  StorageBudget::Clear();
  EXPECT_FALSE(StorageBudget::active());
  EXPECT_TRUE(StorageBudget::Charge(1 << 30));
}

// A download handler of the kind the file downloads use: the body appended to
// a file through the writer, a failed write ending the request.
class FileSink : public platform::web::DownloadHandlerScript {
 public:
  explicit FileSink(const std::filesystem::path& file) : DownloadHandlerScript(204800) {
    if (auto ec = writer_.Open(file, FileWriter::Mode::Append)) throw std::system_error(ec);
  }
  std::uint64_t size() const { return writer_.size(); }

 protected:
  bool ReceiveData(const std::uint8_t* data, int length) override {
    if (request()->responseCode() != 200 && request()->responseCode() != 206) return true;
    if (auto ec = writer_.Write(data, static_cast<std::size_t>(length))) throw std::system_error(ec, "writing");
    return true;
  }
  void CompleteContent() override { writer_.Close(); }

 private:
  FileWriter writer_;
};

struct Outcome {
  bool done = false;
  bool networkError = false;
  std::int64_t code = 0;
  std::string error;
};

// The routine yields the request's operation as it stands.
fw::Routine Download(std::string url, std::filesystem::path file, Outcome& out) {
  auto sink = std::make_shared<FileSink>(file);
  WebRequest request(url, WebRequest::kHttpVerbGET, sink);
  request.SetRequestHeader("Range", "bytes=" + std::to_string(sink->size()) + "-");
  co_yield request.SendWebRequest();
  out = {true, request.isNetworkError(), request.responseCode(), request.error()};
}

TEST_F(FileWriterTest, AFullDiskEndsTheDownloadAndARaisedBudgetResumesIt) {
  HttpFileServer server{{}};
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  fw::RoutineRunner runner;
  const auto file = folder.path() / "big.bin";
  const std::uint64_t size = 1u << 20;
  auto run = [&](Outcome& out) {
    runner.Start(Download(server.Url("/bytes/" + std::to_string(size)), file, out));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!out.done && std::chrono::steady_clock::now() < deadline) {
      WebTransfers::Tick();
      engine.RunFrame(0.02f);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  };

  StorageBudget::Set(300 * 1024);
  Outcome full;
  run(full);
  ASSERT_TRUE(full.done);
  EXPECT_TRUE(full.networkError);
  EXPECT_EQ(full.code, 206);  // "bytes=0-"
  EXPECT_NE(full.error.find("No space left on device"), std::string::npos) << full.error;
  const auto kept = std::filesystem::file_size(file);
  EXPECT_GT(kept, 0u);
  EXPECT_LE(kept, 300u * 1024);
  EXPECT_EQ(Bytes(file), HttpFileServer::Generated(kept));

  StorageBudget::Set(2 << 20);
  Outcome resumed;
  run(resumed);
  ASSERT_TRUE(resumed.done);
  EXPECT_FALSE(resumed.networkError) << resumed.error;
  EXPECT_EQ(resumed.code, 206);
  EXPECT_EQ(server.Requests().back().Header("Range"), "bytes=" + std::to_string(kept) + "-");
  EXPECT_EQ(Bytes(file), HttpFileServer::Generated(size));
  EXPECT_EQ(StorageBudget::remaining(), static_cast<std::int64_t>((2u << 20) - (size - kept)));
}

}  // namespace
}  // namespace res
