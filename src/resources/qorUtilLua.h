// The utility layer's script interface: qor.qorUtil (bytes as strings, lists
// with keys from 1). Failures of the file system are script errors carrying
// the OS's reason.
#pragma once

namespace platform::lua {
class LuaEnv;
}

namespace qor {

void RegisterqorUtilLua(platform::lua::LuaEnv& env);

}  // namespace qor
