// The script interface of the battle's ground: GameLogic.GameEntity (any
// entity; agents answer to its members too), its blackboard, the battle timer
// (GameLogic.Timer, made by the scripts on the active world's clock or reached
// on an entity) with its task handles, and the entity manager's making and
// finding of entities. Handles to entities go dead at the disposal; a task
// handle whose task is gone raises a Lua error. The members that hand over a
// kind from a floor above (movement, effects) are bound by that floor's
// registration. Registered once per interpreter, by the agents' registration,
// on the main thread.
#pragma once

#include "platform/lua/LuaEnv.h"

namespace GameLogic {

void RegisterGameEntityLua(platform::lua::LuaEnv& env);

}  // namespace GameLogic
