// The application's folders, rooted at the folders the executable was given:
// read-only data (the content), persistent data (settings, caches, logs),
// streaming assets (built-in files) and the temporary cache. Set once at
// start-up, before anything reads them; main thread. The platform the client
// runs as (Android unless a test says otherwise) and the network's reach.
#pragma once

#include <string>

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

class Application {
 public:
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
  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability reachability);
};

}  // namespace platform::engine
