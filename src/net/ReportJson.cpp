#include "net/ReportJson.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace net {
namespace {

// Decodes one code point at `at`; invalid or truncated sequences, overlongs,
// surrogates and values past U+10FFFF count as one byte of U+FFFD.
char32_t Next(std::string_view text, std::size_t& at) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char c = b(at);
  if (c < 0x80) {
    ++at;
    return c;
  }
  int length = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((c & 0xE0) == 0xC0) length = 2, cp = c & 0x1F, min = 0x80;
  else if ((c & 0xF0) == 0xE0) length = 3, cp = c & 0x0F, min = 0x800;
  else if ((c & 0xF8) == 0xF0) length = 4, cp = c & 0x07, min = 0x10000;
  else {
    ++at;
    return 0xFFFD;
  }
  if (at + length > text.size()) {
    ++at;
    return 0xFFFD;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char n = b(at + i);
    if ((n & 0xC0) != 0x80) {
      ++at;
      return 0xFFFD;
    }
    cp = (cp << 6) | (n & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++at;
    return 0xFFFD;
  }
  at += length;
  return cp;
}

}  // namespace

std::size_t Utf16Units(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t at = 0; at < text.size();) units += Next(text, at) >= 0x10000 ? 2 : 1;
  return units;
}

void JsonRecordWriter::Key(std::string_view name) {
  Comma();
  String(name);
  Raw(':');
  first_ = true;  // the value follows without a comma
}

void JsonRecordWriter::Int(std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  Raw(std::string_view(digits, std::size_t(end - digits)));
  first_ = false;
}

namespace {
// The end of the run from `at` of whole 8-byte words that hold no control
// byte, no byte of 0x80 or above, no '"' and no '\\'.
std::size_t PlainRun(std::string_view text, std::size_t at) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  const auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
  while (at + 8 <= text.size()) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    const std::uint64_t special =
        (word & kHigh) | ((word - 0x20 * kOnes) & ~word & kHigh) | hasZero(word ^ ('"' * kOnes)) |
        hasZero(word ^ ('\\' * kOnes));
    if (special) break;
    at += 8;
  }
  return at;
}
}  // namespace

void JsonRecordWriter::String(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  Raw('"');
  for (std::size_t at = 0; at < text.size();) {
    // A run of printable ASCII needing no escape goes out in one piece, one
    // unit a byte: log lines are mostly that, and a push must stay cheap.
    std::size_t plain = PlainRun(text, at);
    while (plain < text.size()) {
      const auto c = static_cast<unsigned char>(text[plain]);
      if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
      ++plain;
    }
    if (plain > at) {
      Raw(text.substr(at, plain - at));
      at = plain;
      continue;
    }
    const std::size_t start = at;
    const char32_t cp = Next(text, at);
    switch (cp) {
      case '"': Raw("\\\""); continue;
      case '\\': Raw("\\\\"); continue;
      case '\n': Raw("\\n"); continue;
      case '\r': Raw("\\r"); continue;
      case '\t': Raw("\\t"); continue;
      case '\b': Raw("\\b"); continue;
      case '\f': Raw("\\f"); continue;
      default: break;
    }
    if (cp < 0x20) {
      const char esc[6] = {'\\', 'u', '0', '0', kHex[cp >> 4], kHex[cp & 15]};
      Raw(std::string_view(esc, 6));
    } else if (cp == 0xFFFD && (at - start) == 1 && static_cast<unsigned char>(text[start]) >= 0x80) {
      if (out_) out_->append("\xEF\xBF\xBD");
      ++units_;
    } else {
      if (out_) out_->append(text.substr(start, at - start));
      units_ += cp >= 0x10000 ? 2 : 1;
    }
  }
  Raw('"');
  first_ = false;
}

void JsonRecordWriter::StringArray(std::span<const std::string> texts) {
  Raw('[');
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) Raw(',');
    String(texts[i]);
  }
  Raw(']');
  first_ = false;
}

}  // namespace net
