// The class-wide scene loading of GameScene: the loading sequence, the scene
// environment and the camera zoom.
#include <utility>

#include "battle/world/GameDebug.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "battle/world/ISceneCamera.h"
#include "battle/world/RepresentWorld.h"
#include "framework/text/Format.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/Tween.h"
#include "resources/ResourceLoader.h"

namespace GameLogic {

// Set and cleared by LoadingSequence alone. The failed load clears it too, since a flag left set
// would refuse every later load.
bool GameScene::isLoading = false;
std::shared_ptr<SceneConfigAsset> GameScene::lastLoadingScene;
std::function<bool(fw::Routine)> GameScene::routineHost;

namespace {

constexpr const char* kSceneAssetFormat = "Assets/ResourcesAb/Scenes/{0}";
constexpr const char* kSceneConfigFormat = "Assets/ResourcesAb/BattleScenes/{0}/.asset";

// Accepts null because the refusal message may be built before any configuration has been stored.
std::string LoadingName(const std::shared_ptr<SceneConfigAsset>& config) {
  return config ? config->sceneAsset : std::string();
}

// Parameters are taken by value so that the coroutine frame owns them across its waits; references
// could outlive what the caller passed.
fw::Routine LoadingSequence(std::shared_ptr<SceneConfigAsset> config, GameScene::SceneCallback callback) {
  if (GameScene::isLoading) {
    GameDebug::ErrorLog("CraeteScene is loading another scene {0}", LoadingName(GameScene::lastLoadingScene));
    co_return;
  }
  // Cleared before the load, so that a GameScene found afterwards is one that woke during it. It
  // also keeps that scene's Awake from reporting and destroying the old one.
  GameScene::activedScene = nullptr;
  GameScene::isLoading = true;
  GameWorld::DestroyCurrentWorld();
  GameScene::lastLoadingScene = config;
  const std::string address = GameScene::GetSceneAssetPath(config->sceneAsset);
  auto load = res::ResourceLoader::LoadScene(address);
  co_yield res::WaitFor(load);

  if (load.Status() != platform::content::AsyncOperationStatus::Succeeded) {
    GameScene::isLoading = false;
    GameDebug::ErrorLog("CraeteScene failed to load the scene {0}: {1}", address, load.OperationException());
    co_return;
  }
  // The load activated the scene already: this answers done at once.
  if (auto activation = load.Result().ActivateAsync()) co_yield res::WaitFor(std::move(activation));

  // A scene that carries a GameScene registered it while it activated.
  if (!GameScene::activedScene) platform::engine::GameObject::Create("GameScene")->AddComponent<GameScene>();
  if (GameScene* scene = GameScene::activedScene) scene->sceneConfig = config;
  GameScene::CraeteSceneEnvironment(*config);
  // Cleared before the callback, so the callback may itself start another load without being
  // refused.
  GameScene::isLoading = false;
  if (callback) callback();
}

}  // namespace

// Hands the sequence to the routine host and returns; the outcome comes through the callback or an
// error entry. Whether another load is running is tested inside the routine, so a true answer from
// the host does not mean that this load was accepted.
void GameScene::CreateScene(std::shared_ptr<SceneConfigAsset> config, SceneCallback callback) {
  if (!config) {
    GameDebug::ErrorLog("CraeteScene without a scene config");
    return;
  }
  if (!routineHost || !routineHost(LoadingSequence(std::move(config), std::move(callback)))) {
    GameDebug::ErrorLog("CraeteScene: no routine host runs the loading");
  }
}

// Loads the configuration first, then joins the overload above. The loading flag is not yet set
// during this first stage, so two such calls can both fetch a configuration, and the second is
// refused only if its sequence begins while the other runs.
void GameScene::CreateScene(const std::string& sceneConfigName, SceneCallback callback) {
  res::ResourceLoader::Load<SceneConfigAsset>(
      sceneConfigName, [sceneConfigName, callback = std::move(callback)](std::shared_ptr<SceneConfigAsset> config) {
        if (!config) {
          GameDebug::ErrorLog("CraeteScene failed to load the scene config {0}", sceneConfigName);
          return;
        }
        CreateScene(std::move(config), callback);
      });
}

// Unlike CreateScene, this calls back on failure too, and it touches neither the loading flag, the
// active scene nor the running world.
void GameScene::CreateSceneEnvironment(const std::string& sceneConfigName, EnvironmentCallback callback) {
  const std::string address = GetSceneConfigPath(sceneConfigName);
  res::ResourceLoader::Load<SceneConfigAsset>(
      address, [address, callback = std::move(callback)](std::shared_ptr<SceneConfigAsset> config) {
        if (!config) GameDebug::ErrorLog("CreateSceneEnvironment failed to load the scene config {0}", address);
        platform::engine::GameObject* environment = config ? CraeteSceneEnvironment(*config) : nullptr;
        if (callback) callback(environment);
      });
}

// Places the camera first, so a configuration without an environment template still moves it.
// Returns null when there is no template or no view to copy it.
platform::engine::GameObject* GameScene::CraeteSceneEnvironment(const SceneConfigAsset& config) {
  ISceneCamera* cameras = ISceneCamera::Instance();
  if (platform::engine::Camera* camera = cameras ? cameras->sceneCamera() : nullptr) {
    platform::engine::Vector3& position = camera->transform().localPosition;
    // Only x and y come from the configuration; the camera keeps its own depth.
    position = {config.cameraPosition.x, config.cameraPosition.y, position.z};
    if (config.cameraSize > 0.0f) {
      // The size must be stored before the adaptation, which works on the camera it is handed. A
      // configured size of 0 or less leaves the camera's present size alone.
      camera->orthographicSize = config.cameraSize;
      cameras->AdaptOrthographicSize(*camera);
    }
  }
  if (config.environmentTemplate.empty()) return nullptr;
  platform::engine::GameObject* environment = InstantiateObject(config.environmentTemplate);
  if (environment) environment->SetName(config.environmentTemplate);
  return environment;
}

std::string GameScene::GetSceneAssetPath(const std::string& sceneName) {
  return fw::Format(kSceneAssetFormat, sceneName) + std::string(platform::engine::SceneFile::kExtension);
}

std::string GameScene::GetSceneConfigPath(const std::string& sceneName) {
  return fw::Format(kSceneConfigFormat, sceneName);
}

platform::engine::GameObject* GameScene::InstantiateObject(const std::string& objectTemplate) {
  RepresentWorld* view = RepresentWorld::Instance();
  if (!view || objectTemplate.empty()) return nullptr;
  return view->InstantiateObject(objectTemplate);
}

void GameScene::DestroyObject(platform::engine::GameObject* object) { platform::engine::Object::Destroy(object); }

// Does nothing without a camera or an active scene that has its configuration; a scene just
// created gets its configuration only after waking.
void GameScene::CameraZoomInFight(bool zoomIn, float duration) {
  ISceneCamera* cameras = ISceneCamera::Instance();
  platform::engine::Camera* camera = cameras ? cameras->sceneCamera() : nullptr;
  const SceneConfigAsset* config = activedScene ? activedScene->sceneConfig.get() : nullptr;
  if (!camera || !config) return;
  const float target = zoomIn ? config->cameraSizeInFight : config->cameraSize;
  // The tween may outlast the camera, so each step looks it up again instead of holding the raw
  // pointer.
  platform::engine::ObjectRef<platform::engine::Camera> ref(camera);
  platform::engine::Tween::To(camera, camera->orthographicSize, target, duration, [ref](float size) {
    if (platform::engine::Camera* live = ref.Get()) live->orthographicSize = size;
  });
}

}  // namespace GameLogic
