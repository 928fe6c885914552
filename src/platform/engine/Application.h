// The application's folders, rooted at the folders the executable was given:
// read-only data (the content), persistent data (settings, caches, logs),
// streaming assets (built-in files) and the temporary cache. Set once at
// start-up, before anything reads them; main thread. Also the priority of
// background asset loading, which the boots raise while they load; this
// engine loads in the frame, so the priority is kept and read back only.
#pragma once

#include <string>

namespace platform::engine {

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
};

}  // namespace platform::engine
