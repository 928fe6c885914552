/*
 * Turns composite format strings and single arguments into text appended to a caller's string.
 * FormatTo scans the format and, for each placeholder, hands the chosen argument to
 * FormatValueChecked, which parses the specifier and dispatches on the type held by the argument
 * to an integer, float or plain-text path. The numeric paths share the fixed, scientific, size and
 * percent writers, and non-finite floats end in AppendShortest. No state is shared between calls.
 * A malformed format surfaces as FormatError through Fail, possibly after part of the text has
 * already been appended.
 */
#include "framework/text/Format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace fw {
namespace {

// Bounds the padding one placeholder can add. It also keeps the later std::abs(width) defined,
// because INT_MIN is refused before it gets there.
constexpr int kMaxAlignment = 100000;

// Being noreturn, it lets callers go on after a failed check without a return of their own.
[[noreturn]] void Fail(std::string_view why, std::string_view format) {
  throw FormatError("Input string was not in a correct format (" + std::string(why) + "): \"" +
                    std::string(format) + "\"");
}

// F stays the caller's own type, because the shortest digits differ by type: 0.1f gives "0.1"
// here, but widened to double first it would print the extra digits of the nearest float.
template <class F>
void AppendShortest(std::string& out, F value) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-Infinity" : "Infinity";
    return;
  }
  // The shortest digits come from the scientific form "-d.ddde+XX"; they are
  // laid out again in a local buffer, so that a number costs no allocation
  // (records write tens of thousands of them).
  char sci[64];
  const auto r = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
  const char* p = sci;
  const bool negative = *p == '-';
  if (negative) ++p;
  char digits[32];
  std::size_t count = 0;
  // Only digits are collected, so the point is dropped and its place is carried by the exponent
  // alone: 123 arrives as "1.23e+02" and leaves digits "123" with exponent 2.
  for (; p < r.ptr && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits[count++] = *p;
  }
  int exponent = 0;
  // std::from_chars takes a minus sign but no plus sign, so a plus has to be stepped over first.
  if (p < r.ptr) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, exponent);
  char text[64];
  std::size_t n = 0;
  const auto put = [&](char c) { text[n++] = c; };
  if (negative) put('-');
  // Exponents -4 to 14 are written plainly, the rest in E form. So 0.0001 stays "0.0001" and 1e14
  // is written out with its 14 zeros, while 0.00001 becomes "1E-05" and 1e15 becomes "1E+15".
  if (exponent > -5 && exponent < 15) {
    if (exponent < 0) {
      put('0');
      put('.');
      // For 0.00012 the exponent is -4, so three zeros follow the point before the digits "12".
      for (int k = 0; k < -exponent - 1; ++k) put('0');
      for (std::size_t k = 0; k < count; ++k) put(digits[k]);
    } else {
      const auto intLen = static_cast<std::size_t>(exponent) + 1;
      // Shortest digits may end before the units place; zeros fill the gap, as in 1200, which has
      // digits "12" and exponent 3.
      for (std::size_t k = 0; k < intLen; ++k) put(k < count ? digits[k] : '0');
      if (count > intLen) {
        put('.');
        for (std::size_t k = intLen; k < count; ++k) put(digits[k]);
      }
    }
    out.append(text, n);
    return;
  }
  put(digits[0]);
  if (count > 1) {
    put('.');
    for (std::size_t k = 1; k < count; ++k) put(digits[k]);
  }
  put('E');
  put(exponent < 0 ? '-' : '+');
  const int absExp = std::abs(exponent);
  // The exponent has at least two digits here, unlike the three that AppendScientific writes.
  if (absExp < 10) put('0');
  const auto e = std::to_chars(text + n, text + sizeof text, absExp);
  n = static_cast<std::size_t>(e.ptr - text);
  out.append(text, n);
}

struct Spec {
  char kind = 0;       // 0 for none
  int precision = -1;  // -1 for none given
};

// Splits a specifier into its letter and number: "F2" gives F and 2, "F" alone leaves the
// precision at -1 so that each writer applies its own default. The number must use up the rest of
// the text and be at most 99; "F2x" and "F100" fail. Whether the letter is known is decided later,
// by the numeric writers.
Spec ParseSpec(std::string_view spec, std::string_view format) {
  Spec s;
  if (spec.empty()) return s;
  s.kind = spec[0];
  if (spec.size() > 1) {
    int p = 0;
    auto r = std::from_chars(spec.data() + 1, spec.data() + spec.size(), p);
    if (r.ec != std::errc() || r.ptr != spec.data() + spec.size() || p > 99) Fail("bad specifier", format);
    s.precision = p;
  }
  return s;
}

void AppendGrouped(std::string& out, std::string_view fixed) {
  size_t start = 0;
  // The sign is copied before grouping starts, otherwise "-123" would count three digits after the
  // sign and come out as "-,123".
  if (!fixed.empty() && fixed[0] == '-') {
    out += '-';
    start = 1;
  }
  size_t dot = fixed.find('.');
  size_t intEnd = dot == std::string_view::npos ? fixed.size() : dot;
  for (size_t i = start; i < intEnd; ++i) {
    out += fixed[i];
    // Counting the digits still to come places the commas from the right: in "1234567.89" they
    // fall where 6 and 3 digits remain, giving "1,234,567.89".
    size_t left = intEnd - i - 1;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  out.append(fixed.substr(intEnd));
}

template <class T>
void AppendFixed(std::string& out, T value, int precision, bool grouped) {
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) {
      AppendShortest(out, value);
      return;
    }
  }
  // Large enough for the longest double: a sign, 309 integer digits, a point and the 99 decimals
  // ParseSpec allows make 410 characters.
  char buf[512];
  std::to_chars_result r;
  if constexpr (std::is_floating_point_v<T>) {
    r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
  } else {
    r = std::to_chars(buf, buf + sizeof buf, value);
  }
  std::string text(buf, r.ptr);
  if constexpr (!std::is_floating_point_v<T>) {
    // Integers are written exactly, never through a double, so their decimals are plain zeros: 5
    // with F2 gives "5.00".
    if (precision > 0) text += '.' + std::string(static_cast<size_t>(precision), '0');
  }
  if (grouped) {
    AppendGrouped(out, text);
  } else {
    out += text;
  }
}

template <class T>
void AppendScientific(std::string& out, T value, int precision, char e) {
  // Infinity and NaN have no exponent part, and the search for 'e' below relies on finding one.
  if (!std::isfinite(static_cast<double>(value))) {
    AppendShortest(out, static_cast<double>(value));
    return;
  }
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::scientific, precision);
  std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
  size_t pos = text.find('e');
  out.append(text.substr(0, pos));
  out += e;
  out += text[pos + 1];
  std::string_view exp = text.substr(pos + 2);
  // std::to_chars writes at least two exponent digits; this pads to three, so 1234.56 with E gives
  // "1.234560E+003".
  out.append(exp.size() < 3 ? 3 - exp.size() : 0, '0');
  out.append(exp);
}

// "A": a byte count in the largest 1024-based unit whose value is at least 1
// (B, KB, MB, GB), with the given decimals (1 by default) and a space.
// "P": the value times 100, fixed, then "%".
// Laid out in a local buffer: sizes are formatted each frame of a download.
template <class T>
void AppendSizeOrPercent(std::string& out, T value, const Spec& s) {
  const double v = static_cast<double>(value);
  const int precision = s.precision < 0 ? (s.kind == 'A' || s.kind == 'a' ? 1 : 2) : s.precision;
  char buf[400];
  if (!std::isfinite(v)) {
    AppendShortest(out, v);
    return;
  }
  if (s.kind == 'P' || s.kind == 'p') {
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, v * 100.0, std::chars_format::fixed, precision);
    *r.ptr = '%';
    out.append(buf, r.ptr + 1);
    return;
  }
  static constexpr const char* kUnits[] = {" B", " KB", " MB", " GB"};
  double scaled = v;
  int unit = 0;
  // Testing the magnitude scales negative sizes too. The loop stops at GB, so two tebibytes show
  // as "2048.0 GB", while 1536 becomes "1.5 KB".
  while (unit < 3 && std::fabs(scaled) >= 1024.0) {
    scaled /= 1024.0;
    ++unit;
  }
  const auto r = std::to_chars(buf, buf + sizeof buf - 4, scaled, std::chars_format::fixed, precision);
  out.append(buf, r.ptr);
  out += kUnits[unit];
}

// The specifiers integers and floats share: F, N, E, A and P.
template <class T>
void AppendFixedOrScientific(std::string& out, T value, const Spec& s, std::string_view format) {
  switch (s.kind) {
    case 'F':
    case 'f':
      AppendFixed(out, value, s.precision < 0 ? 2 : s.precision, false);
      return;
    case 'N':
    case 'n':
      AppendFixed(out, value, s.precision < 0 ? 2 : s.precision, true);
      return;
    case 'E':
    case 'e':
      AppendScientific(out, value, s.precision < 0 ? 6 : s.precision, s.kind);
      return;
    case 'A':
    case 'a':
    case 'P':
    case 'p':
      AppendSizeOrPercent(out, value, s);
      return;
    default:
      Fail("unknown specifier", format);
  }
}

template <class I>
void AppendInteger(std::string& out, I value, const Spec& s, std::string_view format) {
  switch (s.kind) {
    case 0:
    case 'G':
    case 'g':
      out += std::to_string(value);
      return;
    case 'D':
    case 'd': {
      // The sign is taken off first so that zeros go between it and the digits: -5 with D3 gives
      // "-005".
      std::string digits = std::to_string(value);
      bool negative = value < 0;
      if (negative) {
        out += '-';
        digits.erase(0, 1);
      }
      // The size is cast to int because the precision may be -1, which an unsigned comparison
      // would turn into a huge number.
      if (s.precision > static_cast<int>(digits.size())) out.append(s.precision - digits.size(), '0');
      out += digits;
      return;
    }
    case 'X':
    case 'x': {
      char buf[32];
      // Negative values print as two's complement at the full 64 bits that FormatArg widens
      // integers to, so an int of -1 shows sixteen F digits.
      auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::make_unsigned_t<I>>(value), 16);
      std::string digits(buf, r.ptr);
      if (s.kind == 'X') {
        for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      }
      if (s.precision > static_cast<int>(digits.size())) out.append(s.precision - digits.size(), '0');
      out += digits;
      return;
    }
    default:
      AppendFixedOrScientific(out, value, s, format);
  }
}

// D and X are integer-only: for a float they fall through to the shared writers, which reject them
// as unknown.
template <class F>
void AppendFloat(std::string& out, F value, const Spec& s, std::string_view format) {
  switch (s.kind) {
    case 0:
    case 'R':
    case 'r':
      AppendShortest(out, value);
      return;
    case 'G':
    case 'g':
      if (s.precision <= 0) {
        AppendShortest(out, value);
      } else {
        // Round to the given significant digits, then print that value shortest.
        char buf[64];
        // One digit stands before the point in scientific form, hence precision minus one. 1234.5
        // with G3 becomes "1.23e+03", is read back as 1230 and prints as "1230".
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::scientific,
                               s.precision - 1);
        double rounded = std::strtod(std::string(buf, r.ptr).c_str(), nullptr);
        AppendShortest(out, rounded);
      }
      return;
    default:
      AppendFixedOrScientific(out, value, s, format);
  }
}

}  // namespace

std::string ShortestFloat(float value) {
  std::string out;
  AppendShortest(out, value);
  return out;
}

void AppendShortestFloat(std::string& out, float value) { AppendShortest(out, value); }

void AppendShortestFloat(std::string& out, double value) { AppendShortest(out, value); }

std::string ShortestFloat(double value) {
  std::string out;
  AppendShortest(out, value);
  return out;
}

// The specifier is parsed before the type is looked at, so a malformed one fails even for a
// string. A well-formed one is ignored for text, bool and char, and an empty argument adds
// nothing. The whole format is passed along only for the error message.
static void FormatValueChecked(std::string& out, const FormatArg& arg, std::string_view specText,
                               std::string_view format) {
  Spec s = ParseSpec(specText, format);
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
        } else if constexpr (std::is_same_v<T, bool>) {
          out += v ? "True" : "False";
        } else if constexpr (std::is_same_v<T, char>) {
          out += v;
        } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t>) {
          AppendInteger(out, v, s, format);
        } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
          AppendFloat(out, v, s, format);
        } else {
          out += v;
        }
      },
      arg.value());
}

void FormatValueTo(std::string& out, const FormatArg& arg, std::string_view spec) {
  FormatValueChecked(out, arg, spec, spec);
}

void FormatTo(std::string& out, std::string_view format, std::span<const FormatArg> args) {
  // Without arguments nothing is parsed, so braces, doubled ones included, come out as they are.
  if (args.empty()) {
    out += format;
    return;
  }
  const size_t n = format.size();
  size_t i = 0;
  while (i < n) {
    char c = format[i];
    if (c == '}') {
      if (i + 1 < n && format[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      Fail("unmatched '}'", format);
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < n && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // {index[,alignment][:spec]}
    size_t close = format.find('}', i + 1);
    if (close == std::string_view::npos) Fail("unmatched '{'", format);
    // For "{0,5:F2}" the item is "0,5:F2", which splits into index 0, width 5 and specifier "F2";
    // 3.14159 then prints as " 3.14".
    std::string_view item = format.substr(i + 1, close - i - 1);
    // The colon is looked for before the comma, so a comma after the colon belongs to the
    // specifier.
    size_t colon = item.find(':');
    std::string_view spec = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
    std::string_view head = item.substr(0, colon);
    size_t comma = head.find(',');
    std::string_view indexText = head.substr(0, comma);
    while (!indexText.empty() && indexText.back() == ' ') indexText.remove_suffix(1);
    size_t index = 0;
    auto r = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
    // The index must be digits only: a sign, a leading space, an empty text or a number too large
    // for size_t is refused.
    if (indexText.empty() || r.ec != std::errc() || r.ptr != indexText.data() + indexText.size()) {
      Fail("bad placeholder index", format);
    }
    if (index >= args.size()) Fail("placeholder index past the arguments", format);
    int width = 0;
    if (comma != std::string_view::npos) {
      std::string_view w = head.substr(comma + 1);
      while (!w.empty() && w.front() == ' ') w.remove_prefix(1);
      while (!w.empty() && w.back() == ' ') w.remove_suffix(1);
      const char* b = w.data();
      if (!w.empty() && w.front() == '+') ++b;
      auto wr = std::from_chars(b, w.data() + w.size(), width);
      // Compared without negating: the width may be INT_MIN.
      if (w.empty() || wr.ec != std::errc() || wr.ptr != w.data() + w.size() || width < -kMaxAlignment ||
          width > kMaxAlignment) {
        Fail("bad alignment", format);
      }
    }
    // The argument is written straight into the output and padded afterwards, which needs no
    // temporary string. The length counts bytes, so multi-byte UTF-8 text gets fewer spaces than
    // its visible width suggests.
    size_t start = out.size();
    FormatValueChecked(out, args[index], spec, format);
    size_t len = out.size() - start;
    size_t pad = static_cast<size_t>(std::abs(width));
    if (len < pad) {
      // A positive width aligns right by inserting spaces before the text, a negative one aligns
      // left.
      if (width > 0) {
        out.insert(start, pad - len, ' ');
      } else {
        out.append(pad - len, ' ');
      }
    }
    i = close + 1;
  }
}

std::string FormatComposite(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  FormatTo(out, format, args);
  return out;
}

}  // namespace fw
