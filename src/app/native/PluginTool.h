// The program's door to the Android services the engine does not offer: the
// makers' plug-in class (network type, free storage, currency) and a few
// activity calls (app folders, restart). Each operation raises the Java
// failure to its caller; none substitutes a default. Main thread.
#pragma once

#include <cstdint>
#include <string>

namespace app {

class PluginTool {
 public:
  // Restarts the application `time` ms from now: sets a wall-clock wake-up
  // alarm for the package's launch intent, then finishes the activity and
  // ends the own process.
  static void reboot_app(int time);
  static std::string GetNetworkType();
  static std::string GetSandboxPath();
  static std::string GetSdRootPath();
  static std::int64_t GetAvaliableInternalSize();
  static std::int64_t GetAvaliableExternalSize();
  static bool CheckExternalStorageState();
  // Whether "<package path>/assets/<path>" exists; false for an empty path.
  static bool IsStreamingAssetsExists(const std::string& path);
  static std::string GetCurrencyCode();
  static std::string GetCurrencySymbol();
};

}  // namespace app
