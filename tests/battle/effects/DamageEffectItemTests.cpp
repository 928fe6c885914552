/*
 * Puts damage-related effect items on a host agent and checks that each works while active and is
 * undone on removal. The fixture builds a host and an opponent with 1000 hit points each, and
 * activates items with the opponent as current target. Some tests hit an agent directly through
 * its damage behavior, one runs whole attacks, and others read the attack or armor state the item
 * writes to. The expected hit points are exact, so a change in rounding or in the order of the
 * damage steps shows up here.
 */
#include <gtest/gtest.h>

#include "battle/actions/ActionFixture.h"
#include "battle/agents/ArmorBehavior.h"
#include "battle/agents/AttackBehavior.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/agents/DamageProcessor.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/effects/DamageEffectItems.h"

namespace GameLogic::test {
namespace {

using T = AgentPropertyType;

// Both agents are made afresh for each test, so hit points and leftover effects do not carry over.
class DamageEffectItemTest : public EffectFixture {
 protected:
  void SetUp() override {
    auto config = Config(1000.0f);
    config->SetProperty(T::Attack, 100.0f);
    config->SetProperty(T::HitRate, 2.0f);
    host = Make(1, {}, config);
    other = Make(2, {}, Config(1000.0f));
    Join();
  }
  // Active on the host, with the other agent as the context's current target.
  std::shared_ptr<EffectHandle> On(std::shared_ptr<IEntityEffectItem> item) {
    InvokeContext context(host);
    context.SetCurrentTarget(other);
    // The effect stays active even if the caller drops the returned handle; several tests rely on
    // this.
    return host->buffEffectManager()->ActiveEffect(Effect({std::move(item)}), context);
  }
  static AgentSelector TheTarget() {
    AgentSelector selector;
    selector.type = EntityContextType::CurrentTarget;
    return selector;
  }
  // Asks for a parent that these contexts do not have, so the item finds no agent to work on.
  static AgentSelector Nobody() {
    AgentSelector selector;
    selector.type = EntityContextType::Parent;
    return selector;
  }
  std::int32_t Hit(AgentEntity* target, float value, AgentEntity* source = nullptr, DamageFlag flags = DamageFlag::None) {
    DamageInput input;
    input.damageValue = value;
    input.source = source;
    input.damageFlag = flags;
    DamageResult result;
    InvokeContext context;
    target->damageBahavior()->GetDamage(input, context, result);
    // Immunity is reported as -1 to keep it apart from a hit that lands for 0.
    return result.isImmuned ? -1 : result.damageValue;
  }
  AgentEntity* host = nullptr;
  AgentEntity* other = nullptr;
};

TEST_F(DamageEffectItemTest, AgentAdditionsGoUnderTheFoundAgentAndComeBackOut) {
  auto item = std::make_shared<TargetDamageAdditionEffect>();
  item->source = TheTarget();
  // The middle number is the fixed part, the one read back below.
  item->damamgeAddition = {0.1f, 5.0f, 0.0f};
  auto handle = On(item);
  AttackBehavior* attack = host->attackBehavior();
  EXPECT_EQ(attack->targetDamamgeAddition.GetDamamgeAddition(other->entityId()).fixedValue, 5.0f);
  handle->Remove();
  EXPECT_EQ(attack->targetDamamgeAddition.GetDamamgeAddition(other->entityId()).fixedValue, 0.0f);

  auto lost = std::make_shared<SourceDamageAdditionEffect>();
  lost->source = Nobody();
  lost->damamgeAddition = {0.0f, 9.0f, 0.0f};
  // Both steps must cope with the missing agent: no entry may be made on activation, and removal
  // must not create one.
  On(lost)->Remove();
  EXPECT_TRUE(attack->sourceDamageAddition.damamgeAdditions.empty());
}

TEST_F(DamageEffectItemTest, BuffKindAdditionsSumAndUndoIndependently) {
  // The two items share a buff kind and so write to the same entry: 10 + 5 = 15. Removal has to
  // subtract its own share, because clearing the entry would lose the other item's 5.
  const auto make = [](float fixed) {
    auto item = std::make_shared<TargetBuffTypeDamageAdditionEffect>();
    item->buffType = BuffEffectType::Nagtive;
    item->damamgeAddition = {0.0f, fixed, 0.0f};
    return item;
  };
  auto first = On(make(10.0f));
  auto second = On(make(5.0f));
  const auto& map = host->attackBehavior()->targetBuffTypeDamamgeAddition;
  EXPECT_EQ(map.GetDamamgeAddition(BuffEffectType::Nagtive).fixedValue, 15.0f);
  first->Remove();
  EXPECT_EQ(map.GetDamamgeAddition(BuffEffectType::Nagtive).fixedValue, 5.0f);
  second->Remove();
  EXPECT_EQ(map.GetDamamgeAddition(BuffEffectType::Nagtive).fixedValue, 0.0f);
  // The entry itself stays in the map with a sum of 0.
  EXPECT_EQ(map.damamgeAdditions.size(), 1u);
}

TEST_F(DamageEffectItemTest, ReceivedDamageRatesAndImmunityLastWhileTheItemDoes) {
  auto item = std::make_shared<AddOrReduceDamageEffect>();
  item->value.value = 0.5f;
  auto handle = On(item);
  // A rate of 0.5 raises the 10 to 10 * 1.5 = 15.
  EXPECT_EQ(Hit(host, 10.0f), 15);
  handle->Remove();
  EXPECT_EQ(Hit(host, 10.0f), 10);

  int reacted = 0;
  auto immune = std::make_shared<AddOrReduceDamageEffect>();
  immune->immune = true;
  // The reaction runs within the blocked hit and writes to the local counter, which therefore has
  // to outlive the item.
  immune->action.AddAction(Set(Do([&](InvokeContext&) { ++reacted; })));
  auto blocking = On(immune);
  EXPECT_EQ(Hit(host, 10.0f), -1);
  EXPECT_EQ(reacted, 1);
  blocking->Remove();
  EXPECT_EQ(Hit(host, 10.0f), 10);
}

TEST_F(DamageEffectItemTest, OutgoingAttackPropertiesLastWhileTheItemDoes) {
  auto item = std::make_shared<AddOrReduceMakeDamageEffect>();
  item->addProperties.push_back({PropertyCalcType::Absolute, T::Attack, {50.0f, {}}});
  auto handle = On(item);
  AttackInput input;
  // Taken once while the item is active and used for both attacks. The second still drops to the
  // plain 100, so the extra 50 is added during the attack and is not part of this snapshot.
  input.attackProperty = AttackProperty::GetAttackProperty(host, 1.0f);
  input.damageCoefficient = 1.0f;
  input.attacker = host;
  InvokeContext context(host);
  DamageProcessor::Attack(input, AttackArg{}, other, context);
  // 1000 - (100 + 50) = 850; the next attack, without the item, takes 100 more off.
  EXPECT_EQ(other->damageBahavior()->hp, 850);
  handle->Remove();
  DamageProcessor::Attack(input, AttackArg{}, other, context);
  EXPECT_EQ(other->damageBahavior()->hp, 750);
}

TEST_F(DamageEffectItemTest, ACountLimitLetsTheFirstHitsOfEachPeriodLand) {
  auto item = std::make_shared<DamageCountLimitInTimeEffect>();
  item->maxCount.value = 2.0f;
  item->time.value = 1.0f;
  On(item);
  Tick();
  EXPECT_EQ(Hit(host, 10.0f), 10);
  EXPECT_EQ(Hit(host, 10.0f), 10);
  EXPECT_EQ(Hit(host, 10.0f), -1);
  EXPECT_EQ(Hit(host, 10.0f), -1);
  // A full period has passed, so the count starts again and two more hits land before the third is
  // refused.
  RunSeconds(1);
  EXPECT_EQ(Hit(host, 10.0f), 10);
  EXPECT_EQ(Hit(host, 10.0f), 10);
  EXPECT_EQ(Hit(host, 10.0f), -1);
}

TEST_F(DamageEffectItemTest, ACountLimitOfZeroOrARejectedSourceLimitsNothing) {
  auto none = std::make_shared<DamageCountLimitInTimeEffect>();
  // The limit is left unset here, and that means no limit rather than no hits at all.
  auto handle = On(none);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Hit(host, 10.0f), 10);
  handle->Remove();

  auto filtered = std::make_shared<DamageCountLimitInTimeEffect>();
  filtered->maxCount.value = 1.0f;
  // The attacker is from the other camp, so its hits are neither counted nor refused, although the
  // limit is 1 and three are made.
  filtered->sourceFilter = std::make_shared<AgentTargetFilter>(CampRalation::Self);
  On(filtered);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Hit(host, 10.0f, other), 10);
}

TEST_F(DamageEffectItemTest, AReboundSendsAShareBackThatIsNeverSentBackAgain) {
  auto item = std::make_shared<ReboundDamageEffect>();
  item->target = TheTarget();
  item->damamePercentage = 0.5f;
  On(item);
  auto back = std::make_shared<ReboundDamageEffect>();
  back->target.type = EntityContextType::Host;
  // The receiver has a rebound of its own, which the returned damage must not set off; otherwise
  // two such items could answer each other without end.
  other->buffEffectManager()->ActiveEffect(Effect({back}), other->agentContext());
  EXPECT_EQ(Hit(host, 101.0f), 101);
  // 50.5, rounded up by the pipeline.
  EXPECT_EQ(other->damageBahavior()->hp, 1000 - 51);
  EXPECT_EQ(host->damageBahavior()->hp, 1000 - 101);
}

TEST_F(DamageEffectItemTest, AnAttackTargetItemThatFoundNobodyLeavesTheLockAlone) {
  AttackBehavior* attack = host->attackBehavior();
  auto lock = std::make_shared<SetAttackTargetEffect>();
  lock->target = TheTarget();
  auto handle = On(lock);
  EXPECT_EQ(attack->lockedAttackTarget, other->entityId());
  handle->Remove();
  // 0 stands for no locked target.
  EXPECT_EQ(attack->lockedAttackTarget, 0u);

  // Locked by other means than the item, so the item has no right to release it.
  attack->LockAttackTarget(other);
  auto lost = std::make_shared<SetAttackTargetEffect>();
  lost->target = Nobody();
  // Finding nobody must neither set the lock nor clear it on removal.
  On(lost)->Remove();
  EXPECT_EQ(attack->lockedAttackTarget, other->entityId());
}

TEST_F(DamageEffectItemTest, ABrokenShieldEndsItsItemAndItsEffect) {
  auto item = std::make_shared<AddArmorEffect>();
  item->value.value = 300.0f;
  item->effect.config = Effect({Item("inner")});
  auto handle = On(item);
  ArmorBehavior* armor = host->armorBehavior();
  ASSERT_EQ(armor->armors().size(), 1u);
  EXPECT_EQ(armor->armors()[0]->priority, 1);
  EXPECT_EQ(Seen(), std::vector<std::string>{"on inner"});
  Hit(host, 400.0f);
  EXPECT_TRUE(armor->armors().empty());
  // The shield takes 300 of the 400 and the remaining 100 reaches the hit points.
  EXPECT_EQ(host->damageBahavior()->hp, 900);
  EXPECT_EQ(Seen(), (std::vector<std::string>{"on inner", "off inner"}));
  // Breaking ends the item from inside while its handle is still held.
  EXPECT_FALSE(handle->effectsIns()[0]->actived);
  handle->Remove();
  // The inner effect already went off with the shield, so removing the outer one later must not
  // end it a second time.
  EXPECT_EQ(Seen().size(), 2u);
}

TEST_F(DamageEffectItemTest, ANegativeShieldAddsNothing) {
  auto item = std::make_shared<AddArmorEffect>();
  item->value.value = -1.0f;
  item->effect.config = Effect({Item("inner")});
  // With a value of -1 the item skips both the shield and the inner effect, and removal then has
  // nothing to take back.
  On(item)->Remove();
  EXPECT_TRUE(host->armorBehavior()->armors().empty());
  EXPECT_TRUE(Seen().empty());
}

}  // namespace
}  // namespace GameLogic::test
