#include "ui/PRichTextParser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ui {
namespace {

using Parser = PRichTextParser;

// How a tag goes on after its literal opening.
enum class Shape {
  Whole,   // the literal is the whole tag
  Quoted,  // a lazy run of one or more units on one line, then `">`
  Link,    // a lazy run of one or more units on one line, then `>`
  Color,   // 8 or 16 hex digits, then `>`
  Digits,  // one or more ASCII digits, then `>`
};

struct Pattern {
  std::u16string_view opening;
  std::int32_t code;
  Shape shape;
  int picture;  // index of the picture kind, -1 for other tags
};

// Picture kinds in the order their keys are entered.
constexpr int kEmotePicture = 0;
constexpr int kDemotePicture = 1;
constexpr int kIconPicture = 2;
constexpr int kResPicture = 3;

constexpr std::array<Pattern, 18> kPatterns{{
    {u"<emote=\"", Parser::RICHTEXT_EMOTE_BASE, Shape::Quoted, kEmotePicture},
    {u"<demote=\"", Parser::RICHTEXT_DEMOTE_BASE, Shape::Quoted, kDemotePicture},
    {u"<icon=\"", Parser::RICHTEXT_CICON_BASE, Shape::Quoted, kIconPicture},
    {u"<res=\"", Parser::RICHTEXT_RES_PATH_BASE, Shape::Quoted, kResPicture},
    {u"<color=", Parser::RICHTEXT_COLOR_BASE, Shape::Color, -1},
    {u"<url=", Parser::RICHTEXT_LINK_BASE, Shape::Link, -1},
    {u"<u>", Parser::RICHTEXT_UNDER_LINE_BASE, Shape::Whole, -1},
    {u"</url>", Parser::RICHTEXT_LINK_END, Shape::Whole, -1},
    {u"</color>", Parser::RICHTEXT_COLOR_END, Shape::Whole, -1},
    {u"</u>", Parser::RICHTEXT_UNDER_LINE_END, Shape::Whole, -1},
    {u"<b>", Parser::RICHTEXT_BOLD_BASE, Shape::Whole, -1},
    {u"</b>", Parser::RICHTEXT_BOLD_END, Shape::Whole, -1},
    {u"<i>", Parser::RICHTEXT_ITALIC_BASE, Shape::Whole, -1},
    {u"</i>", Parser::RICHTEXT_ITALIC_END, Shape::Whole, -1},
    {u"<size=", Parser::RICHTEXT_SIZE_BASE, Shape::Digits, -1},
    {u"</size>", Parser::RICHTEXT_SIZE_END, Shape::Whole, -1},
    {u"<d>", Parser::RICHTEXT_DELETE_LINE_BASE, Shape::Whole, -1},
    {u"</d>", Parser::RICHTEXT_DELETE_LINE_END, Shape::Whole, -1},
}};

// The index of the tag of an opening.
constexpr std::size_t Tag(std::u16string_view opening) {
  std::size_t p = 0;
  while (p < kPatterns.size() && kPatterns[p].opening != opening) ++p;
  return p;
}

constexpr std::array<std::u16string_view, 4> kPictureFormats{emotePngPathFormat, animEmotePrefabPathFormat,
                                                             cIconPngPathFormat, std::u16string_view()};

// A format split at its "{0}"; one without a hole is the value alone.
struct KeyFormat {
  std::u16string_view before, after;
};
constexpr KeyFormat SplitFormat(std::u16string_view format) {
  const std::size_t hole = format.find(u"{0}");
  if (hole == std::u16string_view::npos) return {};
  return {format.substr(0, hole), format.substr(hole + 3)};
}
constexpr std::array<KeyFormat, 4> kKeyFormats{SplitFormat(kPictureFormats[0]), SplitFormat(kPictureFormats[1]),
                                               SplitFormat(kPictureFormats[2]), SplitFormat(kPictureFormats[3])};

constexpr std::array<std::int32_t, 4> kPictureKinds{Parser::RICHTEXT_EMOTE_BASE, Parser::RICHTEXT_ANIM_EMOTE_BASE,
                                                    Parser::RICHTEXT_CICON_BASE, Parser::RICHTEXT_RES_PATH_BASE};

// Two picture kinds whose formats differ inside both prefixes or both
// suffixes never make the same key: only a path used as it stands can equal
// a key of another kind.
constexpr bool NeverEqual(const KeyFormat& a, const KeyFormat& b) {
  for (std::size_t k = 0; k < a.before.size() && k < b.before.size(); ++k) {
    if (a.before[k] != b.before[k]) return true;
  }
  for (std::size_t k = 1; k <= a.after.size() && k <= b.after.size(); ++k) {
    if (a.after[a.after.size() - k] != b.after[b.after.size() - k]) return true;
  }
  return false;
}
static_assert(NeverEqual(kKeyFormats[kEmotePicture], kKeyFormats[kDemotePicture]) &&
              NeverEqual(kKeyFormats[kEmotePicture], kKeyFormats[kIconPicture]) &&
              NeverEqual(kKeyFormats[kDemotePicture], kKeyFormats[kIconPicture]));
static_assert(kKeyFormats[kResPicture].before.empty() && kKeyFormats[kResPicture].after.empty());

// The tags whose match may hold another "<": only their own next match needs
// to know where the last one ended. Every other tag's match holds no "<" but
// its first unit, so no later opening can fall inside it.
constexpr bool IsLazy(const Pattern& p) { return p.shape == Shape::Quoted || p.shape == Shape::Link; }
constexpr std::size_t kLazyTags = static_cast<std::size_t>(std::ranges::count_if(kPatterns, IsLazy));
// The index of a lazy tag among the lazy tags.
constexpr std::size_t LazySlot(std::size_t pattern) {
  return static_cast<std::size_t>(std::count_if(kPatterns.begin(), kPatterns.begin() + pattern, IsLazy));
}

constexpr std::array<bool, 128> kHexDigits = [] {
  std::array<bool, 128> digits{};
  for (char16_t c = u'0'; c <= u'9'; ++c) digits[c] = true;
  for (char16_t c = u'a'; c <= u'f'; ++c) digits[c] = true;
  for (char16_t c = u'A'; c <= u'F'; ++c) digits[c] = true;
  return digits;
}();

bool IsHex(char16_t c) { return c < kHexDigits.size() && kHexDigits[c]; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The scans below lean on the parsed text's last unit: it is "\n", which no
// opening, digit, hex digit or closing holds, so a unit-by-unit scan stops on
// it at the latest and needs no bounds check. Only the reads of eight units
// at once need room, which the openings far enough from the end have.
constexpr std::size_t kRoom = 32;

std::uint64_t LoadFourUnits(const char16_t* units) {
  std::uint64_t word;
  std::memcpy(&word, units, sizeof word);
  return word;
}

// Up to four units of an opening from `from` on as one word, lanes in memory
// order (the first unit lowest); or, as `mask`, the lanes they fill.
constexpr std::uint64_t OpeningWord(std::u16string_view opening, std::size_t from, bool mask) {
  std::uint64_t w = 0;
  for (std::size_t k = from; k < opening.size() && k < from + 4; ++k) {
    w |= (mask ? std::uint64_t{0xFFFF} : std::uint64_t{opening[k]}) << (16 * (k - from));
  }
  return w;
}

// Whether pattern P's opening stands at `units`: word compares where there is
// room (lanes beyond the opening masked off), else unit by unit.
template <std::size_t P, bool Roomy>
[[gnu::always_inline]] inline bool OpensAt(const char16_t* units) {
  constexpr std::u16string_view opening = kPatterns[P].opening;
  if constexpr (Roomy && std::endian::native == std::endian::little) {
    static_assert(opening.size() <= 9);
    constexpr std::uint64_t word0 = OpeningWord(opening, 0, false), mask0 = OpeningWord(opening, 0, true);
    constexpr std::uint64_t word1 = OpeningWord(opening, 4, false), mask1 = OpeningWord(opening, 4, true);
    std::uint64_t differ = (LoadFourUnits(units) ^ word0) & mask0;
    if constexpr (opening.size() > 4) differ |= (LoadFourUnits(units + 4) ^ word1) & mask1;
    if constexpr (opening.size() > 8) differ |= units[8] ^ opening[8];
    return differ == 0;
  } else {
    for (std::size_t k = 0; k < opening.size(); ++k) {
      if (units[k] != opening[k]) return false;
    }
    return true;
  }
}

#if defined(__SSE2__)
// The bits of the units among eight that equal `c`, two bits per unit.
inline unsigned EqualBits(__m128i units, char16_t c) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(c)))));
}
#endif

// The first unit at or after `from` that is "\n" or `stop`; the text's last
// unit at the latest.
[[gnu::always_inline]] inline std::size_t FindBreakOr(const char16_t* units, std::size_t size, std::size_t from,
                                                      char16_t stop) {
  std::size_t i = from;
#if defined(__SSE2__)
  for (; i + 8 <= size; i += 8) {
    const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
    const unsigned bits = EqualBits(eight, u'\n') | EqualBits(eight, stop);
    if (bits != 0) return i + static_cast<std::size_t>(std::countr_zero(bits) / 2);
  }
#else
  (void)size;
#endif
  while (units[i] != u'\n' && units[i] != stop) ++i;
  return i;
}

// Whether the eight units at `units` are all hex digits.
template <bool Roomy>
[[gnu::always_inline]] inline bool EightHex(const char16_t* units) {
#if defined(__SSE2__)
  if constexpr (Roomy) {
    // Unsigned: a unit is a digit when its distance above "0" is at most 9,
    // a letter when its lower-case distance above "a" is at most 5 (setting
    // the case bit maps no other unit into a to f).
    const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
    const __m128i digit = _mm_subs_epu16(_mm_sub_epi16(eight, _mm_set1_epi16(u'0')), _mm_set1_epi16(9));
    const __m128i lower = _mm_or_si128(eight, _mm_set1_epi16(0x20));
    const __m128i letter = _mm_subs_epu16(_mm_sub_epi16(lower, _mm_set1_epi16(u'a')), _mm_set1_epi16(5));
    const __m128i zero = _mm_setzero_si128();
    const __m128i hex = _mm_or_si128(_mm_cmpeq_epi16(digit, zero), _mm_cmpeq_epi16(letter, zero));
    return _mm_movemask_epi8(hex) == 0xFFFF;
  }
#endif
  for (std::size_t k = 0; k < 8; ++k) {
    if (!IsHex(units[k])) return false;
  }
  return true;
}

// Keys and parameters are a few units long: compared in line, four units
// at a time, rather than through a call sized for long blocks.
[[gnu::always_inline]] inline bool SameUnits(const char16_t* a, const char16_t* b, std::size_t n) {
  std::size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    if (LoadFourUnits(a + k) != LoadFourUnits(b + k)) return false;
  }
  for (; k < n; ++k) {
    if (a[k] != b[k]) return false;
  }
  return true;
}

bool SameUnits(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && SameUnits(a.data(), b.data(), a.size());
}

// Copies `text` and a final "\n" into `out` and notes where each "<" lands in
// `openings` (as long as the text at least); returns how many there are.
std::size_t CopyNotingOpenings(std::u16string_view text, std::u16string& out, std::size_t* openings) {
  const std::size_t n = text.size() + 1;
  // Every unit is written below: only the size has to be right. A text that
  // is this result's own is copied first (the copy below then stays in place).
  const auto at = reinterpret_cast<std::uintptr_t>(text.data());
  const auto begin = reinterpret_cast<std::uintptr_t>(out.data());
  const bool own = !out.empty() && at >= begin && at < begin + out.size() * sizeof(char16_t);
  if (own) {
    out.assign(text);
    out += u'\n';
  } else if (out.size() != n) {
    out.resize(n);
  }
  char16_t* units = out.data();
  const char16_t* from = own ? units : text.data();
  std::size_t* noted = openings;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen units at a time as sixteen bytes: saturated to a byte, a unit is
  // "<" only where it was "<".
  const __m128i lt = _mm_set1_epi8('<');
  const auto block = [&](std::size_t at) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(units + at), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(units + at + 8), high);
    return _mm_cmpeq_epi8(_mm_packus_epi16(low, high), lt);
  };
  const auto bits = [](__m128i hits) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)));
  };
  // Four blocks before one test: most runs of 64 units hold no "<" at all,
  // and where tags cluster, a test per block would guess wrong at most blocks.
  for (; i + 64 <= text.size(); i += 64) {
    const __m128i a = block(i), b = block(i + 16), c = block(i + 32), d = block(i + 48);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0) continue;
    for (std::uint64_t all = bits(a) | bits(b) << 16 | bits(c) << 32 | bits(d) << 48; all != 0; all &= all - 1) {
      *noted++ = i + static_cast<std::size_t>(std::countr_zero(all));
    }
  }
  for (; i + 16 <= text.size(); i += 16) {
    for (std::uint64_t all = bits(block(i)); all != 0; all &= all - 1) {
      *noted++ = i + static_cast<std::size_t>(std::countr_zero(all));
    }
  }
#endif
  for (; i < text.size(); ++i) {
    units[i] = from[i];
    if (from[i] == u'<') *noted++ = i;
  }
  units[n - 1] = u'\n';
  return static_cast<std::size_t>(noted - openings);
}

constexpr std::u16string_view kLineBreak = u"<r>";

// Turns each "<r>" into "\n", closing the text up behind it; the noted
// openings move with it. Returns how many openings are left.
std::size_t CloseUpLineBreaks(std::u16string& out, std::size_t* openings, std::size_t count) {
  char16_t* units = out.data();
  const std::size_t n = out.size();
  // Everything from `read` on is still the text as copied.
  std::size_t write = 0, read = 0, kept = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t at = openings[k];
    if (n - at >= kLineBreak.size() && units[at + 1] == u'r' && units[at + 2] == u'>') {
      if (write != read) std::memmove(units + write, units + read, (at - read) * sizeof(char16_t));
      write += at - read;
      units[write++] = u'\n';
      read = at + kLineBreak.size();
    } else {
      openings[kept++] = at - (read - write);
    }
  }
  std::memmove(units + write, units + read, (n - read) * sizeof(char16_t));
  out.resize(write + (n - read));
  return kept;
}

}  // namespace

// One pass over the openings of a parsed text. Each opening goes straight to
// the code of the one tag it may open, where everything about that tag is
// known at compile time.
struct PRichTextParser::Scan {
  using Result = PRichTextParseResult;

  const char16_t* units;
  std::size_t size;
  Result::MaskEntry* mask;
  Result::Param* params;
  std::array<Result::Span*, 4> pictures{};
  std::size_t paramCount = 0;
  std::array<std::size_t, 4> pictureCounts{};
  // Per lazy tag: no start of it before this unit can match, as its last
  // match ends there or its run from an earlier start met a line break that
  // a run from any later start would meet too.
  std::array<std::size_t, kLazyTags> lazyFrom{};

  explicit Scan(Result& out)
      : units(out.m_ParsedText.data()),
        size(out.m_ParsedText.size()),
        mask(out.m_StrMask.data()),
        params(out.m_ParamDict.data()) {
    for (std::size_t kind = 0; kind < pictures.size(); ++kind) pictures[kind] = out.m_PictureParams[kind].data();
  }

  // The counts of what the scan wrote.
  void Keep(Result& out) const {
    out.m_ParamCount = paramCount;
    for (std::size_t kind = 0; kind < pictures.size(); ++kind) out.m_PictureCounts[kind] = pictureCounts[kind];
  }

  [[gnu::always_inline]] void Record(std::size_t i, std::int32_t code, std::size_t length, std::size_t groupBegin,
                                     std::size_t groupLength, int picture) {
    mask[i] = {code, static_cast<std::int32_t>(length)};
    Result::Param& param = params[paramCount++];
    param.position = i;
    param.text.begin = groupBegin;
    param.text.length = groupLength;
    if (picture >= 0) {
      const auto kind = static_cast<std::size_t>(picture);
      Result::Span& p = pictures[kind][pictureCounts[kind]++];
      p.begin = groupBegin;
      p.length = groupLength;
    }
  }

  template <std::size_t P, bool Roomy>
  [[gnu::always_inline]] void At(std::size_t i) {
    constexpr Pattern p = kPatterns[P];
    constexpr std::size_t open = p.opening.size();
    if (!OpensAt<P, Roomy>(units + i)) return;
    const std::size_t body = i + open;
    if constexpr (p.shape == Shape::Whole) {
      Record(i, p.code, open, i, open, -1);
    } else if constexpr (p.shape == Shape::Quoted || p.shape == Shape::Link) {
      // One or more units, none a line break, up to the first closing.
      constexpr std::size_t slot = LazySlot(P);
      constexpr bool quoted = p.shape == Shape::Quoted;
      if (i < lazyFrom[slot]) return;
      std::size_t j = body;
      if (units[j] == u'\n') {
        lazyFrom[slot] = j;
        return;
      }
      for (;;) {
        j = FindBreakOr(units, size, j + 1, quoted ? u'"' : u'>');
        if (units[j] == u'\n') {
          lazyFrom[slot] = j;
          return;
        }
        if (!quoted || units[j + 1] == u'>') break;
      }
      const std::size_t end = j + (quoted ? 2 : 1);
      lazyFrom[slot] = end;
      Record(i, p.code, end - i, body, j - body, p.picture);
    } else if constexpr (p.shape == Shape::Color) {
      // The eight-digit form is tried first, as the alternation is written.
      std::size_t digits = 0;
      if (EightHex<Roomy>(units + body)) {
        if (units[body + 8] == u'>') {
          digits = 8;
        } else if (EightHex<Roomy>(units + body + 8) && units[body + 16] == u'>') {
          digits = 16;
        }
      }
      if (digits != 0) Record(i, p.code, open + digits + 1, body, digits, -1);
    } else {
      std::size_t digits = 0;
      while (IsDigit(units[body + digits])) ++digits;
      if (digits != 0 && units[body + digits] == u'>') Record(i, p.code, open + digits + 1, body, digits, -1);
    }
  }

  // No opening is a prefix of another, so the units after "<" pick the one
  // tag that may open here. False at a "<r>", which is no tag: the text is
  // closed up first and scanned again.
  template <bool Roomy>
  [[gnu::always_inline]] bool Open(std::size_t i) {
    const char16_t* at = units + i;
    switch (at[1]) {
      case u'e': At<Tag(u"<emote=\""), Roomy>(i); break;
      case u'd': at[2] == u'e' ? At<Tag(u"<demote=\""), Roomy>(i) : At<Tag(u"<d>"), Roomy>(i); break;
      case u'i': at[2] == u'c' ? At<Tag(u"<icon=\""), Roomy>(i) : At<Tag(u"<i>"), Roomy>(i); break;
      case u'r':
        if (at[2] == u'>') return false;
        At<Tag(u"<res=\""), Roomy>(i);
        break;
      case u'c': At<Tag(u"<color="), Roomy>(i); break;
      case u'u': at[2] == u'r' ? At<Tag(u"<url="), Roomy>(i) : At<Tag(u"<u>"), Roomy>(i); break;
      case u'b': At<Tag(u"<b>"), Roomy>(i); break;
      case u's': At<Tag(u"<size="), Roomy>(i); break;
      case u'/':
        switch (at[2]) {
          case u'u': at[3] == u'r' ? At<Tag(u"</url>"), Roomy>(i) : At<Tag(u"</u>"), Roomy>(i); break;
          case u'c': At<Tag(u"</color>"), Roomy>(i); break;
          case u'b': At<Tag(u"</b>"), Roomy>(i); break;
          case u'i': At<Tag(u"</i>"), Roomy>(i); break;
          case u's': At<Tag(u"</size>"), Roomy>(i); break;
          case u'd': At<Tag(u"</d>"), Roomy>(i); break;
          default: break;
        }
        break;
      default: break;
    }
    return true;
  }

  // False at the first "<r>".
  bool Run(const std::size_t* openings, std::size_t count) {
    // The openings far enough from the end, then the few near it.
    std::size_t roomy = count;
    while (roomy > 0 && size - openings[roomy - 1] < kRoom) --roomy;
    std::size_t k = 0;
    for (; k < roomy; ++k) {
      if (!Open<true>(openings[k])) return false;
    }
    for (; k < count; ++k) {
      // No tag, nor a "<r>", fits in fewer units than three and the final "\n".
      if (size - openings[k] < 4) break;
      if (!Open<false>(openings[k])) return false;
    }
    return true;
  }

  // Enters the pictures' keys of kind K, each once, in text order.
  template <int K>
  [[gnu::always_inline]] static void EnterKeys(Result& out, std::size_t& used) {
    const char16_t* parsed = out.m_ParsedText.data();
    constexpr KeyFormat format = kKeyFormats[K];
    Result::Key* keys = out.m_PreLoadAssetDic.data();
    std::size_t count = out.m_PreloadCount;
    const std::size_t first = count;
    const Result::Span* pictures = out.m_PictureParams[K].data();
    for (std::size_t k = 0; k < out.m_PictureCounts[K]; ++k) {
      const Result::Span span = pictures[k];
      const char16_t* value = parsed + span.begin;
      bool known = false;
      if constexpr (K != kResPicture) {
        // Only a key of its own kind can be the same.
        for (std::size_t e = first; e < count && !known; ++e) {
          known = keys[e].param.length == span.length && SameUnits(parsed + keys[e].param.begin, value, span.length);
        }
      } else {
        for (std::size_t e = 0; e < count && !known; ++e) {
          if (keys[e].text.length != span.length) continue;
          const char16_t* units = keys[e].inParsedText ? parsed : out.m_KeyUnits.data();
          known = SameUnits(units + keys[e].text.begin, value, span.length);
        }
      }
      if (known) continue;
      Result::Key& key = keys[count++];
      key.param = span;
      key.kind = kPictureKinds[K];
      key.inParsedText = K == kResPicture;
      if constexpr (K == kResPicture) {
        key.text = span;
      } else {
        const std::size_t length = format.before.size() + span.length + format.after.size();
        char16_t* to = out.m_KeyUnits.data() + used;
        std::memcpy(to, format.before.data(), format.before.size() * sizeof(char16_t));
        std::memcpy(to + format.before.size(), value, span.length * sizeof(char16_t));
        std::memcpy(to + format.before.size() + span.length, format.after.data(),
                    format.after.size() * sizeof(char16_t));
        key.text = {used, length};
        used += length;
      }
    }
    out.m_PreloadCount = count;
  }

  // Keys are entered kind by kind, so that a picture path equal to an emote's
  // key keeps the emote's kind wherever it stands in the text.
  static void EnterKeys(Result& out) {
    std::size_t pictures = 0, most = 0;
    for (std::size_t kind = 0; kind < kKeyFormats.size(); ++kind) {
      const KeyFormat& format = kKeyFormats[kind];
      pictures += out.m_PictureCounts[kind];
      if (kind == kResPicture) break;  // its keys stay in the parsed text
      for (std::size_t k = 0; k < out.m_PictureCounts[kind]; ++k) {
        most += format.before.size() + out.m_PictureParams[kind][k].length + format.after.size();
      }
    }
    if (pictures == 0) return;
    // Only grown: each key's span says where it lies.
    if (out.m_KeyUnits.size() < most) out.m_KeyUnits.resize(most);
    if (out.m_PreLoadAssetDic.size() < pictures) out.m_PreLoadAssetDic.resize(pictures);
    std::size_t used = 0;
    EnterKeys<kEmotePicture>(out, used);
    EnterKeys<kDemotePicture>(out, used);
    EnterKeys<kIconPicture>(out, used);
    EnterKeys<kResPicture>(out, used);
  }
};

std::optional<std::u16string_view> PRichTextParseResult::param(std::size_t position) const {
  const auto end = m_ParamDict.begin() + static_cast<std::ptrdiff_t>(m_ParamCount);
  const auto it = std::lower_bound(m_ParamDict.begin(), end, position,
                                   [](const Param& p, std::size_t pos) { return p.position < pos; });
  if (it == end || it->position != position) return std::nullopt;
  return std::u16string_view(m_ParsedText).substr(it->text.begin, it->text.length);
}

std::u16string_view PRichTextParseResult::paramAt(std::size_t i) const {
  return std::u16string_view(m_ParsedText).substr(m_ParamDict[i].text.begin, m_ParamDict[i].text.length);
}

PRichTextParseResult::Preload PRichTextParseResult::preloadAt(std::size_t i) const {
  const Key& k = m_PreLoadAssetDic[i];
  const std::u16string_view units = k.inParsedText ? std::u16string_view(m_ParsedText) : m_KeyUnits;
  return Preload{units.substr(k.text.begin, k.text.length), k.kind};
}

std::optional<std::int32_t> PRichTextParseResult::preloadKind(std::u16string_view key) const {
  for (std::size_t i = 0; i < m_PreloadCount; ++i) {
    if (SameUnits(preloadAt(i).key, key)) return m_PreLoadAssetDic[i].kind;
  }
  return std::nullopt;
}

void PRichTextParser::Parse(std::u16string_view text, bool enableRichText, PRichTextParseResult& out) {
  // The mask is zero but where the last parse found a tag, and every tag has
  // its parameter entry: clearing those few is the whole clear. Growing zeroes
  // the new entries.
  const auto clearTags = [&out] {
    for (std::size_t k = 0; k < out.m_ParamCount; ++k) {
      const std::size_t at = out.m_ParamDict[k].position;
      if (at < out.m_StrMask.size()) out.m_StrMask[at] = {};
    }
    out.m_ParamCount = 0;
    for (std::size_t& n : out.m_PictureCounts) n = 0;
  };
  clearTags();
  out.m_PreloadCount = 0;
  if (!enableRichText) {
    out.m_ParsedText.assign(text);
    out.m_ParsedText += u'\n';
    out.m_StrMask.resize(out.m_ParsedText.size());
    return;
  }

  if (out.m_Openings.size() < text.size()) out.m_Openings.resize(text.size());
  std::size_t* openings = out.m_Openings.data();
  std::size_t count = CopyNotingOpenings(text, out.m_ParsedText, openings);
  // Each tag begins at its own "<".
  if (out.m_ParamDict.size() < count) out.m_ParamDict.resize(count);
  for (auto& pictures : out.m_PictureParams) {
    if (pictures.size() < count) pictures.resize(count);
  }
  out.m_StrMask.resize(out.m_ParsedText.size());

  // Each tag's matches never overlap and resume after the previous one's end,
  // while matches of different tags may overlap (`<url=<b>>` is both a link
  // and a bold tag).
  for (;;) {
    Scan scan(out);
    const bool done = scan.Run(openings, count);
    scan.Keep(out);
    if (done) break;
    // A "<r>": every one becomes "\n" before any tag is looked for, since a
    // lazy run stops at it. Closed up, the text holds none.
    clearTags();
    count = CloseUpLineBreaks(out.m_ParsedText, openings, count);
    out.m_StrMask.resize(out.m_ParsedText.size());
  }

  Scan::EnterKeys(out);
}

std::int32_t PRichTextParser::GetEmoteType(std::int32_t number) {
  if (number >= EMOTE_IDX_BEGIN && number <= EMOTE_IDX_END) return RICHTEXT_EMOTE_BASE;
  if (number >= ANIM_EMOTE_IDX_BEGIN && number <= ANIM_EMOTE_IDX_END) return RICHTEXT_ANIM_EMOTE_BASE;
  return RICHTEXT_UNKNOWN;
}

std::optional<std::int32_t> PRichTextParser::ParseTagInteger(std::u16string_view text) {
  std::size_t i = 0;
  std::size_t end = text.size();
  while (i < end && IsBlank(text[i])) ++i;
  while (end > i && IsBlank(text[end - 1])) --end;
  bool negative = false;
  if (i < end && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  if (i == end) return std::nullopt;
  // Accumulated as a negative number: its range holds the 32-bit minimum.
  std::int64_t value = 0;
  for (; i < end; ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    value = value * 10 - (text[i] - u'0');
    if (value < std::numeric_limits<std::int32_t>::min()) return std::nullopt;
  }
  if (!negative) {
    if (-value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    value = -value;
  }
  return static_cast<std::int32_t>(value);
}

bool PRichTextParser::IsPunctuation(char16_t c) {
  constexpr std::u16string_view kPunctuation = u"[【】]~!！@#,，.。？?";
  return kPunctuation.find(c) != std::u16string_view::npos;
}

std::string_view PRichTextParser::GetLog() {
  return "为了避免不必要的性能消耗，富文本的log被屏蔽了=、=";
}

}  // namespace ui
