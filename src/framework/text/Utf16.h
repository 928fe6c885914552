// The one conversion between UTF-8 text and UTF-16 units. Writing uses
// generalized UTF-8: a surrogate pair becomes one four-byte sequence, a lone
// surrogate its own three-byte form, so any unit string survives a round trip
// unit for unit; valid text gives plain UTF-8. Reading accepts the same.
// Stateless; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fw {

std::string Utf16ToUtf8(std::u16string_view units);
// The same into `out`, whose capacity is reused: a warm conversion allocates nothing.
void Utf16ToUtf8(std::u16string_view units, std::string& out);
// None for bytes that are not (generalized) UTF-8: bad lead or continuation
// bytes, overlong forms, code points above U+10FFFF, a cut sequence.
std::optional<std::u16string> Utf8ToUtf16(std::string_view bytes);
// For outside texts shown to the user: each maximal invalid run of bytes (as
// the Unicode standard counts them) becomes one U+FFFD. Writes into `out`,
// whose capacity is reused, so a warm conversion allocates nothing.
void Utf8ToUtf16Replacing(std::string_view bytes, std::u16string& out);

}  // namespace fw
