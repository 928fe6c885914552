/*
 * Checks how a camp hands effects to its own agents, to agents of other camps, to its own entity
 * at game start, and to the first agent that meets a fatal hit or releases an ultimate. Most tests
 * make a level and agents, file a marking effect under a name and read back which entity ids carry
 * it. That record is static, so the fixture clears it before each test. A camp ties itself to the
 * world that exists when it is built, so the level comes first. Other tests go through action
 * lists, authored assets and Lua scripts.
 */
#include "battle/effects/CampEffect.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/actions/ActionFixture.h"
#include "battle/level/LevelFixture.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/agents/DamageRecords.h"
#include "battle/effects/EffectHandle.h"
#include "battle/effects/EffectManager.h"
#include "battle/world/GameEntityState.h"
#include "battle/agents/AgentEntity.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/agents/AbilityEvents.h"
#include "battle/agents/AbilityManager.h"
#include "battle/agents/AgentsLua.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/effects/EffectsLua.h"
#include "battle/level/GameWorldLua.h"
#include "battle/level/LevelLua.h"
#include "framework/data/AssetReader.h"
#include "framework/FrameworkLua.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Debug.h"
#include "platform/lua/LuaEnv.h"

namespace GameLogic::test {
namespace {

// Counts its live instances per entity, by name.
struct MarkItem : IEntityEffectItem {
  std::string name;
  // The map is a local static, so it is built at first use, and it is shared by all instances
  // because effects create theirs out of the test's reach.
  static std::map<std::string, std::vector<std::uint32_t>>& On() {
    static std::map<std::string, std::vector<std::uint32_t>> on;
    return on;
  }
  struct Ins : EffectItemIns {
    void OnActive() override {
      GameEntity* host = hostEntity();
      // The cast holds because only MarkItem creates this instance type. An instance without a
      // host is filed under id 0, and OnDisable uses the same fallback to find it again.
      On()[static_cast<const MarkItem&>(*effectConfig).name].push_back(host ? host->entityId() : 0);
    }
    void OnDisable() override {
      auto& list = On()[static_cast<const MarkItem&>(*effectConfig).name];
      GameEntity* host = hostEntity();
      // This removes every equal id, so two marks of one name on the same entity disappear
      // together. Use different names to tell them apart.
      std::erase(list, host ? host->entityId() : 0);
    }
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<Ins>(); }
};

class CampEffectTest : public LevelFixture {
 protected:
  CampEffectTest() {
    RegisterTestActions();
    MarkItem::On().clear();
  }
  static CampEffect::EffectPtr Mark(const std::string& name) {
    auto item = std::make_shared<MarkItem>();
    item->name = name;
    auto config = std::make_shared<EntityEffectConfig>();
    config->AddEntityEffectItem(item);
    return config;
  }
  // Returns a copy, so the result is a snapshot that later changes do not touch. A name that was
  // never active gives an empty list.
  static std::vector<std::uint32_t> On(const std::string& name) { return MarkItem::On()[name]; }
  static std::vector<std::uint32_t> Ids(std::initializer_list<AgentEntity*> agents) {
    std::vector<std::uint32_t> ids;
    for (AgentEntity* a : agents) ids.push_back(a->entityId());
    return ids;
  }
  // Goes straight to the target's damage behaviour, with no ability or attack in between. The
  // source may be null.
  static void Hit(AgentEntity* target, float value, AgentEntity* source) {
    DamageInput input;
    input.damageValue = value;
    input.source = source;
    DamageResult result;
    InvokeContext context;
    target->damageBahavior()->GetDamage(input, context, result);
  }
  // Game seconds, whatever the tick rate, and one tick more.
  void RunFor(float seconds) { Ticks(static_cast<int>(seconds / world->gameTime().tickInterval) + 1); }
  // Joins the agents made so far to the world's lists.
  void Join() { world->entityManager()->LateUpdate(); }
  // A script state with the battle's bindings.
  static std::unique_ptr<platform::lua::LuaEnv> Scripts() {
    auto env = platform::lua::LuaEnv::Create();
    fw::RegisterScriptInterface(*env);
    RegisterGameWorldLua(*env);
    RegisterAgentsLua(*env);
    RegisterLevelLua(*env);
    RegisterEffectsLua(*env);
    return env;
  }
  // Lists the keys in the order the registry enumerates them, so comparing with Ids checks the
  // order as well as the content.
  std::vector<std::uint32_t> Registry(CampEffect& camp) {
    std::vector<std::uint32_t> ids;
    for (auto e = camp.GetAgentEntities().GetEnumerator(); e.MoveNext();) ids.push_back(e.Current().Key);
    return ids;
  }
};

TEST_F(CampEffectTest, OwnAndEnemyEffectsReachExistingAndLaterAgentsOfTheirCamps) {
  PVELevel* level = MakePve();
  AgentEntity* early = Make(1);
  AgentEntity* enemy = Make(2);
  Join();
  CampEffect* camp = level->GetCampEffect(1);
  ASSERT_NE(camp, nullptr);
  camp->AddSelfCampEffect(Mark("self"));
  camp->AddEnemyCampEffect(Mark("enemy"));
  camp->AddSelfCampEffect(nullptr);
  EXPECT_EQ(On("self"), Ids({early}));
  EXPECT_EQ(On("enemy"), Ids({enemy}));
  // No Join follows these two agents, so the effects reach them at creation and not when they
  // enter the world's lists. Camp 3 shows that an enemy is an agent of another camp number, not of
  // one particular opposing camp.
  AgentEntity* late = Make(1);
  AgentEntity* lateEnemy = Make(3);
  EXPECT_EQ(On("self"), Ids({early, late}));
  EXPECT_EQ(On("enemy"), Ids({enemy, lateEnemy}));
  EXPECT_EQ(camp->selfEffect.size(), 1u) << "an absent effect is not filed";
}

TEST_F(CampEffectTest, OwnEffectFiledBeforeAnyAgentReachesEachAgentAtCreation) {
  MakePve();
  // This camp is built by the test and is not the level's. It has no agents yet, so filing marks
  // nobody; the agent of camp 4 is marked when made, the one of camp 5 is not.
  CampEffect camp(world, 4);
  camp.AddSelfCampEffect(Mark("self"));
  EXPECT_TRUE(On("self").empty());
  AgentEntity* a = Make(4);
  Make(5);
  EXPECT_EQ(On("self"), Ids({a}));
}

TEST_F(CampEffectTest, StartEffectsWaitForTheStartOrRunAtOnceForTheirDuration) {
  PVELevelConfig endless;
  endless.endless = true;
  MakePve(endless);
  CampEffect camp(world, 1);
  // Start effects land on the camp's own entity rather than on its agents, so this is the id to
  // expect.
  const std::uint32_t entity = camp.campEntity()->entityId();
  camp.AddStartGameCampEffect(Mark("early"), 0.0f);
  EXPECT_TRUE(On("early").empty());
  world->StartWorld();
  EXPECT_EQ(On("early"), std::vector<std::uint32_t>{entity});
  camp.AddStartGameCampEffect(Mark("late"), 10.0f);
  EXPECT_EQ(On("late"), std::vector<std::uint32_t>{entity});
  // The newest effect is the last in the list. No tick has run since it was added, so nearly all
  // of its 10 s must be left.
  EXPECT_GT(camp.campEntity()->buffEffectManager()->Effects().back()->GetLeftDuration(), 9.9f);
  // The first run stops short of 10 s, so the mark is still there; the second goes past it. The
  // effect filed with duration 0 outlives both.
  RunFor(9.8f);
  EXPECT_EQ(On("late").size(), 1u);
  RunFor(0.4f);
  EXPECT_TRUE(On("late").empty()) << "ended 10 s later";
  EXPECT_EQ(On("early").size(), 1u) << "duration 0 lasts";
}

TEST_F(CampEffectTest, OnlyTheCampsFirstAgentAboutToTakeAFatalDamageGetsItsEffects) {
  MakePve();
  world->StartWorld();
  AgentEntity* first = Make(1);
  AgentEntity* second = Make(1);
  AgentEntity* other = Make(2);
  CampEffect* camp = world->gameLevel()->GetCampEffect(1);
  camp->AddFirstGetFatalHurtCampEffect(Mark("fatal"));
  Hit(other, 500.0f, nullptr);
  EXPECT_EQ(camp->firstAgentGetFatalHurt, 0u) << "another camp's";
  // Both agents take the same fatal damage in turn. The first one's id is stored, and that stored
  // id keeps the second from being marked.
  Hit(first, 500.0f, nullptr);
  Hit(second, 500.0f, nullptr);
  EXPECT_EQ(camp->firstAgentGetFatalHurt, first->entityId());
  EXPECT_EQ(On("fatal"), Ids({first}));
  camp->AddFirstGetFatalHurtCampEffect(Mark("later"));
  EXPECT_EQ(camp->firstGetFatalHurtEffects.size(), 1u) << "nothing is filed once it has happened";
}

TEST_F(CampEffectTest, OnlyTheCampsFirstUltimateReleaserGetsItsEffects) {
  PVELevelConfig endless;
  endless.endless = true;
  MakePve(endless);
  world->StartWorld();
  AgentEntity* first = Make(1);
  AgentEntity* second = Make(1);
  AgentEntity* enemy = Make(2);
  CampEffect* camp = world->gameLevel()->GetCampEffect(1);
  camp->AddFirstRealeseUltimateAbilityCampEffect(Mark("ultimate"));
  // Announces a release by dispatching the event itself, so no cast has to succeed. The ability is
  // really learned, because the event carries a pointer to it.
  auto release = [&](AgentEntity* agent, ReleasableAbilityType type) {
    auto config = std::make_shared<ReleasableAbilityConfigAsset>();
    config->abilityType = type;
    ReleasableAbility* ability = agent->abilityManager()->LearnReleasableAbility(config);
    // A failed ASSERT returns from the lambda only, not from the test, and it needs the lambda to
    // return void.
    ASSERT_NE(ability, nullptr);
    world->worldEventManager().DispatchAgentEvent(agent, AgentEvent::ReleseAbility, ReleasableAbilityEvent{ability, {}});
    Tick();
  };
  release(first, ReleasableAbilityType::Little);
  release(enemy, ReleasableAbilityType::Ultimate);
  EXPECT_EQ(camp->firstAgentRealeseUltimateAbility, 0u) << "another kind, another camp";
  // The order of release decides, not the order of creation: the second agent releases its
  // ultimate first and keeps the place when the other follows.
  release(second, ReleasableAbilityType::Ultimate);
  release(first, ReleasableAbilityType::Ultimate);
  EXPECT_EQ(camp->firstAgentRealeseUltimateAbility, second->entityId());
  EXPECT_EQ(On("ultimate"), Ids({second}));
}

TEST_F(CampEffectTest, AbilitiesRunInAChildOfTheCampContextWithTheReleaseData) {
  MakePve();
  AgentEntity* target = Make(2);
  CampEffect camp(world, 1);
  struct Seen {
    bool ran = false;
    GameEntity* currentTarget = nullptr;
    ReleaseAbilityContext release;
    GameEntity* host = nullptr;
  } seen;
  auto action = std::make_shared<CallAction>();
  // Copies out what the context holds while the action runs, since the checks come after the
  // release has returned.
  action->run = [&](InvokeContext& c) {
    seen.ran = true;
    seen.currentTarget = c.currentTarget();
    seen.host = c.hostEntity();
    c.GetData(seen.release);
  };
  auto set = std::make_shared<ActionSetConfig>();
  set->actionList.emplace_back(action);
  // AddAbility returns the index to release by. A null set still takes index 1, so the numbering
  // follows the calls one for one, and releasing that index runs nothing.
  EXPECT_EQ(camp.AddAbility(set), 0);
  EXPECT_EQ(camp.AddAbility(nullptr), 1);

  struct Case {
    std::int32_t index;
    std::uint32_t target;
    bool runs;
    GameEntity* currentTarget;
  };
  // The first three cases run nothing: past the end, negative, and the null entry. With index 0
  // the action always runs; target 0 and the unknown id 9999 give no current target, yet the
  // argument keeps the raw id.
  for (const Case c : {Case{2, 0, false, nullptr}, Case{-1, 0, false, nullptr}, Case{1, 0, false, nullptr},
                       Case{0, 0, true, nullptr}, Case{0, target->entityId(), true, target},
                       Case{0, 9999, true, nullptr}}) {
    // Cleared for each case, or a case that should run nothing would still see the previous run.
    seen = {};
    ReleaseAbilityArg arg;
    arg.target = c.target;
    arg.radis = 2.5f;
    camp.ReleseAbility(c.index, arg);
    EXPECT_EQ(seen.ran, c.runs) << "index " << c.index;
    if (!c.runs) continue;
    EXPECT_EQ(seen.currentTarget, c.currentTarget) << "target " << c.target;
    EXPECT_EQ(seen.release.target.Get(), c.currentTarget);
    EXPECT_EQ(seen.release.arg.target, c.target);
    EXPECT_EQ(seen.release.arg.radis, 2.5f);
    EXPECT_EQ(seen.host, camp.campEntity());
  }
  // The target was set on the child context only. Left on the camp's own context, it would leak
  // into the next release.
  EXPECT_EQ(camp.invokeContext().currentTarget(), nullptr) << "the camp's own context is untouched";
}

TEST_F(CampEffectTest, RegistryKeepsInsertionOrderAndNeverDropsAnAgent) {
  MakePve();
  AgentEntity* a = Make(1);
  Make(2);
  AgentEntity* b = Make(1);
  Join();
  CampEffect camp(world, 1);
  EXPECT_EQ(Registry(camp), Ids({a, b}));
  AgentEntity* c = Make(1);
  // The id is read before the agent is disposed, as the agent must not be used afterwards.
  const std::uint32_t bId = b->entityId();
  b->DisposeEntity();
  // The destroyed agent keeps its key and place, so code that walks the registry has to pass each
  // entry through LiveAgent and expect null.
  EXPECT_EQ(Registry(camp), (std::vector<std::uint32_t>{a->entityId(), bId, c->entityId()}));
  EXPECT_EQ(CampEffect::LiveAgent(camp.GetAgentEntities().Get(bId)), nullptr) << "a destroyed agent reads as absent";
}

TEST_F(CampEffectTest, CampZeroLiftsTheViewOfItsRegisteredAgentsOnceAtTheFirstDamage) {
  MakePve();
  world->StartWorld();
  AgentEntity* mine = Make(0);
  AgentEntity* theirs = Make(1);
  Join();
  CampEffect* zero = world->gameLevel()->GetCampEffect(0);
  ASSERT_NE(zero, nullptr);
  // Inside another broadcast of the world agent bus, so that the damage made
  // and the damage taken both arrive before the subscriptions go.
  world->worldEventManager().agentEventBroadcaster.AddEventCallback<KillAgentEvent>(
      fw::EventBroadcasterWithArg<AgentEntity>::EventCallback<KillAgentEvent>::Keyed(
          {this, 1}, [&](const KillAgentEvent&, const AgentEntity&) { Hit(theirs, 5.0f, mine); }));
  // The kill event is only a carrier: its handler deals 5 damage from camp 0's agent to camp 1's
  // while the bus is still broadcasting.
  world->worldEventManager().DispatchAgentEvent(mine, KillAgentEvent{});
  // The field is a number, so 1 shows a single lift although two damage events arrive. A second
  // lift would read 2.
  EXPECT_EQ(mine->infiniteViewDistance, 1);
  EXPECT_EQ(theirs->infiniteViewDistance, 0) << "camp 1 never lifts";
  // Made after the lift, this agent stays at 0 through both later hits: the lift covers the agents
  // registered at that moment and is not repeated.
  AgentEntity* late = Make(0);
  Hit(mine, 5.0f, theirs);
  Hit(theirs, 5.0f, mine);
  EXPECT_EQ(mine->infiniteViewDistance, 1);
  EXPECT_EQ(late->infiniteViewDistance, 0);
}

TEST_F(CampEffectTest, CampMadeWithoutAWorldStaysInertInALaterWorld) {
  // The capture has to be in place before the camp is built, because the message is logged by the
  // constructor.
  platform::engine::LogCapture capture;
  CampEffect camp(world, 1);
  EXPECT_EQ(camp.campEntity(), nullptr);
  MakePve();
  world->StartWorld();
  AgentEntity* agent = Make(1);
  Make(2);
  Join();
  camp.AddSelfCampEffect(Mark("self"));
  camp.AddEnemyCampEffect(Mark("enemy"));
  camp.AddStartGameCampEffect(Mark("start"), 0.0f);
  camp.AddFirstGetFatalHurtCampEffect(Mark("fatal"));
  // The inert camp answers -1, which cannot be confused with 0, the first real index.
  EXPECT_EQ(camp.AddAbility(std::make_shared<ActionSetConfig>()), -1);
  camp.ReleseAbility(0, {});
  Hit(agent, 500.0f, nullptr);
  for (const char* name : {"self", "enemy", "start", "fatal"}) EXPECT_TRUE(On(name).empty()) << name;
  EXPECT_EQ(camp.GetAgentEntities().Count(), 0);
  EXPECT_TRUE(camp.selfEffect.empty());
  bool logged = false;
  for (const auto& e : capture.Entries()) logged |= e.message == "Add camp but GameWorld is nil";
  EXPECT_TRUE(logged);
}

TEST_F(CampEffectTest, WorldFilesAuthoredCampEffectsByTypeAndNeedsALevel) {
  auto config = std::make_shared<CampEffectConfig>();
  // Mark returns a pointer to a const config while the asset reference takes a non-const one,
  // hence the cast.
  config->effect = fw::AssetRef<EntityEffectConfig>(std::const_pointer_cast<EntityEffectConfig>(Mark("own")));
  {
    platform::engine::LogCapture capture;
    GameWorld* bare = MakeWorld();
    config->cmapEffectType = CmapEffectType::SefCampEffect;
    bare->AddCampEffect(3, *config);
    bool logged = false;
    for (const auto& e : capture.Entries()) logged |= e.type == platform::engine::LogType::Error;
    EXPECT_TRUE(logged) << "no level: an error entry";
    // Ends the world without a level before MakePve makes the one used below.
    GameWorld::DestroyCurrentWorld();
  }
  PVELevel* level = MakePve();
  const std::vector<std::pair<CmapEffectType, std::function<std::size_t(const CampEffect&)>>> cases = {
      {CmapEffectType::GameStarEffect, [](const CampEffect& c) { return c.startEffects.size(); }},
      {CmapEffectType::SefCampEffect, [](const CampEffect& c) { return c.selfEffect.size(); }},
      {CmapEffectType::EnemyCampEffect, [](const CampEffect& c) { return c.enemyEffect.size(); }},
      {CmapEffectType::FirstRealeseUltimateAbilityEffect,
       [](const CampEffect& c) { return c.firstRealeseUltimateAbilityEffects.size(); }},
      {CmapEffectType::FirstGetFatalHurtEffect, [](const CampEffect& c) { return c.firstGetFatalHurtEffects.size(); }},
  };
  // The same camp is filled row by row and earlier entries stay. If a type were also filed in the
  // list of a later row, that list would hold 2 instead of 1.
  for (const auto& [type, filed] : cases) {
    config->cmapEffectType = type;
    world->AddCampEffect(3, *config);
    const CampEffect* camp = level->GetCampEffect(3);
    ASSERT_NE(camp, nullptr) << "an unknown camp is added";
    EXPECT_EQ(filed(*camp), 1u) << static_cast<int>(type);
  }
  // 9 lies outside the types 0 to 4. It must be ignored, and the level still has the single camp 3
  // that the first row added.
  config->cmapEffectType = static_cast<CmapEffectType>(9);
  world->AddCampEffect(3, *config);
  EXPECT_EQ(level->campEffects().size(), 1u);
}

TEST_F(CampEffectTest, PropertiesActionAddsEachConstantChangeToTheCurrentTarget) {
  MakePve();
  AgentEntity* agent = Make(1);
  std::vector<AddPropertyArg> changes(2);
  changes[0].propertyType = AgentPropertyType::Attack;
  changes[0].value = 12.5f;
  changes[1].propertyType = AgentPropertyType::Defense;
  changes[1].calcType = PropertyCalcType::Percentage;
  changes[1].value = 3.0f;
  // The starting values are read first, so the checks depend on the change and not on the agent's
  // base properties.
  const float attack = agent->fightProperty().GetProperty(AgentPropertyType::Attack, 0.0f);
  const float defense = agent->fightProperty().GetProperty(AgentPropertyType::Defense, 0.0f);
  RunableActionList list = CampEffect::AddPropertiesActionList(changes);
  InvokeContext context;
  // Without a current target the run changes nothing. The same list then runs again with the agent
  // as its target, so a run must not use the list up.
  list.RunActions(context);
  EXPECT_EQ(agent->fightProperty().GetProperty(AgentPropertyType::Attack, 0.0f), attack) << "no current target";
  list.RunActions(context, agent);
  EXPECT_EQ(agent->fightProperty().GetProperty(AgentPropertyType::Attack, 0.0f), attack + 12.5f);
  EXPECT_EQ(agent->fightProperty().GetProperty(AgentPropertyType::Defense, 0.0f), defense + 3.0f);
}

TEST_F(CampEffectTest, CumulativeDamageFromGameStartAddsThePropertiesToTheAgentWhoseDamageCrossedTheTotal) {
  PVELevelConfig endless;
  endless.endless = true;
  MakePve(endless);
  AgentEntity* a = Make(1);
  AgentEntity* b = Make(1);
  AgentEntity* enemy = Make(2);
  Join();
  CampEffect camp(world, 1);
  std::vector<AddPropertyArg> changes(2);
  changes[0].propertyType = AgentPropertyType::Attack;
  changes[0].value = 5.0f;
  changes[1].propertyType = AgentPropertyType::Defense;
  changes[1].value = 2.0f;
  camp.CreatCumulativeCampDamageToAddPropertiesEffect(0, changes);
  camp.CreatCumulativeCampDamageToAddPropertiesEffect(100, {});
  EXPECT_TRUE(camp.startEffects.empty()) << "no total, no changes: nothing filed";
  camp.CreatCumulativeCampDamageToAddPropertiesEffect(100, changes);
  ASSERT_EQ(camp.startEffects.size(), 1u);
  const auto attack = [](AgentEntity* agent) { return agent->fightProperty().GetProperty(AgentPropertyType::Attack, 0.0f); };
  const auto defense = [](AgentEntity* agent) {
    return agent->fightProperty().GetProperty(AgentPropertyType::Defense, 0.0f);
  };
  const float before = attack(b);
  // Only damage taken by camp 1 after the start counts. The 50 here and the enemy's 90 are left
  // out; 60 on a and 40 on b make exactly 100, and b, whose hit reached the total, gets the
  // changes. Had the first 50 counted, a would have crossed at 110.
  Hit(a, 50.0f, enemy);
  world->StartWorld();
  Hit(a, 60.0f, enemy);
  Hit(enemy, 90.0f, a);
  EXPECT_EQ(attack(a), before) << "damage before the start and another camp's damage do not count";
  Hit(b, 40.0f, enemy);
  EXPECT_EQ(attack(b), before + 5.0f);
  EXPECT_EQ(defense(b), 2.0f);
  EXPECT_EQ(attack(a), before);
  // Another 60 follows for the camp, but the total has been paid out and neither agent gains
  // again.
  Hit(a, 30.0f, enemy);
  Hit(b, 30.0f, enemy);
  EXPECT_EQ(attack(b), before + 5.0f) << "once only";
  EXPECT_EQ(attack(a), before);
}

TEST_F(CampEffectTest, ScriptsFileCampDamagePropertiesAndAbilitiesFromLoadedActionAssets) {
  // The record of actions that ran is shared between tests, so it is emptied first.
  Seen().clear();
  MakePve();
  AgentEntity* a = Make(1);
  Join();
  // The process id keeps test processes that run side by side out of each other's directory.
  const auto root = std::filesystem::temp_directory_path() / ("camp_ability_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Assets");
  // The temporary stream closes at the end of its statement, so each file is complete on disk
  // before the catalog opens the directory.
  std::ofstream(root / "Assets/CampAbility.json") << R"({"data": {"$type": "GameLogic.RunableActionAsset",
      "action": {"actionList": [{"$type": "ActionTest.RecordingAction", "name": "ability"}]}}})";
  std::ofstream(root / "catalog.json") << R"({"assets": [{"address": "Assets/CampAbility.json"}]})";
  platform::content::Catalog::Instance().Open(root);
  auto env = Scripts();
  // The camp needs the world made above. One change object is listed twice and both entries count.
  // The load callback sets the global index, which the next script reads.
  auto ran = env->DoString(R"(
    camp = GameLogic.CampEffect.New(1)
    local change = GameLogic.AddPropertyArg.New()
    change.propertyType = GameLogic.AgentPropertyType.Attack
    change.value = 5
    camp:CreatCumulativeCampDamageToAddPropertiesEffect(100, nil)
    camp:CreatCumulativeCampDamageToAddPropertiesEffect(100, {})
    camp:CreatCumulativeCampDamageToAddPropertiesEffect(100, {change, change})
    GameLogic.ConfigManager.LoadConfig("Assets/CampAbility.json", function(asset)
      index = camp:AddAbility(asset)
    end)
  )", "camp");
  ASSERT_TRUE(ran.ok()) << ran.error().message;
  // The load completes here and runs the callback; without this tick the index would still be nil.
  platform::content::Catalog::Instance().Tick();
  // Ability indices start at 0 in scripts too, unlike Lua's own lists, and nil takes the next
  // index just as null does in C++.
  auto released = env->DoString(R"(
    assert(index == 0, tostring(index))
    assert(camp:AddAbility(nil) == 1)
    camp:ReleseAbility(index, GameLogic.ReleaseAbilityArg.New())
  )", "release");
  EXPECT_TRUE(released.ok()) << released.error().message;
  EXPECT_EQ(SeenNames(), std::vector<std::string>{"ability"});
  // The script's global keeps the camp reachable while C++ works with this raw pointer.
  auto* camp = env->GetGlobal<CampEffect*>("camp").value();
  ASSERT_NE(camp, nullptr);
  ASSERT_EQ(camp->startEffects.size(), 1u) << "nil and an empty list file nothing";
  world->StartWorld();
  const float attack = a->fightProperty().GetProperty(AgentPropertyType::Attack, 0.0f);
  // A single hit of 100 reaches the total, and the two entries of 5 add up to 10.
  Hit(a, 100.0f, nullptr);
  EXPECT_EQ(a->fightProperty().GetProperty(AgentPropertyType::Attack, 0.0f), attack + 10.0f) << "both, by index";
  std::filesystem::remove_all(root);
}

TEST_F(CampEffectTest, AuthoredCampEffectReadsItsTypeDurationAndEffect) {
  RegisterBattleConfigClasses();
  std::vector<std::string> errors;
  auto config = fw::AssetReader::Read<GameConfigAsset>("camp.json", R"({
    "$type": "GameLogic.CampEffectConfig", "cmapEffectType": 0, "effectDuration": 12.5,
    "effect": {"$type": "GameLogic.EntityEffectConfig", "sameHostSuperposition": 1}})", &errors);
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  ASSERT_TRUE(errors.empty()) << errors.front();
  // The asset is read through the base type, so this cast checks that "$type" chose the class.
  auto camp = std::dynamic_pointer_cast<CampEffectConfig>(config);
  ASSERT_NE(camp, nullptr);
  EXPECT_EQ(camp->cmapEffectType, CmapEffectType::GameStarEffect);
  EXPECT_EQ(camp->effectDuration, 12.5f);
  ASSERT_TRUE(camp->effect);
  EXPECT_EQ(camp->effect->sameHostSuperposition, EffectSuperposition::Conflict);
}

TEST_F(CampEffectTest, ScriptsReadTheCampAndItsAgentsAndFileEffectsThroughTheWorld) {
  MakePve();
  AgentEntity* a = Make(1);
  AgentEntity* b = Make(1);
  Make(2);
  Join();
  auto env = Scripts();
  auto config = std::make_shared<CampEffectConfig>();
  config->cmapEffectType = CmapEffectType::SefCampEffect;
  config->effect = fw::AssetRef<EntityEffectConfig>(std::const_pointer_cast<EntityEffectConfig>(Mark("own")));
  ASSERT_TRUE(env->SetGlobal("config", fw::AssetRef<CampEffectConfig>(config)).ok());
  // The enum numbers are pinned because assets store them as integers. The pcall must fail, since
  // writing the gold has to raise an error, and releasing index 0 on a camp with no abilities must
  // not. The ids variable is global so that the next script can read it.
  auto ran = env->DoString(R"(
    local T = GameLogic.CmapEffectType
    assert(T.GameStarEffect == 0 and T.SefCampEffect == 1 and T.EnemyCampEffect == 2)
    assert(T.FirstRealeseUltimateAbilityEffect == 3 and T.FirstGetFatalHurtEffect == 4)
    GameLogic.GameWorld.AddCampEffect(1, config)
    camp = GameLogic.CampEffect.New(1)
    local agents = camp:GetAgentEntities()
    ids = {}
    for i = 1, #agents do ids[i] = agents[i].entityId end
    assert(camp.firstAgentGetFatalHurt == 0 and camp.firstAgentRealeseUltimateAbility == 0)
    assert(not pcall(function() camp.currentGold = 5 end), "read-only")
    local arg = GameLogic.ReleaseAbilityArg.New()
    camp:ReleseAbility(0, arg)
  )", "test");
  ASSERT_TRUE(ran.ok()) << ran.error().message;
  EXPECT_EQ(On("own"), Ids({a, b}));
  // The entity ids are known only at run time, so they are written into the script text. Lua
  // counts from 1, and the order must match that of creation.
  auto first = env->DoString("assert(ids[1] == " + std::to_string(a->entityId()) + " and ids[2] == " +
                                 std::to_string(b->entityId()) + " and #ids == 2)",
                             "ids");
  EXPECT_TRUE(first.ok()) << first.error().message;
}

}  // namespace
}  // namespace GameLogic::test
