/*
 * Binds a component to the nearest entity at or above its object on creation, and ends it through
 * DestroyBahevior. BindAgentHost relies on both: it reads the bound host, so OnCreated has to run
 * first, and ends the component when that host is no agent.
 */
#include "battle/world/EntityBehavior.h"

#include <cstdlib>
#include <cxxabi.h>
#include <string_view>
#include <typeinfo>

#include "battle/world/GameDebug.h"
#include "battle/world/GameEntity.h"
#include "platform/engine/GameObject.h"

namespace GameLogic {

namespace {

// "GameLogic.AgentStateBehavior" for GameLogic::AgentStateBehavior.
std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  const std::string_view cpp = status == 0 && demangled ? demangled : type.name();
  std::string name;
  for (std::size_t i = 0; i < cpp.size(); ++i) {
    if (cpp.compare(i, 2, "::") == 0) {
      name += '.';
      ++i;
    } else {
      name += cpp[i];
    }
  }
  // The view cpp may point into this buffer, so it is freed only after the copy; free accepts
  // null.
  std::free(demangled);
  return name;
}

}  // namespace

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
  // Set before any callback, so a subscriber or disposal that calls back in returns at once.
  m_destroied = true;
  // The entity on this object lists it for its passes.
  platform::engine::GameObject* object = gameObject();
  // A host bound on an ancestor does not count here; the object itself is then searched.
  GameEntity* owner = m_hostEntity && m_hostEntity->gameObject() == object ? m_hostEntity : nullptr;
  if (!owner && object) owner = object->GetComponent<GameEntity>();
  if (owner) owner->BehaviorEnded();
  OnDestroyEvent.Invoke();
  DisposeBahevior();
  if (!remain) platform::engine::Object::Destroy(this);
}

AgentEntity* EntityBehavior::BindAgentHost() {
  if (AgentEntity* agent = hostEntity() ? hostEntity()->AsAgent() : nullptr) return agent;
  GameDebug::ErrorLog("Add a AgentBehavior to a not agent {0} {1}", hostEntity() ? hostEntity()->entityId() : 0u,
                      FullTypeName(typeid(*this)));
  // This also destroys the component, so a caller given null must not touch its members.
  DestroyBahevior();
  return nullptr;
}

}  // namespace GameLogic
