// The script forms of the battle's event records and channels: every record an
// agent or world event carries (attacks, damage, treatment, flags, deaths with
// their timeline handler, abilities, buffs, gold, game start and over) as a
// read-only copy; script-made dispatchers (GameLogic.AgentEventDispatcher,
// GameLogic.AgentEntityEventDispatcher) with the untyped registration and
// UpdateEvent; the world's event manager with its two dispatchers and two buses;
// and the records offered to the buses. A handle to a world's dispatcher goes
// dead with the world. Registered by the agents' registration, main thread.
#pragma once

#include <any>

#include "platform/lua/LuaEnv.h"

namespace GameLogic {

void RegisterAgentEventsLua(platform::lua::LuaEnv& env);

// Pushes the script form of a record an untyped handler receives; nil only for
// a type that has none.
void PushEventRecord(lua_State* L, const std::any& record);

}  // namespace GameLogic
