// The battle world's script interface: the creation arguments
// (GameLogic.CreateWorldArg) and the running world, reached through static
// functions of GameLogic.GameWorld (world objects are never handed to the
// scripts, so no script can hold a world that has gone), the scene with its
// loading and drawing operations, and scene objects as weak handles
// (GameLogic.SceneObject: a handle to a destroyed object raises an error).
// It binds the world with its level-floor parts (the input commands), so it
// sits on the top floor. Registered once per interpreter at start-up, on the main thread.
#pragma once

#include "platform/lua/LuaEnv.h"

namespace GameLogic {

void RegisterGameWorldLua(platform::lua::LuaEnv& env);

}  // namespace GameLogic
