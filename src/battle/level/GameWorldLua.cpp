#include "battle/level/GameWorldLua.h"

#include "battle/world/CreateWorldArg.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "battle/level/InputCmdLua.h"
#include "battle/world/LocalBattleLog.h"
#include "platform/engine/GameObject.h"

namespace GameLogic {

namespace {

void BindGameScene(platform::lua::LuaEnv& env) {
  env.Enum<SceneDirection>("GameLogic.SceneDirection", {{"None", SceneDirection::None},
                                                         {"Left", SceneDirection::Left},
                                                         {"Right", SceneDirection::Right},
                                                         {"Up", SceneDirection::Up},
                                                         {"Down", SceneDirection::Down}});
  env.Class<SceneConfigAsset>("GameLogic.SceneConfigAsset")
      .Property("sceneAsset", [](const SceneConfigAsset& c) { return c.sceneAsset; })
      .Property("size", [](const SceneConfigAsset& c) { return c.size; });
  env.Class<GameScene>("GameLogic.GameScene")
      .StaticProperty("activedScene", [] { return GameScene::activedScene; })
      // The battle host loads no scene: its scripts give its scene a configuration
      // (a copy, which the scene keeps) or take it away with nil.
      .Property(
          "sceneConfig", [](const GameScene& s) { return s.sceneConfig.get(); },
          [](GameScene& s, const SceneConfigAsset* config) {
            s.sceneConfig = config ? std::make_shared<SceneConfigAsset>(*config) : nullptr;
          })
      .Property("windDirectionType", &GameScene::windDirectionType)
      .Method("GetSceneCenter", &GameScene::GetSceneCenter)
      .Method("SetSceneCenter", &GameScene::SetSceneCenter)
      .Method("FixPositionInScene", &GameScene::FixPositionInScene)
      .Method("PositionInScene", &GameScene::PositionInScene)
      .Method("StartSceneEffect",
              [](GameScene& s) {
                if (GameWorld* world = GameWorld::activedWorld()) s.StartSceneEffect(*world);
              })
      .Method("IsDownwind", &GameScene::IsDownwind)
      .Method("IsHeadwind", &GameScene::IsHeadwind)
      .Method("EnableDarkLayer", &GameScene::EnableDarkLayer);
}

// The class-wide loading operations. The scene objects they make have no
// script form, so those that hand one back stay with the program.
void BindGameSceneLoading(platform::lua::LuaEnv& env) {
  env.Class<GameScene>("GameLogic.GameScene")
      .StaticProperty("isLoading", [] { return GameScene::isLoading; })
      .StaticProperty("lastLoadingScene", [] { return GameScene::lastLoadingScene.get(); })
      .Function("CreateScene",
                [](const std::string& sceneConfigName, const platform::lua::LuaFunction& callback) {
                  GameScene::CreateScene(sceneConfigName, [callback] {
                    if (callback) callback.Call();
                  });
                })
      .Function("GetSceneAssetPath", &GameScene::GetSceneAssetPath)
      .Function("GetSceneConfigPath", &GameScene::GetSceneConfigPath)
      .Function("CameraZoomInFight", &GameScene::CameraZoomInFight);
}

}  // namespace

// The battle log is on while its scene object lives; it outlives world changes.
void BindBattleLog(platform::lua::LuaEnv& env) {
  env.Class<LocalBattleLog>("GameLogic.LocalBattleLog")
      .Function("Open",
                [] {
                  if (LocalBattleLog::Instance() != nullptr) return;
                  auto* object = platform::engine::GameObject::Create("LocalBattleLog");
                  platform::engine::Object::KeepOnLoad(object);
                  object->AddComponent<LocalBattleLog>();
                })
      .Function("Close", [] {
        if (LocalBattleLog* log = LocalBattleLog::Instance()) platform::engine::Object::Destroy(log->gameObject());
      })
      .StaticProperty("isOpen", [] { return LocalBattleLog::Instance() != nullptr; })
      // The open log's file; empty while none is open or when it could not be made.
      .StaticProperty("filePath", [] {
        const LocalBattleLog* log = LocalBattleLog::Instance();
        return log ? log->filePath().string() : std::string();
      });
}

void RegisterGameWorldLua(platform::lua::LuaEnv& env) {
  BindGameScene(env);
  BindGameSceneLoading(env);
  BindBattleLog(env);
  env.Class<CreateWorldArg>("GameLogic.CreateWorldArg")
      .Constructor<>()
      .Property("randomSeed", &CreateWorldArg::randomSeed)
      .Property("noRepresent", &CreateWorldArg::noRepresent)
      .Property("tickRate", &CreateWorldArg::tickRate)
      .Property("inputComds", &CreateWorldArg::inputComds);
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
  RegisterInputCmdLua(env);
}

}  // namespace GameLogic
