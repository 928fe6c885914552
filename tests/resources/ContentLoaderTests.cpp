// The content loader over a catalog of real files, and the per-mode cache.
#include "resources/ContentLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/content/Catalog.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "resources/IndexableCache.h"
#include "support/TempFolder.h"

namespace res {
namespace {

using platform::content::Catalog;
using platform::engine::LogCapture;
using Type = ContentLoader::ContentType;

class ContentLoaderTest : public ::testing::Test {
 protected:
  // Writes one real content file and a catalog with two entries; the second entry, Gone.bytes,
  // gets no file on disk, which gives the tests their "listed but unreadable" case.
  ContentLoaderTest() {
    // The explicit length 4 keeps the trailing NUL in the string; built from the literal alone it
    // would stop after "k" at three bytes, and the byte-for-byte check would no longer cover an
    // embedded NUL.
    app::test::WriteText(folder.path() / "Assets/Config/Localization/text_en.bytes", std::string("\x0a\x01k\x00", 4));
    app::test::WriteText(folder.path() / "catalog.json",
                         R"({"assets": [{"address": "Assets/Config/Localization/text_en.bytes"},
                                        {"address": "Assets/Config/Gone.bytes"}]})");
    Catalog::Instance().Open(folder.path());
  }
  // The body runs before the members are destroyed, so the folder and engine still exist while the
  // shared catalog ticks once more for loads a test left pending.
  ~ContentLoaderTest() override { Catalog::Instance().Tick(); }

  struct Got {
    std::string content;
    Type type;
    std::string id;
    int user;
  };
  // The callback keeps a reference to the vector, so the vector must outlive the loader; the tests
  // declare it first. User data must hold an int, since any_cast throws on any other type.
  ContentLoader::LoadCallback Recorder(std::vector<Got>& got) {
    return [&got](const std::string& content, Type type, const std::string& id, const std::any& user) {
      got.push_back({content, type, id, std::any_cast<int>(user)});
    };
  }

  app::test::TempFolder folder;
  platform::engine::Engine engine;
};

TEST_F(ContentLoaderTest, DeliversBytesLaterAsProtoWithIdAndUserData) {
  std::vector<Got> got;
  ContentLoader loader(Recorder(got));
  EXPECT_EQ(loader.CurrentMode, ContentLoader::Mode::Proto);
  loader.Load("Config/Localization/text_en.bytes", 7);
  EXPECT_TRUE(got.empty()) << "nothing before the catalog completes";
  Catalog::Instance().Tick();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].content, std::string("\x0a\x01k\x00", 4)) << "bytes unchanged, NUL included";
  EXPECT_EQ(got[0].type, Type::Proto);
  EXPECT_EQ(got[0].id, "Config/Localization/text_en.bytes");
  EXPECT_EQ(got[0].user, 7);
  EXPECT_EQ(Catalog::Instance().LiveHandleCount(), 0u) << "the handle is given back";
}

// Two loads are pending when the default callback is swapped. The first carries its own callback
// and goes to `given`; the second carries none, so it reaches `second`, the default at the time of
// the tick, and `first` stays empty.
TEST_F(ContentLoaderTest, AGivenCallbackWinsAndTheDefaultIsTakenAtCompletion) {
  std::vector<Got> first, second, given;
  ContentLoader loader(Recorder(first));
  loader.Load("Config/Localization/text_en.bytes", 1, Recorder(given));
  loader.Load("Config/Localization/text_en.bytes", 2);
  loader.OnLoadCallback = Recorder(second);
  Catalog::Instance().Tick();
  EXPECT_EQ(given.size(), 1u);
  EXPECT_TRUE(first.empty());
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].user, 2);
}

// A failed load is not reported from inside Load: all three answers arrive with the tick, each
// with an empty content string and type None, so a receiver tells failure by the type.
TEST_F(ContentLoaderTest, FailuresAreLoggedAndAnsweredAsNone) {
  LogCapture log;
  std::vector<Got> got;
  ContentLoader loader(Recorder(got));
  loader.Load("Config/Missing.bytes", 1);    // not listed
  loader.Load("Config/Gone.bytes", 2);       // listed, no file
  loader.Load("../outside.bytes", 3);        // leaves the content folder
  EXPECT_TRUE(got.empty());
  Catalog::Instance().Tick();
  ASSERT_EQ(got.size(), 3u);
  for (const Got& g : got) {
    EXPECT_EQ(g.type, Type::None) << g.id;
    EXPECT_TRUE(g.content.empty());
  }
  // Counts log entries that name the full address, with the "Assets/" prefix that Load was not
  // given. A failure logged twice under its address would push the count past 3.
  int named = 0;
  for (const auto& entry : log.Entries()) {
    if (entry.message.find("Assets/Config/Missing.bytes") != std::string::npos) ++named;
    if (entry.message.find("Assets/Config/Gone.bytes") != std::string::npos) ++named;
    if (entry.message.find("Assets/../outside.bytes") != std::string::npos) ++named;
  }
  EXPECT_EQ(named, 3);
}

// With neither a default nor a given callback, Load queues no request at all. In the second half a
// request is already pending when its loader is destroyed, and the tick that follows must not call
// back into it.
TEST_F(ContentLoaderTest, WithoutAnyReceiverNothingLoadsAndADestroyedLoaderDeliversNothing) {
  {
    ContentLoader silent;
    silent.Load("Config/Localization/text_en.bytes");
    EXPECT_EQ(Catalog::Instance().PendingCount(), 0u);
  }
  std::vector<Got> got;
  auto loader = std::make_unique<ContentLoader>(Recorder(got));
  loader->Load("Config/Localization/text_en.bytes", 1);
  loader.reset();
  Catalog::Instance().Tick();
  EXPECT_TRUE(got.empty());
}

using Cache = IndexableCache<std::string, std::string, int>;

// A cache whose load callback notes each requested mode in `asked` and answers with a one-entry
// table, so mode "en" yields {"en.a": 1}, or with null while `answer` is false. The callback
// captures `this`, so a probe must stay where it was built and not be copied.
struct CacheProbe {
  Cache cache;
  std::vector<std::string> asked;
  bool answer = true;
  CacheProbe() {
    cache.OnLoadNewModeCallback = [this](const std::string& mode) -> std::shared_ptr<Cache::Table> {
      asked.push_back(mode);
      if (!answer) return nullptr;
      return std::make_shared<Cache::Table>(Cache::Table{{mode + ".a", 1}});
    };
  }
  // Turns a miss into -1 by testing the returned bool; the out value alone will not do, because a
  // failed Get may leave 0 in it.
  int Current(const std::string& key) {
    int value = -1;
    return cache.Get(key, value) ? value : -1;
  }
};

// The callback runs for "en" and "zh" once each, although "en" is selected three times. Selecting
// nullopt leaves no current table, so a lookup by key alone misses even though "en" was loaded.
TEST(IndexableCacheTest, SwitchingModesLoadsEachOnceAndKeepsHeldTables) {
  CacheProbe p;
  p.cache.SetCurrentMode("en");
  p.cache.SetCurrentMode("en");
  EXPECT_EQ(p.asked, std::vector<std::string>{"en"}) << "the same mode twice loads once";
  EXPECT_EQ(p.Current("en.a"), 1);
  p.cache.SetCurrentMode("zh");
  EXPECT_EQ(p.Current("en.a"), -1);
  p.cache.SetCurrentMode("en");
  EXPECT_EQ(p.asked, (std::vector<std::string>{"en", "zh"})) << "a held table is used without loading";
  EXPECT_EQ(p.Current("en.a"), 1);
  p.cache.SetCurrentMode(std::nullopt);
  EXPECT_EQ(p.Current("en.a"), -1);
  EXPECT_EQ(p.cache.CurrentCache(), nullptr);
}

// A null answer is not remembered as loaded, so returning to "en" asks for it again. The mode
// stays current meanwhile: once SetCache stores a table for "en", lookups see it without another
// SetCurrentMode.
TEST(IndexableCacheTest, AModeAnsweringNoneIsAskedAgainAndBecomesCurrentWhenItArrives) {
  CacheProbe p;
  p.answer = false;
  p.cache.SetCurrentMode("en");
  p.cache.SetCurrentMode("zh");
  p.cache.SetCurrentMode("en");
  EXPECT_EQ(p.asked, (std::vector<std::string>{"en", "zh", "en"}));
  EXPECT_EQ(p.Current("k"), -1);
  p.cache.SetCache("zh", "k", 5);
  EXPECT_EQ(p.Current("k"), -1) << "another mode's arrival is not current";
  p.cache.SetCache("en", "k", 3);
  EXPECT_EQ(p.Current("k"), 3);
  p.cache.SetCache("en", std::make_shared<Cache::Table>(Cache::Table{{"k", 4}}));
  EXPECT_EQ(p.Current("k"), 4) << "a replaced current table does not linger";
  p.cache.SetCache("en", nullptr);
  EXPECT_EQ(p.Current("k"), 4) << "a null table stores nothing";
}

// Clear treats modes differently. "fr" is not current, so it loses its entries but keeps its
// loaded mark, and a later Get misses without loading. "en" is current, so its mark goes too: a
// lookup through the current mode still misses, while Get by mode loads it again. ClearAll drops
// tables and marks but leaves the current mode selected.
TEST(IndexableCacheTest, ClearAndLookupsByMode) {
  CacheProbe p;
  int value = 0;
  EXPECT_TRUE(p.cache.Get("fr", "fr.a", value)) << "an unloaded mode loads on lookup";
  EXPECT_EQ(value, 1);
  p.cache.Clear("fr");
  EXPECT_TRUE(p.cache.HasLoadedMode("fr")) << "a mode that is not current stays marked";
  EXPECT_FALSE(p.cache.Get("fr", "fr.a", value));
  EXPECT_EQ(value, 0);
  EXPECT_EQ(p.asked, std::vector<std::string>{"fr"}) << "and is not loaded again";
  p.cache.SetCurrentMode("en");
  p.cache.Clear("en");
  EXPECT_FALSE(p.cache.HasLoadedMode("en")) << "the current mode is unmarked";
  EXPECT_EQ(p.Current("en.a"), -1);
  EXPECT_TRUE(p.cache.Get("en", "en.a", value)) << "and loads again by mode";
  p.cache.Clear(std::nullopt);
  p.cache.ClearAll();
  EXPECT_FALSE(p.cache.HasLoadedMode("fr"));
  EXPECT_EQ(p.cache.CurrentMode(), std::optional<std::string>("en"));
  EXPECT_EQ(p.cache.CurrentCache(), nullptr);
}

}  // namespace
}  // namespace res
