// Stand-in of the Android services the client reaches through Java interop:
// the makers' plug-in class (network type, free storage, currency) and the
// activity (app folders, restart through the alarm service, finish and kill).
// On Linux the folders are those the host sets, storage is measured with
// statvfs, network type and currency come from the environment, and ending
// the process goes through a replaceable handler. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::android {

// A failing Java call: a missing class or method, or a failing Android call.
class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Folders {
  std::string filesDir;             // the app's internal files folder
  std::string externalCacheDir;     // the app's external cache folder
  std::string packageResourcePath;  // the installed package file
};

// The plug-in class "com.oskavir.plugintool.PluginTool".
class PluginToolClass {
 public:
  static constexpr const char* kClassName = "com.oskavir.plugintool.PluginTool";

  // "CLIENT_NETWORK_TYPE", default "WIFI".
  static std::string getNetworkType(const void* context);
  // Free bytes on the files folder and the external cache folder.
  static std::int64_t getAvailableInternalSize();
  static std::int64_t getAvailableExternalSize();
  // Whether the external cache folder exists and is writable.
  static bool checkExternalStorageState();
  // "CLIENT_CURRENCY_CODE" / "CLIENT_CURRENCY_SYMBOL", default "USD" / "$".
  static std::string getCurrencyCode();
  static std::string getCurrencySymbol();

  // Tests and hosts without the plug-in: every call raises JavaException.
  static void SetAvailable(bool available);
};

// A byte budget that stands for the device's free storage in tests: while
// set, both free-space queries answer what is left of it, and the writers of
// downloaded and copied files charge it. Unset (the default), free space is
// measured and nothing is charged. Any thread.
class StorageBudget {
 public:
  static void Set(std::int64_t bytes);
  static void Clear();
  static bool active();
  // What is left; -1 while unset.
  static std::int64_t remaining();
  // Takes `bytes` off the budget when that many are left; false (nothing
  // taken) when fewer are. Always true while unset.
  static bool Charge(std::int64_t bytes);
};

// A launch intent: the package it starts and its flags.
struct Intent {
  std::string package;
  int flags = 0;
  void setFlags(int value) { flags = value; }
};

struct Alarm {
  int type;
  std::int64_t triggerAtMillis;
  std::string launchTarget;
};

class Activity {
 public:
  static void SetFolders(Folders folders);
  static const Folders& folders();
  static const void* applicationContext();
  static std::string packageName();

  // The alarm service: alarms set so far, in order.
  static void setAlarm(Alarm alarm);
  static const std::vector<Alarm>& alarms();

  static std::int64_t currentTimeMillis();
  // The package manager's launch intent: only the own package has one; any
  // other name raises JavaException, as the null intent would.
  static Intent getLaunchIntentForPackage(const std::string& package);
  // Activities started so far, in order; nothing is launched on Linux.
  static void startActivity(const Intent& intent);
  static const std::vector<Intent>& startedActivities();
  static void finish();
  static bool isFinished();

  // Ending the own process: the handler receives the pid. By default the
  // process exits at once; hosts and tests install their own.
  static int myPid();
  static void killProcess(int pid);
  static void SetKillHandler(std::function<void(int)> handler);

  static void Reset();
};

}  // namespace platform::android
