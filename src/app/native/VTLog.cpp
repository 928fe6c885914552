#include "app/native/VTLog.h"

#include <string_view>

#include "app/native/NativeEntry.h"
#include "app/native/NativeWrap.h"
#include "framework/text/Log.h"

namespace app {
namespace {

using SetLogCallback = int (*)(void (*)(int, const char*));
detail::NativeEntry<SetLogCallback> g_setLogCallback(NativeWrap::PLUGIN_NAME, "VTLOG_SetEngineLogCallback");

}  // namespace

void VTLog::Init() { g_setLogCallback.Get()(&EngineLogCallbackFunc); }

bool VTLog::EnableLog(int level) {
  const std::int32_t global = fw::Log::Level();
  switch (level) {
    case static_cast<int>(LogLevel::LOG_DEBUG):
    case static_cast<int>(LogLevel::LOG_INFO): return global <= 4;
    case static_cast<int>(LogLevel::LOG_WARN): return global <= 8;
    default: return true;
  }
}

void VTLog::EngineLogCallbackFunc(int nLevel, const char* strMessage) {
  if (!EnableLog(nLevel)) return;
  const std::string_view message = strMessage != nullptr ? strMessage : "";
  if (nLevel == static_cast<int>(LogLevel::LOG_WARN)) {
    if (auto* log = fw::Log::Warn()) log->Put("cpp# {0}", message);
  } else if (nLevel == static_cast<int>(LogLevel::LOG_ERROR)) {
    if (auto* log = fw::Log::Error()) log->Put("cpp# {0}", message);
  } else {
    if (auto* log = fw::Log::Debug()) log->Put("cpp# {0}", message);
  }
}

}  // namespace app
