#include "app/native/Bootstrap.h"

#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "framework/events/CsToLuaEventManager.h"
#include "framework/text/Format.h"
#include "framework/text/Log.h"
#include "platform/engine/Application.h"
#include "platform/native/NativeLibrary.h"
#include "resources/qorUtil.h"

namespace app {
namespace {

namespace fs = std::filesystem;
// Texts the library hands out are fresh C strings that we release.
std::string TakeText(char* text) {
  std::string out = text != nullptr ? text : "";
  std::free(text);
  return out;
}

std::string CallGetArchAbi() {
  auto fn = reinterpret_cast<char* (*)()>(platform::native::FindEntry("bootstrap", "get_arch_abi"));
  return TakeText(fn());
}

std::string CallUseDataDir(const std::string& folder) {
  auto fn = reinterpret_cast<char* (*)(const char*, const char*)>(platform::native::FindEntry("bootstrap", "use_data_dir"));
  return TakeText(fn(folder.c_str(), ""));
}

// The CRC names a folder that is deleted and re-made, so only hex digits pass.
bool IsCrcText(const std::string& crc) {
  if (crc.empty() || crc.size() > 16) return false;
  for (char c : crc) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// The CRC text may be written in decimal or in hexadecimal.
bool CrcMatches(const std::string& crc, std::uint32_t actual) {
  char* end = nullptr;
  unsigned long long hex = std::strtoull(crc.c_str(), &end, 16);
  if (*end == '\0' && hex == actual) return true;
  bool digits = crc.find_first_not_of("0123456789") == std::string::npos;
  return digits && std::strtoull(crc.c_str(), nullptr, 10) == actual;
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw fs::filesystem_error("cannot read the patch archive", path, std::make_error_code(std::errc::io_error));
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool Report(bool success, const std::string& message) {
  try {
    fw::CsToLuaEventManager::Instance().Dispatcher(Bootstrap::kPatchResultEvent, success, message);
  } catch (const std::exception& e) {
    // The scripts' own handler failed: their failure, not the patch's.
    if (auto* log = fw::Log::Error()) log->Put("patch result event failed in the scripts: {0}", e.what());
  }
  return success;
}

bool Fail(const std::string& message) {
  if (auto* log = fw::Log::Error()) log->Put("{0}", message);
  return Report(false, message);
}

}  // namespace

// The patch folder below the data path; only the CRC is formatted into it,
// never the data path, whose name may hold braces.
constexpr const char* kPatchFolderFormat = "/Version_{0}";

std::string Bootstrap::RUNTIME_PATCH_PATH_FORMAT() {
  return platform::engine::Application::persistentDataPath() + kPatchFolderFormat;
}

std::string Bootstrap::GetArchABI() { return CallGetArchAbi(); }

std::string Bootstrap::FindMatchABIPath(const std::string& runtimePatchPath) {
  auto candidate = [&](std::string_view abi) {
    return runtimePatchPath + "/lib_" + std::string(abi) + "_" + std::string(kGameLibraryFileName) + ".zip";
  };
  std::error_code ec;
  std::string path = candidate(CallGetArchAbi());
  if (fs::exists(path, ec)) return path;
  for (std::string_view abi : abiSet) {
    path = candidate(abi);
    if (fs::exists(path, ec)) break;
  }
  return path;
}

bool Bootstrap::PreparePatchAndRestart(const std::string& path, const std::string& crc) {
  if (!IsCrcText(crc)) return Fail("invalid crc text: \"" + crc + "\"");
  try {
    // The data path is outside text: it is joined, never formatted, so that a
    // brace in it cannot move the folder that is deleted below.
    const std::string folder = platform::engine::Application::persistentDataPath() + fw::Format(kPatchFolderFormat, crc);
    // The archive is checked before anything is deleted: a bad download must
    // not cost the patch a previous call prepared.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return Report(false, "path not Exists:" + path);
    auto archive = ReadAll(path);
    auto actual = static_cast<std::uint32_t>(crc32(0L, archive.data(), static_cast<uInt>(archive.size())));
    if (!CrcMatches(crc, actual)) {
      return Fail(fw::Format("crc mismatch: the patch archive has {0:X8}, expected {1}", actual, crc));
    }
    fs::remove_all(folder);
    fs::create_directories(folder);
    qor::qorUtil::UnZipBytes(archive, folder, "", true);

    std::string abiArchive = FindMatchABIPath(folder);
    if (!fs::is_regular_file(abiArchive, ec)) return Fail("Error ====> path:" + abiArchive);
    qor::qorUtil::UnZipBytes(ReadAll(abiArchive), folder, "", true);

    std::string error = CallUseDataDir(folder);
    if (!error.empty()) return Fail("use failed. path:" + abiArchive + ", error:" + error);
    return Report(true, crc);
  } catch (const std::exception& e) {
    // The scripts wait for event 11: no failure may leave them without it.
    return Fail(std::string("runtime patch failed: ") + e.what());
  }
}

}  // namespace app
