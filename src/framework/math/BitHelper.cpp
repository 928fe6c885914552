/*
 * Builds masks, sign-format conversions and digit-text conversions from small templates, one body
 * for every width. The public overloads only choose the width: the flip, read, write and keep
 * operations go through `Bit` and `Span`, which turn an index outside the width into an empty mask
 * rather than an undefined shift. The sign conversions share `kSign` and `kMagnitude`. Text input
 * runs through `ParseRadix`, which either throws or returns a signed value, and base-2 output
 * through `Binary` and `PadTo7`.
 */
#include "framework/math/BitHelper.h"

#include <limits>
#include <stdexcept>
#include <type_traits>

#include "framework/text/Format.h"

namespace fw {

namespace {

// Counts value bits, so this equals the full width only for unsigned types; a signed type would
// give one less.
template <class U>
constexpr int kWidth = std::numeric_limits<U>::digits;

template <class U>
constexpr U kSign = static_cast<U>(U{1} << (kWidth<U> - 1));

// One below the sign bit sets every lower bit: for 8 bits, 0x80 - 1 = 0x7F.
template <class U>
constexpr U kMagnitude = static_cast<U>(kSign<U> - 1);

template <class U>
U Bit(int index) {
  // Shifting by a negative count or by the width or more is undefined. The zero mask makes an XOR,
  // OR or AND-NOT with it leave the value as it was.
  if (index < 0 || index >= kWidth<U>) return 0;
  return static_cast<U>(U{1} << index);
}

// Bits from..to inclusive, clipped to the width; none when from > to.
template <class U>
U Span(int from, int to) {
  // For 8 bits, 2 to 5 gives high 0x3F and low 0x03, so the mask is 0x3C.
  if (from < 0) from = 0;
  if (to >= kWidth<U>) to = kWidth<U> - 1;
  if (from > to) return 0;
  // The top bit needs its own case, since shifting by to + 1 would then shift a 64-bit value by
  // its whole width.
  const U high = to == kWidth<U> - 1 ? std::numeric_limits<U>::max() : static_cast<U>((U{1} << (to + 1)) - 1);
  const U low = static_cast<U>((U{1} << from) - 1);
  return static_cast<U>(high & ~low);
}

template <class U>
U RadixMinusOne(U v) {
  // Flips the magnitude and leaves the sign bit: 0x85 (-5) becomes 0xFA. Values with the sign bit
  // clear read the same in both forms.
  return (v & kSign<U>) ? static_cast<U>(v ^ kMagnitude<U>) : v;
}

template <class U>
U TwosComplement(U v) {
  // The cast drops the carry, so the negative zero 0x80 goes to 0xFF and then to 0. 0x85 (-5)
  // becomes 0xFB.
  return (v & kSign<U>) ? static_cast<U>((v ^ kMagnitude<U>) + 1) : v;
}

template <class U>
std::make_signed_t<U> SignMagnitude(U v) {
  using S = std::make_signed_t<U>;
  // With the sign bit masked off, the magnitude fits the signed type and its negation cannot
  // overflow: 0x85 gives 5, then -5.
  const S magnitude = static_cast<S>(v & kMagnitude<U>);
  return (v & kSign<U>) ? static_cast<S>(-magnitude) : magnitude;
}

template <class U>
U TwosToSignMagnitude(U v) {
  if (!(v & kSign<U>)) return v;
  // Undoes `TwosComplement` in reverse order, the one first and the flip second: 0xFB, 0xFA, 0x85.
  const U u = static_cast<U>(v - 1);
  // Only the sign bit alone loses its sign by the subtraction (0x80 - 1 = 0x7F). Its magnitude
  // needs one bit more than sign-magnitude has, so the result saturates.
  if (!(u & kSign<U>)) return kMagnitude<U>;
  return static_cast<U>(u ^ kMagnitude<U>);
}

template <class U>
U Keep(U b, int startBit, int endBit) {
  // This must come before `Span`, which would clip endBit and still clear the bits below startBit.
  // A startBit above endBit gives an empty mask and so 0.
  if (endBit > kWidth<U> - 1) return b;
  return static_cast<U>(b & Span<U>(startBit, endBit));
}

template <class U>
U Assign(U data, bool v, int index) {
  // ~ works on the promoted int for narrow types, so the cast cuts the result back to the width.
  return v ? static_cast<U>(data | Bit<U>(index)) : static_cast<U>(data & ~Bit<U>(index));
}

int DigitValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  // Larger than any base in use here, so the one test d >= base refuses both foreign characters
  // and digits too high for the base.
  return 99;
}

// Digits of the base read as an unsigned pattern of `bits` bits, then taken as
// two's complement, as the platform's base conversions read them.
std::int64_t ParseRadix(std::string_view text, int base, int bits) {
  std::string_view digits = text;
  // The prefix is dropped only when something follows it; a bare "0x" stays and fails on the x.
  if (base == 16 && digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
  }
  if (digits.empty()) throw std::invalid_argument(Format("BitHelper: empty number in base {0}", base));
  // 1 << 64 is undefined, hence the separate case for 64 bits.
  const std::uint64_t limit = bits == 64 ? ~0ull : ((1ull << bits) - 1);
  std::uint64_t value = 0;
  for (char ch : digits) {
    const int d = DigitValue(ch);
    if (d >= base) throw std::invalid_argument(Format("BitHelper: \"{0}\" is no number in base {1}", text, base));
    // Tests before multiplying, so value never wraps. For 16 bits, "10000" in base 16 stops at its
    // last digit: 4096 > 65535 / 16 = 4095.
    if (value > (limit - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base)) {
      throw std::overflow_error(Format("BitHelper: \"{0}\" does not fit {1} bits", text, bits));
    }
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  const std::uint64_t sign = 1ull << (bits - 1);
  // A set top bit means the pattern stands for itself less 2^bits: "FFFF" at 16 bits is 65535 -
  // 65536 = -1. At 64 bits the plain cast below does the same.
  if (bits < 64 && (value & sign)) return static_cast<std::int64_t>(value) - static_cast<std::int64_t>(1ull << bits);
  return static_cast<std::int64_t>(value);
}

std::string Binary(std::uint64_t v) {
  std::string digits;
  // Tested at the end, so that 0 still yields one digit, "0".
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + (v & 1u)));
    v >>= 1;
  } while (v != 0);
  return digits;
}

std::string PadTo7(std::string digits) {
  if (digits.size() < 7) digits.insert(0, 7 - digits.size(), '0');
  return digits;
}

}  // namespace

// The operand is promoted to int before ~, so the two narrow overloads cast the extra high ones
// away.
std::uint8_t BitHelper::Reverse(std::uint8_t v) { return static_cast<std::uint8_t>(~v); }
std::uint16_t BitHelper::Reverse(std::uint16_t v) { return static_cast<std::uint16_t>(~v); }
std::uint32_t BitHelper::Reverse(std::uint32_t v) { return ~v; }
std::uint64_t BitHelper::Reverse(std::uint64_t v) { return ~v; }
std::uint8_t BitHelper::Reverse(std::uint8_t v, int i) { return static_cast<std::uint8_t>(v ^ Bit<std::uint8_t>(i)); }
std::uint16_t BitHelper::Reverse(std::uint16_t v, int i) { return static_cast<std::uint16_t>(v ^ Bit<std::uint16_t>(i)); }
std::uint32_t BitHelper::Reverse(std::uint32_t v, int i) { return v ^ Bit<std::uint32_t>(i); }
std::uint64_t BitHelper::Reverse(std::uint64_t v, int i) { return v ^ Bit<std::uint64_t>(i); }
std::uint8_t BitHelper::Reverse(std::uint8_t v, int s, int e) { return static_cast<std::uint8_t>(v ^ Span<std::uint8_t>(s, e)); }
std::uint16_t BitHelper::Reverse(std::uint16_t v, int s, int e) {
  return static_cast<std::uint16_t>(v ^ Span<std::uint16_t>(s, e));
}
std::uint32_t BitHelper::Reverse(std::uint32_t v, int s, int e) { return v ^ Span<std::uint32_t>(s, e); }
std::uint64_t BitHelper::Reverse(std::uint64_t v, int s, int e) { return v ^ Span<std::uint64_t>(s, e); }

std::uint8_t BitHelper::RadixMinusOneComplement(std::uint8_t v) { return RadixMinusOne(v); }
std::uint16_t BitHelper::RadixMinusOneComplement(std::uint16_t v) { return RadixMinusOne(v); }
std::uint32_t BitHelper::RadixMinusOneComplement(std::uint32_t v) { return RadixMinusOne(v); }
std::uint64_t BitHelper::RadixMinusOneComplement(std::uint64_t v) { return RadixMinusOne(v); }
std::uint8_t BitHelper::Complement(std::uint8_t v) { return TwosComplement(v); }
std::uint16_t BitHelper::Complement(std::uint16_t v) { return TwosComplement(v); }
std::uint32_t BitHelper::Complement(std::uint32_t v) { return TwosComplement(v); }
std::uint64_t BitHelper::Complement(std::uint64_t v) { return TwosComplement(v); }
std::int8_t BitHelper::TrueForm(std::uint8_t v) { return SignMagnitude(v); }
std::int16_t BitHelper::TrueForm(std::uint16_t v) { return SignMagnitude(v); }
std::int32_t BitHelper::TrueForm(std::uint32_t v) { return SignMagnitude(v); }
std::int64_t BitHelper::TrueForm(std::uint64_t v) { return SignMagnitude(v); }
std::uint8_t BitHelper::ComplementToTrueForm(std::uint8_t v) { return TwosToSignMagnitude(v); }
std::uint16_t BitHelper::ComplementToTrueForm(std::uint16_t v) { return TwosToSignMagnitude(v); }
std::uint32_t BitHelper::ComplementToTrueForm(std::uint32_t v) { return TwosToSignMagnitude(v); }
std::uint64_t BitHelper::ComplementToTrueForm(std::uint64_t v) { return TwosToSignMagnitude(v); }
std::uint8_t BitHelper::Reserve(std::uint8_t b, int s, int e) { return Keep(b, s, e); }
std::uint16_t BitHelper::Reserve(std::uint16_t b, int s, int e) { return Keep(b, s, e); }
std::uint32_t BitHelper::Reserve(std::uint32_t b, int s, int e) { return Keep(b, s, e); }
std::uint64_t BitHelper::Reserve(std::uint64_t b, int s, int e) { return Keep(b, s, e); }

// b1 is the most significant byte in each overload: 1 and 2 give 258.
std::uint16_t BitHelper::Combine(std::uint8_t b1, std::uint8_t b2) { return static_cast<std::uint16_t>(b1 * 256u + b2); }
std::uint32_t BitHelper::Combine(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
  return b1 * 65536u + b2 * 256u + b3;
}
std::uint64_t BitHelper::Combine(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4) {
  // Widened before shifting: as an int, a b1 of 128 or more would reach the sign bit and then
  // spread into the upper 32 bits.
  return (std::uint64_t{b1} << 24) + (std::uint64_t{b2} << 16) + (std::uint64_t{b3} << 8) + b4;
}

bool BitHelper::GetBit(std::uint8_t v, int i) { return (v & Bit<std::uint8_t>(i)) != 0; }
bool BitHelper::GetBit(std::uint16_t v, int i) { return (v & Bit<std::uint16_t>(i)) != 0; }
bool BitHelper::GetBit(std::uint32_t v, int i) { return (v & Bit<std::uint32_t>(i)) != 0; }
bool BitHelper::GetBit(std::uint64_t v, int i) { return (v & Bit<std::uint64_t>(i)) != 0; }
std::uint8_t BitHelper::SetBit(std::uint8_t data, bool v, int i) { return Assign(data, v, i); }
std::uint16_t BitHelper::SetBit(std::uint16_t data, bool v, int i) { return Assign(data, v, i); }
std::uint32_t BitHelper::SetBit(std::uint32_t data, bool v, int i) { return Assign(data, v, i); }

std::string BitHelper::MachineCodeFormat(std::int64_t value) {
  // Negated as unsigned, because the smallest int64 has no positive counterpart; it gives 2^63
  // here.
  const std::uint64_t magnitude = value < 0 ? 0ull - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return PadTo7(Binary(magnitude));
}

std::string BitHelper::C2To16(std::string_view data) {
  // Passing through 32 bits keeps a negative value at its 32-bit pattern, so -1 is formatted as
  // 0xFFFFFFFF.
  const auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(ParseRadix(data, 2, 32)));
  return Format("{0:X}", v);
}

std::int16_t BitHelper::C2To10(std::string_view data) {
  // Runs before any parsing, so a long text gives 0 even with leading zeros or foreign characters.
  // Up to 16 binary digits always fit, so `ParseRadix` can only refuse the digits or an empty
  // text.
  if (data.size() > 16) return 0;
  return static_cast<std::int16_t>(ParseRadix(data, 2, 16));
}

// The text is read as signed: "FFFF" is -1 and gives "0000001", while the uint16 overload turns
// 0xFFFF into sixteen ones.
std::string BitHelper::C16To2(std::string_view data) { return MachineCodeFormat(C16To10(data)); }
std::string BitHelper::C16To2(std::uint16_t data) { return MachineCodeFormat(data); }
std::string BitHelper::C16To2(std::int32_t data) { return MachineCodeFormat(data); }

std::int16_t BitHelper::C16To10(std::string_view data) { return static_cast<std::int16_t>(ParseRadix(data, 16, 16)); }

std::uint8_t BitHelper::C10To16(std::int16_t data) {
  if (data < 0 || data > 255) throw std::overflow_error(Format("BitHelper: {0} does not fit 8 bits", data));
  return static_cast<std::uint8_t>(data);
}

// Reinterpreted as unsigned first, so -1 gives sixteen ones where `MachineCodeFormat` would give
// "0000001".
std::string BitHelper::C10To2(std::int16_t data) { return PadTo7(Binary(static_cast<std::uint16_t>(data))); }

}  // namespace fw
