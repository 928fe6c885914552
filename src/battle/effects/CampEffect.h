// A camp of a battle: its own invisible entity ("CampEntity", of the camp), on
// which camp-wide effects live, a root context for them, and the camp's gold.
// A level keeps one per camp met and owns it; one made by the scripts belongs to
// them. The entity belongs to the world's entity manager and is held weakly.
// The camp's effect lists, abilities and agent registry come with the camp
// effects themselves. Main thread only.
#pragma once

#include <cstdint>

#include "battle/effects/InvokeContext.h"
#include "battle/world/GameEntity.h"
#include "platform/engine/Object.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class CampEffect : public platform::lua::ScriptObject {
 public:
  // Without an active world: an error entry, and no entity and no context.
  explicit CampEffect(std::int32_t campId);

  // Adds to the gold (a negative value spends) and tells the world bus.
  void AddGold(std::int32_t addition);

  std::int32_t campId = 0;
  std::int32_t currentGold = 0;
  GameEntity* campEntity() const { return m_campEntity.Get(); }
  const InvokeContext& invokeContext() const { return m_invokeContext; }

 private:
  platform::engine::ObjectRef<GameEntity> m_campEntity;
  InvokeContext m_invokeContext;
};

}  // namespace GameLogic
