/*
 * Drives the resource manager through whole engine frames over bundles and a manifest that the
 * fixture writes. A test lists its assets with Manifest, supplies the files with Bundle, calls
 * Initialize and then requests loads. Loads finish over several frames, so the waiting loops carry
 * a frame limit that turns a hang into a failed assertion. Manager and bundle state sit behind
 * static access, which is why the script test resets the bundle manager before it checks a
 * default.
 */
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BundleFixture.h"
#include "platform/lua/LuaEnv.h"
#include "resources/ResourcesLua.h"
#include "resources/qorUtil.h"
#include "resources/qorUtilLua.h"

namespace res {
namespace {

class ResourceManagerTest : public test::BundleFixture {
 protected:
  // The manager is a component: the engine's frame runs its update.
  void EngineFrame() { engine_.RunFrame(0.02f); }
  ResourceManager& manager() { return *ResourceManager::Instance(); }
  void Initialize() {
    // The callback writes to a local, so it has to run before Initialize returns; the assertion
    // right after the call holds it to that.
    bool read = false;
    manager().Initialize("manifest.bin", [&](bool ok) { read = ok; });
    ASSERT_TRUE(read);
  }
};

TEST_F(ResourceManagerTest, OnePathOneOperationAndItsTextAsset) {
  Manifest({{"Assets/ResourcesAb/Config/T.json", "config.ab", {}}});
  // The bundle names the asset in lower case while the requests below use mixed case, and the load
  // has to match the two.
  Bundle("config.ab", {{"assets/resourcesab/config/t.json", "{\"a\":1}"}});
  Initialize();
  EXPECT_EQ(manager().LoadAssetAsync("", "TextAsset"), nullptr);
  auto first = manager().LoadAssetAsync("Assets/ResourcesAb/Config/T.json", "TextAsset");
  auto second = manager().LoadAssetAsync("Assets/ResourcesAb/Config/T.json", "TextAsset");
  ASSERT_EQ(first, second);
  EXPECT_EQ(first->RefCount(), 2);
  auto& operation = static_cast<BundleAssetOperation&>(*first);
  ASSERT_NE(operation.bundle(), nullptr);
  // Two requests share one operation, so the operation counts 2 while its bundle is held once, not
  // once per caller.
  EXPECT_EQ(operation.bundle()->RefCount(), 1);
  for (int i = 0; i < 6 && !first->isCompleted; ++i) EngineFrame();
  ASSERT_TRUE(first->isCompleted);
  ASSERT_NE(operation.asset(), nullptr);
  EXPECT_EQ(std::string(operation.asset()->bytes.begin(), operation.asset()->bytes.end()), "{\"a\":1}");
  EXPECT_EQ(operation.asset()->kind, "TextAsset");
}

TEST_F(ResourceManagerTest, ProgressAveragesTheBundleAndItsDependencies) {
  Manifest({{"Assets/ResourcesAb/x.txt", "x.ab", {"l", "r"}}, {"l", "l.ab", {}}, {"r", "r.ab", {}}});
  Bundle("x.ab", {{"assets/resourcesab/x.txt", "x"}});
  Bundle("l.ab");
  Bundle("r.ab");
  Initialize();
  auto operation = manager().LoadAssetAsync("Assets/ResourcesAb/x.txt", "");
  std::vector<float> seen;
  operation->AddProcessChanged([&](AssetOperation&, float value) { seen.push_back(value); });
  for (int i = 0; i < 8 && !operation->isCompleted; ++i) EngineFrame();
  ASSERT_TRUE(operation->isCompleted);
  ASSERT_GE(seen.size(), 2u);
  // Three bundles are averaged, so two finished and one still at zero give (1 + 1 + 0) / 3, about
  // 0.667.
  EXPECT_FLOAT_EQ(seen.front(), 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(seen.back(), 1.0f);
}

TEST_F(ResourceManagerTest, AssetsThenBundlesThenDriversInOneFrame) {
  Manifest({{"Assets/ResourcesAb/a.txt", "a.ab", {}}, {"y", "y.ab", {}}});
  Bundle("a.ab", {{"assets/resourcesab/a.txt", "a"}});
  Bundle("y.ab");
  Initialize();
  std::vector<std::string> order;
  int frame = 0;
  auto asset = manager().LoadAssetAsync("Assets/ResourcesAb/a.txt", "");
  asset->AddCompleted([&](AssetOperation&) { order.push_back("asset@" + std::to_string(frame)); });
  const int driver = manager().ScheduleUpdate([&] {
    // Writes only straight after a bundle entry, so it records the first driver call that follows
    // the bundle's completion. Were drivers run before bundles, that call would fall in the next
    // frame and read driver@5.
    if (!order.empty() && order.back().starts_with("bundle")) order.push_back("driver@" + std::to_string(frame));
  });
  std::shared_ptr<BundleOperation> y;
  for (frame = 1; frame <= 6; ++frame) {
    // Started so that its file completes with the asset's load.
    if (frame == 3) {
      y = BundleManager::LoadBundle("y");
      y->AddCompleted([&](AssetOperation&) { order.push_back("bundle@" + std::to_string(frame)); });
    }
    EngineFrame();
  }
  // The driver refers to order and frame on this stack, so it has to be gone before they are.
  manager().UnscheduleUpdate(driver);
  ASSERT_EQ(order.size(), 3u) << ::testing::PrintToString(order);
  EXPECT_EQ(order[0], "asset@4");
  EXPECT_EQ(order[1], "bundle@4");
  EXPECT_EQ(order[2], "driver@4");
}

TEST_F(ResourceManagerTest, AnOwedCompletionOfASharedLoadedOperationArrivesOnce) {
  Manifest({{"Assets/ResourcesAb/a.txt", "a.ab", {}}});
  Bundle("a.ab", {{"assets/resourcesab/a.txt", "a"}});
  Initialize();
  auto first = manager().LoadAssetAsync("Assets/ResourcesAb/a.txt", "");
  for (int i = 0; i < 6 && !first->isCompleted; ++i) EngineFrame();
  ASSERT_TRUE(first->isCompleted);
  manager().UnloadAsset(first);

  auto joined = manager().LoadAssetAsync("Assets/ResourcesAb/a.txt", "");
  ASSERT_EQ(joined, first);
  int calls = 0;
  joined->AddCompleted([&](AssetOperation&) { ++calls; });
  // The operation was already complete when the callback was added, and this gives back the last
  // reference before another frame runs. The owed call must still come, and the operation must
  // stay findable as the same loaded object.
  manager().UnloadAsset(joined);
  for (int i = 0; i < 3; ++i) EngineFrame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(joined->loadState, LoadState::Loaded);
  EXPECT_EQ(manager().Find("Assets/ResourcesAb/a.txt"), joined);
}

TEST_F(ResourceManagerTest, AMissingBundleFailsItsAssetAndClearKeepsTheUpdate) {
  Manifest({{"Assets/ResourcesAb/gone.txt", "gone.ab", {}}, {"Assets/ResourcesAb/a.txt", "a.ab", {}}});
  Bundle("a.ab", {{"assets/resourcesab/a.txt", "a"}});
  Initialize();
  auto gone = manager().LoadAssetAsync("Assets/ResourcesAb/gone.txt", "");
  bool called = false;
  gone->AddCompleted([&](AssetOperation& operation) {
    called = true;
    EXPECT_FALSE(operation.HasAsset());
  });
  for (int i = 0; i < 4 && !gone->isCompleted; ++i) EngineFrame();
  EXPECT_TRUE(called);
  // The manifest lists gone.ab but no such bundle was written; the error names the asset's path,
  // not the bundle's.
  EXPECT_EQ(gone->error(), "unable to load assetBundle:Assets/ResourcesAb/gone.txt");

  auto held = manager().LoadAssetAsync("Assets/ResourcesAb/a.txt", "");
  EngineFrame();
  manager().Clear();
  // Clear unloads the operation although the test still holds its pointer, yet it leaves the
  // manager initialised, so updates go on without a second Initialize.
  EXPECT_EQ(held->loadState, LoadState::Unload);
  EXPECT_TRUE(manager().AssetRequests().empty());
  EXPECT_TRUE(manager().inited());
  int driven = 0;
  const int id = manager().ScheduleUpdate([&] { ++driven; });
  EngineFrame();
  manager().UnscheduleUpdate(id);
  EngineFrame();
  EXPECT_EQ(driven, 1);
}

TEST_F(ResourceManagerTest, ScriptsReloadTheManifestAndTuneTheBundleManager) {
  Manifest({{"Assets/ResourcesAb/a.txt", "a.ab", {}}});
  // The script asserts the default of 64, so values that an earlier test set must be put back
  // first.
  BundleManager::ResetForTests();
  auto env = platform::lua::LuaEnv::Create();
  ASSERT_TRUE(env);
  RegisterResourcesLua(*env);
  qor::RegisterqorUtilLua(*env);
  auto result = env->DoString(R"(
    qor.qorUtil.ReloadManifestFile()
    assert(res.BundleManager.k_MaxBundleLoadPerframe == 64)
    res.BundleManager.k_MaxBundleLoadPerframe = 3
    res.BundleManager.k_AssetBundleDelay = 7
  )", "reload");
  ASSERT_TRUE(result.ok()) << result.error().message;
  // Initialize was not called here: the script's reload alone has to initialise the manager and
  // read the manifest.
  EXPECT_TRUE(manager().inited());
  EXPECT_TRUE(BundleManager::HasAsset("Assets/ResourcesAb/a.txt"));
  EXPECT_EQ(BundleManager::k_MaxBundleLoadPerframe, 3);
  EXPECT_EQ(BundleManager::k_AssetBundleDelay, 7);
}

}  // namespace
}  // namespace res
