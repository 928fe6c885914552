// Stand-in of the vendor's crash-report SDK: remembers how the program set it
// up (app id, attached log lines, log filter, hooks). No report is ever sent:
// this build has no crash-report service. Main thread.
#pragma once

#include <string>

namespace platform::crasheye {

struct Setup {
  std::string appId;  // empty while not started
  int logLines = 0;
  std::string logFilter;
  bool logHookRegistered = false;
  bool logCallbackRegistered = false;
};

class Crasheye {
 public:
  static void StartInitCrasheye(const std::string& appId);
  static void SetLogLines(int lines);
  static void SetLogFilter(const std::string& filter);
  static void RegisterLogHook();
  static void RegisterLogCallback();

  static const Setup& CurrentSetup();
  // Tests: back to a fresh process.
  static void Reset();
};

}  // namespace platform::crasheye
