// Reads content files whole: the raw bytes through the native file reader, then
// the content decoding (unscrambling, then unpacking the first entry of a zip).
// The decoding belongs to the resources subsystem, which installs it at start-up;
// until then files read as they are stored. Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace fw {

using Bytes = std::vector<std::uint8_t>;

class FileHelper {
 public:
  using Decoder = Bytes (*)(Bytes raw);

  // The decoded bytes of the file, or none when it cannot be read.
  static std::optional<Bytes> ReadFileBytes(std::string_view path);
  // Whether the native reader would find the file.
  static bool Exists(std::string_view path);

  static void SetContentDecoder(Decoder decoder);
};

}  // namespace fw
