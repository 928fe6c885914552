// Binding and unbinding a 50-widget panel into a script table (goal <= 15 us,
// no allocation once warm, within 1.5 times the plain Lua C API loop beside
// it that sets and clears 50 userdata fields of a table).
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "framework/FrameworkLua.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/GuiLua.h"
#include "platform/gui/RectTransform.h"
#include "platform/lua/LuaEnv.h"
#include "ui/UIBinder.h"
#include "ui/UILua.h"
#include "ui/UIPanel.h"

namespace {

using platform::engine::GameObject;
constexpr int kWidgets = 50;

void BM_BindAndUnbindPanel(benchmark::State& state) {
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  auto env = platform::lua::LuaEnv::Create();
  fw::RegisterScriptInterface(*env);
  platform::gui::RegisterGuiLua(*env);
  ui::RegisterUiLua(*env);
  GameObject* root = GameObject::Create("Panel");
  root->AddComponent<platform::gui::RectTransform>();
  auto* panel = root->AddComponent<ui::UIPanel>();
  for (int i = 0; i < kWidgets; ++i) {
    GameObject* widget = GameObject::Create("Widget" + std::to_string(i));
    widget->SetParent(root);
    widget->AddComponent<platform::gui::RectTransform>();
    widget->AddComponent<platform::gui::Image>();
    widget->AddComponent<ui::UIImageBinder>();
  }
  if (!env->DoString("view = {}").ok()) state.SkipWithError("no table");
  const platform::lua::LuaTable view = env->GetGlobal<platform::lua::LuaTable>("view").value();
  panel->BindLua(view);
  panel->UnBindLua();
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    panel->BindLua(view);
    panel->UnBindLua();
  }
  bench::ReportAllocations(state, before, true);
  state.SetItemsProcessed(state.iterations() * kWidgets);
}
BENCHMARK(BM_BindAndUnbindPanel);

// The same work on the bare C API: 50 full userdata set under their names,
// then cleared, in a table held in the registry.
void BM_PlainLuaSetAndClearFields(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  lua_newtable(L);
  const int table = luaL_ref(L, LUA_REGISTRYINDEX);
  std::vector<std::string> names;
  std::vector<int> values;
  for (int i = 0; i < kWidgets; ++i) {
    names.push_back("Widget" + std::to_string(i));
    lua_newuserdatauv(L, sizeof(void*), 0);
    values.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
  }
  const long long before = bench::t_allocations;
  for (auto _ : state) {
    for (int i = 0; i < kWidgets; ++i) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, table);
      lua_pushlstring(L, names[i].data(), names[i].size());
      lua_rawgeti(L, LUA_REGISTRYINDEX, values[i]);
      lua_rawset(L, -3);
      lua_pop(L, 1);
    }
    for (int i = 0; i < kWidgets; ++i) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, table);
      lua_pushlstring(L, names[i].data(), names[i].size());
      lua_pushnil(L);
      lua_rawset(L, -3);
      lua_pop(L, 1);
    }
  }
  bench::ReportAllocations(state, before, true);
  state.SetItemsProcessed(state.iterations() * kWidgets);
  lua_close(L);
}
BENCHMARK(BM_PlainLuaSetAndClearFields);

}  // namespace

BENCHMARK_MAIN();
