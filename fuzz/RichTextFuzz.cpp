// Any bytes as rich-text markup: the scanner gives what the eighteen
// regular-expression passes give, with markup on and off.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/text/Utf16.h"
#include "support/RichTextOracle.h"
#include "ui/PRichTextParser.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CompareWithOracle(const std::u16string& units, bool enableRichText) {
  static const support::RichTextOracle oracle;
  static ui::PRichTextParseResult result;
  ui::PRichTextParser::Parse(units, enableRichText, result);
  const support::RichTextOracleResult expected = oracle.Parse(units, enableRichText);
  Check(result.parsedText() == expected.parsedText);
  for (std::size_t i = 0; i < result.size(); ++i) Check(result.maskValueAt(i) == expected.mask[i]);
  Check(result.paramCount() == expected.params.size());
  std::size_t i = 0;
  for (const auto& [position, value] : expected.params) {
    Check(result.paramPositionAt(i) == position && result.paramAt(i) == value);
    ++i;
  }
  Check(result.preloadCount() == expected.preloads.size());
  for (std::size_t k = 0; k < result.preloadCount(); ++k) {
    Check(result.preloadAt(k).key == expected.preloads[k].first);
    Check(result.preloadAt(k).kind == expected.preloads[k].second);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string units;
  fw::Utf8ToUtf16Replacing(std::string_view(reinterpret_cast<const char*>(data), size), units);
  CompareWithOracle(units, true);
  CompareWithOracle(units, false);
  return 0;
}
