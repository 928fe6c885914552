// Process-wide services offered to the scripts: the milliseconds since the
// game began and host-name resolution. `game_begin` is taken the first time
// either is used. Main thread; `DnsGetIp` blocks while the name service answers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

class Common {
 public:
  static constexpr std::string_view kDottedQuadPattern =
      "((?:(?:25[0-5]|2[0-4]\\d|((1\\d{2})|([1-9]?\\d)))\\.){3}(?:25[0-5]|2[0-4]\\d|((1\\d{2})|([1-9]?\\d))))";

  // The system millisecond tick count minus `game_begin`, wrapping in 32 bits.
  static std::int32_t TickCount();
  // The text unchanged when it contains an IPv4 dotted quad anywhere; otherwise
  // the first address the name service gives for it, or "" when there is none
  // or the lookup fails.
  static std::string DnsGetIp(std::string_view domain);
};

}  // namespace fw
