// Device facts for the start-up: free storage in megabytes, from the Android
// plug-in, and the platform folder of the asset bundles. Plug-in failures
// raise. Main thread only.
#pragma once

#include <string>

namespace net {

class PlatformUtil {
 public:
  // External storage's free space when it is usable, else internal's, in MB.
  static float GetFreeMemorySize();
  // The platform folder name of the content: "Android".
  static std::string GetABPlatform();
};

}  // namespace net
