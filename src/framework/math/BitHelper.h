// Bit operations on unsigned integers of 8, 16, 32 and 64 bits, with the sign
// bit w-1 and magnitude bits 0 to w-2 for the sign-magnitude conversions, and
// text conversions between base 2, 10 and 16. Bit indexes run from 0, the
// least significant; an index outside the width flips or sets nothing.
// Pure; any thread. Text that is no number of the base raises std::invalid_argument,
// one that does not fit the width std::overflow_error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

class BitHelper {
 public:
  // Every bit flipped.
  static std::uint8_t Reverse(std::uint8_t v);
  static std::uint16_t Reverse(std::uint16_t v);
  static std::uint32_t Reverse(std::uint32_t v);
  static std::uint64_t Reverse(std::uint64_t v);
  static std::uint8_t Reverse(std::uint8_t v, int index);
  static std::uint16_t Reverse(std::uint16_t v, int index);
  static std::uint32_t Reverse(std::uint32_t v, int index);
  static std::uint64_t Reverse(std::uint64_t v, int index);
  // Bits startIndex to endIndex flipped; none when startIndex > endIndex.
  static std::uint8_t Reverse(std::uint8_t v, int startIndex, int endIndex);
  static std::uint16_t Reverse(std::uint16_t v, int startIndex, int endIndex);
  static std::uint32_t Reverse(std::uint32_t v, int startIndex, int endIndex);
  static std::uint64_t Reverse(std::uint64_t v, int startIndex, int endIndex);

  // Sign-magnitude to ones' complement.
  static std::uint8_t RadixMinusOneComplement(std::uint8_t v);
  static std::uint16_t RadixMinusOneComplement(std::uint16_t v);
  static std::uint32_t RadixMinusOneComplement(std::uint32_t v);
  static std::uint64_t RadixMinusOneComplement(std::uint64_t v);
  // Sign-magnitude to two's complement.
  static std::uint8_t Complement(std::uint8_t v);
  static std::uint16_t Complement(std::uint16_t v);
  static std::uint32_t Complement(std::uint32_t v);
  static std::uint64_t Complement(std::uint64_t v);
  // The value of a sign-magnitude number; the negative zero gives 0.
  static std::int8_t TrueForm(std::uint8_t v);
  static std::int16_t TrueForm(std::uint16_t v);
  static std::int32_t TrueForm(std::uint32_t v);
  static std::int64_t TrueForm(std::uint64_t v);
  // Two's complement to sign-magnitude; the sign bit alone gives the largest positive value.
  static std::uint8_t ComplementToTrueForm(std::uint8_t v);
  static std::uint16_t ComplementToTrueForm(std::uint16_t v);
  static std::uint32_t ComplementToTrueForm(std::uint32_t v);
  static std::uint64_t ComplementToTrueForm(std::uint64_t v);
  // Bits below startBit and above endBit cleared; b unchanged when endBit is past the width.
  static std::uint8_t Reserve(std::uint8_t b, int startBit, int endBit);
  static std::uint16_t Reserve(std::uint16_t b, int startBit, int endBit);
  static std::uint32_t Reserve(std::uint32_t b, int startBit, int endBit);
  static std::uint64_t Reserve(std::uint64_t b, int startBit, int endBit);

  static std::uint16_t Combine(std::uint8_t b1, std::uint8_t b2);
  static std::uint32_t Combine(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3);
  static std::uint64_t Combine(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4);

  static bool GetBit(std::uint8_t v, int index);
  static bool GetBit(std::uint16_t v, int index);
  static bool GetBit(std::uint32_t v, int index);
  static bool GetBit(std::uint64_t v, int index);
  static std::uint8_t SetBit(std::uint8_t data, bool v, int index);
  static std::uint16_t SetBit(std::uint16_t data, bool v, int index);
  static std::uint32_t SetBit(std::uint32_t data, bool v, int index);

  // Base-2 digits of abs(value), at least 7 characters: 5 and -5 give "0000101".
  static std::string MachineCodeFormat(std::int64_t value);
  // Base-2 text as a 32-bit signed integer, in uppercase hexadecimal.
  static std::string C2To16(std::string_view data);
  // Base-2 text as a 16-bit signed integer; 0 for a text longer than 16 characters.
  static std::int16_t C2To10(std::string_view data);
  // Hexadecimal text as a 16-bit signed integer, in `MachineCodeFormat`.
  static std::string C16To2(std::string_view data);
  static std::string C16To2(std::uint16_t data);
  static std::string C16To2(std::int32_t data);
  static std::int16_t C16To10(std::string_view data);
  // The value as an 8-bit unsigned value; below 0 or above 255 raises std::overflow_error.
  static std::uint8_t C10To16(std::int16_t data);
  // The 16 two's-complement digits of a negative value; at least 7 characters.
  static std::string C10To2(std::int16_t data);
};

}  // namespace fw
