// The script interface of input commands: the world's command interface and
// processor (reached as GameLogic.GameWorld.inputCommanInterface and
// .inputCmdProcessor, or made with New for the running world) and the commands
// a script builds (the release argument is the abilities'). A command a script hands
// to a processor is copied: the record keeps what ran, whatever the script does
// with its object afterwards. Registered once per interpreter at start-up, on
// the main thread.
#pragma once

#include "platform/lua/LuaEnv.h"

namespace GameLogic {

void RegisterInputCmdLua(platform::lua::LuaEnv& env);

}  // namespace GameLogic
