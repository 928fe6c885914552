// Regular-expression tests over UTF-8 text. Patterns are compiled per call;
// a pattern that does not compile, or a match that exceeds the engine's
// backtracking limit, raises std::invalid_argument. Any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace fw {

enum class RegexOptions : std::uint32_t {
  None = 0,
  IgnoreCase = 1,
  // ^ and $ match at line breaks too.
  Multiline = 2,
  // . matches line breaks too.
  Singleline = 16,
  // White space and # comments in the pattern are ignored.
  IgnorePatternWhitespace = 32,
};

constexpr RegexOptions operator|(RegexOptions a, RegexOptions b) {
  return static_cast<RegexOptions>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

class RegexHelper {
 public:
  // Whether the pattern matches anywhere in the input, ignoring case.
  static bool IsMatch(std::string_view input, std::string_view pattern);
  static bool IsMatch(std::string_view input, std::string_view pattern, RegexOptions options);
};

}  // namespace fw
