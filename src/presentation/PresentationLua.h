// The presentation's script interface: `view.Transform3DTo2D`,
// `view.RepresentWorld`, `view.FollowFriend`, `view.FollowObjectPosition`
// and `platform.engine.SceneDump`. Registered by the start-up's script
// libraries.
#pragma once

namespace platform::lua {
class LuaEnv;
}

namespace view {

void RegisterPresentationLua(platform::lua::LuaEnv& env);

}  // namespace view
