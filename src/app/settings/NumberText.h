// Numbers and booleans read from settings text, the same under every locale:
// surrounding white space and a leading sign are allowed; anything else that is
// not part of the number makes the text unparsable. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace app {

// None when the text is not a decimal integer or does not fit.
std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);
// A decimal number with optional fraction and exponent, or "NaN", "Infinity",
// "-Infinity" in any letter case. With `allowThousands`, "," group separators
// may follow digits of the integer part.
std::optional<double> ParseDouble(std::string_view text, bool allowThousands = false);
// "true" or "false" in any letter case; none otherwise.
std::optional<bool> ParseBool(std::string_view text);

}  // namespace app
