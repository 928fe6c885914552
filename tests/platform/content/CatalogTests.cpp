/*
 * Checks how a Catalog opens a content folder and completes the loads asked of it. A load returns
 * a handle that stays pending until Tick or WaitForCompletion finishes it, sets its status and
 * runs its callbacks; a result or an error message is then read from the handle. Handles are
 * counted until they are released, so the tests release what they load. The last tests open
 * folders with bad catalogs and links, where a refusal must come as a CatalogError.
 */
#include "platform/content/Catalog.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::content {
namespace {

// The folder is given to the compiler as a macro, so the tests don't depend on the directory they
// are started from.
const std::filesystem::path kData = CLIENT_TEST_DATA;

class CatalogTest : public ::testing::Test {
 protected:
  void SetUp() override { catalog.Open(kData / "folder"); }
  Catalog catalog;
};

// Nothing completes inside the load call itself, so a caller can still add callbacks after it. The
// second tick shows that a completed load isn't reported again.
TEST_F(CatalogTest, LoadCompletesOnTheNextTickNotBefore) {
  auto handle = catalog.LoadAssetAsync("Assets/Lua/Framework/Main.lua");
  int calls = 0;
  handle.Completed([&](AsyncOperationHandle<TextAsset> h) {
    ++calls;
    EXPECT_EQ(h.Result().text, "return 1\n");
  });
  EXPECT_FALSE(handle.IsDone());
  EXPECT_EQ(calls, 0);
  catalog.Tick();
  EXPECT_TRUE(handle.IsDone());
  EXPECT_EQ(handle.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(handle.Result().name, "Main");
  EXPECT_EQ(calls, 1);
  catalog.Tick();
  EXPECT_EQ(calls, 1);
  handle.Release();
}

// A tick leaves alone the loads started by its own callbacks. Otherwise a callback that keeps
// loading could hold one tick forever.
TEST_F(CatalogTest, LoadStartedInACallbackWaitsForTheFollowingTick) {
  AsyncOperationHandle<TextAsset> second;
  auto first = catalog.LoadAssetAsync("Assets/Lua/Framework/Main.lua");
  first.Completed([&](AsyncOperationHandle<TextAsset>) { second = catalog.LoadAssetAsync("Assets/Config/Settings.json"); });
  catalog.Tick();
  ASSERT_TRUE(second.IsValid());
  EXPECT_FALSE(second.IsDone());
  catalog.Tick();
  EXPECT_EQ(second.Result().text, "{\"a\": 1}\n");
  first.Release();
  second.Release();
}

// Waiting takes the load off the pending list and runs its callbacks before it returns. The later
// tick must therefore find nothing to complete a second time.
TEST_F(CatalogTest, WaitForCompletionFinishesAtOnceAndRunsCallbacks) {
  auto handle = catalog.LoadAssetAsync("Assets/Config/Settings.json");
  bool called = false;
  handle.Completed([&](AsyncOperationHandle<TextAsset>) { called = true; });
  EXPECT_EQ(catalog.PendingCount(), 1u);
  EXPECT_EQ(handle.WaitForCompletion(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(catalog.PendingCount(), 0u);
  EXPECT_TRUE(called);
  EXPECT_EQ(handle.Result().text, "{\"a\": 1}\n");
  called = false;
  catalog.Tick();
  EXPECT_FALSE(called);
  handle.Release();
}

// Callers may match the two results by index: entry 0 of both is Main.lua and entry 1 is Util.lua.
TEST_F(CatalogTest, LabelQueriesAndLabelLoadsPairByListingOrder) {
  auto locations = catalog.LoadResourceLocationsAsync("lua");
  auto assets = catalog.LoadAssetsAsync("lua");
  catalog.Tick();
  ASSERT_EQ(locations.Result().size(), 2u);
  ASSERT_EQ(assets.Result().size(), 2u);
  EXPECT_EQ(locations.Result()[0].PrimaryKey, "Assets/Lua/Framework/Main.lua");
  EXPECT_EQ(locations.Result()[1].PrimaryKey, "Assets/Lua/Framework/Util.lua");
  EXPECT_EQ(assets.Result()[0].text, "return 1\n");
  EXPECT_EQ(assets.Result()[1].text, "return 2\n");
  locations.Release();
  assets.Release();
}

TEST_F(CatalogTest, PerAssetCallbackSeesEveryAssetOfTheLabel) {
  std::vector<std::string> seen;
  // The callback gets the assets in listing order, and has seen both by the time WaitForCompletion
  // returns.
  auto assets = catalog.LoadAssetsAsync("lua", [&](const TextAsset& a) { seen.push_back(a.name); });
  assets.WaitForCompletion();
  EXPECT_EQ(seen, (std::vector<std::string>{"Main", "Util"}));
  assets.Release();
}

// An unknown address, an unreadable file and an injected failure each end as Failed, and reading
// the result then throws. One failing asset fails the whole label load and passes on its message.
// A label without assets is a failure too, not an empty result.
TEST_F(CatalogTest, FailuresCarryAMessage) {
  catalog.InjectFailure("Assets/Lua/Framework/Util.lua", "disk on fire");
  struct Case {
    const char* what;
    AsyncOperationStatus status;
    std::string message;
  };
  auto unknown = catalog.LoadAssetAsync("Assets/Nope.txt");
  auto unreadable = catalog.LoadAssetAsync("Assets/Missing.txt");
  auto injected = catalog.LoadAssetAsync("Assets/Lua/Framework/Util.lua");
  auto labelWithInjected = catalog.LoadAssetsAsync("lua");
  auto noSuchLabel = catalog.LoadAssetsAsync("nothing");
  catalog.Tick();
  EXPECT_EQ(unknown.OperationException(), "no asset at address \"Assets/Nope.txt\"");
  // This address is listed but its file can't be read, so the check looks for the address and
  // leaves the rest of the wording open.
  EXPECT_NE(unreadable.OperationException().find("Assets/Missing.txt"), std::string::npos);
  EXPECT_EQ(injected.OperationException(), "disk on fire");
  EXPECT_EQ(labelWithInjected.OperationException(), "disk on fire");
  EXPECT_EQ(noSuchLabel.OperationException(), "no asset has the label \"nothing\"");
  for (auto* h : {&unknown, &unreadable, &injected}) {
    EXPECT_EQ(h->Status(), AsyncOperationStatus::Failed);
    EXPECT_THROW(h->Result(), HandleError);
  }
  catalog.ClearInjectedFailures();
  // Clearing the failures doesn't mend handles that have already failed; the asset has to be
  // loaded again.
  auto again = catalog.LoadAssetAsync("Assets/Lua/Framework/Util.lua");
  EXPECT_EQ(again.WaitForCompletion(), AsyncOperationStatus::Succeeded);
  for (auto* h : {&unknown, &unreadable, &injected, &again}) h->Release();
  labelWithInjected.Release();
  noSuchLabel.Release();
}

// Releasing twice lowers the count once. A handle released before the tick never runs its
// callback, and using it afterwards throws, as does a handle that was never given a load.
TEST_F(CatalogTest, ReleasedHandlesAreCountedAndRefuseUse) {
  auto a = catalog.LoadAssetAsync("Assets/Config/Settings.json");
  auto b = catalog.LoadResourceLocationsAsync("lua");
  EXPECT_EQ(catalog.LiveHandleCount(), 2u);
  bool called = false;
  a.Completed([&](AsyncOperationHandle<TextAsset>) { called = true; });
  a.Release();
  a.Release();
  EXPECT_EQ(catalog.LiveHandleCount(), 1u);
  EXPECT_FALSE(a.IsValid());
  catalog.Tick();
  EXPECT_FALSE(called);
  EXPECT_THROW(a.Result(), HandleError);
  b.Release();
  EXPECT_EQ(catalog.LiveHandleCount(), 0u);
  EXPECT_THROW(AsyncOperationHandle<TextAsset>().Status(), HandleError);
}

// The exception leaves Tick only after the other loads have completed, so b's callback runs and
// nothing stays pending for the next tick.
TEST_F(CatalogTest, ThrowingCallbackDoesNotStopTheOtherCompletions) {
  auto a = catalog.LoadAssetAsync("Assets/Config/Settings.json");
  auto b = catalog.LoadAssetAsync("Assets/Lua/Framework/Main.lua");
  bool secondCalled = false;
  a.Completed([](AsyncOperationHandle<TextAsset>) { throw std::runtime_error("callback failed"); });
  b.Completed([&](AsyncOperationHandle<TextAsset>) { secondCalled = true; });
  EXPECT_THROW(catalog.Tick(), std::runtime_error);
  EXPECT_TRUE(secondCalled);
  EXPECT_EQ(catalog.PendingCount(), 0u);
  a.Release();
  b.Release();
}

// The callback gets its own handle object for the same load, so releasing it there also ends the
// outer one. That stops the callback added after it and brings the live count to 0 with no further
// release.
TEST_F(CatalogTest, ReleaseInsideACallbackStopsTheLaterCallbacks) {
  auto handle = catalog.LoadAssetAsync("Assets/Config/Settings.json");
  bool later = false;
  handle.Completed([](AsyncOperationHandle<TextAsset> h) { h.Release(); });
  handle.Completed([&](AsyncOperationHandle<TextAsset>) { later = true; });
  catalog.Tick();
  EXPECT_FALSE(later);
  EXPECT_EQ(catalog.LiveHandleCount(), 0u);
}

// Opening is all or nothing: after three refusals the catalog opened first must still serve its
// assets.
TEST(CatalogFileTest, BadCatalogsAreRefusedAndLeaveTheCatalogUnchanged) {
  Catalog catalog;
  catalog.Open(kData / "folder");
  struct Case {
    const char* folder;
    const char* expected;
  };
  const Case cases[] = {
      {"escapes_folder", "address \"../outside.txt\" leaves the content folder"},
      {"listed_twice", "address \"a.txt\" is listed twice"},
      {"no_such_folder", "cannot open the catalog file"},
  };
  for (const auto& c : cases) {
    try {
      catalog.Open(kData / c.folder);
      // Reached only when Open returns normally; a refusal jumps straight to the catch block.
      ADD_FAILURE() << c.folder << " was accepted";
    } catch (const CatalogError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
  auto still = catalog.LoadAssetAsync("Assets/Config/Settings.json");
  EXPECT_EQ(still.WaitForCompletion(), AsyncOperationStatus::Succeeded);
  still.Release();
}

// Links below the content folder are followed when the address is checked: one
// that leads outside is refused with its address; one that stays inside loads.
TEST(CatalogFileTest, ALinkLeadingOutsideTheFolderIsRefused) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder, and the
  // removal below clears anything left under the same name.
  const fs::path base = fs::temp_directory_path() / ("catalog-links-" + std::to_string(::getpid()));
  fs::remove_all(base);
  const fs::path root = base / "content";
  fs::create_directories(root / "Assets/Lua");
  fs::create_directories(base / "outside");
  std::ofstream(base / "outside" / "secret.lua") << "return 'secret'\n";
  std::ofstream(root / "Assets/Lua/Inside.lua") << "return 1\n";
  fs::create_symlink(base / "outside" / "secret.lua", root / "Assets/Lua/Linked.lua");
  fs::create_symlink(base / "outside", root / "Assets/Shared");
  // A relative link target is resolved from the folder that holds the link, so Alias leads to
  // Assets/Lua and stays inside.
  fs::create_symlink("Lua", root / "Assets/Alias");
  // Writes a catalog with one good entry followed by the given address, and returns the refusal
  // message, or an empty string if it opened. The temporary stream is closed at the end of its
  // statement, so Open reads a complete file.
  auto open = [&](const std::string& address) {
    std::ofstream(root / "catalog.json") << R"({"assets": [{"address": "Assets/Lua/Inside.lua"}, {"address": ")"
                                         << address << R"("}]})";
    Catalog catalog;
    try {
      catalog.Open(root);
      return std::string();
    } catch (const CatalogError& e) {
      return std::string(e.what());
    }
  };
  for (const char* address : {"Assets/Lua/Linked.lua", "Assets/Shared/secret.lua", "Assets/./Shared/secret.lua"}) {
    // The index counts from 0, so assets[1] is the entry under test. The message repeats the
    // address as it was written, with "./" still in it.
    EXPECT_NE(open(address).find("assets[1]: address \"" + std::string(address) + "\" leaves the content folder"),
              std::string::npos)
        << address;
  }
  // The link leads to the same file as the first entry, yet the catalog opens: the two addresses
  // differ and don't count as listed twice.
  EXPECT_EQ(open("Assets/Alias/Inside.lua"), "");
  fs::remove_all(base);
}

}  // namespace
}  // namespace platform::content
