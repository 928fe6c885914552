// The application's folders, rooted at the folders the executable was given:
// read-only data (the content), persistent data (settings, caches, logs),
// streaming assets (built-in files) and the temporary cache. Set once at
// start-up, before anything reads them; main thread. The platform the client
// runs as (Android unless a test says otherwise), the network's reach, and
// the priority of background asset loading, which the boots raise while they
// load; this engine loads in the frame, so the priority is kept and read back
// only.
#pragma once

#include <string>
#include <vector>

namespace platform::engine {

enum class RuntimePlatform : int {
  OSXEditor = 0,
  OSXPlayer = 1,
  WindowsPlayer = 2,
  WindowsEditor = 7,
  IPhonePlayer = 8,
  Android = 11,
  LinuxPlayer = 13,
  LinuxEditor = 16,
};

enum class NetworkReachability : int {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

enum class ThreadPriority : int { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

class Application {
 public:
  // Normal until set.
  static ThreadPriority backgroundLoadingPriority();
  static void SetBackgroundLoadingPriority(ThreadPriority priority);

  struct Paths {
    std::string dataPath;
    std::string persistentDataPath;
    std::string streamingAssetsPath;
    std::string temporaryCachePath;
  };

  static void SetPaths(Paths paths);
  static const std::string& dataPath();
  static const std::string& persistentDataPath();
  static const std::string& streamingAssetsPath();
  static const std::string& temporaryCachePath();

  static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform platform);
  // The installed package's version text (the project's version) until set.
  static const std::string& version();
  static void SetVersion(std::string version);
  // The package's name, "com.sample.battleclient" until set.
  static const std::string& identifier();
  static void SetIdentifier(std::string identifier);
  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability reachability);
  // No browser here: the addresses asked to be opened are recorded, in order.
  static void OpenURL(std::string url);
  static const std::vector<std::string>& openedUrls();
  static void ClearOpenedUrls();
};

}  // namespace platform::engine
