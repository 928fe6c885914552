// Registers the debug tools' component kinds (test panels, the scene jump)
// for scene files, and binds the debug tools for scripts. Once per process,
// from the presentation's registrations.
#pragma once

namespace platform::lua {
class LuaEnv;
}

namespace view {

void RegisterDebugComponents();
void RegisterDebugLua(platform::lua::LuaEnv& env);

}  // namespace view
