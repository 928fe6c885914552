// Script bindings of the battle HUD: the canvas and its debug panel, aiming,
// the tutorial mask, the camera framing and followers, and the scripted
// touches of the input stand-in. Registered with the presentation's bindings.
#pragma once

namespace platform::lua {
class LuaEnv;
}

namespace view {

void RegisterHudLua(platform::lua::LuaEnv& env);

}  // namespace view
