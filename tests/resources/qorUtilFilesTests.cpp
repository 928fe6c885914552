#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/FrameworkLua.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Texture2D.h"
#include "resources/ResourcesLua.h"
#include "platform/lua/LuaEnv.h"
#include "platform/native/NativeLibrary.h"
#include "resources/AppServices.h"
#include "resources/qorUtil.h"
#include "resources/qorUtilLua.h"
#include "support/TempFolder.h"
#include "support/ScriptFixture.h"

namespace {

namespace fs = std::filesystem;
using qor::qorUtil;
using Bytes = qorUtil::Bytes;
using app::test::ReadText;
using app::test::WriteText;

Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Waits (a bounded time) until the current batch has no copy running.
bool WaitForCopies() {
  for (int i = 0; i < 2000 && qorUtil::getCopyNum() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return qorUtil::getCopyNum() == 0;
}

// Files left beside a target by a copy: none when it ended.
std::vector<std::string> Leftovers(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().string().ends_with(".part")) names.push_back(entry.path().string());
  }
  return names;
}

TEST(qorUtilFiles, SaveFileWritesWhatTheSizeAllows) {
  app::test::TempFolder temp;
  const Bytes data = B("abcdef");
  struct Row {
    const char* what;
    const Bytes* data;
    std::int64_t size;
    bool saved;
    std::string content;
  };
  const std::vector<Row> rows = {
      {"shorter size: the first bytes", &data, 3, true, "abc"},
      {"whole", &data, 6, true, "abcdef"},
      {"zero: an empty file", &data, 0, true, ""},
      {"past the data", &data, 7, false, ""},
      {"negative", &data, -1, false, ""},
      {"no data", nullptr, 0, false, ""},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto path = temp.path() / ("sub" + std::to_string(i)) / "f.bin";
    EXPECT_EQ(qorUtil::saveFile(path.string(), rows[i].data, rows[i].size), rows[i].saved) << rows[i].what;
    EXPECT_EQ(fs::exists(path), rows[i].saved) << rows[i].what;
    if (rows[i].saved) {
      EXPECT_EQ(ReadText(path), rows[i].content) << rows[i].what;
    }
  }
  EXPECT_FALSE(qorUtil::saveFile("", &data, 1));
  // Text: UTF-8 without a byte-order mark; an empty text, an empty file; an old file emptied first.
  const auto text = temp.path() / "t.txt";
  WriteText(text, "an older and longer content");
  EXPECT_TRUE(qorUtil::saveFile(text.string(), std::string("h\xC3\xA9")));
  EXPECT_EQ(ReadText(text), "h\xC3\xA9");
  EXPECT_TRUE(qorUtil::saveFile(text.string(), std::string()));
  EXPECT_EQ(fs::file_size(text), 0u);
  // A file where the folder should be: the OS's reason reaches the caller.
  WriteText(temp.path() / "blocker", "x");
  try {
    qorUtil::saveFile((temp.path() / "blocker/f.bin").string(), &data, 1);
    ADD_FAILURE() << "expected a file-system error";
  } catch (const fs::filesystem_error& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("Not a directory"));
  }
}

TEST(qorUtilFiles, MoveRefusesAnExistingTargetWhileCopyReplacesIt) {
  app::test::TempFolder temp;
  const auto a = temp.path() / "a.txt", b = temp.path() / "b.txt", deep = temp.path() / "x/y/c.txt";
  WriteText(a, "A");
  WriteText(b, "B");
  EXPECT_FALSE(qorUtil::moveFile(a.string(), b.string()));
  EXPECT_EQ(ReadText(a), "A");
  EXPECT_EQ(ReadText(b), "B");
  EXPECT_FALSE(qorUtil::moveFile((temp.path() / "gone").string(), deep.string()));
  EXPECT_TRUE(qorUtil::copyFile(a.string(), b.string()));
  EXPECT_EQ(ReadText(b), "A");
  EXPECT_FALSE(qorUtil::copyFile((temp.path() / "gone").string(), b.string()));
  EXPECT_TRUE(qorUtil::moveFile(a.string(), deep.string()));
  EXPECT_FALSE(fs::exists(a));
  EXPECT_EQ(ReadText(deep), "A");
  EXPECT_TRUE(qorUtil::moveFolder((temp.path() / "x").string(), (temp.path() / "z").string()));
  EXPECT_EQ(ReadText(temp.path() / "z/y/c.txt"), "A");
  EXPECT_FALSE(qorUtil::moveFolder((temp.path() / "x").string(), (temp.path() / "w").string()));

  EXPECT_TRUE(qorUtil::isFileExist(b.string()));
  EXPECT_FALSE(qorUtil::isFileExist(temp.path().string()));  // a folder is no file
  EXPECT_EQ(qorUtil::getFileSize(b.string()), 1);
  EXPECT_EQ(qorUtil::getFileSize((temp.path() / "gone").string()), 0);
  qorUtil::deleteFile(b.string());
  qorUtil::deleteFile(b.string());  // already gone: nothing
  EXPECT_FALSE(fs::exists(b));
  qorUtil::creatMultiDir((temp.path() / "m/n/file.txt").string(), true);
  EXPECT_TRUE(fs::is_directory(temp.path() / "m/n"));
  EXPECT_FALSE(fs::exists(temp.path() / "m/n/file.txt"));
  qorUtil::creatMultiDir((temp.path() / "p/q").string(), false);
  EXPECT_TRUE(fs::is_directory(temp.path() / "p/q"));
}

TEST(qorUtilFiles, GetFilesListsTheTreeWithSlashesOnly) {
  app::test::TempFolder temp;
  const std::string root = temp.path().string();
  WriteText(temp.path() / "a.txt", "");
  WriteText(temp.path() / "sub/b.txt", "");
  WriteText(temp.path() / "sub/deeper/c\\d.txt", "");  // a backslash in a name becomes "/" too
  fs::create_directories(temp.path() / "empty");
  auto files = qorUtil::getFiles(root);
  ASSERT_TRUE(files.has_value());
  EXPECT_EQ(std::set<std::string>(files->begin(), files->end()),
            (std::set<std::string>{root + "/a.txt", root + "/sub/b.txt", root + "/sub/deeper/c/d.txt"}));
  EXPECT_FALSE(qorUtil::getFiles(root + "/gone").has_value());
}

// Makes a folder's entries impossible to remove, for root as well (the
// immutable flag), until the object goes.
class Undeletable {
 public:
  explicit Undeletable(const fs::path& folder) : folder_(folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) ::close(fd);
    if (!immutable_ && ::geteuid() != 0) readOnly_ = ::chmod(folder.c_str(), 0555) == 0;
  }
  ~Undeletable() {
    if (immutable_) {
      int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
      int flags = 0;
      ::ioctl(fd, FS_IOC_GETFLAGS, &flags);
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
      ::close(fd);
    }
    if (readOnly_) ::chmod(folder_.c_str(), 0755);
  }
  bool ok() const { return immutable_ || readOnly_; }

 private:
  fs::path folder_;
  bool immutable_ = false;
  bool readOnly_ = false;
};

TEST(qorUtilFiles, DeletePathAnswersTrueOnlyWhenTheTreeIsGone) {
  app::test::TempFolder temp;
  const auto tree = temp.path() / "tree";
  WriteText(tree / "a.txt", "");
  WriteText(tree / "one/b.txt", "");
  WriteText(tree / "two/c.txt", "");
  WriteText(temp.path() / "elsewhere/keep.txt", "keep");
  fs::create_directory_symlink(temp.path() / "elsewhere", tree / "link");
  EXPECT_TRUE(qorUtil::deletePath(tree.string()));
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_EQ(ReadText(temp.path() / "elsewhere/keep.txt"), "keep");  // a link is removed, not followed
  EXPECT_TRUE(qorUtil::deletePath(tree.string()));                 // missing: nothing to do
  EXPECT_TRUE(qorUtil::deletePath(""));
  EXPECT_FALSE(qorUtil::deletePath((temp.path() / "elsewhere/keep.txt").string()));  // a file is left alone
  EXPECT_TRUE(fs::exists(temp.path() / "elsewhere/keep.txt"));

  WriteText(tree / "one/b.txt", "");
  WriteText(tree / "two/c.txt", "");
  bool answered = true;
  platform::engine::LogCapture capture;
  {
    Undeletable stuck(tree / "one");
    if (!stuck.ok()) GTEST_SKIP() << "no way to make a folder undeletable here";
    answered = qorUtil::deletePath(tree.string());
  }
  EXPECT_FALSE(answered);
  EXPECT_TRUE(fs::exists(tree / "one/b.txt"));
  EXPECT_FALSE(fs::exists(tree / "two"));  // the other branch went on
  std::vector<std::string> errors;
  for (const auto& e : capture.Entries()) {
    if (e.message.find("delete file error") != std::string::npos) errors.push_back(e.message);
  }
  EXPECT_EQ(errors.size(), 2u);  // the stuck file, then the tree's own removal
}

TEST(qorUtilCopies, ABatchCountsEveryCopyAndAnyError) {
  app::test::TempFolder temp;
  WriteText(temp.path() / "src.txt", "payload");
  qorUtil::ResetCopyData();
  qorUtil::copyFileAsync((temp.path() / "src.txt").string(), (temp.path() / "out/a.txt").string());
  qorUtil::copyFileAsync((temp.path() / "gone.txt").string(), (temp.path() / "out/b.txt").string());
  qorUtil::copyFileAsync((temp.path() / "src.txt").string(), (temp.path() / "out/deep/c.txt").string());
  ASSERT_TRUE(WaitForCopies());
  EXPECT_EQ(qorUtil::getCopyFinishedNum(), 3);
  EXPECT_TRUE(qorUtil::hasCopyError());
  EXPECT_EQ(ReadText(temp.path() / "out/a.txt"), "payload");
  EXPECT_EQ(ReadText(temp.path() / "out/deep/c.txt"), "payload");
  EXPECT_FALSE(fs::exists(temp.path() / "out/b.txt"));
  qorUtil::ResetCopyData();
  EXPECT_EQ(qorUtil::getCopyFinishedNum(), 0);
  EXPECT_FALSE(qorUtil::hasCopyError());
}

TEST(qorUtilCopies, AFailedCopyKeepsTheOldTarget) {
  app::test::TempFolder temp;
  WriteText(temp.path() / "src.txt", "new");
  WriteText(temp.path() / "old.txt", "old");
  WriteText(temp.path() / "folder/inside.txt", "inside");
  qorUtil::ResetCopyData();
  // A source that fails on its first read, and a target that cannot be replaced.
  qorUtil::copyFileAsync("/proc/self/mem", (temp.path() / "old.txt").string());
  qorUtil::copyFileAsync((temp.path() / "src.txt").string(), (temp.path() / "folder").string());
  ASSERT_TRUE(WaitForCopies());
  EXPECT_EQ(qorUtil::getCopyFinishedNum(), 2);
  EXPECT_TRUE(qorUtil::hasCopyError());
  EXPECT_EQ(ReadText(temp.path() / "old.txt"), "old");
  EXPECT_EQ(ReadText(temp.path() / "folder/inside.txt"), "inside");
  EXPECT_THAT(Leftovers(temp.path()), ::testing::IsEmpty());
  qorUtil::ResetCopyData();
}

// Copies of an earlier batch still running when the scripts reset the counters
// change nothing of the new batch, however their times interleave.
TEST(qorUtilCopies, ResetCopyDataStartsABatchOfItsOwn) {
  app::test::TempFolder temp;
  Bytes big(8 * 1024 * 1024, 7);
  ASSERT_TRUE(qorUtil::saveFile((temp.path() / "big.bin").string(), &big, static_cast<std::int64_t>(big.size())));
  WriteText(temp.path() / "small.txt", "s");
  for (int round = 0; round < 3; ++round) {
    qorUtil::ResetCopyData();
    for (int i = 0; i < 6; ++i) {
      qorUtil::copyFileAsync((temp.path() / "big.bin").string(),
                             (temp.path() / ("old" + std::to_string(round) + "_" + std::to_string(i))).string());
    }
    qorUtil::copyFileAsync((temp.path() / "gone").string(), (temp.path() / "never").string());
    qorUtil::ResetCopyData();
    qorUtil::copyFileAsync((temp.path() / "small.txt").string(), (temp.path() / "new1").string());
    qorUtil::copyFileAsync((temp.path() / "small.txt").string(), (temp.path() / "new2").string());
    ASSERT_TRUE(WaitForCopies());
    // Let the old batch end too before reading the counters again.
    for (int i = 0; i < 6; ++i) {
      const auto target = temp.path() / ("old" + std::to_string(round) + "_" + std::to_string(i));
      for (int wait = 0; wait < 2000 && !fs::exists(target); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(qorUtil::getCopyNum(), 0);
    EXPECT_EQ(qorUtil::getCopyFinishedNum(), 2);
    EXPECT_FALSE(qorUtil::hasCopyError());
  }
  qorUtil::ResetCopyData();
}

// The crc32 library as a test sees it: every call recorded, answering 1234.
struct RecordedCrc {
  static inline std::vector<std::uint32_t> sizes;
  static std::uint32_t Calculate(const void*, std::uint32_t, std::uint32_t size) {
    sizes.push_back(size);
    return 1234;
  }
};

TEST(qorUtilChecksums, CalcCrcAsksTheLibraryOnlyForSizesInsideTheData) {
  const Bytes data = B("123456789");
  const Bytes prefix = B("123");
  EXPECT_EQ(qorUtil::calcCRC(&data, 9), 0xCBF43926u);  // the zip format's CRC-32
  EXPECT_EQ(qorUtil::calcCRC(&data, 3), qorUtil::calcCRC(&prefix, 3));
  EXPECT_NE(qorUtil::calcCRC(&data, 3), qorUtil::calcCRC(&data, 9));

  platform::native::RegisterLibrary("crc32", {{"crcCalculate", reinterpret_cast<void*>(&RecordedCrc::Calculate)}});
  RecordedCrc::sizes.clear();
  struct Row {
    const Bytes* data;
    std::int64_t size;
    std::uint32_t crc;
  };
  const std::vector<Row> rows = {
      {&data, 9, 1234}, {&data, 4, 1234}, {&data, 0, 1234}, {&data, 10, 0}, {&data, -1, 0}, {nullptr, 0, 0},
  };
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(qorUtil::calcCRC(rows[i].data, rows[i].size), rows[i].crc) << i;
  platform::native::ResetLibraries();
  EXPECT_EQ(RecordedCrc::sizes, (std::vector<std::uint32_t>{9, 4, 0}));
}

TEST(qorUtilChecksums, TheFileFormMatchesTheBufferForm) {
  app::test::TempFolder temp;
  // Past one read block of the library, and past the size it reads ahead from.
  for (size_t size : {size_t{3 * 256 * 1024 + 17}, size_t{9 * 1024 * 1024 + 17}}) {
    Bytes data(size);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 31 + (i >> 9));
    const auto file = (temp.path() / ("d" + std::to_string(size))).string();
    ASSERT_TRUE(qorUtil::saveFile(file, &data, static_cast<std::int64_t>(data.size())));
    const std::uint32_t crc = qorUtil::calcCRC(&data, static_cast<std::int64_t>(data.size()));
    EXPECT_NE(crc, 0u);
    EXPECT_EQ(qorUtil::calcCRCByFile(file), crc) << size;
    EXPECT_EQ(qor::Crc32::crcPurge(file), crc) << size;
  }
  EXPECT_EQ(qorUtil::calcCRCByFile((temp.path() / "gone").string()), 0u);
  EXPECT_EQ(qorUtil::calcCRCByFile(temp.path().string()), 0u);  // a folder cannot be read
}

// A texture file: 16 header bytes, `blocks` data bytes, then width and height.
Bytes AstcFile(int width, int height, size_t blocks) {
  Bytes file(16 + blocks + 4);
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i);
  const size_t end = file.size();
  file[end - 4] = static_cast<std::uint8_t>(width & 0xFF);
  file[end - 3] = static_cast<std::uint8_t>((width >> 8) & 0xFF);
  file[end - 2] = static_cast<std::uint8_t>(height & 0xFF);
  file[end - 1] = static_cast<std::uint8_t>((height >> 8) & 0xFF);
  return file;
}

TEST(qorUtilTextures, AstcFileToTextureReadsTheSizeFromTheTrailer) {
  using platform::engine::TextureFormat;
  using platform::engine::TextureWrapMode;
  const size_t blocks = 52 * 26 * 16;  // 256 x 128 in 5 x 5 blocks
  const Bytes file = AstcFile(256, 128, blocks);
  platform::engine::LogCapture capture;
  auto texture = qorUtil::AstcFileToTexture(&file);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 256);
  EXPECT_EQ(texture->height(), 128);
  EXPECT_EQ(texture->format(), TextureFormat::ASTC_5x5);
  EXPECT_EQ(texture->mipmapCount(), 1);
  EXPECT_EQ(texture->wrapMode(), TextureWrapMode::Clamp);
  EXPECT_EQ(texture->applyCount(), 1);
  auto raw = texture->GetRawTextureData();
  EXPECT_TRUE(std::equal(raw.begin(), raw.end(), file.begin() + 16, file.begin() + 16 + blocks));
  EXPECT_TRUE(capture.Entries().empty());
  EXPECT_EQ(qorUtil::AstcFileToTexture(nullptr), nullptr);
  EXPECT_TRUE(capture.Entries().empty());  // none for none, quietly
}

TEST(qorUtilTextures, AstcFileToTextureRefusesATrailerItsDataDoesNotBear) {
  struct Row {
    const char* what;
    Bytes file;
  };
  const std::vector<Row> rows = {
      {"shorter than header and trailer", Bytes(19, 1)},
      {"zero width", AstcFile(0, 5, 16)},
      {"negative height", AstcFile(5, -5, 16)},
      {"width past 32767 reads negative", AstcFile(0x8000, 5, 16)},
      {"one block short", AstcFile(10, 10, 3 * 16)},
      {"a huge size over a small file", AstcFile(30000, 30000, 64)},
  };
  for (const auto& row : rows) {
    platform::engine::LogCapture capture;
    EXPECT_EQ(qorUtil::AstcFileToTexture(&row.file), nullptr) << row.what;
    auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 1u) << row.what;
    EXPECT_THAT(entries[0].message, ::testing::HasSubstr("AstcFileToTexture")) << row.what;
  }
  const Bytes exact = AstcFile(10, 10, 4 * 16);
  EXPECT_NE(qorUtil::AstcFileToTexture(&exact), nullptr);
}

TEST(qorUtilDevice, QueriesGoThroughTheInstalledServices) {
  using platform::engine::Application;
  using platform::engine::NetworkReachability;
  res::AppServices::Install({});
  EXPECT_EQ(qorUtil::GetLanLanguage("Label_Confirm"), "");
  EXPECT_EQ(qorUtil::getNetworkType(), "");
  qorUtil::Restart(100);  // nothing installed: nothing happens

  int restartedAfter = -1;
  res::AppServices services;
  services.GetLanString = [](std::string_view key, std::string_view fallback) {
    return key == "Label_Confirm" ? std::string("OK") : std::string(fallback);
  };
  services.reboot_app = [&](int time) { restartedAfter = time; };
  services.GetNetworkType = [] { return std::string("4G"); };
  res::AppServices::Install(std::move(services));
  EXPECT_EQ(qorUtil::GetLanLanguage("Label_Confirm"), "OK");
  EXPECT_EQ(qorUtil::GetLanLanguage("Label_Other"), "");
  EXPECT_EQ(qorUtil::getNetworkType(), "4G");
  qorUtil::Restart(250);
  EXPECT_EQ(restartedAfter, 250);
  EXPECT_EQ(res::AppServices::Get().GetInt(7, "AssetBundleDelay"), 7);  // unset members keep their defaults
  res::AppServices::Install({});

  Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_FALSE(qorUtil::isWifiConnected());
  Application::SetInternetReachability(NetworkReachability::NotReachable);
  EXPECT_FALSE(qorUtil::isWifiConnected());
  Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_TRUE(qorUtil::isWifiConnected());
}

class qorUtilScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    env = platform::lua::LuaEnv::Create();
    ASSERT_TRUE(env);
    fw::RegisterScriptInterface(*env);
    res::RegisterResourcesLua(*env);
    qor::RegisterqorUtilLua(*env);
    ASSERT_TRUE(env->SetGlobal("root", temp.path().string()).ok());
  }
  ::testing::AssertionResult Run(std::string_view chunk) { return fw::test::RunChunk(*env, chunk); }

  app::test::TempFolder temp;
  std::unique_ptr<platform::lua::LuaEnv> env;
};

TEST_F(qorUtilScripts, BytesAreStringsAndListsStartAtOne) {
  ASSERT_TRUE(Run(R"(
    local U = qor.qorUtil
    local data = "a\0b\255"
    assert(U.saveFile(root .. "/d/x.bin", data, #data))
    assert(U.saveFile(root .. "/d/t.txt", "text"))
    assert(U.saveFile(root .. "/d/y.bin", data, 9) == false)
    assert(U.saveFile(nil, "text") == false)
    assert(U.getFileData(root .. "/d/x.bin") == data)
    assert(U.getFileSize(root .. "/d/x.bin") == 4)
    local files = U.getFiles(root .. "/d")
    assert(#files == 2 and files[0] == nil, "a list from 1")
    table.sort(files)
    assert(files[1] == root .. "/d/t.txt" and files[2] == root .. "/d/x.bin")
    assert(U.getFiles(root .. "/gone") == nil)
    assert(U.calcCRC("123456789", 9) == 0xCBF43926)
    assert(U.calcCRC("123", 4) == 0)
    assert(U.calcCRC(nil, 0) == 0)
    assert(U.calcCRCByFile(root .. "/d/x.bin") == U.calcCRC(data, #data))
    assert(U.deletePath(root .. "/d"))
    assert(not U.isFileExist(root .. "/d/x.bin"))
    assert(U.AstcFileToTexture(nil) == nil)
    local tex = U.AstcFileToTexture(string.rep("\0", 16 + 16) .. "\5\0\5\0")
    assert(tex.width == 5 and tex.height == 5)
  )"));
}

TEST_F(qorUtilScripts, FileSystemFailuresAreScriptErrorsWithTheReason) {
  WriteText(temp.path() / "blocker", "x");
  ASSERT_TRUE(Run(R"(
    local ok, message = pcall(qor.qorUtil.creatMultiDir, root .. "/blocker/sub", false)
    assert(not ok)
    failure = tostring(message)
  )"));
  auto failure = env->GetGlobal<std::string>("failure");
  ASSERT_TRUE(failure.ok());
  EXPECT_THAT(failure.value(), ::testing::HasSubstr("Not a directory"));
}

TEST_F(qorUtilScripts, CopiesArePolledFromScripts) {
  WriteText(temp.path() / "s.txt", "s");
  ASSERT_TRUE(Run(R"(
    local U = qor.qorUtil
    U.ResetCopyData()
    for i = 1, 4 do U.copyFileAsync(root .. "/s.txt", root .. "/c" .. i .. ".txt") end
  )"));
  ASSERT_TRUE(WaitForCopies());
  ASSERT_TRUE(Run(R"(
    local U = qor.qorUtil
    assert(U.getCopyNum() == 0 and U.getCopyFinishedNum() == 4 and U.hasCopyError() == false)
    assert(U.isWifiConnected() == true)
    assert(U.GetLanLanguage("Label_Confirm") == "")
    U.ResetCopyData()
  )"));
}

}  // namespace
