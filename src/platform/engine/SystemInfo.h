// What the device says of itself. Its unique identifier is a random (v4) GUID
// made on the first ask and kept as "device_id" in the persistent folder, so
// that it stays the same across runs; without a persistent folder it lasts for
// the process. Main thread only.
#pragma once

#include <string>

namespace platform::engine {

class SystemInfo {
 public:
  static const std::string& deviceUniqueIdentifier();
  // Forgets the identifier read so far (tests that change the persistent folder).
  static void ResetForTests();
};

}  // namespace platform::engine
