// The effects' script interface: GameLogic.EffectConfigAsset, EntityEffectConfig,
// EffectHandle, BuffFilter, BuffConfigAsset, Buff, BuffManager (reached through
// AgentEntity.buffManager), the BuffType and BuffEffectType enumerations,
// AgentEntity.AddAgentEffect, the buff records of AgentEvent.AddBuff and
// RemoveBuff, and ConfigManager.LoadConfig for buff and effect assets.
// Authored configs travel to scripts as shared references, never as copies:
// the battle tells configs apart by identity (superposition, buff lookup,
// filters). Registered once per interpreter at start-up, after the agents'
// interface, on the main thread.
#pragma once

#include "platform/lua/LuaEnv.h"

namespace GameLogic {

void RegisterEffectsLua(platform::lua::LuaEnv& env);

}  // namespace GameLogic
