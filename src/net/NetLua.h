// The game-server client's script interface: net.Setting, net.NetworkLuaCallBack,
// net.NetworkMgr, net.MsgFlag and net.MsgFlagHelper. Payloads cross as script
// strings, copied into the packet on the way out and into a new string on the
// way in. Registered into a new interpreter at start-up; main thread.
#pragma once

#include "platform/lua/LuaEnv.h"

namespace net {

void RegisterNetLua(platform::lua::LuaEnv& env);
// The report, HTTP and account services' part (RegisterNetLua calls it).
void RegisterNetServicesLua(platform::lua::LuaEnv& env);
// The analytics, crash-report and rewarded-video part (RegisterNetLua calls it).
void RegisterPlatformServicesLua(platform::lua::LuaEnv& env);

}  // namespace net
