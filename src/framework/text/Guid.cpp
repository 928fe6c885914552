#include "framework/text/Guid.h"

#include <openssl/rand.h>
#include <sys/random.h>

#include <stdexcept>

namespace fw {

Guid Guid::NewGuid() {
  std::array<std::uint8_t, 16> bytes{};
  // The kernel's generator straight: fresh bytes per GUID, a fraction of the
  // library's per-call cost; the library stays for a kernel without it.
  const bool kernel = getrandom(bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
  if (!kernel && RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
    throw std::runtime_error("the random generator gave no bytes for a GUID");
  bytes[6] = std::uint8_t((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = std::uint8_t((bytes[8] & 0x3F) | 0x80);  // variant 10xx
  return Guid(bytes);
}

std::string Guid::ToString() const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[bytes_[i] >> 4];
    out += kHex[bytes_[i] & 15];
  }
  return out;
}

}  // namespace fw
