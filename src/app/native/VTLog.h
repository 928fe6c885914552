// Native log lines: the library "Game" hands its log lines to the program,
// which filters them against the logger's global level and writes them through
// the logger as "cpp# " followed by the line. Callable from any thread.
#pragma once

#include <cstdint>

namespace app {

class VTLog {
 public:
  enum class LogLevel : std::int32_t { LOG_DEBUG = 0, LOG_INFO = 1, LOG_WARN = 2, LOG_ERROR = 3 };

  // Registers EngineLogCallbackFunc with the library.
  static void Init();
  // Compares level numbers with the logger's global level value: levels 0 and
  // 1 pass at a global level of 4 or below, level 2 at 8 or below, others always.
  static bool EnableLog(int level);
  // Level 2 is written at Warn, 3 at Error, every other level at Debug, each
  // only while the logger has that level on. A null line is written as empty.
  static void EngineLogCallbackFunc(int nLevel, const char* strMessage);
};

}  // namespace app
