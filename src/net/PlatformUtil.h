// Device facts for the start-up: free storage in megabytes, from the Android
// plug-in. Plug-in failures raise. Main thread only.
#pragma once

namespace net {

class PlatformUtil {
 public:
  // External storage's free space when it is usable, else internal's, in MB.
  static float GetFreeMemorySize();
};

}  // namespace net
