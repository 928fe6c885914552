// The script interface of levels: the level kinds with their configs, events and
// results, the score sheet (reached as GameLogic.GameWorld.levelStatistics) and
// the camp effect's least face. Script handlers joined to a level event are
// called until they are removed or the level goes; a failing one raises its
// message to the code that raised the event. Registered once per interpreter at
// start-up, on the main thread.
#pragma once

#include "platform/lua/LuaEnv.h"

namespace GameLogic {

void RegisterLevelLua(platform::lua::LuaEnv& env);
// The scene's NPC maker; called by RegisterLevelLua.
void RegisterCreateNpcInSceneBehaviorLua(platform::lua::LuaEnv& env);

}  // namespace GameLogic
