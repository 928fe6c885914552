// The ICMP echo reply reader: any bytes, read as a datagram socket's packet
// and as a raw socket's (IPv4 header first).
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/engine/Ping.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> packet(data, size);
  (void)platform::engine::ReadEchoReply(packet, false);
  (void)platform::engine::ReadEchoReply(packet, true);
  return 0;
}
