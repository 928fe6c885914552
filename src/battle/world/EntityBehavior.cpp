#include "battle/world/EntityBehavior.h"

#include "battle/world/GameDebug.h"
#include "battle/world/GameEntity.h"
#include "platform/engine/GameObject.h"

namespace GameLogic {

void EntityBehavior::OnCreated() {
  for (platform::engine::GameObject* object = gameObject(); object != nullptr; object = object->parent()) {
    if (auto* entity = object->GetComponent<GameEntity>()) {
      m_hostEntity = entity;
      return;
    }
  }
  GameDebug::ErrorLog("Awake hostEntity == null {0}", gameObject() ? gameObject()->name() : std::string());
}

void EntityBehavior::DestroyBahevior(bool remain) {
  if (m_destroied) return;
  m_destroied = true;
  // The entity on this object lists it for its passes.
  platform::engine::GameObject* object = gameObject();
  GameEntity* owner = m_hostEntity && m_hostEntity->gameObject() == object ? m_hostEntity : nullptr;
  if (!owner && object) owner = object->GetComponent<GameEntity>();
  if (owner) owner->BehaviorEnded();
  OnDestroyEvent.Invoke();
  DisposeBahevior();
  if (!remain) platform::engine::Object::Destroy(this);
}

}  // namespace GameLogic
