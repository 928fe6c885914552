// The rich text's layout and mesh in a real monospaced font, and the
// component around them: limits, pictures that arrive late or never, the
// pending-load registry, asset objects, atlas rebuilds, clicks and the scripts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/PAssetIdentify.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Camera.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Layout.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Registration.h"
#include "ui/PRichText.h"
#include "ui/UIHelper.h"
#include "ui/UIRegistration.h"
#include "ui/UIResLoaderManager.h"

namespace ui {
namespace {

using platform::engine::Camera;
using platform::engine::GameObject;
using platform::engine::Object;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::gui::CharacterInfo;
using platform::gui::Color32;
using platform::gui::FontStyle;
using platform::gui::RectTransform;
using CharType = PRichText::CharType;

// Reads in binary, so that font, picture and dump bytes arrive unchanged. A file that cannot be
// opened gives an empty string and no error here; the failure then shows where the bytes are used.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Reads a new Font on each call. As the fixture calls it once per test, glyphs requested by one
// test do not move the atlas places seen by another.
std::shared_ptr<platform::gui::Font> MonoFont() {
  return platform::gui::Font::Read("DejaVuSansMono.ttf",
                                   ReadFile(std::string(CLIENT_TEST_DATA) + "/DejaVuSansMono.ttf"));
}

// Stands in for the asset loaders. Requests for sprites and views are recorded with their
// completions and stay open until a test answers them, so a test decides when, in what order and
// whether a picture arrives.
class RichTextTest : public ::testing::Test {
 protected:
  RichTextTest() {
    platform::gui::RegisterComponents();
    RegisterUiComponents();
    VT::UIHelper::ResetForTests();
    manager = UIResLoaderManager::Instance();
    // The completion is kept for later, while the answered id goes back to the component at once.
    // With the default of 0 the requests share one id, so a component cannot tell its loads apart
    // by it.
    manager->spLoadDelegate = [this](const std::string& path, SpriteLoaded loaded) {
      spriteRequests.push_back({path, std::move(loaded)});
      return answerId;
    };
    manager->viewLoadDelegate = [this](const std::string& path, ObjectLoaded loaded) {
      viewRequests.push_back({path, std::move(loaded)});
      return answerId;
    };
    font = MonoFont();
  }
  // The manager is reached through a static Instance and the delegates capture this fixture, so
  // they are taken out before its members go.
  ~RichTextTest() override {
    manager->spLoadDelegate = nullptr;
    manager->viewLoadDelegate = nullptr;
    VT::UIHelper::ResetForTests();
  }

  // Builds a component without text. The default pivot (0, 1) puts the local origin at the
  // rectangle's top left corner, so x grows from 0 and the lines run down into negative y.
  PRichText* Make(Vector2 size, Vector2 pivot = {0, 1}, GameObject* parent = nullptr) {
    GameObject* object = GameObject::Create("rich");
    if (parent) object->SetParent(parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    auto* rich = object->AddComponent<PRichText>();
    rich->SetFont(font);
    return rich;
  }
  // Reads the metrics that the expectations are computed from. The glyph must be requested before
  // it can be looked up, and only ASCII characters are encoded for the request. The default size
  // of 28 is the one a component from Make lays out with.
  CharacterInfo Glyph(char32_t c, int size = 28, FontStyle style = FontStyle::Normal) {
    char utf8[5] = {};
    if (c < 0x80) utf8[0] = static_cast<char>(c);
    font->RequestCharactersInTexture(utf8, size, style);
    CharacterInfo info;
    EXPECT_TRUE(font->GetCharacterInfo(c, info, size, style));
    return info;
  }
  // Each character's advance plus the spacing after it.
  float Step(char32_t c) { return static_cast<float>(Glyph(c).advance) + 8; }

  // Answers every sprite request for `path` with a real picture.
  void CompleteSprite(const std::string& path, std::uint32_t id = 1) {
    const std::string bytes = ReadFile(std::string(CLIENT_CONTENT_DIR) + "/Assets/ResourcesAb/UI/Sprites/Star.png");
    for (auto& [asked, loaded] : spriteRequests) {
      if (asked != path || !loaded) continue;
      // Taken out and cleared before the call, so that one request is answered once: a later
      // CompleteSprite for the same path passes over it.
      auto done = std::move(loaded);
      loaded = nullptr;
      done(id, std::make_shared<Sprite>(path, bytes));
    }
  }
  // Counts over all lines, as wires and glyphs are quads in the same list and differ only in their
  // type.
  int CountType(const PRichText& rich, CharType type) {
    int count = 0;
    for (std::size_t l = 0; l < rich.lineCount(); ++l)
      for (const auto& quad : rich.lineAt(l).charDatas) count += quad.cType == type;
    return count;
  }

  // Declared first and so destroyed last: the recorded completions and the font go while the
  // engine still exists.
  platform::engine::Engine engine;
  UIResLoaderManager* manager = nullptr;
  std::shared_ptr<platform::gui::Font> font;
  std::uint32_t answerId = 0;
  std::vector<std::pair<std::string, SpriteLoaded>> spriteRequests;
  std::vector<std::pair<std::string, ObjectLoaded>> viewRequests;
};

// Layout -------------------------------------------------------------------------

TEST_F(RichTextTest, MonospacedCharactersTakeTheirAdvanceRoundedPlusSpacing) {
  const CharacterInfo a = Glyph(U'a');
  EXPECT_EQ(a.advance, 17);  // 16.86 unhinted
  PRichText* rich = Make({1000, 100});
  rich->SetText("aaaa");
  ASSERT_EQ(rich->lineCount(), 1u);
  // Four steps of 25 make 100; the 8 after the last character does not belong to the line, which
  // leaves 92.
  EXPECT_EQ(rich->lineAt(0).width, 4 * Step(U'a') - 8);
}

TEST_F(RichTextTest, LinesBreakWhereTheAdvanceWithoutSpacingReachesTheWidth) {
  struct Row {
    float width;
    std::size_t firstLineChars;
  };
  // Three characters take 67, four 92: a fourth that ends exactly at the width breaks.
  const Row rows[] = {{92, 3}, {91, 3}, {93, 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.width);
    PRichText* rich = Make({row.width, 400});
    rich->SetText("aaaaaaaaaa");
    ASSERT_GE(rich->lineCount(), 2u);
    EXPECT_EQ(rich->lineAt(0).charDatas.size(), row.firstLineChars);
    EXPECT_EQ(rich->lineAt(0).width, static_cast<float>(row.firstLineChars) * Step(U'a') - 8);
    // The breaking character opens the next line at its left edge.
    EXPECT_EQ(rich->lineAt(1).charDatas.front().vertices[0].position.x,
              rich->lineAt(1).x + static_cast<float>(Glyph(U'a').minX));
  }
}

TEST_F(RichTextTest, AFirstCharacterWiderThanTheWidthFollowsAnEmptyLine) {
  PRichText* rich = Make({10, 400});
  rich->SetText("ab");
  // The width of 10 is less than one advance of 17. "a" breaks before anything stands on the first
  // line and leaves it empty, while "b" only ends the line of "a" and adds no second empty one.
  ASSERT_EQ(rich->lineCount(), 3u);
  EXPECT_TRUE(rich->lineAt(0).charDatas.empty());
  // A line without characters still takes the full line height of 40.
  EXPECT_EQ(rich->lineAt(0).height, 40);
  EXPECT_EQ(rich->lineAt(1).charDatas.size(), 1u);
  EXPECT_EQ(rich->lineAt(2).charDatas.size(), 1u);
}

TEST_F(RichTextTest, OverflowBreaksAtNewlinesOnlyAndACustomWidthReplacesTheRect) {
  PRichText* rich = Make({92, 400});
  rich->SetHorizontalOverflow(1);
  rich->SetText("aaaaaaaaaa<r>aa");
  ASSERT_EQ(rich->lineCount(), 2u);
  // Ten characters take 10 * 25 - 8 = 242 and stay on one line although the rectangle is 92 wide;
  // only the <r> starts another.
  EXPECT_EQ(rich->lineAt(0).width, 10 * Step(U'a') - 8);
  EXPECT_EQ(rich->preferredWidth(), 10 * Step(U'a') - 8);

  rich->SetHorizontalOverflow(0);
  rich->SetIsCustomWidthToNewLine(true);
  // Six characters end exactly at this width of 142, and an exact end breaks, so five remain. The
  // rectangle's own 92 would have left three.
  rich->SetCustomWidthToNewLine(6 * Step(U'a') - 8);
  EXPECT_EQ(rich->lineAt(0).charDatas.size(), 5u);
}

TEST_F(RichTextTest, TruncationDropsTheFirstLineBelowTheRectAndAllAfterIt) {
  PRichText* rich = Make({92, 100});
  rich->SetText("aaaaaaaaaaaa");  // four lines of three
  // Each line is 40 high. Two end at 80, inside the rectangle's 100; the third would end at 120,
  // so it and the fourth are dropped.
  ASSERT_EQ(rich->lineCount(), 2u);
  // The dropped line's height counts, its spacing does not.
  EXPECT_EQ(rich->preferredHeight(), 120);
  rich->SetVerticalOverflow(1);
  EXPECT_EQ(rich->lineCount(), 4u);
  EXPECT_EQ(rich->preferredHeight(), 160);
}

TEST_F(RichTextTest, GlyphQuadsStandOnTheBaselineWithTheirAtlasCorners) {
  PRichText* rich = Make({300, 200});
  rich->SetText("ag");
  const auto& line = rich->lineAt(0);
  const CharacterInfo a = Glyph(U'a'), g = Glyph(U'g');
  EXPECT_EQ(line.charMinY, static_cast<float>(std::min(a.minY, g.minY)));
  // The line's bottom edge, raised by the depth of its deepest glyph, here the tail of "g". Glyphs
  // without a descender stand on the same baseline.
  const float baseline = line.y - line.height + std::fabs(line.charMinY);
  const auto& quad = line.charDatas[1];
  const float x0 = line.x + Step(U'a') + static_cast<float>(g.minX);
  // Vertex 0 is the quad's top left corner and vertex 2 its bottom right one, in position as in
  // the atlas.
  EXPECT_EQ(quad.vertices[0].position.x, x0);
  EXPECT_EQ(quad.vertices[0].position.y, baseline + static_cast<float>(g.maxY));
  EXPECT_EQ(quad.vertices[2].position.y, baseline + static_cast<float>(g.minY));
  EXPECT_EQ(quad.vertices[0].uv.x, g.uvBottomLeft.x);
  EXPECT_EQ(quad.vertices[0].uv.y, g.uvTopRight.y);
  EXPECT_EQ(quad.vertices[2].uv.x, g.uvTopRight.x);
  EXPECT_EQ(quad.vertices[2].uv.y, g.uvBottomLeft.y);
}

TEST_F(RichTextTest, StylesNestAsTheTagsSay) {
  struct Row {
    const char* markup;
    FontStyle first, second;
  };
  // Closing one style keeps the other. In the second row a repeated <b> while both styles are on
  // leaves "y" bold only, not bold and italic.
  const Row rows[] = {
      {"<b><i>x</b>y</i>", FontStyle::BoldAndItalic, FontStyle::Italic},
      {"<b><i>x<b>y", FontStyle::BoldAndItalic, FontStyle::Bold},
      {"<i>x</i>y", FontStyle::Italic, FontStyle::Normal},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.markup);
    PRichText* rich = Make({1000, 200});
    rich->SetText(row.markup);
    const auto& quads = rich->lineAt(0).charDatas;
    ASSERT_EQ(quads.size(), 2u);
    CharacterInfo x, y;
    // Looked up without a request of its own: the layout must already have asked for the glyph in
    // this style. The atlas corner then tells which style was used.
    ASSERT_TRUE(font->GetCharacterInfo(U'x', x, 28, row.first));
    ASSERT_TRUE(font->GetCharacterInfo(U'y', y, 28, row.second));
    EXPECT_EQ(quads[0].vertices[0].uv.x, x.uvBottomLeft.x);
    EXPECT_EQ(quads[1].vertices[0].uv.x, y.uvBottomLeft.x);
  }
}

TEST_F(RichTextTest, ColoursAreBytesAndGradientsRunTopToBottom) {
  PRichText* rich = Make({1000, 200});
  rich->SetColorValue({0.5f, 0.5f, 0.5f, 1});
  // 0.5 * 255 = 127.5 comes out as 128.
  EXPECT_EQ(rich->tColor32(), (Color32{128, 128, 128, 255}));
  rich->SetText("<color=FF000080>a<color=00FF00FF0000FFFF>b</color>c");
  const auto& q = rich->lineAt(0).charDatas;
  ASSERT_EQ(q.size(), 3u);
  // Eight digits are red, green, blue and alpha, so the final 80 is an alpha of 128, the same at
  // all four corners. Sixteen digits are two such colours, the first for the top corners and the
  // second for the bottom ones.
  EXPECT_EQ(q[0].vertices[0].color, (Color32{255, 0, 0, 128}));
  EXPECT_EQ(q[0].vertices[3].color, (Color32{255, 0, 0, 128}));
  EXPECT_EQ(q[1].vertices[0].color, (Color32{0, 255, 0, 255}));
  EXPECT_EQ(q[1].vertices[2].color, (Color32{0, 0, 255, 255}));
  // Colours do not nest: </color> goes back to the component's own colour, not to the red that was
  // open before the green.
  EXPECT_EQ(q[2].vertices[0].color, rich->tColor32());
}

TEST_F(RichTextTest, WiresSplitAtColoursAndLinksEndColours) {
  PRichText* rich = Make({1000, 200});
  rich->SetText("<u>a<color=00FF00FF>b</color>c</u><d>x</d>");
  std::vector<Color32> under;
  for (const auto& quad : rich->lineAt(0).charDatas)
    if (quad.cType == CharType::UnderWire) under.push_back(quad.vertices[0].color);
  // One underline over "abc" becomes three quads, since a wire has the colour of the text above it
  // and that changes before and after "b".
  ASSERT_EQ(under.size(), 3u);
  EXPECT_EQ(under[1], (Color32{0, 255, 0, 255}));
  EXPECT_EQ(under[0], rich->tColor32());
  EXPECT_EQ(CountType(*rich, CharType::DeleteWire), 1);

  rich->SetText("<color=FF0000FF><url=x>a</url>b");
  // The colour is never closed in this text, yet "b" has the component's colour again, because the
  // link ended it.
  EXPECT_EQ(rich->lineAt(0).charDatas[1].vertices[0].color, rich->tColor32());
}

TEST_F(RichTextTest, ALinkBrokenOverTwoLinesHasARectangleOnEach) {
  PRichText* rich = Make({92, 400});
  rich->SetText("a<url=shop>bcdef</url>");
  // Three characters fit a width of 92, so the lines are "abc" and "def", and the link covers "bc"
  // on one and "def" on the other.
  ASSERT_GE(rich->lineCount(), 2u);
  ASSERT_EQ(rich->lineAt(0).linkDatas.size(), 1u);
  ASSERT_EQ(rich->lineAt(1).linkDatas.size(), 1u);
  EXPECT_EQ(rich->lineAt(1).linkDatas[0].argUtf8(), "shop");
  const auto& first = rich->lineAt(0).linkDatas[0].rect;
  EXPECT_EQ(first.xMin, rich->lineAt(0).x + Step(U'a'));
  // The clickable height is that of the line's characters, which need not be the whole line
  // height.
  EXPECT_EQ(first.yMax - first.yMin, rich->lineAt(0).charMaxHeight);
}

TEST_F(RichTextTest, TheNineAlignmentsPlaceLinesInTheRect) {
  for (const Vector2 pivot : {Vector2{0.5f, 0.5f}, Vector2{0, 1}}) {
    for (int alignment = 0; alignment < 9; ++alignment) {
      SCOPED_TRACE(testing::Message() << "pivot " << pivot.x << "," << pivot.y << " alignment " << alignment);
      PRichText* rich = Make({300, 200}, pivot);
      rich->SetAlignment(alignment);
      rich->SetText("ab<r>cde");
      ASSERT_EQ(rich->lineCount(), 2u);
      const float H = 200, W = 300;
      // Local y of the rectangle's upper edge: 100 for a pivot in the middle, 0 for one at the
      // top. The quotient alignment / 3 picks top, middle or bottom and the remainder picks left,
      // centre or right, so 5 is middle right. Two lines of 40 in a height of 200 start 60 lower
      // when centred and 120 lower at the bottom.
      float top = (1 - pivot.y) * H;
      if (alignment / 3 == 1) top -= (H - rich->preferredHeight()) / 2;
      if (alignment / 3 == 2) top -= H - rich->preferredHeight();
      for (std::size_t l = 0; l < 2; ++l) {
        const auto& line = rich->lineAt(l);
        const float free = W - line.width;
        // Each line is shifted by its own free width, so lines of different lengths start at
        // different x unless they are aligned left.
        const float x = -pivot.x * W + (alignment % 3 == 1 ? free / 2 : alignment % 3 == 2 ? free : 0);
        EXPECT_EQ(line.x, x);
        EXPECT_EQ(line.y, top);
        top -= line.height;
      }
    }
  }
}

TEST_F(RichTextTest, OutlineCopiesComeBeforeTheirGlyphAndWiresHaveNone) {
  PRichText* rich = Make({1000, 200});
  rich->SetIsNeedOutLine(true);
  rich->SetOutLineColor({1, 1, 1, 1});
  rich->SetText("<u>a b</u>");
  rich->Rebuild();
  const auto& mesh = rich->mesh();
  // Two glyphs with four copies each, one underline; the blank has no quad.
  ASSERT_EQ(mesh.currentVertCount(), (2 * 5 + 1) * 4);
  ASSERT_EQ(mesh.indices.size(), static_cast<std::size_t>((2 * 5 + 1) * 6));
  const auto& glyph = rich->lineAt(0).charDatas[0];
  EXPECT_EQ(mesh.vertices[0].position.x, glyph.vertices[0].position.x + 1);
  EXPECT_EQ(mesh.vertices[0].position.y, glyph.vertices[0].position.y + 1);
  EXPECT_EQ(mesh.vertices[0].color.r, 1.0f);
  // The first glyph's four copies fill vertices 0 to 15 and the glyph itself starts at 16. Coming
  // later in the index order, it is drawn over its outline.
  EXPECT_EQ(mesh.vertices[16].position.x, glyph.vertices[0].position.x);
  // Six indices make one quad, so the seventh opens the second quad, whose vertices begin at 4.
  EXPECT_EQ(mesh.indices[6], 4);
}

TEST_F(RichTextTest, SizesAreClampedAndUnparsableOnesStayText) {
  PRichText* rich = Make({100000, 2000});
  rich->SetText("<size=2000000000>a</size><size=0>b</size>");
  const auto& q = rich->lineAt(0).charDatas;
  ASSERT_EQ(q.size(), 2u);
  CharacterInfo big;
  // The huge size is laid out as 256, the upper limit; size 0 still gives "b" a quad.
  ASSERT_TRUE(font->GetCharacterInfo(U'a', big, 256));
  EXPECT_EQ(q[0].vertices[0].uv.x, big.uvBottomLeft.x);
  rich->SetText("<size=99999999999>a");
  // The number does not fit 32 bits, so the tag's 18 characters are shown as text, followed by
  // "a".
  EXPECT_EQ(rich->lineAt(0).charDatas.size(), 19u);
}

// Component ------------------------------------------------------------------------

TEST_F(RichTextTest, LimitsReadBackClampedAndTheCutCountsUnits) {
  PRichText* rich = Make({100000, 400});
  rich->SetFontSize(-5);
  EXPECT_EQ(rich->fontSize(), 1);
  rich->SetFontSize(28);
  rich->SetMaxChars(-1);
  EXPECT_EQ(rich->maxChars(), 0);
  rich->SetText("abc");
  // With a limit of 0 nothing of the text remains, but there is still one line to read.
  EXPECT_EQ(rich->lineAt(0).charDatas.size(), 0u);

  rich->SetMaxChars(1000);
  std::string text(995, 'a');
  text += "<b>b</b>";  // the closing tag straddles unit 1000
  rich->SetText(text);
  // 995 letters, "<b>" and "b" make 999 units, so the cut at 1000 keeps only the "<" of the
  // closing tag. The parser's newline makes it 1001.
  EXPECT_EQ(rich->parsedText().size(), 1001u);
  std::size_t quads = 0;
  for (std::size_t l = 0; l < rich->lineCount(); ++l) quads += rich->lineAt(l).charDatas.size();
  EXPECT_EQ(quads, 995u + 1 + 1);  // "b", and the cut tag's "<" as text

  // A surrogate pair at the cut is dropped whole, and counts as one quad.
  rich->SetMaxChars(2);
  rich->SetText("a\xF0\x9F\x98\x80");
  // "a" and the pair are three units. A limit of 2 falls inside the pair, so only "a" and the
  // added newline remain; a limit of 3 keeps both characters.
  EXPECT_EQ(rich->parsedText().size(), 2u);
  rich->SetMaxChars(3);
  rich->SetText("a\xF0\x9F\x98\x80");
  EXPECT_EQ(rich->lineAt(0).charDatas.size(), 2u);
}

TEST_F(RichTextTest, OutlineColourWaitsForTheOutline) {
  PRichText* rich = Make({1000, 200});
  rich->SetText("a");
  rich->Rebuild();
  EXPECT_FALSE(rich->isDirty());
  rich->SetOutLineColor({1, 0, 0, 1});
  // Without an outline the colour changes nothing in the mesh, so no rebuild is due. The colour is
  // kept all the same: once the outline is switched on, the first vertex, which belongs to a copy,
  // is red.
  EXPECT_FALSE(rich->isDirty());
  rich->SetIsNeedOutLine(true);
  rich->Rebuild();
  EXPECT_EQ(rich->mesh().vertices[0].color.r, 1.0f);
}

TEST_F(RichTextTest, AnEmoteShowsAsTextUntilItsPictureArrivesThenAtOnce) {
  PRichText* rich = Make({1000, 200});
  rich->SetText("x<emote=\"3\">y");
  const std::string key = "Assets/ResourcesAb/Textures/Atlas/3.png";
  ASSERT_EQ(spriteRequests.size(), 1u);
  EXPECT_EQ(spriteRequests[0].first, key);
  // "x", the 11 characters of the tag and "y" are shown as glyphs while the picture is missing.
  // Its arrival alone brings the new layout, with two glyphs and one picture slot, without another
  // SetText.
  EXPECT_EQ(rich->lineAt(0).charDatas.size(), 13u);
  CompleteSprite(key);
  ASSERT_EQ(rich->lineAt(0).assetDatas.size(), 1u);
  EXPECT_EQ(rich->lineAt(0).charDatas.size(), 2u);
  const auto& slot = rich->lineAt(0).assetDatas[0];
  EXPECT_GT(slot.width, 0);
  // Later texts find it cached; the repeated request's completion is dropped.
  rich->SetText("<emote=\"3\">");
  EXPECT_EQ(rich->lineAt(0).assetDatas.size(), 1u);
  CompleteSprite(key);
  EXPECT_EQ(rich->assetDataDict().size(), 1u);
  // The registry of open loads is shared by all components, so a count of zero also says that
  // dropped completions were removed from it.
  EXPECT_EQ(PRichText::PendingLoadCount(), 0u);
}

TEST_F(RichTextTest, LoadersAnsweringZeroOrCompletingInsideTheRequestPairRight) {
  answerId = 0;
  PRichText* one = Make({1000, 200});
  PRichText* two = Make({1000, 200});
  one->SetText("<icon=\"coin\">");
  two->SetText("<res=\"Assets/Pic/a.png\">");
  // Both loads answered id 0; each completion still finds its own component.
  CompleteSprite("Assets/Pic/a.png");
  EXPECT_EQ(two->lineAt(0).assetDatas.size(), 1u);
  EXPECT_EQ(one->lineAt(0).assetDatas.size(), 0u);
  CompleteSprite("Assets/Textures/Atlas/Icon/coin.png");
  EXPECT_EQ(one->lineAt(0).assetDatas.size(), 1u);

  const std::string bytes = ReadFile(std::string(CLIENT_CONTENT_DIR) + "/Assets/ResourcesAb/UI/Sprites/Star.png");
  // This loader calls back before it returns, when the component cannot know the load's id yet.
  // The picture must be taken all the same, and no entry may stay behind after the id comes back.
  manager->spLoadDelegate = [&](const std::string& path, SpriteLoaded loaded) {
    loaded(0, std::make_shared<Sprite>(path, bytes));
    return 0u;
  };
  PRichText* three = Make({1000, 200});
  three->SetText("<emote=\"4\">");
  EXPECT_EQ(three->lineAt(0).assetDatas.size(), 1u);
  EXPECT_EQ(PRichText::PendingLoadCount(), 0u);
}

TEST_F(RichTextTest, ADestroyedComponentsCompletionsAreDroppedAndOthersKept) {
  PRichText* gone = Make({1000, 200});
  PRichText* kept = Make({1000, 200});
  gone->SetText("<emote=\"1\"><emote=\"2\">");
  kept->SetText("<emote=\"1\">");
  Object::Destroy(gone->gameObject());
  // The frame carries out the destruction before the loads are answered, so two completions arrive
  // for a component that no longer exists. The first path was also asked for by the other
  // component, which must still get its picture.
  engine.RunFrame(0.016f);
  CompleteSprite("Assets/ResourcesAb/Textures/Atlas/1.png");
  CompleteSprite("Assets/ResourcesAb/Textures/Atlas/2.png");
  EXPECT_EQ(kept->lineAt(0).assetDatas.size(), 1u);
  EXPECT_EQ(PRichText::PendingLoadCount(), 0u);
}

TEST_F(RichTextTest, RefusedKeysArriveEmptyAndTheTagStaysText) {
  PRichText* rich = Make({1000, 200});
  for (const char* markup : {"<res=\"/etc/passwd\">", "<res=\"Assets/../x.png\">", "<res=\"a\\b.png\">"}) {
    SCOPED_TRACE(markup);
    spriteRequests.clear();
    rich->SetText(markup);
    // An absolute path, one with ".." and one with a backslash are refused before the loader is
    // asked. They must not remain in the registry either, since no completion would ever remove
    // them.
    EXPECT_TRUE(spriteRequests.empty());
    EXPECT_TRUE(rich->lineAt(0).assetDatas.empty());
  }
  EXPECT_EQ(PRichText::PendingLoadCount(), 0u);
}

TEST_F(RichTextTest, AnAnimatedEmoteTakesTheReferenceChildsHeight) {
  struct Row {
    float viewHeight;
    float width, height;
  };
  // A view of no height keeps its own size instead of dividing by it.
  const Row rows[] = {{40, 45, 30}, {0, 60, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.viewHeight);
    PRichText* rich = Make({1000, 200});
    // A child of this name sets the height for animated emotes, here 30. A view of 60 x 40 is
    // scaled by 30 / 40 to 45 x 30, keeping its proportions.
    GameObject* ref = GameObject::Create(PRichText::m_RefHeightGoName);
    ref->SetParent(rich->gameObject());
    ref->AddComponent<RectTransform>()->SetSizeDelta({10, 30});
    // Cleared so that index 0 is this row's own request.
    viewRequests.clear();
    rich->SetText("<demote=\"600\">");
    ASSERT_EQ(viewRequests.size(), 1u);
    EXPECT_EQ(viewRequests[0].first, "Assets/ResourcesAb/Prefabs/Atlas/600.prefab");
    GameObject* view = GameObject::CreateTemplate("emote600");
    view->AddComponent<RectTransform>()->SetSizeDelta({60, row.viewHeight});
    viewRequests[0].second(0, view);
    ASSERT_EQ(rich->lineAt(0).assetDatas.size(), 1u);
    EXPECT_EQ(rich->lineAt(0).assetDatas[0].width, row.width);
    EXPECT_EQ(rich->lineAt(0).assetDatas[0].height, row.height);
  }
}

TEST_F(RichTextTest, AssetObjectsFollowEachMeshAndOnlyActiveMarkedOnesAreCleared) {
  PRichText* rich = Make({1000, 200});
  GameObject* inactive = GameObject::Create("kept-inactive");
  inactive->AddComponent<fw::PAssetIdentify>();
  inactive->SetParent(rich->gameObject());
  inactive->SetActive(false);
  GameObject* plain = GameObject::Create("plain-child");
  plain->SetParent(rich->gameObject());
  rich->SetText("<emote=\"3\"><emote=\"3\">");
  CompleteSprite("Assets/ResourcesAb/Textures/Atlas/3.png");
  // Each rebuild makes the picture objects anew, and the frame after it lets the removal of the
  // old ones take effect. Without that clearing three rounds would leave six, not two.
  for (int frame = 0; frame < 3; ++frame) {
    rich->Rebuild();
    engine.RunFrame(0.016f);
  }
  int marked = 0;
  for (int k = 0; k < rich->gameObject()->childCount(); ++k) {
    GameObject* child = rich->gameObject()->GetChild(k);
    // The marker component and the active state decide together what a rebuild may remove. The
    // inactive marked child and the active unmarked one each fail one of the two conditions and
    // must survive.
    if (child->GetComponent<fw::PAssetIdentify>() && child->activeSelf()) {
      ++marked;
      auto* rect = child->GetComponent<RectTransform>();
      EXPECT_EQ(rect->anchorMin().y, 1);
    }
  }
  EXPECT_EQ(marked, 2);
  EXPECT_FALSE(inactive->IsDestroyed());
  EXPECT_FALSE(plain->IsDestroyed());
}

TEST_F(RichTextTest, AnAtlasRebuildByAnotherTextLaysOutAgainNextFrame) {
  PRichText* rich = Make({1000, 200});
  rich->SetText("abc");
  const float before = rich->lineAt(0).charDatas[0].vertices[0].uv.x;
  // Enough new glyphs in another text to make the atlas grow and repack.
  std::string many;
  // Writes 400 code points from U+4E00 on as three UTF-8 bytes each; the first becomes E4 B8 80.
  for (char32_t c = 0x4E00; c < 0x4E00 + 400; ++c) {
    many += static_cast<char>(0xE0 | (c >> 12));
    many += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    many += static_cast<char>(0x80 | (c & 0x3F));
  }
  // Asked of the font directly, so the component learns of the change only through the atlas being
  // rebuilt.
  font->RequestCharactersInTexture(many, 40);
  engine.RunFrame(0.016f);
  const CharacterInfo a = Glyph(U'a');
  // Makes sure that the atlas really moved "a"; otherwise the last comparison would hold without a
  // new layout.
  EXPECT_NE(a.uvBottomLeft.x, before);
  EXPECT_EQ(rich->lineAt(0).charDatas[0].vertices[0].uv.x, a.uvBottomLeft.x);
}

TEST_F(RichTextTest, AVerticalLayoutGroupSizesTheTextByItsPreferredHeight) {
  GameObject* group = GameObject::Create("group");
  group->AddComponent<RectTransform>()->SetSizeDelta({92, 500});
  auto* layout = group->AddComponent<platform::gui::VerticalLayoutGroup>();
  layout->childControlHeight = true;
  layout->childForceExpandHeight = false;
  PRichText* rich = Make({92, 10}, {0.5f, 0.5f}, group);
  // The rectangle starts only 10 high. Truncating there would drop lines that the preferred height
  // has to count.
  rich->SetVerticalOverflow(1);
  rich->SetText("aaaaaaa");
  engine.RunFrame(0.016f);
  // Seven characters at three a line give three lines of 40, and the group passes that height on
  // to the rectangle.
  EXPECT_EQ(rich->preferredHeight(), 120);
  EXPECT_EQ(rich->rectTransform()->rect().height, 120);
}

TEST_F(RichTextTest, AutoAdaptiveSizeTakesThePreferredSizeAfterTheFirstFrame) {
  PRichText* rich = Make({92, 10});
  rich->SetHorizontalOverflow(1);
  rich->SetVerticalOverflow(1);
  rich->SetIsAutoAdaptiveWidthHeight(true);
  rich->SetText("aaa<r>aa");
  // The size is taken over only after the first frame, so a check right after SetText would still
  // see 92 x 10.
  for (int frame = 0; frame < 3; ++frame) engine.RunFrame(0.016f);
  const auto r = rich->rectTransform()->rect();
  // The longer line, "aaa", gives 3 * 25 - 8 = 67 and the two lines give 80, so the rectangle
  // shrinks in one direction and grows in the other.
  EXPECT_EQ(r.width, 3 * Step(U'a') - 8);
  EXPECT_EQ(r.height, 80);
}

// Clicks -----------------------------------------------------------------------------

class RichTextClickTest : public RichTextTest {
 protected:
  // Adds a camera and a root canvas, since a click arrives in screen pixels and has to be taken
  // back to the text's local space. The orthographic size of 540 is half the screen's height of
  // 1080, so one world unit is one pixel. The base fixture's constructor has already registered
  // the components used here.
  RichTextClickTest() {
    platform::engine::Screen::SetResolution(1920, 1080);
    GameObject* cameraObject = GameObject::Create("UICamera");
    camera = cameraObject->AddComponent<Camera>();
    cameraObject->transform().localPosition = {0, 0, -10};
    camera->orthographicSize = 540;
    GameObject* root = GameObject::Create(VT::UIHelper::kRootCanvasName);
    root->AddComponent<RectTransform>()->SetSizeDelta({1920, 1080});
    auto* canvas = root->AddComponent<platform::gui::Canvas>();
    canvas->renderMode = platform::gui::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = camera;
    rich = Make({92, 400}, {0, 1}, root);
    rich->SetText("a<url=shop>bcdef</url> x");
    rich->onLinkClick = [this](const std::string& arg) { clicked.push_back(arg); };
  }
  // Takes the middle of a local rectangle to world and then to screen coordinates, the reverse of
  // the way a click goes, so a test can name its target by the layout instead of by pixels.
  platform::gui::PointerEventData At(const PRichText::LinkRect& r) {
    const Vector3 local{(r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2, 0};
    const Vector3 world = rich->transform().localToWorldMatrix().MultiplyPoint(local);
    platform::gui::PointerEventData data;
    data.position = platform::gui::RectTransformUtility::WorldToScreenPoint(camera, world);
    return data;
  }
  Camera* camera = nullptr;
  PRichText* rich = nullptr;
  std::vector<std::string> clicked;
};

TEST_F(RichTextClickTest, AClickOnTheSecondLineOfALinkReportsItsArgument) {
  // The second line holds "def", the later part of the link, and its rectangle has to carry the
  // whole argument.
  auto data = At(rich->lineAt(1).linkDatas[0].rect);
  rich->OnPointerClick(data);
  EXPECT_EQ(clicked, std::vector<std::string>{"shop"});
}

TEST_F(RichTextClickTest, ClicksDuringADragOrOutsideLinksCallNothing) {
  auto data = At(rich->lineAt(1).linkDatas[0].rect);
  rich->OnBeginDrag(data);
  rich->OnPointerClick(data);
  // The drag is ended before the second click, so that one is ignored for its place alone and not
  // because of the drag.
  rich->OnEndDrag(data);
  PRichText::LinkRect outside{-500, -500, -400, -400};
  auto away = At(outside);
  rich->OnPointerClick(away);
  EXPECT_TRUE(clicked.empty());
}

TEST_F(RichTextClickTest, AHandlerMaySetTheTextOrDestroyTheComponent) {
  rich->onLinkClick = [this](const std::string& arg) {
    clicked.push_back(arg);
    // Replaces the lines and link rectangles while the click on one of them is still being
    // handled. The click must end after one report and not go on to the new link.
    rich->SetText("<url=next>n</url>");
  };
  auto data = At(rich->lineAt(1).linkDatas[0].rect);
  rich->OnPointerClick(data);
  EXPECT_EQ(clicked, std::vector<std::string>{"shop"});
  EXPECT_EQ(rich->lineCount(), 1u);

  // Here the component is destroyed from inside its own click handler; the frame after the click
  // then carries the destruction out.
  rich->onLinkClick = [this](const std::string&) { Object::Destroy(rich->gameObject()); };
  auto next = At(rich->lineAt(0).linkDatas[0].rect);
  rich->OnPointerClick(next);
  engine.RunFrame(0.016f);
}

// Golden dump ----------------------------------------------------------------------

TEST_F(RichTextTest, TheSampleTextLaysOutAsTheGoldenDumpSays) {
  const std::string sample =
      "<color=FFCC00FF00CCFFFF>Rich text</color> with <u>under<color=FF0000FF>red</color>line</u>, "
      "<b>bold <i>both</i></b>, <size=36>big</size>, <d>struck</d>, "
      "<url=shop>a link that runs across two lines</url><emote=\"3\"><demote=\"600\">";
  auto dejavu = platform::gui::Font::Read(
      "DejaVuSans.ttf", ReadFile(std::string(CLIENT_CONTENT_DIR) + "/Assets/ResourcesAb/Fonts/DejaVuSans.ttf"));
  std::string dump;
  // Two widths and nine alignments give 18 layouts in one dump. Both widths are narrow enough to
  // break the sample over several lines.
  for (const float width : {400.0f, 250.0f}) {
    for (int alignment = 0; alignment < 9; ++alignment) {
      PRichText* rich = Make({width, 400}, {0.5f, 0.5f});
      rich->SetFont(dejavu);
      rich->SetIsNeedOutLine(true);
      rich->SetAlignment(alignment);
      rich->SetText(sample);
      // Each component is new and asks for the picture itself, so it is answered in each turn. The
      // animated emote is never answered and stays in the dump as text.
      CompleteSprite("Assets/ResourcesAb/Textures/Atlas/3.png");
      dump += "width " + std::to_string(static_cast<int>(width)) + " alignment " + std::to_string(alignment) + "\n";
      dump += rich->DumpLayout();
    }
  }
  const std::string path = std::string(CLIENT_TEST_DATA) + "/rich_text_sample.dump";
  // With the variable set, the fresh dump is written first and the comparison below reads it back,
  // so such a run accepts whatever the layout gave. The stream is a temporary and is closed at the
  // end of its statement, before the file is read.
  if (std::getenv("CLIENT_REWRITE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << dump;
  }
  EXPECT_EQ(dump, ReadFile(path)) << "set CLIENT_REWRITE_GOLDEN=1 to rewrite " << path;
}

}  // namespace
}  // namespace ui
