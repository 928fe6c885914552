// The script interface of the battle's ground: GameLogic.GameEntity (any
// entity; agents answer to its members too), its blackboard, the battle timer
// (GameLogic.Timer, made by the scripts on the active world's clock or reached
// on an entity) with its task handles, and the entity manager's making and
// finding of entities. Handles to entities go dead at the disposal; a task
// handle whose task is gone raises a Lua error. The members that hand over a
// kind from a floor above (movement, effects) are bound by that floor's
// registration. Registered once per interpreter, by the agents' registration,
// on the main thread.
#pragma once

#include <string_view>

#include "battle/world/GameEntity.h"
#include "platform/lua/LuaEnv.h"

namespace GameLogic {

void RegisterGameEntityLua(platform::lua::LuaEnv& env);

namespace entity_lua {
// What `GetBehavior(type)` and `AddBehavior(type)` do for one component type.
struct BehaviorType {
  // Push the first live component of the type on the entity (nil for none),
  // or a new one attached to it.
  void (*get)(lua_State* L, GameEntity& entity);
  void (*add)(lua_State* L, GameEntity& entity);
};
void AddBehaviorType(platform::lua::LuaEnv& env, std::string_view path, BehaviorType type);
}  // namespace entity_lua

// Lets the scripts name the bound component type T (its class table at
// `path`, or that path as text) to an entity's GetBehavior and AddBehavior.
template <class T>
void RegisterScriptBehavior(platform::lua::LuaEnv& env, std::string_view path) {
  entity_lua::AddBehaviorType(
      env, path,
      {[](lua_State* L, GameEntity& e) { platform::lua::detail::Stack<T*>::Push(L, e.GetBehavior<T>()); },
       [](lua_State* L, GameEntity& e) { platform::lua::detail::Stack<T*>::Push(L, e.AddBehavior<T>()); }});
}

}  // namespace GameLogic
