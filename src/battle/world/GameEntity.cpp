#include "battle/world/GameEntity.h"

#include <utility>

#include "battle/world/EntityManager.h"
#include "battle/world/SelfUpdate.h"
#include "framework/FloatUtil.h"
#include "platform/engine/GameObject.h"

namespace GameLogic {

void GameEntity::SetPosition(float2 position) { m_position = fw::FloatUtil::Round(position, 3); }

void GameEntity::UpdateBehaviors() {
  for (ISelfUpdate* behavior : gameObject()->GetComponents<ISelfUpdate>()) behavior->OnUpdate();
}

void GameEntity::LateUpdateBehaviors() {
  for (ISelfLateUpdate* behavior : gameObject()->GetComponents<ISelfLateUpdate>()) behavior->OnLateUpdate();
}

void GameEntity::DisposeEntity() {
  if (m_isDestried) return;
  m_isDestried = true;
  m_manager = nullptr;
  if (gameObject() && !gameObject()->IsDestroyed()) platform::engine::Object::Destroy(gameObject());
}

}  // namespace GameLogic

namespace GameLogic {

void GameEntity::OnDestroy() {
  m_isDestried = true;
  if (EntityManager* manager = std::exchange(m_manager, nullptr)) manager->Forget(*this);
}

}  // namespace GameLogic
