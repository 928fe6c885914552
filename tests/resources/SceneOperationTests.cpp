/*
 * Drives scene loads from bundles through the resource manager, one engine frame at a time, and
 * checks both the operation's state and what the engine really holds. A scene's bundle and its
 * dependency come first, then the engine's scene load, which waits at 0.9 until it is allowed to
 * activate. The tests cover automatic activation, activation by Show, an unload requested before
 * completion, and loads that fail. Loading and unloading take effect over frames, so each check
 * follows the frames it needs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BundleFixture.h"
#include "platform/engine/Debug.h"
#include "resources/ResourceManager.h"

namespace res {
namespace {

using platform::engine::LoadSceneMode;
using platform::engine::LocalPhysicsMode;

constexpr const char* kArena = "Assets/ResourcesAb/Scenes/Arena.scene";

// Maps the scene to "scenes.ab" with "Common" as a dependency, so a load has two bundles to wait
// for. The manifest and bundles are set up before Initialize names "manifest.bin".
class SceneOperationTest : public test::BundleFixture {
 protected:
  void SetUp() override {
    BundleFixture::SetUp();
    Manifest({{kArena, "scenes.ab", {"Common"}}, {"Common", "common.ab", {}}});
    Bundle("scenes.ab", {{kArena, R"({"objects": [{"name": "ArenaRoot", "children": [{"name": "Gate"}]}]})"}});
    Bundle("common.ab");
    manager().Initialize("manifest.bin", nullptr);
  }
  ResourceManager& manager() { return *ResourceManager::Instance(); }
  void Frame() { engine_.RunFrame(0.02f); }
  // Asks the engine rather than the operation, so a scene that lingers after its operation has
  // ended is noticed.
  bool ArenaLoaded() const { return engine_.GetSceneByName("Arena") != nullptr; }
};

TEST_F(SceneOperationTest, AutoLoadActivatesAtNinetyPercentAndAnAddedSceneUnloadsByPath) {
  auto scene = manager().LoadSceneAsync(kArena, LoadSceneMode::Additive, LocalPhysicsMode::Physics2D, true);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->SceneName, "Arena");
  EXPECT_FLOAT_EQ(scene->progress(), 0.0f);
  bool sawHeld = false;
  // The frame limit makes a load that never completes fail at the assert below instead of hanging
  // the test.
  for (int i = 0; i < 8 && !scene->isCompleted; ++i) {
    Frame();
    // Both bundles done, the scene load held at 0.9: 0.3 * 1 + 0.7 * 0.9.
    if (scene->request() && scene->request()->progress == 0.9f) {
      // The held value works out as 0.3 + 0.63 = 0.93. The flag proves that some frame really
      // showed the hold; without it the check inside the loop could be passed over unnoticed.
      sawHeld = true;
      EXPECT_FLOAT_EQ(scene->progress(), 0.3f + 0.7f * 0.9f);
    }
  }
  ASSERT_TRUE(scene->isCompleted);
  EXPECT_TRUE(sawHeld);
  EXPECT_FALSE(scene->error());
  EXPECT_EQ(scene->loadState, LoadState::Loaded);
  ASSERT_TRUE(ArenaLoaded());
  platform::engine::Scene* arena = engine_.GetSceneByName("Arena");
  EXPECT_EQ(arena->path(), kArena);
  EXPECT_EQ(arena->localPhysicsMode(), LocalPhysicsMode::Physics2D);
  EXPECT_EQ(engine_.GetActiveScene()->name(), "Start") << "an added scene does not become active";
  ASSERT_EQ(arena->GetRootGameObjects().size(), 1u);
  EXPECT_EQ(arena->GetRootGameObjects()[0]->name(), "ArenaRoot");

  // Held at completion: it stays until Clear, which unloads the scene by path.
  manager().UnloadScene(scene);
  // A frame is run before checking, so that an unload started by UnloadScene would have had time
  // to show.
  Frame();
  EXPECT_TRUE(ArenaLoaded());
  manager().Clear();
  EXPECT_TRUE(manager().Scenes().empty());
  // Clear empties the manager's list at once, but the engine's scene is checked only after one
  // more frame.
  Frame();
  EXPECT_FALSE(ArenaLoaded());
  EXPECT_EQ(scene->loadState, LoadState::Unload);
}

TEST_F(SceneOperationTest, WithoutAutoLoadTheLoadHoldsUntilShown) {
  auto scene = manager().LoadSceneAsync(kArena, LoadSceneMode::Additive, LocalPhysicsMode::None, false);
  // More frames than the automatic load is given, to show that the load is waiting for Show and is
  // not merely slow.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_FALSE(scene->isCompleted);
  EXPECT_FALSE(ArenaLoaded());
  ASSERT_NE(scene->request(), nullptr);
  EXPECT_FLOAT_EQ(scene->request()->progress, 0.9f);
  scene->Show();
  for (int i = 0; i < 3 && !scene->isCompleted; ++i) Frame();
  EXPECT_TRUE(scene->isCompleted);
  EXPECT_TRUE(ArenaLoaded());
}

// UnloadScene comes while the load is still under way. The load runs on and its completion
// callback is still called; only then is the scene dropped from the list and unloaded, and it has
// left the engine a frame later.
TEST_F(SceneOperationTest, AnUnheldSceneUnloadsWhenItsLoadIsFoundDone) {
  auto scene = manager().LoadSceneAsync(kArena, LoadSceneMode::Additive, LocalPhysicsMode::None, true);
  bool called = false;
  scene->AddCompleted([&](AssetOperation&) { called = true; });
  manager().UnloadScene(scene);
  for (int i = 0; i < 8 && !called; ++i) Frame();
  EXPECT_TRUE(called);
  EXPECT_TRUE(manager().Scenes().empty());
  EXPECT_EQ(scene->loadState, LoadState::Unload);
  Frame();
  EXPECT_FALSE(ArenaLoaded());
}

TEST_F(SceneOperationTest, FailuresEndTheOperationWithAnErrorAndNothingLeavesTheFrame) {
  platform::engine::LogCapture log;
  // No bundle file: the bundle's error.
  Manifest({{kArena, "missing.ab", {}}, {"Assets/ResourcesAb/Scenes/None.scene", "common.ab", {}}});
  auto missing = manager().LoadSceneAsync(kArena, LoadSceneMode::Additive, LocalPhysicsMode::None, true);
  // A bundle without that scene: the engine refuses the load.
  auto absent = manager().LoadSceneAsync("Assets/ResourcesAb/Scenes/None.scene", LoadSceneMode::Additive,
                                         LocalPhysicsMode::None, true);
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_TRUE(missing->isCompleted);
  EXPECT_EQ(missing->error(), "unable to load assetBundle:" + std::string(kArena));
  EXPECT_TRUE(absent->isCompleted);
  // The bundle error quotes the full asset path, while the scene error has only the name:
  // "Assets/ResourcesAb/Scenes/None.scene" becomes "None".
  EXPECT_EQ(absent->error(), "unable to load scene:None");

  // An operation in a state a scene load never takes answers an error.
  auto odd = manager().LoadSceneAsync(kArena, LoadSceneMode::Additive, LocalPhysicsMode::None, true);
  // Set before the first frame, so the next update meets the wrong state at once. The message
  // gives the state as its number, here 1, so reordering LoadState would change the text.
  odd->loadState = LoadState::PreloadAssetBundle;
  Frame();
  EXPECT_TRUE(odd->isCompleted);
  ASSERT_TRUE(odd->error());
  EXPECT_NE(odd->error()->find("invalid state 1"), std::string::npos);
}

}  // namespace
}  // namespace res
