/*
 * Drives player-versus-enemy and multi-camp levels over a headless world and checks how a battle
 * ends, which events it raises and what it counts. The tests make agents, start the world and tick
 * it, then kill or change agents and tick again before they look at the level. Handlers write into
 * the fixture's shared rec, so the order of events can be compared as a list. The count tests set
 * the level's kept numbers against a fresh walk over the agents, and the statistics tests feed
 * treatments to the world's record sheet.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "battle/agents/AgentsLua.h"
#include "battle/agents/AgentEntity.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/level/GameWorldLua.h"
#include "battle/level/LevelLua.h"
#include "battle/level/LevelStatistics.h"
#include "battle/level/LevelFixture.h"
#include "platform/engine/Debug.h"
#include "platform/lua/LuaEnv.h"

namespace GameLogic::test {
namespace {

using PveTest = LevelFixture;

// One agent to make before the world starts; its position in a list is the index later steps use
// to find it.
struct Member {
  std::int32_t camp;
  bool summoned = false;
};

// One battle from its configuration to its expected end. The agents are made before the start, the
// listed ones die after the first tick, and the outcome is read after the given seconds.
struct PveCase {
  const char* name;
  PVELevelConfig config;
  // Camp 0 is the player's.
  std::vector<Member> agents;
  // Indexes of the agents that die after the first tick.
  std::vector<int> dieAfterFirstTick;
  // Counted from the deaths, after the first tick has already run.
  float seconds;
  bool over;
  bool win;
  Recorder events;
};

PVELevelConfig PveConfig(bool killAll, bool playerDeadWin, bool overtimeWin = false, float limit = 0.0f,
                      bool endless = false) {
  PVELevelConfig c;
  c.killAllToWin = killAll;
  c.playerDeadAllToWin = playerDeadWin;
  c.overtimeToWin = overtimeWin;
  c.timeLimitation = limit;
  c.endless = endless;
  return c;
}

TEST_F(PveTest, BattleEndsByTheConfigsRules) {
  // In the second row the two rules disagree: dead enemies would win and a dead player side loses.
  // The expected loss therefore shows that the player rule decides, although both team-dead events
  // are still raised.
  const PveCase cases[] = {
      {"no player agent at the first late update ends at once, without team-dead events",
       PveConfig(true, true), {{1}}, {}, 0.1f, true, true, {}},
      {"both sides gone in one tick: player rule first",
       PveConfig(true, false), {{0}, {1}}, {0, 1}, 0.1f, true, false, {"playerDead(0)", "enemyDead(0)"}},
      {"an enemy summon keeps the enemy side alive", PveConfig(true, false), {{0}, {1}, {1, true}}, {1}, 0.5f, false, false, {}},
      {"a player summon does not keep the player side alive",
       PveConfig(true, true), {{0}, {0, true}, {1}}, {0}, 0.5f, true, true, {"playerDead(0)"}},
      {"enemies gone with killAllToWin is a win", PveConfig(true, false), {{0}, {1}, {1}}, {1, 2}, 0.5f, true, true,
       {"enemyDead(0)"}},
      {"overtime gives overtimeToWin", PveConfig(true, false, true, 1.0f), {{0}, {1}}, {}, 1.5f, true, true, {}},
      {"endless never ends", PveConfig(true, true, true, 1.0f, true), {{0}, {1}}, {0, 1}, 1.5f, false, false,
       {"playerDead(0)", "enemyDead(0)"}},
  };
  for (const PveCase& c : cases) {
    // The cases share one fixture, so events left from the case before would spoil the comparison.
    rec.clear();
    PVELevel* level = MakePve(c.config);
    std::vector<AgentEntity*> made;
    for (const Member& m : c.agents) made.push_back(Make(m.camp, m.summoned));
    world->StartWorld();
    level->playerTeamDeadEvent.Add(Record<std::int32_t>("playerDead"));
    level->enemyTeamDeadEvent.Add(Record<std::int32_t>("enemyDead"));
    // Agents made before the start join the entity list during this tick. The deaths below then
    // take a side from present to gone, which is what raises a team-dead event; a side that was
    // never there raises none, as the first row shows.
    Tick();
    for (int index : c.dieAfterFirstTick) made[index]->Die(nullptr);
    RunSeconds(c.seconds);
    EXPECT_EQ(level->gameOver, c.over) << c.name;
    EXPECT_EQ(level->isWin, c.win) << c.name;
    EXPECT_EQ(rec, c.events) << c.name;
  }
}

TEST_F(PveTest, TeamDeadEventsComeBeforeTheUpdateEventInOneTick) {
  PVELevel* level = MakePve(PveConfig(true, true));
  AgentEntity* player = Make(0);
  AgentEntity* enemy = Make(1);
  world->StartWorld();
  Tick();
  level->playerTeamDeadEvent.Add(Record<std::int32_t>("playerDead"));
  level->enemyTeamDeadEvent.Add(Record<std::int32_t>("enemyDead"));
  level->onUpdateEvent.Add(Record<>("update"));
  level->gameOverEvent.Add(Record<bool>("gameOver"));
  player->Die(nullptr);
  enemy->Die(nullptr);
  Tick();
  // The player's death alone settles the battle, yet the enemy event and the update event still
  // come before the end is announced. The 1 is the win flag, true because playerDeadAllToWin is
  // set.
  EXPECT_EQ(rec, (Recorder{"playerDead(0)", "enemyDead(0)", "update", "gameOver(1)"}));
}

TEST_F(PveTest, FailingHandlerIsLoggedAndTheTickGoesOn) {
  PVELevel* level = MakePve(PveConfig(true, false));
  Make(0);
  AgentEntity* enemy = Make(1);
  world->StartWorld();
  Tick();
  // The exception must not leave the level's tick: the update event after it and the win check
  // still have to run.
  level->enemyTeamDeadEvent.Add(
      fw::Delegate<void(std::int32_t)>::Keyed({this, 7}, [](std::int32_t) { throw std::runtime_error("boom"); }));
  level->onUpdateEvent.Add(Record<>("update"));
  platform::engine::LogCapture capture;
  enemy->Die(nullptr);
  const std::uint32_t before = world->worldTick;
  Tick();
  EXPECT_EQ(world->worldTick, before + 1);
  // The throwing handler records nothing, so the single line proves that the later event was
  // raised.
  EXPECT_EQ(rec, Recorder{"update"});
  EXPECT_TRUE(level->gameOver);
  EXPECT_TRUE(level->isWin);
  bool logged = false;
  // The log may hold other entries as well, so the message is searched for and not expected at a
  // fixed place.
  for (const auto& e : capture.Entries()) logged |= e.message == "Error in DistachSynEvent boom ";
  EXPECT_TRUE(logged);
}

using MultiCampTest = LevelFixture;

// The counts a walk over the live agents gives now, by the levels' rules.
struct WalkedCounts {
  std::int32_t players = 0;
  std::int32_t enemies = 0;
  // Camps with at least one living agent that is not summoned, each listed once.
  std::vector<std::int32_t> camps;
};

// Counts from nothing on each call and keeps no state, so it can serve as the reference for the
// counts a level carries from tick to tick.
WalkedCounts Walk(GameWorld& world) {
  WalkedCounts counts;
  world.agentManager()->VisitLiveAgents([&counts](const AgentEntity& agent) {
    const AgentStateBehavior* state = agent.agentState();
    // A dead agent can still be among those visited, so the mark is checked here.
    if (state == nullptr || state->IsDead()) return true;
    // An agent without an entity state counts for camp 0.
    const std::int32_t camp = agent.entityState() ? agent.entityState()->camp : 0;
    if (camp == PVELevel::playerCamp) {
      // A summoned agent does not count for the player side but does count for the enemy side
      // below. Of the seven agents the count tests start with, the summoned one in camp 0 is left
      // out, which gives 3 players and 3 enemies.
      if (!state->isSummoned) ++counts.players;
    } else {
      ++counts.enemies;
    }
    if (!state->isSummoned && std::find(counts.camps.begin(), counts.camps.end(), camp) == counts.camps.end()) {
      counts.camps.push_back(camp);
    }
    return true;
  });
  return counts;
}

// Each kind of change to what the counts read, made between two ticks, inside
// a tick (from a timer task) or by a script; the level's counts after the next
// tick must be a fresh walk's.
struct CountScene {
  GameWorld* world;
  // Lets the changes below, which live outside the fixture, make agents through it.
  std::function<AgentEntity*(std::int32_t camp)> make;
  // The changes pick agents by index: 0 to 2 start in camp 0, 3 to 5 in camp 1, and 6 is the
  // summoned one. New agents must be appended at the end, or later changes would hit the wrong
  // agent.
  std::vector<AgentEntity*> made;
};

struct CountChange {
  const char* name;
  std::function<void(CountScene&)> apply;
};

// The changes run in this order on one scene and build on each other: setting a camp back undoes
// the direct write before it. Moving a row or adding one in between changes what the later rows
// act on.
const CountChange kCountChanges[] = {
    {"an agent made", [](CountScene& s) { s.made.push_back(s.make(1)); }},
    {"a player dies", [](CountScene& s) { s.made[0]->Die(nullptr); }},
    {"an enemy is destroyed", [](CountScene& s) { s.made[3]->Destroy(); }},
    {"an enemy is disposed at once", [](CountScene& s) { s.made[4]->DisposeEntity(); }},
    {"a camp written directly", [](CountScene& s) { s.made[1]->entityState()->camp = 1; }},
    {"a camp set back", [](CountScene& s) { s.made[1]->entityState()->SetCamp(0); }},
    {"a summoned mark written directly", [](CountScene& s) { s.made[2]->agentState()->isSummoned = true; }},
    {"a summoned mark taken off", [](CountScene& s) { s.made[6]->agentState()->isSummoned = false; }},
    {"a dead mark written directly", [](CountScene& s) { s.made[5]->agentState()->isDead = true; }},
    {"a camp changed inside the next tick",
     [](CountScene& s) {
       AgentEntity* agent = s.made[2];
       // The task runs in the next tick, after this function has returned, so it holds a copy of
       // the pointer and no reference to the local.
       s.world->timer().AddDelayAction(0.0f, 0.0f, [agent] { agent->entityState()->camp = 3; });
     }},
    {"an agent made inside the next tick",
     [](CountScene& s) {
       // The task refers to the scene itself, which must therefore outlive the next tick; both
       // tests keep it as a local for their whole loop.
       s.world->timer().AddDelayAction(0.0f, 0.0f, [&s] { s.made.push_back(s.make(0)); });
     }},
    {"the player camp moves", [](CountScene&) { PVELevel::playerCamp = 1; }},
    {"the player camp moves back", [](CountScene&) { PVELevel::playerCamp = 0; }},
};

// Makes two changes through Lua, where the level has to notice them just as it does those from
// C++. The mark is flipped and the camp raised by one, so both values differ after each call. A
// failed ASSERT leaves this function but not the calling test.
void ScriptChanges(platform::lua::LuaEnv& env, AgentEntity* summoned, AgentEntity* moved) {
  ASSERT_TRUE(env.SetGlobal("summoned", summoned).ok());
  ASSERT_TRUE(env.SetGlobal("moved", moved).ok());
  auto ran = env.DoString(R"(
    summoned.agentState.isSummoned = not summoned.agentState.isSummoned
    moved.entityState:SetCamp(moved.entityState:GetCamp() + 1)
  )", "script");
  ASSERT_TRUE(ran.ok()) << ran.error().message;
}

TEST_F(PveTest, KeptCountsEqualAWalkAfterEveryKindOfChange) {
  // Endless, because several changes kill or remove agents and the battle must go on through the
  // whole table.
  PVELevel* level = MakePve(PveConfig(false, false, false, 0.0f, true));
  CountScene s{nullptr, [this](std::int32_t camp) { return Make(camp); }, {}};
  for (const Member& m : std::vector<Member>{{0}, {0}, {0}, {1}, {1}, {1}, {0, true}}) {
    s.made.push_back(Make(m.camp, m.summoned));
  }
  s.world = world;
  world->StartWorld();
  Tick();
  // A known starting point; without it, two counts that were both wrong in the same way could
  // still agree.
  ASSERT_EQ(level->playerCount, 3);
  ASSERT_EQ(level->enemyCount, 3);
  auto env = platform::lua::LuaEnv::Create();
  RegisterGameWorldLua(*env);
  RegisterAgentsLua(*env);
  for (const CountChange& change : kCountChanges) {
    change.apply(s);
    // The tick comes before the walk because timer tasks run in it and newly made agents join the
    // list in it.
    Tick();
    const WalkedCounts walked = Walk(*world);
    EXPECT_EQ(level->playerCount, walked.players) << change.name;
    EXPECT_EQ(level->enemyCount, walked.enemies) << change.name;
    // Runs after each change, so script writes are mixed with the C++ ones and checked on their
    // own tick.
    ScriptChanges(*env, s.made[6], s.made[0]);
    Tick();
    const WalkedCounts afterScript = Walk(*world);
    EXPECT_EQ(level->playerCount, afterScript.players) << change.name << ", then a script";
    EXPECT_EQ(level->enemyCount, afterScript.enemies) << change.name << ", then a script";
  }
  // playerCamp is static and would carry over into later tests. The last change also puts it back
  // to 0, but this line does not depend on the table's order.
  PVELevel::playerCamp = 0;
}

TEST_F(MultiCampTest, KeptCampsEqualAWalkAfterEveryKindOfChange) {
  MultipleCampLevel* level = MakeMultiCamp();
  CountScene s{nullptr, [this](std::int32_t camp) { return Make(camp); }, {}};
  for (const Member& m : std::vector<Member>{{0}, {0}, {0}, {1}, {1}, {1}, {0, true}}) {
    s.made.push_back(Make(m.camp, m.summoned));
  }
  s.world = world;
  level->CampDieEvent.Add(Record<std::int32_t>("campDie"));
  world->StartWorld();
  Tick();
  for (const CountChange& change : kCountChanges) {
    change.apply(s);
    Tick();
    // The walk's camps do not depend on playerCamp, so the two rows that move it must leave this
    // count as it was. Only the number of camps is compared, not which they are.
    EXPECT_EQ(level->CampCount(), static_cast<std::int32_t>(Walk(*world).camps.size())) << change.name;
  }
  PVELevel::playerCamp = 0;
}


TEST_F(MultiCampTest, VanishedCampIsReportedOnceAndAgainWhenItReturnsAndVanishes) {
  MultipleCampLevel* level = MakeMultiCamp();
  Make(1);
  AgentEntity* two = Make(2);
  Make(3);
  level->CampDieEvent.Add(Record<std::int32_t>("campDie"));
  // The level starts before the agents made so far join the entity list.
  world->StartWorld();
  EXPECT_EQ(level->CampCount(), 0);
  Tick();
  EXPECT_EQ(level->CampCount(), 3);
  two->Die(nullptr);
  // Three ticks, not one, so that a camp reported again on each tick would show up as extra lines.
  Ticks(3);
  EXPECT_EQ(rec, Recorder{"campDie(2)"});
  EXPECT_EQ(level->CampCount(), 2);
  AgentEntity* back = Make(2);
  Ticks(2);
  EXPECT_EQ(level->CampCount(), 3);
  back->Die(nullptr);
  Ticks(2);
  // The second line comes from the second death. The camp's return in between leaves no line of
  // its own.
  EXPECT_EQ(rec, (Recorder{"campDie(2)", "campDie(2)"}));
}

// What the battle host's scripts need to fight an authored multi-camp battle
// headless: the level back from its kind, its end in their hands, and a scene
// configuration for the scene they never load.
TEST_F(MultiCampTest, ScriptsEndTheirBattleAndGiveTheHostsSceneAConfiguration) {
  auto env = platform::lua::LuaEnv::Create();
  RegisterGameWorldLua(*env);
  RegisterLevelLua(*env);
  SceneConfigAsset field;
  field.sceneAsset = "Field";
  field.size = {24.0f, 12.0f};
  ASSERT_TRUE(env->SetGlobal("field", field).ok());
  // A failed assert inside the script makes the run not ok, and its message is printed below.
  // GameOver is called twice to show that a repeated call raises no error and leaves the level
  // over.
  auto ran = env->DoString(R"(
    local arg = GameLogic.CreateWorldArg.New()
    arg.noRepresent = true
    level = GameLogic.MultipleCampLevel.CreateLevel(arg, GameLogic.MultipleCampLevelConfig.New(),
                                                    GameLogic.LevelConfigAsset.New())
    assert(level and not level.gameOver)
    level:GameOver()
    level:GameOver()
    assert(level.gameOver)
    local scene = GameLogic.GameScene.activedScene
    scene.sceneConfig = field
    assert(scene.sceneConfig.sceneAsset == "Field")
  )", "test");
  ASSERT_TRUE(ran.ok()) << ran.error().message;
  // The script made the level itself, so the test has to find it through the active world and not
  // through the fixture's own pointer.
  ASSERT_NE(GameWorld::activedWorld(), nullptr);
  EXPECT_TRUE(GameWorld::activedWorld()->gameLevel()->gameOver);
  ASSERT_NE(scene->sceneConfig, nullptr);
  EXPECT_EQ(scene->sceneConfig->size, (platform::engine::Vector2{24.0f, 12.0f}));
  // A 24 by 12 scene centred on the origin reaches to 12 sideways and 6 up and down, so this point
  // lies just inside.
  EXPECT_TRUE(scene->PositionInScene({11.0f, -5.0f}));
  ASSERT_TRUE(env->DoString("GameLogic.GameScene.activedScene.sceneConfig = nil", "clear").ok());
  EXPECT_EQ(scene->sceneConfig, nullptr);
}

using StatisticsTest = LevelFixture;

TEST_F(StatisticsTest, HealOfAMonitoredAgentReachesItsRecordAndItsCamp) {
  MakePve();
  AgentEntity* healer = Make(1);
  AgentEntity* other = Make(2);
  LevelStatistics& sheet = *world->levelStatistics();
  sheet.AddCampMonitor(1);
  sheet.AddAgentMonitor("healer", healer);
  world->StartWorld();
  // The event carries 30 and 25; the records take the first number.
  world->worldEventManager().DispatchAgentEvent(healer, MakeTreatmentEvent{30, 25, healer, other});
  // Here the monitored agent is the one healed, and the healer belongs to an unmonitored camp, so
  // neither record may grow.
  world->worldEventManager().DispatchAgentEvent(other, MakeTreatmentEvent{40, 40, other, healer});
  EXPECT_EQ(sheet.GetAgentStatistic("healer").makeTreatment, 30);
  EXPECT_EQ(sheet.GetCampStatistic(1).makeTreatment, 30);
  EXPECT_EQ(sheet.GetCampStatistic(2), LevelStatistics::StatisticsData{}) << "unmonitored camp";
  // Asking for an unknown name yields an empty record, not an error.
  EXPECT_EQ(sheet.GetAgentStatistic("nobody"), LevelStatistics::StatisticsData{});
}

TEST_F(StatisticsTest, DuplicateMonitorsAreRefused) {
  MakePve();
  AgentEntity* a = Make(1);
  AgentEntity* b = Make(1);
  LevelStatistics& sheet = *world->levelStatistics();
  platform::engine::LogCapture capture;
  sheet.AddCampMonitor(1);
  sheet.AddCampMonitor(1);
  sheet.AddAgentMonitor("a", a);
  // The name is taken, although the agent is new.
  sheet.AddAgentMonitor("a", b);
  // The agent is taken, although the name is new: one agent may stand under one name.
  sheet.AddAgentMonitor("b", a);
  sheet.AddAgentMonitor("c", nullptr);
  EXPECT_EQ(sheet.campStatistics().size(), 1u);
  ASSERT_EQ(sheet.GetAgentStatistics().size(), 1u);
  std::vector<std::string> errors;
  for (const auto& e : capture.Entries()) errors.push_back(e.message);
  const std::string id = std::to_string(a->entityId());
  // Each refusal logs one line, in call order. The id is that of the agent refused: b for the
  // repeated name, and a for the repeated agent.
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "LevelStatistics.AddCampMonitor ContainsKey 1",
                        "LevelStatistics.AddAgentMonitor ContainsKey a " + std::to_string(b->entityId()),
                        "LevelStatistics.AddAgentMonitor ContainsKey b " + id,
                        "LevelStatistics.AddAgentMonitor agent is nil c"}));
}

TEST_F(StatisticsTest, RecordTextAndSaturatedSums) {
  const LevelStatistics::StatisticsData record{1, 2, 3, 4, 5};
  EXPECT_EQ(record.ToString(),
            "makeDamage:1,getDamage:2,makeTreatment3,releasableLittleAbilityCount:4,releasableUltimateAbilityCount:5");
  // The true sum 2147483700 is past the int range, so the result stays at the maximum and does not
  // wrap to a negative number.
  EXPECT_EQ(LevelStatistics::SaturatingAdd(2147483600, 100), 2147483647);
  // The minimum is written as a subtraction because 2147483648 does not fit an int literal.
  EXPECT_EQ(LevelStatistics::SaturatingAdd(-2147483600, -100), -2147483647 - 1);
  EXPECT_EQ(LevelStatistics::SaturatingAdd(5, -7), -2);
}

TEST_F(StatisticsTest, LongBattleHealingStopsAtTheIntMaximum) {
  MakePve();
  AgentEntity* healer = Make(1);
  LevelStatistics& sheet = *world->levelStatistics();
  sheet.AddAgentMonitor("healer", healer);
  sheet.Start();
  // The sum goes 1000000000, 2000000000 and then stops at the maximum, where a plain int addition
  // would overflow. The event's own agents are left empty: the record is chosen by the agent
  // passed beside it.
  for (int i = 0; i < 3; ++i) sheet.OnTreatment(MakeTreatmentEvent{1'000'000'000, 0, {}, {}}, *healer);
  EXPECT_EQ(sheet.GetAgentStatistic("healer").makeTreatment, 2147483647);
}

TEST_F(StatisticsTest, DisposeManagerDropsCampRecordsAndKeepsAgentRecords) {
  MakePve();
  AgentEntity* healer = Make(1);
  LevelStatistics& sheet = *world->levelStatistics();
  sheet.AddCampMonitor(1);
  sheet.AddAgentMonitor("healer", healer);
  sheet.OnTreatment(MakeTreatmentEvent{12, 12, {}, {}}, *healer);
  sheet.DisposeManager();
  EXPECT_EQ(sheet.GetCampStatistic(1), LevelStatistics::StatisticsData{});
  EXPECT_EQ(sheet.GetAgentStatistic("healer").makeTreatment, 12);
  // A sheet that still mapped the agent would show 17 here. The old record stays readable by name,
  // but new treatments no longer reach it.
  sheet.OnTreatment(MakeTreatmentEvent{5, 5, {}, {}}, *healer);
  EXPECT_EQ(sheet.GetAgentStatistic("healer").makeTreatment, 12) << "the agent is no longer mapped";
}

}  // namespace
}  // namespace GameLogic::test
