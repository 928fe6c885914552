// The battle's script interface as a script meets it: records made in Lua
// against the same records read from JSON, their errors, shared identity,
// plain entities, the script timer and the member tables of bound classes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "battle/agents/AgentsLua.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/LinearMotion.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/agents/ReleaseAbilityBehavior.h"
#include "battle/level/PVELevel.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/effects/EffectsLua.h"
#include "battle/level/GameWorldLua.h"
#include "battle/level/LevelLua.h"
#include "framework/FrameworkLua.h"
#include "framework/data/AssetReader.h"
#include "framework/data/RecordLua.h"
#include "platform/lua/LuaEnv.h"
#include "support/BattleRun.h"
#include "support/ScriptFixture.h"

namespace GameLogic::test {
namespace {

class BattleScriptTest : public AbilityFixture {
 protected:
  BattleScriptTest() : env(platform::lua::LuaEnv::Create()) {
    Bounds(40.0f, 40.0f);
    fw::RegisterScriptInterface(*env);
    RegisterGameWorldLua(*env);
    RegisterAgentsLua(*env);
    RegisterEffectsLua(*env);
    RegisterLevelLua(*env);
    agent = Walker(1.0f);
    Join();
    EXPECT_TRUE(env->SetGlobal("agent", agent).ok());
  }
  ::testing::AssertionResult Run(std::string_view chunk) { return fw::test::RunChunk(*env, chunk); }
  std::string Failure(std::string_view chunk) {
    auto result = env->DoString(chunk, "test");
    return result.ok() ? std::string("(no error)") : result.error().message;
  }

  std::unique_ptr<platform::lua::LuaEnv> env;
  AgentEntity* agent = nullptr;
};

TEST_F(BattleScriptTest, ARecordMadeInLuaIsTheRecordItsJsonReadsAs) {
  const char* json = R"({"$type": "GameLogic.ReleasableAbilityConfigAsset", "abilityName": "bolt",
    "abilityType": 2, "coolDown": 1.5, "manaCost": 3, "maxReleseDistance": 4,
    "abilityTarget": {"$type": "GameLogic.ReleasableAbilityTargetSelector", "findType": 1}})";
  auto read = fw::AssetReader::Read<ReleasableAbilityConfigAsset>("bolt.json", json);
  ASSERT_TRUE(read);
  ASSERT_TRUE(Run(R"(
    made = GameLogic.ReleasableAbilityConfigAsset.New{ abilityName = "bolt", abilityType = 2, coolDown = 1.5,
      manaCost = 3, maxReleseDistance = 4,
      abilityTarget = { ["$type"] = "GameLogic.ReleasableAbilityTargetSelector", findType = 1 } }
    assert(made["$type"] == "GameLogic.ReleasableAbilityConfigAsset")
    assert(made.abilityTarget.findType == 1 and made.coolDown == 1.5))"));
  auto made = env->GetGlobal<fw::AssetRef<ReleasableAbilityConfigAsset>>("made").value();
  ASSERT_TRUE(made);
  EXPECT_EQ(fw::ClassRegistry::ToJson(*made.get()), fw::ClassRegistry::ToJson(*read));
}

// The same ability (a target selector, a condition and an action set outside
// the timeline that deals damage) and motion, once read from JSON and once
// made in Lua.
constexpr const char* kBoltJson = R"({"$type": "GameLogic.ReleasableAbilityConfigAsset",
  "abilityName": "Bolt", "abilityId": "Bolt", "abilityType": 1, "maxReleseDistance": 20,
  "targetSelector": {"$type": "GameLogic.SingleAgentSelector",
                     "filter": {"$type": "GameLogic.AgentTargetFilter", "campRalation": 2},
                     "selector": {"$type": "GameLogic.MaxOrMinDistanceAgentSelectorRule", "max": false}},
  "condition": {"$type": "GameLogic.HpPercentCondition", "compareType": 1, "hpPercent": {"value": 0.1}},
  "timelineActions": [{"wrapMode": 2, "timeline": {"$type": "GameLogic.AuthoredTimelineAsset", "name": "Bolt",
                                                   "duration": 0.4}}],
  "releasingEffect": {"$type": "GameLogic.EntityEffectConfig", "startAction": {"actions": [{"actionList": [
    {"$type": "GameLogic.MakeDamageAction", "target": {"type": 4}, "damageValue": {"value": 25}, "tag": "Bolt"}]}]}}})";
constexpr const char* kBoltLua = R"(
  bolt = GameLogic.ReleasableAbilityConfigAsset.New{
    abilityName = "Bolt", abilityId = "Bolt", abilityType = 1, maxReleseDistance = 20,
    targetSelector = { ["$type"] = "GameLogic.SingleAgentSelector",
                       filter = { ["$type"] = "GameLogic.AgentTargetFilter", campRalation = 2 },
                       selector = { ["$type"] = "GameLogic.MaxOrMinDistanceAgentSelectorRule", max = false } },
    condition = { ["$type"] = "GameLogic.HpPercentCondition", compareType = 1, hpPercent = { value = 0.1 } },
    timelineActions = { { wrapMode = 2, timeline = { ["$type"] = "GameLogic.AuthoredTimelineAsset", name = "Bolt",
                                                      duration = 0.4 } } },
    releasingEffect = { ["$type"] = "GameLogic.EntityEffectConfig", startAction = { actions = { { actionList = {
      { ["$type"] = "GameLogic.MakeDamageAction", target = { type = 4 }, damageValue = { value = 25 }, tag = "Bolt" } } } } } } }
  dash = GameLogic.LinearMotionArg.New{ direction = { x = 1, y = 0 }, initSpeed = 2, maxDistance = 1.5 })";
constexpr const char* kDashJson = R"({"direction": {"x": 1, "y": 0}, "initSpeed": 2, "maxDistance": 1.5})";

class ScriptMadeRecordTest : public BattleScriptTest {
 protected:
  // Four releases of the ability on the archer, a dash between the first two.
  void Play(BattleStage& stage, const std::shared_ptr<ReleasableAbilityConfigAsset>& bolt,
            const LinearMotionArg& dash) {
    auto level = std::make_shared<PVELevelConfig>();
    level->endless = true;
    PVELevel::CreateLevel(stage.Arg(9), level, std::make_shared<LevelConfigAsset>());
    world = GameWorld::activedWorld();
    agents = world->agentManager();
    Bounds(30.0f, 12.0f);
    AgentEntity* sword = Make(1, {-4.0f, 0.0f}, Swordsman());
    AgentEntity* bow = Make(2, {4.0f, 0.0f}, Archer());
    ReleasableAbility* ability = sword->abilityManager()->LearnReleasableAbility(bolt);
    world->StartWorld();
    const int hp = bow->damageBahavior()->GetHp();
    for (int tick = 0; tick < 240; ++tick) {
      if (tick % 60 == 10) {
        ReleaseAbilityBehavior* release = sword->releaseAbilityBehavior();
        AgentEntity* target = release->FindTarget(ability);
        const GameDataValue aim = target ? GameDataValue(static_cast<platform::engine::Object*>(target)) : GameDataValue();
        stage.Note("release on " + std::to_string(target ? target->entityId() : 0) + " " +
                   std::to_string(release->ReleseAbility(ability, aim, ReleaseAbilityArg{})));
      }
      if (tick == 40) sword->movementControl()->AddMotionData("GameLogic.LinearMotion", &dash, MotionPriority::Mechanics);
      world->OnFrame(world->gameTime().tickInterval * 1.001f);
    }
    stage.Note("archer lost " + std::to_string(hp - bow->damageBahavior()->GetHp()));
  }
};

TEST_F(ScriptMadeRecordTest, AScriptMadeAbilityAndMotionPlayTheBattleTheirJsonPlays) {
  auto read = fw::AssetReader::Read<ReleasableAbilityConfigAsset>("bolt.json", kBoltJson);
  ASSERT_TRUE(read);
  LinearMotionArg readDash;
  ASSERT_TRUE(fw::AssetReader::ReadRecord("dash.json", kDashJson, readDash));
  ASSERT_TRUE(Run(kBoltLua));
  auto made = env->GetGlobal<fw::AssetRef<ReleasableAbilityConfigAsset>>("bolt").value();
  LinearMotionArg* madeDash = env->GetGlobal<LinearMotionArg*>("dash").value();
  ASSERT_TRUE(made && madeDash);
  const BattleRecord fromJson = BattleRun("json", nullptr, [&](BattleStage& s) { Play(s, read, readDash); });
  const BattleRecord fromLua = BattleRun("lua", nullptr, [&](BattleStage& s) { Play(s, made.shared(), *madeDash); });
  EXPECT_EQ(fromJson.trace, fromLua.trace);
  EXPECT_EQ(fromJson.log, fromLua.log);
  int released = 0;
  for (const std::string& line : fromJson.trace) released += line.ends_with(" 1") ? 1 : 0;
  EXPECT_GT(released, 0) << "the ability was released";
  ASSERT_FALSE(fromJson.trace.empty());
  EXPECT_FALSE(fromJson.trace.back().ends_with(" lost 0")) << fromJson.trace.back();
}

TEST_F(BattleScriptTest, BadRecordsRaiseErrorsNamingTheClassAndTheField) {
  struct Case {
    const char* chunk;
    const char* expected;
  };
  const Case cases[] = {
      {"GameLogic.ReleasableAbilityConfigAsset.New{ coolDown = 'soon' }",
       "GameLogic.ReleasableAbilityConfigAsset.coolDown: number expected, got string"},
      {"GameLogic.ReleasableAbilityConfigAsset.New{ coolDwn = 1 }",
       "GameLogic.ReleasableAbilityConfigAsset.coolDwn: GameLogic.ReleasableAbilityConfigAsset has no field"},
      {"GameLogic.ReleasableAbilityConfigAsset.New{ abilityTarget = { ['$type'] = 'GameLogic.Nothing' } }",
       "GameLogic.ReleasableAbilityConfigAsset.abilityTarget: unknown type \"GameLogic.Nothing\""},
      {"GameLogic.ReleasableAbilityConfigAsset.New{ abilityTarget = { findType = 1 } }",
       "GameLogic.ReleasableAbilityConfigAsset.abilityTarget: the table names no \"$type\""},
      {"GameLogic.ReleasableAbilityConfigAsset.New{ abilityTarget = GameLogic.ReleasableAbilityConfigAsset.New{} }",
       "is not a GameLogic.ReleasableAbilityTargetSelector"},
      {"local c = GameLogic.ReleasableAbilityConfigAsset.New{} c.manaCost = 'lots'",
       "GameLogic.ReleasableAbilityConfigAsset.manaCost: integer expected, got string"},
      {"local c = GameLogic.ReleasableAbilityConfigAsset.New{} local x = c.nothing",
       "GameLogic.ReleasableAbilityConfigAsset has no field \"nothing\""},
      {"local t = {} t.abilityTarget = t t['$type'] = 'GameLogic.ReleasableAbilityConfigAsset' "
       "GameLogic.ReleasableAbilityConfigAsset.New(t)",
       "is not a GameLogic.ReleasableAbilityTargetSelector"},
  };
  for (const Case& c : cases) {
    const std::string message = Failure(c.chunk);
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.chunk << "\n  gave: " << message;
  }
}

TEST_F(BattleScriptTest, ARecordHandedToTheBattleStaysOneObjectWithTheScripts) {
  ASSERT_TRUE(Run(R"(
    config = GameLogic.ReleasableAbilityConfigAsset.New{ abilityName = "shared" }
    local target = GameLogic.ReleasableAbilityTargetSelector.New{ findType = 0 }
    config.abilityTarget = target
    assert(config.abilityTarget == target)
    ability = agent.abilityManager:LearnReleasableAbility(config)
    assert(ability.config == config)
    config.coolDown = 7)"));
  auto* ability = env->GetGlobal<ReleasableAbility*>("ability").value();
  ASSERT_NE(ability, nullptr);
  EXPECT_EQ(ability->config()->coolDown, 7.0f) << "the ability reads the script's very object";
  std::weak_ptr<const ReleasableAbilityConfigAsset> config = ability->config();
  ASSERT_TRUE(Run("config = nil ability = nil"));
  env->FullGc();
  EXPECT_FALSE(config.expired()) << "the battle still holds it";
  agent->abilityManager()->RemoveAllAbilities();
  engine.RunFrame(0.0f);  // the ability's part is freed at the end of the frame
  EXPECT_TRUE(config.expired()) << "freed once both let go";
}

TEST_F(BattleScriptTest, APlainEntityMovesKeepsTagsAndAnnouncesItsDisposal) {
  ASSERT_TRUE(Run(R"(
    local entity = GameLogic.GameWorld.CreateEntity("rock")
    assert(entity ~= nil and entity.entityId ~= GameLogic.GameEntity.Empty)
    entity:SetPosition(platform.engine.Vector2.New(2, 3))
    assert(entity.position.x == 2 and entity.position.y == 3 and entity.transformDirty)
    entity.blackboard:SetValue("kind", 4)
    entity.blackboard:SetValue("hot", true)
    assert(entity.blackboard:GetValue("kind") == 4 and entity.blackboard:GetValue("hot") == true)
    assert(GameLogic.GameWorld.GetEntity(entity.entityId) == entity)
    destroyed = nil
    entity:AddDestroyEvent(function(id) destroyed = id end)
    local id = entity.entityId
    entity:DisposeEntity()
    assert(destroyed == id)
    assert(not pcall(function() return entity.position end), "a disposed entity's handle is dead")
    assert(agent.position ~= nil and agent:CenterDistance(agent) == 0))"));
}

TEST_F(BattleScriptTest, AScriptTimerRunsItsTasksOnTheBattleClock) {
  ASSERT_TRUE(Run(R"(
    timer = GameLogic.Timer.New()
    runs = 0
    task = timer:AddDelayAction(0, 0, function() runs = runs + 1 end)
    assert(task.IsValid and timer.Count == 1)
    timer:Update())"));
  EXPECT_EQ(env->GetGlobal<int>("runs").value(), 1);
  EXPECT_FALSE(Run("task:GetLeftTime()")) << "a handle of a task that ran out raises an error";
  ASSERT_TRUE(Run("local t = timer:AddDelayAction(5, 0, function() end) timer:Clear() assert(not t.IsValid)"));
}

TEST_F(BattleScriptTest, HandlersOnEveryWorldChannelAndBothAgentBusesReceiveTheirRecords) {
  AgentEntity* killer = Make(2, {2.0f, 0.0f});
  ASSERT_TRUE(env->SetGlobal("killer", killer).ok());
  ASSERT_TRUE(Run(R"(
    seen = {}
    local function Saw(what) seen[#seen + 1] = what end
    local Syn = GameLogic.EventDispatcheType.Syn
    local m = GameLogic.GameWorld.worldEventManager
    m.worldEvent:RegsiterLitsener(GameLogic.GameWorldEvent.GameOver, function(r) Saw("world dispatcher " .. r.tag) end, Syn)
    m.worldEventBroadcaster:AddEventCallback("GameLogic.GameOverEvent", function(r) Saw("world bus " .. r.tag) end)
    m.agentEvent:RegsiterLitsener(GameLogic.AgentEvent.Die, function(a, r)
      Saw("world agent dispatcher " .. tostring(a == agent) .. " " .. tostring(r.killer == killer))
    end, Syn)
    m.agentEventBroadcaster:AddEventCallback("GameLogic.AgentDieEvent", function(r, a)
      Saw("world agent bus " .. tostring(a == agent) .. " " .. tostring(r.killer == killer))
    end)
    agent.agentEvent:RegsiterLitsener(GameLogic.AgentEvent.Die, function(r)
      -- The death's timeline, nil for an agent whose death plays none.
      local timeline = r.behavior == nil or type(r.behavior.finished) == "boolean"
      Saw("agent dispatcher " .. tostring(r.killer == killer) .. " " .. tostring(timeline))
    end, Syn)
    agent.agentEventBroadcaster:AddEventCallback("GameLogic.AgentDieEvent", function(r) Saw("agent bus " .. tostring(r.killer == killer)) end)
    killer.agentEvent:RegsiterLitsener(GameLogic.AgentEvent.Kill, function(r) Saw("kill " .. tostring(r.taret == agent)) end, Syn))"));
  world->worldEventManager().DispatchWorldEvent(GameWorldEvent::GameOver, GameOverEvent{"over"});
  agent->Die(killer);
  ASSERT_TRUE(Run(R"(
    local expected = { "world dispatcher over", "world bus over", "agent dispatcher true true", "agent bus true",
      "world agent dispatcher true true", "world agent bus true true", "kill true" }
    assert(#seen == #expected, table.concat(seen, "; "))
    for i = 1, #expected do assert(seen[i] == expected[i], i .. ": " .. seen[i]) end)"));
}

TEST_F(BattleScriptTest, HandlesToGoneDispatchersAndSceneObjectsRaiseErrors) {
  ASSERT_NE(GameScene::activedScene, nullptr);
  auto* mask = platform::engine::GameObject::Create("mask");
  GameScene::activedScene->darkMask = mask;
  ASSERT_TRUE(Run(R"(
    dispatcher = GameLogic.GameWorld.worldEventManager.worldEvent
    dispatcher:UpdateEvent()
    own = GameLogic.AgentEventDispatcher.New()
    mask = GameLogic.GameScene.activedScene.darkMask
    assert(mask.name == "mask" and mask.IsValid))"));
  platform::engine::Object::Destroy(mask);
  GameWorld::DestroyCurrentWorld();
  engine.RunFrame(0.0f);
  ASSERT_TRUE(Run(R"(
    assert(not pcall(function() dispatcher:UpdateEvent() end), "the world's dispatcher went with it")
    own:UpdateEvent()
    assert(not mask.IsValid and not pcall(function() return mask.name end), "the scene object is gone"))"));
}

// Each bound class with the members its script interface names: a member the
// binding lacks fails its row.
TEST_F(BattleScriptTest, BoundClassesOfferEveryMemberTheirInterfaceNames) {
  struct Row {
    const char* object;  // a Lua expression giving an instance
    std::vector<const char*> members;
  };
  const Row rows[] = {
      {"GameLogic.GameWorld.CreateEntity('probe')",
       {"Init", "Destroy", "DisposeEntity", "SetPosition", "SetRotation", "SetLimitiedRotaion", "UpdateBehaviors",
        "LateUpdateBehaviors", "OutlineDistance", "CenterDistance", "Equals", "GetHashCode", "entityId",
        "limitiedRotaion", "position", "rotation", "angle", "toDestroy", "isDestried", "movementControl", "forward",
        "stopedUpdate", "entityState", "transformDirty", "entityTag", "radius", "blackboard", "AddDestroyEvent",
        "RemoveDestroyEvent"}},
      {"agent", {"SetPosition", "movementControl", "entityId", "blackboard", "abilityManager", "agentEvent"}},
      {"GameLogic.CreateWorldArg.New()",
       {"randomSeed", "disableAudio", "disableDamageNumber", "noRepresent", "inputComds", "tickRate",
        "waitCleanTime"}},
      {"GameLogic.Timer.New()", {"AddDelayAction", "Update", "ResetTime", "Clear"}},
      {"GameLogic.ReleasableAbilityConfigAsset.New{}",
       {"abilityName", "abilityId", "effectType", "abilityType", "initCoolDown", "coolDown", "manaCost",
        "abilityTarget", "targetSelector", "condition", "maxReleseDistance", "maxReleseDegree",
        "damageCoefficient", "variables", "variableConfigs", "immuneControlStartTime", "showImmuneControlTime",
        "effect", "releasingEffect", "stopAbilityAction", "timelineActions"}},
  };
  for (const Row& row : rows) {
    for (const char* member : row.members) {
      const std::string chunk = std::string("local o = ") + row.object + " assert(o['" + member + "'] ~= nil or " +
                                "pcall(function() o['" + member + "'] = o['" + member + "'] end))";
      EXPECT_TRUE(Run(chunk)) << row.object << " lacks " << member;
    }
  }
  ASSERT_TRUE(Run(R"(
    for _, name in ipairs({ "StartWorld", "PauseWorld", "PauseTime", "CreateEntity", "GetEntity" }) do
      assert(type(GameLogic.GameWorld[name]) == "function", name)
    end
    local steps = GameLogic.GameWorld.updateStepCount
    GameLogic.GameWorld.updateStepCount = 2
    assert(GameLogic.GameWorld.updateStepCount == 2)
    GameLogic.GameWorld.updateStepCount = steps)"));
}

}  // namespace
}  // namespace GameLogic::test
