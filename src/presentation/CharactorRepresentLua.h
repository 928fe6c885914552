// Binds the character view and its animation control for the scripts; the
// battle's AgentEntity.GetAgentRepresent then gives the view itself.
#pragma once

namespace platform::lua {
class LuaEnv;
}

namespace view {

void RegisterCharactorRepresentLua(platform::lua::LuaEnv& env);

}  // namespace view
