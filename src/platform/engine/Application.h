// The application's folders, rooted at the folders the executable was given:
// read-only data (the content), persistent data (settings, caches, logs),
// streaming assets (built-in files) and the temporary cache. Set once at
// start-up, before anything reads them; main thread.
#pragma once

#include <string>

namespace platform::engine {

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
};

}  // namespace platform::engine
