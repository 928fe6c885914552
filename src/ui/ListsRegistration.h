// The list widgets' scene components, binders and script bindings.
#pragma once

namespace platform::lua {
class LuaEnv;
}  // namespace platform::lua

namespace ui {

// Scene-file names of the list widgets and their binders.
void RegisterListComponents();
// Part of RegisterUiLua.
void RegisterListLua(platform::lua::LuaEnv& env);

}  // namespace ui
