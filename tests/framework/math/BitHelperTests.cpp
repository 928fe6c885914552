/*
 * Pins down BitHelper's results for bit flips, masks, signed encodings, byte packing and number
 * text, mostly at the edges of each width. The unsigned argument type selects the width, hence the
 * u8 to u64 casts throughout. Bit indexes start at 0 for the lowest bit and ranges include both
 * ends. Indexes past the width are tolerated, while malformed text is refused with an exception.
 */
#include "framework/math/BitHelper.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using fw::BitHelper;
using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;

TEST(BitHelper, ReverseFlipsEveryBitAtEveryWidth) {
  EXPECT_EQ(BitHelper::Reverse(u8{0x0F}), u8{0xF0}) << "8 bits flip all bits, not only bit 0";
  EXPECT_EQ(BitHelper::Reverse(u16{0x00FF}), u16{0xFF00});
  EXPECT_EQ(BitHelper::Reverse(u32{0}), 0xFFFFFFFFu);
  EXPECT_EQ(BitHelper::Reverse(u64{1}), ~u64{1});
}

TEST(BitHelper, ReverseOfOneBitOrARange) {
  EXPECT_EQ(BitHelper::Reverse(u8{0x00}, 7), u8{0x80});
  EXPECT_EQ(BitHelper::Reverse(u64{0}, 63), u64{1} << 63);
  EXPECT_EQ(BitHelper::Reverse(u8{0x00}, 8), u8{0x00}) << "an index past the width flips nothing";
  EXPECT_EQ(BitHelper::Reverse(u16{0x0000}, 4, 7), u16{0x00F0});
  // A range over the full width is an edge of its own: a mask made by shifting a 32-bit value by
  // 32 would be undefined in C++.
  EXPECT_EQ(BitHelper::Reverse(u32{0xFF}, 0, 31), 0xFFFFFF00u);
  EXPECT_EQ(BitHelper::Reverse(u8{0x55}, 5, 2), u8{0x55}) << "start after end flips none";
}

TEST(BitHelper, SignMagnitudeConversions) {
  // 0x85 is the sign bit plus 5, so -5. Inverting the seven low bits gives 0xFA, and adding 1
  // gives 0xFB.
  EXPECT_EQ(BitHelper::Complement(u8{0x85}), u8{0xFB});
  EXPECT_EQ(BitHelper::Complement(u8{0x05}), u8{0x05});
  EXPECT_EQ(BitHelper::Complement(u8{0x80}), u8{0x00}) << "negative zero wraps to 0";
  EXPECT_EQ(BitHelper::RadixMinusOneComplement(u8{0x85}), u8{0xFA});
  EXPECT_EQ(BitHelper::RadixMinusOneComplement(u16{0x0005}), u16{0x0005});
  EXPECT_EQ(BitHelper::TrueForm(u8{0x85}), -5);
  EXPECT_EQ(BitHelper::TrueForm(u8{0x80}), 0);
  EXPECT_EQ(BitHelper::TrueForm(u32{0x80000007}), -7);
  // 0x80 is -128 in two's complement, which sign and magnitude cannot express in 8 bits; the
  // result is 127, and the wider types behave alike.
  EXPECT_EQ(BitHelper::ComplementToTrueForm(u8{0x80}), u8{127});
  EXPECT_EQ(BitHelper::ComplementToTrueForm(u8{0xFB}), u8{0x85});
  EXPECT_EQ(BitHelper::ComplementToTrueForm(u16{0x8000}), u16{32767});
  EXPECT_EQ(BitHelper::ComplementToTrueForm(u32{0x80000000}), 2147483647u);
  EXPECT_EQ(BitHelper::ComplementToTrueForm(u64{1} << 63), (u64{1} << 63) - 1);
  // Starts after 0x80, because negative zero becomes 0 and cannot be converted back. The counter
  // is unsigned rather than u8, which would wrap at 0xFF and never end the loop.
  for (unsigned v = 0x81; v <= 0xFF; ++v) {
    EXPECT_EQ(BitHelper::ComplementToTrueForm(BitHelper::Complement(static_cast<u8>(v))), v) << v;
  }
}

TEST(BitHelper, ReserveKeepsARange) {
  // Kept bits stay in their place and are not shifted down: bits 2 to 5 of 0xFF give 0x3C.
  EXPECT_EQ(BitHelper::Reserve(u8{0xFF}, 2, 5), u8{0x3C});
  EXPECT_EQ(BitHelper::Reserve(u8{0xFF}, 2, 8), u8{0xFF}) << "an end past the width leaves the value";
  EXPECT_EQ(BitHelper::Reserve(u64{~u64{0}}, 0, 63), ~u64{0});
  EXPECT_EQ(BitHelper::Reserve(u16{0xFFFF}, 8, 15), u16{0xFF00});
}

TEST(BitHelper, CombineGetAndSet) {
  EXPECT_EQ(BitHelper::Combine(u8{0x12}, u8{0x34}), u16{0x1234});
  EXPECT_EQ(BitHelper::Combine(u8{0x12}, u8{0x34}, u8{0x56}), 0x123456u);
  // The first argument is the highest byte. With 0xFF there, a signed 32-bit intermediate would
  // spread its sign into the upper half of the 64-bit result.
  EXPECT_EQ(BitHelper::Combine(u8{0xFF}, u8{0x34}, u8{0x56}, u8{0x78}), u64{0xFF345678});
  EXPECT_TRUE(BitHelper::GetBit(u8{0x80}, 7));
  EXPECT_FALSE(BitHelper::GetBit(u32{0x80}, 6));
  EXPECT_FALSE(BitHelper::GetBit(u8{0xFF}, 9));
  EXPECT_EQ(BitHelper::SetBit(u8{0x00}, true, 3), u8{0x08});
  EXPECT_EQ(BitHelper::SetBit(u16{0xFFFF}, false, 15), u16{0x7FFF});
  EXPECT_EQ(BitHelper::SetBit(u32{1}, true, 40), u32{1});
}

TEST(BitHelper, TextConversions) {
  EXPECT_EQ(BitHelper::MachineCodeFormat(5), "0000101");
  // The sign is dropped and the magnitude padded to seven digits; longer values such as 300 are
  // not cut.
  EXPECT_EQ(BitHelper::MachineCodeFormat(-5), "0000101");
  EXPECT_EQ(BitHelper::MachineCodeFormat(0), "0000000");
  EXPECT_EQ(BitHelper::MachineCodeFormat(300), "100101100");
  EXPECT_EQ(BitHelper::C2To16("11111111"), "FF");
  EXPECT_EQ(BitHelper::C2To16("11111111111111111111111111111111"), "FFFFFFFF");
  EXPECT_EQ(BitHelper::C2To10("101"), 5);
  EXPECT_EQ(BitHelper::C2To10("1111111111111111"), -1) << "16 digits read as a signed 16-bit value";
  EXPECT_EQ(BitHelper::C2To10("11111111111111111"), 0) << "longer than 16 characters";
  EXPECT_EQ(BitHelper::C16To10("7FFF"), 32767);
  EXPECT_EQ(BitHelper::C16To10("FFFB"), -5);
  EXPECT_EQ(BitHelper::C16To10("0x1a"), 26);
  // FFFB is read as the signed 16-bit value -5 and then printed as its magnitude.
  EXPECT_EQ(BitHelper::C16To2("FFFB"), "0000101");
  EXPECT_EQ(BitHelper::C16To2(std::uint16_t{9}), "0001001");
  EXPECT_EQ(BitHelper::C16To2(-9), "0001001");
  EXPECT_EQ(BitHelper::C10To16(255), 255);
  EXPECT_EQ(BitHelper::C10To2(5), "0000101");
  // Unlike MachineCodeFormat, this keeps the sign by writing all 16 bits of the two's complement.
  EXPECT_EQ(BitHelper::C10To2(-1), "1111111111111111");
}

TEST(BitHelper, BadTextIsRefused) {
  EXPECT_THROW(BitHelper::C2To16("102"), std::invalid_argument);
  EXPECT_THROW(BitHelper::C2To16(""), std::invalid_argument);
  // One digit more than the 32 accepted above. Bad digits and empty text raise invalid_argument,
  // whereas values too large for the target raise overflow_error.
  EXPECT_THROW(BitHelper::C2To16(std::string(33, '1')), std::overflow_error);
  EXPECT_THROW(BitHelper::C16To10("10000"), std::overflow_error);
  EXPECT_THROW(BitHelper::C16To10("G"), std::invalid_argument);
  EXPECT_THROW(BitHelper::C10To16(256), std::overflow_error);
  EXPECT_THROW(BitHelper::C10To16(-1), std::overflow_error);
}

}  // namespace
