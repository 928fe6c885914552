#include "battle/effects/MotionEffectItems.h"

#include "battle/agents/AgentEntity.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/world/GameScene.h"

namespace GameLogic {

void TrackTargetEffect::EffectIns::OnActive() {
  const auto& item = static_cast<const TrackTargetEffect&>(*effectConfig);
  AgentEntity* host = hostAgent();
  GameEntity* followed = item.target.GetEntity(context());
  if (host != nullptr && followed != nullptr) host->movementControl()->TrackTarget(followed, item.stopDistance);
}

void TrackTargetEffect::EffectIns::OnDisable() {
  if (AgentEntity* host = hostAgent()) host->movementControl()->StopTrackTarget();
}

void SceneWindBuffEffect::EffectIns::OnActive() {
  if (GameScene* scene = GameScene::activedScene) {
    scene->windDirectionType = static_cast<const SceneWindBuffEffect&>(*effectConfig).windDirectionTo;
  }
}

void SceneWindBuffEffect::EffectIns::OnDisable() {
  if (GameScene* scene = GameScene::activedScene) scene->windDirectionType = SceneDirection::None;
}

}  // namespace GameLogic
