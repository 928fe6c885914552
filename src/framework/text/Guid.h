// Random (version 4) GUIDs from the system's cryptographic generator: the 16
// bytes in standard order, the text as 32 lower-case hex digits grouped
// 8-4-4-4-12.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace fw {

class Guid {
 public:
  // Raises std::runtime_error when the generator has no entropy to give.
  static Guid NewGuid();
  static Guid FromBytes(const std::array<std::uint8_t, 16>& bytes) { return Guid(bytes); }

  const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }
  std::string ToString() const;

 private:
  explicit Guid(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}
  std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace fw
