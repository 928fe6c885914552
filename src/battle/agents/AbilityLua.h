// Registers the script bindings of abilities, the release behaviour and the
// AI; part of the agents' registration. Main thread, start-up.
#pragma once

#include "platform/lua/LuaEnv.h"

namespace GameLogic {

void RegisterAbilityLua(platform::lua::LuaEnv& env);

}  // namespace GameLogic
