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

// Gives each test its own Lua state with the battle's bindings, next to the world that
// AbilityFixture sets up. Tests act from both sides: Run and Failure execute Lua in that state,
// while C++ reads globals back through env or drives the world and the agent directly. Globals set
// by one chunk stay for the later chunks of the same test, and many tests rely on that.
class BattleScriptTest : public AbilityFixture {
 protected:
  // The bindings are registered before the agent is handed over as a global, so the scripts meet
  // it as an object of a bound class. The base fixture is fully built before this body starts,
  // which is why its helpers can be called here.
  BattleScriptTest() : env(platform::lua::LuaEnv::Create()) {
    Bounds(40.0f, 40.0f);
    fw::RegisterScriptInterface(*env);
    RegisterGameWorldLua(*env);
    RegisterAgentsLua(*env);
    RegisterEffectsLua(*env);
    RegisterLevelLua(*env);
    agent = Walker(1.0f);
    Join();
    // EXPECT rather than ASSERT, because the fatal gtest macros return from the function and so
    // can't be used in a constructor.
    EXPECT_TRUE(env->SetGlobal("agent", agent).ok());
  }
  ::testing::AssertionResult Run(std::string_view chunk) { return fw::test::RunChunk(*env, chunk); }
  // Runs a chunk that is meant to fail and returns its error text. A chunk that succeeds gives
  // "(no error)", which matches none of the expected texts, so the caller's search fails and
  // prints something readable.
  std::string Failure(std::string_view chunk) {
    auto result = env->DoString(chunk, "test");
    return result.ok() ? std::string("(no error)") : result.error().message;
  }

  // As a member of the derived class it is destroyed before the AbilityFixture base, so the Lua
  // state closes while the base's members still exist.
  std::unique_ptr<platform::lua::LuaEnv> env;
  // The same agent the scripts know as the global "agent". The fixture only points at it and never
  // deletes it.
  AgentEntity* agent = nullptr;
};

// Both records are turned back into JSON and compared as a whole, so a field that the two readers
// treat differently shows up without being listed here.
TEST_F(BattleScriptTest, ARecordMadeInLuaIsTheRecordItsJsonReadsAs) {
  const char* json = R"({"$type": "GameLogic.ReleasableAbilityConfigAsset", "abilityName": "bolt",
    "abilityType": 2, "coolDown": 1.5, "manaCost": 3, "maxReleseDistance": 4,
    "abilityTarget": {"$type": "GameLogic.ReleasableAbilityTargetSelector", "findType": 1}})";
  auto read = fw::AssetReader::Read<ReleasableAbilityConfigAsset>("bolt.json", json);
  ASSERT_TRUE(read);
  // The table names no type for the outer record, since New belongs to one class, yet
  // made["$type"] still answers with it. The nested abilityTarget has to name its class, because
  // the field alone doesn't settle which one to make.
  ASSERT_TRUE(Run(R"(
    made = GameLogic.ReleasableAbilityConfigAsset.New{ abilityName = "bolt", abilityType = 2, coolDown = 1.5,
      manaCost = 3, maxReleseDistance = 4,
      abilityTarget = { ["$type"] = "GameLogic.ReleasableAbilityTargetSelector", findType = 1 } }
    assert(made["$type"] == "GameLogic.ReleasableAbilityConfigAsset")
    assert(made.abilityTarget.findType == 1 and made.coolDown == 1.5))"));
  // Fetched as an AssetRef, the counted form in which C++ holds a record, rather than as a bare
  // pointer.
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
// Must match kBoltJson field for field, so a change to one needs the same change in the other. The
// nested tables that carry "$type" are the ones that carry it in the JSON; plain parts such as
// hpPercent or the entries of timelineActions go without. The chunk leaves two globals, bolt and
// dash, which the test fetches by name.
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
// Names no "$type": ReadRecord fills an object the caller already has, so the class is known from
// the argument.
constexpr const char* kDashJson = R"({"direction": {"x": 1, "y": 0}, "initSpeed": 2, "maxDistance": 1.5})";

// Plays one fixed battle from whichever records it is given and notes what happens in the stage's
// trace. Everything apart from the two records is the same on each call, so a difference between
// two traces comes from the records.
class ScriptMadeRecordTest : public BattleScriptTest {
 protected:
  // Four releases of the ability on the archer, a dash between the first two.
  void Play(BattleStage& stage, const std::shared_ptr<ReleasableAbilityConfigAsset>& bolt,
            const LinearMotionArg& dash) {
    // The level is built afresh for each call and with the same stage argument, so the second
    // battle inherits no level state from the first.
    auto level = std::make_shared<PVELevelConfig>();
    level->endless = true;
    PVELevel::CreateLevel(stage.Arg(9), level, std::make_shared<LevelConfigAsset>());
    // Creating the level has made a new active world. The fixture's own pointers still refer to
    // the earlier one, so they are moved over before any agent is made or looked up.
    world = GameWorld::activedWorld();
    agents = world->agentManager();
    Bounds(30.0f, 12.0f);
    AgentEntity* sword = Make(1, {-4.0f, 0.0f}, Swordsman());
    AgentEntity* bow = Make(2, {4.0f, 0.0f}, Archer());
    // The ability object is kept, because both the target search and the release below take the
    // learned ability, not its config.
    ReleasableAbility* ability = sword->abilityManager()->LearnReleasableAbility(bolt);
    world->StartWorld();
    // Read before the first tick, so that the loss noted at the end covers the whole battle.
    const int hp = bow->damageBahavior()->GetHp();
    for (int tick = 0; tick < 240; ++tick) {
      // True at ticks 10, 70, 130 and 190, which makes the four releases; the dash at tick 40
      // falls between the first two.
      if (tick % 60 == 10) {
        ReleaseAbilityBehavior* release = sword->releaseAbilityBehavior();
        // May find nobody. The release is then still tried with an empty aim and noted with id 0,
        // so a failed search is part of the compared trace too.
        AgentEntity* target = release->FindTarget(ability);
        const GameDataValue aim = target ? GameDataValue(static_cast<platform::engine::Object*>(target)) : GameDataValue();
        // The line ends with the result of ReleseAbility as a number, so an accepted release ends
        // in " 1". The test counts releases by that ending, so the format can't change on its own.
        stage.Note("release on " + std::to_string(target ? target->entityId() : 0) + " " +
                   std::to_string(release->ReleseAbility(ability, aim, ReleaseAbilityArg{})));
      }
      // The motion is picked by its registered name and its argument passed as a pointer, so the
      // record has to be of the class that this name expects.
      if (tick == 40) sword->movementControl()->AddMotionData("GameLogic.LinearMotion", &dash, MotionPriority::Mechanics);
      // A frame a thousandth longer than the tick, so that rounding can't leave it just short of
      // one. Over 240 frames the surplus adds up to 0.24 of a tick, too little for an extra one.
      world->OnFrame(world->gameTime().tickInterval * 1.001f);
    }
    // Has to stay the last note of the battle: the test reads the damage from the final line of
    // the trace.
    stage.Note("archer lost " + std::to_string(hp - bow->damageBahavior()->GetHp()));
  }
};

// Plays the battle once with the records read from JSON and once with those made in Lua, then
// compares the two recordings. Equal recordings alone would also come from two battles in which
// nothing happened, so the test goes on to require a release and some damage.
TEST_F(ScriptMadeRecordTest, AScriptMadeAbilityAndMotionPlayTheBattleTheirJsonPlays) {
  auto read = fw::AssetReader::Read<ReleasableAbilityConfigAsset>("bolt.json", kBoltJson);
  ASSERT_TRUE(read);
  LinearMotionArg readDash;
  ASSERT_TRUE(fw::AssetReader::ReadRecord("dash.json", kDashJson, readDash));
  ASSERT_TRUE(Run(kBoltLua));
  auto made = env->GetGlobal<fw::AssetRef<ReleasableAbilityConfigAsset>>("bolt").value();
  // A bare pointer to an object the Lua state owns. The global "dash" keeps it from being
  // collected, so it must stay set until the second battle is over.
  LinearMotionArg* madeDash = env->GetGlobal<LinearMotionArg*>("dash").value();
  ASSERT_TRUE(made && madeDash);
  const BattleRecord fromJson = BattleRun("json", nullptr, [&](BattleStage& s) { Play(s, read, readDash); });
  const BattleRecord fromLua = BattleRun("lua", nullptr, [&](BattleStage& s) { Play(s, made.shared(), *madeDash); });
  // The trace holds the notes made in Play, so every release result, target id and the final loss
  // must agree between the two battles.
  EXPECT_EQ(fromJson.trace, fromLua.trace);
  EXPECT_EQ(fromJson.log, fromLua.log);
  int released = 0;
  // Counts the accepted releases by the ending that Play gives their lines. Only the JSON battle
  // is searched, as the traces were just compared.
  for (const std::string& line : fromJson.trace) released += line.ends_with(" 1") ? 1 : 0;
  EXPECT_GT(released, 0) << "the ability was released";
  // Fatal, because back() on an empty vector is undefined.
  ASSERT_FALSE(fromJson.trace.empty());
  // Matches the whole word and number: "archer lost 0" ends this way, while "archer lost 10" does
  // not.
  EXPECT_FALSE(fromJson.trace.back().ends_with(" lost 0")) << fromJson.trace.back();
}

// Each Lua state keeps its own copies of the field names a record is read
// by: states made one after another, or side by side, read the same record.
TEST_F(BattleScriptTest, RecordsReadAlikeInEveryLuaState) {
  // Two records are made in a row, so the second is read after the state has already met the field
  // names. The loop index goes into the values, which shows that the second record doesn't repeat
  // the first.
  const char* chunk = R"(
    for i = 1, 2 do
      local c = GameLogic.ReleasableAbilityConfigAsset.New{ abilityName = 'bolt' .. i, coolDown = i, manaCost = 3,
        condition = { ['$type'] = 'GameLogic.HpPercentCondition', compareType = 1, hpPercent = { value = 0.5 } } }
      assert(c.abilityName == 'bolt' .. i and c.coolDown == i and c.manaCost == 3, 'fields')
      assert(c.condition.hpPercent.value == 0.5, 'nested fields')
    end)";
  // The fixture's state reads the record first, so the states made below come second to one that
  // has already done so.
  ASSERT_TRUE(Run(chunk));
  for (int round = 0; round < 2; ++round) {
    // Lives for one round only. In the second round a new state is therefore made after an earlier
    // one was closed, which would expose field names kept from the closed state.
    auto other = platform::lua::LuaEnv::Create();
    fw::RegisterScriptInterface(*other);
    RegisterAgentsLua(*other);
    RegisterEffectsLua(*other);
    ASSERT_TRUE(fw::test::RunChunk(*other, chunk)) << "round " << round;
    // Back in the fixture's state while the other is still open: reading in one must not have
    // disturbed the other.
    ASSERT_TRUE(Run(chunk));
  }
}

// Each chunk must fail with a text that leads the script's author to the class and field at fault.
// The cases cover wrong value types, unknown fields, unknown or unnamed classes and records of the
// wrong class, both while a record is made and when a field is used later.
TEST_F(BattleScriptTest, BadRecordsRaiseErrorsNamingTheClassAndTheField) {
  struct Case {
    const char* chunk;
    const char* expected;
  };
  // Most expected texts start with the class and field path, followed by the reason. In the last
  // case a table contains itself: the class named for abilityTarget doesn't fit that field, so the
  // error comes from the class check and the reader doesn't follow the loop forever.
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
    // Searches for a part of the message, since Lua may put the chunk's name and line in front of
    // it. The chunk is printed on failure because the cases share this one line.
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.chunk << "\n  gave: " << message;
  }
}

// Follows one config through its life: made in Lua, learned by the agent, changed by the script,
// let go by the scripts and last by the battle. It must be one object throughout and be freed only
// when neither side holds it.
TEST_F(BattleScriptTest, ARecordHandedToTheBattleStaysOneObjectWithTheScripts) {
  // The coolDown is written after the ability has learned the config. A copy taken on learning
  // would still hold the old value, which is what the check after this chunk would catch.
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
  // A weak pointer, so that the test watches the config without keeping it alive itself.
  std::weak_ptr<const ReleasableAbilityConfigAsset> config = ability->config();
  // Both globals are cleared, as the ability also leads to the config.
  ASSERT_TRUE(Run("config = nil ability = nil"));
  // Clearing a global only makes the object collectable. The scripts' hold ends when the collector
  // has run, so without this call the next check would prove nothing about the battle's hold.
  env->FullGc();
  EXPECT_FALSE(config.expired()) << "the battle still holds it";
  agent->abilityManager()->RemoveAllAbilities();
  engine.RunFrame(0.0f);  // the ability's part is freed at the end of the frame
  EXPECT_TRUE(config.expired()) << "freed once both let go";
}

// A record inside a record is its owner's own: read and written in place,
// kept alive by the scripts' hold on it, copied when stored elsewhere.
TEST_F(BattleScriptTest, ARecordInsideARecordIsReadAndWrittenInPlace) {
  // hp and copy are globals because the later chunks use them. condition is local on purpose: once
  // this chunk ends, hp is all the scripts have left that leads to it. Assigning a new table to
  // condition.hpPercent changes the value hp shows, since hp stands for the field itself.
  ASSERT_TRUE(Run(R"(
    local condition = GameLogic.HpPercentCondition.New{ compareType = 1, hpPercent = { value = 0.5 } }
    hp = condition.hpPercent
    hp.value = 0.25
    assert(condition.hpPercent.value == 0.25 and condition.hpPercent == hp)
    assert(tostring(hp) == "GameLogic.HpPercentCondition.hpPercent", tostring(hp))
    condition.hpPercent = { value = 0.75 }
    assert(hp.value == 0.75, "the view shows the field, not the value it once had")
    copy = GameLogic.HpPercentCondition.New{ hpPercent = hp }
    copy.hpPercent.value = 1
    assert(hp.value == 0.75, "a stored view is copied")
    bolt = GameLogic.ReleasableAbilityConfigAsset.New{ releasingEffect = { ["$type"] = "GameLogic.EntityEffectConfig",
      startAction = { actions = {} } } }
    local start = bolt.releasingEffect.startAction
    start.actions = { { actionList = { { ["$type"] = "GameLogic.MakeDamageAction", damageValue = { value = 5 } } } } }
    assert(#bolt.releasingEffect.startAction.actions == 1))"));
  // The collector runs twice because Lua frees an object that has a finalizer only in the cycle
  // after the one that finalized it. If the view didn't hold its owner, reading hp here would
  // touch a freed record.
  ASSERT_TRUE(Run("collectgarbage() collectgarbage() assert(hp.value == 0.75, 'the view keeps its owner alive')"));
  struct Case {
    const char* chunk;
    const char* expected;
  };
  // For an inner record the path starts at the owner: class, outer field, then inner field. In the
  // last case damageValue accepts a view of its own kind, while target refuses one of a different
  // kind, so the error names target.
  const Case cases[] = {
      {"hp.value = 'half'", "GameLogic.HpPercentCondition.hpPercent.value: number expected, got string"},
      {"return hp.nothing", "GameLogic.HpPercentCondition.hpPercent.nothing: the record has no field \"nothing\""},
      {"hp.nothing = 1", "GameLogic.HpPercentCondition.hpPercent.nothing: the record has no field \"nothing\""},
      {"GameLogic.MakeDamageAction.New{ damageValue = copy.hpPercent, target = hp }", "MakeDamageAction.target"},
  };
  for (const Case& c : cases) {
    const std::string message = Failure(c.chunk);
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.chunk << "\n  gave: " << message;
  }
}

TEST_F(BattleScriptTest, APlainEntityMovesKeepsTagsAndAnnouncesItsDisposal) {
  // The id is saved before the entity is disposed of, because its handle raises an error
  // afterwards. The destroy callback has to run inside DisposeEntity, as no frame passes before
  // the check. The agent is tried last to show that only the disposed entity's handle died.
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
  // With a delay of zero a single Update is enough to run the task, and the task is then used up.
  ASSERT_TRUE(Run(R"(
    timer = GameLogic.Timer.New()
    runs = 0
    task = timer:AddDelayAction(0, 0, function() runs = runs + 1 end)
    assert(task.IsValid and timer.Count == 1)
    timer:Update())"));
  EXPECT_EQ(env->GetGlobal<int>("runs").value(), 1);
  // The global task still exists in Lua, but what it refers to is gone, so calling a method on it
  // fails.
  EXPECT_FALSE(Run("task:GetLeftTime()")) << "a handle of a task that ran out raises an error";
  // Clear ends tasks that haven't run yet. IsValid can still be asked of such a handle and answers
  // false instead of raising an error.
  ASSERT_TRUE(Run("local t = timer:AddDelayAction(5, 0, function() end) timer:Clear() assert(not t.IsValid)"));
}

// Registers a script handler on each route an event can take, sets off one world event and one
// death from C++, and checks both the records received and the order of arrival.
TEST_F(BattleScriptTest, HandlersOnEveryWorldChannelAndBothAgentBusesReceiveTheirRecords) {
  AgentEntity* killer = Make(2, {2.0f, 0.0f});
  ASSERT_TRUE(env->SetGlobal("killer", killer).ok());
  // The arguments differ by route: the world's agent dispatcher passes the agent first and then
  // the record, its bus passes the record first, and the agent's own routes pass the record alone.
  // Comparing with the globals agent and killer checks that objects inside a record reach Lua as
  // the same ones the scripts already hold.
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
  // One call sets off several notices: Die on the victim's own routes, the same on the world's
  // routes, and Kill on the killer.
  agent->Die(killer);
  // The order is part of the check: victim first, then world, then killer, and on each level the
  // dispatcher before its bus. The count is compared first, so that a lost or doubled event prints
  // the whole list.
  ASSERT_TRUE(Run(R"(
    local expected = { "world dispatcher over", "world bus over", "agent dispatcher true true", "agent bus true",
      "world agent dispatcher true true", "world agent bus true true", "kill true" }
    assert(#seen == #expected, table.concat(seen, "; "))
    for i = 1, #expected do assert(seen[i] == expected[i], i .. ": " .. seen[i]) end)"));
}

// Separates what belongs to the world from what a script owns. After the world is destroyed, the
// dispatcher taken from it must raise an error, while the one made by the script goes on working.
TEST_F(BattleScriptTest, HandlesToGoneDispatchersAndSceneObjectsRaiseErrors) {
  ASSERT_NE(GameScene::activedScene, nullptr);
  auto* mask = platform::engine::GameObject::Create("mask");
  // The scripts reach the object through the scene's field, so the handle under test is one to an
  // engine object they didn't make.
  GameScene::activedScene->darkMask = mask;
  ASSERT_TRUE(Run(R"(
    dispatcher = GameLogic.GameWorld.worldEventManager.worldEvent
    dispatcher:UpdateEvent()
    own = GameLogic.AgentEventDispatcher.New()
    mask = GameLogic.GameScene.activedScene.darkMask
    assert(mask.name == "mask" and mask.IsValid))"));
  platform::engine::Object::Destroy(mask);
  GameWorld::DestroyCurrentWorld();
  // Runs a frame so that the destruction asked for above is complete before the scripts look at
  // their handles.
  engine.RunFrame(0.0f);
  ASSERT_TRUE(Run(R"(
    assert(not pcall(function() dispatcher:UpdateEvent() end), "the world's dispatcher went with it")
    own:UpdateEvent()
    assert(not mask.IsValid and not pcall(function() return mask.name end), "the scene object is gone"))"));
}

// The counts are carried through the whole test: runs belongs to the step function, wherever it is
// attached, and agentRuns to the agent's own updater.
TEST_F(BattleScriptTest, AnEntityRunsScriptUpdatersEachTickUntilTheyAreRemoved) {
  ASSERT_TRUE(Run(R"(rock = GameLogic.GameWorld.CreateEntity("rock"))"));
  Ticks(1);  // a new entity joins the updates from the next tick
  // step is a global because an updater is removed by passing the same function again; a second
  // function with equal code would be a different one.
  ASSERT_TRUE(Run(R"(
    runs, agentRuns = 0, 0
    step = function() runs = runs + 1 end
    rock:AddUserUpdater(step)
    agent:AddUserUpdater(function() agentRuns = agentRuns + 1 end))"));
  Ticks(3);
  EXPECT_EQ(env->GetGlobal<int>("runs").value(), 3);
  EXPECT_EQ(env->GetGlobal<int>("agentRuns").value(), 3) << "an agent is an entity";
  ASSERT_TRUE(Run("rock:RemoveUserUpdater(step)"));
  // Two more ticks take agentRuns from 3 to 5, while runs stays at 3 now that step has been
  // removed.
  Ticks(2);
  engine.RunFrame(0.0f);
  EXPECT_EQ(env->GetGlobal<int>("runs").value(), 3);
  EXPECT_EQ(env->GetGlobal<int>("agentRuns").value(), 5);
  // A failing updater is logged and the ticks go on; a disposed entity's go quiet.
  ASSERT_TRUE(Run("boom = function() error('boom') end agent:AddUserUpdater(boom) "
                  "rock:AddUserUpdater(step) rock:DisposeEntity()"));
  // boom raises an error on the agent, yet the agent's other updater still counts both ticks, from
  // 5 to 7. step was attached to the rock again just before its disposal and must add nothing.
  Ticks(2);
  engine.RunFrame(0.0f);
  EXPECT_EQ(env->GetGlobal<int>("runs").value(), 3);
  EXPECT_EQ(env->GetGlobal<int>("agentRuns").value(), 7);
  ASSERT_TRUE(Run("agent:RemoveUserUpdater(boom) GameLogic.GameWorld.CreateEntity('pebble'):AddUserUpdater(step)"));
  // The pebble misses the first of these ticks, as a new entity does, so step runs once and runs
  // goes from 3 to 4.
  Ticks(2);
  EXPECT_EQ(env->GetGlobal<int>("runs").value(), 4) << "the pebble's from its second tick";
}

TEST_F(BattleScriptTest, ComponentsAreReachedByTheirTypeAndMadeOnFirstUse) {
  // GetBehavior only looks a component up and may give nil, by class or by class name.
  // GetCollisionBehavior and buffEffectManager make theirs when first asked. Setting
  // collisionBehavior to nil clears the field but leaves the component on the entity, so the
  // getter finds the same one again. A class that isn't a component, or a component of another
  // entity, is refused with an error.
  ASSERT_TRUE(Run(R"(
    local rock = GameLogic.GameWorld.CreateEntity("rock")
    assert(rock:GetBehavior(GameLogic.CollisionBehavior) == nil)
    assert(rock.collisionBehavior == nil)
    local collision = rock:GetCollisionBehavior()
    assert(collision ~= nil and collision.hostEntity == rock and rock.collisionBehavior == collision)
    assert(rock:GetBehavior("GameLogic.CollisionBehavior") == collision)
    collision:AddUserFlag(2)
    assert(collision:CheckUserFlag(2) and collision.userFlag == 2)
    local effects = rock.buffEffectManager
    assert(effects ~= nil and effects.Count == 0 and rock:GetBehavior(GameLogic.EffectManager) == effects)
    local control = rock:AddBehavior(GameLogic.EntityMovementControl)
    assert(control ~= nil and rock:GetBehavior(GameLogic.EntityMovementControl) == control)
    assert(rock:GetEntityClient() == nil and agent:GetEntityClient() == nil)
    assert(agent:GetAgentRepresent() == nil)
    assert(agent.buffEffectManager ~= nil)
    local ok, message = pcall(function() return rock:GetBehavior(GameLogic.Timer) end)
    assert(not ok and message:find("component type"), message)
    ok, message = pcall(function() agent.collisionBehavior = collision end)
    assert(not ok and message:find("another entity"), message)
    rock.collisionBehavior = nil
    assert(rock:GetCollisionBehavior() == collision, "found again on the entity")
    held = collision
    rock:DisposeEntity())"));
  // held outlives the chunk as a global; the frame lets the disposed rock and its components go
  // before the handle is tried.
  engine.RunFrame(0.0f);
  ASSERT_TRUE(Run(R"(assert(not pcall(function() return held.userFlag end), "the component went with its entity"))"));
}

TEST_F(BattleScriptTest, ATimersTaskListReadsInScheduleOrderAndKeepsWhatIsWrittenBack) {
  // Tasks are added with delays 3, 1 and 2 but must be listed as 1, 2, 3. Writing a list back
  // keeps just the tasks in it: middle is left out and so loses its validity, and the given order
  // of late before early is accepted. A task of another timer makes the whole write fail, with the
  // count still 2.
  ASSERT_TRUE(Run(R"(
    local timer = GameLogic.Timer.New()
    local late = timer:AddDelayAction(3, 0, function() end)
    local early = timer:AddDelayAction(1, 0, function() end)
    local middle = timer:AddDelayAction(2, 0, function() end)
    local list = timer.sortedList
    assert(#list == 3)
    assert(list[1]:GetActionTime() < list[2]:GetActionTime() and list[2]:GetActionTime() < list[3]:GetActionTime())
    timer.sortedList = { late, early }
    assert(not middle.IsValid and early.IsValid and late.IsValid and timer.Count == 2)
    local other = GameLogic.Timer.New()
    local foreign = other:AddDelayAction(1, 0, function() end)
    local ok, message = pcall(function() timer.sortedList = { foreign } end)
    assert(not ok and message:find("not of this timer"), message)
    assert(timer.Count == 2, "a refused list changes nothing")
    timer.sortedList = {}
    assert(timer.Count == 0 and not early.IsValid))"));
}

TEST_F(BattleScriptTest, AScriptDispatcherReplacesAFieldAndStaysOneWithIt) {
  // The second listener on mine is added after the assignment and must be heard too, which shows
  // that the field took the object itself and not a copy. Assigning m.worldEvent to itself must
  // not drop its listeners. Both attempts to store a dispatcher of the wrong kind must fail and
  // leave the fields as they were. An AgentDieEventDispatcher is keyed by a record, so removal
  // passes the same record and function.
  ASSERT_TRUE(Run(R"(
    heard = {}
    local m = GameLogic.GameWorld.worldEventManager
    local mine = GameLogic.GameWorldEventDispatcher.New()
    mine:RegsiterLitsener(GameLogic.GameWorldEvent.GameOver, function(r) heard[#heard + 1] = "mine " .. r.tag end,
      GameLogic.EventDispatcheType.Syn)
    m.worldEvent = mine
    mine:RegsiterLitsener(GameLogic.GameWorldEvent.GameOver, function(r) heard[#heard + 1] = "later " .. r.tag end,
      GameLogic.EventDispatcheType.Syn)
    local agents = GameLogic.AgentEventDispatcher.New()
    agents:RegsiterLitsener(GameLogic.AgentEvent.Die, function(r) heard[#heard + 1] = "own die" end,
      GameLogic.EventDispatcheType.Syn)
    agent.agentEvent.agentEvent = agents
    local ok, message = pcall(function() m.agentEvent = GameLogic.GameWorld.worldEventManager.worldEvent end)
    assert(not ok, "a dispatcher of the wrong kind")
    ok, message = pcall(function() m.worldEvent = agent.agentEvent.agentEvent end)
    assert(not ok)
    m.worldEvent = m.worldEvent
    local deaths = GameLogic.AgentDieEventDispatcher.New()
    local record = GameLogic.AgentDieEvent.New()
    local function OnDeath() end
    deaths:RegsiterLitsener(record, OnDeath)
    deaths:RemoveLitsener(record, OnDeath)
    deaths:UpdateEvent()
    deaths:Clear())"));
  world->worldEventManager().DispatchWorldEvent(GameWorldEvent::GameOver, GameOverEvent{"over"});
  // Dies without a killer, so the handler on the replaced agent dispatcher must also cope with a
  // death nobody caused.
  agent->Die(nullptr);
  ASSERT_TRUE(Run(R"(
    assert(#heard == 3, table.concat(heard, "; "))
    assert(heard[1] == "mine over" and heard[2] == "later over" and heard[3] == "own die", table.concat(heard, "; ")))"));
}

TEST_F(BattleScriptTest, AScriptMadeLevelIsHandedToTheWorldOnce) {
  // New leaves the level in the scripts' ownership, and SetGameLevel passes it to the world. The
  // script's handle keeps working, but the level can't be handed over a second time. spare is
  // never handed over, so the collector has to free it.
  ASSERT_TRUE(Run(R"(
    local config = GameLogic.PVELevelConfig.New()
    config.endless = true
    level = GameLogic.PVELevel.New(config, GameLogic.LevelConfigAsset.New())
    GameLogic.GameWorld.SetGameLevel(level)
    assert(GameLogic.GameWorld.gameLevel == level and level.levelConfig.endless)
    local ok, message = pcall(GameLogic.GameWorld.SetGameLevel, level)
    assert(not ok and message:find("own to hand over"), message)
    spare = GameLogic.MultipleCampLevel.New(GameLogic.MultipleCampLevelConfig.New(), GameLogic.LevelConfigAsset.New()))"));
  // Checks from the C++ side that the world holds a level of the class the script made.
  EXPECT_NE(dynamic_cast<PVELevel*>(world->gameLevel()), nullptr);
  // A level the scripts let go after its world is gone is freed safely.
  GameWorld::DestroyCurrentWorld();
  engine.RunFrame(0.0f);
  ASSERT_TRUE(Run("spare = nil collectgarbage() collectgarbage()"));
  // The global level is still set, but the world owned what it refers to, so using it raises an
  // error.
  EXPECT_FALSE(Run("assert(level.levelConfig)")) << "the level went with its world";
}

// Each bound class with the members its script interface names: a member the
// binding lacks fails its row.
TEST_F(BattleScriptTest, BoundClassesOfferEveryMemberTheirInterfaceNames) {
  struct Row {
    const char* object;  // a Lua expression giving an instance
    std::vector<const char*> members;
  };
  // Members are looked up by these strings, so they must be spelled exactly as the bindings spell
  // them, odd spellings included.
  const Row rows[] = {
      {"GameLogic.GameWorld.CreateEntity('probe')",
       {"Init", "Destroy", "DisposeEntity", "SetPosition", "SetRotation", "SetLimitiedRotaion", "UpdateBehaviors",
        "LateUpdateBehaviors", "OutlineDistance", "CenterDistance", "Equals", "GetHashCode", "entityId",
        "limitiedRotaion", "position", "rotation", "angle", "toDestroy", "isDestried", "movementControl", "forward",
        "stopedUpdate", "entityState", "transformDirty", "entityTag", "radius", "blackboard", "AddDestroyEvent",
        "RemoveDestroyEvent", "timer", "GetCollisionBehavior", "AddUserUpdater", "RemoveUserUpdater", "GetBehavior",
        "AddBehavior", "GetEntityClient", "buffEffectManager", "userEvents", "attackProperty",
        "collisionBehavior"}},
      {"agent",
       {"SetPosition", "movementControl", "entityId", "blackboard", "abilityManager", "agentEvent", "buffEffectManager",
        "GetBehavior", "AddUserUpdater", "AddAgentEffect", "DebugLogProperty", "Die", "GetAgentDebugState",
        "GetAgentRepresent", "GetAnimationConfig", "GetArmCategory", "GetAttackAgent", "GetAttackInterval",
        "GetElementAttribute", "GetMaxHp", "GetMaxMp", "GetRepresentConfig", "HitDown", "InitAgent", "OnEvent", "Repel",
        "SetBodySizeScale", "Stiff", "StrikeFly", "degree", "armCategory", "buffManager", "viewDistance"}},
      {"agent.agentEvent", {"RegsiterLitsener", "RemoveLitsener", "OnLateUpdate", "agentEvent"}},
      {"GameLogic.AgentEventDispatcher.New()", {"RegsiterLitsener", "RemoveLitsener", "UpdateEvent", "Clear"}},
      {"GameLogic.AgentEntityEventDispatcher.New()", {"RegsiterLitsener", "RemoveLitsener", "UpdateEvent", "Clear"}},
      {"agent.releaseAbilityBehavior",
       {"currentReleasableAbility", "currentTryAbility", "releaseAbilityArg", "tryReleaseTarget", "isCharging",
        "isEnableReleaseUltimateAbility", "lockedEnemy", "noReleaseManaCostCount", "preUltimateAbility",
        "AddReleaseStateChangeEvent", "ClearCurrentTryAbility", "DoAIBehavior", "FindTarget", "GetAbilityToRelease",
        "IsEnableRelese", "IsReleasingAbility", "OnEvent", "ReleseAbility", "StopCurrentRelesingAbility",
        "TryReleaseAbility"}},
      {"agent.movementControl",
       {"MoveToPosition", "AddMotionData", "TrackTarget", "StopTrackTarget", "MoveToDestination",
        "StopMoveToDestination", "StopAllMotion", "OnUpdate", "AddForceMotion", "AddMotionBehavior",
        "RemoveMotionBehavior", "isMechanicsMoving", "mechanicsVelocity", "isFreeMoving", "freeMoveVelocity",
        "freeMoveDistance", "isForceMoving", "isIdleSeparating", "selfMove", "trackingTarget", "movingToDestination",
        "freeMoveDestination", "additionMotionVelocity", "radius", "sepWeight", "idleSepWeight"}},
      {"GameLogic.GameScene.activedScene",
       {"GetSceneCenter", "SetSceneCenter", "FixPositionInScene", "PositionInScene", "StartSceneEffect", "IsDownwind",
        "IsHeadwind", "EnableDarkLayer", "sceneConfig", "windDirectionType", "darkMask"}},
      {"GameLogic.GameWorld.worldEventManager", {"Update", "worldEvent", "agentEvent", "worldEventBroadcaster",
                                                 "agentEventBroadcaster"}},
      {"GameLogic.AgentDieEventDispatcher.New()", {"RegsiterLitsener", "RemoveLitsener", "UpdateEvent", "Clear"}},
      {"GameLogic.CreateWorldArg.New()",
       {"randomSeed", "disableAudio", "disableDamageNumber", "noRepresent", "inputComds", "tickRate",
        "waitCleanTime"}},
      {"GameLogic.Timer.New()", {"AddDelayAction", "Update", "ResetTime", "Clear", "sortedList"}},
      {"GameLogic.ReleasableAbilityConfigAsset.New{}",
       {"abilityName", "abilityId", "effectType", "abilityType", "initCoolDown", "coolDown", "manaCost",
        "abilityTarget", "targetSelector", "condition", "maxReleseDistance", "maxReleseDegree",
        "damageCoefficient", "variables", "variableConfigs", "immuneControlStartTime", "showImmuneControlTime",
        "effect", "releasingEffect", "stopAbilityAction", "timelineActions"}},
  };
  for (const Row& row : rows) {
    // Each member gets a chunk of its own, so the object expression is evaluated again every time
    // and, for example, a new probe entity is made per member. Reading an unknown member already
    // raises an error. One that reads as nil is written back to itself, which must work or be
    // refused as read-only. In the Lua pattern the hyphen is escaped, because a bare one is a
    // repetition sign.
    for (const char* member : row.members) {
      // A member that reads as nil is there when it can be written, or is read-only.
      const std::string chunk = std::string("local o, m = ") + row.object + ", '" + member + "' " +
                                "if o[m] == nil then local ok, e = pcall(function() o[m] = o[m] end) " +
                                "assert(ok or tostring(e):find('is read%-only'), e) end";
      // Not fatal, so one run reports all the members that fail instead of stopping at the first.
      EXPECT_TRUE(Run(chunk)) << row.object << " lacks " << member;
    }
  }
  // These belong to the GameWorld class rather than to an instance, so they don't fit the rows.
  // updateStepCount is put back afterwards, because a value kept on the class could carry over
  // into other tests.
  ASSERT_TRUE(Run(R"(
    for _, name in ipairs({ "StartWorld", "PauseWorld", "PauseTime", "SetGameLevel", "CreateEntity", "GetEntity" }) do
      assert(type(GameLogic.GameWorld[name]) == "function", name)
    end
    local steps = GameLogic.GameWorld.updateStepCount
    GameLogic.GameWorld.updateStepCount = 2
    assert(GameLogic.GameWorld.updateStepCount == 2)
    GameLogic.GameWorld.updateStepCount = steps)"));
}

}  // namespace
}  // namespace GameLogic::test
