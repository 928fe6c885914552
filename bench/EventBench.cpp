// The two event paths: a battle bus broadcast (counted allocations; the goal
// is none), and a numbered event forwarded to the scripts beside the same
// work done with the plain Lua C API in the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "framework/events/CsToLuaEventManager.h"
#include "framework/events/EventBroadcaster.h"
#include "framework/FrameworkLua.h"
#include "platform/lua/LuaEnv.h"

namespace benchevents {
// Times event delivery inside C++ and from C++ into Lua. The bus run broadcasts one event object
// to four sinks and counts allocations. The two hub runs load the same script, which keeps
// arguments in a shared table, and send the same ID, path and number: one through raw Lua calls,
// the other through the event manager, so their difference is the cost of the binding.
struct AttackEvent {
  int damage = 0;
  float scale = 1.0f;
};
}  // namespace benchevents

FW_TYPE_KEY(benchevents::AttackEvent, "GameLogic.AttackEvent");

namespace {

using benchevents::AttackEvent;

// Offers both ways to receive an event, a virtual listener method and a plain member used as a
// callback. Both do the same addition, so the delivery route is what differs.
struct Sink : fw::EventBroadcaster::EventListener<AttackEvent> {
  long long total = 0;
  void OnEvent(const AttackEvent& e) override { total += e.damage; }
  void OnAttack(const AttackEvent& e) { total += e.damage; }
};

void BM_BusBroadcast_OneListenerThreeCallbacks(benchmark::State& state) {
  fw::EventBroadcaster bus;
  Sink listener, a, b, c;
  bus.AddEventListener<AttackEvent>(&listener);
  bus.AddEventCallback<AttackEvent>({&a, &Sink::OnAttack});
  bus.AddEventCallback<AttackEvent>({&b, &Sink::OnAttack});
  bus.AddEventCallback<AttackEvent>({&c, &Sink::OnAttack});
  bus.Broadcast(AttackEvent{1});  // warms the set of broadcast types
  AttackEvent event{3};
  long long before = bench::t_allocations;
  for (auto _ : state) {
    bus.Broadcast(event);
    benchmark::DoNotOptimize(listener.total);
  }
  bench::ReportAllocations(state, before);
}
BENCHMARK(BM_BusBroadcast_OneListenerThreeCallbacks);

// The handler receives just the ID and reads its arguments from the table, so they must be written
// before the call; a missing second value would raise an error. With 0.5 sent each time, four
// dispatches bring count to 2. Setting existing keys to nil while pairs walks the table is allowed
// in Lua.
constexpr const char* kScriptSide = R"(
  local values = {}
  count = 0
  function EmptyValues() for key in pairs(values) do values[key] = nil end end
  function OnDispatch(id) count = count + values[2] end
  Values = values
)";

// Empty the table, write two arguments, call the dispatcher with the id.
void BM_HubDispatch_Plain(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaL_dostring(L, kScriptSide);
  lua_getglobal(L, "Values");
  // luaL_ref pops the value and returns an integer key for it, so the timed loop reaches the table
  // and both functions without looking up globals by name.
  int values = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_getglobal(L, "EmptyValues");
  int empty = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_getglobal(L, "OnDispatch");
  int handler = luaL_ref(L, LUA_REGISTRYINDEX);
  const std::string path = "Assets/ui/loading.prefab";
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, empty);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) state.SkipWithError("empty failed");
    lua_rawgeti(L, LUA_REGISTRYINDEX, values);
    lua_pushlstring(L, path.data(), path.size());
    // The table lies just below the pushed value, hence index -2, and lua_rawseti pops the value
    // again, leaving the table on top for the next write.
    lua_rawseti(L, -2, 1);
    lua_pushnumber(L, 0.5f);
    lua_rawseti(L, -2, 2);
    // Drops the table, so that the stack is back at its starting height and does not grow from
    // pass to pass.
    lua_pop(L, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
    lua_pushinteger(L, 5);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) state.SkipWithError("dispatch failed");
  }
  lua_close(L);
}
BENCHMARK(BM_HubDispatch_Plain);

void BM_HubDispatch_Binding(benchmark::State& state) {
  auto env = platform::lua::LuaEnv::Create();
  // Has to come before the second script, which looks up the event manager under fw.
  fw::RegisterScriptInterface(*env);
  // Defines the globals Values, EmptyValues and OnDispatch, which the next script hands to the
  // hub.
  env->DoString(kScriptSide).Check();
  env->DoString(R"(
    local hub = fw.CsToLuaEventManager.Instance
    hub:Init({ __table_dispatcher_values = Values, __func_empty_dispatcher_values = EmptyValues })
    hub.pDispatcherEvents:Add(OnDispatch)
    hub:AddListener(5)
  )").Check();
  auto& hub = fw::CsToLuaEventManager::Instance();
  const std::string path = "Assets/ui/loading.prefab";
  long long before = bench::t_allocations;
  for (auto _ : state) {
    // The ID 5 is the one registered with AddListener above.
    hub.Dispatcher(5, path, 0.5f);
  }
  bench::ReportAllocations(state, before);
}
BENCHMARK(BM_HubDispatch_Binding);

}  // namespace

BENCHMARK_MAIN();
