// The UI's script bindings: platform.engine.GameObject gains its transform,
// its layer and AddComponent / GetComponent by a component's registered name;
// Transform, RectTransform, the graphics and widgets (text, colour, fill,
// onClick, isOn, value and their change events), Color, Rect and Bounds.
// Every component reaches the scripts as a weak handle: used after its object
// is destroyed it raises a Lua error. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <typeinfo>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/LuaEnv.h"

namespace platform::gui {

// A component of whatever bound type it is; nil to the scripts when null or
// of a type no script name was given for.
struct AnyComponent {
  engine::Component* component = nullptr;
};

// Makes T known to AddComponent / GetComponent under `name`; T must be bound
// (by the caller, for its own types) before a script meets one.
template <class T>
void RegisterScriptComponent(std::string name);

void RegisterGuiLua(lua::LuaEnv& env);

namespace detail {
struct ScriptComponent {
  std::function<engine::Component*(engine::GameObject&)> add;
  std::function<engine::Component*(const engine::GameObject&)> get;
  std::function<void(lua_State*, engine::Component*)> push;
};
void AddScriptComponent(std::string name, const std::type_info& type, ScriptComponent entry);
void PushAny(lua_State* L, engine::Component* component);
}  // namespace detail

}  // namespace platform::gui

namespace platform::lua::detail {
template <>
struct Stack<platform::gui::AnyComponent> {
  static void Push(lua_State* L, const platform::gui::AnyComponent& value) {
    platform::gui::detail::PushAny(L, value.component);
  }
};
}  // namespace platform::lua::detail

namespace platform::gui {
template <class T>
void RegisterScriptComponent(std::string name) {
  detail::AddScriptComponent(std::move(name), typeid(T),
                             {[](engine::GameObject& o) -> engine::Component* { return o.AddComponent<T>(); },
                              [](const engine::GameObject& o) -> engine::Component* { return o.GetComponent<T>(); },
                              [](lua_State* L, engine::Component* c) {
                                lua::detail::Stack<T*>::Push(L, static_cast<T*>(c));
                              }});
}
}  // namespace platform::gui
