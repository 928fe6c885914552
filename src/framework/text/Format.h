// The one composite formatter of the system: numbered placeholders "{0}",
// alignment "{1,5}" / "{1,-5}", format specifiers "{0:F2}", doubled braces.
// Besides the numeric specifiers, "{0:A1}" shows a byte count in a 1024-based
// unit ("1.4 MB") and "{0:P2}" a fraction as a percentage ("50.00%").
// Floats print as the shortest text that reads back to the same value.
// Pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace fw {

// A malformed format string, an index past the arguments, or an unknown specifier.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One argument of a composite format. Strings are viewed, not copied: an
// argument lives no longer than the call that formats it.
class FormatArg {
 public:
  using Value = std::variant<std::monostate, bool, char, std::int64_t, std::uint64_t, float, double,
                             std::string_view, std::string>;

  FormatArg() = default;
  FormatArg(std::nullptr_t) {}
  FormatArg(bool v) : value_(v) {}
  FormatArg(char v) : value_(v) {}
  FormatArg(float v) : value_(v) {}
  FormatArg(double v) : value_(v) {}
  FormatArg(const char* v) : value_(v ? Value(std::string_view(v)) : Value()) {}
  FormatArg(std::string_view v) : value_(v) {}
  FormatArg(const std::string& v) : value_(std::string_view(v)) {}
  FormatArg(std::string&& v) : value_(std::move(v)) {}

  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  FormatArg(T v) {
    if constexpr (std::is_signed_v<T>) {
      value_ = static_cast<std::int64_t>(v);
    } else {
      value_ = static_cast<std::uint64_t>(v);
    }
  }

  template <class T>
    requires std::is_enum_v<T>
  FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}

  // Any type with a `ToString()` member formats as that text.
  template <class T>
    requires requires(const T& t) {
      { t.ToString() } -> std::convertible_to<std::string>;
    }
  FormatArg(const T& v) : value_(std::string(v.ToString())) {}

  const Value& value() const { return value_; }

 private:
  Value value_;
};

// Appends the formatted text to `out`. With no arguments the format is copied
// unchanged, braces included. Raises FormatError on a malformed format.
void FormatTo(std::string& out, std::string_view format, std::span<const FormatArg> args);

std::string FormatComposite(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatComposite(format, {});
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatComposite(format, list);
  }
}

// One argument as text, with an optional specifier ("F2", "D3", "X", "N0", ...).
void FormatValueTo(std::string& out, const FormatArg& arg, std::string_view spec);

// The shortest text that reads back to the same value ("0.1", "1E+20", "NaN").
std::string ShortestFloat(float value);
std::string ShortestFloat(double value);
// The same text appended to `out`.
void AppendShortestFloat(std::string& out, float value);
void AppendShortestFloat(std::string& out, double value);

}  // namespace fw
