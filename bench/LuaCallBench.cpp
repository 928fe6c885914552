// Calls across the Lua boundary through the binding layer, each beside the
// same call made with the plain Lua C API in the same run.
#include <benchmark/benchmark.h>

#include "PlainLuaCalls.h"
#include "platform/lua/LuaEnv.h"

namespace {

using platform::lua::LuaEnv;
using platform::lua::LuaFunction;

// The benchmarks keep their Counter as a local declared before the environment, so it is destroyed
// after the environment that was given its address. The total is never reset while a benchmark
// runs.
struct Counter : platform::lua::ScriptObject {
  long long total = 0;
  long long Add(long long value) { return total += value; }
};

std::unique_ptr<LuaEnv> MakeEnv(Counter& counter) {
  auto env = LuaEnv::Create();
  env->Class<Counter>("bench.Counter")
      .Method("Add", &Counter::Add)
      .Function("Twice", [](long long value) { return value * 2; });
  env->SetGlobal("counter", &counter).Check();
  // The static loop looks its callee up once into a local, so it times calls and not table
  // lookups. The method loop caches only the object: c:Add still resolves the method on each
  // round.
  env->DoString(R"(
    function Identity(x) return x end
    function CallStatic(n) local f = bench.Counter.Twice; for i = 1, n do f(i) end end
    function CallMethod(n) local c = counter; for i = 1, n do c:Add(i) end end
  )").Check();
  return env;
}

// luaL_checkinteger raises a Lua error for an argument that is no integer. The returned 1 tells
// Lua how many values on the stack are results.
int PlainTwice(lua_State* L) {
  lua_pushinteger(L, luaL_checkinteger(L, 1) * 2);
  return 1;
}

void BM_ProgramToScript_Plain(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaL_dostring(L, "function Identity(x) return x end");
  lua_getglobal(L, "Identity");
  // luaL_ref pops the function and keeps it in the registry, so the loop fetches it by integer key
  // and not by global name, as the binding run holds its function in a local.
  int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  long long i = 0;
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_pushinteger(L, ++i);
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) state.SkipWithError("call failed");
    benchmark::DoNotOptimize(lua_tointeger(L, -1));
    // Each call leaves one result; without the pop the stack would grow by a slot per iteration.
    lua_pop(L, 1);
  }
  lua_close(L);
}
BENCHMARK(BM_ProgramToScript_Plain);

void BM_ProgramToScript_Binding(benchmark::State& state) {
  Counter counter;
  auto env = MakeEnv(counter);
  // Declared after the environment, so the function handle is released before the environment
  // goes.
  LuaFunction identity = env->GetGlobal<LuaFunction>("Identity").value();
  long long i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(identity.Call<long long>(++i).value());
  }
}
BENCHMARK(BM_ProgramToScript_Binding);

using bench::kCallsPerRun;

void BM_ScriptToProgram_Plain(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_register(L, "plainTwice", PlainTwice);
  luaL_dostring(L, "function CallPlain(n) local f = plainTwice; for i = 1, n do f(i) end end");
  bench::RunPlainCalls(state, L, "CallPlain");
  lua_close(L);
}
BENCHMARK(BM_ScriptToProgram_Plain);

// The userdata block is itself the running total. luaL_checkudata raises an error unless the
// metatable is the one registered under this name. Arguments 1, 2, 3 on a fresh block push 1, 3,
// 6.
int PlainAdd(lua_State* L) {
  auto* counter = static_cast<long long*>(luaL_checkudata(L, 1, "PlainCounter"));
  lua_pushinteger(L, *counter += luaL_checkinteger(L, 2));
  return 1;
}

// The same method call on a userdata with a metatable, by hand.
void BM_ScriptToProgram_PlainMethod(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  *static_cast<long long*>(lua_newuserdatauv(L, sizeof(long long), 0)) = 0;
  luaL_newmetatable(L, "PlainCounter");
  lua_newtable(L);
  lua_pushcfunction(L, PlainAdd);
  lua_setfield(L, -2, "Add");
  // Pops the method table into the metatable's __index, through which c:Add is found. That leaves
  // the metatable on top of the userdata, as the next call needs.
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  lua_setglobal(L, "counter");
  luaL_dostring(L, "function CallMethod(n) local c = counter; for i = 1, n do c:Add(i) end end");
  bench::RunPlainCalls(state, L, "CallMethod");
  lua_close(L);
}
BENCHMARK(BM_ScriptToProgram_PlainMethod);

void BM_ScriptToProgram_Static(benchmark::State& state) {
  Counter counter;
  auto env = MakeEnv(counter);
  for (auto _ : state) {
    env->Call("CallStatic", kCallsPerRun).Check();
  }
  // One iteration is a single call into Lua that makes 1,000 calls back, so the entry cost is
  // spread over 1,000 items.
  state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}
BENCHMARK(BM_ScriptToProgram_Static);

void BM_ScriptToProgram_Method(benchmark::State& state) {
  Counter counter;
  auto env = MakeEnv(counter);
  // The total carries over between iterations: each adds 1 + 2 + ... + 1000 = 500,500.
  for (auto _ : state) {
    env->Call("CallMethod", kCallsPerRun).Check();
  }
  state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}
BENCHMARK(BM_ScriptToProgram_Method);

}  // namespace

BENCHMARK_MAIN();
