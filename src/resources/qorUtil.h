// The older utility layer's compression: gzip streams and zip archives, and the
// in-memory unpacking applied to every content file after unscrambling.
// Main thread, except the background extraction, which runs on its own thread.
#pragma once

#include <cstdint>
#include <vector>

namespace qor {

class qorUtil {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // The content of the first entry when `buff` is a zip archive ("PK" first);
  // anything else, or an archive that cannot be read, comes back unchanged.
  static Bytes UnZip(Bytes buff);
};

}  // namespace qor
