// Base of every component of a battle entity (camp state, collision body,
// motion, effects, agent parts, view). Attached to the entity's scene object;
// its creation hook runs the moment it is attached and binds its host entity,
// the GameEntity on its object or the nearest ancestor. The scene object owns
// the component; an entity's passes skip a component whose `destroied` is set.
// Main thread only.
#pragma once

#include "framework/events/Delegate.h"
#include "platform/engine/Component.h"

namespace GameLogic {

class AgentEntity;
class GameEntity;

// Marks configuration records that may be handed to a component.
class IBehaviorConfig {
 public:
  virtual ~IBehaviorConfig() = default;
};

// A component configured right after it is attached.
class IConfigableBehavior {
 public:
  virtual ~IConfigableBehavior() = default;
  virtual void SetConfig(const IBehaviorConfig& config) = 0;
};

class EntityBehavior : public platform::engine::Component {
 public:
  // The owning entity; null when the object has none in or above it.
  GameEntity* hostEntity() const { return m_hostEntity; }
  bool destroied() const { return m_destroied; }
  fw::MulticastDelegate<void()> OnDestroyEvent;

  virtual void OnCreated();
  // Runs once when the component ends.
  virtual void DisposeBahevior() {}
  // Ends the component once: OnDestroyEvent, DisposeBahevior, then, unless
  // `remain`, destroys it at once.
  void DestroyBahevior(bool remain = false);

 protected:
  void Awake() override { OnCreated(); }
  // For the parts of an agent: the host when it is an agent. On any other host
  // it logs the refusal, destroys this component and gives null.
  AgentEntity* BindAgentHost();

 private:
  GameEntity* m_hostEntity = nullptr;
  bool m_destroied = false;
};

}  // namespace GameLogic
