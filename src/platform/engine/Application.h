// The application's folders, rooted at the folders the executable was given:
// read-only data (the content), persistent data (settings, caches, logs),
// streaming assets (built-in files) and the temporary cache. Set once at
// start-up, before anything reads them; main thread. The platform the player
// claims to run on (Android unless a test says otherwise) and the network's
// reachability, which the device would report and a test may set.
#pragma once

#include <string>

namespace platform::engine {

enum class RuntimePlatform { OSXPlayer, WindowsPlayer, IPhonePlayer, Android, LinuxPlayer };

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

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
