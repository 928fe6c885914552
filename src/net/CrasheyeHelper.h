// The crash-report wrapper: `CrasheyeHelper` turns error and exception entries
// of the engine's log into reports of the system's own code, and offers the
// scripts report operations enriched with their traceback function.
// `CrasheyeHelperObj` is the scene component that starts the SDK from its own
// settings. The hook may be called on any thread: it reads no shared state,
// leaves at once for other entry types, and hands entries of other threads to
// the main thread through the deferred queue, so that Lua runs on the main
// thread only. A report's own failures are written once to the engine's log
// and never reported again. The rest runs on the main thread.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace net {

class CrasheyeHelper {
 public:
  static constexpr std::string_view kHostErrorPrefix = "[Host Error] ";
  static constexpr std::string_view kHostSource = "Host";
  static constexpr std::string_view kHostLanguage = "Native";
  static constexpr std::string_view kLuaLabel = "Lua";
  // Passes the engine's own tag at Info and above and silences every other tag.
  static constexpr std::string_view kStandardFilter = "Engine:I *:S";
  // The deferred queue's key of entries written on other threads.
  static constexpr const char* kRelayKey = "CrasheyeLogEntry";

  // (source label, stack trace) to the scripts' text.
  using Traceback = std::function<std::string(const std::string& source, const std::string& stackTrace)>;

  // What the hook would report of an entry; none when it reports nothing.
  struct HookReport {
    std::string title;
    std::string stackTrace;
  };

  static void SetLogFilter(std::int32_t lines, std::string_view filter);
  // The engine's log hook (types: 0 error, 1 assert, 2 warning, 3 log, 4 exception).
  static void CrasheyeLogCallback(std::string_view logString, std::string_view stackTrace, int type);
  static std::optional<HookReport> ReportOf(std::string_view logString, std::string_view stackTrace, int type);
  // Failures of the SDK or of the traceback function reach the caller.
  static void ReportHostException(std::string_view errorTitle, std::string_view stacktrace, bool bReportExtra = true);
  static void ReportHostException(const std::exception& ex);
  static void ReportLuaException(std::string_view errorTitle, std::string_view stacktrace,
                                 bool bReportExtra = false);
  // Replaces the traceback function; an empty one clears it.
  static void Register__G__TRACKBACK__(Traceback luaFunction);
  static bool HasTraceback();
  // debug.traceback() of the Lua host's interpreter; "" without one.
  static std::string GetLuaTraceback();
  // Without the first "[_" ... "_]" time stamp; unchanged without a closing "_]".
  static std::string TrimTime(std::string_view stacktrace);
  static void SetUserIdentifier(std::string_view userIdentifier);

  // Listens on the deferred queue for entries of other threads (again after
  // the queue dropped its listeners). Main thread.
  static void InstallRelay();
};

class CrasheyeHelperObj : public platform::engine::Component {
 public:
  // A new component holds its own field names as placeholders.
  std::string YourAppKeyForAndroid = "YourAppKeyForAndroid";
  std::string YourChannelIdForAndroid = "YourChannelIdForAndroid";
  std::string YourAppKeyForIOS = "YourAppKeyForIOS";
  std::string YourChannelIdForIOS = "YourChannelIdForIOS";

 protected:
  void Start() override;
};

}  // namespace net
