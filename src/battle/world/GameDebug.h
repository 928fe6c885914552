// The battle's one logging facade. Debug and error messages go to the engine's
// log, formatted; warnings go to the hook that the start-up's logging step points
// at the framework logger (dropped while no hook is set). Nothing here throws: a
// format that does not parse is written as it stands. Main thread only.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "framework/text/Format.h"

namespace GameLogic {

class GameDebug {
 public:
  // A hook taking a format string and its arguments.
  using LogFormatDelegate = std::function<void(std::string_view format, std::span<const fw::FormatArg> args)>;

  static LogFormatDelegate debugLogger;
  static LogFormatDelegate warningLogger;
  static LogFormatDelegate errorLogger;

  template <class... A>
  static void DebugLog(std::string_view format, const A&... args) {
    WriteDebug(Compose(format, args...));
  }
  template <class... A>
  static void DebugLogIf(bool doLog, std::string_view format, const A&... args) {
    if (doLog) DebugLog(format, args...);
  }
  template <class... A>
  static void WarningLog(std::string_view format, const A&... args) {
    if (!warningLogger) return;
    if constexpr (sizeof...(A) == 0) {
      warningLogger(format, {});
    } else {
      const fw::FormatArg list[] = {fw::FormatArg(args)...};
      warningLogger(format, list);
    }
  }
  template <class... A>
  static void ErrorLog(std::string_view format, const A&... args) {
    WriteError(Compose(format, args...));
  }

  // The formatted text; the format itself when it does not parse.
  template <class... A>
  static std::string Compose(std::string_view format, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
      return ComposeList(format, {});
    } else {
      const fw::FormatArg list[] = {fw::FormatArg(args)...};
      return ComposeList(format, list);
    }
  }

 private:
  static std::string ComposeList(std::string_view format, std::span<const fw::FormatArg> args);
  static void WriteDebug(std::string_view text);
  static void WriteError(std::string_view text);
};

}  // namespace GameLogic
