/*
 * Drives the agent spawner of a PVE level from built configs, authored JSON and Lua scripts, and
 * checks which agents appear, where and on which tick. The fixture builds a level, keeps a raw
 * pointer to its spawner and records arrivals through an event handler. Tests then queue lines
 * into groups or fire trigger rules, advance the world and compare the records. Queuing creates
 * nothing by itself: agents appear while ticks, or direct OnUpdate calls, release the queues. A
 * test that needs a second level destroys the first world beforehand, as the fixture's pointers
 * follow the newest level.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/agents/AgentsLua.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "battle/level/CreateAgentLevelBehavior.h"
#include "battle/world/GameEntityState.h"
#include "battle/level/GameWorldLua.h"
#include "battle/level/LevelLua.h"
#include "battle/world/LocalBattleLog.h"
#include "framework/data/AssetReader.h"
#include "framework/FrameworkLua.h"
#include "battle/level/LevelFixture.h"
#include "platform/engine/Debug.h"
#include "platform/lua/LuaEnv.h"

namespace GameLogic::test {
namespace {

// Entry i of made and madeTicks describes the same agent as long as both lists are cleared
// together. The pointers are raw and belong to the current world, so they must not be followed
// once GameWorld::DestroyCurrentWorld has run.
class SpawnTest : public LevelFixture {
 public:
  SpawnTest() { RegisterBattleConfigClasses(); }

  // A PVE level over an asset carrying `config`, whose agent list holds
  // `agentCount` configs; not started.
  PVELevel* MakeSpawnLevel(std::shared_ptr<CreateAgentLevelConfig> config, int agentCount = 4,
                           std::shared_ptr<LevelConfigAsset> asset = nullptr) {
    // A given asset wins and config is then ignored, so tests that bring their own asset pass
    // nullptr for config.
    if (!asset) {
      asset = std::make_shared<LevelConfigAsset>();
      asset->createAgentConfig = std::move(config);
    }
    PVELevelConfig levelConfig;
    levelConfig.endless = true;
    PVELevel* level = PVELevel::CreateLevel(Arg(), std::make_shared<PVELevelConfig>(levelConfig), asset);
    // Read after CreateLevel, so that world and spawner belong to the level just built and replace
    // pointers left from an earlier one.
    world = GameWorld::activedWorld();
    spawner = level->createAgentBehavior.get();
    // All entries are alike, so only their index matters: valid agent indices run from 0 to
    // agentCount - 1, and the default list ends at 3.
    for (int i = 0; i < agentCount; ++i) {
      auto agentConfig = std::make_shared<AgentConfig>();
      agentConfig->characterConfig = character;
      agentConfig->SetProperty(AgentPropertyType::MaxHp, 100.0f);
      spawner->AddCreateAgent(agentConfig);
    }
    // The key tells this handler from the ones tests add for themselves, which use the numbers 2
    // and 3 with the same object.
    spawner->CreateAgentInLevelEvent.Add(fw::Delegate<void(AgentEntity*)>::Keyed({this, 1}, [this](AgentEntity* a) {
      made.push_back(a);
      madeTicks.push_back(world->worldTick);
    }));
    return level;
  }
  static std::shared_ptr<CreateAgentLevelConfig> Points(std::vector<float2> locations) {
    auto config = std::make_shared<CreateAgentLevelConfig>();
    config->locations = std::move(locations);
    return config;
  }
  // Both lists hold zero-based indices, agents into the spawner's agent list and positions into
  // the config's locations. Line({0, 0}, {0}) queues two agents of the first kind at point 0.
  static CreateAgentItemConfig Line(std::vector<std::int32_t> agents, std::vector<std::int32_t> positions,
                                    std::int32_t camp = 1) {
    CreateAgentItemConfig item;
    item.agents = std::move(agents);
    item.positionList = std::move(positions);
    item.camp = camp;
    return item;
  }
  // Tests give their points different x values, so this list shows which point each agent took, in
  // creation order. It follows the pointers in made and needs the world alive.
  std::vector<float> MadeX() const {
    std::vector<float> xs;
    for (const AgentEntity* a : made) xs.push_back(a->position().x);
    return xs;
  }

  CreateAgentLevelBehavior* spawner = nullptr;
  std::vector<AgentEntity*> made;
  std::vector<std::uint32_t> madeTicks;
};

TEST_F(SpawnTest, SpawningRules) {
  struct Case {
    const char* rule;
    // Returns void, so a failing ASSERT leaves just its own lambda; the loop at the end still
    // tears that world down and goes on with the next case.
    std::function<void()> run;
  };
  const float2 a{1, 0}, b{2, 0}, c{3, 0};
  const Case cases[] = {
      {"a sequential line of five agents over three points takes points 0, 1, 2, 0, 1",
       [&] {
         MakeSpawnLevel(Points({a, b, c}));
         world->StartWorld();
         // Agent i takes entry i % 3 of the position list, so agent 3 starts over at point 0 and
         // agent 4 gets point 1.
         spawner->CreateAgents({Line({0, 0, 0, 0, 0}, {0, 1, 2})}, 0);
         Ticks(6);
         EXPECT_EQ(MadeX(), (std::vector<float>{1, 2, 3, 1, 2}));
       }},
      {"a random line draws three times before agents 0 and 3 and gives each point once per round",
       [&] {
         MakeSpawnLevel(Points({a, b, c}));
         world->StartWorld();
         platform::engine::LogCapture capture;
         // The draws are counted from the battle log's messages, so the component and the capture
         // must both exist before CreateAgents, which makes the draws while queuing and not on
         // later ticks.
         auto* log = platform::engine::GameObject::Create("log")->AddComponent<LocalBattleLog>();
         CreateAgentItemConfig line = Line({0, 1, 2, 3, 0}, {0, 1, 2});
         line.positionType = CreateAgentItemConfig::PositionType::Random;
         spawner->CreateAgents({line}, 0);
         int draws = 0;
         for (const auto& e : capture.Entries()) draws += e.message.starts_with("PushLogFormat GetRandomC");
         // One round hands out three points for three draws. Agents 0 to 2 use the first round,
         // agents 3 and 4 the second, which gives 2 * 3 = 6.
         EXPECT_EQ(draws, 6);
         Ticks(6);
         std::vector<float> xs = MadeX();
         ASSERT_EQ(xs.size(), 5u);
         // The order within a round is random, so the first three are sorted before comparing. The
         // last two share an unfinished round and can only be checked to differ.
         std::sort(xs.begin(), xs.begin() + 3);
         EXPECT_EQ(std::vector<float>(xs.begin(), xs.begin() + 3), (std::vector<float>{1, 2, 3}));
         EXPECT_NE(xs[3], xs[4]);
         platform::engine::Object::Destroy(log->gameObject());
       }},
      {"a line naming a missing point group logs the group error and queues nothing",
       [&] {
         auto config = Points({a});
         // One group makes 0 the only valid group index, so index 1 below is the first one past
         // the end.
         config->locationGroups.resize(1);
         config->locationGroups[0].locations = {0};
         MakeSpawnLevel(config);
         platform::engine::LogCapture capture;
         // The position list stays empty, so the points have to come from the position group.
         CreateAgentItemConfig line = Line({0}, {});
         line.positionGroup = 1;
         CreateAgentGroup* group = spawner->CreateAgents({line}, 0);
         EXPECT_EQ(group->queuedCount(), 0u);
         ASSERT_FALSE(capture.Entries().empty());
         EXPECT_EQ(capture.Entries()[0].message,
                   "CreateAgentLevelConfig.GetPositionGroup can not find positionGroup with index 1");
         line.positionGroup = 0;
         // The refused line left nothing in the queue, so the count of 1 comes from this call
         // alone.
         EXPECT_EQ(spawner->CreateAgents({line}, 0)->queuedCount(), 1u) << "the group's points serve";
       }},
      {"a group with interval 2 makes its next agents at least 2 s after the one before",
       [&] {
         MakeSpawnLevel(Points({a}));
         world->StartWorld();
         // Set on the returned group before the first tick, since by then the first agent would
         // already be out. The first agent does not wait; the interval spaces the ones after it.
         spawner->CreateAgents({Line({0, 0, 0}, {0})}, 0)->timeInterval = 2.0f;
         RunSeconds(5.0f);
         ASSERT_EQ(madeTicks.size(), 3u);
         EXPECT_EQ(madeTicks[0], 0u);
         // 60 ticks of 0.03333 s make 1.9998 s: the pace waits one tick more.
         EXPECT_EQ(madeTicks[1], 61u);
         // The wait restarts from the tick that made the previous agent, so the rounding adds up:
         // 61 + 61 = 122, not 120.
         EXPECT_EQ(madeTicks[2], 122u);
       }},
      {"a group capped at 2 holds its third agent until one of the first two dies",
       [&] {
         MakeSpawnLevel(Points({a}));
         world->StartWorld();
         spawner->CreateAgents({Line({0, 0, 0}, {0})}, 0)->currentAgentCountLimit = 2;
         // Five ticks would release all three agents at one per tick, so the count of 2 is the
         // work of the cap.
         Ticks(5);
         ASSERT_EQ(made.size(), 2u);
         made[0]->Die(nullptr);
         Tick();
         EXPECT_EQ(made.size(), 3u);
         // The count follows live agents, not created ones: 2 - 1 dead + 1 new = 2, while made has
         // grown to 3.
         EXPECT_EQ(spawner->GetCreateAgentGroup(0)->currentAgentCount, 2);
       }},
      {"suspendedTime 1 holds the group for 31 visits and the 32nd creates",
       [&] {
         MakeSpawnLevel(Points({a}));
         world->StartWorld();
         CreateAgentGroup* group = spawner->CreateAgents({Line({0}, {0})}, 0);
         group->suspendedTime = 1.0f;
         // Calls the spawner directly, so one iteration is exactly one visit. Each takes 0.03333
         // off: 30 visits leave 0.0001, still positive, and the 31st leaves -0.0332. The visit
         // that crosses zero creates nothing yet.
         for (int visit = 1; visit <= 31; ++visit) spawner->OnUpdate();
         EXPECT_TRUE(made.empty());
         EXPECT_EQ(group->queuedCount(), 1u);
         EXPECT_NEAR(group->suspendedTime, -0.0332f, 1e-4f);
         spawner->OnUpdate();
         EXPECT_EQ(made.size(), 1u);
       }},
      {"a spawner cap of 5 with 4 live agents visits one group per tick",
       [&] {
         MakeSpawnLevel(Points({a}));
         world->StartWorld();
         for (std::int32_t id = 0; id < 3; ++id) spawner->CreateAgents({Line({0, 0, 0}, {0})}, id);
         // Three groups release one agent each per tick, so two ticks make six and leave one
         // queued in each group.
         Tick();
         Tick();
         ASSERT_EQ(made.size(), 6u);
         made[0]->Die(nullptr);
         made[1]->Die(nullptr);
         // Two deaths leave 6 - 2 = 4 alive, one below the cap. There is room for a single agent,
         // so the round has to stop after one group although all three still hold one.
         spawner->currentAgentCountLimit = 5;
         // Compared with its own earlier value, so the check does not depend on the group where
         // the two ticks ended, provided the step does not wrap.
         const std::int32_t cursor = spawner->lastCreateAgentGroup();
         spawner->OnUpdate();
         EXPECT_EQ(spawner->lastCreateAgentGroup(), cursor + 1);
         EXPECT_EQ(made.size(), 7u);
       }},
      {"the cursor visits groups 1, 2, 0 in the first tick",
       [&] {
         MakeSpawnLevel(Points({a}));
         world->StartWorld();
         // Each group gets its own camp, 10 + id, so an agent's camp tells which group made it:
         // 11, 12, 10 reads as groups 1, 2, 0.
         for (std::int32_t id = 0; id < 3; ++id) spawner->CreateAgents({Line({0}, {0}, 10 + id)}, id);
         spawner->OnUpdate();
         ASSERT_EQ(made.size(), 3u);
         EXPECT_EQ(made[0]->entityState()->camp, 11);
         EXPECT_EQ(made[1]->entityState()->camp, 12);
         EXPECT_EQ(made[2]->entityState()->camp, 10);
       }},
      {"all-dead comes only when the last live agent dies with an empty queue",
       [&] {
         MakeSpawnLevel(Points({a}));
         world->StartWorld();
         int dead = 0;
         spawner->GroupAgentsDeadEvent.Add(
             fw::Delegate<void(CreateAgentGroup*)>::Keyed({this, 2}, [&](CreateAgentGroup* g) { dead += g->id == 4; }));
         // The cap of 1 keeps the second agent queued while the first lives, so the first death
         // leaves no live agent but a queue that is not empty. Id 4 is the one the handler counts.
         spawner->CreateAgents({Line({0, 0}, {0})}, 4)->currentAgentCountLimit = 1;
         Tick();
         made[0]->Die(nullptr);
         EXPECT_EQ(dead, 0) << "the queue still holds one";
         Tick();
         ASSERT_EQ(made.size(), 2u);
         made[1]->Die(nullptr);
         EXPECT_EQ(dead, 1);
       }},
      {"a failing arrival handler is logged and the group still counts its agent once",
       [&] {
         MakeSpawnLevel(Points({a}));
         world->StartWorld();
         // Joins the fixture's recorder, which was added earlier in MakeSpawnLevel and still has
         // to note the agent.
         spawner->CreateAgentInLevelEvent.Add(
             fw::Delegate<void(AgentEntity*)>::Keyed({this, 3}, [](AgentEntity*) { throw std::runtime_error("x"); }));
         CreateAgentGroup* group = spawner->CreateAgents({Line({0}, {0})}, 0);
         platform::engine::LogCapture capture;
         // An entry left in the queue by the exception would be created again on the next visit.
         // Three ticks with one agent, a count of 1 and an empty queue rule that out.
         Ticks(3);
         EXPECT_EQ(made.size(), 1u);
         EXPECT_EQ(group->currentAgentCount, 1);
         EXPECT_EQ(group->queuedCount(), 0u);
         EXPECT_FALSE(capture.Entries().empty());
       }},
      {"groups go on releasing their queues after the game is over",
       [&] {
         PVELevel* level = MakeSpawnLevel(Points({a}));
         world->StartWorld();
         spawner->CreateAgents({Line({0, 0}, {0})}, 0);
         // Called before any tick, so both agents are still queued when the game ends.
         level->FinishGame(true);
         Ticks(3);
         EXPECT_EQ(made.size(), 2u);
       }},
      {"a single-type rule with maxCount 3 and no interval makes one agent per tick, then stops itself",
       [&] {
         auto rule = std::make_shared<SingleTypeAgentsAtOnePosition>();
         rule->maxCount = 3;
         rule->camp = 2;
         auto trigger = std::make_shared<CreateAgentOnStartTriggerRule>();
         trigger->createAgentRules.push_back(rule);
         auto config = Points({a});
         config->createAgentRules.push_back(trigger);
         MakeSpawnLevel(config);
         // Taken before StartWorld, because the start trigger sets the rule's timer task going
         // there. The task is expected to be the only one added.
         const std::size_t tasks = world->timer().Count();
         world->StartWorld();
         EXPECT_EQ(world->timer().Count(), tasks + 1);
         // Three runs create, the fourth finds maxCount reached and removes the task, and the
         // fifth tick shows that nothing follows.
         Ticks(5);
         EXPECT_EQ(madeTicks, (std::vector<std::uint32_t>{0, 1, 2}));
         EXPECT_EQ(world->timer().Count(), tasks) << "stopped on its fourth run";
         EXPECT_TRUE(spawner->groups().empty()) << "rule agents belong to no group";
       }},
      {"a multi-type rule makes all agents of the first kind, then of the next, each at its point",
       [&] {
         auto rule = std::make_shared<MultiTypeAgentsAtOnePosition>();
         // Each triple is agent index, point index, count. {0, 1, 2} makes two at point 1 (x = 2),
         // {9, 0, 5} names an agent outside the list of four and makes none, {1, 0, 1} makes one
         // at point 0 (x = 1). Hence 2, 2, 1.
         rule->oneTypeAgents = {{0, 1, 2}, {9, 0, 5}, {1, 0, 1}};
         auto trigger = std::make_shared<CreateAgentLeftCountTriggerRule>();
         trigger->createAgentRules.push_back(rule);
         auto config = Points({a, b});
         config->createAgentRules.push_back(trigger);
         MakeSpawnLevel(config);
         world->StartWorld();
         Ticks(3);
         EXPECT_TRUE(made.empty()) << "a left-count rule fires only through Trigger";
         trigger->Trigger();
         Ticks(5);
         EXPECT_EQ(MadeX(), (std::vector<float>{2, 2, 1}));
       }},
  };
  // The lists are emptied before a case because they still point into the previous world.
  // Destroying the world and running an engine frame come after the case, so the next level starts
  // without them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    made.clear();
    madeTicks.clear();
    c.run();
    GameWorld::DestroyCurrentWorld();
    engine.RunFrame(0.0f);
  }
}

TEST_F(SpawnTest, PointsAreProjectedFromTheViewAndFaceTheSceneCentre) {
  scene->SetSceneCenter({10, 0});
  // Built after the centre is set. The x of the point moves with the centre, 0 + 10 = 10, and the
  // offset of 0.4 in y comes out as 1.0, so view offsets are stretched in y by 2.5.
  MakeSpawnLevel(Points({{0, 0.4f}, {0, 0}}));
  const float2 p = spawner->GetLocation(0);
  EXPECT_EQ(p.x, 10.0f);
  EXPECT_FLOAT_EQ(p.y, 1.0f);
  EXPECT_EQ(spawner->GetLocation(5), (float2{10, 0})) << "an unknown point is the centre";
  EXPECT_EQ(spawner->GetRotation({10, 0}), fw::rotation2::Identity);
  // From (12, 0) the centre lies along negative x, so the rotation is a half turn: cosine -1, sine
  // 0. At the centre itself there is no direction, and the identity is returned.
  const fw::rotation2 facing = spawner->GetRotation({12, 0});
  EXPECT_FLOAT_EQ(facing.s, 0.0f);
  EXPECT_FLOAT_EQ(facing.c, -1.0f);
  platform::engine::LogCapture capture;
  // The default list has four entries, so 4 is the first index past its end.
  EXPECT_EQ(spawner->GetAgentConfig(4), nullptr);
  EXPECT_EQ(capture.Entries().at(0).message,
            "CreateAgentLevelConfig.GetAgentConfig can not find agentConfig with index 4");
}

TEST_F(SpawnTest, LevelReadsSpawningDataAndOffersItsCap) {
  const char* text = R"({"$type": "GameLogic.LevelConfigAsset", "createAgentConfig": {
      "$type": "GameLogic.CreateAgentLevelConfig", "createAgentCountLimit": 6,
      "locations": [{"x": 1, "y": 0}], "locationGroups": [{"locations": [0, 0]}],
      "createAgentRules": [
        {"$type": "GameLogic.CreateAgentOnStartTriggerRule", "groupId": 3, "timeInterval": 0.5, "countLimit": 2,
         "createConfigs": [{"agents": [0, 1], "positionGroup": 0, "camp": 1}],
         "createAgentRules": [{"$type": "GameLogic.SingleTypeAgentsAtOnePosition", "maxCount": 1}]},
        {"$type": "GameLogic.GroupAgentDieTriggerRule", "groupId": 7}]}})";
  std::vector<std::string> errors;
  auto asset = fw::AssetReader::Read<LevelConfigAsset>("level.json", text, &errors);
  ASSERT_NE(asset, nullptr);
  // The streamed part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  const auto& rules = asset->createAgentConfig->createAgentRules;
  ASSERT_EQ(rules.size(), 2u);
  auto* dieRule = dynamic_cast<GroupAgentDieTriggerRule*>(rules[1].get());
  ASSERT_NE(dieRule, nullptr);
  EXPECT_EQ(dieRule->groupId, 7);
  // The single groupId key must show through the derived type and through the base's qualified
  // name alike.
  EXPECT_EQ(dieRule->CreateAgentTriggerRule::groupId, 7);

  PVELevel* level = MakeSpawnLevel(nullptr, 2, asset);
  EXPECT_EQ(level->createAgentCountLimit(), 6);
  world->StartWorld();
  // The start rule both queues its createConfigs into group 3 and runs its nested rule, whose
  // agent goes around the group.
  CreateAgentGroup* group = spawner->GetCreateAgentGroup(3);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->timeInterval, 0.5f);
  EXPECT_EQ(group->currentAgentCountLimit, 2);
  EXPECT_EQ(group->queuedCount(), 2u);
  // The group's interval of 0.5 s is far longer than two ticks, so its second agent stays queued
  // and only its first one joins the rule's single agent.
  Ticks(2);
  EXPECT_EQ(made.size(), 2u) << "one from the rule, one from the group";

  // The current world goes first, so that MakePve can set up a level without a spawner, for which
  // the cap reads 0.
  GameWorld::DestroyCurrentWorld();
  EXPECT_EQ(MakePve()->createAgentCountLimit(), 0) << "no spawner";
}

// The trigger rules belong to the asset: a later battle on it must not reach
// the spawner of a battle that is gone, nor a disposed world its agents' group.
TEST_F(SpawnTest, ASecondBattleOnOneAssetSpawnsOnlyThroughItsOwnSpawner) {
  auto trigger = std::make_shared<GroupAgentDieTriggerRule>();
  trigger->createConfigs = {Line({0, 0}, {0})};
  auto config = Points({{1, 0}});
  config->createAgentRules.push_back(trigger);
  auto asset = std::make_shared<LevelConfigAsset>();
  asset->createAgentConfig = config;

  MakeSpawnLevel(nullptr, 1, asset);
  world->StartWorld();
  // Fired by hand, as no group death happens here. One call queues the two agents of
  // createConfigs.
  trigger->Trigger();
  Ticks(3);
  ASSERT_EQ(made.size(), 2u);
  GameWorld::DestroyCurrentWorld();
  EXPECT_FALSE(trigger->OnTriggerEvent.HasHandlers()) << "left when the level is disposed";
  engine.RunFrame(0.0f);

  made.clear();
  MakeSpawnLevel(nullptr, 1, asset);
  world->StartWorld();
  trigger->Trigger();
  // Exactly 2, not 4: the rule reaches one spawner, once, although it has now served two levels.
  EXPECT_EQ(spawner->GetCreateAgentGroup(0)->queuedCount(), 2u);
  Ticks(3);
  EXPECT_EQ(made.size(), 2u);
  // Disposed with its spawned agents alive, in the middle of a rule's run.
  auto rule = std::make_shared<SingleTypeAgentsAtOnePosition>();
  // Without an interval the rule makes one agent per tick, so after a single tick of at most ten
  // its task is still pending when the world goes.
  rule->maxCount = 10;
  trigger->createAgentRules.push_back(rule);
  trigger->Trigger();
  Tick();
  GameWorld::DestroyCurrentWorld();
  engine.RunFrame(0.0f);
  EXPECT_FALSE(trigger->OnTriggerEvent.HasHandlers());
  // With no handler left this must do nothing. A rule still holding the gone spawner would reach
  // into it here.
  trigger->Trigger();
}

// The scripts fill the agent list from a table read by index, queue a batch
// and hear a group's end through a function that receives the group.
TEST_F(SpawnTest, ScriptsDriveTheSpawnerAndHoldItWeakly) {
  auto env = platform::lua::LuaEnv::Create();
  fw::RegisterScriptInterface(*env);
  RegisterGameWorldLua(*env);
  RegisterAgentsLua(*env);
  RegisterLevelLua(*env);
  // The agent list starts empty, because the script has to fill it.
  PVELevel* level = MakeSpawnLevel(Points({{1, 0}, {2, 0}}), 0);
  world->StartWorld();
  ASSERT_TRUE(env->SetGlobal("level", static_cast<GameLevel*>(level)).ok());
  ASSERT_TRUE(env->SetGlobal("character", character.get()).ok());
  // Returns an empty string on success and the error message otherwise, so comparing with "" below
  // means that the chunk ran, and differing from it means that it raised an error.
  auto run = [&](std::string_view chunk) {
    auto result = env->DoString(chunk, "test");
    return result.ok() ? std::string() : result.error().message;
  };
  // Lua tables count from 1 but agent indices from 0, so configs[2] with MaxHp 50 * 2 = 100 is
  // agent 1. The line names agent 1 first, at point 0, then agent 0 at point 1. spawner, dead and
  // group are globals on purpose: later chunks read them.
  EXPECT_EQ(run(R"(
    spawner = level.createAgentBehavior
    local configs = {}
    for i = 1, 2 do
      local config = GameLogic.AgentConfig.New()
      config.characterConfig = character
      config.properties = { [GameLogic.AgentPropertyType.MaxHp] = 50 * i }
      configs[i] = config
    end
    spawner:SetCreateAgentList(configs)
    dead = {}
    spawner.GroupAgentsDeadEvent:Add(function(group) dead[#dead + 1] = group.id .. ":" .. group.createdAgentCount end)
    local line = GameLogic.CreateAgentItemConfig.New()
    line.agents = { 1, 0 }
    line.positionList = { 0, 1 }
    line.camp = 3
    group = spawner:CreateAgents({ line }, 8)
    assert(spawner:GetPositionGroup(0, {}) == nil)
    assert(level.createAgentCountLimit == 0)
  )"), "");
  Ticks(3);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->GetMaxHp(false), 100) << "the list's second entry, at index 1";
  EXPECT_EQ(made[0]->position().x, 1.0f);
  EXPECT_EQ(made[1]->GetMaxHp(false), 50);
  made[0]->Die(nullptr);
  made[1]->Die(nullptr);
  // One entry means that the event came once, after the second death, and 8:2 is the group's id
  // with its two created agents.
  EXPECT_EQ(run("assert(#dead == 1 and dead[1] == '8:2', tostring(dead[1]))"), "");
  GameWorld::DestroyCurrentWorld();
  engine.RunFrame(0.0f);
  // The script's globals outlive the world. Using them must end in a Lua error and not reach the
  // destroyed objects.
  EXPECT_NE(run("return group.id"), "") << "a gone group raises a script error";
  EXPECT_NE(run("spawner:OnUpdate()"), "");
}

}  // namespace
}  // namespace GameLogic::test
