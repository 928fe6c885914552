/*
 * Picks one of the plug-in's two free-space figures by the state of the external storage, and
 * hands out the resource configuration's platform path as a string.
 */
#include "net/PlatformUtil.h"

#include <cstdint>

#include "framework/text/Format.h"
#include "platform/android/Android.h"
#include "platform/engine/Debug.h"
#include "resources/ResourceConfig.h"

namespace net {

float PlatformUtil::GetFreeMemorySize() {
  using platform::android::PluginToolClass;
  const std::int64_t external = PluginToolClass::getAvailableExternalSize();
  const std::int64_t internal = PluginToolClass::getAvailableInternalSize();
  // Both sizes are read whatever this says, so the log line can show the two side by side.
  const bool hasExtend = PluginToolClass::checkExternalStorageState();
  platform::engine::Debug::LogWarning(fw::Format("GetFreeMemorySize() hasExtend = {0} Internal Size is {1} b External Size is {2} b",
                                                 hasExtend ? "True" : "False", internal, external));
  // The cast comes before the divisions, which keeps the fraction: 1572864 bytes give 1.5.
  return float(hasExtend ? external : internal) / 1024.f / 1024.f;
}

std::string PlatformUtil::GetABPlatform() { return std::string(res::ResourceConfig::GetPlatformPath()); }

}  // namespace net
