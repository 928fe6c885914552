// Localized texts: the language file reader, and the service over a catalog
// of real files, with fonts through the game's UI loaders.
#include "ui/LanguageService.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/content/Catalog.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "support/TempFolder.h"
#include "ui/UIResLoaderManager.h"

namespace ui {
namespace {

using platform::content::Catalog;
using platform::engine::LogCapture;
using Map = std::map<std::string, std::string>;

// Writes seven bits per byte, lowest first, with 0x80 set on a byte that has more after it: 150
// becomes 0x96 0x01. The loop tests at its end so that 0 still gives one byte, which an empty text
// needs for its length.
std::string Varint(std::uint64_t value) {
  std::string out;
  do {
    std::uint8_t byte = value & 0x7F;
    value >>= 7;
    if (value) byte |= 0x80;
    out.push_back(static_cast<char>(byte));
  } while (value);
  return out;
}
// The tag is the field number shifted by three plus wire type 2 (length-delimited), so keys start
// with 0x0a and texts with 0x12. Entry("A", "1") is therefore 6 bytes long, three for the key and
// three for the text, and the offsets in the refusals below count on that.
std::string Field(int number, const std::string& text) { return Varint((number << 3) | 2) + Varint(text.size()) + text; }
std::string Key(const std::string& key) { return Field(1, key); }
std::string Text(const std::string& text) { return Field(2, text); }
std::string Entry(const std::string& key, const std::string& text) { return Key(key) + Text(text); }

// Copies into an ordered map, so a comparison does not depend on the order in which the table
// holds its entries.
Map Sorted(const LanguageService::Table& table) { return Map(table.begin(), table.end()); }

TEST(LanguageDecodeTest, ReadsTheFlatFieldsAndRefusesBrokenFilesWhole) {
  struct Row {
    std::string what;
    std::string bytes;
    Map expected;
    std::string refusal;  // non-empty: the file is refused with this reason
  };
  // A bad tag after Entry("A", "1") is reported at byte 6, and a bad text after Key("A") at byte
  // 3: the offset is where the field's tag starts. The literals "\x0a\x05" "ab" are split because
  // a hex escape would swallow the letters after it, and the field number 0 needs an explicit
  // length because its first byte is zero.
  const std::vector<Row> rows{
      {"a repeated key keeps its last text", Entry("A", "1") + Entry("A", "2"), {{"A", "2"}}, ""},
      {"two texts in a row keep the second", Key("A") + Text("1") + Text("2"), {{"A", "2"}}, ""},
      {"a key followed by a key gets nothing", Key("A") + Key("B") + Text("1"), {{"B", "1"}}, ""},
      {"a varint of field 3 between entries", Entry("A", "1") + "\x18\x96\x01" + Entry("B", "2"),
       {{"A", "1"}, {"B", "2"}}, ""},
      {"fixed 32 and 64 of other fields", "\x25\x01\x02\x03\x04" + Entry("A", "1") + "\x29" + std::string(8, '\x07'),
       {{"A", "1"}}, ""},
      {"a text before any key is skipped", Text("orphan") + Entry("A", "1"), {{"A", "1"}}, ""},
      {"a group of field 4 with a varint inside", Entry("A", "1") + "\x23\x08\x01\x24" + Entry("B", "2"),
       {{"A", "1"}, {"B", "2"}}, ""},
      {"UTF-8 texts and an empty text", Entry("hello", "你好") + Entry("blank", ""), {{"hello", "你好"}, {"blank", ""}}, ""},
      {"an empty file", "", {}, ""},
      {"a key longer than the file", Entry("A", "1") + "\x0a\x05" "ab", {}, "a truncated key at byte 6"},
      {"a text longer than the file", Key("A") + "\x12\x7f" "x", {}, "a truncated text at byte 3"},
      {"a length that overflows", Key("A") + "\x12\xff\xff\xff\xff\x0f", {}, "a truncated text at byte 3"},
      {"a stray end-group", Entry("A", "1") + "\x24", {}, "a stray end-group at byte 6"},
      {"a group closed by another number", "\x23\x08\x01\x2c", {}, "a truncated or malformed field at byte 0"},
      {"an unclosed group", "\x23\x08\x01", {}, "a truncated or malformed field at byte 0"},
      {"wire type 7", Entry("A", "1") + "\x0f", {}, "wire type 7 at byte 6"},
      {"wire type 6", "\x0e", {}, "wire type 6 at byte 0"},
      {"a truncated varint", "\x18\x96", {}, "a truncated or malformed field at byte 0"},
      {"a field number 0", std::string("\x00\x01", 2), {}, "a truncated tag or field number 0 at byte 0"},
  };
  for (const Row& row : rows) {
    std::string error;
    auto table = LanguageService::Decode(row.bytes, &error);
    // A refused file gives no table at all, even when whole entries came before the broken byte;
    // the error text has to match exactly, offset included.
    if (row.refusal.empty()) {
      ASSERT_TRUE(table) << row.what << ": " << error;
      EXPECT_EQ(Sorted(*table), row.expected) << row.what;
    } else {
      EXPECT_FALSE(table) << row.what;
      EXPECT_EQ(error, row.refusal) << row.what;
    }
  }
}

TEST(LanguageDecodeTest, JsonTakesTextMembersOnly) {
  std::string error;
  // The number, the flag, the null, the list and the nested object are passed over without an
  // error. The nested "b" is not lifted to the top level either, so "a" is all that remains.
  auto table = LanguageService::DecodeJson(R"({"a": "x", "n": 1, "o": {"b": "y"}, "l": ["z"], "t": true, "0": null})", &error);
  ASSERT_TRUE(table) << error;
  EXPECT_EQ(Sorted(*table), (Map{{"a", "x"}}));
  // An empty object is a valid table without entries, which callers can tell from a refusal.
  EXPECT_TRUE(LanguageService::DecodeJson("{}")->empty());
  EXPECT_FALSE(LanguageService::DecodeJson(R"(["a"])", &error));
  EXPECT_EQ(error, "not a JSON object");
  EXPECT_FALSE(LanguageService::DecodeJson(R"({"a": )", &error));
  EXPECT_EQ(error, "not JSON");
}

class LanguageServiceTest : public ::testing::Test {
 protected:
  // The service member is bound before this body runs and is used after the reset, so the tests
  // rely on ResetForTests clearing that same object and not replacing it. The files have to be
  // written before the catalog, because the catalog is built from the addresses that Write
  // collects.
  LanguageServiceTest() {
    LanguageService::ResetForTests();
    Write("Assets/Config/Localization/text_en.bytes", Entry("FontPath", "Assets/ResourcesAb/Fonts/En.ttf") +
                                                          Entry("hello", "Hello"));
    Write("Assets/Config/Localization/text_zh.bytes", Entry("FontPath", "Assets/ResourcesAb/Fonts/Zh.ttf") +
                                                          Entry("hello", "你好"));
    Write("Assets/Config/Localization/text_de.bytes", Entry("FontPath", "Assets/ResourcesAb/Fonts/Broken.ttf") +
                                                          Entry("hello", "Hallo"));
    // Entry("hello", "x") takes 7 + 3 bytes, so the bad tag that follows stands at byte 10, the
    // offset the refusal test expects.
    Write("Assets/Config/Localization/text_bad.bytes", Entry("hello", "x") + "\x0f");
    Write("Assets/Config/Localization/text_plain.bytes", Entry("hello", "plain"));
    // The length 4 is given because the header contains zero bytes, at the first of which a plain
    // C string would end.
    Write("Assets/ResourcesAb/Fonts/En.ttf", std::string("\0\1\0\0", 4) + "en outlines");
    Write("Assets/ResourcesAb/Fonts/Zh.ttf", std::string("\0\1\0\0", 4) + "zh outlines");
    Write("Assets/ResourcesAb/Fonts/Broken.ttf", "not a font");
    Write("Assets/Other/Localization/text_en.bytes", Entry("hello", "elsewhere"));
    std::string catalog = R"({"assets": [)";
    for (std::size_t i = 0; i < addresses.size(); ++i) catalog += std::string(i ? "," : "") + R"({"address": ")" + addresses[i] + R"("})";
    app::test::WriteText(folder.path() / "catalog.json", catalog + "]}");
    Catalog::Instance().Open(folder.path());
    GameLogic::UIResLoaderManager::Init();
  }
  ~LanguageServiceTest() override {
    // Two more ticks let loads that a test left pending answer before the service is reset.
    Frames(2);
    LanguageService::ResetForTests();
  }
  void Write(const std::string& address, const std::string& bytes) {
    app::test::WriteText(folder.path() / address, bytes);
    addresses.push_back(address);
  }
  // The catalog ticks before the engine's frame. After SetCurrentLanguage the table is there after
  // one round, and the font it names has arrived by the third; the tests choose their counts by
  // that.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Catalog::Instance().Tick();
      engine.RunFrame(0.02f);
    }
  }
  // A fallback is passed, so the optional holds a value with or without a table, and "(fallback)"
  // in a test means that the lookup failed.
  static std::string Hello() { return LanguageService::GetStringByKey("hello", "(fallback)").value(); }
  static std::string FontName() {
    const auto& font = LanguageService::Instance().CurrentFont();
    return font ? font->name() : "none";
  }
  static bool Logged(const LogCapture& log, const std::string& part) {
    for (const auto& entry : log.Entries()) {
      if (entry.message.find(part) != std::string::npos) return true;
    }
    return false;
  }

  app::test::TempFolder folder;
  std::vector<std::string> addresses;
  platform::engine::Engine engine;
  LanguageService& service = LanguageService::Instance();
};

TEST_F(LanguageServiceTest, LookupsBeforeALanguageWhileItLoadsAndAfterItArrives) {
  LogCapture log;
  EXPECT_EQ(Hello(), "(fallback)");
  EXPECT_EQ(service.GetVlaue("hello"), nullptr);
  EXPECT_TRUE(Logged(log, LanguageService::kNoLanguageWarning));
  EXPECT_EQ(log.Entries().front().type, platform::engine::LogType::Warning);
  // This call merely asks for the file. Until a tick delivers it, lookups behave as they do for an
  // absent key.
  service.SetCurrentLanguage("en");
  EXPECT_EQ(Hello(), "(fallback)") << "still loading";
  EXPECT_FALSE(LanguageService::IsExistStringByKey("hello"));
  Frames(1);
  EXPECT_EQ(Hello(), "Hello");
  EXPECT_TRUE(LanguageService::IsExistStringByKey("hello"));
  EXPECT_EQ(LanguageService::GetStringByKey("absent", "(fallback)"), "(fallback)");
  // Without a fallback an absent key gives nullopt, not an empty text, so a caller can tell it
  // from a key whose text is empty.
  EXPECT_EQ(LanguageService::GetStringByKey("absent"), std::nullopt);
  service.SetCurrentLanguage(std::nullopt);
  EXPECT_EQ(Hello(), "(fallback)");
}

TEST_F(LanguageServiceTest, TheFirstFontStaysWhateverLaterLanguagesName) {
  service.SetCurrentLanguage("en");
  Frames(3);
  EXPECT_EQ(FontName(), "En");
  EXPECT_TRUE(service.fontLoadedDone());
  service.SetCurrentLanguage("zh");
  Frames(3);
  EXPECT_EQ(Hello(), "你好");
  EXPECT_EQ(FontName(), "En") << "zh names another font";
  // Moving to zh dropped the en table, so going back costs another load and one round of
  // fallbacks. The font is not dropped along with the table.
  service.SetCurrentLanguage("en");
  EXPECT_EQ(Hello(), "(fallback)") << "the dropped table is read again";
  Frames(1);
  EXPECT_EQ(Hello(), "Hello");
}

TEST_F(LanguageServiceTest, OnlyTheLastWaiterIsCalledOnceTheFontStepFinishes) {
  std::vector<std::string> called;
  service.SetCurrentLanguage("en");
  service.WaitFontLoaded([&] { called.push_back("first"); });
  // There is room for one waiter: this call replaces the first callback, which is then not called
  // at all.
  service.WaitFontLoaded([&] { called.push_back("second"); });
  Frames(1);
  EXPECT_TRUE(called.empty()) << "the table is here, the font is not yet";
  Frames(2);
  EXPECT_EQ(called, std::vector<std::string>{"second"});
  service.WaitFontLoaded([&] { called.push_back("late"); });
  EXPECT_EQ(called, (std::vector<std::string>{"second", "late"})) << "at once once finished";
}

// A failed font has to end the step as a loaded one does, or whoever waits for it would wait
// forever. As no font is held afterwards, the next language's font is still taken, unlike the case
// where a first font is already in place.
TEST_F(LanguageServiceTest, AFontThatFailsFinishesTheStepAndALaterLanguageTriesAgain) {
  LogCapture log;
  bool answered = false;
  service.SetCurrentLanguage("de");
  service.WaitFontLoaded([&] { answered = true; });
  Frames(3);
  EXPECT_TRUE(answered) << "the waiter hears back without a font";
  EXPECT_EQ(FontName(), "none");
  EXPECT_TRUE(Logged(log, "Assets/ResourcesAb/Fonts/Broken.ttf"));
  EXPECT_EQ(Hello(), "Hallo");
  service.SetCurrentLanguage("zh");
  Frames(3);
  EXPECT_EQ(FontName(), "Zh");
}

TEST_F(LanguageServiceTest, ALanguageWithoutAFontFinishesAtOnce) {
  bool answered = false;
  service.SetCurrentLanguage("plain");
  service.WaitFontLoaded([&] { answered = true; });
  // The table names no FontPath, so the step ends in the very round that delivers the table, with
  // no further rounds for a font.
  Frames(1);
  EXPECT_TRUE(answered);
  EXPECT_EQ(FontName(), "none");
}

TEST_F(LanguageServiceTest, SettingTheCurrentLanguageAgainChangesNothing) {
  service.SetCurrentLanguage("en");
  Frames(1);
  // The pending count is compared before and after the second call, so a repeated request would
  // show even though the text still reads the same.
  const std::size_t live = Catalog::Instance().PendingCount();
  service.SetCurrentLanguage("en");
  EXPECT_EQ(Hello(), "Hello") << "the table is kept";
  EXPECT_EQ(Catalog::Instance().PendingCount(), live) << "and not asked for again";
}

TEST_F(LanguageServiceTest, ARefusedFileIsLoggedWithItsNameAndOffsetAndLeavesNoTable) {
  LogCapture log;
  service.SetCurrentLanguage("bad");
  Frames(2);
  EXPECT_EQ(Hello(), "(fallback)");
  EXPECT_TRUE(Logged(log, "\"Config/Localization/text_bad.bytes\" refused: wire type 7 at byte 10"));
  // No such file was written, so the catalog does not list it. This failure comes from the load
  // and names the full address, whereas the refusal above comes from the decoder.
  service.SetCurrentLanguage("missing");
  Frames(2);
  EXPECT_EQ(Hello(), "(fallback)");
  EXPECT_TRUE(Logged(log, "Assets/Config/Localization/text_missing.bytes"));
}

TEST_F(LanguageServiceTest, ClearDropsTheTableAndTheWaiterButKeepsTheFont) {
  service.SetCurrentLanguage("en");
  Frames(3);
  bool called = false;
  service.Clear();
  EXPECT_FALSE(service.fontLoadedDone());
  // Clear has taken back the finished state, so this waiter is stored and not called at once as it
  // would be after a finished step. The second Clear then has a waiter to drop.
  service.WaitFontLoaded([&] { called = true; });
  service.Clear();
  Frames(2);
  EXPECT_FALSE(called);
  EXPECT_EQ(Hello(), "(fallback)") << "not requested again by Clear";
  EXPECT_EQ(service.CurrentLanguage(), std::optional<std::string>("en"));
  EXPECT_EQ(FontName(), "En");
}

TEST_F(LanguageServiceTest, JsonContentAndAnotherFolder) {
  // Hands the content to the service directly, bypassing the catalog, so the table is held before
  // its language is chosen and no round is needed.
  service.OnContentLoaded(R"({"hello": "json", "n": 3})", res::ContentLoader::ContentType::Json, "text_js", "js");
  service.SetCurrentLanguage("js");
  EXPECT_EQ(Hello(), "json") << "a held table becomes current at once";
  EXPECT_FALSE(LanguageService::IsExistStringByKey("n"));
  // The delegate is static and would outlive this test, so it is set back to nullptr at the end;
  // while it is set, its result replaces "Config" in the path.
  LanguageService::GetLoadPathDelegate = [] { return std::string("Other"); };
  EXPECT_EQ(LanguageService::LanguageFilePath("en"), "Other/Localization/text_en.bytes");
  service.SetCurrentLanguage("en");
  Frames(1);
  EXPECT_EQ(Hello(), "elsewhere");
  LanguageService::GetLoadPathDelegate = nullptr;
  EXPECT_EQ(LanguageService::LanguageFilePath("en"), "Config/Localization/text_en.bytes");
}

TEST_F(LanguageServiceTest, TheChangeEventComesFromItsRaisersOnly) {
  std::vector<std::string> heard;
  // Setting a language does not raise the event; whoever calls Invoke does. The token is what
  // Remove needs to take this one listener off again.
  const int token = LanguageService::OnLanguageChangeDelegate.Add([&](const std::string& id) { heard.push_back(id); });
  service.SetCurrentLanguage("en");
  Frames(3);
  EXPECT_TRUE(heard.empty());
  LanguageService::OnLanguageChangeDelegate.Invoke("en");
  LanguageService::OnLanguageChangeDelegate.Remove(token);
  LanguageService::OnLanguageChangeDelegate.Invoke("zh");
  EXPECT_EQ(heard, std::vector<std::string>{"en"});
}

}  // namespace
}  // namespace ui
