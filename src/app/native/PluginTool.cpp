#include "app/native/PluginTool.h"

#include <filesystem>

#include "framework/text/Format.h"
#include "platform/android/Android.h"
#include "platform/engine/Debug.h"

namespace app {

using platform::android::Activity;
using platform::android::PluginToolClass;
using platform::engine::Debug;

void PluginTool::reboot_app(int time) {
  // Wall-clock alarm that wakes the device (type 1), firing the launch intent.
  constexpr int kRtcWakeup = 1;
  std::int64_t now = Activity::currentTimeMillis();
  Activity::setAlarm({kRtcWakeup, now + time, Activity::packageName()});
  Debug::LogError("alarm_manager set time " + std::to_string(now) + std::to_string(time));
  Activity::finish();
  Activity::killProcess(Activity::myPid());
}

std::string PluginTool::GetNetworkType() { return PluginToolClass::getNetworkType(Activity::applicationContext()); }

std::string PluginTool::GetSandboxPath() {
  return std::filesystem::absolute(Activity::folders().filesDir).string();
}

std::string PluginTool::GetSdRootPath() { return Activity::folders().externalCacheDir; }

std::int64_t PluginTool::GetAvaliableInternalSize() { return PluginToolClass::getAvailableInternalSize(); }
std::int64_t PluginTool::GetAvaliableExternalSize() { return PluginToolClass::getAvailableExternalSize(); }
bool PluginTool::CheckExternalStorageState() { return PluginToolClass::checkExternalStorageState(); }

bool PluginTool::IsStreamingAssetsExists(const std::string& path) {
  if (path.empty()) return false;
  std::string full = fw::Format("{0}/assets/{1}", Activity::folders().packageResourcePath, path);
  Debug::LogError("FullPath==>" + full);
  std::error_code ec;
  return std::filesystem::exists(full, ec);
}

std::string PluginTool::GetCurrencyCode() { return PluginToolClass::getCurrencyCode(); }
std::string PluginTool::GetCurrencySymbol() { return PluginToolClass::getCurrencySymbol(); }

}  // namespace app
