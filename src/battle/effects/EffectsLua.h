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

#include <functional>
#include <memory>

#include "platform/lua/LuaEnv.h"
#include "platform/lua/LuaRef.h"

namespace GameLogic {

class GameConfigAsset;

void RegisterEffectsLua(platform::lua::LuaEnv& env);

// How ConfigManager.LoadConfig hands the scripts a loaded level asset, a kind
// that lives above the effects: it calls the callback and is true when the
// asset is a level. The levels' interface sets it when it registers.
using LevelAssetFace = std::function<bool(const std::shared_ptr<GameConfigAsset>& asset,
                                          const platform::lua::LuaFunction& callback,
                                          platform::lua::LuaResult<void>& called)>;
void SetLevelAssetFace(LevelAssetFace face);

}  // namespace GameLogic
