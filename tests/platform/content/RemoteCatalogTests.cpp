/*
 * Runs the content catalog against a local HTTP server and a temporary folder, from publishing
 * through checking, updating and downloading to loading. Publish writes the files, the catalog
 * text and its hash to the server's folder; Update then activates that catalog, Download fetches
 * what the keys name, and LoadText shows which bytes a load really yields. Transfers and catalog
 * operations advance by being ticked, which Run does until a handle is done. Knobs on the server
 * cut or slow a reply, and its request log shows what was asked for. The reader test at the end
 * needs no server and passes catalog text straight to the parser.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "platform/android/Android.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Application.h"
#include "platform/web/WebRequest.h"
#include "support/HttpFileServer.h"
#include "support/TempFolder.h"

namespace platform::content {
namespace {

namespace fs = std::filesystem;
using app::test::ReadText;
using app::test::TempFolder;
using app::test::WriteText;
using test::HttpFileServer;

// The 0 starts a fresh zlib checksum. EntryJson publishes this value and AdmittedPath is given it,
// so the tests and the catalog have to agree on the same CRC-32.
std::uint32_t Crc(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// The product and remainder bind before the sum, so byte i is seed + (i * 7) % 251 and Bytes(3,
// 'a') is "aho". The pattern repeats only after 251 bytes, so data joined at a wrong offset shows
// in a comparison unless it is off by a multiple of 251. Sums too large for a char wrap in the
// cast.
std::string Bytes(std::size_t size, char seed) {
  std::string out(size, '\0');
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>(seed + i * 7 % 251);
  return out;
}

// Size and CRC are computed from the bytes passed in, so the entry is true of the served file only
// while the caller writes those same bytes. The strings are pasted in unescaped: a quote or
// backslash in an address would break the JSON.
std::string EntryJson(const std::string& address, const std::string& file, const std::string& bytes,
                      const std::string& label = "lua") {
  return "{\"address\": \"" + address + "\", \"file\": \"" + file + "\", \"labels\": [\"" + label +
         "\"], \"size\": " + std::to_string(bytes.size()) + ", \"crc\": " + std::to_string(Crc(bytes)) + "}";
}

// A built-in content folder that names a remote, the site that serves it and
// a persistent folder, with the catalog's runtime properties pointing there.
class RemoteCatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteText(builtIn() / "catalog.json",
              R"({"remote": {"catalog": "{Test.CatalogUrl}", "files": "{Test.ResUrl}"},
                  "assets": [{"address": "Assets/Lua/Main.lua", "labels": ["lua"]}]})");
    WriteText(builtIn() / "Assets/Lua/Main.lua", "print('built in')\n");
    fs::create_directories(persistent());
    engine::Application::SetPaths({folder.path().string(), persistent().string(), "", ""});
    // The lambda reads catalogBase when the property is asked for, not now, so a test can point
    // the catalog elsewhere after SetUp by assigning the field.
    Catalog::SetRuntimeProperty("Test.CatalogUrl", [this] { return catalogBase; });
    Catalog::SetRuntimeProperty("Test.ResUrl", [this] { return server.Url("/content/files"); });
    catalog.Open(builtIn());
  }
  void TearDown() override {
    // The properties hold lambdas that capture this fixture, and the storage budget is set through
    // static calls. Both have to be cleared here, or they would reach into the next test.
    Catalog::ClearRuntimeProperties();
    android::StorageBudget::Clear();
  }

  fs::path builtIn() const { return folder.path() / "builtin"; }
  fs::path site() const { return folder.path() / "site"; }
  fs::path persistent() const { return folder.path() / "persistent"; }

  // Publishes a remote catalog of these files (name -> bytes) and its hash.
  void Publish(const std::vector<std::pair<std::string, std::string>>& files,
               const std::string& mainBytes = "print('remote')\n") {
    // Main.lua goes into each published catalog under an address that the built-in catalog also
    // has, which lets a test tell which of the two a load took. Its default text is 16 bytes long,
    // and the expected download sizes include them.
    std::string assets = EntryJson("Assets/Lua/Main.lua", "lua/Main.lua", mainBytes);
    WriteText(site() / "content/files/lua/Main.lua", mainBytes);
    for (const auto& [name, bytes] : files) {
      assets += ", " + EntryJson("Assets/Data/" + name, "data/" + name, bytes, "data");
      WriteText(site() / "content/files/data" / name, bytes);
    }
    const std::string text = "{\"assets\": [" + assets + "]}";
    WriteText(site() / "content/catalog.json", text);
    // The hash is taken from the exact text written above, so a changed file list gives a changed
    // hash and the next check reports an update.
    WriteText(site() / "content/catalog.hash", Catalog::Sha256Hex(text) + "\n");
  }

  // Ticks the transfers and the catalog until the handle is done.
  template <class T>
  AsyncOperationStatus Run(AsyncOperationHandle<T>& handle, std::vector<DownloadStatus>* seen = nullptr) {
    // The bound turns a handle that never finishes into a failed expectation instead of a hang:
    // 20000 rounds with a 200 microsecond sleep last at least 4 seconds. The status is then
    // returned as it stands.
    for (int i = 0; i < 20000 && !handle.IsDone(); ++i) {
      web::WebTransfers::Tick();
      catalog.Tick();
      // Sampled after both ticks, so the round that finishes the handle is recorded too and the
      // last sample holds the final byte count.
      if (seen) seen->push_back(handle.GetDownloadStatus());
      if (!handle.IsDone()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return handle.Status();
  }

  // Check and update, as the start-up does; the locators' keys.
  std::vector<std::string> Update() {
    auto check = catalog.CheckForCatalogUpdates();
    // EXPECT is used because gtest's ASSERT macros return without a value and so do not compile in
    // a function that returns one.
    EXPECT_EQ(Run(check), AsyncOperationStatus::Succeeded) << check.OperationException();
    // A copy, because the ids are still needed after the handle is released.
    auto ids = check.Result();
    check.Release();
    auto update = catalog.UpdateCatalogs(ids);
    EXPECT_EQ(Run(update), AsyncOperationStatus::Succeeded) << update.OperationException();
    std::vector<std::string> keys;
    for (const auto& locator : update.Result()) keys.insert(keys.end(), locator.Keys.begin(), locator.Keys.end());
    update.Release();
    return keys;
  }

  AsyncOperationStatus Download(const std::vector<std::string>& keys, std::string* error = nullptr,
                                std::vector<DownloadStatus>* seen = nullptr) {
    auto download = catalog.DownloadDependenciesAsync(keys, MergeMode::Union);
    const auto status = Run(download, seen);
    // The message is read while the handle is still held; Release comes last.
    if (error) *error = download.OperationException();
    download.Release();
    return status;
  }

  std::string LoadText(const std::string& address) {
    auto load = catalog.LoadAssetAsync(address);
    Run(load);
    // A failure comes back as text too, so one EXPECT_EQ on the string covers both outcomes and
    // prints the reason when it does not match.
    std::string text = load.Status() == AsyncOperationStatus::Succeeded ? load.Result().text
                                                                        : "failed: " + load.OperationException();
    load.Release();
    return text;
  }

  // Counts finished files only: partial downloads end in ".temp" and add 0. With the error code
  // passed in, a folder that does not exist gives an empty range and a count of 0 instead of an
  // exception.
  std::size_t ContentFiles() const {
    std::size_t count = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(persistent() / "ContentCache", ec)) {
      count += entry.path().extension() != ".temp";
    }
    return count;
  }

  // The declaration order matters: the server's root comes from the folder and catalogBase from
  // the server's URL. Destruction runs backwards, so the catalog goes before the server and the
  // folder it works with.
  TempFolder folder;
  HttpFileServer server{{.root = folder.path() / "site"}};
  std::string catalogBase = server.Url("/content");
  Catalog catalog;
};

TEST_F(RemoteCatalogTest, AnUpdateActivatesCachesAndDownloadsOnlyWhatIsMissing) {
  Publish({{"a.bin", Bytes(3000, 'a')}, {"b.bin", Bytes(5000, 'b')}});
  const auto keys = Update();
  EXPECT_EQ(keys.front(), "Assets/Lua/Main.lua");
  // A SHA-256 in hex is 64 characters; the cut drops the newline that Publish adds.
  EXPECT_EQ(catalog.activeRemoteHash(), ReadText(site() / "content/catalog.hash").substr(0, 64));
  EXPECT_TRUE(fs::exists(persistent() / "CatalogCache/catalog.json"));
  // Until downloaded, a replaced address loads the built-in file and a new one fails.
  EXPECT_EQ(LoadText("Assets/Lua/Main.lua"), "print('built in')\n");
  EXPECT_EQ(LoadText("Assets/Data/a.bin"), "failed: not downloaded: Assets/Data/a.bin");

  auto size = catalog.GetDownloadSizeAsync(keys);
  Run(size);
  // The 16 bytes are the remote Main.lua, which counts as missing although a built-in file has the
  // same address.
  EXPECT_EQ(size.Result(), 16 + 3000 + 5000);
  size.Release();
  std::string error;
  ASSERT_EQ(Download(keys, &error), AsyncOperationStatus::Succeeded) << error;
  EXPECT_EQ(LoadText("Assets/Lua/Main.lua"), "print('remote')\n");
  EXPECT_EQ(LoadText("Assets/Data/b.bin"), Bytes(5000, 'b'));
  EXPECT_TRUE(fs::exists(Catalog::AdmittedPath(Crc(Bytes(3000, 'a')), 3000, "data/a.bin")));

  auto again = catalog.GetDownloadSizeAsync(keys);
  Run(again);
  EXPECT_EQ(again.Result(), 0);
  again.Release();

  // A new start takes up the cached catalog; the check then finds nothing new.
  Catalog next;
  // The second catalog finds the first one's cache because the persistent path is set on
  // Application, not on a Catalog object.
  next.Open(builtIn());
  auto init = next.InitializeAsync();
  next.Tick();
  init.Release();
  EXPECT_EQ(next.activeRemoteHash(), catalog.activeRemoteHash());
  auto check = next.CheckForCatalogUpdates();
  while (!check.IsDone()) web::WebTransfers::Tick(), next.Tick();
  EXPECT_TRUE(check.Result().empty());
  check.Release();
}

TEST_F(RemoteCatalogTest, AnUpdateAtTheCheckedHashFetchesNothing) {
  Publish({});
  Update();
  // Clearing the log here leaves the first update out of the count, so the one request expected
  // below is the check's fetch of the hash. Updating to the hash already active must add none.
  server.ClearLog();
  auto check = catalog.CheckForCatalogUpdates();
  Run(check);
  EXPECT_TRUE(check.Result().empty());
  check.Release();
  auto update = catalog.UpdateCatalogs({"content"});
  ASSERT_EQ(Run(update), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(update.Result().at(0).LocatorId, "content");
  update.Release();
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "/content/catalog.hash");
}

TEST_F(RemoteCatalogTest, ACutCatalogIsRefusedAndTheActiveOneKept) {
  Publish({{"a.bin", Bytes(100, 'a')}});
  Update();
  const std::string kept = catalog.activeRemoteHash();
  const std::string cachedText = ReadText(persistent() / "CatalogCache/catalog.json");
  Publish({{"a.bin", Bytes(200, 'c')}});
  // Only the catalog text is cut, after 40 bytes. The hash still arrives whole, so the check
  // succeeds and offers the new catalog, and the failure falls in UpdateCatalogs.
  server.SetKnob("/content/catalog.json", {.cutAfter = 40});
  auto check = catalog.CheckForCatalogUpdates();
  Run(check);
  ASSERT_EQ(check.Result(), std::vector<std::string>{"content"});
  check.Release();
  auto update = catalog.UpdateCatalogs({"content"});
  EXPECT_EQ(Run(update), AsyncOperationStatus::Failed);
  update.Release();
  EXPECT_EQ(catalog.activeRemoteHash(), kept);
  EXPECT_EQ(ReadText(persistent() / "CatalogCache/catalog.json"), cachedText);
}

// The replacement script is 16 bytes long, just like the published one, so its size agrees with
// the catalog and only the CRC can give it away.
TEST_F(RemoteCatalogTest, AWrongCrcAdmitsNothingAndTheOldContentStillLoads) {
  Publish({});
  const auto keys = Update();
  // The server's file is replaced after the catalog was published.
  WriteText(site() / "content/files/lua/Main.lua", "print('HACKED')\n");
  std::string error;
  EXPECT_EQ(Download(keys, &error), AsyncOperationStatus::Failed);
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(error.rfind("crc mismatch: lua/Main.lua expected ", 0), 0u) << error;
  EXPECT_EQ(ContentFiles(), 0u);
  EXPECT_EQ(LoadText("Assets/Lua/Main.lua"), "print('built in')\n");
}

TEST_F(RemoteCatalogTest, ACutDownloadResumesOnRetryAndIsAdmitted) {
  const std::string big = Bytes(200000, 'z');
  Publish({{"big.bin", big}});
  const auto keys = Update();
  // The first reply stops after 70000 of the 200000 bytes; cutOnce lets the retry through whole.
  server.SetKnob("/content/files/data/big.bin", {.cutAfter = 70000, .cutOnce = true});
  EXPECT_EQ(Download(keys), AsyncOperationStatus::Failed);
  EXPECT_GT(fs::file_size(Catalog::AdmittedPath(Crc(big), big.size(), "big.bin").string() + ".temp"), 0u);
  server.ClearLog();
  std::string error;
  ASSERT_EQ(Download(keys, &error), AsyncOperationStatus::Succeeded) << error;
  bool resumed = false;
  for (const auto& request : server.Requests()) {
    // The retry has to ask for the rest from byte 70000 on, the length already kept in the ".temp"
    // file. Requests for other files are passed over, and if this one is asked for repeatedly the
    // last request decides.
    if (request.target == "/content/files/data/big.bin") resumed = request.Header("Range") == "bytes=70000-";
  }
  EXPECT_TRUE(resumed);
  EXPECT_EQ(LoadText("Assets/Data/big.bin"), big);
}

TEST_F(RemoteCatalogTest, ARateLimitedDownloadReportsProgressInOrder) {
  Publish({{"slow.bin", Bytes(60000, 's')}});
  const auto keys = Update();
  // At this rate 60000 bytes take about 0.15 seconds, which spans many rounds of Run, so some
  // samples must fall between start and end.
  server.SetKnob("/content/files/data/slow.bin", {.bytesPerSecond = 400000});
  std::vector<DownloadStatus> seen;
  ASSERT_EQ(Download(keys, nullptr, &seen), AsyncOperationStatus::Succeeded);
  std::int64_t last = 0;
  int between = 0;
  for (const auto& status : seen) {
    // The total is 60000 + 16 for Main.lua and must be right from the first sample, not grow as
    // files are started.
    EXPECT_EQ(status.TotalBytes, 60016);
    EXPECT_GE(status.DownloadedBytes, last);
    between += status.DownloadedBytes > 0 && status.DownloadedBytes < status.TotalBytes;
    last = status.DownloadedBytes;
  }
  EXPECT_EQ(last, 60016);
  EXPECT_GT(between, 1);
}

TEST_F(RemoteCatalogTest, AFullDiskFailsNamingItAndARetryWithRoomCompletes) {
  Publish({{"a.bin", Bytes(50000, 'a')}});
  const auto keys = Update();
  // 20000 bytes cannot hold the 50000-byte file; the later budget of 1 << 20, or 1048576, can.
  android::StorageBudget::Set(20000);
  std::string error;
  EXPECT_EQ(Download(keys, &error), AsyncOperationStatus::Failed);
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(Catalog::AdmittedPath(Crc(Bytes(50000, 'a')), 50000, "a.bin")));
  android::StorageBudget::Set(1 << 20);
  ASSERT_EQ(Download(keys, &error), AsyncOperationStatus::Succeeded) << error;
  EXPECT_EQ(LoadText("Assets/Data/a.bin"), Bytes(50000, 'a'));
}

TEST_F(RemoteCatalogTest, PlainHttpToAnotherMachineIsRefusedBeforeAnyRequest) {
  catalogBase = "http://content.test/content";
  server.ClearLog();
  auto check = catalog.CheckForCatalogUpdates();
  EXPECT_EQ(Run(check), AsyncOperationStatus::Failed);
  EXPECT_NE(check.OperationException().find("content.test"), std::string::npos);
  check.Release();
  catalogBase = "file:///etc";
  auto update = catalog.UpdateCatalogs({"content"});
  EXPECT_EQ(Run(update), AsyncOperationStatus::Failed);
  update.Release();
  // The log shows only what reached the local server, so the count of transfers in flight is
  // checked as well for one bound elsewhere.
  EXPECT_EQ(web::WebTransfers::InFlight(), 0);
  EXPECT_TRUE(server.Requests().empty());
}

TEST(RemoteCatalogReader, RefusesEntriesThatDoNotRead) {
  struct Row {
    const char* entry;
    const char* complaint;
  };
  // Each row spoils one thing in an otherwise readable entry, so the complaint can be pinned to
  // that field. The CRC 4294967296 is 2^32, one more than 32 bits can hold.
  const Row rows[] = {
      {R"({"address": "Assets/a", "size": 1, "crc": 1})", "\"file\""},
      {R"({"address": "Assets/a", "file": "../a", "size": 1, "crc": 1})", "leaves"},
      {R"({"address": "Assets/a", "file": "/etc/a", "size": 1, "crc": 1})", "leaves"},
      {R"({"address": "../a", "file": "a", "size": 1, "crc": 1})", "leaves"},
      {R"({"address": "Assets/a", "file": "a", "size": -1, "crc": 1})", "\"size\""},
      {R"({"address": "Assets/a", "file": "a", "size": 1.5, "crc": 1})", "\"size\""},
      {R"({"address": "Assets/a", "file": "a", "crc": 1})", "\"size\""},
      {R"({"address": "Assets/a", "file": "a", "size": 1, "crc": 4294967296})", "\"crc\""},
      {R"({"address": "Assets/a", "file": "a", "size": 1, "crc": "1"})", "\"crc\""},
      {R"({"address": "Assets/a", "file": "a", "size": 1, "crc": 1, "labels": [2]})", "\"labels\""},
  };
  for (const Row& row : rows) {
    const std::string text = std::string("{\"assets\": [") + row.entry + "]}";
    try {
      Catalog::CheckRemoteCatalog(text);
      // A non-fatal failure, so the remaining rows still run. An exception of another type is not
      // caught here and fails the test.
      ADD_FAILURE() << "taken: " << row.entry;
    } catch (const CatalogError& e) {
      EXPECT_NE(std::string(e.what()).find(row.complaint), std::string::npos) << row.entry << ": " << e.what();
    }
  }
  // The accepted limits: a size of 0 and the largest 32-bit CRC, 2^32 - 1, in an address with no
  // folder. One entry gives a count of 1.
  EXPECT_EQ(Catalog::CheckRemoteCatalog(R"({"assets": [{"address": "UIUpdate.prefab", "file": "ui/UIUpdate.prefab",
                                            "size": 0, "crc": 4294967295}]})"),
            1u);
}

}  // namespace
}  // namespace platform::content
