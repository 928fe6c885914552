// Stand-in of the vendor's crash-report SDK: it records every call in order
// (platform/sdk, "crasheye.jsonl") and sends nothing. Switched on, its log
// callback hands each engine log entry to the log function set here, on the
// thread that wrote the entry. The app key is recorded as given-or-not, never
// in the clear. Reports accept the language labels "Lua" and "Native".
// Set-up and reports on the main thread; the log callback on any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/CallRecorder.h"

namespace platform::crasheye {

struct Setup {
  std::string appId;  // empty while not started; memory only
  std::string channelId;
  int logLines = 0;
  std::string logFilter;
  bool logFunctionSet = false;
  bool logCallbackRegistered = false;
  std::string userIdentifier;
};

struct Report {
  std::string title;
  std::string stackTrace;
  std::string language;
};

class Crasheye {
 public:
  // Message, stack trace and the engine's log type (0 error ... 4 exception).
  using LogFunction = void (*)(std::string_view message, std::string_view stackTrace, int type);

  static void SetLogging(int lines, std::string_view filter);
  static void StartInitCrasheye(std::string_view appKey);
  static void SetChannelId(std::string_view channelId);
  static void SetLogFunction(LogFunction function);
  // Switches the hook on: from now on every engine log entry reaches the log function.
  static void RegisterLogCallback();
  // Raises std::invalid_argument for a language label the SDK does not take.
  static void SendScriptException(std::string_view title, std::string_view stackTrace, std::string_view language);
  static void SetUserIdentifier(std::string_view userIdentifier);

  static Setup CurrentSetup();
  static std::vector<Report> Reports();
  static sdk::CallRecorder& Calls();
  // Tests: back to a fresh process (the engine's hook removed).
  static void Reset();
};

}  // namespace platform::crasheye
