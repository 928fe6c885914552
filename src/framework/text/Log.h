// The levelled logger of the whole system. Code writes through one handle per
// level; the handle of a switched-off level is absent, so a call site that tests
// it first builds no message at all:
//
//   if (auto* log = fw::Log::Info()) log->Put("loaded {0} in {1:F2}s", name, seconds);
//
// Lines go through named loggers (one per tag, owned by LogManager's map) to
// their targets. Writes are safe from any thread and never throw; the global
// level, "logcfg.json" and logger registration belong to the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/text/Format.h"

namespace fw {

enum class LogType : std::int32_t { None = 0, Trace = 1, Debug = 2, Info = 4, Warn = 8, Error = 16, Fatal = 32, All = 127 };

constexpr bool HasLevel(LogType mask, LogType level) {
  return (static_cast<std::int32_t>(mask) & static_cast<std::int32_t>(level)) != 0;
}

// The level's name as lines show it ("Info"); the number for other values.
std::string LevelName(LogType type);

enum class TargetType : std::int32_t { ConsoleTarget = 1, FileTarget = 2, RemoteTarget = 3, NativeTarget = 4 };

class BaseTarget {
 public:
  virtual ~BaseTarget() = default;
  virtual void OutputLog(LogType type, std::string_view line) = 0;
};

// The console colours, as the engine's rich-text colour values.
struct ColorFormatter {
  static constexpr std::string_view s_TraceColor = "#000000FF";
  static constexpr std::string_view s_DebugColor = "#e4e600FF";
  static constexpr std::string_view s_InfoColor = "#00FF4DFF";
  static constexpr std::string_view s_WarnColor = "#FFBB00FF";
  static constexpr std::string_view s_ErrorColor = "#FF3939FF";
  static constexpr std::string_view s_FatalColor = "#FF0000FF";
  static std::string_view ColorOf(LogType type);
};

// Writes to the engine's log: errors as error entries, warnings as warning
// entries, everything else (Fatal included) as plain entries, coloured by level.
class ConsoleTarget : public BaseTarget {
 public:
  void OutputLog(LogType type, std::string_view line) override;
};

// Names a file; writes nothing.
class FileTarget : public BaseTarget {
 public:
  explicit FileTarget(std::string path) : Path(std::move(path)) {}
  void OutputLog(LogType, std::string_view) override {}
  std::string Path;
};

// Hands lines to the process-wide native print callback, when one is registered.
class NativeTarget : public BaseTarget {
 public:
  enum class LogLevel : std::int32_t { LOG_DEBUG = 0, LOG_INFO = 1, LOG_WARN = 2, LOG_ERROR = 3 };
  using PrintLog = void (*)(LogLevel level, const char* line);

  static void SetPrintLog(PrintLog callback);
  void OutputLog(LogType type, std::string_view line) override;
};

class Logger {
 public:
  Logger(std::string tag, LogType type, bool showTime);

  const std::string Tag;
  const LogType Type;
  const bool ShowTime;
  std::atomic<bool> Enable{false};

  // Appends a present target; returns the logger so that calls chain.
  Logger& AddTarget(std::unique_ptr<BaseTarget> target);
  size_t TargetCount() const;

  void Log(std::string_view tag, LogType type, std::string_view format, std::span<const FormatArg> args);
  std::string GetMessage(std::string_view tag, LogType type, std::string_view format,
                         std::span<const FormatArg> args) const;

  // Write at that level when the mask has its bit (regardless of Enable).
  template <class... A> void Trace(std::string_view f, const A&... a) { Write(LogType::Trace, f, a...); }
  template <class... A> void Debug(std::string_view f, const A&... a) { Write(LogType::Debug, f, a...); }
  template <class... A> void Info(std::string_view f, const A&... a) { Write(LogType::Info, f, a...); }
  template <class... A> void Warn(std::string_view f, const A&... a) { Write(LogType::Warn, f, a...); }
  template <class... A> void Error(std::string_view f, const A&... a) { Write(LogType::Error, f, a...); }
  template <class... A> void Fatal(std::string_view f, const A&... a) { Write(LogType::Fatal, f, a...); }

 private:
  template <class... A>
  void Write(LogType level, std::string_view format, const A&... args) {
    if (!HasLevel(Type, level)) return;
    if constexpr (sizeof...(A) == 0) {
      Log(Tag, level, format, {});
    } else {
      const FormatArg list[] = {FormatArg(args)...};
      Log(Tag, level, format, list);
    }
  }

  mutable std::shared_mutex targetsMutex_;
  std::vector<std::unique_ptr<BaseTarget>> targets_;
};

// One element of "logcfg.json".
struct TargetElement {
  std::int32_t type = 0;
  std::string path;
  std::string url;
};

struct LoggerElement {
  std::string tag;
  std::int32_t type = 0;
  bool showTime = false;
  bool enable = false;
  std::vector<TargetElement> targets;
};

class LogManager {
 public:
  static constexpr std::string_view kConfigFileName = "logcfg.json";

  // Reads "Config/logcfg.json" through FileHelper when it exists; nothing otherwise.
  // Raises ConfigError for a file that is not valid JSON of the expected shape or
  // that names an unknown target type; loggers created before the failing element
  // stay registered. A remote target is refused with an error entry and left out.
  static void Init();
  // The same over a configuration text; `source` names it in messages.
  static void InitFromText(std::string_view text, std::string_view source);

  static void InitLogger(const std::vector<LoggerElement>& list);
  static std::shared_ptr<Logger> CreateLogger(const LoggerElement& element);
  // A target for the element; none for a refused remote target. Raises ConfigError
  // "not fount type:{0} target." for an unknown type.
  static std::unique_ptr<BaseTarget> CreateTarget(const TargetElement& element);

  // Registers a present logger unless its tag is taken (the first one wins).
  static void AddLogger(std::shared_ptr<Logger> logger);
  static void RemoveLogger(std::string_view tag);
  static std::shared_ptr<Logger> GetLogger(std::string_view tag);
  // The tag's logger, created (mask All, time shown, enabled, console) when missing.
  static std::shared_ptr<Logger> GetDefaultLogger(std::string_view tag);
  static std::vector<std::string> LoggerTags();

  // The two line forms: "[tag] [Level] >text" and "[time] [tag] [Level] >text".
  // A format that does not parse is written raw with its arguments appended.
  static void LogFormatTo(std::string& out, std::string_view tag, LogType type, std::string_view format,
                          std::span<const FormatArg> args);
  static void LogFormat2TimeTo(std::string& out, std::string_view tag, LogType type, std::string_view format,
                               std::span<const FormatArg> args);
  static std::string LogFormat(std::string_view tag, LogType type, std::string_view format,
                               std::span<const FormatArg> args);
  static std::string LogFormat2Time(std::string_view tag, LogType type, std::string_view format,
                                    std::span<const FormatArg> args);

 private:
  static std::mutex& Locker();
  static std::map<std::string, std::shared_ptr<Logger>, std::less<>>& Map();
};

class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Log {
 public:
  static constexpr std::string_view s_Tag = "Game";

  // Writes through a present, enabled logger whose mask has the level.
  template <class... A>
  static void WriteIfEnabled(Logger* logger, LogType level, std::string_view format, const A&... args) {
    if (!logger || !logger->Enable.load(std::memory_order_relaxed) || !HasLevel(logger->Type, level)) return;
    if constexpr (sizeof...(A) == 0) {
      logger->Log(logger->Tag, level, format, {});
    } else {
      const FormatArg list[] = {FormatArg(args)...};
      logger->Log(logger->Tag, level, format, list);
    }
  }

  // Writes through the default logger when it is enabled and has the level's bit.
  template <LogType L>
  struct Handle {
    template <class... A>
    void Put(std::string_view format, const A&... args) const {
      WriteIfEnabled(&DefaultLogger(), L, format, args...);
    }
  };

  // Writes through the logger of a tag; nothing when none is registered.
  template <LogType L>
  struct TagHandle {
    template <class... A>
    void Put(std::string_view tag, std::string_view format, const A&... args) const {
      WriteIfEnabled(LogManager::GetLogger(tag).get(), L, format, args...);
    }
  };

  using CTrace = Handle<LogType::Trace>;
  using CDebug = Handle<LogType::Debug>;
  using CInfo = Handle<LogType::Info>;
  using CWarn = Handle<LogType::Warn>;
  using CError = Handle<LogType::Error>;
  using CFatal = Handle<LogType::Fatal>;
  using CTraceByTag = TagHandle<LogType::Trace>;
  using CDebugByTag = TagHandle<LogType::Debug>;
  using CInfoByTag = TagHandle<LogType::Info>;
  using CWarnByTag = TagHandle<LogType::Warn>;
  using CErrorByTag = TagHandle<LogType::Error>;
  using CFatalByTag = TagHandle<LogType::Fatal>;

  // One instance per handle class; `Refer` is that instance while its level is
  // on and null while it is off (on from the start).
  template <class T>
  struct Inst {
    static inline const T Stock{};
    static inline std::atomic<const T*> Refer{&Stock};
  };

  static const CTrace* Trace() { return Inst<CTrace>::Refer.load(std::memory_order_relaxed); }
  static const CDebug* Debug() { return Inst<CDebug>::Refer.load(std::memory_order_relaxed); }
  static const CInfo* Info() { return Inst<CInfo>::Refer.load(std::memory_order_relaxed); }
  static const CWarn* Warn() { return Inst<CWarn>::Refer.load(std::memory_order_relaxed); }
  static const CError* Error() { return Inst<CError>::Refer.load(std::memory_order_relaxed); }
  static const CFatal* Fatal() { return Inst<CFatal>::Refer.load(std::memory_order_relaxed); }
  static const CTraceByTag* TraceByTag() { return Inst<CTraceByTag>::Refer.load(std::memory_order_relaxed); }
  static const CDebugByTag* DebugByTag() { return Inst<CDebugByTag>::Refer.load(std::memory_order_relaxed); }
  static const CInfoByTag* InfoByTag() { return Inst<CInfoByTag>::Refer.load(std::memory_order_relaxed); }
  static const CWarnByTag* WarnByTag() { return Inst<CWarnByTag>::Refer.load(std::memory_order_relaxed); }
  static const CErrorByTag* ErrorByTag() { return Inst<CErrorByTag>::Refer.load(std::memory_order_relaxed); }
  static const CFatalByTag* FatalByTag() { return Inst<CFatalByTag>::Refer.load(std::memory_order_relaxed); }

  // Switches the level handles and the engine's log filter (see the .cpp).
  static void SetGlobalLevel(std::int32_t level);
  static std::int32_t Level();
  static std::shared_ptr<Logger> GetDefaultLogger();
  // The cached default logger; it lives for the rest of the process.
  static Logger& DefaultLogger();
};

}  // namespace fw
