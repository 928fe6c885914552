// Prepares a downloaded native game-code patch: checks the archive against the
// CRC it came with, extracts it into "<persistent data>/Version_<crc>", picks the archive of the device's processor
// ABI (or the first present of the fallbacks), extracts it there too, and tells
// the native library "bootstrap" to load native code from that folder at the
// next start. The outcome goes to the scripts as numbered event 11
// (success, message), whatever the failure. Main thread.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace app {

class Bootstrap {
 public:
  // The persistent data folder followed by "/Version_{0}", {0} the CRC text.
  static std::string RUNTIME_PATCH_PATH_FORMAT();
  static constexpr int kPatchResultEvent = 11;
  static constexpr std::string_view kGameLibraryFileName = "libgame.so";
  static constexpr std::array<std::string_view, 3> abiSet = {"armeabi-v7a", "arm64-v8a", "x86"};

  static std::string GetArchABI();
  // True when the patch folder is ready and in use. Every outcome, failures of
  // the file system included, is also raised as event 11. The CRC (the zlib
  // CRC-32 of the archive, in hexadecimal or decimal digits) must match.
  static bool PreparePatchAndRestart(const std::string& path, const std::string& crc);
  // The ABI archive to use below the patch folder.
  static std::string FindMatchABIPath(const std::string& runtimePatchPath);
};

}  // namespace app
