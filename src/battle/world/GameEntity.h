// A battle entity: an engine component on a scene object of its own, made and
// disposed by the world's EntityManager. For now it carries what the world loop,
// the battle log and the invoke context read: its id, its logic position and its
// destroy flags; each tick it runs the components of its object that implement
// ISelfUpdate (and, in the late pass, ISelfLateUpdate), in attach order.
// The engine owns the component; keep an ObjectRef, or the id, beyond one tick.
// Main thread only.
#pragma once

#include <cstdint>

#include "battle/world/GameDataValue.h"
#include "platform/engine/Component.h"

namespace GameLogic {

class EntityManager;

class GameEntity : public platform::engine::Component {
 public:
  static constexpr std::uint32_t Empty = 0;

  void Init(std::uint32_t entityId) { m_entityId = entityId; }

  std::uint32_t entityId() const { return m_entityId; }
  float2 position() const { return m_position; }
  // Rounded to 3 decimals, the resolution of logic positions.
  void SetPosition(float2 position);

  bool toDestroy() const { return m_toDestroy; }
  bool isDestried() const { return m_isDestried; }
  // Asks for destruction at the end of the current tick.
  void Destroy() { m_toDestroy = true; }

  void UpdateBehaviors();
  void LateUpdateBehaviors();

 protected:
  // An entity whose object the engine destroys from under the manager (a scene
  // change) leaves the manager's lists, so that no list keeps a freed entity.
  void OnDestroy() override;

 private:
  friend class EntityManager;
  // Marks the entity disposed and destroys its scene object; run by the manager.
  void DisposeEntity();

  std::uint32_t m_entityId = Empty;
  bool m_toDestroy = false;
  bool m_isDestried = false;
  float2 m_position;
  EntityManager* m_manager = nullptr;
};

}  // namespace GameLogic
