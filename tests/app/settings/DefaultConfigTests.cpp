/*
 * Exercises the typed reads of DefaultConfig against small JSON documents, then against the
 * content folder the client ships with. Building a DefaultConfig on an opened Catalog only
 * requests the document; the first read finishes the load and parses it. A read walks a path of
 * keys and gives the caller's fallback when the path ends in nothing, 0 for text that is no
 * number, and a JsonError for a value of the wrong kind. The language reads also consult
 * PlayerSave, whose state is shared by the whole process, so tests that depend on it first point
 * it at an empty folder.
 */
#include "app/settings/DefaultConfig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "app/settings/PlayerSave.h"
#include "support/TempFolder.h"
#include "platform/engine/Debug.h"

namespace app {
namespace {

using platform::content::Catalog;
using platform::engine::LogCapture;
using platform::engine::LogType;
using test::TempFolder;
using test::WriteText;

// A content folder holding only the settings document, and a store with nothing in it.
class DefaultConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The catalog lists a single address, and the helper that writes the document must use the
    // same path under the content folder, or the listed asset has no file behind it.
    WriteText(content.path() / "catalog.json",
              R"({"assets": [{"address": "Assets/Config/DefaultConfig.json", "labels": ["config"]}]})");
    // A language saved by an earlier test would win over the document's own default, so each test
    // starts from a store in a fresh folder.
    PlayerSaveInAndroid::SetPersistentDataPath(data.path());
  }

  // Writes the document, opens the catalog again and builds a new config over it. The old config
  // is destroyed here, so a reference returned by an earlier call must not be used after the next
  // one.
  DefaultConfig& Load(const std::string& document) {
    WriteText(content.path() / "Assets/Config/DefaultConfig.json", document);
    catalog.Open(content.path());
    config = std::make_unique<DefaultConfig>(catalog);
    return *config;
  }

  TempFolder content;
  TempFolder data;
  Catalog catalog;
  // Declared after the catalog it is built on, so it is destroyed first.
  std::unique_ptr<DefaultConfig> config;
};

TEST_F(DefaultConfigTest, IntReadsFallBackOnlyWhenAbsent) {
  struct Case {
    const char* document;
    std::int32_t expected;
  };
  // Text is trimmed and may carry a sign, so " -7 " reads as -7 and "+3" as 3. Text that is
  // present but unusable gives 0 and not the fallback: "99999999999" is past 2147483647, the
  // largest 32-bit value. Only null and a missing key give the fallback of 127.
  const Case cases[] = {
      {R"({"LogLevel": 12})", 12},
      {R"({"LogLevel": "12"})", 12},
      {R"({"LogLevel": " -7 "})", -7},
      {R"({"LogLevel": "+3"})", 3},
      {R"({"LogLevel": "abc"})", 0},
      {R"({"LogLevel": "12.5"})", 0},
      {R"({"LogLevel": "99999999999"})", 0},
      {R"({"LogLevel": null})", 127},
      {R"({})", 127},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Load(c.document).GetInt(127, {"LogLevel"}), c.expected) << c.document;
  }
}

TEST_F(DefaultConfigTest, BoolLongAndFloatReads) {
  auto& config = Load(R"({
    "b1": true, "b2": " TRUE ", "b3": "yes", "b4": "False",
    "l1": 5000000000, "l2": 1048576, "l3": "-5000000000", "l4": "5e9",
    "o1": 0.5, "o2": 2, "o3": "0.5", "o4": "1,250.25", "o5": "0,5", "o6": "x", "o7": 1e40
  })");
  // True is accepted as a JSON boolean or as the word in any letter case with spaces around it.
  // Other text, such as "yes", is false without an error, and so is a missing key, since GetBool
  // takes no fallback.
  EXPECT_TRUE(config.GetBool({"b1"}));
  EXPECT_TRUE(config.GetBool({"b2"}));
  EXPECT_FALSE(config.GetBool({"b3"}));
  EXPECT_FALSE(config.GetBool({"b4"}));
  EXPECT_FALSE(config.GetBool({"absent"}));
  // 5000000000 does not fit in 32 bits, so this read and the negative one below show that the
  // value keeps its full width.
  EXPECT_EQ(config.GetLong(1, {"l1"}), 5000000000);
  EXPECT_EQ(config.GetLong(1, {"l2"}), 1048576);
  EXPECT_EQ(config.GetLong(1, {"l3"}), -5000000000);
  // Exponent notation is not integer text, so the result is 0 and not the fallback of 1.
  EXPECT_EQ(config.GetLong(1, {"l4"}), 0);
  EXPECT_EQ(config.GetLong(1048576, {"RequireFreeMemory"}), 1048576);
  EXPECT_EQ(config.GetFloat(1, {"o1"}), 0.5f);
  EXPECT_EQ(config.GetFloat(1, {"o2"}), 2.0f);
  EXPECT_EQ(config.GetFloat(1, {"o3"}), 0.5f);
  // The comma is dropped before parsing, which turns "1,250.25" into 1250.25.
  EXPECT_EQ(config.GetFloat(1, {"o4"}), 1250.25f);
  EXPECT_EQ(config.GetFloat(1, {"o5"}), 5.0f);  // "," only groups thousands
  EXPECT_EQ(config.GetFloat(1, {"o6"}), 0.0f);
  // 1e40 is a valid double but lies beyond the largest float, about 3.4e38. It narrows to infinity
  // and raises nothing, unlike an oversized integer.
  EXPECT_TRUE(std::isinf(config.GetFloat(1, {"o7"})));
  EXPECT_EQ(config.GetFloat(1, {"Orientation"}), 1.0f);
}

TEST_F(DefaultConfigTest, ValuesOfTheWrongKindRaiseTheReadersError) {
  auto& config = Load(R"({"n": 5, "big": 5000000000, "s": "text", "o": {"a": 1}, "arr": [1], "f": 1.5})");
  EXPECT_THROW(config.GetString("", {"n"}), JsonError);
  // A JSON number out of range raises, whereas the same digits as text would give 0. A fractional
  // number raises as well and is not cut down to 1.
  EXPECT_THROW(config.GetInt(0, {"big"}), JsonError);
  EXPECT_THROW(config.GetInt(0, {"f"}), JsonError);
  EXPECT_THROW(config.GetInt(0, {"o"}), JsonError);
  EXPECT_THROW(config.GetFloat(0, {"arr"}), JsonError);
  EXPECT_THROW(config.GetBool({"n"}), JsonError);
  // The path tries to step into a text value. That is an error, because only objects can be walked
  // through.
  EXPECT_THROW(config.GetInt(0, {"s", "deeper"}), JsonError);
  // The walk stops at the first missing name and gives the fallback, even though another key was
  // still to come.
  EXPECT_EQ(config.GetInt(9, {"o", "missing", "deeper"}), 9);
}

TEST_F(DefaultConfigTest, KeyPathsWalkObjects) {
  auto& config = Load(R"({"PreloadProcess": {"Crasheye": null}, "url": {"logReporter": ""}, "FirstLoadResAb": ["a", "b"]})");
  // An explicit null at the end of the path counts as absent, the same as the two names below that
  // the object does not hold.
  EXPECT_EQ(config.GetInt(1, {"PreloadProcess", "Crasheye"}), 1);
  EXPECT_EQ(config.GetInt(5, {"PreloadProcess", "TimerManager"}), 5);
  EXPECT_EQ(config.GetInt(35, {"PreloadProcess", "LuaManager"}), 35);
  EXPECT_EQ(config.GetLogReporterAddress(), "");
  // The document has no analytics entry, so this 1 is the method's own default.
  EXPECT_EQ(config.GetAnaltyicsSupportInfo(), 1);
  EXPECT_EQ(config.GetCrasheyeDevKey(), "");
  // An empty path stops before the first step and gives the root object itself.
  const nlohmann::json* whole = config.GetValue({});
  ASSERT_NE(whole, nullptr);
  EXPECT_TRUE(whole->contains("url"));
  const nlohmann::json* list = config.GetValue({"FirstLoadResAb"});
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->size(), 2u);
  EXPECT_EQ(config.GetValue({"Url"}), nullptr);  // names compare exactly
}

TEST_F(DefaultConfigTest, AnalyticsReadsTextAsAnInteger) {
  EXPECT_EQ(Load(R"({"analytics": {"sdks": "3"}})").GetAnaltyicsSupportInfo(), 3);
  // Text that is no number gives 0 here, not the 1 that stands for a missing entry.
  EXPECT_EQ(Load(R"({"analytics": {"sdks": "many"}})").GetAnaltyicsSupportInfo(), 0);
}

TEST_F(DefaultConfigTest, LanguageLabels) {
  // The raw strings need the json delimiter because the label ends in a bracket followed by a
  // quote, which would close a plain raw string early.
  auto& config = Load(R"json({
    "Localization": {"Default": "de"},
    "language": {"en": {"Label_UnZipRes": "checking ({0}%)"}, "de": {"Label_Confirm": "OK"}, "fr": {"Label_Confirm": "Valider"}}
  })json");
  EXPECT_EQ(config.GetDefaultLanName(), "de");
  EXPECT_EQ(config.GetLanString("Label_Confirm", "确定"), "OK");
  // The player's stored choice wins over the document's default, and the label lookup follows it
  // on the next read without a reload.
  PlayerSave::SetString("Language", "fr");
  EXPECT_EQ(config.GetDefaultLanName(), "fr");
  EXPECT_EQ(config.GetLanString("Label_Confirm", "确定"), "Valider");
  // A stored null leaves the key in place but counts as no choice, so the document's "de" applies
  // again.
  PlayerSave::SetString("Language", std::nullopt);
  EXPECT_EQ(config.GetDefaultLanName(), "de");

  auto& plain = Load(R"json({"language": {"en": {"Label_UnZipRes": "checking ({0}%)"}}})json");
  PlayerSave::DeleteKey("Language");
  // With neither a stored language nor a Localization entry, the built-in "en" is used.
  EXPECT_EQ(plain.GetDefaultLanName(), "en");
  EXPECT_EQ(plain.GetLanString("Label_UnZipRes", ""), "checking ({0}%)");
  // The language exists but lacks this label, so the caller's text comes back.
  EXPECT_EQ(plain.GetLanString("Label_Confirm", "确定"), "确定");
}

TEST_F(DefaultConfigTest, LoadsThroughTheCatalogAndLogsTheSteps) {
  WriteText(content.path() / "Assets/Config/DefaultConfig.json", R"({"LogLevel": 4})");
  catalog.Open(content.path());
  // Capturing has to start before the config is built, so that lines logged while the load is
  // requested are included.
  LogCapture capture;
  DefaultConfig config(catalog);
  // The load is still pending after construction; the read below completes it.
  EXPECT_EQ(catalog.PendingCount(), 1u);
  EXPECT_EQ(config.GetInt(127, {"LogLevel"}), 4);
  EXPECT_EQ(config.GetInt(127, {"LogLevel"}), 4);
  std::vector<std::string> lines;
  for (const auto& e : capture.Entries()) lines.push_back(e.message);
  // Two reads leave one set of lines, so the parsed document is kept and the second read does not
  // load again.
  EXPECT_EQ(lines, (std::vector<std::string>{"xxxxxx LoadFile 1", "xxxxxx LoadFile 3", "xxxxxx LoadFile 2"}));
}

TEST_F(DefaultConfigTest, MissingDocumentGivesDefaultsAndReportsAtEveryRead) {
  catalog.Open(content.path());
  // The failure is planted before the config is built, because building it already requests the
  // load.
  catalog.InjectFailure(std::string(DefaultConfig::kAddress), "settings asset missing");
  DefaultConfig config(catalog);
  // Opened after construction, so the entries below come from the reads alone.
  LogCapture capture;
  EXPECT_EQ(config.GetInt(1, {"PreloadProcess", "Crasheye"}), 1);
  EXPECT_EQ(config.GetInt(5, {"PreloadProcess", "TimerManager"}), 5);
  EXPECT_EQ(config.GetInt(35, {"PreloadProcess", "LuaManager"}), 35);
  EXPECT_EQ(config.GetInt(127, {"LogLevel"}), 127);
  EXPECT_FALSE(config.GetBool({"x"}));
  EXPECT_EQ(config.GetAnaltyicsSupportInfo(), 1);
  EXPECT_EQ(config.GetLogReporterAddress(), "");
  auto entries = capture.Entries();
  // Seven reads with two entries each: the load error, then the note that there is no root. The
  // failure is therefore reported again at each read and not just once.
  ASSERT_EQ(entries.size(), 14u);
  for (size_t i = 0; i < entries.size(); i += 2) {
    EXPECT_EQ(entries[i].type, LogType::Error);
    EXPECT_EQ(entries[i].message, "settings asset missing");
    EXPECT_EQ(entries[i + 1].message, "m_rootNode is null");
  }
}

TEST_F(DefaultConfigTest, EmptyDocumentIsReportedAndRetried) {
  // Whitespace alone counts as an empty document. It is logged and answered with fallbacks, while
  // broken JSON raises.
  auto& config = Load("  \n");
  LogCapture capture;
  EXPECT_EQ(config.GetInt(127, {"LogLevel"}), 127);
  EXPECT_EQ(config.GetString("d", {"x"}), "d");
  std::vector<std::string> lines;
  for (const auto& e : capture.Entries()) lines.push_back(e.message);
  // The same three lines appear for both reads, so an empty result is not remembered and parsing
  // is tried again.
  EXPECT_EQ(lines, (std::vector<std::string>{"fail to Parse Default config json. ", "xxxxxx LoadFile 2", "m_rootNode is null",
                                             "fail to Parse Default config json. ", "xxxxxx LoadFile 2",
                                             "m_rootNode is null"}));
}

TEST_F(DefaultConfigTest, MalformedDocumentRaisesAtEveryRead) {
  auto& config = Load(R"({"LogLevel": )");
  EXPECT_THROW(config.GetInt(127, {"LogLevel"}), JsonError);
  // The second read raises too: a failed parse must not leave a state in which later reads quietly
  // give fallbacks.
  EXPECT_THROW(config.GetInt(127, {"LogLevel"}), JsonError);
}

TEST_F(DefaultConfigTest, ErrorsNameThePathOfTheKeyBeingRead) {
  // Each message is compared only by its beginning, since the parser's own detail follows the
  // address in the malformed case. Nested keys are joined with a slash, as in
  // PreloadProcess/Crasheye, and the whole path is named even when the walk already fails at the
  // root.
  const struct {
    const char* document;
    std::function<void(DefaultConfig&)> read;
    const char* message;
  } cases[] = {
      {R"({"LogLevel": )", [](DefaultConfig& c) { c.GetInt(127, {"LogLevel"}); },
       "the default setting LogLevel cannot be read: Assets/Config/DefaultConfig.json: "},
      {R"([1, 2])", [](DefaultConfig& c) { c.GetInt(1, {"PreloadProcess", "Crasheye"}); },
       "the default setting PreloadProcess/Crasheye runs through a JSON array, not an object"},
      {R"({"CrasheyeAndroidID": 5})", [](DefaultConfig& c) { c.GetString("", {"CrasheyeAndroidID"}); },
       "the default setting CrasheyeAndroidID is a JSON number, not text"},
      {R"({"PreloadProcess": {"LuaManager": {}}})", [](DefaultConfig& c) { c.GetInt(35, {"PreloadProcess", "LuaManager"}); },
       "the default setting PreloadProcess/LuaManager is a JSON object, not a 32-bit integer or text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    try {
      // Load sits inside the try block together with the read, so an error from either is checked.
      // An exception of another type escapes and fails the test.
      c.read(Load(c.document));
      ADD_FAILURE() << "no error";
    } catch (const JsonError& e) {
      EXPECT_THAT(e.what(), ::testing::StartsWith(c.message));
    }
  }
}

TEST(ShippedDefaultConfigTest, HoldsTheDocumentedDefaults) {
  // The empty save folder matters for the language checks at the end, because a stored language
  // would replace the document's default.
  TempFolder data;
  PlayerSaveInAndroid::SetPersistentDataPath(data.path());
  Catalog catalog;
  catalog.Open(CLIENT_CONTENT_DIR);
  DefaultConfig config(catalog);
  // Where a read takes a fallback, it differs from the expected value, such as 0 against 127 or 9
  // against 0. A key missing from the shipped document therefore fails the test and cannot pass by
  // falling back.
  EXPECT_EQ(config.GetFloat(0, {"Orientation"}), 1.0f);
  EXPECT_EQ(config.GetInt(0, {"PreloadProcess", "Crasheye"}), 1);
  EXPECT_EQ(config.GetInt(0, {"PreloadProcess", "TimerManager"}), 5);
  EXPECT_EQ(config.GetInt(0, {"PreloadProcess", "LuaManager"}), 35);
  EXPECT_EQ(config.GetInt(0, {"LogLevel"}), 127);
  EXPECT_EQ(config.GetString("x", {"CrasheyeAndroidID"}), "");
  EXPECT_EQ(config.GetInt(0, {"CrasheyeLogLines"}), 100);
  EXPECT_EQ(config.GetString("", {"CrasheyeLogFilter"}), "Engine:I *:S");
  EXPECT_EQ(config.GetLong(0, {"RequireFreeMemory"}), 1048576);
  EXPECT_EQ(config.GetInt(9, {"AssetBundleDelay"}), 0);
  EXPECT_EQ(config.GetString("", {"MissPngDefaultFile"}), "Assets/ResourcesAb/Textures/UI/Kv_bg/misspng.png");
  EXPECT_EQ(config.GetLogReporterAddress(), "");
  EXPECT_EQ(config.GetAnaltyicsSupportInfo(), 1);
  // Only the length is checked, not the value.
  EXPECT_EQ(config.GetCrasheyeDevKey().size(), 8u);
  EXPECT_EQ(config.GetDefaultLanName(), "en");
  EXPECT_EQ(config.GetLanString("Label_UnZipRes", ""), "Resource checking...({0}%)");
  EXPECT_EQ(config.GetLanString("Label_RequireFreeMemory", "x"), "Not enough storage: {0} free, {1} needed");
  EXPECT_EQ(config.GetLanString("Label_Confirm", ""), "确定");
}

TEST(CheckInstallationTest, FreshStoreIsReadAgainUntilInstalled) {
  TempFolder data;
  PlayerSaveInAndroid::SetPersistentDataPath(data.path());
  EXPECT_FALSE(CheckInstallation::CheckInstalled());
  // A zero marker is not cached: a value stored meanwhile is seen.
  PlayerSave::SetInt("app_installed", 1);
  // The positive answer is cached from here on, which is why it survives the DeleteAll below.
  EXPECT_TRUE(CheckInstallation::CheckInstalled());
  PlayerSave::DeleteAll();
  EXPECT_TRUE(CheckInstallation::CheckInstalled());
  // The marker has to be written although the cached answer is already true. Resetting the data
  // path afterwards drops the loaded values, so the last check reads it from the file.
  CheckInstallation::SetInstalled();
  PlayerSaveInAndroid::SetPersistentDataPath(data.path());
  EXPECT_EQ(PlayerSave::GetInt("app_installed", 0), 1);
}

}  // namespace
}  // namespace app
