// The presentation's script interface: `view.Transform3DTo2D`,
// `view.RepresentWorld`, `view.FollowFriend`, `view.FollowObjectPosition`,
// `view.VfxManager`, `view.VfxResourceIconsFly`, `view.AgentVfx`, `view.SceneMapRoad` and
// `platform.engine.SceneDump`. Registered by the start-up's script libraries.
#pragma once

#include <optional>

#include "platform/engine/GameObjectHandle.h"

namespace platform::lua {
class LuaEnv;
}

namespace view {

class AgentVfx;

void RegisterPresentationLua(platform::lua::LuaEnv& env);
// The effect classes, registered with the rest.
void RegisterVfxLua(platform::lua::LuaEnv& env);
// The map road and the sprite renderers of its pieces, registered with the rest.
void RegisterSceneMapRoadLua(platform::lua::LuaEnv& env);
// RepresentWorld.PlayAgentVfx for the scripts: the entity is given by its object.
std::optional<platform::engine::GameObjectHandle> PlayAgentVfxOn(
    std::optional<platform::engine::GameObjectHandle> entityObject, const AgentVfx* vfx);

}  // namespace view
