// The markup scanner against a table of texts and, row by row, against the
// eighteen regular-expression passes it replaces; all rows share one result,
// so that nothing of an earlier parse may survive into a later one.
#include "ui/PRichTextParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/text/Utf16.h"
#include "support/RichTextOracle.h"

namespace ui {
namespace {

using P = PRichTextParser;

// One tag as the table states it. Position and length count UTF-16 units of the parsed text, that
// is, after line-break tags have become newlines: in "<url=x<r><url=y>" the second link stands at
// 7, after six units and one newline. The defaulted comparison lets whole vectors be compared at
// once.
struct Tag {
  std::size_t position;
  std::int32_t code;
  std::int32_t length;
  std::string param;
  bool operator==(const Tag&) const = default;
};

// One picture or prefab to load, with the kind it is loaded as. Lists of these are compared in
// order, so the order of entry is part of what the table checks.
struct Preload {
  std::string key;
  std::int32_t kind;
  bool operator==(const Preload&) const = default;
};

// GoogleTest finds these printers by argument-dependent lookup, so a failed comparison shows
// readable tags and not raw bytes. They must stay in the namespace of the types they print.
void PrintTo(const Tag& t, std::ostream* os) {
  *os << t.position << ": " << t.code << " + " << t.length << " '" << t.param << "'";
}
void PrintTo(const Preload& p, std::ostream* os) { *os << p.key << " (" << p.kind << ")"; }

// Turns the table's UTF-8 into the units the parser reads. Invalid bytes become replacement
// characters instead of failing, which the row with a stray 0xFF byte relies on.
std::u16string Units(const std::string& bytes) {
  std::u16string units;
  fw::Utf8ToUtf16Replacing(bytes, units);
  return units;
}

// Collects the tags by walking the mask over the parsed text. A missing parameter is written as
// "(none)", so that it cannot pass for an empty one.
std::vector<Tag> TagsOf(const PRichTextParseResult& r) {
  std::vector<Tag> tags;
  for (std::size_t i = 0; i < r.size(); ++i) {
    // The mask has one entry per unit, and code 0 means that no tag starts there. The units inside
    // a tag are not skipped, which is how an overlapping tag such as the <b> in "<url=<b>>" is
    // found at 5.
    if (r.maskAt(i).code == 0) continue;
    const auto param = r.param(i);
    tags.push_back({i, r.maskAt(i).code, r.maskAt(i).length, param ? fw::Utf16ToUtf8(*param) : "(none)"});
  }
  return tags;
}

// Keeps the order of the result, since the keys are entered kind by kind and not by their place in
// the text.
std::vector<Preload> PreloadsOf(const PRichTextParseResult& r) {
  std::vector<Preload> preloads;
  for (std::size_t i = 0; i < r.preloadCount(); ++i) {
    preloads.push_back({fw::Utf16ToUtf8(r.preloadAt(i).key), r.preloadAt(i).kind});
  }
  return preloads;
}

// "<url=" has 5 units and ">" has 1, so 144 units of argument make a tag of exactly 150.
const std::string kLongLinkArgument(144, 'a');

// The first field is the message shown on failure. The parsed text includes the newline the parser
// adds at the end, also where the markup is empty or switched off.
struct Row {
  const char* says;
  std::string markup;
  bool enableRichText;
  std::string parsedText;
  std::vector<Tag> tags;
  std::vector<Preload> preloads;
};

// Built on the first call and shared by both table tests, so a new row is checked against its
// written expectation and against the regular expressions. Lengths are in units: an icon tag
// around one character beyond the BMP has 7 + 2 + 2 = 11, although that character takes four bytes
// in the source.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"an empty text is one line break", "", true, "\n", {}, {}},
      {"a line-break tag becomes a newline", "a<r>b", true, "a\nb\n", {}, {}},
      {"markup off keeps the line-break tag and finds no tag", "a<r><b>b", false, "a<r><b>b\n", {}, {}},
      {"an animated emote's number through <emote> is the static picture",
       "<emote=\"600\">",
       true,
       "<emote=\"600\">\n",
       {{0, P::RICHTEXT_EMOTE_BASE, 13, "600"}},
       {{"Assets/ResourcesAb/Textures/Atlas/600.png", P::RICHTEXT_EMOTE_BASE}}},
      {"only <demote> asks for the animated view",
       "<demote=\"600\">",
       true,
       "<demote=\"600\">\n",
       {{0, P::RICHTEXT_DEMOTE_BASE, 14, "600"}},
       {{"Assets/ResourcesAb/Prefabs/Atlas/600.prefab", P::RICHTEXT_ANIM_EMOTE_BASE}}},
      {"the lazy parameter ends at the first quote before >",
       "<emote=\"1\">x\">",
       true,
       "<emote=\"1\">x\">\n",
       {{0, P::RICHTEXT_EMOTE_BASE, 11, "1"}},
       {{"Assets/ResourcesAb/Textures/Atlas/1.png", P::RICHTEXT_EMOTE_BASE}}},
      {"a link's argument ends at the first >",
       "<url=a>b>",
       true,
       "<url=a>b>\n",
       {{0, P::RICHTEXT_LINK_BASE, 7, "a"}},
       {}},
      {"a tag without parameter carries its whole text",
       "abc<b>",
       true,
       "abc<b>\n",
       {{3, P::RICHTEXT_BOLD_BASE, 3, "<b>"}},
       {}},
      {"colours of 8 and 16 digits are tags, of 6 digits text",
       "<color=FF000080>x<color=00ff00ffFF0000aB>y<color=FF0000>z",
       true,
       "<color=FF000080>x<color=00ff00ffFF0000aB>y<color=FF0000>z\n",
       {{0, P::RICHTEXT_COLOR_BASE, P::FIXED_LEN_COLOR_BLOCK, "FF000080"},
        {17, P::RICHTEXT_COLOR_BASE, P::FIXED_LEN_COLOR_MORPH_BLOCK, "00ff00ffFF0000aB"}},
       {}},
      {"a colour of 12 digits is text", "<color=FF000080FFFF>", true, "<color=FF000080FFFF>\n", {}, {}},
      {"a quote not before > stays in the parameter; the same path twice is one preload",
       "<res=\"a\"b\"><res=\"a\"b\">",
       true,
       "<res=\"a\"b\"><res=\"a\"b\">\n",
       {{0, P::RICHTEXT_RES_PATH_BASE, 11, "a\"b"}, {11, P::RICHTEXT_RES_PATH_BASE, 11, "a\"b"}},
       {{"a\"b", P::RICHTEXT_RES_PATH_BASE}}},
      {"the same picture twice is one preload",
       "<icon=\"coin\"><icon=\"coin\">",
       true,
       "<icon=\"coin\"><icon=\"coin\">\n",
       {{0, P::RICHTEXT_CICON_BASE, 13, "coin"}, {13, P::RICHTEXT_CICON_BASE, 13, "coin"}},
       {{"Assets/Textures/Atlas/Icon/coin.png", P::RICHTEXT_CICON_BASE}}},
      {"matches of different tags may overlap",
       "<url=<b>>",
       true,
       "<url=<b>>\n",
       {{0, P::RICHTEXT_LINK_BASE, 8, "<b"}, {5, P::RICHTEXT_BOLD_BASE, 3, "<b>"}},
       {}},
      {"matches of one tag never overlap",
       "<emote=\"<emote=\"1\">",
       true,
       "<emote=\"<emote=\"1\">\n",
       {{0, P::RICHTEXT_EMOTE_BASE, 19, "<emote=\"1"}},
       {{"Assets/ResourcesAb/Textures/Atlas/<emote=\"1.png", P::RICHTEXT_EMOTE_BASE}}},
      {"a link inside a link's argument is no second link",
       "<url=a<url=b>",
       true,
       "<url=a<url=b>\n",
       {{0, P::RICHTEXT_LINK_BASE, 13, "a<url=b"}},
       {}},
      {"a lazy parameter stops at a newline; the next line starts afresh",
       "<url=x<r><url=y>",
       true,
       "<url=x\n<url=y>\n",
       {{7, P::RICHTEXT_LINK_BASE, 7, "y"}},
       {}},
      {"an empty picture parameter takes the next quote as its text",
       "<res=\"\">\">",
       true,
       "<res=\"\">\">\n",
       {{0, P::RICHTEXT_RES_PATH_BASE, 10, "\">"}},
       {{"\">", P::RICHTEXT_RES_PATH_BASE}}},
      {"sizes are digits only",
       "<size=-1>a<size= 2>b<size=28>c</size>",
       true,
       "<size=-1>a<size= 2>b<size=28>c</size>\n",
       {{20, P::RICHTEXT_SIZE_BASE, 9, "28"}, {30, P::RICHTEXT_SIZE_END, 7, "</size>"}},
       {}},
      {"a 150-unit link keeps its code and length apart",
       "<url=" + kLongLinkArgument + ">",
       true,
       "<url=" + kLongLinkArgument + ">\n",
       {{0, P::RICHTEXT_LINK_BASE, 150, kLongLinkArgument}},
       {}},
      {"a parameter beyond the BMP counts two units per character",
       "<icon=\"\xF0\x9F\x98\x80\">",
       true,
       "<icon=\"\xF0\x9F\x98\x80\">\n",
       {{0, P::RICHTEXT_CICON_BASE, 11, "\xF0\x9F\x98\x80"}},
       {{"Assets/Textures/Atlas/Icon/\xF0\x9F\x98\x80.png", P::RICHTEXT_CICON_BASE}}},
      {"invalid UTF-8 is one replacement character",
       "<res=\"a\xFF" "b\">",
       true,
       "<res=\"a\xEF\xBF\xBD" "b\">\n",
       {{0, P::RICHTEXT_RES_PATH_BASE, 11, "a\xEF\xBF\xBD" "b"}},
       {{"a\xEF\xBF\xBD" "b", P::RICHTEXT_RES_PATH_BASE}}},
      {"a picture path equal to an emote's key keeps the emote's kind",
       "<res=\"Assets/ResourcesAb/Textures/Atlas/3.png\"><emote=\"3\">",
       true,
       "<res=\"Assets/ResourcesAb/Textures/Atlas/3.png\"><emote=\"3\">\n",
       {{0, P::RICHTEXT_RES_PATH_BASE, 47, "Assets/ResourcesAb/Textures/Atlas/3.png"},
        {47, P::RICHTEXT_EMOTE_BASE, 11, "3"}},
       {{"Assets/ResourcesAb/Textures/Atlas/3.png", P::RICHTEXT_EMOTE_BASE}}},
      {"keys are entered kind by kind, each in text order",
       "<res=\"p\"><icon=\"i\"><demote=\"501\"><emote=\"2\"><emote=\"1\">",
       true,
       "<res=\"p\"><icon=\"i\"><demote=\"501\"><emote=\"2\"><emote=\"1\">\n",
       {{0, P::RICHTEXT_RES_PATH_BASE, 9, "p"},
        {9, P::RICHTEXT_CICON_BASE, 10, "i"},
        {19, P::RICHTEXT_DEMOTE_BASE, 14, "501"},
        {33, P::RICHTEXT_EMOTE_BASE, 11, "2"},
        {44, P::RICHTEXT_EMOTE_BASE, 11, "1"}},
       {{"Assets/ResourcesAb/Textures/Atlas/2.png", P::RICHTEXT_EMOTE_BASE},
        {"Assets/ResourcesAb/Textures/Atlas/1.png", P::RICHTEXT_EMOTE_BASE},
        {"Assets/ResourcesAb/Prefabs/Atlas/501.prefab", P::RICHTEXT_ANIM_EMOTE_BASE},
        {"Assets/Textures/Atlas/Icon/i.png", P::RICHTEXT_CICON_BASE},
        {"p", P::RICHTEXT_RES_PATH_BASE}}},
      {"every closing tag and the simple openers",
       "<u><i><d></d></i></u></b></color></url>",
       true,
       "<u><i><d></d></i></u></b></color></url>\n",
       {{0, P::RICHTEXT_UNDER_LINE_BASE, 3, "<u>"},
        {3, P::RICHTEXT_ITALIC_BASE, 3, "<i>"},
        {6, P::RICHTEXT_DELETE_LINE_BASE, 3, "<d>"},
        {9, P::RICHTEXT_DELETE_LINE_END, 4, "</d>"},
        {13, P::RICHTEXT_ITALIC_END, 4, "</i>"},
        {17, P::RICHTEXT_UNDER_LINE_END, 4, "</u>"},
        {21, P::RICHTEXT_BOLD_END, 4, "</b>"},
        {25, P::RICHTEXT_COLOR_END, 8, "</color>"},
        {33, P::RICHTEXT_LINK_END, 6, "</url>"}},
       {}},
      {"misspelt, upper-case, blank-holding and unquoted tags are text",
       "<B><emote=1><url =a><b ><Size=2><r/><icon=\"x\"",
       true,
       "<B><emote=1><url =a><b ><Size=2><r/><icon=\"x\"\n",
       {},
       {}},
      {"a tag cut by the limit is text", "<color=FF0000", true, "<color=FF0000\n", {}, {}},
  };
  return rows;
}

TEST(PRichTextParser, EachMarkupGivesItsTextTagsAndPreloads) {
  // Declared outside the loop on purpose: the rows differ in length and in number of tags, so a
  // leftover mask entry, parameter or preload would show up in the next row.
  PRichTextParseResult result;
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.says);
    P::Parse(Units(row.markup), row.enableRichText, result);
    EXPECT_EQ(fw::Utf16ToUtf8(result.parsedText()), row.parsedText);
    EXPECT_EQ(TagsOf(result), row.tags);
    // The vector of tags cannot show a parameter that belongs to no tag; comparing the count does,
    // and it also demands one parameter for each tag.
    EXPECT_EQ(result.paramCount(), row.tags.size());
    EXPECT_EQ(PreloadsOf(result), row.preloads);
  }
}

// The scan's result against what the regular expression passes give, stopping
// at the first text or mask that differs (what follows would only repeat it).
void ExpectOracleResult(const PRichTextParseResult& result, const support::RichTextOracleResult& expected) {
  // The text goes first because the mask is compared unit by unit over the result's length. A
  // failed ASSERT leaves only this helper, so callers that loop must ask HasFatalFailure
  // themselves.
  ASSERT_EQ(result.parsedText(), expected.parsedText);
  for (std::size_t i = 0; i < result.size(); ++i) ASSERT_EQ(result.maskValueAt(i), expected.mask[i]) << "at " << i;
  ASSERT_EQ(result.paramCount(), expected.params.size());
  // Walks the result's parameters by index beside the expected pairs, so both must list them in
  // the same order. The counts were compared above, which keeps the index within the result.
  std::size_t i = 0;
  for (const auto& [position, value] : expected.params) {
    EXPECT_EQ(result.paramPositionAt(i), position);
    EXPECT_EQ(result.paramAt(i), value);
    ++i;
  }
  ASSERT_EQ(result.preloadCount(), expected.preloads.size());
  // Keys are compared by index, so the same keys entered in another order count as a difference.
  for (std::size_t k = 0; k < result.preloadCount(); ++k) {
    EXPECT_EQ(result.preloadAt(k).key, expected.preloads[k].first);
    EXPECT_EQ(result.preloadAt(k).kind, expected.preloads[k].second);
  }
}

TEST(PRichTextParser, EveryRowAgreesWithTheRegularExpressionPasses) {
  const support::RichTextOracle oracle;
  PRichTextParseResult result;
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.says);
    const std::u16string units = Units(row.markup);
    P::Parse(units, row.enableRichText, result);
    ExpectOracleResult(result, oracle.Parse(units, row.enableRichText));
  }
}

// The scan copies and searches a long text in blocks; tags and line breaks
// are moved across every place in a block, and the text given twice is once
// the result's own parsed text.
TEST(PRichTextParser, ALongTextAgreesWithThePassesWhereverItsTagsFall) {
  const support::RichTextOracle oracle;
  PRichTextParseResult result;
  // One segment has 119 units and mixes tags that match with near misses: the <r> inside
  // "<url=x<r>y>" becomes a newline and so breaks that link, while "<url=<b>>" gives two
  // overlapping tags.
  const std::u16string segment =
      u"<color=FFD700FF>a</color><url=x<r>y><emote=\"3\"><b>b</b><r><icon=\"coin\"><size=12>c</size>"
      u"<u><d><res=\"p\"><url=<b>> words ";
  // Each turn moves the whole text by one unit. Seventy consecutive shifts bring a given tag to
  // every offset of a block of up to 70 units.
  for (std::size_t pad = 0; pad < 70; ++pad) {
    SCOPED_TRACE(pad);
    std::u16string units(pad, u'w');
    // Five copies make 595 units after the padding, so tags also fall far from both ends of the
    // text.
    for (int k = 0; k < 5; ++k) units += segment;
    for (const bool own : {false, true}) {
      std::u16string_view text = units;
      if (own) {
        // With markup off the text is stored unchanged, <r> included, with a newline added. The
        // view then points into the result that the next Parse writes to, so input and output
        // share storage. Cutting to the original size drops the added newline, which keeps the
        // oracle's input the same in both turns.
        P::Parse(units, false, result);
        text = std::u16string_view(result.parsedText()).substr(0, units.size());
      }
      P::Parse(text, true, result);
      ExpectOracleResult(result, oracle.Parse(units, true));
      // Stops at the first shift that differs; otherwise the remaining shifts would repeat the
      // same failure many times.
      if (HasFatalFailure()) return;
    }
  }
}

// Colour digits are classified several at a time away from the text's end
// and one by one near it: units just outside each range of hex digits, and
// units whose low byte is one, take each place of a colour and of its
// closing, at both.
TEST(PRichTextParser, AColoursDigitsAreHexWhereverTheTagStands) {
  const support::RichTextOracle oracle;
  PRichTextParseResult result;
  // '/' and ':' enclose the digits, '@' and 'G' the upper-case letters, '`' and 'g' the lower-case
  // ones. 0x10 and 0x19 turn into '0' and '9' once bit 0x20 is set, as folding letters to lower
  // case does. 0x0146 has the low byte of 'F', and 0xFF10 has the low byte 0x10.
  const std::u16string units = u"/09:@AFG`afg\x10\x19\x0146\xFF10";
  // Forty units are enough to put the whole colour tag, at most 24 units long, well away from the
  // text's end when they follow it.
  const std::u16string padding(40, u'w');
  for (const char16_t unit : units) {
    for (const std::size_t digits : {std::size_t{8}, std::size_t{16}}) {
      // The bound is inclusive: at place == digits the unit replaces the closing ">", so a valid
      // digit there lengthens the run and leaves the tag unclosed.
      for (std::size_t place = 0; place <= digits; ++place) {
        std::u16string color = u"<color=" + std::u16string(digits, u'c') + u">";
        // 7 is the length of "<color=", so place 0 is the first digit.
        color[7 + place] = unit;
        for (const bool nearTheEnd : {false, true}) {
          SCOPED_TRACE(testing::Message() << "unit " << int(unit) << " at " << place << " of " << digits
                                          << (nearTheEnd ? ", near the end" : ""));
          // The same tag either ends the text or is followed by the padding, which takes it
          // through both ways of classifying digits.
          const std::u16string text = nearTheEnd ? padding + color : color + padding;
          P::Parse(text, true, result);
          ExpectOracleResult(result, oracle.Parse(text, true));
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

TEST(PRichTextParser, ALongerTagOfTheSameTextReadsBackAsItsOwnKind) {
  // 20100 + 150 read as one integer would split into code 20200 (underline)
  // and length 50.
  PRichTextParseResult result;
  P::Parse(Units("<url=" + kLongLinkArgument + ">x</url>"), true, result);
  EXPECT_EQ(result.maskAt(0).code, P::RICHTEXT_LINK_BASE);
  EXPECT_EQ(result.maskAt(0).length, 150);
  // The closing tag starts at 151, after the opener's 150 units and the one "x".
  EXPECT_EQ(result.maskAt(151).code, P::RICHTEXT_LINK_END);
}

// 1 to 499 is static and 500 to 999 animated; zero, negative numbers and 1000 upwards are unknown.
// Parse does not choose the view by this: the table has "<emote=\"600\">" as a static picture, and
// only <demote> asks for the animated one.
TEST(PRichTextParser, EmoteNumbersFallIntoTheirRanges) {
  const struct {
    std::int32_t number;
    std::int32_t type;
  } cases[] = {{0, P::RICHTEXT_UNKNOWN},          {1, P::RICHTEXT_EMOTE_BASE},
               {499, P::RICHTEXT_EMOTE_BASE},     {500, P::RICHTEXT_ANIM_EMOTE_BASE},
               {999, P::RICHTEXT_ANIM_EMOTE_BASE}, {1000, P::RICHTEXT_UNKNOWN},
               {-3, P::RICHTEXT_UNKNOWN}};
  for (const auto& c : cases) EXPECT_EQ(P::GetEmoteType(c.number), c.type) << c.number;
}

// Blanks around the number and a single sign are accepted. What does not fit 32 signed bits gives
// no value instead of a clamped one, so 2147483648 is refused while -2147483648 is the smallest
// number taken. Only ASCII digits count: U+0663, an Arabic-Indic three, is refused.
TEST(PRichTextParser, TagIntegersTakeBlanksASignAndThirtyTwoBits) {
  const struct {
    std::u16string text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {u"28", 28},           {u" 12\t", 12},      {u"+3", 3},        {u"-0", 0},
      {u"-7", -7},           {u"2147483647", 2147483647},           {u"-2147483648", INT32_MIN},
      {u"2147483648", {}},   {u"-2147483649", {}}, {u"99999999999", {}},
      {u"", {}},             {u"  ", {}},          {u"+", {}},       {u"1 2", {}},
      {u"0x1", {}},          {u"\u0663", {}},      {u"--1", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fw::Utf16ToUtf8(c.text));
    EXPECT_EQ(P::ParseTagInteger(c.text), c.value);
  }
}

TEST(PRichTextParser, PunctuationIsTheListedSetAndTheLogIsFixed) {
  // The loops go unit by unit, which works because each listed character is a single UTF-16 unit.
  // ASCII and full-width forms are separate entries, and the ideographic comma below is not in the
  // set although the full-width comma is.
  for (char16_t c : std::u16string_view(u"[【】]~!！@#,，.。？?")) EXPECT_TRUE(P::IsPunctuation(c)) << int(c);
  for (char16_t c : std::u16string_view(u"a ;:\\-、")) EXPECT_FALSE(P::IsPunctuation(c)) << int(c);
  EXPECT_EQ(P::GetLog(), "为了避免不必要的性能消耗，富文本的log被屏蔽了=、=");
}

}  // namespace
}  // namespace ui
