/*
 * Publishes the level side of the battle to Lua: level kinds with their configs and events, the
 * score sheet, the camp effect and the agent spawner. Configs and assets that scripts pass in to
 * build a level or spawn agents are copied into shared objects, so later script edits don't reach
 * the running battle. Going the other way, events, rules and the spawner are handed out as plain
 * pointers into objects that C++ owns. GameLevel and GameWorld are each opened twice under the
 * same name, every block adding the members its own part provides. RegisterLevelLua runs the Bind
 * functions in order and ends with the record forms.
 */
#include "battle/level/LevelLua.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "battle/agents/AgentEntity.h"
#include "battle/effects/CampEffect.h"
#include "battle/effects/EffectsLua.h"
#include "battle/level/CreateAgentLevelBehavior.h"
#include "battle/world/GameWorld.h"
#include "battle/level/LevelStatistics.h"
#include "battle/level/PVELevel.h"
#include "battle/world/ScriptHandler.h"
#include "framework/data/RecordLua.h"

namespace GameLogic {
namespace {

using platform::lua::LuaFunction;

// Binds one LevelEvent signature under one script name. The pack A is the handler's argument list,
// so BindEvent<> stands for void() and BindEvent<bool> for void(bool). An event property with a
// new signature needs its own BindEvent line with a name of its own.
template <class... A>
void BindEvent(platform::lua::LuaEnv& env, const char* name) {
  // Only Add and Remove are bound: scripts can join or leave an event here, while raising it stays
  // with the C++ side.
  env.Class<LevelEvent<void(A...)>>(name)
      .Method("Add",
              [](LevelEvent<void(A...)>& e, LuaFunction f) {
                // An empty function is ignored here, so it never becomes a handler. Remove wraps
                // the function in a fresh ScriptHandler, so finding the joined one depends on two
                // handlers of the same function comparing equal, not on the identity of the
                // wrapper.
                if (f) e.Add(ScriptHandler<A...>(f));
              })
      .Method("Remove", [](LevelEvent<void(A...)>& e, LuaFunction f) { e.Remove(ScriptHandler<A...>(f)); });
}

// The map as the scripts see it; its order is the script's business.
template <class Records>
auto ToMap(const Records& records) {
  // The key type comes from the record pairs, which lets one template serve agents (text keys) and
  // camps (integer keys). The records are copied, so the result is a snapshot: later hits don't
  // show in it, and edits to it don't reach the score sheet.
  std::map<typename Records::value_type::first_type, LevelStatistics::StatisticsData> map;
  for (const auto& [key, record] : records) map.emplace(key, record);
  return map;
}

// The two level configs are bound through member pointers, which makes their fields readable and
// writable from scripts. Changes count only until a level is made from the config, since the level
// gets a copy.
void BindConfigs(platform::lua::LuaEnv& env) {
  env.Class<LevelConfigAsset>("GameLogic.LevelConfigAsset").Constructor<>();
  // Installs the function that shows a general config asset to a script callback as a
  // LevelConfigAsset. The returned bool tells only whether the asset was of that kind; how the
  // script call went is reported separately through `called`, so a failed callback still returns
  // true.
  SetLevelAssetFace([](const std::shared_ptr<GameConfigAsset>& asset, const platform::lua::LuaFunction& callback,
                       platform::lua::LuaResult<void>& called) {
    // The cast shares ownership, which keeps the asset alive while the callback runs. A null asset
    // and an asset of another kind both give null here, and then `called` is left untouched.
    auto level = std::dynamic_pointer_cast<LevelConfigAsset>(asset);
    if (level) called = callback.Call(*level);
    return level != nullptr;
  });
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

// Gives the running world or throws, so callers can use the reference without a test. A disposed
// world counts as none. `what` opens the message and should name the script call, as in
// "GameLogic.PVELevel.New: no world runs".
GameWorld& ActiveWorld(const char* what) {
  GameWorld* world = GameWorld::activedWorld();
  if (world == nullptr || world->isDisposed()) throw std::runtime_error(std::string(what) + ": no world runs");
  return *world;
}

// Binds the events first and then the base class before the two level kinds that name it in Base.
// Result fields such as isWin and playerCount go through getters without a setter, so scripts can
// read but not assign them. Event properties return the address of a member, so they are usable
// only as long as the level itself exists.
void BindLevels(platform::lua::LuaEnv& env) {
  BindEvent<>(env, "GameLogic.LevelEvent");
  BindEvent<bool>(env, "GameLogic.LevelBoolEvent");
  BindEvent<std::int32_t>(env, "GameLogic.LevelIntEvent");
  env.Class<GameLevel>("GameLogic.GameLevel")
      .Property("gameOver", [](const GameLevel& l) { return l.gameOver; })
      .Property("timeRemaining", [](const GameLevel& l) { return l.timeRemaining; })
      .Property("timeLimitation", [](const GameLevel& l) { return l.timeLimitation; })
      .Property("TimeOutEvent", [](GameLevel& l) { return &l.TimeOutEvent; })
      // A multi-camp level leaves the end of its battle to the scripts.
      .Method("GameOver", &GameLevel::GameOver);
  // The scripts keep their config: the level works on its own copy.
  env.Class<PVELevel>("GameLogic.PVELevel")
      .Base<GameLevel>()
      // A level of the active world for SetGameLevel, the scripts' own until then.
      .Constructor([](const PVELevelConfig& config, const LevelConfigAsset& asset) {
        // Config and asset arrive as references, so this path needs both, and it needs a running
        // world. CreateLevel below takes pointers instead and lets either be absent.
        return std::make_unique<PVELevel>(ActiveWorld("GameLogic.PVELevel.New"),
                                          std::make_shared<PVELevelConfig>(config),
                                          std::make_shared<LevelConfigAsset>(asset));
      })
      .Function("CreateLevel",
                [](const CreateWorldArg& arg, const PVELevelConfig* config, const LevelConfigAsset* asset) {
                  // A missing config or asset is passed on as a null shared pointer; the test
                  // comes first because copying would dereference it. The world isn't looked up
                  // here: whatever the creation needs comes in through `arg`.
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
  // Start and LateUpdateLevel are bound here, so scripts can drive this kind by hand. GameOver and
  // the time properties come from the GameLevel base bound above.
  env.Class<MultipleCampLevel>("GameLogic.MultipleCampLevel")
      .Base<GameLevel>()
      .Constructor([](const MultipleCampLevelConfig& config, const LevelConfigAsset& asset) {
        // The level is tied to the world that is active at this moment. If another world becomes
        // active before SetGameLevel is called, the check there refuses the level.
        return std::make_unique<MultipleCampLevel>(ActiveWorld("GameLogic.MultipleCampLevel.New"),
                                                   std::make_shared<MultipleCampLevelConfig>(config),
                                                   std::make_shared<LevelConfigAsset>(asset));
      })
      // Hands the level back, as the PVE kind does: the scripts that end a
      // multi-camp battle reach its camp events and its game over through it.
      .Function("CreateLevel", [](const CreateWorldArg& arg, const MultipleCampLevelConfig* config,
                                  const LevelConfigAsset* asset) {
        // Same null handling as the PVE form: each of the two arguments is copied when present and
        // stays null when absent.
        return MultipleCampLevel::CreateLevel(
            arg, config ? std::make_shared<MultipleCampLevelConfig>(*config) : nullptr,
            asset ? std::make_shared<LevelConfigAsset>(*asset) : nullptr);
      })
      .Method("Start", [](MultipleCampLevel& l) { l.Start(); })
      .Method("LateUpdateLevel", [](MultipleCampLevel& l) { l.LateUpdateLevel(); })
      .Property("CampCount", [](const MultipleCampLevel& l) { return l.CampCount(); })
      .Property("CampDieEvent", [](MultipleCampLevel& l) { return &l.CampDieEvent; });
  // Hands a level the scripts made over to the active world, which owns it
  // from then on (the one it had goes); the script's value becomes a handle.
  env.Class<GameWorld>("GameLogic.GameWorld").Function("SetGameLevel", [](std::unique_ptr<GameLevel> level) {
    // Looked up at the time of the call, so a level can't be handed over when no world runs, even
    // if one ran when the level was made.
    GameWorld& world = ActiveWorld("GameLogic.GameWorld.SetGameLevel");
    // A level remembers the world it was built with, so installing it in a different one would
    // leave it working on the wrong world. An empty pointer skips the comparison and is passed on
    // as it is.
    if (level && level->gameWorld != &world) {
      throw std::runtime_error("GameLogic.GameWorld.SetGameLevel: the level is of another world");
    }
    // The move gives up ownership, so `level` must not be used after this line.
    world.SetGameLevel(std::move(level));
  });
}

// Binds the score sheet and its records. Every query hands out records by value, so a script that
// assigns to makeDamage or another field changes its own copy and not the running totals.
void BindStatistics(platform::lua::LuaEnv& env) {
  using Data = LevelStatistics::StatisticsData;
  env.Class<Data>("GameLogic.LevelStatistics.StatisticsData")
      .Property("makeDamage", &Data::makeDamage)
      .Property("getDamage", &Data::getDamage)
      .Property("makeTreatment", &Data::makeTreatment)
      .Property("releasableLittleAbilityCount", &Data::releasableLittleAbilityCount)
      .Property("releasableUltimateAbilityCount", &Data::releasableUltimateAbilityCount)
      .Method("ToString", [](const Data& d) { return d.ToString(); });
  // The two m_ properties give whole tables, rebuilt by ToMap at each read. A script that reads
  // them in a loop should keep the result in a local; for a single agent or camp,
  // GetAgentStatistic and GetCampStatistic copy just one record.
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
  // Adds to the GameWorld class opened in BindLevels. The getter runs at each read, so scripts see
  // the sheet of whichever world is active then. Without a world it gives null instead of
  // throwing, which lets scripts probe for it.
  env.Class<GameWorld>("GameLogic.GameWorld").StaticProperty("levelStatistics", [] {
    GameWorld* world = GameWorld::activedWorld();
    return world ? world->levelStatistics() : nullptr;
  });
}

// currentGold has a getter only, so scripts change the gold through AddGold.
void BindCampEffect(platform::lua::LuaEnv& env) {
  env.Class<CampEffect>("GameLogic.CampEffect")
      .Constructor([](std::int32_t campId) { return std::make_unique<CampEffect>(GameWorld::activedWorld(), campId); })
      .Property("currentGold", [](const CampEffect& c) { return c.currentGold; })
      .Method("AddGold", &CampEffect::AddGold);
}

// The scripts hand over their own configs: the spawner keeps copies.
std::shared_ptr<AgentConfig> CopyOf(const AgentConfig* config) {
  // Null stays null, so an absent config reaches the spawner as an absent one and not as a default
  // AgentConfig.
  return config ? std::make_shared<AgentConfig>(*config) : nullptr;
}

// Binds the data that describes what is spawned and where. Most fields are member pointers and
// writable; an AgentWrap's agent can only be read here, as a pointer the wrap keeps owning.
void BindSpawningConfig(platform::lua::LuaEnv& env) {
  using Item = CreateAgentItemConfig;
  using Config = CreateAgentLevelConfig;
  env.Class<Item>("GameLogic.CreateAgentItemConfig")
      .Constructor<>()
      .Property("agents", &Item::agents)
      .Property("agentType", &Item::agentType)
      .Property("positionGroup", &Item::positionGroup)
      .Property("positionList", &Item::positionList)
      .Property("positionType", &Item::positionType)
      .Property("camp", &Item::camp);
  env.Class<Config::AgentWrap>("GameLogic.CreateAgentLevelConfig.AgentWrap")
      .Constructor<>()
      .Property("npcId", &Config::AgentWrap::npcId)
      .Property("agent", [](const Config::AgentWrap& w) { return w.agent.get(); });
  env.Class<Config::LocationGroup>("GameLogic.CreateAgentLevelConfig.LocationGroup")
      .Constructor<>()
      .Property("locations", &Config::LocationGroup::locations);
  env.Class<Config::InitAgentItemConfig>("GameLogic.CreateAgentLevelConfig.InitAgentItemConfig")
      .Constructor<>()
      .Property("agentIndex", &Config::InitAgentItemConfig::agentIndex)
      .Property("position", &Config::InitAgentItemConfig::position);
  // The rule type is bound without a constructor here. Scripts meet rules by reading
  // createAgentRules and supply new ones by assigning records or tables to it.
  env.Class<CreateAgentTriggerRule>("GameLogic.CreateAgentTriggerRule")
      .Property("groupId", [](const CreateAgentTriggerRule& r) { return r.groupId; })
      .Method("Trigger", &CreateAgentTriggerRule::Trigger);
  env.Class<Config>("GameLogic.CreateAgentLevelConfig")
      .Constructor<>()
      .Method("GetLocation", &Config::GetLocation)
      .Property("agents", &Config::agents)
      .Property("locations", &Config::locations)
      .Property("locationGroups", &Config::locationGroups)
      .Property("createAgentCountLimit", &Config::createAgentCountLimit)
      // Read as the rules themselves; written as records or tables of their
      // JSON form ({["$type"] = "GameLogic.GroupAgentDieTriggerRule", ...}).
      .Property(
          "createAgentRules",
          [](const Config& c) {
            // The vector is new at each read but its pointers lead to the config's own rules.
            // Adding to or removing from the returned list therefore doesn't alter the config,
            // while the pointers hold only as long as the config keeps those rules.
            std::vector<CreateAgentTriggerRule*> rules;
            for (const auto& rule : c.createAgentRules) rules.push_back(rule.get());
            return rules;
          },
          [](Config& c, std::vector<fw::AssetRef<CreateAgentTriggerRule>> rules) {
            // Empty references are dropped so that the getter never lists a null rule. Positions
            // may shift: from {A, empty, B} the config keeps {A, B}, with B now second. The
            // assignment replaces the whole previous list.
            std::erase_if(rules, [](const auto& rule) { return !rule; });
            c.createAgentRules = std::move(rules);
          })
      .Property("initAgents", &Config::initAgents);
}

// Binds the spawner, its groups and their events. Agent configs coming from scripts pass through
// CopyOf on each path, so the spawner never holds a pointer into a script's value.
void BindSpawner(platform::lua::LuaEnv& env) {
  BindEvent<CreateAgentGroup*>(env, "GameLogic.LevelGroupEvent");
  BindEvent<AgentEntity*>(env, "GameLogic.LevelAgentEvent");
  using Spawner = CreateAgentLevelBehavior;
  // No constructor is bound here: scripts reach a spawner through a level's createAgentBehavior or
  // a group's createAgentLevelBehavior. CreateAgent has two forms under one name, one taking an
  // argument record with a config and one taking a trigger rule.
  env.Class<Spawner>("GameLogic.CreateAgentLevelBehavior")
      .Method("CreateAgent", [](Spawner& s, const CreateAgentArg& arg,
                                const AgentConfig* config) { return s.CreateAgent(arg, CopyOf(config)); })
      .Method("CreateAgent", [](Spawner& s, CreateAgentTriggerRule* rule) { s.CreateAgent(rule); })
      .Method("SetCreateAgentList",
              [](Spawner& s, const std::vector<AgentConfig*>& list) {
                // Builds a complete new list before handing it over. It keeps the length and order
                // of the script's list, null entries included, so an index means the same in both.
                auto copies = std::make_shared<Spawner::AgentList>();
                for (const AgentConfig* config : list) copies->push_back(CopyOf(config));
                s.SetCreateAgentList(std::move(copies));
              })
      .Method("AddCreateAgent", [](Spawner& s, const AgentConfig* config) { s.AddCreateAgent(CopyOf(config)); })
      .Method("Start", &Spawner::Start)
      .Method("OnUpdate", &Spawner::OnUpdate)
      .Method("GetRotation", &Spawner::GetRotation)
      .Method("CreateAgents", &Spawner::CreateAgents)
      // The indices appended to the given list, or nil (with the error entry)
      // for an unknown group.
      .Method("GetPositionGroup",
              [](const Spawner& s, std::int32_t groupIndex,
                 std::vector<std::int32_t> list) -> std::optional<std::vector<std::int32_t>> {
                // The indices go into this function's own `list`, so the script has to use the
                // returned value. Given {4} and a group holding 1 and 2, it returns {4, 1, 2}. For
                // an unknown group the copy is dropped and nothing of it is returned.
                if (!s.GetPositionGroup(groupIndex, list)) return std::nullopt;
                return list;
              })
      .Method("GetAgentConfig", [](const Spawner& s, std::int32_t index) { return s.GetAgentConfig(index).get(); })
      .Method("GetLocation", &Spawner::GetLocation)
      .Property("currentAgentCountLimit", &Spawner::currentAgentCountLimit)
      .Property("createAgentConfig", [](const Spawner& s) { return s.createAgentConfig().get(); })
      .Property("GroupAgentsDeadEvent", [](Spawner& s) { return &s.GroupAgentsDeadEvent; })
      .Property("CreateAgentInLevelEvent", [](Spawner& s) { return &s.CreateAgentInLevelEvent; });
  // The id, limit and timing fields are writable, whereas the created and current counts have
  // getters only, since the group keeps them itself.
  env.Class<CreateAgentGroup>("GameLogic.CreateAgentGroup")
      .Constructor<Spawner*, std::int32_t>()
      .Method("CreateAgent", [](CreateAgentGroup& g, const AgentConfig* config,
                                const CreateAgentArg& arg) { g.CreateAgent(CopyOf(config), arg); })
      .Method("OnUpdate", &CreateAgentGroup::OnUpdate)
      .Property("id", &CreateAgentGroup::id)
      .Property("currentAgentCountLimit", &CreateAgentGroup::currentAgentCountLimit)
      .Property("suspendedTime", &CreateAgentGroup::suspendedTime)
      .Property("timeInterval", &CreateAgentGroup::timeInterval)
      .Property("createdAgentCount", [](const CreateAgentGroup& g) { return g.createdAgentCount; })
      .Property("currentAgentCount", [](const CreateAgentGroup& g) { return g.currentAgentCount; })
      .Property("createAgentLevelBehavior", [](const CreateAgentGroup& g) { return g.createAgentLevelBehavior; })
      .Property("AllAgentsDeadEvent", [](CreateAgentGroup& g) { return &g.AllAgentsDeadEvent; });
  // Reopens GameLevel for the members that concern spawning. The spawner is returned as a plain
  // pointer that the level goes on owning, and it is null for a level that has none.
  env.Class<GameLevel>("GameLogic.GameLevel")
      .Property("createAgentBehavior", [](const GameLevel& l) { return l.createAgentBehavior.get(); })
      .Property("createAgentCountLimit", [](const GameLevel& l) { return l.createAgentCountLimit(); });
}

}  // namespace

// When adding a Bind function, call it before RegisterRecordForms, so that its classes already
// have their constructors when the record forms are registered.
void RegisterLevelLua(platform::lua::LuaEnv& env) {
  BindConfigs(env);
  BindLevels(env);
  BindStatistics(env);
  BindCampEffect(env);
  BindSpawningConfig(env);
  BindSpawner(env);
  RegisterCreateNpcInSceneBehaviorLua(env);
  // Last: the classes bound by value above keep their own constructors.
  fw::RegisterRecordForms(env);
}

}  // namespace GameLogic
