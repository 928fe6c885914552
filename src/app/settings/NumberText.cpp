/*
 * Turns settings text into numbers and booleans without consulting the process locale: the text is
 * trimmed, then read with std::from_chars or compared with fixed words. The integer parsers share
 * one template. ParseDouble first copies the accepted characters into a buffer, leaving out the
 * sign and any group separators. Unreadable text gives an empty optional, so callers choose
 * between a default and an error.
 */
#include "app/settings/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace app {
namespace {

// A fixed ASCII set is used because std::isspace depends on the C locale and is undefined for
// negative char values.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

template <class T>
std::optional<T> ParseInteger(std::string_view text) {
  text = Trim(text);
  // from_chars takes a "-" but not a "+".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+' || (text.front() == '-' && text.size() == 1)) return std::nullopt;
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  // from_chars stops at the first character it cannot use, so the end check refuses "12px". A
  // value out of range sets ec: "2147483648" gives none for 32 bits but parses for 64.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) { return ParseInteger<std::int32_t>(text); }

std::optional<std::int64_t> ParseInt64(std::string_view text) { return ParseInteger<std::int64_t>(text); }

std::optional<double> ParseDouble(std::string_view text, bool allowThousands) {
  text = Trim(text);
  if (EqualsIgnoreCase(text, "NaN")) return std::numeric_limits<double>::quiet_NaN();
  if (EqualsIgnoreCase(text, "Infinity") || EqualsIgnoreCase(text, "+Infinity")) return HUGE_VAL;
  if (EqualsIgnoreCase(text, "-Infinity")) return -HUGE_VAL;
  std::string digits;
  digits.reserve(text.size());
  bool negative = false;
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  bool inIntegerPart = true;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.' || c == 'e' || c == 'E') inIntegerPart = false;
    // "1,234.5" is collected as "1234.5". Group sizes are not checked, so "1,5" becomes 15. A
    // comma before the first digit or after the point falls through and is refused below.
    if (c == ',' && allowThousands && inIntegerPart && !digits.empty()) continue;
    // Only plain decimal notation: no second sign up front, no "inf"/"nan"/hex spellings.
    bool allowed = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' ||
                   ((c == '+' || c == '-') && !digits.empty() && (digits.back() == 'e' || digits.back() == 'E'));
    if (!allowed) return std::nullopt;
    digits += c;
  }
  if (digits.empty() || digits.front() == 'e' || digits.front() == 'E') return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general);
  // For "1e" from_chars reads the "1" and leaves the "e", so an incomplete exponent is refused
  // here.
  if (end != digits.data() + digits.size()) return std::nullopt;
  if (ec != std::errc()) return std::nullopt;
  return negative ? -value : value;
}

std::optional<bool> ParseBool(std::string_view text) {
  text = Trim(text);
  if (EqualsIgnoreCase(text, "true")) return true;
  if (EqualsIgnoreCase(text, "false")) return false;
  return std::nullopt;
}

}  // namespace app
