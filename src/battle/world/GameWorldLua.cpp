#include "battle/world/GameWorldLua.h"

#include "battle/world/CreateWorldArg.h"
#include "battle/world/GameWorld.h"

namespace GameLogic {

void RegisterGameWorldLua(platform::lua::LuaEnv& env) {
  env.Class<CreateWorldArg>("GameLogic.CreateWorldArg")
      .Constructor<>()
      .Property("randomSeed", &CreateWorldArg::randomSeed)
      .Property("noRepresent", &CreateWorldArg::noRepresent)
      .Property("tickRate", &CreateWorldArg::tickRate);
  env.Class<GameWorld>("GameLogic.GameWorld")
      // True when the new world runs.
      .Function("CreateAndActiveWorld",
                [](const CreateWorldArg& arg) { return GameWorld::CreateAndActiveWorld(arg) != nullptr; })
      .Function("DestroyCurrentWorld", [] { GameWorld::DestroyCurrentWorld(); })
      .Function("StartWorld", [] {
        if (GameWorld* world = GameWorld::activedWorld()) world->StartWorld();
      })
      // 0 while no world runs.
      .StaticProperty("worldTick", [] {
        GameWorld* world = GameWorld::activedWorld();
        return world ? world->worldTick : 0u;
      })
      // A draw of the world's generator in [min, max); 0 while no world runs.
      .Function("GetRandom", [](std::int32_t min, std::int32_t max) {
        GameWorld* world = GameWorld::activedWorld();
        return world ? world->GetRandom(min, max) : 0;
      });
}

}  // namespace GameLogic
