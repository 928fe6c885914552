// Regular-expression tests over UTF-8 text. Patterns are compiled per call;
// a pattern that does not compile, or a match that exceeds the engine's
// backtracking limit, raises std::invalid_argument. Any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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

// A pattern compiled once, for text paths that run it often (log hooks,
// formatters). Case-sensitive unless the options say otherwise. Matching and
// replacing are safe from any thread at once. A pattern that does not compile
// raises std::invalid_argument; so does a match over the backtracking limit.
class RegexPattern {
 public:
  explicit RegexPattern(std::string_view pattern, RegexOptions options = RegexOptions::None);
  ~RegexPattern();
  RegexPattern(const RegexPattern&) = delete;
  RegexPattern& operator=(const RegexPattern&) = delete;

  bool IsMatch(std::string_view input) const;
  // Every match, left to right, replaced by `replacement` (taken literally).
  std::string Replace(std::string_view input, std::string_view replacement) const;
  // Every match replaced by what `evaluator` makes of it.
  std::string Replace(std::string_view input, const std::function<std::string(std::string_view match)>& evaluator) const;

 private:
  struct Code;
  std::string pattern_;
  std::unique_ptr<Code> code_;
};

// A pattern compiled once and kept by one owner on one thread, for paths that
// match per event: its match data is made once and reused, so a match
// allocates nothing, and every match runs under a match limit, so that a
// pattern that came with content cannot stall the frame.
class CompiledRegex {
 public:
  enum class Result { Match, NoMatch, LimitReached };
  static constexpr std::uint32_t kDefaultMatchLimit = 100000;

  // Null for a pattern that does not compile, with the reason in `error`.
  static std::unique_ptr<CompiledRegex> Compile(std::string_view pattern, RegexOptions options = RegexOptions::None,
                                                std::string* error = nullptr,
                                                std::uint32_t matchLimit = kDefaultMatchLimit);
  ~CompiledRegex();
  CompiledRegex(const CompiledRegex&) = delete;
  CompiledRegex& operator=(const CompiledRegex&) = delete;

  // Whether the pattern matches somewhere in the input.
  Result Search(std::string_view input);
  const std::string& pattern() const { return pattern_; }

 private:
  struct Parts;
  CompiledRegex(std::string_view pattern, std::unique_ptr<Parts> parts);
  std::string pattern_;
  std::unique_ptr<Parts> parts_;
};

}  // namespace fw
