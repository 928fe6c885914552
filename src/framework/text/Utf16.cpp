#include "framework/text/Utf16.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fw {
namespace {

bool IsHigh(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The code point as UTF-8 at `at` (room for four bytes); answers how many.
std::size_t Put(char* at, char32_t cp) {
  if (cp < 0x80) {
    at[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    at[0] = static_cast<char>(0xC0 | (cp >> 6));
    at[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    at[0] = static_cast<char>(0xE0 | (cp >> 12));
    at[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    at[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  at[0] = static_cast<char>(0xF0 | (cp >> 18));
  at[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  at[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  at[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size() * 3);
  Utf16ToUtf8(units, out);
  return out;
}

void Utf16ToUtf8(std::u16string_view units, std::string& out) {
  // At most three bytes a unit (a pair's four bytes come from two units): the
  // buffer is sized once, written through and trimmed, so a warm conversion
  // neither allocates nor checks its capacity per byte.
  const std::size_t n = units.size();
  if (out.size() < 3 * n) out.resize(3 * n);
  char* bytes = out.data();
  std::size_t w = 0;
  std::size_t i = 0;
  while (i < n) {
#if defined(__SSE2__)
    // Eight ASCII units at a time.
    if (i + 8 <= n) {
      const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units.data() + i));
      const __m128i high = _mm_and_si128(eight, _mm_set1_epi16(static_cast<short>(0xFF80)));
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + w), _mm_packus_epi16(eight, eight));
        w += 8;
        i += 8;
        continue;
      }
    }
#endif
    char32_t u = units[i];
    if (IsHigh(u) && i + 1 < n && IsLow(units[i + 1])) {
      u = 0x10000 + ((u - 0xD800) << 10) + (static_cast<char32_t>(units[i + 1]) - 0xDC00);
      ++i;
    }
    ++i;
    w += Put(bytes + w, u);
  }
  out.resize(w);
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    int extra = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, cp = lead & 0x07, least = 0x10000;
    } else {
      return std::nullopt;
    }
    if (i + static_cast<std::size_t>(extra) >= bytes.size()) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<std::uint8_t>(bytes[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF) return std::nullopt;
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

void Utf8ToUtf16Replacing(std::string_view bytes, std::u16string& out) {
  // Never more units than bytes: the buffer is sized once, written through
  // and trimmed, so a warm conversion neither allocates nor checks its
  // capacity per unit.
  if (out.size() < bytes.size()) out.resize(bytes.size());
  char16_t* units = out.data();
  std::size_t w = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
#if defined(__SSE2__)
    // Sixteen ASCII bytes at a time, widened to units.
    if (i + 16 <= bytes.size()) {
      const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
      if (_mm_movemask_epi8(sixteen) == 0) {
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(units + w), _mm_unpacklo_epi8(sixteen, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(units + w + 8), _mm_unpackhi_epi8(sixteen, zero));
        w += 16;
        i += 16;
        continue;
      }
    }
#endif
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    if (lead < 0x80) {
      units[w++] = static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    // The lead fixes how many continuation bytes follow and the range of the
    // first one, which is what keeps out overlong forms and code points above
    // U+10FFFF; a run that breaks off is one replacement, and the breaking
    // byte starts afresh.
    int extra = 0;
    char32_t cp = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2, cp = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3, cp = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    std::size_t next = i + 1;
    int taken = 0;
    while (taken < extra && next < bytes.size()) {
      const auto b = static_cast<std::uint8_t>(bytes[next]);
      if (b < low || b > high) break;
      cp = (cp << 6) | (b & 0x3F);
      low = 0x80, high = 0xBF;
      ++next, ++taken;
    }
    i = next;
    if (extra == 0 || taken < extra) {
      units[w++] = u'\uFFFD';
    } else if (cp >= 0x10000) {
      units[w++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      units[w++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      units[w++] = static_cast<char16_t>(cp);
    }
  }
  out.resize(w);
}

}  // namespace fw
