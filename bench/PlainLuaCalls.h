// The side-by-side baseline of the binding benchmarks: a script function of
// a plain Lua state, called once per iteration with the number of calls it
// makes into the program, so that each call's cost reads per item.
#pragma once

#include <benchmark/benchmark.h>
#include <lua.hpp>

namespace bench {

inline constexpr int kCallsPerRun = 1000;

// Runs the global `function(n)` of `L` once per iteration with n = kCallsPerRun.
inline void RunPlainCalls(benchmark::State& state, lua_State* L, const char* function) {
  for (auto _ : state) {
    lua_getglobal(L, function);
    lua_pushinteger(L, kCallsPerRun);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) state.SkipWithError("call failed");
  }
  state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}

}  // namespace bench
