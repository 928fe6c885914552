// The script face of the scene's NPC maker: the scripts find the one the
// scene holds, read and change its plain fields and make its NPC.
#include <vector>

#include "battle/agents/AgentEntity.h"
#include "battle/level/CreateNpcInSceneBehavior.h"
#include "battle/level/LevelLua.h"
#include "platform/engine/Engine.h"

namespace GameLogic {

void RegisterCreateNpcInSceneBehaviorLua(platform::lua::LuaEnv& env) {
  using Behavior = CreateNpcInSceneBehavior;
  env.Class<Behavior>("GameLogic.CreateNpcInSceneBehavior")
      .Function("FindObjectOfType",
                []() -> Behavior* {
                  platform::engine::Engine* engine = platform::engine::Engine::Current();
                  return engine ? engine->FindObjectOfType<Behavior>() : nullptr;
                })
      .Function("FindObjectsOfType",
                []() -> std::vector<Behavior*> {
                  platform::engine::Engine* engine = platform::engine::Engine::Current();
                  return engine ? engine->FindObjectsOfType<Behavior>() : std::vector<Behavior*>{};
                })
      .Property("name", [](const Behavior& b) { return b.name(); })
      .Property("camp", &Behavior::camp)
      .Property("hp", &Behavior::hp)
      .Property("autoReleaseUltimateAbility", &Behavior::autoReleaseUltimateAbility)
      .Method("CreateNpc", &Behavior::CreateNpc);
}

}  // namespace GameLogic
