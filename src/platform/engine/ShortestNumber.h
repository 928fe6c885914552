// The shortest text that reads back to the same float (std::to_chars), for
// dumps and reports that must compare byte for byte. Any thread.
#pragma once

#include <charconv>
#include <string>

namespace platform::engine {

inline std::string ShortestNumber(float value) {
  // Negative zero prints as zero: the dumps compare geometry, not signs of nothing.
  if (value == 0.0f) value = 0.0f;
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace platform::engine
