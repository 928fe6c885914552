// The movement's script interface: GameLogic.EntityMovementControl with its
// operations, fields and both events, GameLogic.MotionPriority, the motion
// handles it gives out, and GameLogic.LinearMotionArg, which scripts make and
// fill. Handles to a control or a motion raise an error once it is gone.
// Registered once per interpreter by the agents' registration, main thread.
#pragma once

#include "platform/lua/LuaEnv.h"

namespace GameLogic {

void RegisterMovementLua(platform::lua::LuaEnv& env);

}  // namespace GameLogic
