// The resource loader facade over a catalog of real files in a temporary folder.
#include "resources/ResourceLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Texture2D.h"
#include "support/TempFolder.h"

namespace res {
namespace {

using platform::content::AsyncOperationStatus;
using platform::content::Catalog;
using platform::content::TextAsset;
using platform::engine::GameObject;
using platform::engine::LogCapture;

// A minimal data type for .asset files: JsonFields names the fields for a visitor, so {"data":
// {"a": 5}} in the fixture's file arrives as a == 5. Self is a template parameter so that one
// function can serve const and non-const objects.
struct Pair {
  int a = 0;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("a", self.a);
  }
};

class ResourceLoaderTest : public ::testing::Test {
 protected:
  ResourceLoaderTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    // B.BYTES is built with an explicit length of 3 because its second byte is zero and would
    // otherwise end the string. Twice.scene lies below a doubled folder on purpose, for the
    // additive scene loading row.
    const std::vector<std::pair<std::string, std::string>> files{
        {"Assets/Config/A.json", R"({"x": 1})"},
        {"Assets/Config/B.BYTES", std::string("\x01\x00\x02", 3)},
        {"Assets/ResourcesAb/Prefabs/Box.prefab", R"({"objects": [{"name": "Box", "children": [{"name": "Lid"}]}]})"},
        {"Assets/ResourcesAb/Scenes/Arena.scene", R"({"objects": [{"name": "Ground"}]})"},
        {"Assets/ResourcesAb/Assets/ResourcesAb/Twice.scene", R"({"objects": []})"},
        {"Assets/ResourcesAb/Data/Pair.asset", R"({"data": {"a": 5}})"},
        {"Assets/Config/Late.json", "late"},
        {"Assets/ResourcesAb/Prefabs/Solo.prefab", R"({"objects": [{"name": "Solo"}]})"},
    };
    std::string catalogText = R"({"assets": [)";
    for (const auto& [address, text] : files) {
      app::test::WriteText(folder.path() / address, text);
      // A comma goes before an entry unless the text still ends in the opening bracket, so two
      // entries read [{...},{...} and the list is closed after the loop.
      catalogText += std::string(catalogText.back() == '[' ? "" : ",") + R"({"address": ")" + address + R"("})";
    }
    app::test::WriteText(folder.path() / "catalog.json", catalogText + "]}");
    // Opened only when the assets and catalog.json are on disk. The catalog is one shared
    // instance, so this points it at the current test's folder.
    Catalog::Instance().Open(folder.path());
    // The text store is static: a preload made by an earlier test would otherwise still answer
    // here.
    ResourceLoader::ResetTextStore();
  }
  ~ResourceLoaderTest() override {
    // One last frame while folder and engine still exist, since members are destroyed only after
    // this body.
    Frames(1);
    ResourceLoader::ResetTextStore();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      // Catalog and engine are both stepped by hand, the catalog first, so what it finishes is
      // visible to the engine in the same frame.
      Catalog::Instance().Tick();
      engine.RunFrame(0.02f);
    }
  }

  // Declared before the engine and so destroyed after it; the files outlive the engine.
  app::test::TempFolder folder;
  platform::engine::Engine engine;
};

TEST_F(ResourceLoaderTest, AddressPrefixRules) {
  struct Row {
    const char* what;
    // Wraps the different loading calls into one shape: start the load and report through the
    // callback whether something arrived.
    std::function<void(std::function<void(bool)>)> load;
    bool loads;
  };
  // Only one spelling of an asset is in the catalog, so success shows which address was really
  // asked for. For the additive scene, "Assets/ResourcesAb/Twice.scene" becomes
  // "Assets/ResourcesAb/Assets/ResourcesAb/Twice.scene", where the file lies. The first row fails
  // because "ResourcesAb/Prefabs/Box.prefab" gets nothing put in front.
  const Row rows[] = {
      {"Load<T> takes the address as given",
       [](auto done) { ResourceLoader::Load<GameObject>("ResourcesAb/Prefabs/Box.prefab", [done](GameObject* o) { done(o); }); },
       false},
      {"Load<T, Arg> puts Assets/ResourcesAb/ before a relative address",
       [](auto done) {
         ResourceLoader::Load<GameObject, int>("Prefabs/Box.prefab", [done](GameObject* o, int) { done(o); }, 1);
       },
       true},
      {"Load<T, Arg> keeps an Assets/ address",
       [](auto done) {
         ResourceLoader::Load<GameObject, int>("Assets/ResourcesAb/Prefabs/Box.prefab", [done](GameObject* o, int) { done(o); }, 1);
       },
       true},
      {"LoadScene puts the prefix before an address without it",
       [](auto done) { ResourceLoader::LoadScene("Scenes/Arena.scene", [done](auto scene) { done(scene.has_value()); }); },
       true},
      {"LoadScene keeps an address with the prefix",
       [](auto done) {
         ResourceLoader::LoadScene("Assets/ResourcesAb/Scenes/Arena.scene", [done](auto scene) { done(scene.has_value()); });
       },
       true},
      {"LoadSceneAdditive puts the prefix in front twice",
       [](auto done) {
         ResourceLoader::LoadSceneAdditive("Assets/ResourcesAb/Twice.scene", [done](auto scene) { done(scene.has_value()); });
       },
       true},
  };
  for (const Row& row : rows) {
    // Three outcomes are kept apart: unset means the callback never ran, false that it ran without
    // a result, true that it loaded.
    std::optional<bool> loaded;
    row.load([&](bool ok) { loaded = ok; });
    Frames(3);
    ASSERT_TRUE(loaded.has_value()) << row.what;
    EXPECT_EQ(*loaded, row.loads) << row.what;
  }
}

TEST_F(ResourceLoaderTest, AFolderAddressIsRefusedAndNeverCallsBack) {
  LogCapture log;
  bool called = false;
  // The catalog is shared by all tests and may already hold live handles, so only the difference
  // counts.
  const size_t before = Catalog::Instance().LiveHandleCount();
  ResourceLoader::Load<GameObject, int>("Prefabs/", [&](GameObject*, int) { called = true; }, 0);
  Frames(2);
  EXPECT_FALSE(called);
  // The trailing slash is what gets the address refused: one message, no handle and no callback,
  // so a caller waiting for an answer gets none.
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].message, "ResourceLoader.Load Error Path :Prefabs/");
  EXPECT_EQ(Catalog::Instance().LiveHandleCount(), before);
}

TEST_F(ResourceLoaderTest, TwoLoadsShareOneAssetFreedByTheSecondRelease) {
  auto first = ResourceLoader::Load<Pair>("Assets/ResourcesAb/Data/Pair.asset");
  auto second = ResourceLoader::Load<Pair>("Assets/ResourcesAb/Data/Pair.asset");
  Frames(1);
  ASSERT_EQ(first.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(first.Result()->a, 5);
  EXPECT_EQ(first.Result(), second.Result());
  // A weak pointer watches the asset without keeping it alive; a shared one would make the check
  // after the second release fail.
  const std::weak_ptr<Pair> asset = first.Result();
  ResourceLoader::Release(first);
  // Two loads mean two handles on one asset, so after the first release the other still holds it.
  EXPECT_FALSE(asset.expired());
  ResourceLoader::Release(second);
  EXPECT_TRUE(asset.expired());

  // An address no other test loads: the callback forms keep theirs loaded.
  auto prefab = ResourceLoader::Load<GameObject>("Assets/ResourcesAb/Prefabs/Solo.prefab");
  // Finishes the load in place, without running a frame.
  prefab.WaitForCompletion();
  GameObject* copy = ResourceLoader::InstantiatePrefab(prefab.Result());
  // This reference turns null when its object is destroyed, so it can be asked after the release,
  // unlike a plain pointer.
  platform::engine::ObjectRef<GameObject> held = prefab.Result();
  ResourceLoader::Release(prefab);
  EXPECT_EQ(held.Get(), nullptr);
  // Gives a delayed destruction the chance to happen before the copy is checked; the copy must not
  // depend on its template.
  Frames(1);
  EXPECT_FALSE(copy->IsDestroyed());
}

TEST_F(ResourceLoaderTest, InstantiateByAddressCopiesAtThePoseOrCallsNothing) {
  GameObject* made = nullptr;
  int calls = 0;
  ResourceLoader::Instantiate("Assets/ResourcesAb/Prefabs/Box.prefab", platform::engine::Vector3(1, 2, 3),
                              platform::engine::Quaternion::identity(), [&](GameObject* copy) {
                                made = copy;
                                ++calls;
                              });
  // The address is not in the catalog. Its callback would raise calls to 2, so the count of 1
  // below proves that a failed instantiation stays silent.
  ResourceLoader::Instantiate("Assets/ResourcesAb/Prefabs/None.prefab", {}, platform::engine::Quaternion::identity(),
                              [&](GameObject*) { ++calls; });
  Frames(1);
  ASSERT_EQ(calls, 1);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->isTemplate());
  EXPECT_EQ(made->transform().localPosition, platform::engine::Vector3(1, 2, 3));
  EXPECT_EQ(made->childCount(), 1);
}

TEST_F(ResourceLoaderTest, TheTextStoreAnswersAsPreloaded) {
  ResourceLoader::PreloadTextAssets({"Assets/Config/A.json", "Assets/Config/B.BYTES"});
  // A lookup puts Assets/ before a relative address, so "Config/A.json" finds the entry preloaded
  // as "Assets/Config/A.json"; a full address is taken as it is.
  EXPECT_EQ(ResourceLoader::LoadTextAsset("Config/A.json"), R"({"x": 1})");
  EXPECT_EQ(ResourceLoader::LoadByteAsset("Assets/Config/B.BYTES"), (std::vector<std::uint8_t>{1, 0, 2}));
  // Byte files go to a store of their own, so a preloaded .BYTES address is no text asset.
  EXPECT_FALSE(ResourceLoader::TextAssetExist("Assets/Config/B.BYTES"));
  EXPECT_TRUE(ResourceLoader::TextAssetExist("Config/A.json"));
}

TEST_F(ResourceLoaderTest, KeysAreStoredAsPreloadedSoOnlyAssetsAddressesAreFound) {
  ResourceLoader::PreloadTextAssets({"Config/A.json"});
  // The preload keeps the key "Config/A.json", but the lookup asks for "Assets/Config/A.json", and
  // the two never match.
  EXPECT_FALSE(ResourceLoader::TextAssetExist("Config/A.json"));
}

TEST_F(ResourceLoaderTest, AMissingTextIsLoggedThenRaised) {
  ResourceLoader::PreloadTextAssets({"Assets/Config/A.json", "Assets/Config/Nope.json"});
  LogCapture log;
  // The first lookup also collects the pending preloads, and that is when the failed load is
  // logged: once, and not as an exception.
  EXPECT_FALSE(ResourceLoader::TextAssetExist("Config/Nope.json"));
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_NE(log.Entries()[0].message.find("no asset at address \"Assets/Config/Nope.json\""), std::string::npos);
  // Emptied so that the count of two below covers only the two raising calls.
  log.Clear();
  EXPECT_THROW(ResourceLoader::LoadTextAsset("Config/Nope.json"), TextAssetMissing);
  // A.json was preloaded, but as text; the byte lookup searches only the byte store and raises as
  // for an unknown address.
  EXPECT_THROW(ResourceLoader::LoadByteAsset("Config/A.json"), TextAssetMissing);
  ASSERT_EQ(log.Entries().size(), 2u);
  EXPECT_NE(log.Entries()[0].message.find("Can't find textAsset:Assets/Config/Nope.json"), std::string::npos);
}

TEST_F(ResourceLoaderTest, ALookupBeforeAnyPreloadFindsEmptyMaps) {
  EXPECT_FALSE(ResourceLoader::TextAssetExist("Config/A.json"));
}

TEST_F(ResourceLoaderTest, ARepeatedAddressIsStoredOnce) {
  const size_t before = Catalog::Instance().LiveHandleCount();
  ResourceLoader::PreloadTextAssets({"Assets/Config/A.json", "Assets/Config/Late.json", "Assets/Config/A.json"});
  // The repeated address still takes a handle of its own, so three entries give three handles
  // although only two texts are stored.
  EXPECT_EQ(Catalog::Instance().LiveHandleCount(), before + 3);
  EXPECT_EQ(ResourceLoader::LoadTextAsset("Config/Late.json"), "late");
  EXPECT_TRUE(ResourceLoader::TextAssetExist("Config/A.json"));
  // Collected handles are never released.
  EXPECT_EQ(Catalog::Instance().LiveHandleCount(), before + 3);
}

TEST_F(ResourceLoaderTest, ASecondPreloadWaitsForClearAllAndTheBytesSurviveIt) {
  ResourceLoader::PreloadTextAssets({"Assets/Config/B.BYTES"});
  // This lookup collects the first preload. From here on a further preload stays pending until
  // ClearAll, which is why A.json is not found below.
  EXPECT_EQ(ResourceLoader::LoadByteAsset("Config/B.BYTES").size(), 3u);
  ResourceLoader::PreloadTextAssets({"Assets/Config/A.json"});
  EXPECT_FALSE(ResourceLoader::TextAssetExist("Config/A.json"));
  // The counter runs for the whole process, so it is compared with its value just before the call.
  const int clears = platform::engine::Caching::clearCacheCount();
  ResourceLoader::ClearAll();
  EXPECT_EQ(platform::engine::Caching::clearCacheCount(), clears + 1);
  const auto& requests = Catalog::Instance().cleanBundleCacheRequests();
  ASSERT_FALSE(requests.empty());
  // Only the last request is checked, as the shared catalog may hold older ones.
  EXPECT_EQ(requests.back(), std::vector<std::string>{(folder.path() / "catalog.json").string()});
  // The pending map was emptied: the next collection finds nothing, and replaces the bytes.
  EXPECT_FALSE(ResourceLoader::TextAssetExist("Config/A.json"));
  EXPECT_THROW(ResourceLoader::LoadByteAsset("Config/B.BYTES"), TextAssetMissing);
}

TEST_F(ResourceLoaderTest, BytesSurviveClearAllUntilTheNextCollection) {
  ResourceLoader::PreloadTextAssets({"Assets/Config/B.BYTES"});
  // Collects the preload without a lookup, so the bytes are already in their store when ClearAll
  // runs.
  ResourceLoader::WaitingAllLoadingTextAssetComplete();
  ResourceLoader::ClearAll();
  EXPECT_EQ(ResourceLoader::CollectedByteAssetCount(), 1u);
  ResourceLoader::PreloadTextAssets({"Assets/Config/A.json"});
  // Has to come before the count: this lookup triggers the collection that replaces the byte
  // store, and the new preload brings no bytes, so 1 becomes 0.
  EXPECT_TRUE(ResourceLoader::TextAssetExist("Config/A.json"));
  EXPECT_EQ(ResourceLoader::CollectedByteAssetCount(), 0u);
}

TEST_F(ResourceLoaderTest, ExistenceChecks) {
  const size_t before = Catalog::Instance().LiveHandleCount();
  EXPECT_FALSE(ResourceLoader::IsAssetExist(""));
  EXPECT_TRUE(ResourceLoader::IsAssetExist("Assets/Config/A.json"));
  EXPECT_FALSE(ResourceLoader::IsAssetExist("Assets/Config/Z.json"));
  std::vector<std::pair<std::string, bool>> answers;
  for (const char* key : {"Assets/Config/A.json", "Assets/Config/Z.json", "", "../x"}) {
    // The key is captured by value because the loop variable is gone when the later answers
    // arrive; answers is captured by reference and outlives the frame below.
    ResourceLoader::IsResourcesExist(key, [&answers, key](bool found) { answers.emplace_back(key, found); });
  }
  // The refused keys answered before returning.
  const std::vector<std::pair<std::string, bool>> atOnce{{"", false}, {"../x", false}};
  EXPECT_EQ(answers, atOnce);
  Frames(1);
  ASSERT_EQ(answers.size(), 4u);
  // The two catalog answers follow the refused ones, in the order in which they were asked.
  EXPECT_EQ(answers[2], std::make_pair(std::string("Assets/Config/A.json"), true));
  EXPECT_EQ(answers[3], std::make_pair(std::string("Assets/Config/Z.json"), false));
  // The checks give back what they opened, found or not, so asking often does not pile up handles.
  EXPECT_EQ(Catalog::Instance().LiveHandleCount(), before);
}

TEST_F(ResourceLoaderTest, CollectedAssetsAreUnloadedInOneStep) {
  ResourceLoader loader;
  // Unloading before anything was collected is accepted and does nothing that the test would
  // notice.
  loader.UnloadCollectedLoadedAsset();
  // Must precede the push_back below, which goes through the list that this call prepares.
  loader.BeginCollectedLoadedAsset();
  auto texture = std::make_shared<platform::engine::Texture2D>(1, 1);
  // Four bytes fill the single pixel. The data has to be there first, or the empty result after
  // unloading would prove nothing.
  ASSERT_TRUE(texture->LoadRawTextureData(std::vector<std::uint8_t>(4)));
  loader.collectedLoadedAssets->push_back(texture);
  loader.UnloadCollectedLoadedAsset();
  EXPECT_TRUE(texture->GetRawTextureData().empty());
  // Unloading frees the content but leaves the entry in the list, so the list alone does not tell
  // whether its assets are still usable.
  EXPECT_EQ(loader.collectedLoadedAssets->size(), 1u);
}

TEST_F(ResourceLoaderTest, ASceneHandleWaitsForActivation) {
  auto load = ResourceLoader::LoadScene("Scenes/Arena.scene", platform::engine::LoadSceneMode::Single);
  EXPECT_EQ(Catalog::Instance().lastScenePriority(), 100);
  // Wraps the load in something that can be polled frame by frame, so the test can see the step
  // between loading and activation.
  auto wait = WaitFor(load);
  Frames(1);
  // One frame is not enough: the wait ends only when the scene has become active, a frame later.
  EXPECT_FALSE(wait->isDone());
  Frames(1);
  EXPECT_TRUE(wait->isDone());
  EXPECT_EQ(engine.GetActiveScene()->name(), "Arena");
  // The scene is already active, so asking for activation again is done at once, without another
  // frame.
  EXPECT_TRUE(WaitFor(load.Result().ActivateAsync())->isDone());
}

}  // namespace
}  // namespace res
