// Glyphs of a real font (DejaVu Sans from the content) through FreeType: whole
// pixel advances, synthesised bold and italic, the atlas's growth and its
// notice, hostile bytes, and a text's preferred size.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "GuiFixture.h"
#include "platform/gui/Assets.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Layout.h"

namespace platform::gui {
namespace {

// Each call reads the file anew and returns a separate Font, so glyphs and atlas size do not carry
// over between tests. The file is opened in binary mode to keep its bytes unchanged.
std::shared_ptr<Font> DejaVu() {
  std::ifstream in(std::string(CLIENT_CONTENT_DIR) + "/Assets/ResourcesAb/Fonts/DejaVuSans.ttf", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  auto font = std::make_shared<Font>();
  font->data.assign(bytes.begin(), bytes.end());
  return font;
}

TEST(Font, DejaVuSansAdvancesAt28PixelsAreTheUnhintedWidthsRounded) {
  // Advance widths in font units over 2048 units per em, times 28, rounded.
  struct Row {
    const char* text;
    int advance;
  };
  const Row rows[] = {{"a", 17}, {"W", 28}, {"i", 8}, {" ", 9}, {".", 9}, {"abc", 50}, {"Hello", 71}, {"", 0}};
  auto font = DejaVu();
  for (const Row& row : rows) EXPECT_EQ(font->MeasureAdvance(row.text, 28), row.advance) << row.text;
  EXPECT_EQ(font->GetLineHeight(28), 33);

  CharacterInfo w;
  // The lookup adds no glyph itself. It succeeds because measuring "W" above already brought the
  // glyph in at size 28, and it fails for size 29 below.
  ASSERT_TRUE(font->GetCharacterInfo(U'W', w, 28));
  EXPECT_EQ(w.advance, 28);
  EXPECT_EQ(w.minY, 0);
  EXPECT_EQ(w.maxY, 21);  // the cap height
  EXPECT_GT(w.maxX, w.minX);
  EXPECT_LT(w.uvBottomLeft.x, w.uvTopRight.x);
  EXPECT_FALSE(font->GetCharacterInfo(U'W', w, 29)) << "never requested at that size";
}

TEST(Font, BoldIsWiderAndItalicSlantsAtTheSameAdvance) {
  auto font = DejaVu();
  EXPECT_GT(font->MeasureAdvance("Hello", 28, FontStyle::Bold), font->MeasureAdvance("Hello", 28));
  EXPECT_EQ(font->MeasureAdvance("Hello", 28, FontStyle::Italic), font->MeasureAdvance("Hello", 28));
  CharacterInfo upright, slanted;
  // The letter l is part of "Hello", so both styles are already loaded by the measuring above. As
  // a narrow upright stroke it gets a clearly wider box when slanted.
  ASSERT_TRUE(font->GetCharacterInfo(U'l', upright, 28));
  ASSERT_TRUE(font->GetCharacterInfo(U'l', slanted, 28, FontStyle::Italic));
  EXPECT_GT(slanted.maxX - slanted.minX, upright.maxX - upright.minX);
}

TEST(Font, TheAtlasDoublesWhenFullAndSaysSoOncePerRequest) {
  auto font = DejaVu();
  int notices = 0;
  // The event is static and serves every Font, so the listener counts only notices about this one.
  // The address of notices is the key by which RemoveListener finds it at the end; left in place,
  // the listener would refer to locals that are gone.
  Font::textureRebuilt.AddListener([&](Font& rebuilt) { notices += &rebuilt == font.get() ? 1 : 0; }, &notices);
  std::string ascii;
  // Codes 33 to 126 are the 94 printable ASCII characters without the space.
  for (char c = 33; c < 127; ++c) ascii += c;
  ASSERT_TRUE(font->RequestCharactersInTexture("abc", 28));
  EXPECT_EQ(font->atlasWidth(), 256);
  EXPECT_EQ(notices, 0);
  ASSERT_TRUE(font->RequestCharactersInTexture(ascii, 64));
  // A single notice is raised for the request, however far the atlas had to grow.
  EXPECT_EQ(notices, 1);
  EXPECT_GT(font->atlasWidth(), 256);
  CharacterInfo a;
  ASSERT_TRUE(font->GetCharacterInfo(U'a', a, 28)) << "kept through the repack";
  // Requested again, nothing is rendered and nothing is raised.
  ASSERT_TRUE(font->RequestCharactersInTexture(ascii, 64));
  EXPECT_EQ(notices, 1);
  // More than the largest atlas holds: the request keeps what fits of its
  // own glyphs, the older ones go.
  notices = 0;
  // The result is false because not every glyph fits even at 2048. The "!" comes first in the
  // string and is kept, while the "a" of size 28 is dropped.
  EXPECT_FALSE(font->RequestCharactersInTexture(ascii, 400));
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(font->atlasWidth(), 2048);
  EXPECT_FALSE(font->GetCharacterInfo(U'a', a, 28));
  EXPECT_TRUE(font->GetCharacterInfo(U'!', a, 400));
  EXPECT_TRUE(font->RequestCharactersInTexture("abc", 28));
  Font::textureRebuilt.RemoveListener(&notices);
}

TEST(Font, HostileBytesOpenNoFaceAndMeasureNothing) {
  // The first 4096 bytes of the real font: a file that begins properly but breaks off early.
  const std::string cut = [] {
    auto font = DejaVu();
    return std::string(font->data.begin(), font->data.begin() + 4096);
  }();
  // The length is given because the bytes include zeros; without it the string would end at the
  // first one.
  for (const std::string& bytes : {std::string("\x00\x01\x00\x00garbage", 11), cut}) {
    Font font;
    font.data.assign(bytes.begin(), bytes.end());
    EXPECT_FALSE(font.HasFace());
    EXPECT_FALSE(font.RequestCharactersInTexture("abc", 28));
    EXPECT_EQ(font.MeasureAdvance("abc", 28), 0);
  }
  Font empty;
  EXPECT_FALSE(empty.HasFace());
  EXPECT_FALSE(empty.RequestCharactersInTexture("abc", 28));
  EXPECT_EQ(empty.GetLineHeight(28), 0);
  auto font = DejaVu();
  // The face is good here, so these two refusals come from the sizes alone.
  EXPECT_FALSE(font->RequestCharactersInTexture("abc", 0));
  EXPECT_FALSE(font->RequestCharactersInTexture("abc", 5000));
  // Malformed UTF-8 measures as replacement characters, never past the end.
  EXPECT_EQ(font->MeasureAdvance("\xE2\x82", 28), 2 * font->MeasureAdvance("\xEF\xBF\xBD", 28));
}

class TextLayoutTest : public GuiTest {};

TEST_F(TextLayoutTest, ATextReportsItsPreferredSizeToTheLayout) {
  RectTransform* rect = MakeRect("Label", nullptr, {10, 10});
  auto* text = rect->gameObject()->AddComponent<Text>();
  text->font = DejaVu();
  text->fontSize = 28;
  text->SetText("abc\nHello");
  // Axis 0 is the width, set by the wider line: "Hello" with 71 against "abc" with 50. Axis 1 is
  // the height, two lines of 33.
  EXPECT_EQ(LayoutUtility::GetPreferredSize(*rect, 0), 71.0f);
  EXPECT_EQ(LayoutUtility::GetPreferredSize(*rect, 1), 66.0f);
}

TEST_F(TextLayoutTest, AssigningATextMarksTheMeshOnlyWhenTheTextChanges) {
  // The rows differ in the last character, in the first, in length and in being empty, so a
  // comparison that stops early or looks only at the length would fail one of them.
  struct Row {
    const char* before;
    const char* after;
    bool changes;
  };
  const Row rows[] = {{"123", "123", false}, {"123", "124", true}, {"123", "023", true}, {"12", "123", true},
                      {"123", "12", true},   {"", "", false},      {"", "7", true},      {"7", "", true}};
  RectTransform* rect = MakeRect("Label", nullptr, {10, 10});
  auto* text = rect->gameObject()->AddComponent<Text>();
  for (const Row& row : rows) {
    text->SetText(row.before);
    // Rebuild clears the mark left by SetText, so isDirty below speaks for AssignText alone.
    text->Rebuild();
    text->AssignText(row.after);
    EXPECT_EQ(text->text(), row.after) << row.before << " -> " << row.after;
    EXPECT_EQ(text->isDirty(), row.changes) << row.before << " -> " << row.after;
  }
  // The text's own characters given back change nothing.
  text->SetText("456");
  text->Rebuild();
  text->AssignText(text->text());
  EXPECT_EQ(text->text(), "456");
  EXPECT_FALSE(text->isDirty());
}

}  // namespace
}  // namespace platform::gui
