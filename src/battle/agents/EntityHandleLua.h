// An entity handed to the scripts as what it is: an agent as an agent (with
// the agent's members), any other entity as a GameLogic.GameEntity; nil for
// none. Both handles go dead at the disposal. Main thread only.
#pragma once

#include "battle/agents/AgentEntity.h"
#include "battle/world/GameEntity.h"
#include "platform/lua/detail/Stack.h"

namespace GameLogic {

struct EntityHandle {
  GameEntity* entity = nullptr;
};

}  // namespace GameLogic

namespace platform::lua::detail {

template <>
struct Stack<GameLogic::EntityHandle> {
  static void Push(lua_State* L, const GameLogic::EntityHandle& handle) {
    if (handle.entity != nullptr && handle.entity->AsAgent() != nullptr) {
      Stack<GameLogic::AgentEntity*>::Push(L, handle.entity->AsAgent());
    } else {
      Stack<GameLogic::GameEntity*>::Push(L, handle.entity);
    }
  }
};

}  // namespace platform::lua::detail
