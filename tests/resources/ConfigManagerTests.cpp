// The table manager over real content files: the address map below the
// content folder, tables in both forms loaded through the catalog, and the
// faults of damaged table content.
#include "resources/ConfigManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SampleTables.pb.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "support/TempFolder.h"

namespace res {
namespace {

using platform::content::Catalog;
using platform::engine::Application;
using platform::engine::LogCapture;
using platform::engine::LogType;
using sample::tables::HeroConfig;
using sample::tables::ItemConfig;
using sample::tables::NoteConfig;
using Type = ContentLoader::ContentType;

// Frames a serialized message the way proto tables hold it: the size in four bytes, low byte
// first, then the message. A 300-byte message starts with 2c 01 00 00. The shift binds tighter
// than the mask, so n >> 8 & 0xff is the second byte.
std::string LengthPrefixed(const std::string& message) {
  const auto n = static_cast<std::uint32_t>(message.size());
  std::string out{char(n & 0xff), char(n >> 8 & 0xff), char(n >> 16 & 0xff), char(n >> 24 & 0xff)};
  return out + message;
}

std::string Hero(std::int32_t id, const std::string& name) {
  HeroConfig hero;
  hero.set_id(id);
  hero.set_name(name);
  hero.set_hp(100 + id);
  return LengthPrefixed(hero.SerializeAsString());
}

// A length with no message behind it, for damaged content. Negative values keep their bits, so -5
// becomes fb ff ff ff.
std::string RawLength(std::int32_t n) {
  const auto u = static_cast<std::uint32_t>(n);
  return {char(u & 0xff), char(u >> 8 & 0xff), char(u >> 16 & 0xff), char(u >> 24 & 0xff)};
}

// Points the application's paths at a temporary content folder, registers three record types and
// captures the log. A test writes the address map before it creates a ConfigManager, since the
// constructor reads it. A lookup queues a load in the catalog, and Catalog::Tick delivers it. The
// folder is the first member, so it is destroyed after the engine and the log.
class ConfigManagerTest : public ::testing::Test {
 protected:
  ConfigManagerTest() {
    hero = ConfigManager::RegisterRecordType<HeroConfig>();
    item = ConfigManager::RegisterRecordType<ItemConfig>();
    note = ConfigManager::RegisterRecordType<NoteConfig>();
    const std::string root = folder.path().string();
    Application::SetPaths({root, root + "/data", root, root + "/cache"});
    WriteTables({});
  }
  ~ConfigManagerTest() override {
    // Loads still queued are delivered while the temporary folder exists, because members are
    // destroyed after this body.
    Catalog::Instance().Tick();
    Application::SetPaths({});
  }

  void WriteAddressMap(const std::string& json) {
    app::test::WriteText(folder.path() / "Config/cfg/ConfigAddress.json", json);
  }
  // Tables under "Assets/Config/", listed in the catalog, which then opens.
  void WriteTables(const std::vector<std::pair<std::string, std::string>>& tables) {
    std::string list;
    for (const auto& [address, bytes] : tables) {
      app::test::WriteText(folder.path() / ("Assets/Config/" + address), bytes);
      list += std::string(list.empty() ? "" : ",") + R"({"address": "Assets/Config/)" + address + "\"}";
    }
    // The table files are on disk before the catalog opens, and a later call overwrites the list
    // of an earlier one.
    app::test::WriteText(folder.path() / "catalog.json", R"({"assets": [)" + list + "]}");
    Catalog::Instance().Open(folder.path());
  }
  bool Logged(LogType type, const std::string& text) const {
    for (const auto& entry : log.Entries())
      if (entry.type == type && entry.message.find(text) != std::string::npos) return true;
    return false;
  }
  // A missing record yields a marker text instead of a null to dereference. The lookup keeps its
  // side effect: for a type not yet loaded it queues a load.
  std::string HeroName(ConfigManager& manager, std::int32_t id) {
    const auto found = manager.GetConfigById<HeroConfig>(id);
    return found ? found->name() : "<none>";
  }

  app::test::TempFolder folder;
  platform::engine::Engine engine;
  LogCapture log;
  fw::TypeKey hero, item, note;
};

TEST_F(ConfigManagerTest, EachLookupBeforeTheContentArrivesStartsALoadThenEveryRecordIsFound) {
  WriteAddressMap(R"({"sample.tables.HeroConfig": "Battle/Heroes.bytes"})");
  WriteTables({{"Battle/Heroes.bytes", Hero(1, "Ana") + Hero(2, "Bo") + Hero(1, "Ana again") + Hero(7, "Cy")}});
  ConfigManager manager;
  // The mapped address gets Config/ in front, and the catalog lists it below Assets/, as
  // Assets/Config/Battle/Heroes.bytes.
  EXPECT_EQ(manager.GetResourceId(hero), "Config/Battle/Heroes.bytes");
  EXPECT_FALSE(manager.GetConfigById(hero, 1)) << "the first lookup always misses";
  EXPECT_EQ(Catalog::Instance().PendingCount(), 1u);
  EXPECT_FALSE(manager.GetConfigById(hero, 2));
  EXPECT_EQ(Catalog::Instance().PendingCount(), 2u) << "the type is marked only when a record is stored";
  Catalog::Instance().Tick();
  EXPECT_EQ(HeroName(manager, 1), "Ana again") << "a repeated ID replaces the earlier record";
  EXPECT_EQ(HeroName(manager, 2), "Bo");
  EXPECT_EQ(HeroName(manager, 7), "Cy");
  EXPECT_EQ(HeroName(manager, 3), "<none>");
  EXPECT_EQ(Catalog::Instance().PendingCount(), 0u) << "a loaded type answers misses without loading";
  const IndexableConfig record = manager.GetConfigById(hero, 7);
  ASSERT_TRUE(record);
  EXPECT_EQ(record.ID(), 7);
  EXPECT_EQ(record.As<ItemConfig>(), nullptr) << "a record of another type is none";
  // This check has to precede the ItemConfig lookup below, which has no address and would log the
  // warning itself.
  EXPECT_FALSE(Logged(LogType::Warning, "找不到配置的资源地址"));
  EXPECT_EQ(manager.GetConfigById<ItemConfig>(7), nullptr);
}

TEST_F(ConfigManagerTest, ATypeWithoutAddressIsLookedForAtItsDefaultNameWithAWarning) {
  WriteAddressMap("{}");
  ItemConfig sword;
  sword.set_id(4);
  sword.set_title("Sword");
  // The default name is the short type name behind WQB_, looked up below Assets/Config/ like a
  // mapped address.
  WriteTables({{"WQB_ItemConfig", LengthPrefixed(sword.SerializeAsString())}});
  ConfigManager manager;
  EXPECT_FALSE(manager.GetConfigById(item, 4));
  EXPECT_TRUE(Logged(LogType::Warning, "找不到配置的资源地址，请检查Assets/Config/config_address.asset:ItemConfig"));
  Catalog::Instance().Tick();
  const auto found = manager.GetConfigById<ItemConfig>(4);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->title(), "Sword");
}

TEST_F(ConfigManagerTest, AJsonAddressIsReadAsJsonThoughTheLoaderReportsProto) {
  // The upper-case extension shows that the suffix is matched without regard to case. The first
  // table is an array with a stray 5 that is passed over; the second starts with a byte order mark
  // and is an object whose member values are the records.
  WriteAddressMap(R"({"sample.tables.HeroConfig": "Heroes.JSON", "sample.tables.ItemConfig": "Items.json"})");
  WriteTables({{"Heroes.JSON", R"([{"ID": 3, "Name": "Dee", "Extra": true}, 5, {"ID": 4, "Name": "Ed"}])"},
               {"Items.json", "\xEF\xBB\xBF" R"({"b": {"ID": 9, "Title": "Bow"}, "a": {"ID": 9, "Title": "Axe"}})"}});
  ConfigManager manager;
  manager.GetConfigById(hero, 3);
  manager.GetConfigById(item, 9);
  Catalog::Instance().Tick();
  EXPECT_EQ(HeroName(manager, 3), "Dee") << "unknown fields are ignored";
  EXPECT_EQ(HeroName(manager, 4), "Ed");
  // Both members carry ID 9. In file order b comes before a, so Axe is stored last; an order
  // sorted by key would leave Bow.
  const auto found = manager.GetConfigById<ItemConfig>(9);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->title(), "Axe") << "member values in file order, a later record replacing an earlier";
}

TEST_F(ConfigManagerTest, AFailedLoadStoresNothingAndTheNextLookupLoadsAgain) {
  WriteAddressMap(R"({"sample.tables.HeroConfig": "Missing.bytes"})");
  WriteTables({});
  ConfigManager manager;
  manager.GetConfigById(hero, 1);
  Catalog::Instance().Tick();
  // A type marked as loaded answers misses without loading, so a failed load must leave it
  // unmarked or the table could not arrive later.
  EXPECT_FALSE(manager.contents().HasLoadedMode(hero));
  manager.GetConfigById(hero, 1);
  EXPECT_EQ(Catalog::Instance().PendingCount(), 1u);
}

// Damaged content: the records before the fault stay, the rest is refused
// and logged.
TEST_F(ConfigManagerTest, DamagedProtoContentKeepsTheRecordsBeforeTheFault) {
  const std::string good = Hero(1, "Ana") + Hero(2, "Bo");
  const std::string next = Hero(3, "Cy");
  // Reading ends at the fault, so Cy is lost even where its bytes are intact, as behind the length
  // -5. The undecodable record has a correct length of 3, but its bytes are an unfinished varint.
  struct Row {
    const char* fault;
    std::string content;
  } rows[] = {
      {"cut mid-record", good + next.substr(0, next.size() - 2)},
      {"cut inside a length", good + next.substr(0, 2)},
      {"a negative length", good + RawLength(-5) + next},
      {"a length past the end", good + RawLength(1 << 30) + next},
      {"a record that does not decode", good + LengthPrefixed("\xff\xff\xff") + next},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    // Without this, the error of an earlier row would satisfy the check for the current one.
    log.Clear();
    WriteAddressMap("{}");
    ConfigManager manager;
    manager.OnLoadConfigCallback(row.content, Type::Proto, "Config/Heroes.bytes", hero);
    EXPECT_EQ(HeroName(manager, 1), "Ana");
    EXPECT_EQ(HeroName(manager, 2), "Bo");
    EXPECT_EQ(HeroName(manager, 3), "<none>");
    EXPECT_TRUE(Logged(LogType::Error, "sample.tables.HeroConfig table:"));
  }
}

// An unmarked type is loaded again at the next lookup; a mark here would make an empty or
// unreadable table final.
TEST_F(ConfigManagerTest, ContentThatStoresNoRecordLeavesTheTypeUnmarked) {
  WriteAddressMap("{}");
  struct Row {
    const char* what;
    std::string content;
    Type type;
    std::string id;
  } rows[] = {
      {"zero bytes", "", Type::Proto, "Config/Heroes.bytes"},
      {"no content", "", Type::None, "Config/Heroes.bytes"},
      {"an empty JSON object", "{}", Type::Json, "Config/Heroes.json"},
      {"JSON that does not parse", R"([{"ID": 1)", Type::Json, "Config/Heroes.json"},
      {"a JSON number", "12", Type::Json, "Config/Heroes.json"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ConfigManager manager;
    manager.OnLoadConfigCallback(row.content, row.type, row.id, hero);
    EXPECT_FALSE(manager.contents().HasLoadedMode(hero));
  }
}

TEST_F(ConfigManagerTest, AJsonRecordThatDoesNotMapIsSkippedAndTheOthersStored) {
  WriteAddressMap("{}");
  ConfigManager manager;
  // y has text where Hp wants a number and is refused alone. z has no name and is still stored,
  // since absent fields keep their defaults.
  manager.OnLoadConfigCallback(R"({"x": {"ID": 1, "Name": "Ana"}, "y": {"ID": 2, "Hp": "lots"}, "z": {"ID": 3}})",
                               Type::Json, "Config/Heroes.json", hero);
  EXPECT_EQ(HeroName(manager, 1), "Ana");
  EXPECT_EQ(HeroName(manager, 2), "<none>");
  EXPECT_TRUE(manager.GetConfigById(hero, 3));
  EXPECT_TRUE(Logged(LogType::Error, "a record does not map"));
}

TEST_F(ConfigManagerTest, RecordsOfATypeWithoutKeyAreNotStored) {
  WriteAddressMap("{}");
  ConfigManager manager;
  NoteConfig text;
  text.set_text("hello");
  // The message is well formed, but without an int32 ID there is no key to store it under.
  manager.OnLoadConfigCallback(LengthPrefixed(text.SerializeAsString()), Type::Proto, "Config/Notes.bytes", note);
  EXPECT_FALSE(manager.contents().HasLoadedMode(note));
  EXPECT_TRUE(Logged(LogType::Error, "has no int32 field \"ID\""));
}

// A fault in one entry costs that entry alone, and HeroConfig after it is still registered. A
// fault of the whole file registers nothing, not even the complete pair in the bad JSON row. An
// empty logged text means the log is not checked.
TEST_F(ConfigManagerTest, AddressMapProblemsAreLoggedAndNeverStopConstruction) {
  struct Row {
    const char* what;
    std::optional<std::string> file;
    std::string logged;
    std::string heroAddress;
  } rows[] = {
      {"a non-string value", R"({"sample.tables.ItemConfig": 3, "sample.tables.HeroConfig": "H.bytes"})",
       "InitConfigAddresses: addres is not string:sample.tables.ItemConfig", "H.bytes"},
      {"an unknown type", R"({"sample.tables.Nope": "N.bytes", "sample.tables.HeroConfig": "H.bytes"})",
       "InitConfigAddresses:No this type of config:sample.tables.Nope", "H.bytes"},
      {"a later duplicate", R"({"sample.tables.HeroConfig": "A.bytes", "sample.tables.HeroConfig": "B.bytes"})", "",
       "B.bytes"},
      {"bad JSON", R"({"sample.tables.HeroConfig": "H.bytes",)", "make config address  faild:", ""},
      {"not an object", R"(["sample.tables.HeroConfig"])", "make config address  faild:", ""},
      {"a missing file", std::nullopt, "make config address  faild:Could not find file", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    log.Clear();
    // Removed first, or the missing-file row would find the map of the row before it.
    std::filesystem::remove(folder.path() / "Config/cfg/ConfigAddress.json");
    if (row.file) WriteAddressMap(*row.file);
    ConfigManager manager;
    if (!row.logged.empty()) {
      EXPECT_TRUE(Logged(LogType::Error, row.logged));
    }
    const std::string* address = manager.AddressOf(hero);
    EXPECT_EQ(address ? *address : "", row.heroAddress);
    EXPECT_EQ(manager.AddressOf(item), nullptr);
  }
}

TEST_F(ConfigManagerTest, InitWithAssetRegistersTheAuthoredAddressList) {
  WriteAddressMap("{}");
  ConfigManager manager;
  // The authored form is a list of LogicId and Address pairs. The unknown type in the middle is
  // logged and skipped, and ItemConfig after it must still be registered.
  manager.InitWithAsset(R"({"configs": [{"LogicId": "sample.tables.HeroConfig", "Address": "H.bytes"},
                                        {"LogicId": "sample.tables.Nope", "Address": "N.bytes"},
                                        {"LogicId": "sample.tables.ItemConfig", "Address": "I.json"}]})");
  EXPECT_EQ(manager.GetResourceId(hero), "Config/H.bytes");
  EXPECT_EQ(manager.GetResourceId(item), "Config/I.json");
  EXPECT_TRUE(Logged(LogType::Error, "InitConfigAddresses:No this type of config:sample.tables.Nope"));
  manager.InitWithAsset("not json");
  EXPECT_EQ(manager.GetResourceId(hero), "Config/H.bytes") << "unreadable text registers nothing";
}

TEST_F(ConfigManagerTest, ClearDropsTablesMarksAndAddresses) {
  WriteAddressMap(R"({"sample.tables.HeroConfig": "Heroes.bytes"})");
  WriteTables({{"Heroes.bytes", Hero(1, "Ana")}});
  ConfigManager manager;
  manager.GetConfigById(hero, 1);
  Catalog::Instance().Tick();
  const auto held = manager.GetConfigById<HeroConfig>(1);
  ASSERT_TRUE(held);
  manager.Clear();
  EXPECT_EQ(held->name(), "Ana") << "a record held by a caller outlives its table";
  EXPECT_FALSE(manager.contents().HasLoadedMode(hero));
  EXPECT_EQ(manager.AddressOf(hero), nullptr);
  // The address is gone too, so this lookup no longer targets Heroes.bytes, but it still queues a
  // load.
  EXPECT_FALSE(manager.GetConfigById(hero, 1));
  EXPECT_EQ(Catalog::Instance().PendingCount(), 1u) << "the next lookup loads again";
}

TEST_F(ConfigManagerTest, ATableDeliveredAfterClearOrToADestroyedManagerIsSafe) {
  WriteAddressMap(R"({"sample.tables.HeroConfig": "Heroes.bytes"})");
  WriteTables({{"Heroes.bytes", Hero(1, "Ana")}});
  ConfigManager manager;
  manager.GetConfigById(hero, 1);
  // The queued load keeps the type it was started for, so its records arrive although Clear
  // dropped the address and the marks.
  manager.Clear();
  Catalog::Instance().Tick();
  EXPECT_EQ(HeroName(manager, 1), "Ana") << "a load in flight still stores its records";
  {
    // This manager is destroyed with its load still queued, and the Tick after the block delivers
    // that table. The callback must not touch the dead object; a fault would show as a crash or a
    // sanitizer report, as there is no expectation to fail.
    ConfigManager gone;
    gone.GetConfigById(hero, 1);
  }
  Catalog::Instance().Tick();
}

TEST_F(ConfigManagerTest, UnregisteredTypesAreRefusedAndRegistrationIsStable) {
  WriteAddressMap("{}");
  ConfigManager manager;
  // The fixture has registered HeroConfig already, and a repeat must return the same key. Names
  // are matched in full with their package, so the short HeroConfig finds nothing.
  EXPECT_EQ(ConfigManager::RegisterRecordType<HeroConfig>(), hero);
  EXPECT_EQ(ConfigManager::FindRecordType("sample.tables.HeroConfig")->key, hero);
  EXPECT_EQ(ConfigManager::FindRecordType("HeroConfig"), nullptr);
  // A default key belongs to no registered type, so the lookup must stop with an error before it
  // queues a load.
  EXPECT_FALSE(manager.GetConfigById(fw::TypeKey(), 1));
  EXPECT_EQ(Catalog::Instance().PendingCount(), 0u);
  EXPECT_TRUE(Logged(LogType::Error, "is not a registered record type"));
}

}  // namespace
}  // namespace res
