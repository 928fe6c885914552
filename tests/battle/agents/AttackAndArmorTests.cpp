/*
 * Checks how an attack runs from its first event to lost hp, and how shields, filters and damage
 * additions change the result. The attack tests send an input through DamageProcessor::Attack and
 * then read the target's hp, the events counted on either side and the attacker's queue of
 * next-attack effects. That queue is filled before an attack, used up by it and closed while it
 * runs. The shield tests call DeductionArmor directly, and the filter, addition and element tests
 * work on plain values, most without any agent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/agents/DamamgeAddition.h"
#include "battle/agents/ElementAttributeConfigAsset.h"

namespace GameLogic::test {
namespace {

using T = AgentPropertyType;

AddPropertyArg Arg(PropertyCalcType calc, AgentPropertyType type, float value) {
  AddPropertyArg arg;
  arg.calcType = calc;
  arg.propertyType = type;
  arg.value = value;
  return arg;
}

// A plain attack from this attacker takes exactly 100 hp, and the totals expected below are built
// on that number. Changing the attack value here changes those totals.
class AttackTest : public CombatFixture {
 protected:
  void SetUp() override {
    attacker = Fighter({{T::HitRate, 2.0f}, {T::Attack, 100.0f}});
    target = Fighter({}, 1000.0f, 2);
  }
  // The 1000 must stay equal to the hp given to the target in SetUp.
  int HpLost() const { return 1000 - target->damageBahavior()->hp; }
  AgentEntity* attacker = nullptr;
  AgentEntity* target = nullptr;
};

TEST_F(AttackTest, ADodgeSendsBothAttackEventsAndRunsNothing) {
  // One stored dodge makes the next attack miss without relying on chance.
  target->damageBahavior()->dodgeCount = 1;
  Counted<AttackEvent> made(attacker);
  Counted<BeAttackEvent> got(target);
  int ran = 0;
  // The same list fills the first three action slots, so a single counter at zero proves that none
  // of them ran.
  const RunableActionList any = Calls([&](InvokeContext&) { ++ran; });
  DamageProcessor::Attack(Input(attacker), AttackArg{&any, &any, &any, nullptr}, target, context);
  EXPECT_EQ(made.count, 1);
  EXPECT_EQ(got.count, 1);
  EXPECT_TRUE(got.last.attackResult.damageResult.isDodge);
  EXPECT_EQ(ran, 0);
}

// Records no channel could take are not built; a handler that joins on an
// earlier event of the same attack still gets the later records in full.
TEST_F(AttackTest, HandlersThatJoinDuringAnAttackGetItsLaterRecords) {
  // These are optional so that the counters subscribe when they are emplaced, in the middle of the
  // attack, and not when the test begins.
  std::optional<Counted<BeforeBeAttackEvent>> before;
  std::optional<Counted<BeAttackEvent>> got;
  std::optional<Counted<AfterGetDamageEvent>> damaged;
  std::vector<std::int32_t> made;
  struct Joiner : fw::EventBroadcaster::EventListener<BeforeAttackEvent> {
    std::function<void()> join;
    void OnEvent(const BeforeAttackEvent&) override {
      // The function is moved out before it runs, so a second BeforeAttackEvent would find join
      // empty and not subscribe the counters again.
      if (auto run = std::exchange(join, nullptr)) run();
    }
  } joiner;
  joiner.join = [&] {
    before.emplace(target);
    got.emplace(target);
    damaged.emplace(target);
    // The world channel is a separate route from the target's own events, so it needs its own late
    // subscriber to show that its record is built as well.
    world->worldEventManager().agentEvent.RegsiterLitsener<AfterMakeDamageEvent>(
        AgentEvent::AfterMakeDamage,
        fw::Delegate<void(AgentEntity*, const AfterMakeDamageEvent&)>::Keyed(
            {this, 1}, [&](AgentEntity*, const AfterMakeDamageEvent& e) { made.push_back(e.damage.damageValue); }),
        EventDispatcheType::Syn);
  };
  // The listener is passed by address, so joiner has to outlive the attack.
  attacker->agentEventBroadcaster().AddEventListener<BeforeAttackEvent>(&joiner);
  // A coefficient of 2 is easy to tell from a default, so the checks below show that the late
  // handlers got the real input and not an empty record.
  DamageProcessor::Attack(Input(attacker, 2.0f), AttackArg{}, target, context);
  // Without some loss, the damage comparisons below could pass on records full of zeros.
  ASSERT_GT(HpLost(), 0);
  ASSERT_EQ(before->count, 1);
  EXPECT_EQ(before->last.attackInput.damageCoefficient, 2.0f);
  EXPECT_EQ(before->last.source.Get(), attacker);
  ASSERT_EQ(got->count, 1);
  EXPECT_EQ(got->last.attackResult.attackInput.damageCoefficient, 2.0f);
  EXPECT_EQ(got->last.attackResult.damageResult.damageValue, HpLost());
  ASSERT_EQ(damaged->count, 1);
  EXPECT_EQ(damaged->last.damage.damageValue, HpLost());
  EXPECT_EQ(made, (std::vector<std::int32_t>{HpLost()}));
}

TEST_F(AttackTest, HitCritAndKillActionsRunOnTheTarget) {
  std::vector<std::string> ran;
  // A wrong target is recorded as "?", so the list comparison checks both the order of the actions
  // and whom they ran on.
  const RunableActionList hit = Calls([&](InvokeContext& c) { ran.push_back(c.currentTarget() == target ? "hit" : "?"); });
  const RunableActionList kill = Calls([&](InvokeContext&) { ran.push_back("kill"); });
  // With 50 hp left an attack of 100 is fatal, which is what brings the immunity and the kill
  // actions into play.
  target->damageBahavior()->hp = 50;
  target->damageBahavior()->AddFatalDamageImmuneCount();
  DamageProcessor::Attack(Input(attacker), AttackArg{&hit, nullptr, &kill, nullptr}, target, context);
  // The immunity kept the target alive: no hit actions, but the kill actions still run.
  EXPECT_EQ(ran, (std::vector<std::string>{"kill"}));
  EXPECT_EQ(target->damageBahavior()->hp, 50);
  ran.clear();
  // The first attack used up the single immunity, so the same attack now lands and kills. The hit
  // actions come before the kill actions.
  DamageProcessor::Attack(Input(attacker), AttackArg{&hit, nullptr, &kill, nullptr}, target, context);
  EXPECT_EQ(ran, (std::vector<std::string>{"hit", "kill"}));
}

TEST_F(AttackTest, TheAttackEndsAfterImmuneAndDodgedAttacksToo) {
  struct Row {
    const char* sentence;
    std::function<void()> prepare;
  };
  const Row rows[] = {
      {"immune", [&] { target->agentState()->AddFlagState(AgentFlagState::AttackDamageImmune); }},
      {"dodged", [&] { target->damageBahavior()->dodgeCount = 1; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sentence);
    row.prepare();
    int after = 0;
    AttackBehavior* attack = attacker->attackBehavior();
    // The action and the property are queued again for each row, since an attack must use them up
    // even when it does no damage. If they stayed, they would strengthen a later attack they were
    // not meant for.
    attack->AddNextAttackAdditionalAction(Calls([&](InvokeContext&) { ++after; }), context);
    attack->AddNextAttackAdditionalProperty({});
    DamageProcessor::Attack(Input(attacker), AttackArg{}, target, context);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(attack->isAttacking());
    EXPECT_TRUE(attack->nextAttackEffect().nextAttackPropertys.empty());
  }
}

TEST_F(AttackTest, ANextAttackActionThatAttacksAgainRunsOnce) {
  AttackBehavior* attack = attacker->attackBehavior();
  int after = 0;
  // The action starts another attack from inside the first. It must no longer be queued by the
  // time it runs, or the inner attack would run it again and the two would recurse without end.
  attack->AddNextAttackAdditionalAction(Calls([&](InvokeContext& c) {
                                          ++after;
                                          DamageProcessor::Attack(Input(attacker), AttackArg{}, target, c);
                                        }),
                                        context);
  platform::engine::LogCapture capture;
  attack->AddNextAttackAdditionalProperty({});
  DamageProcessor::Attack(Input(attacker), AttackArg{}, target, context);
  EXPECT_EQ(after, 1);
  // The outer and the inner attack take 100 each, so both went through in full.
  EXPECT_EQ(HpLost(), 200);
  EXPECT_FALSE(attack->isAttacking());
  EXPECT_TRUE(attack->nextAttackEffect().nextAttackActions.empty());
}

TEST_F(AttackTest, NextAttackRequestsDuringAnAttackAreRefused) {
  AttackBehavior* attack = attacker->attackBehavior();
  platform::engine::LogCapture capture;
  // A listener of the damage, inside the attack.
  target->agentEventBroadcaster().AddEventCallback<AfterGetDamageEvent>(
      fw::Delegate<void(const AfterGetDamageEvent&)>::Keyed({attack, 0}, [&](const AfterGetDamageEvent&) {
        // These requests come from a damage handler, while isAttacking is still true. They are
        // refused with a logged error, so nothing is left over to change the next attack.
        attack->AddNextAttackAdditionalAction(Calls([](InvokeContext&) {}), context);
        attack->AddNextAttackAdditionalProperty(Arg(PropertyCalcType::Absolute, T::Attack, 50.0f));
      }));
  DamageProcessor::Attack(Input(attacker), AttackArg{}, target, context);
  EXPECT_TRUE(LoggedError(capture, "AttackBehavior.AddNextAttackAdditionalAction isAttacking"));
  EXPECT_TRUE(LoggedError(capture, "AttackBehavior.AddNextAttackAdditionalProperty isAttacking"));
  EXPECT_TRUE(attack->nextAttackEffect().nextAttackPropertys.empty());
}

TEST_F(AttackTest, APercentageNextAttackPropertyIsOfTheBaseValue) {
  // Base attack is 100 and this adds 50, giving 150. The queued 20 percent counts from the base,
  // so it adds 20 and the first attack takes 170; counted from the total it would take 180.
  attacker->fightProperty().AddPropertyValue(T::Attack, 50.0f);
  attacker->attackBehavior()->AddNextAttackAdditionalProperty(Arg(PropertyCalcType::Percentage, T::Attack, 0.2f));
  AttackInput input = Input(attacker);
  DamageProcessor::Attack(input, AttackArg{}, target, context);
  EXPECT_EQ(HpLost(), 170);
  // The bonus was spent on the first attack, so this one takes 150 and the sum is 170 + 150 = 320.
  DamageProcessor::Attack(input, AttackArg{}, target, context);
  EXPECT_EQ(HpLost(), 320);
}

TEST_F(AttackTest, ALastingAdditionRaisesOnlyTheAttacksItsFiltersPass) {
  auto data = std::make_shared<AttackBehavior::AddDamageData>();
  // DamageType::None leaves the damage type open, so the weapon alone decides: the first attack
  // stays at 100, while the arrow gets the extra 50 and brings the loss to 250.
  data->inputFilter.attackFilters.push_back({DamageType::None, WeaponType::Arrow});
  data->addProperties.push_back({PropertyCalcType::Absolute, T::Attack, {50.0f, {}}});
  const auto closure = attacker->attackBehavior()->AddAttackDamage(data, context);
  AttackInput sword = Input(attacker);
  DamageProcessor::Attack(sword, AttackArg{}, target, context);
  EXPECT_EQ(HpLost(), 100);
  AttackInput arrow = sword;
  arrow.weaponType = WeaponType::Arrow;
  DamageProcessor::Attack(arrow, AttackArg{}, target, context);
  EXPECT_EQ(HpLost(), 250);
  // The behavior shares this data and does not work from a copy of the filters, so an edit after
  // registration counts from the next attack. With no filters left the first input gets the bonus
  // too: 250 + 150 = 400.
  data->inputFilter.attackFilters.clear();
  DamageProcessor::Attack(sword, AttackArg{}, target, context);
  EXPECT_EQ(HpLost(), 400);
  // The value returned by AddAttackDamage is what identifies the addition for removal. After it
  // the attack is back to 100, for a sum of 500.
  attacker->attackBehavior()->RemoveAttackDamage(closure);
  DamageProcessor::Attack(sword, AttackArg{}, target, context);
  EXPECT_EQ(HpLost(), 500);
}

TEST_F(AttackTest, TheAttackPropertyIsAScaledSnapshotWithTheWeaponsDamageType) {
  // The scale applies to the attack value: 100 * 0.5 = 50.
  const AttackProperty half = AttackProperty::GetAttackProperty(attacker, 0.5f);
  EXPECT_EQ(half.attack, 50.0f);
  EXPECT_EQ(half.damageType, DamageType::Normal);
  const std::pair<WeaponType, DamageType> weapons[] = {
      {WeaponType::Sword, DamageType::Normal}, {WeaponType::Claymore, DamageType::Normal},
      {WeaponType::Axe, DamageType::Chaos},    {WeaponType::Arrow, DamageType::Pierce},
      {WeaponType::Wand, DamageType::Magic},   {WeaponType::Rifle, DamageType::Siege},
      {WeaponType::None, DamageType::None},
  };
  for (const auto& [weapon, type] : weapons) EXPECT_EQ(DamageProcessor::GetDamageTypeFromWeapon(weapon), type);
  AttackProperty p;
  // A property type goes to its matching field in the snapshot. Defense has no effect on the
  // fields summed below, so a sum of zero shows that neither value ended up in the wrong place.
  p.AddFightProprety({T::CritDamage, 0.3f});
  p.AddFightProprety({T::Defense, 5.0f});
  EXPECT_EQ(p.critDamage, 0.3f);
  EXPECT_EQ(p.attack + p.hitRate + p.defensePenetration + p.critRate + p.finalDamageRate, 0.0f);
  EXPECT_EQ(target->damageBahavior()->GetArmorType(), ArmorType::Light);
}

TEST_F(AttackTest, TheLockedTargetIsForgottenWhenItDies) {
  attacker->attackBehavior()->LockAttackTarget(target);
  EXPECT_EQ(attacker->GetAttackAgent(), target);
  // Death alone is enough for GetAttackAgent to stop returning the target; the lock does not have
  // to be released first. Unlocking afterwards must still work.
  target->agentState()->SetDead();
  EXPECT_EQ(attacker->GetAttackAgent(), nullptr);
  attacker->attackBehavior()->UnlockedAttackTarget();
  EXPECT_EQ(attacker->attackBehavior()->GetLockedAttackTarget(), nullptr);
}

class ArmorTest : public CombatFixture {};

TEST_F(ArmorTest, TheLowestPriorityShieldIsUsedUpFirst) {
  AgentEntity* agent = Fighter({});
  ArmorBehavior* armor = agent->armorBehavior();
  // The shields are added in the opposite order to their use, so taking them in insertion order
  // would fail. Damage of 60 empties the 50 at priority 1, then takes 10 from the 30 at priority 2
  // and leaves 20.
  armor->AddArmor(30.0f, 2);
  armor->AddArmor(50.0f, 1);
  Counted<ArmorChangeEvent> changes(agent);
  // The return value is the damage the shields did not absorb, here none. A null source means no
  // rate, so one point of damage removes one point of shield.
  EXPECT_EQ(armor->DeductionArmor(60.0f, nullptr), 0.0f);
  ASSERT_EQ(armor->armors().size(), 1u);
  EXPECT_EQ(armor->armors()[0]->value, 20.0f);
  // One deduction raises one event carrying the totals, 80 to 20, although it touched two shields.
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(changes.last.oldValue, 80.0f);
  EXPECT_EQ(changes.last.newValue, 20.0f);
}

TEST_F(ArmorTest, TheSourcesArmorRateStrengthensItsDamageAgainstShields) {
  struct Row {
    const char* sentence;
    float armorDamageRate;
    float shield;
    float damage;
    float left;
  };
  // The factor k is 1 plus the source's rate. With rate 1, k is 2 and a shield of 50 is gone after
  // 25 damage, leaving 40 - 25 = 15. With rate -3, k would be -2 and the shield would gain value,
  // so it is held at 0 and the shield absorbs all 40 at no cost.
  const Row rows[] = {
      {"k 2 uses up 50 with 25 of 40", 1.0f, 50.0f, 40.0f, 15.0f},
      {"k below 0 counts as 0: the shield holds and does not grow", -3.0f, 50.0f, 40.0f, 0.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sentence);
    AgentEntity* source = Fighter({{T::ArmorDamageRate, row.armorDamageRate}});
    ArmorBehavior* armor = Fighter({})->armorBehavior();
    armor->AddArmor(row.shield, 1);
    EXPECT_EQ(armor->DeductionArmor(row.damage, source), row.left);
    // Catches a shield that gained value from a negative factor, which the returned damage alone
    // would not show.
    EXPECT_LE(armor->currentValue, row.shield);
  }
}

TEST_F(ArmorTest, EqualPrioritiesKeepTheOrderTheyWereAddedIn) {
  ArmorBehavior* armor = Fighter({})->armorBehavior();
  std::vector<std::shared_ptr<ArmorBehavior::Armor>> added;
  for (int i = 0; i < 6; ++i) added.push_back(armor->AddArmor(10.0f + static_cast<float>(i), 1));
  // The elements are shared pointers, so this compares the shield objects themselves and their
  // positions, not their values.
  EXPECT_EQ(armor->armors(), added);
}

TEST_F(ArmorTest, RemovalCallbacksMayAbsorbAgainAndAddShields) {
  AgentEntity* agent = Fighter({});
  ArmorBehavior* armor = agent->armorBehavior();
  auto first = armor->AddArmor(10.0f, 1);
  auto second = armor->AddArmor(10.0f, 2);
  std::vector<std::string> seen;
  // The callback changes the shield list while the outer deduction is still on the stack, so the
  // outer call cannot be walking that list when callbacks run.
  first->OnRemoedEvent.Add(fw::Delegate<void()>::Keyed({&seen, 1}, [&] {
    seen.push_back("first");
    armor->AddArmor(100.0f, 5);
    EXPECT_EQ(armor->DeductionArmor(5.0f, nullptr), 0.0f);
  }));
  second->OnRemoedEvent.Add(fw::Delegate<void()>::Keyed({&seen, 2}, [&] { seen.push_back("second"); }));
  // Both shields of 10 are emptied before the callbacks, leaving 25 - 20 = 5. The shield of 100
  // added by the callback does not absorb that rest, since it arrived after the outer damage was
  // settled.
  EXPECT_EQ(armor->DeductionArmor(25.0f, nullptr), 5.0f);
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
  ASSERT_EQ(armor->armors().size(), 1u);
  // The inner deduction of 5 came from the new shield, 100 - 5 = 95, because the second old shield
  // was already empty by then.
  EXPECT_EQ(armor->armors()[0]->value, 95.0f);
  EXPECT_EQ(armor->currentValue, 95.0f);
}

TEST_F(ArmorTest, RemovingAShieldRaisesItsEventOnceAndOnlyWhileHeld) {
  ArmorBehavior* armor = Fighter({})->armorBehavior();
  auto shield = armor->AddArmor(30.0f, 1);
  int removed = 0;
  shield->OnRemoedEvent.Add(fw::Delegate<void()>::Keyed({&removed, 0}, [&] { ++removed; }));
  armor->RemoveArmor(shield);
  // The test's own pointer keeps the shield object alive after removal, so the second call names a
  // shield that is no longer held. It must raise no event and must not lower the total again.
  armor->RemoveArmor(shield);
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(armor->currentValue, 0.0f);
}

// Each row: a filter, an input, and whether it passes.
TEST(DamageFilterTest, InputFiltersTestFlagsTypesAsBitSetsWeaponsAndTags) {
  struct Row {
    const char* sentence;
    DamageInputFilter filter;
    DamageInput input;
    bool passes;
  };
  // Mind the argument order when adding rows: this helper takes the damage type first, while the
  // filter helper takes the flag and the exclude switch first.
  const auto in = [](DamageType type, DamageFlag flags = DamageFlag::None, WeaponType weapon = WeaponType::None,
                     std::string tag = {}) {
    DamageInput d;
    d.damageType = type;
    d.damageFlag = flags;
    d.weaponType = weapon;
    d.tag = std::move(tag);
    return d;
  };
  // The rows use raw bits because the rule under test is about bit sets, whatever the single flags
  // mean.
  const auto flags = [](int bits) { return static_cast<DamageFlag>(bits); };
  const auto filter = [](DamageFlag flag, bool exclude = false, DamageType type = DamageType::None,
                         WeaponType weapon = WeaponType::None, std::string tag = {}) {
    DamageInputFilter f;
    f.damageFlag = flag;
    f.excludeDamageFlag = exclude;
    f.damageType = type;
    f.weaponType = weapon;
    f.tag = std::move(tag);
    return f;
  };
  // Types pass when they share a bit with the filter. Required flags must all be present: 3
  // against 1 leaves one missing, 3 against 7 does not. With exclude set a single shared bit
  // fails: 6 and 4 share one, 6 and 1 share none. An unset type, weapon or tag in the filter puts
  // no condition on the input.
  const Row rows[] = {
      {"an empty filter passes anything", filter(DamageFlag::None), in(DamageType::Magic), true},
      {"Normal passes Pierce", filter(DamageFlag::None, false, DamageType::Normal), in(DamageType::Pierce), true},
      {"Normal passes Chaos", filter(DamageFlag::None, false, DamageType::Normal), in(DamageType::Chaos), true},
      {"Normal fails Magic", filter(DamageFlag::None, false, DamageType::Normal), in(DamageType::Magic), false},
      {"Siege passes Chaos", filter(DamageFlag::None, false, DamageType::Siege), in(DamageType::Chaos), true},
      {"Siege fails Pierce", filter(DamageFlag::None, false, DamageType::Siege), in(DamageType::Pierce), false},
      {"required flags must all be there", filter(flags(3)), in(DamageType::None, flags(1)), false},
      {"required flags present", filter(flags(3)), in(DamageType::None, flags(7)), true},
      {"an excluded flag shared fails", filter(flags(6), true), in(DamageType::None, flags(4)), false},
      {"excluded flags absent", filter(flags(6), true), in(DamageType::None, flags(1)), true},
      {"the weapon must match", filter(DamageFlag::None, false, DamageType::None, WeaponType::Arrow),
       in(DamageType::None, DamageFlag::None, WeaponType::Sword), false},
      {"the tag must match", filter(DamageFlag::None, false, DamageType::None, WeaponType::None, "fire"),
       in(DamageType::None, DamageFlag::None, WeaponType::None, "ice"), false},
      {"an absent tag fails a tag", filter(DamageFlag::None, false, DamageType::None, WeaponType::None, "fire"),
       in(DamageType::None), false},
  };
  for (const Row& row : rows) EXPECT_EQ(row.filter.Check(row.input), row.passes) << row.sentence;
  EXPECT_TRUE(DamageInputFilterConfig{}.Check(in(DamageType::Magic)));
}

TEST(DamageFilterTest, ResultFiltersTestDodgeCritFatalImmunityAndSize) {
  DamageResult result;
  result.damageValue = 40;
  DamageResultFilter filter;
  EXPECT_TRUE(filter.Check(result));
  // The damage is 40, so a minimum of 50 rejects it.
  filter.minDamageValue = 50;
  EXPECT_FALSE(filter.Check(result));
  // The filter is reset but the result keeps its 40 damage, so the dodge is the one thing left
  // that can fail it. Dodged results are rejected unless the filter asks for them.
  filter = {};
  result.isDodge = true;
  EXPECT_FALSE(filter.Check(result));
  filter.includeDodge = true;
  EXPECT_TRUE(filter.Check(result));
  // Clearing the result removes the dodge, so the immunity alone explains the next rejection.
  result = {};
  result.isImmuned = true;
  EXPECT_FALSE(DamageResultFilter{}.Check(result));
  filter = {};
  filter.isCrit = true;
  EXPECT_FALSE(filter.Check(DamageResult{}));
  AttackResult attack;
  attack.attackInput.damageType = DamageType::Magic;
  EXPECT_FALSE((AttackResultFilter{{DamageType::Normal, WeaponType::None}, {}}.Check(attack)));
  EXPECT_TRUE((AttackResultFilter{{DamageType::Magic, WeaponType::None}, {}}.Check(attack)));
}

TEST(DamamgeAdditionTest, AdditionsSumPerKeyAndTakeBackByNegation) {
  DamamgeAdditionMap<std::uint32_t> map;
  const DamamgeAddition first{0.1f, 5.0f, 0.0f};
  map.AddDamamgeAddition(7, first);
  // Adding under a key already in use sums field by field: 0.1 + 0.2 = 0.3 for the attack
  // coefficient, while the fixed value stays 5.
  map.AddDamamgeAddition(7, {0.2f, 0.0f, 0.3f});
  DamamgeAddition sum = map.GetDamamgeAddition(7);
  EXPECT_FLOAT_EQ(sum.attackCoefficien, 0.3f);
  EXPECT_EQ(sum.fixedValue, 5.0f);
  // Adding the negated value is how one contribution is taken back while the rest stays. The
  // coefficients are compared with FLOAT_EQ because adding and subtracting floats can leave a
  // rounding error.
  map.AddDamamgeAddition(7, -first);
  sum = map.GetDamamgeAddition(7);
  EXPECT_FLOAT_EQ(sum.attackCoefficien, 0.2f);
  EXPECT_EQ(sum.fixedValue, 0.0f);
  EXPECT_FLOAT_EQ(sum.finalCoefficien, 0.3f);
  EXPECT_EQ(map.GetDamamgeAddition(8).attackCoefficien, 0.0f);
  // Validity has a small tolerance, so a rest of 0.000005 left by rounding counts as nothing. It
  // looks at the size and not the sign, so -0.0001 is still valid.
  EXPECT_FALSE((DamamgeAddition{0.000005f, 0.0f, 0.0f}.IsValid()));
  EXPECT_TRUE((DamamgeAddition{0.0f, 0.0f, -0.0001f}.IsValid()));
}

TEST_F(AttackTest, AnAgentFilterIsAKeyOnceByIdentity) {
  platform::engine::LogCapture capture;
  AgentDamamgeAdditionMap map;
  auto summoned = std::make_shared<SummondIAgentFilter>();
  // A second filter of the same kind is a different key, because keys are compared by pointer and
  // not by what they filter.
  auto twin = std::make_shared<SummondIAgentFilter>();
  EXPECT_TRUE(map.AddDamamgeAddition(summoned, {0.0f, 5.0f, 0.0f}));
  EXPECT_TRUE(map.AddDamamgeAddition(twin, {0.0f, 2.0f, 0.0f}));
  // Unlike the map with plain keys, this one refuses a repeated key and logs an error instead of
  // summing. The total is 5 + 2 = 7; it would be 8 if the refused 1 had been added.
  EXPECT_FALSE(map.AddDamamgeAddition(summoned, {0.0f, 1.0f, 0.0f}));
  EXPECT_TRUE(LoggedError(capture, "AgentDamamgeAdditionMap.AddDamamgeAddition ContainsKey"));
  EXPECT_EQ(map.GetDamamgeAddition(target, context).fixedValue, 7.0f);
}

TEST(ElementAttributeTest, TheTableAnswersBothWays) {
  ElementAttributeConfigAsset table;
  // A single entry serves both lookups: from Fire to Water, and back from Water to Fire. An
  // element missing from the side being searched gives None, so Fire has no answer in the reverse
  // lookup.
  table.elementAttributes.push_back({ElementAttribute::Fire, ElementAttribute::Water, {}});
  EXPECT_EQ(table.GetRestraintElement(ElementAttribute::Fire), ElementAttribute::Water);
  EXPECT_EQ(table.GetBeRestraintElement(ElementAttribute::Water), ElementAttribute::Fire);
  EXPECT_EQ(table.GetRestraintElement(ElementAttribute::Dark), ElementAttribute::None);
  EXPECT_EQ(table.GetBeRestraintElement(ElementAttribute::Fire), ElementAttribute::None);
}

}  // namespace
}  // namespace GameLogic::test
