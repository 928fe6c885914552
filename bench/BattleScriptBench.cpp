// The battle's script interface on its hot paths: a bound GameEntity method
// beside the same C++ function called through the plain Lua C API in the same
// run, a 20-field record made from a Lua table, and a world-bus event reaching
// a script handler. The method path must not allocate.
#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>

#include "AllocationCounter.h"
#include "HeadlessBattle.h"
#include "battle/agents/AgentsLua.h"
#include "battle/effects/EffectsLua.h"
#include "battle/level/GameWorldLua.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/level/LevelLua.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameEntity.h"
#include "battle/world/GameWorldEventManager.h"
#include "framework/FrameworkLua.h"
#include "PlainLuaCalls.h"
#include "platform/lua/LuaEnv.h"

namespace {

using platform::lua::LuaEnv;

using bench::kCallsPerRun;

struct ScriptedBattle {
  ScriptedBattle() : env(LuaEnv::Create()) {
    GameLogic::RegisterBattleConfigClasses();
    fw::RegisterScriptInterface(*env);
    GameLogic::RegisterGameWorldLua(*env);
    GameLogic::RegisterAgentsLua(*env);
    GameLogic::RegisterEffectsLua(*env);
    GameLogic::RegisterLevelLua(*env);
    entity = battle.world->entityManager()->CreateEntity<GameLogic::GameEntity>("e");
    env->SetGlobal("entity", entity).Check();
  }
  bench::HeadlessBattle battle;
  std::unique_ptr<LuaEnv> env;
  GameLogic::GameEntity* entity = nullptr;
};

// The plain form: an entity pointer and a 2D vector in userdata of their own,
// the entity's type written by hand as the binding is: its methods in a table,
// its properties ("position") behind an __index function, which an object
// with properties needs.
int PlainSetPosition(lua_State* L) {
  auto* entity = *static_cast<GameLogic::GameEntity**>(luaL_checkudata(L, 1, "PlainEntity"));
  const auto* position = static_cast<platform::engine::Vector2*>(luaL_checkudata(L, 2, "PlainVector2"));
  entity->SetPosition(*position);
  return 0;
}

// (self, key); upvalue: the methods.
int PlainEntityIndex(lua_State* L) {
  lua_pushvalue(L, 2);
  if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;
  auto* entity = *static_cast<GameLogic::GameEntity**>(luaL_checkudata(L, 1, "PlainEntity"));
  if (std::string_view(luaL_checkstring(L, 2)) == "position") {
    lua_pushnumber(L, entity->position().x);
    return 1;
  }
  lua_pushnil(L);
  return 1;
}

void BM_SetPosition_Plain(benchmark::State& state) {
  ScriptedBattle scripted;
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  *static_cast<GameLogic::GameEntity**>(lua_newuserdatauv(L, sizeof(void*), 0)) = scripted.entity;
  luaL_newmetatable(L, "PlainEntity");
  lua_newtable(L);
  lua_pushcfunction(L, PlainSetPosition);
  lua_setfield(L, -2, "SetPosition");
  lua_pushcclosure(L, PlainEntityIndex, 1);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  lua_setglobal(L, "entity");
  *static_cast<platform::engine::Vector2*>(lua_newuserdatauv(L, sizeof(platform::engine::Vector2), 0)) = {1, 2};
  luaL_newmetatable(L, "PlainVector2");
  lua_setmetatable(L, -2);
  lua_setglobal(L, "position");
  luaL_dostring(L, "function Move(n) local e, p = entity, position; for i = 1, n do e:SetPosition(p) end end");
  bench::RunPlainCalls(state, L, "Move");
  lua_close(L);
}
BENCHMARK(BM_SetPosition_Plain);

void BM_SetPosition_Binding(benchmark::State& state) {
  ScriptedBattle scripted;
  scripted.env
      ->DoString(R"(
    position = platform.engine.Vector2.New(1, 2)
    function Move(n) local e, p = entity, position; for i = 1, n do e:SetPosition(p) end end)")
      .Check();
  scripted.env->Call("Move", kCallsPerRun).Check();
  // Counted around the calls alone: the benchmark's own loop may allocate.
  long long allocations = 0;
  for (auto _ : state) {
    const long long before = bench::t_allocations;
    scripted.env->Call("Move", kCallsPerRun).Check();
    allocations += bench::t_allocations - before;
  }
  state.SetItemsProcessed(state.iterations() * kCallsPerRun);
  state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(allocations) / kCallsPerRun,
                                                     benchmark::Counter::kAvgIterations);
  if (allocations != 0) state.SkipWithError("the method path allocated");
}
BENCHMARK(BM_SetPosition_Binding);

constexpr int kRecordsPerRun = 100;

// Twenty fields, nested records among them, as an authored ability names them.
void BM_RecordFromTable20Fields(benchmark::State& state) {
  ScriptedBattle scripted;
  scripted.env
      ->DoString(R"(
    function Make(n)
      local New = GameLogic.ReleasableAbilityConfigAsset.New
      for i = 1, n do
        New{ abilityName = "bolt", abilityId = "bolt", effectType = 1, abilityType = 2, initCoolDown = 0.5,
          coolDown = 1.5, manaCost = 3, maxReleseDistance = 4, maxReleseDegree = 30, damageCoefficient = 1.2,
          immuneControlStartTime = 0, showImmuneControlTime = false, variables = {}, variableConfigs = {},
          timelineActions = {}, stopAbilityAction = { actions = {} },
          abilityTarget = { ["$type"] = "GameLogic.ReleasableAbilityTargetSelector", findType = 1 },
          targetSelector = { ["$type"] = "GameLogic.SingleAgentSelector",
            selector = { ["$type"] = "GameLogic.MaxOrMinDistanceAgentSelectorRule", max = true } },
          condition = { ["$type"] = "GameLogic.HpPercentCondition", compareType = 1, hpPercent = { value = 0.5 } },
          releasingEffect = nil, effect = nil }
      end
    end)")
      .Check();
  for (auto _ : state) {
    scripted.env->Call("Make", kRecordsPerRun).Check();
  }
  state.SetItemsProcessed(state.iterations() * kRecordsPerRun);
}
BENCHMARK(BM_RecordFromTable20Fields);

// One record on the world's bus, heard by one script handler.
void BM_WorldBusToScript(benchmark::State& state) {
  ScriptedBattle scripted;
  scripted.env
      ->DoString(R"(
    heard = 0
    GameLogic.GameWorld.worldEventManager.worldEventBroadcaster:AddEventCallback("GameLogic.GameStartEvent",
      function(record) heard = heard + record.value end))")
      .Check();
  GameLogic::GameWorldEventManager& events = scripted.battle.world->worldEventManager();
  for (auto _ : state) {
    events.DispatchWorldEvent(GameLogic::GameStartEvent{1});
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorldBusToScript);

}  // namespace

BENCHMARK_MAIN();
