// The loaded battle scene: an engine component, of which exactly one is active
// (activedScene) from the moment it wakes (a newer one replaces and destroys the
// older) until it goes. It carries the scene's configuration, centre and wind,
// and the shared dark mask, which the presentation makes on first use; without
// presentation only the mask's user count is kept. The battle reads it as the
// geometry of the battlefield. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/world/Region.h"
#include "battle/world/SceneConfigAsset.h"
#include "framework/tasks/Routine.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class EffectConfigAsset;
class GameWorld;

class GameScene : public platform::engine::Component, public platform::lua::ScriptObject {
 public:
  static GameScene* activedScene;

  std::shared_ptr<SceneConfigAsset> sceneConfig;
  SceneDirection windDirectionType = SceneDirection::None;
  platform::engine::ObjectRef<platform::engine::GameObject> darkMask;
  // Effects that hold for every battle in this scene.
  std::vector<std::shared_ptr<EffectConfigAsset>> levelEffects;

  platform::engine::Vector2 GetSceneCenter() const { return m_center; }
  void SetSceneCenter(platform::engine::Vector2 center) { m_center = center; }
  // Edges included; false for every position while there is no configuration.
  // Inline: the agent queries ask it of every agent.
  bool PositionInScene(platform::engine::Vector2 p) const {
    if (!sceneConfig) return false;
    const platform::engine::Vector2 half = sceneConfig->size * 0.5f;
    return m_center.x - half.x <= p.x && p.x <= m_center.x + half.x && m_center.y - half.y <= p.y &&
           p.y <= m_center.y + half.y;
  }
  // Clamped per axis `distance` inside the edges (a NaN coordinate goes to the
  // upper bound first; crossed bounds give the lower). Without a configuration
  // the position comes back unchanged, with an error entry.
  platform::engine::Vector2 FixPositionInScene(platform::engine::Vector2 position, float distance) const;
  bool IsDownwind(platform::engine::Vector2 direction) const;
  bool IsHeadwind(platform::engine::Vector2 direction) const;
  void EnableDarkLayer(bool enable);
  std::int32_t darkLayerCount() const { return m_darkLayerCount; }
  // A debug marker of the region: the represent config's "greenCube" for a box
  // (none without a view or template), a flat sphere otherwise; destroyed after
  // `duration` seconds of scaled time when above 0. The colour is not applied.
  static platform::engine::GameObject* DrawRegion(const Region& region, const std::string& name,
                                                  platform::engine::Color color, float duration);
  // Called by the world's start: each of `levelEffects`, in order, on that world.
  virtual void StartSceneEffect(GameWorld& world);

  // Scene loading. A load replaces the open engine scenes with the one the
  // configuration names, destroys the running battle world, makes (or keeps)
  // the active GameScene with the configuration, places the camera and makes
  // the environment; the callback runs once it is done and never on failure.
  // One load at a time: a second while one is under way is refused.
  static bool isLoading;
  // The configuration of the load under way or last started.
  static std::shared_ptr<SceneConfigAsset> lastLoadingScene;
  // Runs a routine on the persistent routine host; false when there is none.
  // The start-up installs it; without one no load starts.
  static std::function<bool(fw::Routine)> routineHost;

  using SceneCallback = std::function<void()>;
  using EnvironmentCallback = std::function<void(platform::engine::GameObject*)>;
  static void CreateScene(std::shared_ptr<SceneConfigAsset> config, SceneCallback callback);
  // The name is the configuration's address as it stands.
  static void CreateScene(const std::string& sceneConfigName, SceneCallback callback);
  // The callback gets the environment, or none when the configuration does not load.
  static void CreateSceneEnvironment(const std::string& sceneConfigName, EnvironmentCallback callback);
  static platform::engine::GameObject* CraeteSceneEnvironment(const SceneConfigAsset& config);
  static std::string GetSceneAssetPath(const std::string& sceneName);
  static std::string GetSceneConfigPath(const std::string& sceneName);
  // A copy of an object template, made by the view; none without a view.
  static platform::engine::GameObject* InstantiateObject(const std::string& objectTemplate);
  static void DestroyObject(platform::engine::GameObject* object);
  // Tweens the scene camera's size to the in-fight (true) or out-of-fight size.
  static void CameraZoomInFight(bool zoomIn, float duration);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // The wind's dot product with the normalised direction; 0 without wind or direction.
  float WindDot(platform::engine::Vector2 direction) const;

  platform::engine::Vector2 m_center;
  std::int32_t m_darkLayerCount = 0;
};

}  // namespace GameLogic
