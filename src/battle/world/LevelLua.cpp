/*
 * Exposes level configs, levels, level events, battle statistics and the camp effect to Lua by
 * registering them on one LuaEnv. RegisterLevelLua runs the binding groups in turn, and they keep
 * no state of their own. Script functions enter the C++ events through BindEvent, which wraps them
 * in keyed delegates so that a later Remove can match an earlier Add. Configs go in as copies and
 * statistics maps come out as copies, while events are handed out as pointers into the level that
 * owns them.
 */
#include "battle/world/LevelLua.h"

#include <map>
#include <stdexcept>
#include <string>

#include "battle/agents/AgentEntity.h"
#include "battle/effects/CampEffect.h"
#include "battle/world/GameWorld.h"
#include "battle/world/LevelStatistics.h"
#include "battle/world/PVELevel.h"

namespace GameLogic {
namespace {

using platform::lua::LuaFunction;

// A handler that calls the script function, equal to every other made from the
// same function so that Remove finds it again.
template <class... A>
fw::Delegate<void(A...)> ScriptHandler(const LuaFunction& function) {
  // Each call builds a new closure, and closures have no equality, so the key stands in for it. It
  // pairs the function's identity with its interpreter, so equal identities from two interpreters
  // still give different keys.
  const fw::DelegateKey key{function.identity(), reinterpret_cast<std::uintptr_t>(function.interpreter())};
  return fw::Delegate<void(A...)>::Keyed(key, [function](A... args) {
    // The closure captures the LuaFunction by value and so carries its own copy for as long as the
    // event keeps the delegate. A failed script call comes back as a result, not an exception; it
    // is turned into a throw here so that the code raising the event learns of it.
    auto called = function.Call(args...);
    if (!called.ok()) throw std::runtime_error(called.error().message);
  });
}

// Registers one event signature as a script class. Each argument list is a separate C++ type and
// needs its own script name: BindEvent<bool> binds LevelEvent<void(bool)>.
template <class... A>
void BindEvent(platform::lua::LuaEnv& env, const char* name) {
  env.Class<LevelEvent<void(A...)>>(name)
      .Method("Add",
              [](LevelEvent<void(A...)>& e, LuaFunction f) {
                // An empty function is dropped here, since a handler made from it could only fail
                // once the event is raised.
                if (f) e.Add(ScriptHandler<A...>(f));
              })
      .Method("Remove", [](LevelEvent<void(A...)>& e, LuaFunction f) { e.Remove(ScriptHandler<A...>(f)); });
}

// The map as the scripts see it; its order is the script's business.
template <class Records>
auto ToMap(const Records& records) {
  // Built anew on each call and returned by value, so a script holds a snapshot: later hits do not
  // show in it, and changes to it do not reach the statistics.
  std::map<typename Records::value_type::first_type, LevelStatistics::StatisticsData> map;
  for (const auto& [key, record] : records) map.emplace(key, record);
  return map;
}

void BindConfigs(platform::lua::LuaEnv& env) {
  env.Class<LevelConfigAsset>("GameLogic.LevelConfigAsset").Constructor<>();
  // These fields are bound as member pointers, so a script can fill in a config it has constructed
  // before passing it to CreateLevel.
  env.Class<PVELevelConfig>("GameLogic.PVELevelConfig")
      .Constructor<>()
      .Property("timeLimitation", &PVELevelConfig::timeLimitation)
      .Property("overtimeToWin", &PVELevelConfig::overtimeToWin)
      .Property("killAllToWin", &PVELevelConfig::killAllToWin)
      .Property("playerDeadAllToWin", &PVELevelConfig::playerDeadAllToWin)
      .Property("endless", &PVELevelConfig::endless);
  env.Class<MultipleCampLevelConfig>("GameLogic.MultipleCampLevelConfig")
      .Constructor<>()
      .Property("timeLimitation", &MultipleCampLevelConfig::timeLimitation);
}

// The event classes come first because the level properties below return pointers to them, and
// GameLevel comes before the two levels that name it as their base. Level state is bound through
// getter lambdas without a setter. The event getters return addresses inside the level, so such a
// pointer is good only as long as its level.
void BindLevels(platform::lua::LuaEnv& env) {
  BindEvent<>(env, "GameLogic.LevelEvent");
  BindEvent<bool>(env, "GameLogic.LevelBoolEvent");
  BindEvent<std::int32_t>(env, "GameLogic.LevelIntEvent");
  env.Class<GameLevel>("GameLogic.GameLevel")
      .Property("gameOver", [](const GameLevel& l) { return l.gameOver; })
      .Property("timeRemaining", [](const GameLevel& l) { return l.timeRemaining; })
      .Property("timeLimitation", [](const GameLevel& l) { return l.timeLimitation; })
      .Property("TimeOutEvent", [](GameLevel& l) { return &l.TimeOutEvent; });
  // The scripts keep their config: the level works on its own copy.
  env.Class<PVELevel>("GameLogic.PVELevel")
      .Base<GameLevel>()
      .Function("CreateLevel",
                [](const CreateWorldArg& arg, const PVELevelConfig* config, const LevelConfigAsset* asset) {
                  // A null config or asset is passed on as a null shared_ptr instead of being
                  // dereferenced. For a real one the copy also settles ownership: the level shares
                  // the new object and does not depend on how long Lua keeps its own.
                  return PVELevel::CreateLevel(arg, config ? std::make_shared<PVELevelConfig>(*config) : nullptr,
                                               asset ? std::make_shared<LevelConfigAsset>(*asset) : nullptr);
                })
      .Method("FinishGame", &PVELevel::FinishGame)
      .Method("LateUpdateLevel", [](PVELevel& l) { l.LateUpdateLevel(); })
      .Property("levelConfig", [](const PVELevel& l) { return l.levelConfig(); })
      .Property("isWin", [](const PVELevel& l) { return l.isWin; })
      .Property("playerCount", [](const PVELevel& l) { return l.playerCount; })
      .Property("enemyCount", [](const PVELevel& l) { return l.enemyCount; })
      .Property("gameOverEvent", [](PVELevel& l) { return &l.gameOverEvent; })
      .Property("playerTeamDeadEvent", [](PVELevel& l) { return &l.playerTeamDeadEvent; })
      .Property("enemyTeamDeadEvent", [](PVELevel& l) { return &l.enemyTeamDeadEvent; })
      .Property("onUpdateEvent", [](PVELevel& l) { return &l.onUpdateEvent; });
  env.Class<MultipleCampLevel>("GameLogic.MultipleCampLevel")
      .Base<GameLevel>()
      .Function("CreateLevel", [](const CreateWorldArg& arg, const MultipleCampLevelConfig* config,
                                  const LevelConfigAsset* asset) {
        // Copies its arguments as the PVE entry does, but returns nothing, so the script gets no
        // level object from this call.
        MultipleCampLevel::CreateLevel(arg, config ? std::make_shared<MultipleCampLevelConfig>(*config) : nullptr,
                                       asset ? std::make_shared<LevelConfigAsset>(*asset) : nullptr);
      })
      .Method("Start", [](MultipleCampLevel& l) { l.Start(); })
      .Method("LateUpdateLevel", [](MultipleCampLevel& l) { l.LateUpdateLevel(); })
      .Property("CampCount", [](const MultipleCampLevel& l) { return l.CampCount(); })
      .Property("CampDieEvent", [](MultipleCampLevel& l) { return &l.CampDieEvent; });
}

void BindStatistics(platform::lua::LuaEnv& env) {
  using Data = LevelStatistics::StatisticsData;
  // Must name the same record type that ToMap puts in its maps, as the entries a script reads from
  // them are of this class.
  env.Class<Data>("GameLogic.LevelStatistics.StatisticsData")
      .Property("makeDamage", &Data::makeDamage)
      .Property("getDamage", &Data::getDamage)
      .Property("makeTreatment", &Data::makeTreatment)
      .Property("releasableLittleAbilityCount", &Data::releasableLittleAbilityCount)
      .Property("releasableUltimateAbilityCount", &Data::releasableUltimateAbilityCount)
      .Method("ToString", [](const Data& d) { return d.ToString(); });
  env.Class<LevelStatistics>("GameLogic.LevelStatistics")
      .Method("AddCampMonitor", &LevelStatistics::AddCampMonitor)
      .Method("AddAgentMonitor",
              [](LevelStatistics& s, const std::string& key, const AgentEntity* agent) {
                s.AddAgentMonitor(key, agent);
              })
      .Method("GetAgentStatistics", [](const LevelStatistics& s) { return ToMap(s.GetAgentStatistics()); })
      .Method("GetAgentStatistic", &LevelStatistics::GetAgentStatistic)
      .Method("GetCampStatistic", &LevelStatistics::GetCampStatistic)
      .Method("DisposeManager", [](LevelStatistics& s) { s.DisposeManager(); })
      .Method("Start", [](LevelStatistics& s) { s.Start(); })
      .Property("m_agentStatistics", [](const LevelStatistics& s) { return ToMap(s.GetAgentStatistics()); })
      .Property("m_campStatistics", [](const LevelStatistics& s) { return ToMap(s.campStatistics()); });
  // The active world is looked up when the getter runs, not at registration, so the binding can be
  // made before any world exists and follows a change of world. Without an active world the script
  // gets null and has to check for it.
  env.Class<GameWorld>("GameLogic.GameWorld").StaticProperty("levelStatistics", [] {
    GameWorld* world = GameWorld::activedWorld();
    return world ? world->levelStatistics() : nullptr;
  });
}

void BindCampEffect(platform::lua::LuaEnv& env) {
  env.Class<CampEffect>("GameLogic.CampEffect")
      .Constructor<std::int32_t>()
      .Property("currentGold", [](const CampEffect& c) { return c.currentGold; })
      .Method("AddGold", &CampEffect::AddGold);
}

}  // namespace

// Call once per Lua environment, before running scripts that use these names.
void RegisterLevelLua(platform::lua::LuaEnv& env) {
  BindConfigs(env);
  BindLevels(env);
  BindStatistics(env);
  BindCampEffect(env);
}

}  // namespace GameLogic
