/*
 * Checks the conversion between UTF-16 units and UTF-8 bytes, where lone surrogates are kept as
 * three-byte forms. The strict Utf8ToUtf16 returns no value for bad bytes, while
 * Utf8ToUtf16Replacing puts U+FFFD in their place.
 */
#include "framework/text/Utf16.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(Utf16, UnitsRoundTripThroughGeneralizedUtf8) {
  // Some byte strings are split into adjacent literals because a hex escape takes in all hex
  // digits that follow: an a or b directly after \xbf would become part of it.
  struct Case {
    std::u16string units;
    std::string bytes;
  } cases[] = {
      {u"Slot_tou/zui", "Slot_tou/zui"},
      {u"\u00e9\u4e2d", "\xc3\xa9\xe4\xb8\xad"},
      // A pair is one four-byte character.
      {u"\U0001F600", "\xf0\x9f\x98\x80"},
      // Lone surrogates keep their three-byte forms.
      {std::u16string(1, char16_t(0xD800)), "\xed\xa0\x80"},
      {std::u16string{char16_t(0xDFFF), u'a', char16_t(0xDC00)}, "\xed\xbf\xbf" "a" "\xed\xb0\x80"},
      {std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xed\xb0\x80\xed\xa0\x80"},
      {std::u16string(1, u'\0'), std::string(1, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Utf16ToUtf8(c.units), c.bytes);
    const auto back = Utf8ToUtf16(c.bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.units);
  }
}

TEST(Utf16, BytesThatAreNotUtf8AreRefused) {
  for (const char* bad : {"\x80", "\xc3", "\xc0\xaf", "\xe0\x80\xaf", "\xf4\x90\x80\x80", "\xf8\x88\x80\x80\x80",
                          "a\xe4\xb8"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Utf8ToUtf16(bad).has_value());
  }
}

// A run is the longest start of a valid character: F0 9F 98 gives one replacement, and the full
// character after it survives. In E0 80 AF the 80 cannot follow E0, so each byte gives its own.
TEST(Utf16, EachMaximalInvalidRunBecomesOneReplacement) {
  struct Case {
    std::string bytes;
    std::u16string units;
  } cases[] = {
      {"a\xe4\xb8", u"a\uFFFD"},                   // cut at the end
      {"\xe4\xb8" "b", u"\uFFFD" "b"},              // cut before an ASCII byte
      {"\x80\xbf", u"\uFFFD\uFFFD"},               // stray continuations
      {"\xc0\xaf", u"\uFFFD\uFFFD"},               // overlong lead
      {"\xe0\x80\xaf", u"\uFFFD\uFFFD\uFFFD"},     // overlong second byte
      {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xf0\x9f\x98" "\xf0\x9f\x98\x80", u"\uFFFD\U0001F600"},
      {"\xed\xa0\x80", std::u16string(1, char16_t(0xD800))},  // a lone surrogate as written
      {"\xe4\xb8\xad", u"\u4e2d"},
  };
  // Starts filled and is reused for each row, so leftovers would show if the call appended to it.
  std::u16string out = u"left over";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    Utf8ToUtf16Replacing(c.bytes, out);
    EXPECT_EQ(out, c.units);
  }
}

}  // namespace
}  // namespace fw
