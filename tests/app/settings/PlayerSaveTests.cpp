/*
 * Tests PlayerSave, a process-wide store of named values kept as an XML property list in
 * UserData.dat. The file is loaded on first use after the data path is set, and each change writes
 * the whole file again, so setting the same path once more acts as a restart. The tests compare
 * the written bytes, reload them, and feed the reader damaged files. They also break off the write
 * at different points to show that either the old or the new file remains.
 */
#include "app/settings/PlayerSave.h"

#include <gtest/gtest.h>

#include "app/settings/AtomicFile.h"
#include "support/TempFolder.h"
#include "platform/engine/Debug.h"

namespace app {
namespace {

using platform::engine::LogCapture;
using test::ReadText;
using test::TempFolder;
using test::WriteText;

// Compared byte for byte in the expected files and also put in front of the hand-written inputs,
// so a change to the writer's header or line ends shows up here.
constexpr const char* kHeader = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<plist version=\"1.0\">\n";

class PlayerSaveTest : public ::testing::Test {
 protected:
  // The store is static and would otherwise carry one test's values into the next.
  void SetUp() override { Restart(); }
  // Clears an interruption that was armed but not used up, so it cannot strike the first write of
  // a later test.
  void TearDown() override { AtomicFile::InterruptNextWrite(std::nullopt); }

  // What a new run of the program sees: nothing loaded yet.
  void Restart() { PlayerSaveInAndroid::SetPersistentDataPath(folder.path()); }
  std::filesystem::path File() const { return folder.path() / "UserData.dat"; }
  // Where the original bytes go when a file with errors is about to be overwritten.
  std::filesystem::path DamagedCopy() const { return folder.path() / "UserData.dat.damaged"; }

  TempFolder folder;
};

TEST_F(PlayerSaveTest, OneIntegerGivesTheGoldenFile) {
  PlayerSave::SetInt("MUSIC_MUTE", 1);
  // No call to Save is needed: SetInt has already written the file. The text ends right after the
  // closing tag, without a final newline.
  EXPECT_EQ(ReadText(File()), std::string(kHeader) +
                                  "  <dict>\n"
                                  "    <key>MUSIC_MUTE</key>\n"
                                  "    <integer>1</integer>\n"
                                  "  </dict>\n"
                                  "</plist>");
}

TEST_F(PlayerSaveTest, EveryStoredKindIsWrittenAndReadBackExactly) {
  PlayerSave::SetFloat("SFX_VOLUME", 0.5f);
  PlayerSave::SetInt("MUSIC_MUTE", -3);
  // The carriage return must be written as a character reference, because an XML reader turns a
  // bare CR LF pair into a single LF and the text would come back changed.
  PlayerSave::SetString("Language", "fr & <en>\r\n");
  PlayerSave::SetString("ResVersion", std::nullopt);
  // 0.1f widened to double is 0.10000000149011612, and the file holds those digits. Narrowing them
  // on reading gives exactly the same float.
  PlayerSave::SetFloat("MUSIC_VOLUME", 0.1f);
  PlayerSave::SetInt("MUSIC_MUTE", 7);  // replaced in place, order kept
  const std::string golden = std::string(kHeader) +
                             "  <dict>\n"
                             "    <key>SFX_VOLUME</key>\n"
                             "    <real>0.5</real>\n"
                             "    <key>MUSIC_MUTE</key>\n"
                             "    <integer>7</integer>\n"
                             "    <key>Language</key>\n"
                             "    <string>fr &amp; &lt;en&gt;&#13;\n</string>\n"
                             "    <key>ResVersion</key>\n"
                             "    <string />\n"
                             "    <key>MUSIC_VOLUME</key>\n"
                             "    <real>0.10000000149011612</real>\n"
                             "  </dict>\n"
                             "</plist>";
  EXPECT_EQ(ReadText(File()), golden);
  // Before the restart the stored null is still a null. The file has only an empty string element
  // for it, so after the restart the same key reads as "".
  EXPECT_EQ(PlayerSave::GetString("ResVersion", "dflt"), std::nullopt);

  Restart();
  EXPECT_EQ(PlayerSave::GetFloat("SFX_VOLUME", 1), 0.5f);
  EXPECT_EQ(PlayerSave::GetFloat("MUSIC_VOLUME", 1), 0.1f);
  EXPECT_EQ(PlayerSave::GetInt("MUSIC_MUTE", 0), 7);
  EXPECT_EQ(PlayerSave::GetString("Language", ""), "fr & <en>\r\n");
  EXPECT_EQ(PlayerSave::GetString("ResVersion", "dflt"), "");
  EXPECT_TRUE(PlayerSave::HasKey("ResVersion"));
  EXPECT_EQ(PlayerSave::GetString("Missing", ""), "");
  EXPECT_EQ(PlayerSave::GetInt("Missing", 42), 42);

  // Saving values that came from the file must reproduce the same bytes, so reading and writing
  // lose nothing here.
  PlayerSave::Save();
  EXPECT_EQ(ReadText(File()), golden);
}

TEST_F(PlayerSaveTest, WrongGetterRaisesAndFloatsConvert) {
  PlayerSave::SetFloat("SFX_VOLUME", 0.5f);
  PlayerSave::SetInt("MUSIC_MUTE", 1);
  PlayerSave::SetString("Text", " 1,250.5 ");
  PlayerSave::SetString("Word", "loud");
  PlayerSave::SetString("None", std::nullopt);
  // GetInt does not convert: a float and a text both raise, and a stored null raises an error type
  // of its own.
  EXPECT_THROW(PlayerSave::GetInt("SFX_VOLUME", 0), InvalidCastError);
  EXPECT_THROW(PlayerSave::GetInt("Text", 0), InvalidCastError);
  EXPECT_THROW(PlayerSave::GetInt("None", 0), MissingValueError);
  EXPECT_THROW(PlayerSave::GetString("MUSIC_MUTE", ""), InvalidCastError);
  EXPECT_THROW(PlayerSave::GetFloat("Word", 0), InvalidCastError);
  // GetFloat is the lenient getter. It accepts an integer and parses text after trimming it and
  // dropping the grouping comma, so " 1,250.5 " gives 1250.5; only unreadable text raises.
  EXPECT_EQ(PlayerSave::GetFloat("MUSIC_MUTE", 0), 1.0f);
  EXPECT_EQ(PlayerSave::GetFloat("Text", 0), 1250.5f);
  // A stored null converts to 0. The fallback of 9 is for a missing key, and this key exists.
  EXPECT_EQ(PlayerSave::GetFloat("None", 9), 0.0f);
}

TEST_F(PlayerSaveTest, DeletesRewriteTheFile) {
  // Deleting a key that is not there still writes, and so creates the file with an empty dict.
  PlayerSave::DeleteKey("absent");
  const std::string empty = std::string(kHeader) + "  <dict />\n</plist>";
  EXPECT_EQ(ReadText(File()), empty);
  PlayerSave::SetInt("a", 1);
  PlayerSave::SetInt("b", 2);
  PlayerSave::DeleteKey("a");
  EXPECT_FALSE(PlayerSave::HasKey("a"));
  EXPECT_EQ(PlayerSave::GetInt("b", 0), 2);
  PlayerSave::DeleteAll();
  EXPECT_EQ(ReadText(File()), empty);
  EXPECT_FALSE(PlayerSave::HasKey("b"));
}

TEST_F(PlayerSaveTest, SaveFirstWritesTheSameContentBack) {
  // Holds kinds that no setter used in these tests can store, such as arrays, dates, data and
  // nested dicts. The program must carry them through unchanged, down to the spelling of the real
  // and the fraction in the date.
  const std::string file = std::string(kHeader) +
                           "  <dict>\n"
                           "    <key>flags</key>\n"
                           "    <array>\n"
                           "      <true />\n"
                           "      <false />\n"
                           "      <real>-2.5E-08</real>\n"
                           "    </array>\n"
                           "    <key>when</key>\n"
                           "    <date>2024-02-29T23:59:58.25Z</date>\n"
                           "    <key>blob</key>\n"
                           "    <data>AAEC/w==</data>\n"
                           "    <key>nested</key>\n"
                           "    <dict>\n"
                           "      <key>x</key>\n"
                           "      <integer>2147483647</integer>\n"
                           "      <key>empty</key>\n"
                           "      <array />\n"
                           "    </dict>\n"
                           "  </dict>\n"
                           "</plist>";
  WriteText(File(), file);
  // The first call on a store that has not been loaded. Save has to read the file before writing,
  // or it would replace it with an empty dict.
  PlayerSave::Save();
  EXPECT_EQ(ReadText(File()), file);
  EXPECT_FALSE(std::filesystem::exists(DamagedCopy()));
}

TEST_F(PlayerSaveTest, ZeroByteFileIsAnEmptyStoreWithoutError) {
  // A file of no bytes is treated like a missing one: nothing is logged and no copy is set aside,
  // while other unreadable content gets both.
  WriteText(File(), "");
  LogCapture capture;
  EXPECT_FALSE(PlayerSave::HasKey("x"));
  PlayerSave::SetInt("x", 1);
  EXPECT_TRUE(capture.Entries().empty());
  EXPECT_FALSE(std::filesystem::exists(DamagedCopy()));
}

// Every reader error: logged, the bad entry skipped, the others kept, and the
// file copied aside before the first write over it.
TEST_F(PlayerSaveTest, ReaderErrorsSkipTheBadEntryAndKeepACopy) {
  struct Case {
    const char* what;
    std::string dict;
    std::string error;
    // False for the cases where the document as a whole is rejected and no entry can be kept.
    bool goodSurvives;
  };
  const std::string good = "<key>good</key><integer>5</integer>";
  // The good entry stands after the bad one where the case allows it, so the reader must carry on
  // past the error to find it. With a duplicate key the first value stays, giving 5 and not 6.
  // 2147483648 is one more than the largest 32-bit integer. An error inside a nested dict drops
  // the whole outer entry, which the message names.
  const Case cases[] = {
      {"unsupported node", "<dict><key>bad</key><foo/>" + good + "</dict></plist>", "Plist Node `foo' is not supported", true},
      {"odd child count", "<dict>" + good + "<key>bad</key></dict></plist>",
       "Dictionary elements must have an even number of child nodes", true},
      {"value where a key is expected", "<dict><integer>1</integer><integer>2</integer>" + good + "</dict></plist>", "expected a key node", true},
      {"duplicate key", "<dict>" + good + "<key>good</key><integer>6</integer></dict></plist>", "duplicate key `good'", true},
      {"integer that does not parse", "<dict><key>bad</key><integer>1.5</integer>" + good + "</dict></plist>",
       "cannot read `1.5' as an integer", true},
      {"integer out of range", "<dict><key>bad</key><integer>2147483648</integer>" + good + "</dict></plist>",
       "cannot read `2147483648' as an integer", true},
      {"real that does not parse", "<dict><key>bad</key><real>0,5</real>" + good + "</dict></plist>",
       "cannot read `0,5' as a real", true},
      {"bad nested dict", "<dict><key>bad</key><dict><key>k</key></dict>" + good + "</dict></plist>",
       "Dictionary elements must have an even number of child nodes; entry `bad' skipped", true},
      {"bad date", "<dict><key>bad</key><date>yesterday</date>" + good + "</dict></plist>", "cannot read `yesterday' as a date",
       true},
      {"bad data", "<dict><key>bad</key><data>@@@</data>" + good + "</dict></plist>", "invalid Base64 text", true},
      {"root value not a dict", "<array>" + good + "</array></plist>", "the root value is not a \"dict\"", false},
      {"truncated file", "<dict>" + good, "not a well-formed XML document", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = std::string(kHeader) + c.dict;
    WriteText(File(), text);
    // Removes the copy left by the previous case, so the comparison further down sees the one made
    // in this round.
    std::filesystem::remove(DamagedCopy());
    Restart();
    // Loading waits for the first read after the restart, so the capture is in place before the
    // errors are logged.
    LogCapture capture;
    EXPECT_EQ(PlayerSave::GetInt("good", 0), c.goodSurvives ? 5 : 0);
    EXPECT_FALSE(PlayerSave::HasKey("bad"));
    auto entries = capture.Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].type, platform::engine::LogType::Error);
    EXPECT_NE(entries[0].message.find(c.error), std::string::npos) << entries[0].message;
    EXPECT_NE(entries[0].message.find("UserData.dat"), std::string::npos) << entries[0].message;

    // This is the first write since the load, and the damaged text has to be copied before it is
    // replaced.
    PlayerSave::SetInt("after", 1);
    EXPECT_EQ(ReadText(DamagedCopy()), text);
    Restart();
    EXPECT_EQ(PlayerSave::GetInt("after", 0), 1);
    // The good value now comes from the rewritten file, so what was rescued has really been saved.
    EXPECT_EQ(PlayerSave::GetInt("good", 0), c.goodSurvives ? 5 : 0);
  }
}

// A file nested past the cap is damaged as a whole: kept aside, the store empty.
TEST_F(PlayerSaveTest, NestingPastTheCapCountsAsDamaged) {
  // The root "dict" is one level, the innermost value another.
  auto nested = [](size_t levels) {
    std::string arrays;
    // Starts at 2 because the dict and the innermost value are already two levels. For 3 levels
    // the loop runs once and puts one array between them.
    for (size_t i = 2; i < levels; ++i) arrays += "<array>";
    arrays += "<true />";
    for (size_t i = 2; i < levels; ++i) arrays += "</array>";
    return std::string(kHeader) + "<dict><key>good</key><integer>5</integer><key>deep</key>" + arrays +
           "</dict></plist>";
  };
  // The first two rows sit on either side of the limit, so a check that is off by one fails. The
  // last shows that the refusal still holds far beyond it.
  const struct {
    size_t levels;
    bool loads;
  } cases[] = {{kMaxPlistDepth, true}, {kMaxPlistDepth + 1, false}, {20000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    const std::string text = nested(c.levels);
    WriteText(File(), text);
    std::filesystem::remove(DamagedCopy());
    Restart();
    LogCapture capture;
    // The good entry lies at the first level, ahead of the deep one, and is still lost: excess
    // depth rejects the whole file, unlike a single bad entry.
    EXPECT_EQ(PlayerSave::GetInt("good", 0), c.loads ? 5 : 0);
    EXPECT_EQ(PlayerSave::HasKey("deep"), c.loads);
    EXPECT_EQ(capture.Entries().empty(), c.loads);
    // Any write triggers the copy, even one that changes no value. For the file that loads, the
    // same call must leave no copy.
    PlayerSave::Save();
    EXPECT_EQ(std::filesystem::exists(DamagedCopy()), !c.loads);
    if (!c.loads) {
      EXPECT_EQ(ReadText(DamagedCopy()), text);
    }
  }
}

TEST_F(PlayerSaveTest, TextTheFileCannotHoldIsRefusedAndChangesNothing) {
  PlayerSave::SetString("Language", "en");
  const std::string before = ReadText(File());
  // XML 1.0 has no way to hold the character 1, not even as a reference. The letter z also ends
  // the escape; a letter from a to f would be read as part of the number.
  EXPECT_THROW(PlayerSave::SetString("Language", std::string("a\x01z")), PlistError);
  // These two bytes are not valid UTF-8.
  EXPECT_THROW(PlayerSave::SetString("Name", std::string("\xff\xfe")), PlistError);
  EXPECT_THROW(PlayerSave::SetInt(std::string("k\x02"), 1), PlistError);
  // The text is checked before the store or the file is touched, so the old value stays, the
  // refused name does not appear and the bytes are the same.
  EXPECT_EQ(PlayerSave::GetString("Language", ""), "en");
  EXPECT_FALSE(PlayerSave::HasKey("Name"));
  EXPECT_EQ(ReadText(File()), before);
  PlayerSave::SetString("Language", "日本語");
  Restart();
  EXPECT_EQ(PlayerSave::GetString("Language", ""), "日本語");
}

TEST_F(PlayerSaveTest, FailedWriteRaisesAndLeavesNothingBehind) {
  PlayerSave::SetInt("a", 1);
  // A folder where the file should go makes its replacement fail.
  std::filesystem::remove(File());
  // The folder is not empty, so renaming a file onto it cannot succeed.
  std::filesystem::create_directories(folder.path() / "UserData.dat" / "inside");
  EXPECT_THROW(PlayerSave::SetInt("a", 2), FileWriteError);
  // The new value stays in memory although writing it failed. Refused text is different: there the
  // store keeps the old value.
  EXPECT_EQ(PlayerSave::GetInt("a", 0), 2);
  std::vector<std::filesystem::path> left(std::filesystem::recursive_directory_iterator(folder.path()), {});
  // The two entries are the blocking folder and the one inside it, so the temporary file has been
  // removed again.
  EXPECT_EQ(left.size(), 2u) << ::testing::PrintToString(left);
}

// A link planted at the temporary file's old fixed name cannot take the write.
TEST_F(PlayerSaveTest, ALinkPlantedAtTheTemporaryNameIsLeftUntouched) {
  test::TempFolder elsewhere;
  const auto target = elsewhere.path() / "victim.txt";
  WriteText(target, "victim");
  std::filesystem::create_symlink(target, folder.path() / "UserData.dat.tmp");
  PlayerSave::SetInt("a", 1);
  // Writing through the link would have changed the target. Both the target and the link must be
  // as they were, while the save itself still succeeds.
  EXPECT_EQ(ReadText(target), "victim");
  EXPECT_EQ(std::filesystem::read_symlink(folder.path() / "UserData.dat.tmp"), target);
  Restart();
  EXPECT_EQ(PlayerSave::GetInt("a", 0), 1);
}

// A write stopped at any point leaves the old file or the complete new one.
TEST_F(PlayerSaveTest, InterruptedWriteNeverTearsTheFile) {
  PlayerSave::SetInt("MUSIC_MUTE", 0);
  PlayerSave::SetFloat("MUSIC_VOLUME", 0.25f);
  const std::string oldText = ReadText(File());
  PlayerSave::SetString("Language", "fr");
  const std::string newText = ReadText(File());
  // Deleting the added key brings the file back to the old text, the state from which each round
  // starts.
  PlayerSave::DeleteKey("Language");

  using Stage = WriteInterruption::Stage;
  std::vector<WriteInterruption> points;
  // Stops the write after each possible number of bytes. The last count equals the full length,
  // where the temporary file is complete but has not yet replaced the real one.
  for (size_t n = 0; n <= newText.size(); ++n) points.push_back({Stage::WritingTemp, n});
  points.push_back({Stage::BeforeRename, 0});
  points.push_back({Stage::AfterRename, 0});
  for (const auto& point : points) {
    SCOPED_TRACE(::testing::Message() << "stage " << static_cast<int>(point.stage) << " bytes " << point.bytes);
    Restart();
    // An assertion that ends the test, because the comparisons below mean nothing if the previous
    // round did not restore the old text.
    ASSERT_EQ(ReadText(File()), oldText);
    // Armed after the restart and just before the one write it should hit.
    AtomicFile::InterruptNextWrite(point);
    EXPECT_THROW(PlayerSave::SetString("Language", "fr"), SimulatedCrash);

    // Drops what the broken-off call left in memory, so the checks see only what is on disk.
    Restart();
    const std::string seen = ReadText(File());
    // The rename is the moment of change: up to it a reader finds the old file, after it the new
    // one.
    const bool isNew = point.stage == Stage::AfterRename;
    EXPECT_EQ(seen, isNew ? newText : oldText);
    EXPECT_EQ(PlayerSave::GetString("Language", "none"), isNew ? "fr" : "none");
    EXPECT_EQ(PlayerSave::GetFloat("MUSIC_VOLUME", 0), 0.25f);
    // The next start writes normally over whatever the crash left behind.
    PlayerSave::DeleteKey("Language");
  }
}

TEST_F(PlayerSaveTest, UnsetFolderIsAProgrammingError) {
  PlayerSaveInAndroid::SetPersistentDataPath({});
  // Setting the empty path is accepted; the error comes with the first access, when the file has
  // to be located.
  EXPECT_THROW(PlayerSave::HasKey("x"), std::logic_error);
}

}  // namespace
}  // namespace app
