// Shared typed loads, copies, scene loads and key queries of the catalog, on
// real files in a temporary folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/content/Catalog.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "support/TempFolder.h"

namespace platform::content {
namespace {

using engine::GameObject;

// Each test gets its own folder, engine and catalog. Loads complete in catalog.Tick while scene
// activation happens in engine.RunFrame, so the tests call the two separately to see the state in
// between. Members are destroyed in reverse, the catalog before the engine and the folder.
class SharedLoadTest : public ::testing::Test {
 protected:
  SharedLoadTest() : engine(std::make_unique<engine::VirtualClock>()) {
    // The files must exist before Open at the end. The label "prefabs" is put on a text file as
    // well, so that a query by label has two matches.
    app::test::WriteText(folder.path() / "catalog.json", R"({"assets": [
        {"address": "Assets/Prefabs/Box.prefab", "labels": ["prefabs"]},
        {"address": "Assets/Text/a.txt", "labels": ["texts", "prefabs"]},
        {"address": "Assets/Scenes/Arena.scene"},
        {"address": "Assets/Data/n.num"}]})");
    app::test::WriteText(folder.path() / "Assets/Prefabs/Box.prefab",
                         R"({"objects": [{"name": "Box", "children": [{"name": "Lid"}]}]})");
    app::test::WriteText(folder.path() / "Assets/Text/a.txt", "alpha");
    app::test::WriteText(folder.path() / "Assets/Scenes/Arena.scene", R"({"objects": [{"name": "Ground"}]})");
    app::test::WriteText(folder.path() / "Assets/Data/n.num", "42");
    catalog.Open(folder.path());
  }
  void Frame() {
    catalog.Tick();
    engine.RunFrame(0.02f);
  }

  app::test::TempFolder folder;
  engine::Engine engine;
  Catalog catalog;
};

TEST_F(SharedLoadTest, TwoLoadsShareOneTemplateFreedByTheSecondRelease) {
  auto first = catalog.LoadAssetAsync<GameObject>("Assets/Prefabs/Box.prefab");
  catalog.Tick();
  ASSERT_EQ(first.Status(), AsyncOperationStatus::Succeeded);
  auto second = catalog.LoadAssetAsync<GameObject>("Assets/Prefabs/Box.prefab");
  // Even with the asset already in memory, a new load finishes only on a Tick, so callers see the
  // same order of events whether or not it is shared.
  EXPECT_FALSE(second.IsDone());
  catalog.Tick();
  ASSERT_EQ(second.Result(), first.Result());
  // The reference does not keep the template alive: Get turns null once the object is destroyed,
  // while instanceId stays readable. That is how the test watches the moment of freeing.
  engine::ObjectRef<GameObject> prefab = first.Result();
  EXPECT_TRUE(prefab.Get()->isTemplate());
  GameObject* copy = engine::Object::Instantiate(prefab.Get());
  // Two handles hold the template, so the first release leaves it in place and the second frees it
  // at once, without a Tick.
  first.Release();
  EXPECT_NE(prefab.Get(), nullptr);
  EXPECT_EQ(catalog.SharedAssetCount(), 1u);
  second.Release();
  EXPECT_EQ(prefab.Get(), nullptr);
  EXPECT_EQ(catalog.SharedAssetCount(), 0u);
  // A frame passes before the copy is looked at, so a destruction put off until the frame would
  // show. The one child is the "Lid" from the file.
  engine.RunFrame(0.02f);
  EXPECT_FALSE(copy->IsDestroyed());
  EXPECT_EQ(copy->childCount(), 1);
  // A later load reads the file anew.
  auto third = catalog.LoadAssetAsync<GameObject>("Assets/Prefabs/Box.prefab");
  // Completes the load without a Tick from the test. The new instance id shows that a fresh object
  // was made rather than the freed one handed out.
  third.WaitForCompletion();
  EXPECT_NE(third.Result(), nullptr);
  EXPECT_NE(third.Result()->GetInstanceID(), prefab.instanceId());
}

// The shared entry depends on the type as well as the address, so n.num is held once as text and
// once as an int.
TEST_F(SharedLoadTest, OneAddressLoadedAsTwoTypesIsTwoAssets) {
  auto text = catalog.LoadAssetAsync<TextAsset>("Assets/Data/n.num");
  auto number = catalog.LoadAssetAsync<int>("Assets/Data/n.num", [](const std::string&, const std::string& bytes) {
    return std::make_shared<int>(std::stoi(bytes));
  });
  // A loader that returns a null pointer makes the load fail, and the failed load is not counted
  // among the shared assets: two remain, not three.
  auto refused = catalog.LoadAssetAsync<int>("Assets/Text/a.txt", [](const std::string&, const std::string&) {
    return std::shared_ptr<int>();
  });
  catalog.Tick();
  EXPECT_EQ(text.Result()->text, "42");
  EXPECT_EQ(*number.Result(), 42);
  EXPECT_EQ(refused.Status(), AsyncOperationStatus::Failed);
  EXPECT_EQ(catalog.SharedAssetCount(), 2u);
  // A weak pointer, so the test itself does not hold the number; it expires only if the release
  // dropped the last owner.
  const std::weak_ptr<int> held = number.Result();
  number.Release();
  EXPECT_EQ(catalog.SharedAssetCount(), 1u);
  EXPECT_TRUE(held.expired());
}

// The handle passed to the callback stands for the same operation as the outer one, so releasing
// it there leaves nothing live. The second Release must do nothing rather than count below zero.
TEST_F(SharedLoadTest, ReleaseInsideACompletionCallbackFreesOnce) {
  auto load = catalog.LoadAssetAsync<GameObject>("Assets/Prefabs/Box.prefab");
  engine::ObjectRef<GameObject> seen;
  load.Completed([&](AsyncOperationHandle<GameObject*> done) {
    // Taken before the releases, while the object still exists; afterwards Get is null but the id
    // remains as proof that there was one.
    seen = done.Result();
    done.Release();
    done.Release();
  });
  catalog.Tick();
  EXPECT_EQ(seen.Get(), nullptr);
  EXPECT_NE(seen.instanceId(), 0);
  EXPECT_EQ(catalog.SharedAssetCount(), 0u);
  EXPECT_EQ(catalog.LiveHandleCount(), 0u);
}

TEST_F(SharedLoadTest, InstantiateMakesACopyThatOutlivesTheHandle) {
  GameObject* parent = GameObject::Create("Parent");
  auto handle = catalog.InstantiateAsync(AssetReference("Assets/Prefabs/Box.prefab"), engine::Vector3(1, 0, 0),
                                         engine::Quaternion::identity(), parent);
  // An address that is not in the catalog does not raise at the call; the handle fails on the
  // Tick.
  auto missing = catalog.InstantiateAsync("Assets/Prefabs/None.prefab");
  catalog.Tick();
  ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded);
  GameObject* copy = handle.Result();
  EXPECT_FALSE(copy->isTemplate());
  EXPECT_EQ(copy->parent(), parent);
  EXPECT_EQ(copy->transform().localPosition, engine::Vector3(1, 0, 0));
  EXPECT_EQ(missing.Status(), AsyncOperationStatus::Failed);
  // Releasing the handle frees the template, which brings the count to 0, but the copy belongs to
  // the scene side and must still be there after a frame.
  handle.Release();
  missing.Release();
  EXPECT_EQ(catalog.SharedAssetCount(), 0u);
  engine.RunFrame(0.02f);
  EXPECT_FALSE(copy->IsDestroyed());
}

TEST_F(SharedLoadTest, ASceneLoadIsDoneOnceTheSceneIsActive) {
  auto load = catalog.LoadSceneAsync("Assets/Scenes/Arena.scene", engine::LoadSceneMode::Single, true, 100);
  // The priority is recorded at the call, before any Tick.
  EXPECT_EQ(catalog.lastScenePriority(), 100);
  catalog.Tick();
  // One Tick is not enough when the scene is to be activated: the engine makes it active in its
  // frame, and only the Tick after that completes the handle.
  EXPECT_FALSE(load.IsDone());
  engine.RunFrame(0.02f);
  EXPECT_EQ(engine.GetActiveScene()->name(), "Arena");
  catalog.Tick();
  ASSERT_EQ(load.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(load.Result().name(), "Arena");
  // The scene is already active, so activating it again gives an operation that is done at once.
  auto activation = load.Result().ActivateAsync();
  ASSERT_NE(activation, nullptr);
  EXPECT_TRUE(activation->isDone);
  EXPECT_NE(GameObject::Find("Ground"), nullptr);

  // With activation off, the handle succeeds on the Tick while the scene is still waiting. The
  // loaded count stays at 1 until ActivateAsync is called and a frame has run, then becomes 2.
  auto later = catalog.LoadSceneAsync("Assets/Scenes/Arena.scene", engine::LoadSceneMode::Additive, false);
  // The file holds "alpha", which is no scene description, so the load fails with the parser's
  // reason in its message.
  auto broken = catalog.LoadSceneAsync("Assets/Text/a.txt");
  catalog.Tick();
  ASSERT_EQ(later.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(broken.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(broken.OperationException().find("not JSON"), std::string::npos);
  EXPECT_EQ(engine.GetLoadedScenes().size(), 1u);
  auto activated = later.Result().ActivateAsync();
  EXPECT_FALSE(activated->isDone);
  engine.RunFrame(0.02f);
  EXPECT_TRUE(activated->isDone);
  EXPECT_EQ(engine.GetLoadedScenes().size(), 2u);
}

TEST_F(SharedLoadTest, LocationsAreFoundByAddressOrLabelAndBadKeysRaiseAtTheCall) {
  auto byAddress = catalog.LoadResourceLocationsAsync("Assets/Text/a.txt");
  auto byLabel = catalog.LoadResourceLocationsAsync("prefabs");
  auto none = catalog.LoadResourceLocationsAsync("Assets/Nope");
  catalog.Tick();
  ASSERT_EQ(byAddress.Result().size(), 1u);
  ASSERT_EQ(byLabel.Result().size(), 2u);
  EXPECT_EQ(byLabel.Result()[0].PrimaryKey, "Assets/Prefabs/Box.prefab");
  // A well-formed key that matches nothing is an empty result, not an error.
  EXPECT_TRUE(none.Result().empty());
  // These keys must throw at the call itself, with no handle and no Tick. The explicit length on
  // "a\0b" is needed, since a plain literal would end at the NUL and leave the valid key "a".
  for (const std::string& key : {std::string(), std::string("/etc/passwd"), std::string("Assets/../x"),
                                std::string("..", 2), std::string("Assets\\a.txt"), std::string("a\0b", 3)}) {
    EXPECT_THROW(catalog.LoadResourceLocationsAsync(key), InvalidKeyError) << key;
  }
}

TEST_F(SharedLoadTest, LocatorsListEveryKeyAndCleaningIsRecorded) {
  const std::vector<ResourceLocator> locators = catalog.ResourceLocators();
  ASSERT_EQ(locators.size(), 1u);
  EXPECT_EQ(locators[0].LocatorId, (folder.path() / "catalog.json").string());
  // Addresses come first in file order, then the labels in the order they first appear; "prefabs"
  // is on two assets but listed once.
  const std::vector<std::string> keys{"Assets/Prefabs/Box.prefab", "Assets/Text/a.txt", "Assets/Scenes/Arena.scene",
                                      "Assets/Data/n.num", "prefabs", "texts"};
  EXPECT_EQ(locators[0].Keys, keys);
  auto clean = catalog.CleanBundleCache({locators[0].LocatorId});
  catalog.Tick();
  EXPECT_TRUE(clean.Result());
  ASSERT_EQ(catalog.cleanBundleCacheRequests().size(), 1u);
  EXPECT_EQ(catalog.cleanBundleCacheRequests()[0], std::vector<std::string>{locators[0].LocatorId});
}

}  // namespace
}  // namespace platform::content
