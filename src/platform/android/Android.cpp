/*
 * Keeps what the host sets and what the client asks for in one process-wide state, and answers the
 * Java-style calls from it, from the environment and from the file system. Plug-in queries pass
 * the availability check first, so a disabled plug-in throws before anything is looked up. The
 * storage budget is an atomic outside that state, since several threads may charge it;
 * Activity::Reset therefore leaves it as it is.
 */
#include "platform/android/Android.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

namespace platform::android {
namespace {

struct State {
  Folders folders;
  bool pluginAvailable = true;
  std::vector<Alarm> alarms;
  bool finished = false;
  std::vector<Intent> started;
  std::function<void(int)> kill;
};

State& S() {
  static State s;
  return s;
}

// Only its address is used: applicationContext hands it out as a non-null token that
// getNetworkType accepts.
const int kContext = 0;

void RequirePlugin(const char* method) {
  if (!S().pluginAvailable) {
    throw JavaException(std::string("java.lang.ClassNotFoundException: ") + PluginToolClass::kClassName + "." +
                        method);
  }
}

// A variable that is set but blank counts as unset, so a blank CLIENT_CURRENCY_CODE still gives
// "USD".
std::string Env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? v : fallback;
}

// Negative means no budget, while 0 is a real budget with nothing left.
std::atomic<std::int64_t> g_budget{-1};

std::int64_t FreeBytes(const std::string& folder) {
  if (std::int64_t left = g_budget.load(); left >= 0) return left;
  struct statvfs info {};
  if (folder.empty() || statvfs(folder.c_str(), &info) != 0) {
    throw JavaException("java.lang.IllegalArgumentException: cannot measure \"" + folder + "\"");
  }
  // f_bavail counts the blocks open to unprivileged processes in units of f_frsize: 1000 blocks of
  // 4096 bytes give 4096000. Both are widened before the product is taken.
  return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

}  // namespace

// A negative amount becomes 0, because storing it as given would switch the budget off.
void StorageBudget::Set(std::int64_t bytes) { g_budget.store(bytes < 0 ? 0 : bytes); }
void StorageBudget::Clear() { g_budget.store(-1); }
bool StorageBudget::active() { return g_budget.load() >= 0; }
std::int64_t StorageBudget::remaining() { return g_budget.load(); }

// A failed exchange reloads `left`, so both checks run again on the fresh value. With 100 left,
// two threads charging 60 each end as one true and one false, and 40 remain.
bool StorageBudget::Charge(std::int64_t bytes) {
  std::int64_t left = g_budget.load();
  while (true) {
    if (left < 0) return true;
    if (bytes > left) return false;
    if (g_budget.compare_exchange_weak(left, left - bytes)) return true;
  }
}

std::string PluginToolClass::getNetworkType(const void* context) {
  RequirePlugin("getNetworkType");
  if (context == nullptr) throw JavaException("java.lang.NullPointerException: context");
  return Env("CLIENT_NETWORK_TYPE", "WIFI");
}

std::int64_t PluginToolClass::getAvailableInternalSize() {
  RequirePlugin("getAvailableInternalSize");
  return FreeBytes(S().folders.filesDir);
}

std::int64_t PluginToolClass::getAvailableExternalSize() {
  RequirePlugin("getAvailableExternalSize");
  return FreeBytes(S().folders.externalCacheDir);
}

bool PluginToolClass::checkExternalStorageState() {
  RequirePlugin("checkExternalStorageState");
  const std::string& dir = S().folders.externalCacheDir;
  return !dir.empty() && access(dir.c_str(), W_OK) == 0;
}

std::string PluginToolClass::getCurrencyCode() {
  RequirePlugin("getCurrencyCode");
  return Env("CLIENT_CURRENCY_CODE", "USD");
}

std::string PluginToolClass::getCurrencySymbol() {
  RequirePlugin("getCurrencySymbol");
  return Env("CLIENT_CURRENCY_SYMBOL", "$");
}

void PluginToolClass::SetAvailable(bool available) { S().pluginAvailable = available; }

void Activity::SetFolders(Folders folders) { S().folders = std::move(folders); }
const Folders& Activity::folders() { return S().folders; }
const void* Activity::applicationContext() { return &kContext; }
std::string Activity::packageName() { return "client"; }

void Activity::setAlarm(Alarm alarm) { S().alarms.push_back(std::move(alarm)); }
const std::vector<Alarm>& Activity::alarms() { return S().alarms; }

std::int64_t Activity::currentTimeMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

Intent Activity::getLaunchIntentForPackage(const std::string& package) {
  if (package != packageName()) throw JavaException("no launch intent for the package " + package);
  return Intent{package, 0};
}

void Activity::startActivity(const Intent& intent) { S().started.push_back(intent); }
const std::vector<Intent>& Activity::startedActivities() { return S().started; }

void Activity::finish() { S().finished = true; }
bool Activity::isFinished() { return S().finished; }

int Activity::myPid() { return static_cast<int>(getpid()); }

void Activity::killProcess(int pid) {
  if (S().kill) {
    S().kill(pid);
  } else {
    // Ends the process without running static destructors or atexit handlers.
    std::_Exit(0);
  }
}

void Activity::SetKillHandler(std::function<void(int)> handler) { S().kill = std::move(handler); }

// Also makes the plug-in available again and drops the kill handler, so a host installs its
// handler after a reset, not before.
void Activity::Reset() { S() = State{}; }

}  // namespace platform::android
