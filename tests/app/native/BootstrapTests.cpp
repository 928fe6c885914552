#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/native/Bootstrap.h"
#include "support/TempFolder.h"
#include "framework/text/Format.h"
#include "framework/FrameworkLua.h"
#include "platform/engine/Application.h"
#include "platform/native/BootstrapLibrary.h"
#include "platform/native/NativeLibrary.h"
#include "resources/qorUtil.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using app::Bootstrap;

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string Crc(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes(std::istreambuf_iterator<char>(in), {});
  return fw::Format("{0:X8}", static_cast<std::uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size()))));
}

// Patch archives are made here from a staging folder; event 11 reaches a real
// interpreter's handler, which notes "success|message".
class BootstrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::engine::Application::SetPaths({"", (temp_.path() / "data").string(), "", ""});
    fs::create_directories(temp_.path() / "data");
    platform::native::ResetLibraries();
    env_ = platform::lua::LuaEnv::Create();
    fw::RegisterScriptInterface(*env_);
    auto r = env_->DoString(R"(
      local hub = fw.CsToLuaEventManager.Instance
      local values = {}
      results = {}
      hub:Init({ __table_dispatcher_values = values,
                 __func_empty_dispatcher_values = function() values[1] = nil; values[2] = nil end })
      hub.pDispatcherEvents:Add(function(id)
        if id == 11 then results[#results + 1] = tostring(values[1]) .. '|' .. tostring(values[2]) end
      end)
      hub:AddListener(11)
      function Result(i) return results[i] end
    )");
    ASSERT_TRUE(r.ok()) << r.error().message;
  }
  void TearDown() override {
    env_->DoString("fw.CsToLuaEventManager.Instance:RemoveListener(11)");
    unsetenv("CLIENT_ARCH_ABI");
    platform::native::ResetLibraries();
  }

  // A patch archive holding `files` (name to content); an ABI archive is named
  // "lib_<abi>_libgame.so.zip" and holds "libgame.so" with the given content.
  fs::path MakePatch(const std::vector<std::pair<std::string, std::string>>& files,
                     const std::vector<std::string>& abis) {
    fs::path staging = temp_.path() / ("staging" + std::to_string(++made_));
    fs::create_directories(staging);
    for (const auto& [name, content] : files) Write(staging / name, content);
    for (const auto& abi : abis) {
      Write(temp_.path() / "lib" / abi, "code for " + abi);
      qor::qorUtil::ZipFile((temp_.path() / "lib" / abi).string(), "libgame.so",
                            (staging / ("lib_" + abi + "_libgame.so.zip")).string(), 5);
    }
    fs::path patch = temp_.path() / ("patch" + std::to_string(made_) + ".zip");
    qor::qorUtil::ZipFileDirectory(staging.string(), patch.string());
    return patch;
  }

  std::string Folder(const std::string& crc) { return (temp_.path() / "data" / ("Version_" + crc)).string(); }
  std::string Event(int i) {
    auto r = env_->Call<std::optional<std::string>>("Result", i);
    return r.ok() && r.value() ? *r.value() : "";
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  app::test::TempFolder temp_;
  std::unique_ptr<platform::lua::LuaEnv> env_;
  int made_ = 0;
};

TEST_F(BootstrapTest, MatchingProcessorOrFirstPresentFallbackIsExtractedAndPutInUse) {
  const struct {
    const char* device;
    std::vector<std::string> shipped;
    const char* expected;
  } cases[] = {
      {"arm64-v8a", {"arm64-v8a"}, "code for arm64-v8a"},
      {"x86_64", {"arm64-v8a"}, "code for arm64-v8a"},
      {"x86_64", {"x86", "armeabi-v7a"}, "code for armeabi-v7a"},
  };
  int event = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    setenv("CLIENT_ARCH_ABI", c.device, 1);
    fs::path patch = MakePatch({{"readme.txt", c.device}}, c.shipped);
    std::string crc = Crc(patch);
    ASSERT_TRUE(Bootstrap::PreparePatchAndRestart(patch.string(), crc));
    EXPECT_EQ(Event(++event), "true|" + crc);
    EXPECT_EQ(Read(fs::path(Folder(crc)) / "libgame.so"), c.expected);
    EXPECT_EQ(platform::native::BootstrapDataDir(), Folder(crc));
  }
}

TEST_F(BootstrapTest, FailuresAreRefusedAndReportedAsEventEleven) {
  setenv("CLIENT_ARCH_ABI", "arm64-v8a", 1);
  fs::path noAbi = MakePatch({{"readme.txt", "x"}}, {});
  fs::path good = MakePatch({{"readme.txt", "x"}}, {"arm64-v8a"});
  fs::path escaping = temp_.path() / "escaping.zip";
  Write(temp_.path() / "evil.so", "evil");
  qor::qorUtil::ZipFile((temp_.path() / "evil.so").string(), "../evil.so", escaping.string(), 5);
  Write(temp_.path() / "data" / "keep" / "file", "kept");

  const struct {
    const char* name;
    std::string path;
    std::string crc;
    std::string message;
  } cases[] = {
      {"missing archive", (temp_.path() / "none.zip").string(), "0000ABCD",
       "false|path not Exists:" + (temp_.path() / "none.zip").string()},
      {"no ABI archive", noAbi.string(), Crc(noAbi),
       "false|Error ====> path:" + Folder(Crc(noAbi)) + "/lib_x86_libgame.so.zip"},
      {"CRC mismatch", good.string(), "12345678", "false|crc mismatch"},
      {"CRC text that is a path", good.string(), "../keep", "false|invalid crc text"},
      {"entry leaving the folder", escaping.string(), Crc(escaping), "false|runtime patch failed"},
  };
  int event = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Bootstrap::PreparePatchAndRestart(c.path, c.crc));
    EXPECT_THAT(Event(++event), HasSubstr(c.message));
  }
  EXPECT_EQ(Read(temp_.path() / "data" / "keep" / "file"), "kept");
  EXPECT_FALSE(fs::exists(temp_.path() / "data" / "evil.so"));
}

char* RefuseDataDir(const char*, const char*) {
  static const char kText[] = "read-only storage";
  char* out = static_cast<char*>(std::malloc(sizeof(kText)));
  std::copy(kText, kText + sizeof(kText), out);
  return out;
}

TEST_F(BootstrapTest, RefusedFolderIsReportedWithTheLibrarysError) {
  setenv("CLIENT_ARCH_ABI", "arm64-v8a", 1);
  platform::native::RegisterLibrary("bootstrap", {{"get_arch_abi", reinterpret_cast<void*>(&platform::native::get_arch_abi)},
                                                  {"use_data_dir", reinterpret_cast<void*>(&RefuseDataDir)}});
  fs::path patch = MakePatch({}, {"arm64-v8a"});
  std::string crc = Crc(patch);
  EXPECT_FALSE(Bootstrap::PreparePatchAndRestart(patch.string(), crc));
  EXPECT_EQ(Event(1), "false|use failed. path:" + Folder(crc) + "/lib_arm64-v8a_libgame.so.zip, error:read-only storage");
}

TEST_F(BootstrapTest, SameVersionTwiceLeavesOnlyTheSecondCallsContent) {
  setenv("CLIENT_ARCH_ABI", "arm64-v8a", 1);
  fs::path patch = MakePatch({{"readme.txt", "x"}}, {"arm64-v8a"});
  std::string crc = Crc(patch);
  ASSERT_TRUE(Bootstrap::PreparePatchAndRestart(patch.string(), crc));
  Write(fs::path(Folder(crc)) / "stale.txt", "from before");
  ASSERT_TRUE(Bootstrap::PreparePatchAndRestart(patch.string(), crc));
  EXPECT_FALSE(fs::exists(fs::path(Folder(crc)) / "stale.txt"));
  EXPECT_TRUE(fs::exists(fs::path(Folder(crc)) / "libgame.so"));
  EXPECT_EQ(Event(2), "true|" + crc);
}

TEST_F(BootstrapTest, ABadArchiveOnASecondAttemptLeavesThePreparedPatch) {
  setenv("CLIENT_ARCH_ABI", "arm64-v8a", 1);
  fs::path patch = MakePatch({{"readme.txt", "x"}}, {"arm64-v8a"});
  fs::path other = MakePatch({{"readme.txt", "y"}}, {"arm64-v8a"});
  std::string crc = Crc(patch);
  ASSERT_TRUE(Bootstrap::PreparePatchAndRestart(patch.string(), crc));
  for (const fs::path& bad : {other, temp_.path() / "none.zip"}) {
    SCOPED_TRACE(bad.string());
    EXPECT_FALSE(Bootstrap::PreparePatchAndRestart(bad.string(), crc));
    EXPECT_EQ(Read(fs::path(Folder(crc)) / "libgame.so"), "code for arm64-v8a");
    EXPECT_EQ(Read(fs::path(Folder(crc)) / "readme.txt"), "x");
  }
}

TEST_F(BootstrapTest, ADataFolderNamedWithBracesIsPatchedInsideItself) {
  setenv("CLIENT_ARCH_ABI", "arm64-v8a", 1);
  const fs::path data = temp_.path() / "da{0}ta";
  platform::engine::Application::SetPaths({"", data.string(), "", ""});
  fs::path patch = MakePatch({{"readme.txt", "x"}}, {"arm64-v8a"});
  std::string crc = Crc(patch);
  ASSERT_TRUE(Bootstrap::PreparePatchAndRestart(patch.string(), crc));
  EXPECT_EQ(Read(data / ("Version_" + crc) / "libgame.so"), "code for arm64-v8a");
  EXPECT_EQ(platform::native::BootstrapDataDir(), (data / ("Version_" + crc)).string());
  EXPECT_FALSE(fs::exists(temp_.path() / ("da" + crc + "ta")));
}

}  // namespace
