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

// Whether `text` holds `literal` at `at`. The standard comparison of char16_t
// orders unit by unit; equality alone is what every check here needs.
bool HasAt(std::u16string_view text, std::size_t at, std::u16string_view literal) {
  if (text.size() - at < literal.size()) return false;
  const char16_t* units = text.data() + at;
  for (std::size_t k = 0; k < literal.size(); ++k) {
    if (units[k] != literal[k]) return false;
  }
  return true;
}

bool SameUnits(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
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

std::size_t HexRun(std::u16string_view text, std::size_t from, std::size_t most) {
  const std::size_t limit = std::min(most, text.size() - std::min(from, text.size()));
  const char16_t* units = text.data() + from;
  std::size_t n = 0;
  while (n < limit && IsHex(units[n])) ++n;
  return n;
}

struct Match {
  std::size_t length = 0;  // 0: no match
  std::size_t groupBegin = 0;
  std::size_t groupLength = 0;
  // For a lazy run that met a line break: no start of the same tag before
  // this position can match either, since its run would end at the same break.
  std::size_t failsBefore = 0;
};

// A run of one or more units, none a line break, ending before the first
// `closing` that follows it.
// The first unit at or after `from` that is "\n" or `stop`; the text's size
// when there is none. Eight units at a time where SSE2 is there.
std::size_t FindBreakOr(std::u16string_view text, std::size_t from, char16_t stop) {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i breaks = _mm_set1_epi16(static_cast<short>(u'\n'));
  const __m128i stops = _mm_set1_epi16(static_cast<short>(stop));
  for (; i + 8 <= text.size(); i += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi16(units, breaks), _mm_cmpeq_epi16(units, stops));
    const int bits = _mm_movemask_epi8(hits);
    if (bits != 0) return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(bits)) / 2);
  }
#endif
  for (; i < text.size(); ++i) {
    if (text[i] == u'\n' || text[i] == stop) return i;
  }
  return text.size();
}

// The closing is one unit (`>`) or two (`">`).
// In line, as TryMatch: a match handed back through memory was read back in
// wider pieces than it was written, which stalls each tag's record.
[[gnu::always_inline]] inline Match LazyRun(std::u16string_view text, std::size_t start, std::size_t groupBegin,
                                            std::u16string_view closing) {
  const char16_t first = closing[0];
  const bool pair = closing.size() == 2;
  const std::size_t n = text.size();
  if (groupBegin < n && text[groupBegin] == u'\n') return Match{0, 0, 0, groupBegin};
  for (std::size_t j = FindBreakOr(text, groupBegin + 1, first); j < n; j = FindBreakOr(text, j + 1, first)) {
    if (text[j] == u'\n') return Match{0, 0, 0, j};
    if (!pair || (j + 1 < n && text[j + 1] == closing[1])) {
      return Match{j + closing.size() - start, groupBegin, j - groupBegin, 0};
    }
  }
  return Match{0, 0, 0, n};
}

[[gnu::always_inline]] inline Match TryMatch(const Pattern& p, std::u16string_view text, std::size_t start) {
  const std::size_t body = start + p.opening.size();
  // Most tags are their opening alone: a test, before the jump by shape.
  if (p.shape == Shape::Whole) return Match{p.opening.size(), start, p.opening.size(), 0};
  switch (p.shape) {
    case Shape::Whole:  // taken above
      break;
    case Shape::Quoted:
      return LazyRun(text, start, body, u"\">");
    case Shape::Link:
      return LazyRun(text, start, body, u">");
    case Shape::Color: {
      // The eight-digit form is tried first, as the alternation is written.
      const std::size_t hex = HexRun(text, body, 16);
      for (std::size_t digits : {std::size_t{8}, std::size_t{16}}) {
        if (hex >= digits && body + digits < text.size() && text[body + digits] == u'>') {
          return Match{p.opening.size() + digits + 1, body, digits, 0};
        }
      }
      return Match{};
    }
    case Shape::Digits: {
      std::size_t digits = 0;
      while (body + digits < text.size() && IsDigit(text[body + digits])) ++digits;
      if (digits == 0 || body + digits >= text.size() || text[body + digits] != u'>') return Match{};
      return Match{p.opening.size() + digits + 1, body, digits, 0};
    }
  }
  return Match{};
}

// At most one pattern opens at any unit: no opening is a prefix of another.
// The units after "<" pick the one candidate (indices into kPatterns).
int CandidateAt(std::u16string_view rest) {
  if (rest.size() < 4) return -1;  // no tag is shorter than three units plus the final "\n"
  switch (rest[1]) {
    case u'e': return 0;
    case u'd': return rest[2] == u'e' ? 1 : 16;
    case u'i': return rest[2] == u'c' ? 2 : 12;
    case u'r': return 3;
    case u'c': return 4;
    case u'u': return rest[2] == u'r' ? 5 : 6;
    case u'b': return 10;
    case u's': return 14;
    case u'/':
      switch (rest[2]) {
        case u'u': return rest[3] == u'r' ? 7 : 9;
        case u'c': return 8;
        case u'b': return 11;
        case u'i': return 13;
        case u's': return 15;
        case u'd': return 17;
        default: return -1;
      }
    default: return -1;
  }
}

// Each opening as up to eight units in two 64-bit words (the lanes beyond
// its length masked off) and a ninth unit, so that checking one at a unit is
// a few word compares rather than a loop.
struct OpeningWords {
  std::uint64_t words[2] = {0, 0};
  std::uint64_t masks[2] = {0, 0};
  char16_t ninth = 0;
};

constexpr std::array<OpeningWords, kPatterns.size()> kOpeningWords = [] {
  std::array<OpeningWords, kPatterns.size()> all{};
  for (std::size_t p = 0; p < kPatterns.size(); ++p) {
    const std::u16string_view opening = kPatterns[p].opening;
    for (std::size_t k = 0; k < opening.size() && k < 8; ++k) {
      // Lanes in memory order: little-endian, the first unit lowest.
      all[p].words[k / 4] |= static_cast<std::uint64_t>(opening[k]) << (16 * (k % 4));
      all[p].masks[k / 4] |= std::uint64_t{0xFFFF} << (16 * (k % 4));
    }
    if (opening.size() > 8) all[p].ninth = opening[8];
  }
  return all;
}();
static_assert(std::ranges::all_of(kPatterns, [](const Pattern& p) { return p.opening.size() <= 9; }));

std::uint64_t LoadFourUnits(const char16_t* units) {
  std::uint64_t word;
  std::memcpy(&word, units, sizeof word);
  return word;
}

int PatternAt(std::u16string_view text, std::size_t i) {
  const int p = CandidateAt(text.substr(i));
  if (p < 0) return -1;
  const auto index = static_cast<std::size_t>(p);
  const std::u16string_view opening = kPatterns[index].opening;
  const std::size_t room = text.size() - i;
  if (room < opening.size()) return -1;
  if (std::endian::native != std::endian::little || room < 9) return HasAt(text, i, opening) ? p : -1;
  const OpeningWords& w = kOpeningWords[index];
  const char16_t* units = text.data() + i;
  const std::uint64_t differ = ((LoadFourUnits(units) ^ w.words[0]) & w.masks[0]) |
                               ((LoadFourUnits(units + 4) ^ w.words[1]) & w.masks[1]);
  if (differ != 0 || (opening.size() > 8 && units[8] != w.ninth)) return -1;
  return p;
}

// The text with a "\n" at the end and, with markup on, every "<r>" as "\n";
// notes where each other "<" lands: only there can a tag begin. The text is
// copied whole and then closed up in place behind the first "<r>", so that a
// text without line-break tags costs one copy and one search.
void ReplaceLineBreakTags(std::u16string_view text, bool enableRichText, std::u16string& out,
                          std::vector<std::size_t>& openings) {
  openings.clear();
  if (!enableRichText) {
    out.assign(text);
    out += u'\n';
    return;
  }
  const std::size_t n = text.size() + 1;
  // Every unit is written below: only the size has to be right. A text that
  // is this result's own is copied first (the copy below then stays in place).
  const bool own = !out.empty() && text.data() >= out.data() && text.data() < out.data() + out.size();
  if (own) {
    out.assign(text);
    out += u'\n';
  } else if (out.size() != n) {
    out.resize(n);
  }
  char16_t* units = out.data();
  const char16_t* from = own ? units : text.data();
  // The copy notes each "<" and whether one opens a "<r>".
  bool lineBreaks = false;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen units at a time, each "<" of a block taken from its bits.
  const __m128i lt = _mm_set1_epi16(static_cast<short>(u'<'));
  const auto block = [&](std::size_t at) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(units + at), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(units + at + 8), high);
    return static_cast<std::uint64_t>(static_cast<unsigned>(
        _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(low, lt), _mm_cmpeq_epi16(high, lt)))));
  };
  // Four blocks before one test: where tags cluster, a test per block
  // guesses wrong at most blocks; per 64 units it guesses right.
  for (; i + 64 <= text.size(); i += 64) {
    std::uint64_t bits = block(i) | block(i + 16) << 16 | block(i + 32) << 32 | block(i + 48) << 48;
    for (; bits != 0; bits &= bits - 1) openings.push_back(i + static_cast<std::size_t>(std::countr_zero(bits)));
  }
  for (; i + 16 <= text.size(); i += 16) {
    for (std::uint64_t bits = block(i); bits != 0; bits &= bits - 1) {
      openings.push_back(i + static_cast<std::size_t>(std::countr_zero(bits)));
    }
  }
#endif
  for (; i < text.size(); ++i) {
    units[i] = from[i];
    if (from[i] == u'<') openings.push_back(i);
  }
  units[n - 1] = u'\n';
  constexpr std::u16string_view kLineBreak = u"<r>";
  for (const std::size_t at : openings) {
    if (n - at >= kLineBreak.size() && units[at + 1] == u'r' && units[at + 2] == u'>') {
      lineBreaks = true;
      break;
    }
  }
  if (!lineBreaks) return;
  // Each "<r>" becomes "\n" and the text closes up behind it; the noted
  // positions move with it. Everything from `read` on is still the text as given.
  std::size_t write = 0, read = 0, kept = 0;
  for (const std::size_t at : openings) {
    if (n - at >= kLineBreak.size() && units[at + 1] == u'r' && units[at + 2] == u'>') {
      if (write != read) std::memmove(units + write, units + read, (at - read) * sizeof(char16_t));
      write += at - read;
      units[write++] = u'\n';
      read = at + kLineBreak.size();
    } else {
      openings[kept++] = at - (read - write);
    }
  }
  openings.resize(kept);
  std::memmove(units + write, units + read, (n - read) * sizeof(char16_t));
  out.resize(write + (n - read));
}

// Keys and parameters are a few units long: compared in line, four units
// at a time, rather than through a call sized for long blocks.
bool SameUnits(const char16_t* a, const char16_t* b, std::size_t n) {
  std::size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    std::uint64_t x, y;
    std::memcpy(&x, a + k, sizeof x);
    std::memcpy(&y, b + k, sizeof y);
    if (x != y) return false;
  }
  for (; k < n; ++k) {
    if (a[k] != b[k]) return false;
  }
  return true;
}

// Whether `key` holds the units of `before`, `value` and `after` in a row.
bool HoldsParts(const char16_t* key, std::u16string_view before, std::u16string_view value,
                std::u16string_view after) {
  return SameUnits(key, before.data(), before.size()) && SameUnits(key + before.size(), value.data(), value.size()) &&
         SameUnits(key + before.size() + value.size(), after.data(), after.size());
}

}  // namespace

std::optional<std::u16string_view> PRichTextParseResult::param(std::size_t position) const {
  const auto it = std::lower_bound(m_ParamDict.begin(), m_ParamDict.end(), position,
                                   [](const Param& p, std::size_t pos) { return p.position < pos; });
  if (it == m_ParamDict.end() || it->position != position) return std::nullopt;
  return std::u16string_view(m_ParsedText).substr(it->text.begin, it->text.length);
}

std::u16string_view PRichTextParseResult::paramAt(std::size_t i) const {
  return std::u16string_view(m_ParsedText).substr(m_ParamDict[i].text.begin, m_ParamDict[i].text.length);
}

PRichTextParseResult::Preload PRichTextParseResult::preloadAt(std::size_t i) const {
  const Key& k = m_PreLoadAssetDic[i];
  return Preload{std::u16string_view(m_KeyUnits).substr(k.text.begin, k.text.length), k.kind};
}

std::optional<std::int32_t> PRichTextParseResult::preloadKind(std::u16string_view key) const {
  for (const Key& entry : m_PreLoadAssetDic) {
    if (entry.text.length == key.size() && SameUnits({m_KeyUnits.data() + entry.text.begin, entry.text.length}, key))
      return entry.kind;
  }
  return std::nullopt;
}

// Keys are entered kind by kind, so that a picture path equal to an emote's
// key keeps the emote's kind wherever it stands in the text. A key is
// checked against those entered before it is written: one of its own kind
// differs from it only in its parameter.
void PRichTextParser::EnterKeys(PRichTextParseResult& out) {
  const std::u16string_view parsed = out.m_ParsedText;
  std::size_t most = 0;
  for (std::size_t picture = 0; picture < kKeyFormats.size(); ++picture) {
    const KeyFormat& format = kKeyFormats[picture];
    for (const auto& span : out.m_PictureParams[picture]) {
      most += format.before.size() + span.length + format.after.size();
    }
  }
  // Only grown: each key's span says where it lies.
  if (out.m_KeyUnits.size() < most) out.m_KeyUnits.resize(most);
  char16_t* keys = out.m_KeyUnits.data();
  std::size_t used = 0;
  for (int picture : {kEmotePicture, kDemotePicture, kIconPicture, kResPicture}) {
    const KeyFormat& format = kKeyFormats[static_cast<std::size_t>(picture)];
    const std::int32_t kind = kPictureKinds[static_cast<std::size_t>(picture)];
    for (const auto& span : out.m_PictureParams[picture]) {
      const std::u16string_view value = parsed.substr(span.begin, span.length);
      const std::size_t length = format.before.size() + value.size() + format.after.size();
      bool known = false;
      for (const auto& entry : out.m_PreLoadAssetDic) {
        if (entry.text.length != length) continue;
        const char16_t* key = keys + entry.text.begin;
        known = entry.kind == kind ? SameUnits(key + format.before.size(), value.data(), value.size())
                                   : HoldsParts(key, format.before, value, format.after);
        if (known) break;
      }
      if (known) continue;
      std::copy(format.before.begin(), format.before.end(), keys + used);
      std::copy(value.begin(), value.end(), keys + used + format.before.size());
      std::copy(format.after.begin(), format.after.end(), keys + used + format.before.size() + value.size());
      out.m_PreLoadAssetDic.push_back({{used, length}, kind});
      used += length;
    }
  }
}

void PRichTextParser::Parse(std::u16string_view text, bool enableRichText, PRichTextParseResult& out) {
  ReplaceLineBreakTags(text, enableRichText, out.m_ParsedText, out.m_Openings);
  // The mask is zero but where the last parse found a tag, and every tag has
  // its parameter entry: clearing those few is the whole clear. Growing zeroes
  // the new entries.
  for (const auto& param : out.m_ParamDict) {
    if (param.position < out.m_StrMask.size()) out.m_StrMask[param.position] = {};
  }
  out.m_StrMask.resize(out.m_ParsedText.size());
  out.m_ParamDict.clear();
  out.m_PreLoadAssetDic.clear();
  for (auto& params : out.m_PictureParams) params.clear();
  if (!enableRichText) return;

  // Each tag's matches never overlap and resume after the previous one's end,
  // while matches of different tags may overlap (`<url=<b>>` is both a link
  // and a bold tag).
  const std::u16string_view parsed = out.m_ParsedText;
  std::array<std::size_t, kPatterns.size()> resumeAt{};
  std::array<std::size_t, kPatterns.size()> failsBefore{};
  for (const std::size_t i : out.m_Openings) {
    const int index = PatternAt(parsed, i);
    if (index < 0) continue;
    const auto p = static_cast<std::size_t>(index);
    if (i < resumeAt[p] || i < failsBefore[p]) continue;
    const Match m = TryMatch(kPatterns[p], parsed, i);
    if (m.length == 0) {
      failsBefore[p] = m.failsBefore;
      continue;
    }
    resumeAt[p] = i + m.length;
    out.m_StrMask[i] = {kPatterns[p].code, static_cast<std::int32_t>(m.length)};
    // Field by field, for the same reason as TryMatch is in line.
    const std::size_t groupBegin = m.groupBegin, groupLength = m.groupLength;
    auto& param = out.m_ParamDict.emplace_back();
    param.position = i;
    param.text.begin = groupBegin;
    param.text.length = groupLength;
    if (kPatterns[p].picture >= 0) {
      auto& picture = out.m_PictureParams[kPatterns[p].picture].emplace_back();
      picture.begin = groupBegin;
      picture.length = groupLength;
    }
  }

  EnterKeys(out);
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
