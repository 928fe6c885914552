/*
 * Tests the agent as a whole: how it is built from a config, how its HP, mana, flags and counters
 * change, how it dies, and how the manager finds and walks agents. Make creates an agent, Join
 * brings it into the world's lists, and Tick or RunSeconds lets time pass. Writes to HP, mana and
 * flags show at once, while the death check and recovery wait for a tick, so several tests look on
 * both sides of one. Two tests hold walks over blocks of four agents against slower ones that must
 * meet the same agents in the same order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "battle/agents/AbilityManager.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/agents/AgentAI.h"
#include "battle/agents/ReleaseAbilityBehavior.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/TimeLineDirectorBehavior.h"
#include "battle/agents/ArmorBehavior.h"
#include "battle/agents/AttackBehavior.h"
#include "battle/world/AgentEventBehavior.h"
#include "battle/world/CollisionBehavior.h"
#include "battle/world/GameEntityState.h"
#include "battle/agents/AgentEntity.h"
#include "battle/world/GameWorldEventManager.h"
#include "platform/engine/Debug.h"

namespace GameLogic::test {
namespace {

using platform::engine::LogCapture;
using platform::engine::LogType;
using T = AgentPropertyType;
using F = AgentFlagState;

// Only errors count, so the same text logged at another level is not found. The text may stand
// anywhere in the message.
bool Logged(const LogCapture& capture, const std::string& text) {
  for (const auto& e : capture.Entries()) {
    if (e.type == LogType::Error && e.message.find(text) != std::string::npos) return true;
  }
  return false;
}

class AgentTest : public AgentFixture {};

TEST_F(AgentTest, MaxHpChangesKeepTheHpFraction) {
  struct Case {
    float maxHp, hp, newMaxHp;
    std::int32_t expected;
  };
  const Case cases[] = {
      {100, 50, 200, 100},  // raised: the fraction stays
      {100, 50, 0, 0},      // lowered to 0: HP 0
      {100, 50, -5, 0},     // below 0 too
      {100, 33, 50, 16},    // the product is truncated
  };
  for (const Case& c : cases) {
    AgentEntity* agent = Make(1, {}, Config(c.maxHp));
    agent->damageBahavior()->SetHp(static_cast<std::int32_t>(c.hp));
    // HP must follow inside this call, since no tick runs. The old fraction times the new maximum
    // gives 50 / 100 * 200 = 100, and 33 / 100 * 50 = 16.5 is stored as 16.
    agent->fightProperty().SetProperty(T::MaxHp, c.newMaxHp);
    EXPECT_EQ(agent->damageBahavior()->hp, c.expected) << c.maxHp << " -> " << c.newMaxHp;
  }
}

TEST_F(AgentTest, WithoutMaxHpHpIsZeroAndTheDeathCheckSparesIt) {
  AgentEntity* agent = Make(1, {}, Config(0.0f));
  Join();
  EXPECT_EQ(agent->agentState()->GetHp(), 0);
  EXPECT_EQ(agent->GetMaxHp(false), 0);
  // Passing true gives 1 where the real maximum is 0, so the result can still be used as a
  // divisor.
  EXPECT_EQ(agent->GetMaxHp(true), 1);
  // HP is 0 during this pass, but with a maximum of 0 that does not count as a death.
  Tick();
  EXPECT_FALSE(agent->IsDead());
  // MaxHp raised from 0 keeps HP 0 (HP / 0 reads as HP itself), so the check kills.
  agent->fightProperty().SetProperty(T::MaxHp, 100.0f);
  EXPECT_EQ(agent->agentState()->GetHp(), 0);
  Tick();
  EXPECT_TRUE(agent->IsDead());
}

// The death check sleeps while HP is above 0: each way HP can reach 0 must
// still end in a death at the late pass that would have found it.
TEST_F(AgentTest, TheDeathCheckFindsHpRunOutAfterQuietPasses) {
  AgentEntity* agent = Make(1, {}, Config(100.0f));
  AgentEntity* immune = Make(1, {}, Config(100.0f));
  Join();
  // A second with HP above 0 puts the check to sleep, so everything below depends on it being
  // woken.
  RunSeconds(1);
  // HP to 0 and back above it before the pass: no death.
  agent->damageBahavior()->SetHp(0);
  agent->damageBahavior()->SetHp(5);
  // The drop to 0 called for a check, but the pass has to go by the HP it finds, which is 5 again.
  Tick();
  EXPECT_FALSE(agent->IsDead());
  agent->damageBahavior()->LoseHp(1000);
  EXPECT_FALSE(agent->IsDead()) << "not before the late pass";
  Tick();
  EXPECT_TRUE(agent->IsDead());
  // Held at 0 by DieImmune for several passes, then dead in the pass after the flag goes.
  immune->agentState()->AddFlagState(F::DieImmune);
  immune->damageBahavior()->LoseHp(1000);
  // HP does not change during these passes, so nothing new would wake the check. It has to keep
  // looking for as long as the agent stands at 0 and is held alive by the flag.
  for (int i = 0; i < 4; ++i) Tick();
  EXPECT_FALSE(immune->IsDead());
  immune->agentState()->RemoveFlagState(F::DieImmune);
  EXPECT_FALSE(immune->IsDead());
  Tick();
  EXPECT_TRUE(immune->IsDead());
}

TEST_F(AgentTest, PartsComeInTheFixedOrderAndStartFromTheConfig) {
  auto config = Config(120.0f);
  // Gives a starting mana of 50, not 50.9: the fraction is cut off.
  config->SetProperty(T::MaxMp, 50.9f);
  config->bodySizeScale = 0.0f;
  AgentEntity* agent = Make(2, {1.0f, 2.0f}, config);
  ASSERT_NE(agent, nullptr);
  std::vector<EntityBehavior*> parts;
  // Both the count and each position are fixed below. A part added in the middle shifts every
  // index after it.
  agent->GetBehaviors(parts, false);
  ASSERT_EQ(parts.size(), 12u);
  EXPECT_NE(dynamic_cast<GameEntityState*>(parts[0]), nullptr);
  EXPECT_EQ(parts[1], agent->agentEvent());
  EXPECT_NE(dynamic_cast<CollisionBehavior*>(parts[2]), nullptr);
  EXPECT_EQ(parts[3], agent->agentState());
  EXPECT_EQ(parts[4], agent->timeLineBehavior());
  EXPECT_EQ(parts[5], agent->attackBehavior());
  EXPECT_EQ(parts[6], agent->damageBahavior());
  EXPECT_EQ(parts[7], agent->armorBehavior());
  EXPECT_EQ(parts[8], agent->abilityManager());
  EXPECT_EQ(parts[9], agent->timelineDirector());
  EXPECT_EQ(parts[10], agent->agentAI());
  EXPECT_EQ(parts[11], agent->movementControl());
  // This one is not among the twelve parts listed above, so it is checked separately for its link
  // back to the agent.
  ASSERT_NE(agent->releaseAbilityBehavior(), nullptr);
  EXPECT_EQ(agent->releaseAbilityBehavior()->hostAgent(), agent);
  EXPECT_EQ(agent->radius, 0.5f);  // scale 0 counts as 1
  EXPECT_EQ(agent->entityTag, GameEntityTag::Agent);
  EXPECT_EQ(agent->entityState()->camp, 2);
  EXPECT_EQ(agent->damageBahavior()->hp, 120);
  EXPECT_EQ(agent->agentState()->mp, 50.0f);
  EXPECT_TRUE(agent->limitiedRotaion());
  EXPECT_EQ(agent->agentContext().hostAgent(), agent);
  EXPECT_EQ(agent->GetArmCategory().weaponType, WeaponType::Sword);
}

TEST_F(AgentTest, AnAgentPartOnAnotherEntityRefusesAndGoes) {
  LogCapture capture;
  GameEntity* plain = world->entityManager()->CreateEntity("plain");
  // The call still returns the part, though it has already been destroyed and GetBehavior no
  // longer finds it. A result that is not null therefore does not prove that the part was
  // accepted.
  AgentStateBehavior* part = plain->AddBehavior<AgentStateBehavior>();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->hostAgent(), nullptr);
  EXPECT_TRUE(part->destroied());
  // The message is built from the id of the entity that was refused and the full type name of the
  // part.
  EXPECT_TRUE(Logged(capture, "Add a AgentBehavior to a not agent " + std::to_string(plain->entityId()) +
                                  " GameLogic.AgentStateBehavior"));
  EXPECT_EQ(plain->GetBehavior<AgentStateBehavior>(), nullptr);
}

TEST_F(AgentTest, ConfigWithoutCharacterIsRefusedBeforeAnyEntityIsMade) {
  LogCapture capture;
  const std::size_t before = world->entityManager()->EntityCount();
  auto config = Config();
  config->characterConfig.reset();
  CreateAgentArg arg;
  EXPECT_EQ(agents->CreateAgent(arg, config), nullptr);
  // The typed empty pointer selects the overload that takes a config rather than the one that
  // takes an npc id.
  EXPECT_EQ(agents->CreateAgent(arg, std::shared_ptr<AgentConfig>()), nullptr);
  // Joining before the second count would bring a half-made entity into the lists, so one left
  // waiting could not go unnoticed.
  Join();
  EXPECT_EQ(world->entityManager()->EntityCount(), before);
  EXPECT_TRUE(Logged(capture, "CreateAgent Arg Error GameWorld EntityManager AgentConfig without characterConfig"));
  EXPECT_TRUE(Logged(capture, "CreateAgent Arg Error GameWorld EntityManager null"));
}

TEST_F(AgentTest, NpcIdCreationGoesThroughTheDelegate) {
  CreateAgentArg arg;
  // Without a delegate there is nobody to turn the id into a config, so creation fails just as it
  // does for an unknown id.
  EXPECT_EQ(agents->CreateAgent(arg, 5), nullptr);
  // Id 6 gets no config and so no agent. Id 5 gets a MaxHp of 5 * 10 = 50, which shows below that
  // the id really reached the delegate.
  agents->GetAgentConfigWithNpcIdDelegate = [this](std::int32_t id) {
    return id == 5 ? Config(static_cast<float>(id * 10)) : nullptr;
  };
  EXPECT_EQ(agents->CreateAgent(arg, 6), nullptr);
  AgentEntity* agent = agents->CreateAgent(arg, 5);
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(agent->GetMaxHp(false), 50);
}

TEST_F(AgentTest, FlagCountsSendRecordsOnlyOnTheirEdges) {
  AgentEntity* agent = Make();
  std::vector<std::string> seen;
  agent->agentEventBroadcaster().AddEventCallback<ActiveAgentFlagStateEvent>(
      fw::Delegate<void(const ActiveAgentFlagStateEvent&)>::Keyed(
          {this, 1}, [&](const ActiveAgentFlagStateEvent& e) { seen.push_back("on " + std::string(FlagStateName(e.agentFlagState))); }));
  agent->agentEventBroadcaster().AddEventCallback<DisactiveAgentFlagState>(
      fw::Delegate<void(const DisactiveAgentFlagState&)>::Keyed(
          {this, 2}, [&](const DisactiveAgentFlagState& e) { seen.push_back("off " + std::string(FlagStateName(e.agentFlagState))); }));
  AgentStateBehavior& state = *agent->agentState();
  struct Step {
    bool add;
    F flag;
    bool changed;
    std::int32_t count;
    bool active;
  };
  // A flag is active while its count is above 0, and a call reports a change only when it crosses
  // between 0 and 1. Confusion ends with an extra removal, which leaves -1. The next add brings it
  // to 0 and is silent, and only the one after that turns it on.
  const Step steps[] = {
      {true, F::Invincible, true, 1, true},     {true, F::Invincible, false, 2, true},
      {false, F::Invincible, false, 1, true},   {false, F::Invincible, true, 0, false},
      {false, F::Confusion, false, 0, false},   // never added: no entry, nothing stored
      {true, F::Confusion, true, 1, true},      {false, F::Confusion, true, 0, false},
      {false, F::Confusion, false, -1, false},  // removed once more than added
      {true, F::Confusion, false, 0, false},    {true, F::Confusion, true, 1, true},
  };
  for (const Step& s : steps) {
    const bool changed = s.add ? state.AddFlagState(s.flag) : state.RemoveFlagState(s.flag);
    EXPECT_EQ(changed, s.changed) << FlagStateName(s.flag);
    const auto it = state.flagStates.find(s.flag);
    // A missing entry reads as 0. Had the removal of a flag that was never added stored -1, it
    // would show here.
    EXPECT_EQ(it == state.flagStates.end() ? 0 : it->second, s.count);
    EXPECT_EQ(state.CheackFlagState(s.flag), s.active);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"on Invincible", "off Invincible", "on Confusion", "off Confusion",
                                            "on Confusion"}));
}

// Checks read a packed mask of the members and the map for other values: one
// flag on at a time shows as on for itself alone.
TEST_F(AgentTest, EachFlagShowsOnlyItselfAndValuesNamingNoMemberCountToo) {
  AgentEntity* agent = Make();
  AgentStateBehavior& state = *agent->agentState();
  std::vector<F> flags;
  for (const auto& [name, flag] : FlagStateMembers()) flags.push_back(flag);
  // In a member's range and outside every range.
  for (const std::int32_t value : {3, 16, 99, 108, 200, 206, -1, 1000}) flags.push_back(static_cast<F>(value));
  // Every value is tried against all the others and then removed, so each round starts with
  // nothing on. Two values sharing one bit would show up as a second flag being on.
  for (const F on : flags) {
    SCOPED_TRACE(static_cast<std::int32_t>(on));
    state.AddFlagState(on);
    for (const F other : flags) EXPECT_EQ(state.CheackFlagState(other), other == on) << static_cast<std::int32_t>(other);
    state.RemoveFlagState(on);
    EXPECT_FALSE(state.CheackFlagState(on));
  }
}

TEST_F(AgentTest, ManaMovesWithinItsBoundsAndTellsOnlyChanges) {
  auto config = Config();
  config->SetProperty(T::MaxMp, 100.0f);
  AgentEntity* agent = Make(1, {}, config);
  int told = 0;
  agent->agentEventBroadcaster().AddEventCallback<ManaChangeEvent>(
      fw::Delegate<void(const ManaChangeEvent&)>::Keyed({this, 1}, [&](const ManaChangeEvent&) { ++told; }));
  AgentStateBehavior& state = *agent->agentState();
  // Four calls change the value: to 98, to 100 because 103 is over the maximum, to 4, and to 0
  // because -6 is under the minimum. The three calls that follow find the mana at 0 and leave it
  // there, so they send no record.
  state.SetMp(98.0f);
  state.AddMp(5.0f);
  EXPECT_EQ(state.mp, 100.0f);
  state.SetMp(4.0f);
  state.ReduceMp(10.0f);
  EXPECT_EQ(state.mp, 0.0f);
  state.AddMp(-3.0f);
  state.ReduceMp(0.0f);
  state.SetMp(0.0f);
  EXPECT_EQ(told, 4);
  EXPECT_EQ(state.GetMpPercent(), 0.0f);
}

TEST_F(AgentTest, HpAndManaRecoverOncePerSecond) {
  auto config = Config();
  // Recovery adds 2.2 to 95, and the 97.2 comes out as 98, so a fraction is rounded up. The next
  // run would pass 100 and stops at the maximum.
  config->SetProperty(T::HpRecover, 2.2f);
  config->SetProperty(T::MaxMp, 10.0f);
  config->SetProperty(T::MpRecover, 4.0f);
  AgentEntity* agent = Make(1, {}, config);
  agent->damageBahavior()->SetHp(95);
  agent->agentState()->SetMp(0.0f);
  Join();
  Tick();  // the first run is due at once
  EXPECT_EQ(agent->agentState()->GetHp(), 98);
  EXPECT_EQ(agent->agentState()->mp, 4.0f);
  // Mana climbs by 4 each second: 4, then 8, then 10, because 12 would exceed MaxMp.
  RunSeconds(1);
  EXPECT_EQ(agent->agentState()->GetHp(), 100);
  EXPECT_EQ(agent->agentState()->mp, 8.0f);
  RunSeconds(1);
  EXPECT_EQ(agent->agentState()->mp, 10.0f);
}

TEST_F(AgentTest, CountersClampAtZeroAndAtTheirMaximum) {
  AgentStateBehavior& state = *Make()->agentState();
  // The third argument is the upper limit, so 5 is cut to 3. A limit of 0 means there is none,
  // which is why 7 is kept further down.
  state.AddCounter("hits", 5, 3);
  EXPECT_EQ(state.GetCounter("hits"), 3);
  // 3 - 10 would be -7, and adding does not take a counter below 0.
  state.AddCounter("hits", -10, 0);
  EXPECT_EQ(state.GetCounter("hits"), 0);
  state.AddCounter("hits", 7, 0);
  EXPECT_EQ(state.GetCounter("hits"), 7);
  // Setting writes the value as given. The lower bound belongs to AddCounter, so a counter can be
  // made negative this way.
  state.SetCounter("hits", -4);
  EXPECT_EQ(state.GetCounter("hits"), -4);
  EXPECT_EQ(state.GetCounter("missing"), 0);
}

TEST_F(AgentTest, DeathSendsTheDieRecordAndTheKillRecordOnTheKiller) {
  AgentEntity* victim = Make(1);
  AgentEntity* killer = Make(2);
  Join();
  std::vector<std::string> seen;
  // Both listeners register with Syn and are called as the records are sent. The list seen
  // therefore also proves the order: Die on the victim first, then Kill on the killer.
  auto& events = world->worldEventManager().agentEvent;
  events.RegsiterLitsener<AgentDieEvent>(
      AgentEvent::Die,
      fw::Delegate<void(AgentEntity*, const AgentDieEvent&)>::Keyed({this, 1}, [&](AgentEntity* host, const AgentDieEvent& e) {
        seen.push_back("die " + std::to_string(host->entityId()) + " by " +
                       std::to_string(e.killer.Get() ? e.killer.Get()->entityId() : 0));
      }),
      EventDispatcheType::Syn);
  events.RegsiterLitsener<KillAgentEvent>(
      AgentEvent::Kill,
      fw::Delegate<void(AgentEntity*, const KillAgentEvent&)>::Keyed({this, 2}, [&](AgentEntity* host, const KillAgentEvent& e) {
        seen.push_back("kill " + std::to_string(host->entityId()) + " of " + std::to_string(e.taret.Get()->entityId()));
      }),
      EventDispatcheType::Syn);
  // The death check takes the killer from here, so it has to be set before the tick that finds HP
  // at 0.
  victim->damageBahavior()->killer = killer;
  victim->damageBahavior()->SetHp(0);
  Tick();
  EXPECT_TRUE(victim->IsDead());
  victim->Die(nullptr);  // once only
  // This agent has no killer, so its death is recorded with id 0 and no Kill record follows. The
  // first attempt, made under DieImmune, must leave no record at all.
  AgentEntity* alone = Make(1);
  alone->agentState()->AddFlagState(F::DieImmune);
  alone->Die(nullptr);
  EXPECT_FALSE(alone->IsDead());
  alone->agentState()->RemoveFlagState(F::DieImmune);
  alone->Die(nullptr);
  const std::string v = std::to_string(victim->entityId());
  const std::string k = std::to_string(killer->entityId());
  EXPECT_EQ(seen, (std::vector<std::string>{"die " + v + " by " + k, "kill " + k + " of " + v,
                                            "die " + std::to_string(alone->entityId()) + " by 0"}));
}

TEST_F(AgentTest, GetAgentFindsLiveAgentsOnly) {
  AgentEntity* agent = Make();
  GameEntity* plain = world->entityManager()->CreateEntity("plain");
  Join();
  EXPECT_EQ(agents->GetAgent(agent->entityId()), agent);
  EXPECT_EQ(agents->GetAgent(plain->entityId()), nullptr);
  EXPECT_EQ(agents->GetAgent(9999), nullptr);
  // Read before the agent is destroyed, because afterwards it can no longer be asked for its id.
  const std::uint32_t id = agent->entityId();
  agent->Destroy();
  Tick();
  EXPECT_EQ(agents->GetAgent(id), nullptr);
}

TEST_F(AgentTest, ListQueriesShareOneListInEntityOrder) {
  auto scene = std::make_shared<SceneConfigAsset>();
  // The area is centred on the origin and reaches 10 to each side in x and 5 in y. The agent b at
  // x 11 is outside, while c at (9, 4) is inside.
  scene->size = {20.0f, 10.0f};
  GameScene::activedScene->sceneConfig = scene;
  AgentEntity* a = Make(1, {0.0f, 0.0f});
  world->entityManager()->CreateEntity("plain");
  AgentEntity* b = Make(2, {11.0f, 0.0f});
  AgentEntity* c = Make(1, {9.0f, 4.0f});
  AgentEntity* dead = Make(1, {1.0f, 1.0f});
  Join();
  dead->agentState()->SetDead();
  using List = std::vector<AgentEntity*>;
  // This is a reference to the manager's own list, so a caller that wants two results at the same
  // time has to copy the first.
  const List& all = agents->GetAllAgentsList();
  EXPECT_EQ(all, (List{a, b, c, dead}));
  // The dead agent belongs to camp 1 as well, but this query leaves it out. The scene query below
  // keeps it.
  const List& camp1 = agents->GetAgentsWithCamp(1);
  EXPECT_EQ(&camp1, &all);  // the first result is overwritten
  EXPECT_EQ(all, (List{a, c}));
  EXPECT_EQ(agents->GetAllAgentsInScene(), (List{a, c, dead}));
  // Starts with b already inside to show that results are added after the existing content and
  // that the list is not cleared. A null list is accepted and does nothing visible.
  List appended{b};
  agents->GetAllAgents(&appended);
  EXPECT_EQ(appended, (List{b, a, b, c, dead}));
  agents->GetAllAgents(nullptr);
  // With no active scene there is no area to search, and the result is empty rather than every
  // agent.
  GameScene::activedScene = nullptr;
  EXPECT_TRUE(agents->GetAllAgentsInScene().empty());
}

// The walk by camp reads the agents and their camps from blocks it keeps: it
// must meet what the plain walk meets when it asks each agent's camp as it
// comes, through agents made and destroyed, camps written between walks, and
// camps written by the walk's own first visit.
TEST_F(AgentTest, TheWalkByCampMeetsWhatThePlainWalkAsksOfEachAgent) {
  using List = std::vector<AgentEntity*>;
  List made;
  // The camps 1, 2 and 3 repeat. In the first round, agents hostile to camp 1 are those at indexes
  // 1, 2, 4, 5, 7 and 8.
  for (int i = 0; i < 10; ++i) made.push_back(Make(1 + i % 3, {static_cast<float>(i), 0.0f}));
  world->entityManager()->CreateEntity("plain");
  Join();
  const AgentTargetFilter hostile(CampRalation::Hostile);
  // The -1 sets no camp lock, so the relation to made[0], which is in camp 1, decides.
  const AgentTargetFilter::CampTest camp = hostile.CampTestFor(-1, made[0]);
  const auto walk = [&](bool byCamp, bool flipAtFirstVisit) {
    std::vector<std::int32_t> camps;
    // Saved so that they can be written back after the walk. Otherwise a flip would carry over,
    // and the two walks under comparison would not start from the same camps.
    for (AgentEntity* agent : made) camps.push_back(agent->entityState()->GetCamp());
    List met;
    bool flipped = !flipAtFirstVisit;
    const auto visit = [&](AgentEntity& agent) {
      // The plain walk offers every live agent, so the camp is asked here, at the moment of the
      // visit. The walk by camp has already sorted the agents and must not be tested twice, or a
      // wrong choice would stay hidden.
      if (!byCamp && !camp.MayPass(agent)) return true;
      met.push_back(&agent);
      // Lets the flip happen once, on the first agent met. When no flip is wanted, flipped starts
      // as true and this returns on the first visit too.
      if (std::exchange(flipped, true)) return true;
      // Camp 1 becomes 2 and every other camp, 3 included, becomes 1. Agents still to come change
      // sides in the middle of the walk, so camps read too early give a different list.
      for (AgentEntity* other : made) other->entityState()->camp = other->entityState()->GetCamp() == 1 ? 2 : 1;
      return true;
    };
    if (byCamp) {
      // The first callback picks the lanes of a block whose camps pass. The second returns 0 and
      // so drops none of them, leaving the choice to the camp test alone.
      agents->VisitLiveAgents([&](const AgentLanes& lanes) { return camp.PassingLanes(lanes); },
                              [](GameEntity* const(&)[4], unsigned) { return 0u; }, visit);
    } else {
      agents->VisitLiveAgents(visit);
    }
    for (std::size_t i = 0; i < made.size(); ++i) made[i]->entityState()->camp = camps[i];
    return met;
  };
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"at first", [] {}},
      {"camps written", [&] {
         // One camp is written straight to the field and the other through SetCamp, because the
         // kept blocks have to follow both ways.
         made[1]->entityState()->camp = 1;
         made[2]->entityState()->SetCamp(3);
       }},
      {"one made and listed", [&] {
         made.push_back(Make(2, {20.0f, 0.0f}));
         Join();
       }},
      {"one made, not yet listed", [&] { Make(2, {21.0f, 0.0f}); }},
      {"one destroyed", [&] {
         // The agent leaves made before the tick, so no later walk or flip reaches for one that
         // has been destroyed.
         made[3]->Destroy();
         made.erase(made.begin() + 3);
         Tick();
       }},
  };
  for (const auto& [what, change] : changes) {
    // The changes add up: each round works on the world left by the one before, so their order
    // matters.
    change();
    EXPECT_EQ(walk(true, false), walk(false, false)) << what;
    const List flipped = walk(false, true);
    // More than three agents met proves that the walk went on after the flip. A walk that stopped
    // at once could make the comparison below pass without testing anything.
    EXPECT_GT(flipped.size(), 3u) << what;
    EXPECT_EQ(walk(true, true), flipped) << what;
  }
}

// A search's read of whole blocks reads one camp's own list when only that
// camp can pass. Whatever the rule, it must offer the agents the walk by camp
// meets, in its order, through changes of side (to a third camp too), agents
// made and destroyed.
TEST_F(AgentTest, TheBlockReadOffersWhatTheWalkByCampMeets) {
  using List = std::vector<GameEntity*>;
  std::vector<AgentEntity*> made;
  // Even indexes start in camp 1 and odd ones in camp 2. The first agent stays in camp 1
  // throughout and is the host for every rule.
  for (int i = 0; i < 14; ++i) made.push_back(Make(1 + i % 2, {static_cast<float>(i), 0.0f}));
  world->entityManager()->CreateEntity("plain");
  Join();
  struct Rule {
    const char* what;
    CampRalation relation;
    std::int32_t lock;
  } rules[] = {
      {"hostile to camp 1", CampRalation::Hostile, -1},
      {"camp 1 itself", CampRalation::Self, -1},
      {"hostile locked to camp 2", CampRalation::Hostile, 2},
      {"hostile locked to a camp nobody has", CampRalation::Hostile, 9},
      {"any camp", CampRalation::None, -1},
  };
  const auto compare = [&](const char* when) {
    for (const Rule& rule : rules) {
      const AgentTargetFilter filter(rule.relation);
      // Built anew for each comparison, so it does not carry anything over from before the latest
      // change.
      const AgentTargetFilter::CampTest camp = filter.CampTestFor(rule.lock, made[0]);
      const auto passing = [&camp](const AgentLanes& lanes) { return camp.PassingLanes(lanes); };
      List walked;
      agents->VisitLiveAgents(passing, [](GameEntity* const(&)[4], unsigned) { return 0u; },
                              [&](AgentEntity& agent) {
                                walked.push_back(&agent);
                                return true;
                              });
      List read;
      agents->ReadLiveAgents(passing, [&](GameEntity* const(&block)[4], unsigned lanes) {
        // Takes the lowest set lane and then clears that bit. With lanes 1010 in binary this adds
        // block[1] and then block[3], so the order within a block is kept.
        for (; lanes != 0; lanes &= lanes - 1) read.push_back(block[std::countr_zero(lanes)]);
      });
      // For the camp that nobody has, both lists must be empty: a camp without a list of its own
      // may not lead to everyone being offered.
      EXPECT_EQ(read, walked) << when << ", " << rule.what;
    }
  };
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"at first", [] {}},
      {"sides changed", [&] {
         // The first agent moves from camp 2 to 1 by the field, the second from 1 to 2 by SetCamp,
         // so both camps lose one and gain one.
         made[1]->entityState()->camp = 1;
         made[4]->entityState()->SetCamp(2);
       }},
      {"one turned to a third camp", [&] { made[5]->entityState()->SetCamp(3); }},
      {"one made and listed", [&] {
         made.push_back(Make(2, {20.0f, 0.0f}));
         Join();
       }},
      {"one destroyed", [&] {
         // Erasing index 3 moves the later agents down by one. The agent turned to camp 3 as
         // made[5] is therefore made[4] in the last change.
         made[3]->Destroy();
         made.erase(made.begin() + 3);
         Tick();
       }},
      {"the third camp gone", [&] { made[4]->entityState()->SetCamp(1); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    compare(what);
  }
}

TEST_F(AgentTest, DebugStateListsOnlyTheImmunityFlags) {
  AgentEntity* agent = Make(3, {1.5f, -2.0f});
  // Added twice so that the text must show the count 2 and not merely that the flag is on.
  // Invincible is also on but must be absent. DamageImmune is listed first although it was added
  // last, so the order is not that of adding.
  agent->agentState()->AddFlagState(F::HitDownImmune);
  agent->agentState()->AddFlagState(F::HitDownImmune);
  agent->agentState()->AddFlagState(F::Invincible);
  agent->agentState()->AddFlagState(F::DamageImmune);
  EXPECT_EQ(agent->GetAgentDebugState(),
            std::to_string(agent->entityId()) +
                "position:float2(1.5f, -2f),rotation:rotation2(0,1),camp:3,hp:100,albilityCount:0,PassiveAbility0,"
                "buffEffectManager0 occupation :Sword toDestroy False\n DamageImmune:1, HitDownImmune:2,\n");
  EXPECT_EQ(agent->DebugLogProperty(), "AgentFightProperty:\nMaxHp:100(100+0)");
}

TEST_F(AgentTest, CampRelationOfAnEntityWithItselfIsSelf) {
  AgentEntity* a = Make(1);
  AgentEntity* b = Make(2);
  // The entity itself also counts as Self, so leaving out the acting agent is the job of a filter
  // and not of this relation.
  EXPECT_EQ(a->entityState()->GetCampRalation(a), CampRalation::Self);
  EXPECT_EQ(a->entityState()->GetCampRalation(b), CampRalation::Hostile);
  EXPECT_TRUE(a->entityState()->IsOhtherCamp(2));
}

// Run under the sanitizer build: nothing may touch the agent after it is gone.
TEST_F(AgentTest, DisposedAgentLeavesItsTaskAndQueuedEventsHarmless) {
  AgentEntity* agent = Make();
  Join();
  int delivered = 0;
  // No dispatch type is given here, unlike in the death test, and the record waits in the queue.
  // The agent is disposed before it is delivered, which is why the host arrives as null.
  world->worldEventManager().agentEvent.RegsiterLitsener<HpChangeEvent>(
      AgentEvent::HpChagne,
      fw::Delegate<void(AgentEntity*, const HpChangeEvent&)>::Keyed({this, 1}, [&](AgentEntity* host, const HpChangeEvent&) {
        EXPECT_EQ(host, nullptr);
        ++delivered;
      }));
  agent->damageBahavior()->SetHp(40);
  agent->DisposeEntity();
  // Leaves time for the queued record to come out and for the once-a-second recovery to fall due
  // after its agent has gone.
  RunSeconds(2);
  engine.RunFrame(0.0f);
  RunSeconds(1);
  // The record is neither lost with the agent nor delivered again during the later frame and
  // second.
  EXPECT_EQ(delivered, 1);
}

}  // namespace
}  // namespace GameLogic::test
