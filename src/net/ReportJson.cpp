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

void JsonRecordWriter::KeyToken(std::string_view token) {
  Raw(first_ ? token.substr(1) : token);
  first_ = true;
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

// The end of the run of printable ASCII from `at` that needs no escape.
std::size_t PlainEnd(std::string_view text, std::size_t at) {
  std::size_t plain = PlainRun(text, at);
  while (plain < text.size()) {
    const auto c = static_cast<unsigned char>(text[plain]);
    if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
    ++plain;
  }
  return plain;
}

void JsonRecordWriter::String(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t plain = PlainEnd(text, 0);
  if (plain == text.size()) {
    // Log lines are mostly plain ASCII, one unit a byte: the text goes out
    // whole between its quotes.
    if (out_) {
      out_->push_back('"');
      out_->append(text);
      out_->push_back('"');
    }
    units_ += text.size() + 2;
    first_ = false;
    return;
  }
  // What the text becomes gathers here and reaches the output in a few
  // appends: one per character would cost more than the scan itself, and a
  // push must stay cheap.
  char piece[512];
  std::size_t n = 0;
  const auto flush = [&] {
    if (out_ && n > 0) out_->append(piece, n);
    n = 0;
  };
  const auto put = [&](const char* bytes, std::size_t length) {
    if (!out_) return;
    if (length > sizeof piece - n) {
      flush();
      if (length > sizeof piece / 2) {
        out_->append(bytes, length);
        return;
      }
    }
    std::memcpy(piece + n, bytes, length);
    n += length;
  };
  put("\"", 1);
  ++units_;
  for (std::size_t at = 0; at < text.size();) {
    // A run of printable ASCII needing no escape goes out in one piece.
    if (at > 0) plain = PlainEnd(text, at);
    if (plain > at) {
      put(text.data() + at, plain - at);
      units_ += plain - at;
      at = plain;
      continue;
    }
    const std::size_t start = at;
    const char32_t cp = Next(text, at);
    const char* escape = nullptr;
    switch (cp) {
      case '"': escape = "\\\""; break;
      case '\\': escape = "\\\\"; break;
      case '\n': escape = "\\n"; break;
      case '\r': escape = "\\r"; break;
      case '\t': escape = "\\t"; break;
      case '\b': escape = "\\b"; break;
      case '\f': escape = "\\f"; break;
      default: break;
    }
    if (escape) {
      put(escape, 2);
      units_ += 2;
    } else if (cp < 0x20) {
      const char esc[6] = {'\\', 'u', '0', '0', kHex[cp >> 4], kHex[cp & 15]};
      put(esc, 6);
      units_ += 6;
    } else if (cp == 0xFFFD && (at - start) == 1 && static_cast<unsigned char>(text[start]) >= 0x80) {
      put("\xEF\xBF\xBD", 3);
      ++units_;
    } else {
      put(text.data() + start, at - start);
      units_ += cp >= 0x10000 ? 2 : 1;
    }
  }
  put("\"", 1);
  ++units_;
  flush();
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
