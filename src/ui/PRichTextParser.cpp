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

constexpr std::array<std::int32_t, 4> kPictureKinds{Parser::RICHTEXT_EMOTE_BASE, Parser::RICHTEXT_ANIM_EMOTE_BASE,
                                                    Parser::RICHTEXT_CICON_BASE, Parser::RICHTEXT_RES_PATH_BASE};

bool IsHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

std::size_t HexRun(std::u16string_view text, std::size_t from, std::size_t most) {
  std::size_t n = 0;
  while (n < most && from + n < text.size() && IsHex(text[from + n])) ++n;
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
Match LazyRun(std::u16string_view text, std::size_t start, std::size_t groupBegin, std::u16string_view closing) {
  for (std::size_t j = groupBegin; j < text.size(); ++j) {
    if (text[j] == u'\n') return Match{0, 0, 0, j};
    if (j > groupBegin && text.substr(j).starts_with(closing)) {
      return Match{j + closing.size() - start, groupBegin, j - groupBegin, 0};
    }
  }
  return Match{0, 0, 0, text.size()};
}

Match TryMatch(const Pattern& p, std::u16string_view text, std::size_t start) {
  const std::size_t body = start + p.opening.size();
  switch (p.shape) {
    case Shape::Whole:
      return Match{p.opening.size(), start, p.opening.size(), 0};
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

int PatternAt(std::u16string_view text, std::size_t i) {
  const std::u16string_view rest = text.substr(i);
  const int p = CandidateAt(rest);
  if (p < 0 || !rest.starts_with(kPatterns[static_cast<std::size_t>(p)].opening)) return -1;
  return p;
}

// The first "<" at or after `from`: the scan of a whole text is the parser's
// hot loop. Eight units at a time where SSE2 is there (every x86-64), else
// four to a 64-bit word: a lane equal to "<" becomes zero and sets its top
// bit; a borrow can only flag lanes above a true one, so the lowest is exact.
std::size_t FindOpening(std::u16string_view text, std::size_t from) {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i openings = _mm_set1_epi16(static_cast<short>(u'<'));
  for (; i + 8 <= text.size(); i += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const int bits = _mm_movemask_epi8(_mm_cmpeq_epi16(units, openings));
    if (bits != 0) return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(bits)) / 2);
  }
#else
  static_assert(std::endian::native == std::endian::little, "lanes are read in little-endian order");
  constexpr std::uint64_t kLanes = 0x0001000100010001ULL;
  constexpr std::uint64_t kTops = 0x8000800080008000ULL;
  constexpr std::uint64_t kOpenings = kLanes * u'<';
  for (; i + 4 <= text.size(); i += 4) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    const std::uint64_t zeroed = word ^ kOpenings;
    const std::uint64_t flags = (zeroed - kLanes) & ~zeroed & kTops;
    if (flags != 0) return i + static_cast<std::size_t>(std::countr_zero(flags) / 16);
  }
#endif
  for (; i < text.size(); ++i) {
    if (text[i] == u'<') return i;
  }
  return text.npos;
}

// The text with a "\n" at the end and, with markup on, every "<r>" as "\n";
// notes where each other "<" lands: only there can a tag begin. The text is
// copied whole and then closed up in place behind the first "<r>", so that a
// text without line-break tags costs one copy and one search.
void ReplaceLineBreakTags(std::u16string_view text, bool enableRichText, std::u16string& out,
                          std::vector<std::size_t>& openings) {
  out.assign(text);
  out += u'\n';
  openings.clear();
  if (!enableRichText) return;
  constexpr std::u16string_view kLineBreak = u"<r>";
  const std::size_t n = out.size();
  char16_t* units = out.data();
  std::size_t write = 0, read = 0;
  // Everything from `read` on is still the text as given.
  for (std::size_t at = FindOpening(out, 0); at != out.npos; at = FindOpening(out, read)) {
    if (write != read) std::memmove(units + write, units + read, (at - read) * sizeof(char16_t));
    write += at - read;
    read = at;
    if (std::u16string_view(units + read, n - read).starts_with(kLineBreak)) {
      units[write++] = u'\n';
      read += kLineBreak.size();
    } else {
      openings.push_back(write);
      units[write++] = u'<';
      read += 1;
    }
  }
  if (write == read) return;
  std::memmove(units + write, units + read, (n - read) * sizeof(char16_t));
  out.resize(write + (n - read));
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
  for (std::size_t i = 0; i < m_PreLoadAssetDic.size(); ++i) {
    const Preload p = preloadAt(i);
    if (p.key == key) return p.kind;
  }
  return std::nullopt;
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
  out.m_KeyUnits.clear();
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
    out.m_ParamDict.push_back({i, {m.groupBegin, m.groupLength}});
    if (kPatterns[p].picture >= 0) out.m_PictureParams[kPatterns[p].picture].push_back({m.groupBegin, m.groupLength});
  }

  // Keys are entered kind by kind, so that a picture path equal to an emote's
  // key keeps the emote's kind wherever it stands in the text.
  for (int picture : {kEmotePicture, kDemotePicture, kIconPicture, kResPicture}) {
    const std::u16string_view format = kPictureFormats[static_cast<std::size_t>(picture)];
    const std::size_t hole = format.find(u"{0}");
    for (const auto& span : out.m_PictureParams[picture]) {
      const std::size_t begin = out.m_KeyUnits.size();
      const std::u16string_view value = parsed.substr(span.begin, span.length);
      if (format.empty()) {
        out.m_KeyUnits += value;
      } else {
        out.m_KeyUnits.append(format.substr(0, hole)).append(value).append(format.substr(hole + 3));
      }
      const std::u16string_view key = std::u16string_view(out.m_KeyUnits).substr(begin);
      if (out.preloadKind(key)) {
        out.m_KeyUnits.resize(begin);
        continue;
      }
      out.m_PreLoadAssetDic.push_back({{begin, key.size()}, kPictureKinds[static_cast<std::size_t>(picture)]});
    }
  }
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
