/*
 * Checks how ParseGeneKey turns hex text into bits, where it stops reading, and that a rejected
 * text names its bad digit and leaves the caller's bits alone.
 */
#include "body/BodyGeneData.h"

#include <gtest/gtest.h>

#include <vector>

namespace body {
namespace {

std::vector<std::size_t> SetBits(const GeneKey& bits) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < bits.size(); ++i)
    if (bits[i]) out.push_back(i);
  return out;
}

TEST(BodyGeneData, EachDigitFillsFourBitsMostSignificantFirst) {
  // Digit i fills bits 4i to 4i+3, so in "0a" the a (binary 1010) starts at bit 4 and sets 4 and
  // 6.
  struct Case {
    std::string text;
    std::vector<std::size_t> bits;
  } cases[] = {
      {"8", {0}},
      {"1", {3}},
      {"F0", {0, 1, 2, 3}},
      {"0a", {4, 6}},
      {"", {}},
      // Digits past the 64th, bad ones included, are not read.
      {std::string(63, '0') + "1" + "FFFFFG", {255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    GeneKey bits;
    // Starting from all ones shows that a parse also clears the bits its text does not name.
    bits.set();
    std::string error;
    ASSERT_TRUE(BodyGeneData::ParseGeneKey(c.text, bits, &error)) << error;
    EXPECT_EQ(SetBits(bits), c.bits);
  }
}

TEST(BodyGeneData, ANonHexDigitNamesItselfAndItsPositionAndLeavesTheBits) {
  GeneKey bits;
  bits.set(7);
  std::string error;
  EXPECT_FALSE(BodyGeneData::ParseGeneKey("F0G1", bits, &error));
  EXPECT_NE(error.find("'G'"), std::string::npos) << error;
  // The position counts from one: G has index 2.
  EXPECT_NE(error.find("position 3"), std::string::npos) << error;
  EXPECT_EQ(SetBits(bits), std::vector<std::size_t>{7});
}

}  // namespace
}  // namespace body
