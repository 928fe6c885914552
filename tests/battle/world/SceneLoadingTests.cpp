// The class-wide scene loading of GameScene over a content folder written by
// each test: scene files, scene configs, the camera and the debug markers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/TempFolder.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/GameScene.h"
#include "battle/level/GameWorldLua.h"
#include "battle/world/ISceneCamera.h"
#include "battle/world/RepresentWorld.h"
#include "framework/tasks/CoroutinePoolAlloc.h"
#include "framework/FrameworkLua.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/lua/LuaEnv.h"
#include "support/ScopedView.h"
#include "support/RecordingWorld.h"

namespace GameLogic {
namespace {

using app::test::WriteText;
using platform::content::Catalog;
using platform::engine::Camera;
using platform::engine::GameObject;

// Stands in for the game's camera. The 0.5 added on adapting shows in the final size, so a test
// can tell a size that was adapted from one that was merely assigned.
struct FakeCamera : ISceneCamera {
  Camera* sceneCamera() override { return camera.Get(); }
  void AdaptOrthographicSize(Camera& c) override {
    ++adapted;
    c.orthographicSize += 0.5f;
  }
  platform::engine::ObjectRef<Camera> camera;
  int adapted = 0;
};

struct FakeView : test::RecordingWorld {
  GameObject* InstantiateObject(const std::string& objectTemplate) override {
    // The suffix differs from the template's name, so a test can see that the caller renames the
    // copy.
    return GameObject::Create(objectTemplate + " (copy)");
  }
};

// Whether an error entry holds the text.
bool Logged(const platform::engine::LogCapture& capture, const std::string& text) {
  for (const auto& entry : capture.Entries()) {
    if (entry.type == platform::engine::LogType::Error && entry.message.find(text) != std::string::npos) return true;
  }
  return false;
}

// The two scene texts differ in whether the file brings its own GameScene component; both hold a
// Ground object to prove that the file's content was loaded.
constexpr const char* kWithScene = R"({"objects": [{"name": "Battle", "components": ["GameLogic.GameScene"]},
                                                   {"name": "Ground"}]})";
constexpr const char* kWithoutScene = R"({"objects": [{"name": "Ground"}]})";

// Runs scene loading on a virtual clock over a temporary content folder. The constructor writes
// the content and hosts the coroutines; a test then starts a load and steps it with Frames, since
// nothing advances between those calls.
class SceneLoadingTest : public ::testing::Test {
 protected:
  SceneLoadingTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    RegisterBattleConfigClasses();
    WriteScene("Arena", kWithScene);
    WriteScene("Field", kWithoutScene);
    WriteConfig("Assets/ResourcesAb/BattleScenes/Arena/.asset", "Arena", 7.0f);
    // Comes after the writes above, because the catalog lists the addresses gathered so far. Field
    // gets a scene but no config file.
    WriteCatalog();
    auto* hostObject = GameObject::Create("GameEnvironment");
    // The host has to survive the change of scene, or the coroutine that carries the load would go
    // with the old one.
    engine.KeepOnLoad(hostObject);
    auto* host = hostObject->AddComponent<fw::CoroutineBehaviour>();
    GameScene::routineHost = [host](fw::Routine routine) {
      host->StartCoroutine(std::move(routine));
      return true;
    };
  }
  // GameScene and the camera registry keep static state that outlives a test. It is reset here,
  // while the members are still alive, so the next test starts with no load running and no pointer
  // to this fixture's camera or host.
  ~SceneLoadingTest() override {
    GameScene::routineHost = nullptr;
    GameScene::isLoading = false;
    GameScene::lastLoadingScene = nullptr;
    GameScene::activedScene = nullptr;
    ISceneCamera::SetInstance(nullptr);
  }

  // Only records the address. A file written after the constructor is not in the catalog until
  // WriteCatalog runs again.
  void WriteScene(const std::string& name, const std::string& text) {
    const std::string address = GameScene::GetSceneAssetPath(name);
    WriteText(folder.path() / address, text);
    addresses.push_back(address);
  }
  void WriteConfig(const std::string& address, const std::string& sceneAsset, float cameraSize) {
    WriteText(folder.path() / address,
              R"({"data": {"$type": "GameLogic.SceneConfigAsset", "sceneAsset": ")" + sceneAsset +
                  R"(", "cameraSize": )" + std::to_string(cameraSize) + "}}");
    addresses.push_back(address);
  }
  // Rebuilds the whole list from every recorded address, with a comma before each entry but the
  // first, and opens the folder again so that the new list is read.
  void WriteCatalog() {
    std::string list;
    for (const std::string& a : addresses) list += (list.empty() ? "" : ",") + std::string(R"({"address": ")") + a + "\"}";
    WriteText(folder.path() / "catalog.json", R"({"assets": [)" + list + "]}");
    Catalog::Instance().Open(folder.path());
  }
  // Builds a config in memory, so a test can load a scene without a config file. Its camera size
  // of 8 differs from the 7 in the Arena file.
  std::shared_ptr<SceneConfigAsset> Config(const std::string& sceneAsset) {
    auto config = std::make_shared<SceneConfigAsset>();
    config->sceneAsset = sceneAsset;
    config->cameraPosition = {3.0f, 4.0f};
    config->cameraSize = 8.0f;
    config->cameraSizeInFight = 6.0f;
    return config;
  }
  void Frames(int count, float dt = 0.02f) {
    for (int i = 0; i < count; ++i) {
      // The catalog goes first, so what it finishes can be picked up in the same engine frame.
      Catalog::Instance().Tick();
      engine.RunFrame(dt);
    }
  }
  Camera* MakeCamera() {
    GameObject* object = GameObject::Create("Main Camera");
    engine.KeepOnLoad(object);
    Camera* camera = object->AddComponent<Camera>();
    // The depth of -10 is what the camera test expects to find unchanged after a move.
    camera->transform().localPosition = {0.0f, 0.0f, -10.0f};
    fakeCamera.camera = camera;
    ISceneCamera::SetInstance(&fakeCamera);
    return camera;
  }

  app::test::TempFolder folder;
  std::vector<std::string> addresses;
  platform::engine::Engine engine;
  FakeCamera fakeCamera;
};

TEST_F(SceneLoadingTest, ASecondLoadInTheSameFrameIsRefusedAndTheFirstCompletes) {
  platform::engine::LogCapture capture;
  int first = 0, second = 0;
  auto config = Config("Arena");
  GameScene::CreateScene(config, [&] { ++first; });
  // No frame has run yet, so the first load is still pending. This one is dropped, not queued: its
  // callback stays uncalled even after the first has finished.
  GameScene::CreateScene(Config("Field"), [&] { ++second; });
  Frames(6);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(GameScene::isLoading);
  EXPECT_EQ(GameScene::lastLoadingScene, config);
  ASSERT_NE(GameScene::activedScene, nullptr);
  EXPECT_EQ(GameScene::activedScene->sceneConfig, config);
  EXPECT_TRUE(Logged(capture, "CraeteScene is loading another scene Arena"));
}

TEST_F(SceneLoadingTest, ASceneKeepsItsOwnGameSceneAndOneWithoutGetsANewObject) {
  struct Case {
    const char* scene;
    const char* objectName;
  };
  // Arena's file brings the object Battle with the component on it. Field's has none, so the
  // loader makes an object named GameScene. Running both in turn also covers going from one loaded
  // scene to another.
  for (const Case& c : {Case{"Arena", "Battle"}, Case{"Field", "GameScene"}}) {
    bool done = false;
    GameScene::CreateScene(Config(c.scene), [&] { done = true; });
    Frames(6);
    ASSERT_TRUE(done) << c.scene;
    ASSERT_NE(GameScene::activedScene, nullptr) << c.scene;
    EXPECT_EQ(GameScene::activedScene->gameObject()->name(), c.objectName);
    EXPECT_EQ(GameScene::activedScene->sceneConfig->sceneAsset, c.scene);
    EXPECT_EQ(engine.GetActiveScene()->name(), c.scene);
    EXPECT_NE(GameObject::Find("Ground"), nullptr);
  }
}

TEST_F(SceneLoadingTest, AFailedLoadIsLoggedWithTheAddressClearsTheFlagAndCallsNothing) {
  struct Case {
    const char* what;
    const char* sceneAsset;
  };
  WriteScene("Broken", R"({"objects": [{"components": ["NoSuchComponent"]}]})");
  // Lists Broken as well, so that case fails on its unknown component and not on a missing
  // address.
  WriteCatalog();
  // The second case relies on the first having cleared the loading flag; otherwise it would be
  // refused as a second load.
  for (const Case& c : {Case{"missing file", "Nowhere"}, Case{"unknown component", "Broken"}}) {
    platform::engine::LogCapture capture;
    bool called = false;
    GameScene::CreateScene(Config(c.sceneAsset), [&] { called = true; });
    Frames(6);
    EXPECT_FALSE(called) << c.what;
    EXPECT_FALSE(GameScene::isLoading) << c.what;
    EXPECT_EQ(GameScene::activedScene, nullptr) << c.what;
    EXPECT_TRUE(Logged(capture, GameScene::GetSceneAssetPath(c.sceneAsset))) << c.what;
  }
}

TEST_F(SceneLoadingTest, ByNameTheAddressIsTheNameAndAConfigThatDoesNotLoadStartsNothing) {
  bool done = false;
  GameScene::CreateScene("Assets/ResourcesAb/BattleScenes/Arena/.asset", [&] { done = true; });
  Frames(6);
  EXPECT_TRUE(done);
  ASSERT_NE(GameScene::lastLoadingScene, nullptr);
  EXPECT_EQ(GameScene::lastLoadingScene->sceneAsset, "Arena");

  platform::engine::LogCapture capture;
  bool missing = false;
  // The text is taken as the address itself and is not expanded to a config path, so the bare name
  // finds nothing and no scene load begins.
  GameScene::CreateScene("Arena", [&] { missing = true; });
  Frames(6);
  EXPECT_FALSE(missing);
  EXPECT_FALSE(GameScene::isLoading);
  EXPECT_TRUE(Logged(capture, "the scene config Arena"));
}

TEST_F(SceneLoadingTest, TheCameraMovesKeepingDepthAndIsSizedOnlyForAPositiveSize) {
  Camera* camera = MakeCamera();
  auto config = Config("Arena");
  // A size of zero means leave the size alone: the camera stays at 5 and is not adapted, though it
  // still moves to the config's x and y.
  config->cameraSize = 0.0f;
  GameScene::CraeteSceneEnvironment(*config);
  EXPECT_EQ(camera->transform().localPosition, platform::engine::Vector3(3.0f, 4.0f, -10.0f));
  EXPECT_EQ(camera->orthographicSize, 5.0f);
  EXPECT_EQ(fakeCamera.adapted, 0);

  config->cameraSize = 8.0f;
  GameScene::CraeteSceneEnvironment(*config);
  // The configured 8 plus the fake's 0.5, so adapting comes after the size is set.
  EXPECT_EQ(camera->orthographicSize, 8.5f);
  EXPECT_EQ(fakeCamera.adapted, 1);
}

TEST_F(SceneLoadingTest, TheEnvironmentIsACopyOfItsTemplateNamedAfterIt) {
  FakeView view;
  const test::ScopedView registration(&view);
  auto config = Config("Arena");
  EXPECT_EQ(GameScene::CraeteSceneEnvironment(*config), nullptr);
  config->environmentTemplate = "Forest";
  GameObject* environment = GameScene::CraeteSceneEnvironment(*config);
  ASSERT_NE(environment, nullptr);
  EXPECT_EQ(environment->name(), "Forest");

  int calls = 0;
  // Starts out non-null, so the null seen below must have come through the callback.
  GameObject* got = environment;
  GameScene::CreateSceneEnvironment("Arena", [&](GameObject* made) {
    ++calls;
    got = made;
  });
  Frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, nullptr);  // the Arena config has no template
  // Unlike loading a scene by name, a config that cannot be found still calls back, with null.
  GameScene::CreateSceneEnvironment("Nowhere", [&](GameObject* made) {
    ++calls;
    got = made;
  });
  Frames(1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(got, nullptr);
}

TEST_F(SceneLoadingTest, ZoomInFightTweensToTheInFightSizeWithinItsDuration) {
  Camera* camera = MakeCamera();
  camera->orthographicSize = 8.0f;
  GameScene::activedScene = GameObject::Create("GameScene")->AddComponent<GameScene>();
  GameScene::activedScene->sceneConfig = Config("Arena");
  GameScene::CameraZoomInFight(true, 0.5f);
  // Twelve frames of 0.02 s make 0.24 s, about half of the tween, so the size lies between 8 and
  // 6. Fourteen more reach 0.52 s, past the 0.5 s duration, where it must be exactly 6.
  Frames(12);
  EXPECT_GT(camera->orthographicSize, 6.0f);
  EXPECT_LT(camera->orthographicSize, 8.0f);
  Frames(14);
  EXPECT_EQ(camera->orthographicSize, 6.0f);
  // A zero duration applies the normal size within the call, with no frame needed.
  GameScene::CameraZoomInFight(false, 0.0f);
  EXPECT_EQ(camera->orthographicSize, 8.0f);
}

TEST_F(SceneLoadingTest, ADrawnBoxIsAFlatScaledCubeGoneAfterItsDuration) {
  FakeView view;
  const test::ScopedView registration(&view);
  auto global = std::make_shared<GlobalGameConfig>();
  global->representConfig = std::make_shared<view::RepresentConfig>();
  global->representConfig->greenCube = "GreenCube";
  auto* configs = GameObject::Create("ConfigManager");
  // Inactive while the component is added, so its config is already set when the object is
  // activated.
  configs->SetActive(false);
  configs->AddComponent<ConfigManager>()->globalGameConfig = global;
  configs->SetActive(true);

  Region box;
  box.shape.type = Shape::ShapeType::Box;
  box.shape.size = {1.0f, 2.0f};
  GameObject* marker = GameScene::DrawRegion(box, "area", {}, 0.1f);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->name(), "area");
  // The box's 1 by 2 is doubled to 2 by 4 and laid on x and z, with a thin 0.2 for the height.
  EXPECT_EQ(marker->transform().localScale, platform::engine::Vector3(2.0f, 0.2f, 4.0f));
  // The reference turns false once the object is destroyed, when the plain pointer may no longer
  // be used. Three frames are 0.06 s, within the 0.1 s duration; seven are 0.14 s, beyond it.
  platform::engine::ObjectRef<GameObject> ref(marker);
  Frames(3);
  EXPECT_TRUE(ref);
  Frames(4);
  EXPECT_FALSE(ref);
}

TEST_F(SceneLoadingTest, TheSceneGoingSetsTimeScaleBackAndUnloadsUnusedAssets) {
  auto* scene = GameObject::Create("GameScene")->AddComponent<GameScene>();
  platform::engine::Time::SetTimeScale(0.25f);
  // Other steps may have unloaded assets already, so only the increase counts.
  const int unloads = engine.unloadUnusedAssetsCount();
  platform::engine::Object::Destroy(scene->gameObject());
  Frames(1);
  EXPECT_EQ(platform::engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(engine.unloadUnusedAssetsCount(), unloads + 1);
}

TEST_F(SceneLoadingTest, ScriptsLoadByNameAndReadTheLoadingState) {
  auto env = platform::lua::LuaEnv::Create();
  fw::RegisterScriptInterface(*env);
  RegisterGameWorldLua(*env);
  // The callback records whether isLoading was already false when it ran, which pins that the flag
  // is cleared before the callback. Since loaded is a global, the later chunk can read it once the
  // frames have run.
  auto result = env->DoString(R"(
    local S = GameLogic.GameScene
    assert(S.GetSceneConfigPath("Arena") == "Assets/ResourcesAb/BattleScenes/Arena/.asset")
    assert(S.GetSceneAssetPath("Arena") == "Assets/ResourcesAb/Scenes/Arena.scene")
    loaded = false
    S.CreateScene(S.GetSceneConfigPath("Arena"), function() loaded = S.isLoading == false end)
  )");
  ASSERT_TRUE(result.ok()) << result.error().message;
  Frames(6);
  ASSERT_TRUE(env->DoString("assert(loaded and GameLogic.GameScene.lastLoadingScene.sceneAsset == 'Arena')").ok());
}

}  // namespace
}  // namespace GameLogic
