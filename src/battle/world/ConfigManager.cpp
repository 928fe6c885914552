/*
 * Publishes the manager as the process-wide instance and prepares the view rotation from the
 * represent config. Gaining the instance and losing it both make GameWorld follow its registered
 * services again.
 */
#include "battle/world/ConfigManager.h"

#include <cmath>

#include "config/GameConfigAsset.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "battle/world/SceneConfigAsset.h"
#include "framework/text/Format.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"

namespace GameLogic {

ConfigManager* ConfigManager::s_instance = nullptr;

platform::engine::Quaternion ConfigManager::SceneRotation(float sceneYZratio) {
  // A ratio of 0.5 gives 30 degrees, halved to 15 for the quaternion: about (-0.259, 0, 0, 0.966).
  // Outside -1 to 1, asin yields NaN.
  const float degrees = static_cast<float>(std::asin(static_cast<double>(sceneYZratio))) * 57.29578f;
  const float half = degrees * platform::engine::Mathf::Deg2Rad * 0.5f;
  return {-std::sin(half), 0.0f, 0.0f, std::cos(half)};
}

void ConfigManager::Awake() {
  s_instance = this;
  GameWorld::FollowRegisteredServices();
  platform::engine::Object::KeepOnLoad(gameObject());
  if (view::RepresentConfig* represent = representConfig()) {
    represent->SceneYZratioR = SceneRotation(represent->sceneYZratio);
  } else {
    platform::engine::Debug::LogError("ConfigManager: no global game config with a represent config");
  }
  platform::engine::Debug::Log("ConfigManager Inited");
}

void ConfigManager::OnDestroy() {
  // A manager that is no longer the instance must not clear the pointer of its replacement.
  if (s_instance != this) return;
  s_instance = nullptr;
  GameWorld::FollowRegisteredServices();
}

void ConfigManager::LogLoadFailure(std::string_view address, std::string_view why) {
  platform::engine::Debug::LogError(fw::Format("ConfigManager.LoadConfig {0}: {1}", address, why));
}

}  // namespace GameLogic
