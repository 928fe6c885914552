/*
 * Fills one Lua environment with the native classes that scripts can use: it is handed in turn to
 * the registration function of each layer, from the framework through the battle to networking,
 * before the game environment's Quit is bound.
 */
#include "app/AppLua.h"

#include "app/BattleServer.h"
#include "app/GameEnvironment.h"
#include "battle/agents/AgentsLua.h"
#include "battle/effects/EffectsLua.h"
#include "battle/world/GameWorldLua.h"
#include "battle/world/LevelLua.h"
#include "framework/FrameworkLua.h"
#include "net/NetLua.h"

namespace app {

void RegisterScriptLibraries(platform::lua::LuaEnv& env) {
  fw::RegisterScriptInterface(env);
  GameLogic::RegisterGameWorldLua(env);
  GameLogic::RegisterAgentsLua(env);
  GameLogic::RegisterEffectsLua(env);
  GameLogic::RegisterLevelLua(env);
  RegisterBattleServerLua(env);
  net::RegisterNetLua(env);
  // The host of the frame loop quits between frames once asked.
  env.Class<GameEnvironment>("app.GameEnvironment").Function("Quit", [] { GameEnvironment::RequestQuit(); });
}

}  // namespace app
