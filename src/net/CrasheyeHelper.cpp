#include "net/CrasheyeHelper.h"

#include <any>
#include <atomic>
#include <memory>
#include <mutex>

#include "framework/events/QueueEventManager.h"
#include "framework/text/Log.h"
#include "framework/text/RegexHelper.h"
#include "net/AppServices.h"
#include "platform/crasheye/Crasheye.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UtcClock.h"
#include "platform/lua/LuaEnv.h"

namespace net {
namespace {

using platform::crasheye::Crasheye;

constexpr std::string_view kPlusLine = "++++++++++++++++++++++++++++";

CrasheyeHelper::Traceback& TracebackFunction() {
  static CrasheyeHelper::Traceback function;
  return function;
}

// Set while this thread makes a report from the hook: what the report itself
// logs as an error is not reported again.
thread_local bool t_reporting = false;

// Marks a report under way on this thread, whoever asked for it.
class Reporting {
 public:
  Reporting() : previous_(t_reporting) { t_reporting = true; }
  ~Reporting() { t_reporting = previous_; }
  Reporting(const Reporting&) = delete;
  Reporting& operator=(const Reporting&) = delete;

 private:
  bool previous_;
};

void ReportFromHook(const std::string& title, const std::string& stackTrace) {
  const Reporting reporting;  // over the failure's own line too
  try {
    CrasheyeHelper::ReportHostException(title, stackTrace, false);
  } catch (const std::exception& e) {
    platform::engine::Debug::LogError(std::string("CrasheyeHelper: the report failed: ") + e.what());
  }
}

struct Relay {
  std::mutex mutex;
  std::shared_ptr<fw::QueueEventListener> listener;
  std::atomic<bool> installed{false};
};

Relay& TheRelay() {
  static Relay relay;
  return relay;
}

void Install(Relay& relay) {
  std::lock_guard lock(relay.mutex);
  auto& queue = fw::QueueEventManager::instance();
  if (relay.listener) queue.RemoveListener(CrasheyeHelper::kRelayKey, relay.listener);
  relay.listener = std::make_shared<fw::QueueEventListener>([](const fw::QueueEventArgs& args) {
    if (args.size() != 2) return;
    const auto* title = std::any_cast<std::string>(&args[0]);
    const auto* stack = std::any_cast<std::string>(&args[1]);
    if (title && stack) ReportFromHook(*title, *stack);
  });
  queue.AddListener(CrasheyeHelper::kRelayKey, relay.listener);
  relay.installed.store(true);
}

void Info(std::string_view text) {
  if (auto* log = fw::Log::Info()) log->Put("{0}", text);
}

// Step 4 of both reports: the scripts' view of the stack, when they gave a function.
std::string WithTraceback(std::string_view source, std::string_view stacktrace) {
  const CrasheyeHelper::Traceback& function = TracebackFunction();
  if (!function) {
    Info("Lua __G__TRACKBACK__:\n");
    return std::string(stacktrace);
  }
  std::string trimmed = CrasheyeHelper::TrimTime(stacktrace);
  const CrasheyeHelper::Traceback keep = function;  // the function may replace itself
  Info("Lua __G__TRACKBACK__:\n" + keep(std::string(source), trimmed));
  return trimmed;
}

}  // namespace

void CrasheyeHelper::SetLogFilter(std::int32_t lines, std::string_view filter) { Crasheye::SetLogging(lines, filter); }

std::optional<CrasheyeHelper::HookReport> CrasheyeHelper::ReportOf(std::string_view logString,
                                                                   std::string_view stackTrace, int type) {
  if (type != 0 && type != 4) return std::nullopt;
  static const fw::RegexPattern kColorPrefix(R"(<color=#\S+>\[.*?\])");
  std::string text = kColorPrefix.Replace(logString, "");
  static constexpr std::string_view kColorEnd = "</color>";
  for (std::size_t at = text.find(kColorEnd); at != std::string::npos; at = text.find(kColorEnd, at)) {
    text.erase(at, kColorEnd.size());
  }
  if (text.starts_with("[Lua Error]") || text.starts_with("[Lua Logger Error]")) return std::nullopt;

  // The searched "\n" are backslash and n as written, not line breaks.
  std::string title = text;
  if (const auto at = text.find("\\nStack:\\n"); at != std::string::npos && at > 0) {
    title = text.substr(0, at);
  } else if (const auto cut = text.find("\\n"); cut != std::string::npos && cut > 0) {
    title = text.substr(0, cut);
  }
  if (title.empty() && !stackTrace.empty()) {
    const auto br = stackTrace.find('\n');
    title = std::string(br != std::string_view::npos && br > 0 ? stackTrace.substr(0, br) : stackTrace);
  }
  HookReport report;
  report.title = std::string(kHostErrorPrefix) + title;
  report.stackTrace = stackTrace.empty() ? std::move(text) : std::string(stackTrace);
  return report;
}

void CrasheyeHelper::CrasheyeLogCallback(std::string_view logString, std::string_view stackTrace, int type) {
  if (type != 0 && type != 4) return;
  if (t_reporting) return;
  std::optional<HookReport> report;
  try {
    report = ReportOf(logString, stackTrace, type);
  } catch (const std::exception&) {
    return;  // text the pattern cannot run over is not worth a report of its own
  }
  if (!report) return;
  if (platform::engine::MainThread::IsCurrent()) return ReportFromHook(report->title, report->stackTrace);
  Relay& relay = TheRelay();
  if (!relay.installed.load()) Install(relay);
  fw::QueueEventManager::instance().Dispatch(
      kRelayKey, {std::any(std::move(report->title)), std::any(std::move(report->stackTrace))});
}

void CrasheyeHelper::ReportHostException(std::string_view errorTitle, std::string_view stacktrace, bool) {
  const Reporting reporting;
  Info(kPlusLine);
  Info("lua traceback:\n" + GetLuaTraceback());
  Info(kPlusLine);
  const std::string stack = WithTraceback(kHostSource, stacktrace);
  Crasheye::SendScriptException(errorTitle, stack, kHostLanguage);
}

void CrasheyeHelper::ReportHostException(const std::exception& ex) { ReportHostException(ex.what(), "", true); }

void CrasheyeHelper::ReportLuaException(std::string_view errorTitle, std::string_view stacktrace, bool) {
  const Reporting reporting;
  Info(kPlusLine);
  const std::string stack = WithTraceback(kLuaLabel, stacktrace);
  Crasheye::SendScriptException(errorTitle, stack, kLuaLabel);
}

void CrasheyeHelper::Register__G__TRACKBACK__(Traceback luaFunction) { TracebackFunction() = std::move(luaFunction); }
bool CrasheyeHelper::HasTraceback() { return static_cast<bool>(TracebackFunction()); }

std::string CrasheyeHelper::GetLuaTraceback() {
  platform::lua::LuaEnv* env = AppServices::LuaEnv();
  if (env == nullptr) return {};
  auto result = env->Call<std::optional<std::string>>("debug.traceback");
  if (!result.ok() || !result.value()) return {};
  return *result.value();
}

std::string CrasheyeHelper::TrimTime(std::string_view stacktrace) {
  const auto open = stacktrace.find("[_");
  if (open == std::string_view::npos) return std::string(stacktrace);
  const auto close = stacktrace.find("_]", open);
  if (close == std::string_view::npos) return std::string(stacktrace);
  std::string out(stacktrace.substr(0, open));
  out += stacktrace.substr(close + 2);
  return out;
}

void CrasheyeHelper::SetUserIdentifier(std::string_view userIdentifier) { Crasheye::SetUserIdentifier(userIdentifier); }

void CrasheyeHelper::InstallRelay() { Install(TheRelay()); }

void CrasheyeHelperObj::Start() {
  platform::engine::Object::KeepOnLoad(gameObject());
  try {
    if (YourChannelIdForAndroid.empty()) return;
    Crasheye::SetChannelId(YourChannelIdForAndroid);
    Crasheye::StartInitCrasheye(YourAppKeyForAndroid);
    CrasheyeHelper::SetLogFilter(100, CrasheyeHelper::kStandardFilter);
    Crasheye::SetLogFunction(&CrasheyeHelper::CrasheyeLogCallback);
    Crasheye::RegisterLogCallback();
  } catch (const std::exception&) {
    // Crash reporting is optional: its set-up never stops the scene.
  }
}

}  // namespace net
