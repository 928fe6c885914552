// The engine's log: plain, warning, error and exception entries, a severity
// filter, a replaceable sink (the terminal by default, a capture in tests) and
// one message hook for whoever listens to every entry (the crash reporter).
// Callable from any thread; the sink is called under the log's lock, one entry
// at a time; the hook on the writing thread, after the sink and outside the lock.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::engine {

// Ordered from most to least severe, so that a filter admits every entry at or
// above its own severity.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class Debug {
 public:
  using Sink = std::function<void(LogType, std::string_view)>;

  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  // An exception entry; the sink gets the stack trace on the lines after the message.
  static void LogException(std::string_view message, std::string_view stackTrace);

  // Sees each entry that passes the filter. A plain function, so that an
  // entry nobody reports costs one load and one call; null removes it.
  using MessageHook = void (*)(std::string_view message, std::string_view stackTrace, LogType type);
  static void SetMessageHook(MessageHook hook);
  static MessageHook GetMessageHook();

  // Entries less severe than the filter are dropped; exceptions always pass.
  static void SetFilterLogType(LogType filter);
  static LogType FilterLogType();

  // Replaces the sink; an empty sink restores the terminal.
  static void SetSink(Sink sink);

  // The terminal sink: plain entries to stdout, warnings and errors to stderr.
  // "<color=#RRGGBBAA>" wrappers become ANSI colours on a terminal and are
  // stripped otherwise.
  static void WriteToTerminal(LogType type, std::string_view message);

 private:
  static void Write(LogType type, std::string_view message);
};

// Renders the engine's "<color=...>...</color>" rich-text wrappers: as ANSI
// escapes when `ansi` is true, removed otherwise. Other text passes unchanged.
std::string RenderColorTags(std::string_view message, bool ansi);

// Records every entry while alive and restores the previous sink when destroyed.
class LogCapture {
 public:
  struct Entry {
    LogType type;
    std::string message;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Entry> Entries() const;
  void Clear();

 private:
  struct State;
  State* state_;
};

}  // namespace platform::engine
