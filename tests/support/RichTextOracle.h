// The rich text's markup as eighteen regular-expression passes over PCRE2's
// UTF-16 library, one per tag in their fixed order: the reference the scanner
// is held against by the tests, the fuzz target and the benchmark.
// A `RichTextOracle` owns its compiled patterns; one thread at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace support {

struct RichTextOracleResult {
  std::u16string parsedText;
  std::vector<std::int32_t> mask;                        // code + length per unit
  std::map<std::size_t, std::u16string> params;          // by position
  std::vector<std::pair<std::u16string, std::int32_t>> preloads;  // in entry order
};

class RichTextOracle {
 public:
  explicit RichTextOracle(bool jit = false);
  ~RichTextOracle();
  RichTextOracle(const RichTextOracle&) = delete;
  RichTextOracle& operator=(const RichTextOracle&) = delete;

  RichTextOracleResult Parse(std::u16string_view text, bool enableRichText) const;
  // The eighteen passes alone over an already parsed text, for the benchmark:
  // the number of matches.
  std::size_t CountMatches(std::u16string_view parsedText) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace support
