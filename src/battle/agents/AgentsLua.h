// The agents' script interface: GameLogic.AgentEntity, AgentConfig,
// CreateAgentArg, AddPropertyArg, AgentManager (reached through
// GameLogic.GameWorld.agentManager), AgentStateBehavior and the config
// records scripts fill agents from. Agent parts are handed out read-only, so
// no script can make an agent point at an object that is not its own; value
// fields are read and written. Registered once per interpreter at start-up,
// on the main thread.
#pragma once

#include "platform/lua/LuaEnv.h"

namespace GameLogic {

void RegisterAgentsLua(platform::lua::LuaEnv& env);
// DamamgeAddition (with + and unary -), AttackProperty, AttackPropertyBehavior,
// DamageType and the agent's attack-property snapshot; part of RegisterAgentsLua.
void RegisterCombatLua(platform::lua::LuaEnv& env);

}  // namespace GameLogic
