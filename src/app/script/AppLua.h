// Everything the program offers the scripts, registered into a new interpreter
// by the boot's library callback: the framework's interface, the battle world,
// the battle host and the application's quit request. Main thread.
#pragma once

#include "platform/lua/LuaEnv.h"

namespace app {

void RegisterScriptLibraries(platform::lua::LuaEnv& env);

}  // namespace app
