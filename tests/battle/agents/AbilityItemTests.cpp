/*
 * Runs the effect items that act on abilities (taunt, appointed priority, release block, learning)
 * on a live agent, and checks what each does while active and what its removal undoes. A test
 * wraps an item in an effect through Activate, reads the agent's lock, flag counts or abilities,
 * then calls Remove on the returned handle. Items find their enemy, ability or asset through the
 * agent's context, so the current target or config data must be set before activation.
 */
#include <gtest/gtest.h>

#include <memory>

#include "battle/agents/AgentFixture.h"
#include "battle/effects/AbilityEffectItems.h"
#include "battle/effects/EffectHandle.h"

namespace GameLogic::test {
namespace {

using Type = ReleasableAbilityType;

class AbilityItemTest : public AbilityFixture {
 protected:
  AbilityItemTest() {
    Bounds(40.0f, 40.0f);
    agent = Walker(1.0f);
    // The AI is off so that the lock, the block counts and the priorities read below come from the
    // items and not from the agent's own decisions.
    agent->agentAI()->Active = false;
    enemy = Make(2, {3.0f, 0.0f});
    Join();
  }
  // Wraps the item in a new config on each call, so activating one item twice gives two effects
  // with separate handles. The item itself is shared: a field changed between calls counts for the
  // next activation.
  std::shared_ptr<EffectHandle> Activate(std::shared_ptr<IEntityEffectItem> item) {
    auto config = std::make_shared<EntityEffectConfig>();
    config->AddEntityEffectItem(std::move(item));
    return agent->AddAgentEffect(config);
  }
  static std::shared_ptr<TauntEffect> Taunt(EntityContextType who) {
    auto taunt = std::make_shared<TauntEffect>();
    taunt->target.type = who;
    return taunt;
  }

  AgentEntity* agent = nullptr;
  AgentEntity* enemy = nullptr;
};

TEST_F(AbilityItemTest, ATauntLocksTheEnemyAndBlocksSmallSkillsUntilItEnds) {
  // The effect's context targets the enemy.
  agent->agentContext().SetCurrentTarget(enemy);
  auto handle = Activate(Taunt(EntityContextType::CurrentTarget));
  ReleaseAbilityBehavior* behavior = agent->releaseAbilityBehavior();
  EXPECT_EQ(behavior->lockedEnemy.Get(), enemy);
  EXPECT_EQ(FlagCount(agent, AgentFlagState::DisableReleaseLittleSkill), 1);
  handle->Remove();
  EXPECT_EQ(behavior->lockedEnemy.Get(), nullptr);
  EXPECT_EQ(FlagCount(agent, AgentFlagState::DisableReleaseLittleSkill), 0);
}

TEST_F(AbilityItemTest, ATauntThatFindsNobodyLeavesAnotherTauntInForce) {
  agent->agentContext().SetCurrentTarget(enemy);
  auto first = Activate(Taunt(EntityContextType::CurrentTarget));
  // With the target cleared the second taunt resolves to nobody. It must neither overwrite the
  // lock nor add to the flag, so the count stays at 1 and its removal has nothing to undo.
  agent->agentContext().SetCurrentTarget(nullptr);
  auto second = Activate(Taunt(EntityContextType::CurrentTarget));
  ReleaseAbilityBehavior* behavior = agent->releaseAbilityBehavior();
  EXPECT_EQ(FlagCount(agent, AgentFlagState::DisableReleaseLittleSkill), 1);
  second->Remove();
  EXPECT_EQ(behavior->lockedEnemy.Get(), enemy);
  EXPECT_EQ(FlagCount(agent, AgentFlagState::DisableReleaseLittleSkill), 1);
  first->Remove();
  EXPECT_EQ(behavior->lockedEnemy.Get(), nullptr);
}

TEST_F(AbilityItemTest, ATauntsEndClearsALockAnotherTauntSet) {
  AgentEntity* other = Make(2, {5.0f, 0.0f});
  Join();
  agent->agentContext().SetCurrentTarget(enemy);
  auto first = Activate(Taunt(EntityContextType::CurrentTarget));
  agent->agentContext().SetCurrentTarget(other);
  auto second = Activate(Taunt(EntityContextType::CurrentTarget));
  // A taunt's end clears the lock without asking which taunt set it, so the lock is null although
  // the second taunt still runs. The flag is counted per taunt: 2 less 1 leaves 1, and small
  // skills stay blocked.
  first->Remove();
  EXPECT_EQ(agent->releaseAbilityBehavior()->lockedEnemy.Get(), nullptr);
  EXPECT_EQ(FlagCount(agent, AgentFlagState::DisableReleaseLittleSkill), 1);
  second->Remove();
}

TEST_F(AbilityItemTest, APriorityItemSetsThePriorityAndResetsItTo0) {
  ReleasableAbility* ability = Learn(agent, AbilityConfig(Type::Little, "fire"));
  // The item does not remember this 3: the priority goes from 3 to 7 while active and to 0
  // afterwards.
  ability->releasablePriority = 3;
  auto item = std::make_shared<AppointedAbilityEffect>();
  item->ability.agent.type = EntityContextType::Host;
  item->ability.filter.abilityName = "fire";
  item->releasablePriority = 7;
  auto handle = Activate(item);
  EXPECT_EQ(ability->releasablePriority, 7);
  handle->Remove();
  EXPECT_EQ(ability->releasablePriority, 0);
}

TEST_F(AbilityItemTest, ABlockItemHoldsOneBlockWhileActive) {
  ReleasableAbility* ability = Learn(agent, AbilityConfig(Type::Little, "fire"));
  auto item = std::make_shared<DisableAbilityEffect>();
  item->ability.agent.type = EntityContextType::Host;
  auto first = Activate(item);
  auto second = Activate(item);
  EXPECT_EQ(ability->disableRelease, 2);
  first->Remove();
  EXPECT_EQ(ability->disableRelease, 1);
  second->Remove();
  EXPECT_EQ(ability->disableRelease, 0);
  // A filter that matches nothing takes no block, so its removal must not release one. The block
  // added by hand below makes the count 1; a removal that decremented anyway would bring it to 0.
  item->ability.filter.abilityName = "none";
  auto nothing = Activate(item);
  ability->EnableRelese(false);
  nothing->Remove();
  EXPECT_EQ(ability->disableRelease, 1);
}

TEST_F(AbilityItemTest, LearningAHeldAbilitySetsItUpAndItsEndRemovesIt) {
  auto config = AbilityConfig(Type::Little, "held");
  // The ability is learned before the item is activated. Activation then reuses this instance
  // instead of adding a second one, and the item's end removes it all the same.
  ReleasableAbility* held = Learn(agent, config);
  auto item = std::make_shared<LearnAbilityEffect>();
  item->ability = config;
  item->releasablePriority = 4;
  item->disableRelease = true;
  item->affterReleaseActions.actionList.push_back(std::make_shared<CallAction>());
  auto handle = Activate(item);
  EXPECT_EQ(agent->abilityManager()->GetAllReleasableAbility().size(), 1u);
  EXPECT_EQ(held->releasablePriority, 4);
  EXPECT_EQ(held->disableRelease, 1);
  EXPECT_FALSE(held->OnFinishReleaseEvent.HasHandlers());
  handle->Remove();
  EXPECT_TRUE(agent->abilityManager()->GetAllReleasableAbility().empty());
  EXPECT_EQ(agent->abilityManager()->GetReleasableAbilityWithName("held"), nullptr);
}

TEST_F(AbilityItemTest, LearningTakesTheAssetFromTheContextsConfigsByIndex) {
  auto config = AbilityConfig(Type::Little, "indexed");
  agent->agentContext().SetData(VariableConfigContext{{ConfigAssetVariable{}, ConfigAssetVariable{config}}});
  auto item = std::make_shared<LearnAbilityEffect>();
  // The index counts from 1. The first of the two context entries is empty and the second holds
  // the config, so index 2 learns it, while index 1 finds no asset and adds nothing.
  item->index = 2;
  auto handle = Activate(item);
  ReleasableAbility* learned = agent->abilityManager()->GetReleasableAbility(config.get());
  ASSERT_NE(learned, nullptr);
  EXPECT_EQ(learned->disableRelease, 0);
  item->index = 1;
  auto nothing = Activate(item);
  EXPECT_EQ(agent->abilityManager()->GetAllReleasableAbility().size(), 1u);
  nothing->Remove();
  handle->Remove();
  EXPECT_TRUE(agent->abilityManager()->GetAllReleasableAbility().empty());
}

}  // namespace
}  // namespace GameLogic::test
