/*
 * Composes log lines, sends them to each logger's targets, and keeps the registry of loggers by
 * tag. Logger::Log builds a line in a per-thread buffer through the LogManager formatting
 * functions, then passes it to its targets under a shared lock. Init reads the JSON configuration,
 * checks its structure, and registers the loggers it describes; a tag already registered keeps its
 * first logger. The default logger is looked up once and cached, so a configured logger can take
 * that role only if it is registered before the first use.
 */
#include "framework/text/Log.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "framework/data/FileHelper.h"
#include "platform/engine/Debug.h"

namespace fw {
namespace {

using platform::engine::Debug;

// Atomic because the callback can be replaced while other threads log; while it is null, native
// targets drop their lines.
std::atomic<NativeTarget::PrintLog> g_printLog{nullptr};
// Holds the last value given to SetGlobalLevel so that Level() can return it; the handles are
// switched separately.
std::atomic<std::int32_t> g_level{0};

// A value outside the six named levels is written as its number, so the line still shows what was
// passed.
void AppendLevelName(std::string& out, LogType type) {
  switch (type) {
    case LogType::Trace: out += "Trace"; return;
    case LogType::Debug: out += "Debug"; return;
    case LogType::Info: out += "Info"; return;
    case LogType::Warn: out += "Warn"; return;
    case LogType::Error: out += "Error"; return;
    case LogType::Fatal: out += "Fatal"; return;
    default: out += std::to_string(static_cast<std::int32_t>(type)); return;
  }
}

// A log call never throws: a format that does not parse is written raw, with
// its arguments appended, so that nothing of the message is lost.
void AppendText(std::string& out, std::string_view format, std::span<const FormatArg> args) {
  size_t start = out.size();
  try {
    FormatTo(out, format, args);
    return;
  } catch (const FormatError&) {
  }
  // FormatTo may have appended part of the text before failing, so the output is cut back to where
  // the message began, keeping the tag and level already written. For "{0} {" with argument 7, the
  // partial "7 " goes away and the message reads "{0} { (args: 7)".
  out.resize(start);
  out += format;
  out += " (args:";
  for (const FormatArg& arg : args) {
    out += ' ';
    try {
      // The empty specifier selects each type's default form, so the specifier that may have
      // caused the failure is not applied again.
      FormatValueTo(out, arg, {});
    } catch (const FormatError&) {
    }
  }
  out += ')';
}

void AppendLocalTime(std::string& out) {
  std::time_t now = std::time(nullptr);
  // localtime_r fills a caller-owned struct, whereas localtime shares one between threads.
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  out.append(buf, n);
}

// Builders are reused per thread, so that a line costs no fresh buffer and
// no thread waits on another's composition.
std::string& Builder(int form) {
  // One buffer holds untimed lines and the other timed ones. The returned reference keeps its text
  // only until the same thread asks for the same form again, so code that runs while a line is in
  // use must not request that form.
  thread_local std::string builders[2] = {std::string(), std::string()};
  std::string& b = builders[form];
  if (b.capacity() < 128) b.reserve(128);
  b.clear();
  return b;
}

template <class T>
void Switch(bool on) {
  // A handle is on while its pointer is set and off while it is null. The pointer refers to a
  // static object, so switching allocates and frees nothing.
  Log::Inst<T>::Refer.store(on ? &Log::Inst<T>::Stock : nullptr);
}

template <LogType L>
void SwitchLevel(std::int32_t level) {
  constexpr auto v = static_cast<std::int32_t>(L);
  // A level is on when its value reaches the threshold, and 127 turns on all of them. With a
  // threshold of 8, a level valued 8 stays on and one valued 4 goes off.
  bool on = level == 127 || v >= level;
  Switch<Log::Handle<L>>(on);
  Switch<Log::TagHandle<L>>(on);
}

}  // namespace

std::string LevelName(LogType type) {
  std::string out;
  AppendLevelName(out, type);
  return out;
}

std::string_view ColorFormatter::ColorOf(LogType type) {
  switch (type) {
    case LogType::Debug: return s_DebugColor;
    case LogType::Info: return s_InfoColor;
    case LogType::Warn: return s_WarnColor;
    case LogType::Error: return s_ErrorColor;
    case LogType::Fatal: return s_FatalColor;
    default: return s_TraceColor;
  }
}

void ConsoleTarget::OutputLog(LogType type, std::string_view line) {
  std::string text;
  // The fixed parts of the colour tags take 16 characters, which leaves 16 for the colour itself
  // before the string has to grow.
  text.reserve(line.size() + 32);
  text += "<color=";
  text += ColorFormatter::ColorOf(type);
  text += '>';
  text += line;
  text += "</color>";
  if (type == LogType::Error) {
    Debug::LogError(text);
  } else if (type == LogType::Warn) {
    Debug::LogWarning(text);
  } else {
    Debug::Log(text);
  }
}

void NativeTarget::SetPrintLog(PrintLog callback) { g_printLog.store(callback); }

void NativeTarget::OutputLog(LogType type, std::string_view line) {
  // Types outside the six named levels are dropped here without a message.
  switch (type) {
    case LogType::Trace:
    case LogType::Debug:
    case LogType::Info:
    case LogType::Warn:
    case LogType::Error:
    case LogType::Fatal:
      break;
    default:
      return;
  }
  // The pointer is loaded once, so a callback cleared by another thread between the test and the
  // call cannot lead to a null call. The line is copied because a string_view need not end in a
  // null character; the callback's pointer is valid only during the call.
  if (PrintLog print = g_printLog.load()) print(LogLevel::LOG_INFO, std::string(line).c_str());
}

Logger::Logger(std::string tag, LogType type, bool showTime) : Tag(std::move(tag)), Type(type), ShowTime(showTime) {}

Logger& Logger::AddTarget(std::unique_ptr<BaseTarget> target) {
  // CreateTarget returns null for a target it leaves out, so null is accepted and ignored here.
  if (target) {
    std::unique_lock lock(targetsMutex_);
    targets_.push_back(std::move(target));
  }
  return *this;
}

size_t Logger::TargetCount() const {
  std::shared_lock lock(targetsMutex_);
  return targets_.size();
}

std::string Logger::GetMessage(std::string_view tag, LogType type, std::string_view format,
                               std::span<const FormatArg> args) const {
  return ShowTime ? LogManager::LogFormat2Time(tag, type, format, args) : LogManager::LogFormat(tag, type, format, args);
}

// The line is composed before the lock is taken, so formatting never holds up AddTarget. The lock
// is shared, which means several threads can be inside the same target's OutputLog at once. A
// target must not call AddTarget on its own logger from there, since that needs the lock
// exclusively.
void Logger::Log(std::string_view tag, LogType type, std::string_view format, std::span<const FormatArg> args) {
  std::string& line = Builder(ShowTime ? 1 : 0);
  if (ShowTime) {
    LogManager::LogFormat2TimeTo(line, tag, type, format, args);
  } else {
    LogManager::LogFormatTo(line, tag, type, format, args);
  }
  std::shared_lock lock(targetsMutex_);
  for (auto& target : targets_) target->OutputLog(type, line);
}

// Gives "[tag] [Info] >text"; the timed form puts the bracketed local time in front and then calls
// this one.
void LogManager::LogFormatTo(std::string& out, std::string_view tag, LogType type, std::string_view format,
                             std::span<const FormatArg> args) {
  out += '[';
  out += tag;
  out += "] [";
  AppendLevelName(out, type);
  out += "] >";
  AppendText(out, format, args);
}

void LogManager::LogFormat2TimeTo(std::string& out, std::string_view tag, LogType type, std::string_view format,
                                  std::span<const FormatArg> args) {
  out += '[';
  AppendLocalTime(out);
  out += "] ";
  LogFormatTo(out, tag, type, format, args);
}

std::string LogManager::LogFormat(std::string_view tag, LogType type, std::string_view format,
                                  std::span<const FormatArg> args) {
  std::string out;
  LogFormatTo(out, tag, type, format, args);
  return out;
}

std::string LogManager::LogFormat2Time(std::string_view tag, LogType type, std::string_view format,
                                       std::span<const FormatArg> args) {
  std::string out;
  LogFormat2TimeTo(out, tag, type, format, args);
  return out;
}

// Guards every access to Map() here. It is not recursive, so a function holding it must not call
// another one that locks.
std::mutex& LogManager::Locker() {
  static std::mutex m;
  return m;
}

// Created on first use, so it is ready even for code that runs during static initialisation. The
// transparent comparison lets a string_view be looked up without building a string.
std::map<std::string, std::shared_ptr<Logger>, std::less<>>& LogManager::Map() {
  static std::map<std::string, std::shared_ptr<Logger>, std::less<>> map;
  return map;
}

void LogManager::AddLogger(std::shared_ptr<Logger> logger) {
  if (!logger) return;
  std::lock_guard lock(Locker());
  // try_emplace leaves the existing entry alone when the tag is taken, so the first logger wins.
  // Reading Tag beside the move is fine because the move transfers only the pointer, not the
  // Logger.
  Map().try_emplace(logger->Tag, std::move(logger));
}

// Removing a tag only drops the registry's share; a caller still holding the pointer can go on
// using the logger.
void LogManager::RemoveLogger(std::string_view tag) {
  std::lock_guard lock(Locker());
  auto it = Map().find(tag);
  if (it != Map().end()) Map().erase(it);
}

std::shared_ptr<Logger> LogManager::GetLogger(std::string_view tag) {
  std::lock_guard lock(Locker());
  auto it = Map().find(tag);
  return it == Map().end() ? nullptr : it->second;
}

// Lookup and creation happen under one lock, so two threads asking for a new tag receive the same
// logger. An existing logger is returned with the settings it already has.
std::shared_ptr<Logger> LogManager::GetDefaultLogger(std::string_view tag) {
  std::lock_guard lock(Locker());
  auto it = Map().find(tag);
  if (it != Map().end()) return it->second;
  auto logger = std::make_shared<Logger>(std::string(tag), LogType::All, true);
  logger->Enable = true;
  logger->AddTarget(std::make_unique<ConsoleTarget>());
  // Inserted directly because AddLogger would lock the same mutex again.
  Map().emplace(std::string(tag), logger);
  return logger;
}

std::vector<std::string> LogManager::LoggerTags() {
  std::lock_guard lock(Locker());
  std::vector<std::string> tags;
  for (auto& [tag, logger] : Map()) tags.push_back(tag);
  return tags;
}

std::unique_ptr<BaseTarget> LogManager::CreateTarget(const TargetElement& element) {
  switch (static_cast<TargetType>(element.type)) {
    case TargetType::ConsoleTarget:
      return std::make_unique<ConsoleTarget>();
    case TargetType::FileTarget:
      return std::make_unique<FileTarget>(element.path);
    case TargetType::RemoteTarget:
      // Remote writing does not exist; accepting the target would make every
      // later line through this logger fail, so it is left out at once.
      Debug::LogError(Format("logcfg.json: remote log target \"{0}\" is not supported and was left out", element.url));
      return nullptr;
    case TargetType::NativeTarget:
      return std::make_unique<NativeTarget>();
  }
  throw ConfigError(Format("not fount type:{0} target.", element.type));
}

// Throws ConfigError if a target has an unknown type, in which case no part of this logger gets
// registered.
std::shared_ptr<Logger> LogManager::CreateLogger(const LoggerElement& element) {
  auto logger = std::make_shared<Logger>(element.tag, static_cast<LogType>(element.type), element.showTime);
  logger->Enable = element.enable;
  for (const TargetElement& target : element.targets) logger->AddTarget(CreateTarget(target));
  return logger;
}

void LogManager::InitLogger(const std::vector<LoggerElement>& list) {
  for (const LoggerElement& element : list) AddLogger(CreateLogger(element));
}

namespace {

// A missing or null member yields the type's zero value: an empty string, 0 or false. A logger
// entry without "enable" is therefore created disabled.
template <class T>
T Member(const nlohmann::json& object, const char* name, std::string_view where) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return T{};
  try {
    return it->get<T>();
  } catch (const nlohmann::json::exception&) {
    throw ConfigError(Format("{0}: member \"{1}\" has the wrong type", where, name));
  }
}

// Builds the complete list before anything is registered, so a structural error anywhere leaves
// the registry untouched. An empty array is valid and gives no loggers.
std::vector<LoggerElement> ParseConfig(std::string_view text, std::string_view source) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw ConfigError(Format("{0}: not valid JSON: {1}", source, e.what()));
  }
  if (!doc.is_array()) throw ConfigError(Format("{0}: expected an array of loggers", source));
  std::vector<LoggerElement> list;
  for (size_t i = 0; i < doc.size(); ++i) {
    const auto& item = doc[i];
    // The position goes into error messages: the first target of the third logger in "cfg" is
    // reported as "cfg[2].targets[0]".
    std::string where = Format("{0}[{1}]", source, i);
    if (!item.is_object()) throw ConfigError(where + ": expected a logger object");
    LoggerElement e;
    e.tag = Member<std::string>(item, "tag", where);
    e.type = Member<std::int32_t>(item, "type", where);
    e.showTime = Member<bool>(item, "showTime", where);
    e.enable = Member<bool>(item, "enable", where);
    auto targets = item.find("targets");
    // Absent or null targets are allowed and give a logger that writes nowhere.
    if (targets != item.end() && !targets->is_null()) {
      if (!targets->is_array()) throw ConfigError(where + ": \"targets\" must be an array");
      for (size_t t = 0; t < targets->size(); ++t) {
        const auto& target = (*targets)[t];
        std::string twhere = Format("{0}.targets[{1}]", where, t);
        if (!target.is_object()) throw ConfigError(twhere + ": expected a target object");
        e.targets.push_back({Member<std::int32_t>(target, "type", twhere), Member<std::string>(target, "path", twhere),
                             Member<std::string>(target, "url", twhere)});
      }
    }
    list.push_back(std::move(e));
  }
  return list;
}

}  // namespace

void LogManager::InitFromText(std::string_view text, std::string_view source) {
  // The whole file is checked first; elements are then created in order, so an
  // unknown target type still leaves the loggers before it registered.
  InitLogger(ParseConfig(text, source));
}

void LogManager::Init() {
  std::string path = "Config/" + std::string(kConfigFileName);
  // A missing or unreadable file leaves the registry as it is, while a file with bad content
  // raises ConfigError.
  if (!FileHelper::Exists(path)) return;
  auto bytes = FileHelper::ReadFileBytes(path);
  if (!bytes) return;
  // The view points into bytes, which stays alive until parsing and registration are done.
  InitFromText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path);
}

namespace {

// Cached on first use and kept for the life of the process, even if its tag is
// later removed from the map.
const std::shared_ptr<Logger>& CachedDefaultLogger() {
  static const std::shared_ptr<Logger> logger = LogManager::GetDefaultLogger(Log::s_Tag);
  return logger;
}

}  // namespace

Logger& Log::DefaultLogger() { return *CachedDefaultLogger(); }

std::shared_ptr<Logger> Log::GetDefaultLogger() { return CachedDefaultLogger(); }

void Log::SetGlobalLevel(std::int32_t level) {
  // Makes sure the default logger exists before any handle is switched on.
  DefaultLogger();
  g_level.store(level);
  // Each handle is switched on its own, so a thread logging meanwhile may see some levels changed
  // and others not yet.
  SwitchLevel<LogType::Trace>(level);
  SwitchLevel<LogType::Debug>(level);
  SwitchLevel<LogType::Info>(level);
  SwitchLevel<LogType::Warn>(level);
  SwitchLevel<LogType::Error>(level);
  SwitchLevel<LogType::Fatal>(level);
  using platform::engine::LogType;
  // LogType means the engine's enum from the using declaration onward, so the SwitchLevel calls,
  // which need this namespace's own, have to stay above it. Level 8 maps to Warning, 16 to 126 to
  // Error, and other values, 127 included, to Exception.
  if (level == 8) {
    Debug::SetFilterLogType(LogType::Warning);
  } else if (level >= 16 && level <= 126) {
    Debug::SetFilterLogType(LogType::Error);
  } else {
    Debug::SetFilterLogType(LogType::Exception);
  }
}

std::int32_t Log::Level() { return g_level.load(); }

}  // namespace fw
