/*
 * Tests the rules of abilities in a running world: when one is ready for release, how the manager
 * files, finds and removes releasable and passive abilities, and how filters and selectors choose
 * among them. Tests learn abilities through the agent's manager and then read flag counts,
 * lookups, contexts and readiness. The manager decides how long an ability lives, so the tests do
 * not use a learned pointer after its removal. World time is already about one second when a test
 * body starts, which matters wherever a cooldown is measured.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "battle/actions/AbilitySelector.h"
#include "battle/agents/AbilityAgentFilter.h"
#include "battle/world/LocalBattleLog.h"

namespace GameLogic::test {
namespace {

using platform::engine::LogCapture;
using platform::engine::LogType;
using Type = ReleasableAbilityType;

// Matches part of a message, and only in entries of type Error, so a warning with the same text
// does not count.
bool LoggedError(const LogCapture& capture, const std::string& text) {
  for (const auto& e : capture.Entries()) {
    if (e.type == LogType::Error && e.message.find(text) != std::string::npos) return true;
  }
  return false;
}

class AbilityTest : public AbilityFixture {
 protected:
  AbilityTest() {
    Bounds(40.0f, 40.0f);
    agent = Walker(1.0f);
    // Moves the world clock off zero, so that a time counted from world start differs from one
    // counted from learning.
    RunSeconds(1);
  }
  AgentEntity* agent = nullptr;
};

// One readiness rule per row: the ability's numbers, the agent's, how long
// ago the last release ended (none: never), and the answer.
struct Readiness {
  const char* name;
  Type type;
  float coolDown;
  float initCoolDown;
  // Shortens the cooldown by dividing it by 1 plus this value: 10 / (1 + 0.25) = 8 s. At -1 or
  // below the divisor would be zero or negative, so the full cooldown applies.
  float coolDownSpeed;
  std::int32_t manaCost;
  // The price is the mana cost times (1 - rate): 50 * (1 - 0.2) = 40. A rate above 1 flips the
  // sign, so a cost of -10 at rate 3 becomes -10 * -2 = 20 and has to be paid.
  float reduceRate;
  float mp;
  float endedAgo;  // below 0: no release has ended yet
  // Written straight into the ability's block count; anything above 0 forbids the release.
  std::int32_t blocks;
  bool conditionHolds;
  bool ready;
};

TEST_F(AbilityTest, ReadinessFollowsCostCooldownBlocksAndTheCondition) {
  // Limits are inclusive: exactly 8 s after the end, or exactly 40 MP, is enough. Cost 0 has to be
  // settled before any multiplication, because 0 * (1 - infinity) is NaN, and no comparison of MP
  // with NaN would come out as affordable.
  const Readiness rows[] = {
      {"cooldown 10 at speed 0.25 lasts 8", Type::Little, 10, 0, 0.25f, 0, 0, 0, 8.0f, 0, true, true},
      {"and is not over 7.9 after", Type::Little, 10, 0, 0.25f, 0, 0, 0, 7.9f, 0, true, false},
      {"speed -1 keeps the whole cooldown", Type::Little, 10, 0, -1.0f, 0, 0, 0, 9.9f, 0, true, false},
      {"speed below -1 keeps it too", Type::Little, 10, 0, -1.5f, 0, 0, 0, 9.9f, 0, true, false},
      {"and ends with it", Type::Little, 10, 0, -1.5f, 0, 0, 0, 10.0f, 0, true, true},
      {"a Normal ability has no cooldown", Type::Normal, 10, 5, 0, 0, 0, 0, 0.1f, 0, true, true},
      {"nor an initial one", Type::Normal, 10, 5, 0, 0, 0, 0, -1.0f, 0, true, true},
      {"cost 50 reduced by 0.2 needs 40", Type::Normal, 0, 0, 0, 50, 0.2f, 40.0f, -1.0f, 0, true, true},
      {"39 is not enough", Type::Normal, 0, 0, 0, 50, 0.2f, 39.0f, -1.0f, 0, true, false},
      {"cost 0 never checks MP", Type::Normal, 0, 0, 0, 0, 0, 0, -1.0f, 0, true, true},
      {"nor at a rate above 1", Type::Normal, 0, 0, 0, 0, 3.0f, 0, -1.0f, 0, true, true},
      {"nor at an infinite rate", Type::Normal, 0, 0, 0, 0, INFINITY, 0, -1.0f, 0, true, true},
      {"a negative cost turned positive by a rate above 1 needs MP", Type::Normal, 0, 0, 0, -10, 3.0f, 19.0f, -1.0f, 0,
       true, false},
      {"and is paid with enough", Type::Normal, 0, 0, 0, -10, 3.0f, 20.0f, -1.0f, 0, true, true},
      {"a block forbids", Type::Normal, 0, 0, 0, 0, 0, 0, -1.0f, 1, true, false},
      {"the condition decides last", Type::Normal, 0, 0, 0, 0, 0, 0, -1.0f, 0, false, false},
  };
  for (const Readiness& row : rows) {
    SCOPED_TRACE(row.name);
    auto config = AbilityConfig(row.type);
    config->coolDown = row.coolDown;
    config->initCoolDown = row.initCoolDown;
    config->manaCost = row.manaCost;
    auto condition = std::make_shared<FixedCondition>();
    condition->answer = row.conditionHolds;
    config->condition = condition;
    // All rows share one agent, so each row sets every property it depends on, even to 0;
    // otherwise the speed, rate or MP of the row before would leak into it.
    agent->fightProperty().SetProperty(AgentPropertyType::CoolDownSpeed, row.coolDownSpeed);
    agent->fightProperty().SetProperty(AgentPropertyType::RuduceManaCostRate, row.reduceRate);
    agent->agentState()->SetMp(row.mp);
    ReleasableAbility* ability = Learn(agent, config);
    ASSERT_NE(ability, nullptr);
    // Backdates the last release instead of running the world. With the clock near 1 s, ten
    // seconds ago is about -9, so a finish time may be negative. Rows with a negative endedAgo
    // keep the value that learning gave.
    if (row.endedAgo >= 0.0f) ability->lastFinishReleaseTime = Now() - row.endedAgo;
    ability->disableRelease = row.blocks;
    EXPECT_EQ(ability->IsEnableRelese(), row.ready);
    // Removes the ability so that the next row starts with none learned.
    agent->abilityManager()->RemoveReleasableAbility(ability);
  }
}

// Nothing has been released yet, so the initial cooldown of 5 s applies and not the ordinary 1 s.
// Learning happens at about 1 s; if the cooldown counted from there, the ability would be ready
// near 6 s and the last check would fail.
TEST_F(AbilityTest, AnInitialCooldownCountsFromWorldTimeZero) {
  auto config = AbilityConfig(Type::Little);
  config->initCoolDown = 5.0f;
  config->coolDown = 1.0f;
  ReleasableAbility* ability = Learn(agent, config);
  EXPECT_FALSE(ability->IsEnableRelese());
  RunUntil(4.99f);
  EXPECT_FALSE(ability->IsEnableRelese());
  RunUntil(5.0f);
  EXPECT_TRUE(ability->IsEnableRelese());
}

TEST_F(AbilityTest, BlocksCountUpAndNeverBelowZero) {
  ReleasableAbility* ability = Learn(agent, AbilityConfig(Type::Normal));
  // Unblocking at 0 must be dropped, not stored as -1. Otherwise the two blocks and one unblock
  // below would end at -1 + 2 - 1 = 0, and the ability would wrongly count as free.
  ability->EnableRelese(true);
  EXPECT_EQ(ability->disableRelease, 0);
  ability->EnableRelese(false);
  ability->EnableRelese(false);
  ability->EnableRelese(true);
  EXPECT_EQ(ability->disableRelease, 1);
  EXPECT_FALSE(ability->IsEnableRelese());
}

TEST_F(AbilityTest, TheAbilityContextCarriesTheAbilityAndItsNumbers) {
  auto config = AbilityConfig(Type::Little, "fire");
  config->damageCoefficient = 1.5f;
  config->variables = {FloatVariable{2.0f}};
  ReleasableAbility* ability = Learn(agent, config);
  const InvokeContext& context = ability->abilityContext();
  EXPECT_EQ(context.hostAgent(), agent);
  // The context leads back to its ability, which lets conditions and selectors work from a context
  // alone.
  EXPECT_EQ(ReleasableAbility::FromContext(context), ability);
  DamageCoefficientContext coefficient;
  ASSERT_TRUE(context.GetData(coefficient));
  EXPECT_EQ(coefficient.value, 1.5f);
  CoefficientContext numbers;
  ASSERT_TRUE(context.GetData(numbers));
  EXPECT_EQ(numbers.variables.size(), 1u);
  // No config variables were authored, so this kind of data is absent from the context altogether,
  // not present as an empty list.
  EXPECT_FALSE(context.HasData<VariableConfigContext>());
}

// The effect starts with learning and not with a release: the ability is never released here, yet
// the flag count goes to 1 and falls back to 0 on removal.
TEST_F(AbilityTest, TheLearnedEffectHoldsWhileTheAbilityIsLearned) {
  auto config = AbilityConfig(Type::Little);
  config->effect = FlagEffect(AgentFlagState::Fear);
  ReleasableAbility* ability = Learn(agent, config);
  EXPECT_EQ(FlagCount(agent, AgentFlagState::Fear), 1);
  agent->abilityManager()->RemoveReleasableAbility(ability);
  EXPECT_EQ(FlagCount(agent, AgentFlagState::Fear), 0);
}

TEST_F(AbilityTest, LearningWithoutAConfigIsRefusedWithAnError) {
  // The capture is created before the call so that the error logged during it is recorded.
  LogCapture capture;
  EXPECT_EQ(agent->abilityManager()->LearnReleasableAbility(nullptr), nullptr);
  EXPECT_TRUE(LoggedError(capture, "LearnReleasableAbility"));
  EXPECT_EQ(agent->abilityManager()->GetAllReleasableAbility().size(), 0u);
}

TEST_F(AbilityTest, TheSameConfigLearnedTwiceGivesTwoAbilities) {
  auto config = AbilityConfig(Type::Little, "twice");
  ReleasableAbility* first = Learn(agent, config);
  ReleasableAbility* second = Learn(agent, config);
  EXPECT_NE(first, second);
  ASSERT_NE(agent->abilityManager()->GetReleasableAbilityWithName("twice"), nullptr);
  EXPECT_EQ(agent->abilityManager()->GetReleasableAbilityWithName("twice")->size(), 2u);
  // Both abilities share one config, so a lookup by config can give only one of them and gives the
  // one learned first. The other is reached through the list filed under the name.
  EXPECT_EQ(agent->abilityManager()->GetReleasableAbility(config.get()), first);
}

TEST_F(AbilityTest, ATypeBeyondTheNamedOnesIsFiledAndLeftLikeAnyOther) {
  AbilityManager* manager = agent->abilityManager();
  // The type index must accept values that have no enumerator. Type 9 gets its own list, while 8
  // and 200, under which nothing was filed, give null without reading past the end of anything.
  const auto odd = static_cast<Type>(9);
  auto config = AbilityConfig(odd);
  ReleasableAbility* ability = Learn(agent, config);
  ASSERT_NE(manager->GetReleasableAbilityWithType(odd), nullptr);
  EXPECT_EQ(manager->GetReleasableAbilityWithType(odd)->front(), ability);
  EXPECT_EQ(manager->GetReleasableAbility(config.get()), ability);
  EXPECT_EQ(manager->GetReleasableAbilityWithType(static_cast<Type>(8)), nullptr);
  EXPECT_EQ(manager->GetReleasableAbilityWithType(static_cast<Type>(200)), nullptr);
  manager->RemoveReleasableAbility(ability);
  // Once its last ability leaves, a type answers null again and not an empty list, as callers test
  // the pointer.
  EXPECT_EQ(manager->GetReleasableAbilityWithType(odd), nullptr);
}

TEST_F(AbilityTest, RemovalLeavesBothIndexesItWasFiledIn) {
  AbilityManager* manager = agent->abilityManager();
  auto named = AbilityConfig(Type::Little, "a");
  ReleasableAbility* ability = Learn(agent, named);
  ReleasableAbility* unnamed = Learn(agent, AbilityConfig(Type::Normal));
  // A script renames the config after learning: the ability still leaves "a".
  named->abilityName = "b";
  named->abilityType = Type::Normal;
  // Name and type have both changed by now. Removal has to go by the keys the ability was filed
  // under; going by the current config would leave a pointer to a removed ability under "a" and
  // under Little.
  manager->RemoveReleasableAbility(ability);
  EXPECT_EQ(manager->GetReleasableAbilityWithName("a"), nullptr);
  EXPECT_EQ(manager->GetReleasableAbilityWithType(Type::Little), nullptr);
  ASSERT_NE(manager->GetReleasableAbilityWithType(Type::Normal), nullptr);
  EXPECT_EQ(manager->GetReleasableAbilityWithType(Type::Normal)->front(), unnamed);
  Learn(agent, AbilityConfig(Type::Normal, "kept"));
  // This ability has no name and shares its type with "kept", so its removal must take out just
  // the one entry.
  manager->RemoveReleasableAbility(unnamed);
  ASSERT_NE(manager->GetReleasableAbilityWithName("kept"), nullptr);
  EXPECT_EQ(manager->GetAllReleasableAbility().size(), 1u);
}

class PassiveTest : public AbilityTest {
 protected:
  // Every passive made here holds one count of Fear while it is switched on, so the Fear count
  // tells how many are active. Each call makes a new config, so two passives are matched by id and
  // not by object.
  static std::shared_ptr<PassiveAbilityConfigAsset> Passive(const std::string& id, std::int32_t level) {
    auto config = std::make_shared<PassiveAbilityConfigAsset>();
    config->abilityId = id;
    config->level = level;
    config->effect.config = FlagEffect(AgentFlagState::Fear);
    return config;
  }
};

// After level 2 of "p", levels 1 and 2 are refused and 3 is accepted, while level 2 stays learned
// with its effect running. An empty id is not compared at all, so both unnamed passives are
// learned. That makes 2 + 2 = 4 passives and 4 counts of Fear.
TEST_F(PassiveTest, OnlyAHigherLevelOfTheSameIdIsLearnedBesideTheOld) {
  AbilityManager* manager = agent->abilityManager();
  ASSERT_NE(manager->LearnPassiveAbility(Passive("p", 2)), nullptr);
  EXPECT_EQ(manager->LearnPassiveAbility(Passive("p", 1)), nullptr);
  EXPECT_EQ(manager->LearnPassiveAbility(Passive("p", 2)), nullptr);
  ASSERT_NE(manager->LearnPassiveAbility(Passive("p", 3)), nullptr);
  ASSERT_NE(manager->LearnPassiveAbility(Passive("", 0)), nullptr);
  ASSERT_NE(manager->LearnPassiveAbility(Passive("", 0)), nullptr);
  EXPECT_EQ(manager->GetAllPassiveAbility().size(), 4u);
  EXPECT_EQ(FlagCount(agent, AgentFlagState::Fear), 4);
}

TEST_F(PassiveTest, TheDisableFlagSwitchesPassivesOffAndOnAgain) {
  AbilityManager* manager = agent->abilityManager();
  PassiveAbility* before = manager->LearnPassiveAbility(Passive("before", 1));
  agent->agentState()->AddFlagState(AgentFlagState::DisablePassiveSkill);
  // Flags are counted. Added twice, the flag still stands after the first removal, and the
  // passives return only when the count reaches 0.
  agent->agentState()->AddFlagState(AgentFlagState::DisablePassiveSkill);
  // Learning under the flag still files the passive, only switched off, so it comes on together
  // with the older one and brings Fear to 2.
  PassiveAbility* during = manager->LearnPassiveAbility(Passive("during", 1));
  EXPECT_FALSE(before->actived);
  EXPECT_FALSE(during->actived);
  EXPECT_EQ(FlagCount(agent, AgentFlagState::Fear), 0);
  agent->agentState()->RemoveFlagState(AgentFlagState::DisablePassiveSkill);
  EXPECT_EQ(FlagCount(agent, AgentFlagState::Fear), 0);
  agent->agentState()->RemoveFlagState(AgentFlagState::DisablePassiveSkill);
  EXPECT_TRUE(during->actived);
  EXPECT_EQ(FlagCount(agent, AgentFlagState::Fear), 2);
  manager->RemoveAllAbilities();
  EXPECT_EQ(FlagCount(agent, AgentFlagState::Fear), 0);
  EXPECT_TRUE(manager->GetAllPassiveAbility().empty());
}

TEST_F(AbilityTest, AbilityFiltersRejectOnlyOnAnExcludeMatch) {
  AgentEntity* fire = Make(2, {1.0f, 0.0f});
  Learn(fire, AbilityConfig(Type::Little, "fire"));
  auto passive = std::make_shared<PassiveAbilityConfigAsset>();
  passive->abilityId = "thorns";
  fire->abilityManager()->LearnPassiveAbility(passive);
  AgentEntity* plain = Make(2, {2.0f, 0.0f});
  const InvokeContext& context = agent->agentContext();

  ReleasableAbilityAgentFilter releasable;
  releasable.includes.push_back({});
  // The agent has "fire" and not "water", yet it passes: an include that finds no match does not
  // reject anyone.
  releasable.includes.back().abilityName = "water";
  EXPECT_TRUE(releasable.FilterAgent(fire, context));
  releasable.excludes.push_back({});
  releasable.excludes.back().abilityName = "fire";
  EXPECT_FALSE(releasable.FilterAgent(fire, context));
  EXPECT_TRUE(releasable.FilterAgent(plain, context));

  PassiveAbilityAgentFilter passives;
  passives.excludes.push_back({});
  passives.excludes.back().abilityName = "thorns";
  EXPECT_FALSE(passives.FilterAgent(fire, context));
  EXPECT_TRUE(passives.FilterAgent(plain, context));
  // The entry now has a name that matches and an asset that does not. All the set fields of an
  // entry must match for it to exclude, so the agent passes again.
  passives.excludes.back().abilityAsset = std::make_shared<PassiveAbilityConfigAsset>();
  EXPECT_TRUE(passives.FilterAgent(fire, context));
}

TEST_F(AbilityTest, TheAbilityFilterChecksEachSetField) {
  auto config = AbilityConfig(Type::Little, "fire");
  ReleasableAbility* ability = Learn(agent, config);
  struct Row {
    const char* name;
    ReleasableAbilityFilter filter;
    bool passes;
  };
  ReleasableAbilityFilter byAsset;
  byAsset.abilityAsset = config;
  ReleasableAbilityFilter otherAsset;
  // Same type and name, but another object: assets are compared by identity and not by content.
  otherAsset.abilityAsset = AbilityConfig(Type::Little, "fire");
  ReleasableAbilityFilter byName;
  byName.abilityName = "fire";
  ReleasableAbilityFilter otherType;
  otherType.abilityType = Type::Normal;
  ReleasableAbilityFilter costing;
  costing.costMana = true;
  ReleasableAbilityFilter ready;
  ready.enabelRelease = true;
  const Row rows[] = {{"empty", {}, true},          {"its asset", byAsset, true}, {"another asset", otherAsset, false},
                      {"its name", byName, true},   {"another type", otherType, false},
                      {"no cost", costing, false}, {"ready", ready, true}};
  for (const Row& row : rows) EXPECT_EQ(row.filter.Check(*ability), row.passes) << row.name;
  // Readiness is asked anew at each check, so the filter that passed this ability above rejects it
  // once it is blocked.
  ability->EnableRelese(false);
  EXPECT_FALSE(ready.Check(*ability));
}

TEST_F(AbilityTest, TheSelectorTakesTheContextsAbilityOrTheFirstOrARandomOne) {
  ReleasableAbility* first = Learn(agent, AbilityConfig(Type::Little, "a"));
  ReleasableAbility* second = Learn(agent, AbilityConfig(Type::Little, "b"));
  AbilitySelector selector;
  selector.agent.type = EntityContextType::Host;
  // Without a random pick, the first ability that passes the filter is taken, in the order of
  // learning.
  EXPECT_EQ(selector.GetAbility(agent->agentContext()), first);
  selector.filter.abilityName = "b";
  EXPECT_EQ(selector.GetAbility(agent->agentContext()), second);
  selector.filter.abilityName = "none";
  EXPECT_EQ(selector.GetAbility(agent->agentContext()), nullptr);
  // The filter still asks for "none", which matches nothing, so the result below shows that
  // currentAbility takes the context's ability without filtering. The agent's own context carries
  // no ability and gives null.
  selector.currentAbility = true;
  EXPECT_EQ(selector.GetAbility(second->abilityContext()), second);
  EXPECT_EQ(selector.GetAbility(agent->agentContext()), nullptr);

  ReleasableAbilityFilterActionCondition condition;
  condition.filter.abilityName = "a";
  EXPECT_TRUE(condition.Check(first->abilityContext()));
  EXPECT_FALSE(condition.Check(second->abilityContext()));
  // A context without an ability fails the condition, even though the agent has one that the
  // filter would accept.
  EXPECT_FALSE(condition.Check(agent->agentContext()));
}

// The number of draws matters, not just the result: in a seeded battle, skipping the draw for a
// single candidate would shift each later number taken from the same sequence.
TEST_F(AbilityTest, ARandomPickDrawsEvenForOneCandidate) {
  Learn(agent, AbilityConfig(Type::Little, "only"));
  AbilitySelector selector;
  selector.agent.type = EntityContextType::Host;
  selector.random = true;
  auto* log = platform::engine::GameObject::Create("log")->AddComponent<LocalBattleLog>();
  // Starts after the log component is created and just before the pick, so only messages from the
  // pick are counted below.
  LogCapture capture;
  ASSERT_NE(selector.GetAbility(agent->agentContext()), nullptr);
  int draws = 0;
  for (const auto& e : capture.Entries()) draws += e.message.find("GetRandomC 0") != std::string::npos ? 1 : 0;
  EXPECT_EQ(draws, 1);
  platform::engine::Object::Destroy(log->gameObject());
}

}  // namespace
}  // namespace GameLogic::test
