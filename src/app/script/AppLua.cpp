#include "app/script/AppLua.h"

#include "app/script/BattleServer.h"
#include "app/boot/GameClient.h"
#include "app/boot/GameEnvironment.h"
#include "battle/agents/AgentsLua.h"
#include "battle/effects/EffectsLua.h"
#include "battle/level/GameWorldLua.h"
#include "battle/level/LevelLua.h"
#include "body/BodyLua.h"
#include "framework/FrameworkLua.h"
#include "net/NetLua.h"
#include "platform/gui/GuiLua.h"
#include "presentation/PresentationLua.h"
#include "resources/ResourcesLua.h"
#include "resources/qorUtilLua.h"
#include "ui/UILua.h"

namespace app {

void RegisterScriptLibraries(platform::lua::LuaEnv& env) {
  fw::RegisterScriptInterface(env);
  GameLogic::RegisterGameWorldLua(env);
  GameLogic::RegisterAgentsLua(env);
  GameLogic::RegisterEffectsLua(env);
  GameLogic::RegisterLevelLua(env);
  RegisterBattleServerLua(env);
  net::RegisterNetLua(env);
  RegisterGameEnvironmentLua(env);
  RegisterGameClientLua(env);
  res::RegisterResourcesLua(env);
  platform::gui::RegisterGuiLua(env);
  qor::RegisterqorUtilLua(env);
  ui::RegisterUiLua(env);
  view::RegisterPresentationLua(env);
  body::RegisterBodyLua(env);
}

}  // namespace app
