/*
 * Binds the battle world, its scene, engine scene objects and the battle log to Lua. World
 * functions look up the active world on each call and fall back to doing nothing, or to 0, false
 * or nil, when there is none, so a script needs no world handle. Engine objects travel the other
 * way as SceneObjectRef, made by RefOf and resolved again at each use. Scene configurations are
 * copied on their way in, which keeps the engine side independent of the script's own object.
 * RegisterGameWorldLua runs the binders in order and ends with the input commands, which extend
 * the GameWorld class bound here.
 */
#include "battle/level/GameWorldLua.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "battle/level/GameLevel.h"
#include "battle/world/CreateWorldArg.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorld.h"
#include "battle/level/InputCmdLua.h"
#include "battle/world/LocalBattleLog.h"
#include "battle/world/Region.h"
#include "framework/data/RecordLua.h"
#include "platform/engine/GameObject.h"

namespace GameLogic {

namespace {

using platform::engine::GameObject;

// An engine scene object as the scripts hold it: found again on every use, so
// a handle to a destroyed object raises an error instead of reaching it.
struct SceneObjectRef {
  platform::engine::ObjectRef<GameObject> object;
  // Throws for a handle that finds nothing and also for an object that is still found but already
  // marked destroyed. The returned reference is meant for immediate use; keeping it would give up
  // the check.
  GameObject& Get() const {
    GameObject* found = object.Get();
    if (found == nullptr || found->IsDestroyed()) throw std::runtime_error("the scene object is gone");
    return *found;
  }
};

// Null becomes an empty optional, so a script receives no handle at all instead of one that raises
// on first use.
std::optional<SceneObjectRef> RefOf(GameObject* object) {
  if (object == nullptr) return std::nullopt;
  return SceneObjectRef{object};
}

// A scene configuration the scripts name or hand over (a copy, which the load keeps).
struct SceneConfigArg {
  // Only one of the two is filled: config is null when the script passed a name, and name stays
  // empty when it passed a configuration.
  std::string name;
  std::shared_ptr<SceneConfigAsset> config;
};

}  // namespace
}  // namespace GameLogic

namespace platform::lua::detail {

// This specialization has to stand before the bindings that take a SceneConfigArg, because a
// template may not be specialized after its first implicit use. That is why the GameLogic
// namespace is closed above and opened again below.
template <>
struct Stack<GameLogic::SceneConfigArg> {
  static GameLogic::SceneConfigArg Get(lua_State* L, int index) {
    GameLogic::SceneConfigArg arg;
    // Tests the value's actual type. lua_isstring would also accept a number, so 12 would pass as
    // the scene name "12"; here a number goes to the configuration reader instead.
    if (lua_type(L, index) == LUA_TSTRING) {
      arg.name = Stack<std::string>::Get(L, index);
    } else {
      arg.config = std::make_shared<GameLogic::SceneConfigAsset>(Stack<GameLogic::SceneConfigAsset>::Get(L, index));
    }
    return arg;
  }
};

}  // namespace platform::lua::detail

namespace GameLogic {
namespace {

// IsValid asks the weak reference directly and so answers false for a dead object, where the other
// properties go through SceneObjectRef::Get and raise. Scripts that keep a handle across frames
// can test it before using the rest.
void BindSceneObjects(platform::lua::LuaEnv& env) {
  env.Class<SceneObjectRef>("GameLogic.SceneObject")
      .Property("IsValid", [](const SceneObjectRef& o) { return o.object.Get() && !o.object.Get()->IsDestroyed(); })
      .Property("name", [](const SceneObjectRef& o) { return o.Get().name(); })
      .Property("tag", [](const SceneObjectRef& o) { return o.Get().tag(); })
      .Property("instanceId", [](const SceneObjectRef& o) { return o.Get().GetInstanceID(); })
      .Property(
          "activeSelf", [](const SceneObjectRef& o) { return o.Get().activeSelf(); },
          [](SceneObjectRef& o, bool active) { o.Get().SetActive(active); });
  // Read in the asset's own form: {position = {x, y}, rotation = {s, c}, shape = {...}}.
  env.Class<Region>("GameLogic.Region")
      .Constructor<>()
      .Constructor([](fw::RecordTable<Region> t) { return std::make_unique<Region>(std::move(t.value)); })
      .Property("position", &Region::position);
}

void BindGameScene(platform::lua::LuaEnv& env) {
  env.Enum<SceneDirection>("GameLogic.SceneDirection", {{"None", SceneDirection::None},
                                                         {"Left", SceneDirection::Left},
                                                         {"Right", SceneDirection::Right},
                                                         {"Up", SceneDirection::Up},
                                                         {"Down", SceneDirection::Down}});
  env.Class<SceneConfigAsset>("GameLogic.SceneConfigAsset")
      .Constructor<>()
      .Constructor([](fw::RecordTable<SceneConfigAsset> t) {
        return std::make_unique<SceneConfigAsset>(std::move(t.value));
      })
      .Property("sceneAsset", [](const SceneConfigAsset& c) { return c.sceneAsset; })
      .Property("size", [](const SceneConfigAsset& c) { return c.size; });
  // The darkMask setter resolves the handle through its weak reference, not through
  // SceneObjectRef::Get, so a handle whose object can no longer be found clears the mask without
  // raising. Passing nil clears it too.
  env.Class<GameScene>("GameLogic.GameScene")
      .StaticProperty("activedScene", [] { return GameScene::activedScene; })
      // The battle host loads no scene: its scripts give its scene a configuration
      // (a copy, which the scene keeps) or take it away with nil.
      .Property(
          "sceneConfig", [](const GameScene& s) { return s.sceneConfig.get(); },
          [](GameScene& s, const SceneConfigAsset* config) {
            // Each assignment makes a new copy. A script that goes on editing the configuration it
            // passed in does not change the scene; it has to assign the configuration again.
            s.sceneConfig = config ? std::make_shared<SceneConfigAsset>(*config) : nullptr;
          })
      .Property("windDirectionType", &GameScene::windDirectionType)
      .Property(
          "darkMask", [](const GameScene& s) { return RefOf(s.darkMask.Get()); },
          [](GameScene& s, std::optional<SceneObjectRef> mask) { s.darkMask = mask ? mask->object.Get() : nullptr; })
      .Method("GetSceneCenter", &GameScene::GetSceneCenter)
      .Method("SetSceneCenter", &GameScene::SetSceneCenter)
      .Method("FixPositionInScene", &GameScene::FixPositionInScene)
      .Method("PositionInScene", &GameScene::PositionInScene)
      .Method("StartSceneEffect",
              [](GameScene& s) {
                // The effect is started in the active world, which the script does not name.
                // Without an active world the call does nothing.
                if (GameWorld* world = GameWorld::activedWorld()) s.StartSceneEffect(*world);
              })
      .Method("IsDownwind", &GameScene::IsDownwind)
      .Method("IsHeadwind", &GameScene::IsHeadwind)
      .Method("EnableDarkLayer", &GameScene::EnableDarkLayer);
}

// The class-wide loading and drawing operations. The objects they make reach
// the scripts as weak handles; none without a view.
void BindGameSceneLoading(platform::lua::LuaEnv& env) {
  // Uses the same class name as BindGameScene, so these class-wide entries join the instance
  // members bound there. DestroyObject resolves its handle with SceneObjectRef::Get, so destroying
  // an object that is already gone raises an error.
  env.Class<GameScene>("GameLogic.GameScene")
      .StaticProperty("isLoading", [] { return GameScene::isLoading; })
      .StaticProperty("lastLoadingScene", [] { return GameScene::lastLoadingScene.get(); })
      .Function("CreateScene",
                [](const SceneConfigArg& scene, const platform::lua::LuaFunction& callback) {
                  // Captures the callback by value, because the parameter is a reference that ends
                  // with this call while the closure is handed to the loader. An empty callback is
                  // allowed and skipped.
                  auto done = [callback] {
                    if (callback) callback.Call();
                  };
                  // A configuration passed as an object is used directly; otherwise the scene is
                  // created from its name.
                  if (scene.config) {
                    GameScene::CreateScene(scene.config, done);
                  } else {
                    GameScene::CreateScene(scene.name, done);
                  }
                })
      .Function("CreateSceneEnvironment",
                [](const std::string& sceneConfigName, const platform::lua::LuaFunction& callback) {
                  // The script's callback runs even when no environment was made; RefOf then turns
                  // the null pointer into an empty result, which the script has to check for.
                  GameScene::CreateSceneEnvironment(sceneConfigName, [callback](GameObject* environment) {
                    if (callback) callback.Call(RefOf(environment));
                  });
                })
      .Function("CraeteSceneEnvironment",
                [](const SceneConfigAsset& config) { return RefOf(GameScene::CraeteSceneEnvironment(config)); })
      .Function("InstantiateObject",
                [](const std::string& objectTemplate) { return RefOf(GameScene::InstantiateObject(objectTemplate)); })
      .Function("DestroyObject", [](const SceneObjectRef& object) { GameScene::DestroyObject(&object.Get()); })
      // The colour, a table {r, g, b, a}, is not applied.
      .Function("DrawRegion",
                [](const Region& region, const std::string& name, float duration) {
                  return RefOf(GameScene::DrawRegion(region, name, platform::engine::Color{}, duration));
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
                  // A second Open while a log exists leaves that log and its file as they are, so
                  // scripts may call it without asking isOpen first.
                  if (LocalBattleLog::Instance() != nullptr) return;
                  auto* object = platform::engine::GameObject::Create("LocalBattleLog");
                  // Marks the object to survive scene loads; otherwise the log would end with the
                  // scene in which it was opened.
                  platform::engine::Object::KeepOnLoad(object);
                  object->AddComponent<LocalBattleLog>();
                })
      .Function("Close", [] {
        // Destroys the whole object that Open made, not just the component, so no empty object is
        // left behind. Close without an open log does nothing.
        if (LocalBattleLog* log = LocalBattleLog::Instance()) platform::engine::Object::Destroy(log->gameObject());
      })
      .StaticProperty("isOpen", [] { return LocalBattleLog::Instance() != nullptr; })
      // The open log's file; empty while none is open or when it could not be made.
      .StaticProperty("filePath", [] {
        const LocalBattleLog* log = LocalBattleLog::Instance();
        return log ? log->filePath().string() : std::string();
      });
}

// Scene objects are bound before the scene functions that hand them out. The input commands come
// last because they add properties to GameLogic.GameWorld, which is bound just before them.
void RegisterGameWorldLua(platform::lua::LuaEnv& env) {
  BindSceneObjects(env);
  BindGameScene(env);
  BindGameSceneLoading(env);
  BindBattleLog(env);
  env.Class<CreateWorldArg>("GameLogic.CreateWorldArg")
      .Constructor<>()
      .Property("randomSeed", &CreateWorldArg::randomSeed)
      .Property("disableAudio", &CreateWorldArg::disableAudio)
      .Property("disableDamageNumber", &CreateWorldArg::disableDamageNumber)
      .Property("noRepresent", &CreateWorldArg::noRepresent)
      .Property("tickRate", &CreateWorldArg::tickRate)
      .Property("waitCleanTime", &CreateWorldArg::waitCleanTime)
      .Property("inputComds", &CreateWorldArg::inputComds);
  // World creation reports a bool and not the world, so the script never receives a pointer that a
  // later DestroyCurrentWorld would leave dangling.
  env.Class<GameWorld>("GameLogic.GameWorld")
      // True when the new world runs.
      .Function("CreateAndActiveWorld",
                [](const CreateWorldArg& arg) { return GameWorld::CreateAndActiveWorld(arg) != nullptr; })
      .Function("DestroyCurrentWorld", [] { GameWorld::DestroyCurrentWorld(); })
      .Function("StartWorld", [] {
        // Starting is a separate step from creating, which leaves the script room to set up the
        // new world in between. Without an active world the call is ignored.
        if (GameWorld* world = GameWorld::activedWorld()) world->StartWorld();
      })
      .Function("PauseWorld",
                [](bool isPause) {
                  if (GameWorld* world = GameWorld::activedWorld()) world->PauseWorld(isPause);
                })
      .Function("PauseTime",
                [](bool isPause) {
                  if (GameWorld* world = GameWorld::activedWorld()) world->PauseTime(isPause);
                })
      // Ticks run per frame step (the battle's speed); 0 while no world runs.
      .StaticProperty(
          "updateStepCount",
          [] {
            GameWorld* world = GameWorld::activedWorld();
            return world ? world->updateStepCount : 0;
          },
          [](std::int32_t count) {
            // The value is stored on the world itself. A speed set while no world runs is dropped,
            // and one set before a change of world does not carry over to the next.
            if (GameWorld* world = GameWorld::activedWorld()) world->updateStepCount = count;
          })
      .StaticProperty("gameLevel",
                      []() -> GameLevel* {
                        GameWorld* world = GameWorld::activedWorld();
                        // The level belongs to the world and is only lent to the script. Nil means
                        // either that no world is active or that the world has no level yet.
                        return world ? world->gameLevel() : nullptr;
                      })
      // 0 while no world runs.
      .StaticProperty("worldTick", [] {
        GameWorld* world = GameWorld::activedWorld();
        return world ? world->worldTick : 0u;
      })
      // A draw of the world's generator in [min, max); 0 while no world runs.
      .Function("GetRandom", [](std::int32_t min, std::int32_t max) {
        GameWorld* world = GameWorld::activedWorld();
        // Draws from the world's own generator, so each script call also shifts the numbers later
        // callers get; a script that must stay repeatable for a given seed has to draw the same
        // number of times. The fallback ignores the range: GetRandom(5, 10) gives 5 to 9 in a
        // world, but 0 without one.
        return world ? world->GetRandom(min, max) : 0;
      });
  RegisterInputCmdLua(env);
}

}  // namespace GameLogic
