/*
 * Turns hexadecimal text into the 256 bits of a gene key, building them in a local value so that
 * the caller's key changes only once the whole text has passed.
 */
#include "body/BodyGeneData.h"

#include <algorithm>

namespace body {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool BodyGeneData::ParseGeneKey(std::string_view text, GeneKey& bits, std::string* error) {
  GeneKey parsed;
  const std::size_t digits = std::min(text.size(), kDigits);
  for (std::size_t i = 0; i < digits; ++i) {
    const int n = HexValue(text[i]);
    if (n < 0) {
      if (error)
        *error = "gene key: '" + std::string(1, text[i]) + "' at position " + std::to_string(i + 1) +
                 " is not a hexadecimal digit";
      return false;
    }
    // An 'A' (binary 1010) as second digit, i = 1, sets bits 4 and 6 and leaves 5 and 7 clear.
    for (std::size_t k = 0; k < 4; ++k) parsed[4 * i + k] = ((n >> (3 - k)) & 1) != 0;
  }
  bits = parsed;
  return true;
}

}  // namespace body
