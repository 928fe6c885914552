/*
 * Builds fighters with the fixture, lands attacks, raw damages and heals on them, and checks the
 * returned result, the HP left, the events sent and the records left in the invoke context.
 * Attacks go through DamageProcessor::Attack, which rolls dodge and crit and applies defence. Raw
 * damages go through Hit and meet the target's rules, immunities and shields without those rolls.
 * Heals go straight to Treatment. The fixture's context is passed along within a test, so its
 * damage record carries over from one hit to the next, and a test that reads totals depends on the
 * order of its hits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "battle/agents/AgentFixture.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/actions/FloatGetters.h"
#include "battle/agents/DamageRecords.h"
#include "battle/world/ConfigManager.h"
#include "battle/level/GlobalGameConfig.h"

namespace GameLogic::test {
namespace {

using T = AgentPropertyType;
// NaN makes every ordered comparison false, so a limit written as a simple "if greater" lets it
// through. The rows that use it pin down which value each input falls back to.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class DamagePipelineTest : public CombatFixture {};

// Each row: the attacker's and the target's properties, what the attack draws
// and what comes of it given those draws.
TEST_F(DamagePipelineTest, CoreAttackDrawsInAFixedOrderAndAppliesDefenceAndCrit) {
  // The check gets the numbers really drawn, so a row states its outcome as a function of the draw
  // and does not depend on a particular seed. An empty prepare means the target is used as built.
  struct Row {
    const char* sentence;
    Props attacker;
    Props target;
    std::function<void(AgentEntity*)> prepare;
    std::size_t draws;
    std::function<void(const AttackResult&, const std::vector<float>&)> check;
  };
  // The damage is captured by value because the returned lambda outlives this call.
  const auto plainHit = [](int damage) {
    return [damage](const AttackResult& r, const std::vector<float>&) {
      EXPECT_FALSE(r.damageResult.isDodge);
      EXPECT_EQ(r.damageResult.damageValue, damage);
    };
  };
  // In the sentences h is the hit rate less the dodge rate: 0.8 - 0.1 = 0.7, 2.0 - 0.5 = 1.5, 0.1
  // - 0.5 = -0.4. The defence rows fit a reduction of D / (D + 500). Defence 500 gives 0.5, so 50
  // of 100 lands. A penetration of 1.0 - 0.1 = 0.9 is capped at 0.7 and leaves a defence of 150,
  // so the reduction is 150 / 650 = 0.230769 and 76.92 is rounded up to 77.
  const Row rows[] = {
      {"h 0.7 is dodged when the draw is above it", {{T::HitRate, 0.8f}, {T::Attack, 100.0f}}, {{T::DodgeRate, 0.1f}},
       {}, 1,
       [](const AttackResult& r, const std::vector<float>& d) {
         // The comparison is strict: a draw of exactly 0.7 still hits.
         EXPECT_EQ(r.damageResult.isDodge, 0.7f < d[0]);
         EXPECT_EQ(r.damageResult.damageValue, r.damageResult.isDodge ? 0 : 100);
       }},
      {"h 1.5 always hits without a draw", {{T::HitRate, 2.0f}, {T::Attack, 100.0f}}, {{T::DodgeRate, 0.5f}}, {}, 0,
       plainHit(100)},
      {"h below 0 always dodges without a draw", {{T::HitRate, 0.1f}, {T::Attack, 100.0f}}, {{T::DodgeRate, 0.5f}},
       {}, 0, [](const AttackResult& r, const std::vector<float>&) { EXPECT_TRUE(r.damageResult.isDodge); }},
      {"a dodge count dodges without a roll", {{T::HitRate, 0.5f}, {T::Attack, 100.0f}}, {},
       [](AgentEntity* t) { t->damageBahavior()->dodgeCount = 2; }, 0,
       [](const AttackResult& r, const std::vector<float>&) { EXPECT_TRUE(r.damageResult.isDodge); }},
      {"defence 500 halves the damage", {{T::HitRate, 2.0f}, {T::Attack, 100.0f}}, {{T::Defense, 500.0f}}, {}, 0,
       plainHit(50)},
      {"penetration is capped at 0.7: ratio 0.230769",
       {{T::HitRate, 2.0f}, {T::Attack, 100.0f}, {T::DefensePenetration, 1.0f}},
       {{T::Defense, 500.0f}, {T::DefensePenetrationResist, 0.1f}}, {}, 0, plainHit(77)},
      {"an undefined penetration counts as 0.7",
       {{T::HitRate, 2.0f}, {T::Attack, 100.0f}, {T::DefensePenetration, kNaN}}, {{T::Defense, 500.0f}}, {}, 0,
       plainHit(77)},
      {"crit 0.9 is capped at 0.7 and a multiplier of 1.2 raised to 1.7",
       {{T::HitRate, 2.0f}, {T::Attack, 100.0f}, {T::CritRate, 0.9f}, {T::CritDamage, 1.2f}}, {}, {}, 1,
       [](const AttackResult& r, const std::vector<float>& d) {
         // A crit needs a draw strictly below the capped rate, so a draw of 0.8 is no crit
         // although the attacker's own rate is 0.9.
         EXPECT_EQ(r.damageResult.isCrit, 0.7f > d[0]);
         EXPECT_EQ(r.damageResult.damageValue, r.damageResult.isCrit ? 170 : 100);
       }},
      {"crit below the crit defence draws nothing", {{T::HitRate, 2.0f}, {T::Attack, 100.0f}, {T::CritRate, 0.2f}},
       {{T::CritDefRate, 0.3f}}, {}, 0, plainHit(100)},
      {"an undefined crit rate counts as 0", {{T::HitRate, 2.0f}, {T::Attack, 100.0f}, {T::CritRate, kNaN}}, {}, {},
       0, plainHit(100)},
      {"dodge comes first, crit second", {{T::HitRate, 0.9f}, {T::Attack, 100.0f}, {T::CritRate, 0.5f}}, {}, {}, 2,
       [](const AttackResult& r, const std::vector<float>& d) {
         // A fatal assertion leaves only this lambda, so the loop goes on with its next row. The
         // crit is judged by d[1] because d[0] was used up by the dodge roll.
         ASSERT_FALSE(r.damageResult.isDodge);
         EXPECT_EQ(r.damageResult.isCrit, 0.5f > d[1]);
       }},
      {"attack immunity stops the attack before any draw", {{T::HitRate, 0.5f}, {T::Attack, 100.0f}}, {},
       [](AgentEntity* t) { t->agentState()->AddFlagState(AgentFlagState::AttackDamageImmune); }, 0,
       [](const AttackResult& r, const std::vector<float>&) {
         // A hit rate of 0.5 would normally cost a draw, so the expected count of 0 shows that
         // immunity is looked at before the dodge roll.
         EXPECT_TRUE(r.damageResult.isImmuned);
         EXPECT_EQ(r.damageResult.damageValue, 0);
       }},
      {"fixed-damage immunity drops the fixed part", {{T::HitRate, 2.0f}, {T::Attack, 100.0f}}, {},
       [](AgentEntity* t) { t->agentState()->AddFlagState(AgentFlagState::FixedDamageImmune); }, 0, plainHit(100)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sentence);
    // Both agents are made anew for each row, so flags and dodge counts set by one row's prepare
    // can't reach the next.
    AgentEntity* attacker = Fighter(row.attacker);
    AgentEntity* target = Fighter(row.target, 1000.0f, 2);
    if (row.prepare) row.prepare(target);
    // The result is dropped on purpose: this empties the list of draws, so that the call after the
    // attack returns the attack's own draws alone.
    Draws();
    // The fixed part of 50 is switched on by the word "fixed" in the row's sentence. Rewording a
    // sentence can therefore change the input, not just the trace text.
    const bool fixedRow = std::string(row.sentence).find("fixed") != std::string::npos;
    const AttackResult r = DamageProcessor::Attack(Input(attacker, 1.0f, fixedRow ? 50.0f : 0.0f), target, context);
    const std::vector<float> draws = Draws();
    // This has to come before the check, because the checks index d[0] and d[1] without looking at
    // the size. A mismatch ends the whole test, including the rows still to come.
    ASSERT_EQ(draws.size(), row.draws);
    row.check(r, draws);
    attacker->attackBehavior()->AfterAttack();
  }
}

TEST_F(DamagePipelineTest, ADodgeCountDropsByOne) {
  // A hit rate of 2.0 leaves nothing to roll for, so the drop from 2 to 1 comes from the stored
  // count alone.
  AgentEntity* attacker = Fighter({{T::HitRate, 2.0f}});
  AgentEntity* target = Fighter({});
  target->damageBahavior()->dodgeCount = 2;
  DamageProcessor::Attack(Input(attacker), AttackArg{}, target, context);
  EXPECT_EQ(target->damageBahavior()->dodgeCount, 1);
}

// Each row: a damage on a target of HP 1000 and the value it lands with.
TEST_F(DamagePipelineTest, GetDamageRoundsRatesAndCapsThem) {
  struct Row {
    const char* sentence;
    float value;
    float rate;
    std::int32_t expected;
  };
  // The rate is limited to the range -0.7 to 0.7 and the product is rounded up: 10 * 1.7 = 17, 10
  // * 0.3 = 3, and 10 * 1.25 = 12.5 becomes 13. A tiny excess is cut off before rounding up, or
  // 100.00004 would land as 101. 1e30 does not fit an int32, and converting it unchecked would be
  // undefined, so the value stops at the type's maximum.
  const Row rows[] = {
      {"100.00004 is taken as 100", 100.00004f, 0.0f, 100},
      {"a rate of 1.5 is capped to 0.7", 10.0f, 1.5f, 17},
      {"an undefined rate is capped to 0.7", 10.0f, kNaN, 17},
      {"a rate of -0.9 gives the factor 0.3", 10.0f, -0.9f, 3},
      {"a rate of -0.7 gives 0.3 by the sum", 10.0f, -0.7f, 3},
      {"0.25 on 10 is ceil(12.5)", 10.0f, 0.25f, 13},
      {"a huge damage saturates", 1e30f, 0.0f, std::numeric_limits<std::int32_t>::max()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sentence);
    AgentEntity* target = Fighter({}, 1000.0f);
    EXPECT_EQ(Hit(target, Damage(row.value, nullptr, row.rate)).damageValue, row.expected);
  }
}

TEST_F(DamagePipelineTest, AHugeDamageStillKills) {
  AgentEntity* target = Fighter({}, 100.0f);
  // Infinity must end up as a finite, fatal integer damage. The exact HP below zero is left open
  // here; only "at or below 0" is required.
  const DamageResult r = Hit(target, Damage(std::numeric_limits<float>::infinity()));
  EXPECT_TRUE(r.isFatal);
  EXPECT_LE(target->damageBahavior()->hp, 0);
}

TEST_F(DamagePipelineTest, ADamageThatIsNotAPositiveNumberChangesAndSendsNothing) {
  // 0.00004 is above zero but falls within the same tolerance that turns 100.00004 into 100, so it
  // counts as no damage.
  for (const float value : {0.0f, -5.0f, 0.00004f, kNaN}) {
    AgentEntity* target = Fighter({});
    Counted<BeforeGetDamageEvent> before(target);
    const DamageResult r = Hit(target, Damage(value));
    EXPECT_EQ(r.damageValue, 0);
    EXPECT_EQ(target->damageBahavior()->hp, 100);
    // Even the event that precedes a damage stays silent, so the value is rejected before
    // listeners hear of it.
    EXPECT_EQ(before.count, 0);
  }
}

TEST_F(DamagePipelineTest, ADeadAgentTakesNothing) {
  AgentEntity* target = Fighter({});
  target->agentState()->SetDead();
  // Listening starts after SetDead, so that only what the hit itself sends is counted.
  Counted<HpChangeEvent> changes(target);
  Hit(target, Damage(10.0f));
  EXPECT_EQ(changes.count, 0);
}

TEST_F(DamagePipelineTest, OneShotRulesAreSpentByTheNextDamageMatchedOrNot) {
  AgentEntity* target = Fighter({}, 1000.0f);
  DamageBahavior* damage = target->damageBahavior();
  DamageBahavior::AddDamageData plus;
  plus.addDamageRate = 0.2f;
  damage->AddNextAddDamageData(plus, context);
  // The rule adds 0.2 to the rate, 10 * 1.2 = 12. The next hit is back at 10 because the rule was
  // used up.
  EXPECT_EQ(Hit(target, Damage(10.0f)).damageValue, 12);
  EXPECT_EQ(Hit(target, Damage(10.0f)).damageValue, 10);

  DamageBahavior::AddDamageData tagged = plus;
  // The filter entry is added empty and then given its tag in place. The plain damage of the next
  // hit does not match "fire".
  tagged.damageFilter.damageFilters.push_back({});
  tagged.damageFilter.damageFilters.back().tag = "fire";
  damage->AddNextAddDamageData(tagged, context);
  EXPECT_EQ(Hit(target, Damage(10.0f)).damageValue, 10);
  // The rule added nothing, yet it is gone: a one-shot rule waits for the next damage, not for the
  // next one that matches.
  EXPECT_EQ(damage->nextAddDamageRuleCount(), 0u);
}

TEST_F(DamagePipelineTest, ASpentOneShotRuleLetsGoOfWhatItHeld) {
  AgentEntity* target = Fighter({}, 1000.0f);
  DamageBahavior* damage = target->damageBahavior();
  auto held = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = held;
  DamageBahavior::AddDamageData counted;
  counted.addDamageRate = 0.2f;
  // The lambda holds its own shared pointer, so the integer lives as long as any copy of the
  // callback does. The weak pointer lets the test see when the last copy is gone.
  counted.callback = DamageBahavior::AddDamageDelegate::Keyed(
      {&watch, 0}, [held](float, const InvokeContext&) { ++*held; });
  held.reset();
  damage->AddNextAddDamageData(counted, context);
  // Together with the reset above this drops the test's own references. From here on only the
  // stored rule keeps the integer alive, so an expired pointer after the hit proves that the rule
  // was released.
  counted = {};
  Hit(target, Damage(10.0f));
  EXPECT_TRUE(watch.expired()) << "the spent rule still holds its callback";

  DamageBahavior::AddDamageData plain;
  plain.addDamageRate = 0.5f;
  damage->AddNextAddDamageData(plain, context);
  // 10 * 1.5 = 15. Had the spent rule's 0.2 still counted, the rate would be 0.7 and the result
  // 17.
  EXPECT_EQ(Hit(target, Damage(10.0f)).damageValue, 15) << "a rule filed after a spent one is itself alone";
}

TEST_F(DamagePipelineTest, ImmuneRulesBlockOnceOrUntilRemoved) {
  AgentEntity* target = Fighter({}, 1000.0f);
  DamageBahavior* damage = target->damageBahavior();
  DamageBahavior::AddDamageData immune;
  immune.immune = true;
  damage->AddNextAddDamageData(immune, context);
  EXPECT_TRUE(Hit(target, Damage(10.0f)).isImmuned);
  EXPECT_FALSE(Hit(target, Damage(10.0f)).isImmuned);

  // The returned handle is the means to take a lasting rule out again, so whoever adds one has to
  // keep it.
  const auto lasting = damage->AddAddDamageData(immune, context);
  EXPECT_TRUE(Hit(target, Damage(10.0f)).isImmuned);
  EXPECT_TRUE(Hit(target, Damage(10.0f)).isImmuned);
  damage->RemoveAddDamageData(lasting);
  EXPECT_EQ(Hit(target, Damage(10.0f)).damageValue, 10);
  // Of the five hits three were blocked. The second and the last took 10 each, 1000 - 20 = 980.
  EXPECT_EQ(damage->hp, 980);
}

TEST_F(DamagePipelineTest, FatalHitsAreSurvivedByCountFlagOrAListenersGrant) {
  struct Row {
    const char* sentence;
    std::function<void(AgentEntity*)> prepare;
  };
  const Row rows[] = {
      {"a count of one", [](AgentEntity* a) { a->damageBahavior()->AddFatalDamageImmuneCount(); }},
      {"the flag", [](AgentEntity* a) { a->agentState()->AddFlagState(AgentFlagState::FatalDamageImmune); }},
      {"a fatal-event listener", [](AgentEntity* a) {
         // The listener grants the immunity while the fatal hit is being handled, and it still
         // saves the agent. The event must therefore go out before the count is looked at.
         a->agentEventBroadcaster().AddEventCallback<GetFatalDamageEvent>(fw::Delegate<void(const GetFatalDamageEvent&)>::Keyed(
             {a, 1}, [a](const GetFatalDamageEvent&) { a->damageBahavior()->AddFatalDamageImmuneCount(); }));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sentence);
    AgentEntity* target = Fighter({}, 50.0f);
    row.prepare(target);
    Counted<AfterGetDamageEvent> after(target);
    const DamageResult r = Hit(target, Damage(60.0f));
    // Fatal and immune are both set: 60 on 50 HP would have killed, and the result keeps saying so
    // although the HP stays at 50.
    EXPECT_TRUE(r.isFatal);
    EXPECT_TRUE(r.isImmuned);
    EXPECT_EQ(target->damageBahavior()->hp, 50);
    // The count granted in two of the rows is spent by this one hit; with the flag it was 0 all
    // along.
    EXPECT_EQ(target->damageBahavior()->fatalDamageImmuneCount, 0);
    EXPECT_EQ(after.count, 0);
  }
}

TEST_F(DamagePipelineTest, ShieldsAbsorbButTheDamageIsReportedBeforeThem) {
  AgentEntity* source = Fighter({});
  AgentEntity* target = Fighter({}, 50.0f);
  target->armorBehavior()->AddArmor(30.0f, 1);
  const DamageResult r = Hit(target, Damage(60.0f, source));
  // The shield takes 30 of the 60, so HP goes from 50 to 20. The result and the context record
  // still show the full 60, while fatality is judged by what gets past the shield.
  EXPECT_EQ(r.damageValue, 60);
  EXPECT_FALSE(r.isFatal);
  EXPECT_EQ(target->damageBahavior()->hp, 20);
  MakeDamageContext record;
  ASSERT_TRUE(context.GetData(record));
  EXPECT_EQ(record.damage, 60.0f);
}

TEST_F(DamagePipelineTest, TheContextKeepsTheLastDamageAndTheTotal) {
  AgentEntity* target = Fighter({}, 1000.0f);
  Hit(target, Damage(10.0f));
  Hit(target, Damage(20.0f));
  MakeDamageContext record;
  context.GetData(record);
  // The second hit overwrites the last damage but adds to the total, 10 + 20 = 30. This works
  // because both hits share one context.
  EXPECT_EQ(record.damage, 20.0f);
  EXPECT_EQ(record.totalDamage, 30.0f);
}

TEST_F(DamagePipelineTest, AKillingDamageNamesTheKillerAndEventsGoOutOnBothSides) {
  AgentEntity* source = Fighter({});
  AgentEntity* target = Fighter({}, 50.0f);
  Counted<AfterMakeDamageEvent> made(source);
  Counted<AfterGetDamageEvent> got(target);
  Hit(target, Damage(60.0f, source));
  EXPECT_EQ(target->damageBahavior()->killer.Get(), source);
  EXPECT_EQ(made.count, 1);
  EXPECT_EQ(made.last.target.Get(), target);
  // A killing hit still sends the after-damage event to its target, unlike a fatal hit that is
  // survived through an immunity.
  EXPECT_EQ(got.count, 1);
}

TEST_F(DamagePipelineTest, HealsFollowTheRatesAndTheCap) {
  AgentEntity* healer = Fighter({{T::TreatmentAdditionRate, 0.5f}});
  AgentEntity* target = Fighter({{T::GetTreatmentAdditionRate, 0.1f}});
  target->damageBahavior()->SetHp(95);
  InvokeContext byHealer(healer);
  Counted<MakeTreatmentEvent> made(healer);
  Counted<GetTreatmentEvent> got(target);
  // Treatment returns the new HP, not the amount healed. The 16 fits 10 * (1 + 0.5 + 0.1), and
  // from 95 HP only 5 of it fit under the maximum of 100. The event carries both numbers, and the
  // context's total takes the 5 that really arrived.
  EXPECT_EQ(target->damageBahavior()->Treatment(10.0f, byHealer), 100);
  EXPECT_EQ(got.last.value, 16);
  EXPECT_EQ(got.last.realValue, 5);
  EXPECT_EQ(made.count, 1);
  TreatmentContext record;
  byHealer.GetData(record);
  EXPECT_EQ(record.totalValue, 5);

  target->damageBahavior()->SetHp(50);
  // This context brings no healer, so only the target's own rate counts, 10 * 1.1 = 11. No source
  // is named, and the earlier healer's event count stays at 1.
  EXPECT_EQ(target->damageBahavior()->Treatment(10.0f, context), 61);
  EXPECT_EQ(got.last.value, 11);
  EXPECT_EQ(got.last.source.Get(), nullptr);
  EXPECT_EQ(made.count, 1);
}

TEST_F(DamagePipelineTest, AHealTheRatesTurnNegativeChangesAndSendsNothing) {
  AgentEntity* target = Fighter({{T::GetTreatmentAdditionRate, -2.0f}});
  target->damageBahavior()->SetHp(50);
  Counted<GetTreatmentEvent> got(target);
  // A rate of -2.0 turns the factor into -1. The call then returns 0, which here means "no heal"
  // and is not the HP, as that stays at 50.
  EXPECT_EQ(target->damageBahavior()->Treatment(10.0f, context), 0);
  EXPECT_EQ(target->damageBahavior()->hp, 50);
  EXPECT_EQ(got.count, 0);
}

TEST_F(DamagePipelineTest, AHealAboveTheMaximumLowersHpToIt) {
  AgentEntity* target = Fighter({});
  // SetHp accepts a value above the maximum of 100. The heal then caps the sum at 100, so its real
  // value is 100 - 120 = -20, and the event is sent all the same.
  target->damageBahavior()->SetHp(120);
  Counted<GetTreatmentEvent> got(target);
  EXPECT_EQ(target->damageBahavior()->Treatment(1.0f, context), 100);
  EXPECT_EQ(got.last.realValue, -20);
}

TEST_F(DamagePipelineTest, RuleCallbacksMayRemoveTheirRuleAndAddOthers) {
  AgentEntity* target = Fighter({}, 1000.0f);
  DamageBahavior* damage = target->damageBahavior();
  // Declared before the callback that captures it by reference and filled only once the rule is
  // stored. The callback reads it at the time of the hit, when it is set.
  std::shared_ptr<DamageBahavior::AddDamageClosure> self;
  std::vector<float> told;
  DamageBahavior::AddDamageData rule;
  rule.addDamageRate = 0.5f;
  rule.callback = DamageBahavior::AddDamageDelegate::Keyed({&told, 0}, [&](float extra, const InvokeContext&) {
    told.push_back(extra);
    damage->RemoveAddDamageData(self);
    DamageBahavior::AddDamageData more;
    more.addDamageRate = 0.1f;
    damage->AddAddDamageData(more, context);
  });
  self = damage->AddAddDamageData(rule, context);
  DamageBahavior::AddDamageData second;
  second.addDamageRate = 0.2f;
  const auto later = damage->AddAddDamageData(second, context);
  // The first rule removes itself while the rules are being applied, and the second must not be
  // skipped for it: 0.5 + 0.2 = 0.7 gives 17, where a skipped rule would give 15.
  EXPECT_EQ(Hit(target, Damage(10.0f)).damageValue, 17);
  // The callback is told the share its own rule added, 10 * 0.5 = 5, and it ran once.
  EXPECT_EQ(told, std::vector<float>{5.0f});
  damage->RemoveAddDamageData(later);
  // Both original rules are gone by now. What remains is the 0.1 rule added inside the callback,
  // 10 * 1.1 = 11.
  EXPECT_EQ(Hit(target, Damage(10.0f)).damageValue, 11);
}

TEST_F(DamagePipelineTest, TheNumberSourcesReadTheContextsLastDamageAndHeal) {
  AgentEntity* target = Fighter({}, 1000.0f);
  Hit(target, Damage(10.0f));
  Hit(target, Damage(20.0f));
  // Set to 5 below the maximum so that the heal of 10 has different nominal and real values, 10
  // and 5.
  target->damageBahavior()->SetHp(995);
  target->damageBahavior()->Treatment(10.0f, context);
  context.SetData(DamageCoefficientContext{1.5f});
  DamageContextFloatGetter damage;
  EXPECT_EQ(damage.GetFloat(context), 20.0f);
  damage.totalDamage = true;
  EXPECT_EQ(damage.GetFloat(context), 30.0f);
  TreatmentContextFloatGetter heal;
  EXPECT_EQ(heal.GetFloat(context), 10.0f);
  heal.realValue = true;
  EXPECT_EQ(heal.GetFloat(context), 5.0f);
  EXPECT_EQ(DamageCoefficientFloatGetter{}.GetFloat(context), 1.5f);
  // A context without any record yields 0 instead of failing.
  EXPECT_EQ(DamageContextFloatGetter{}.GetFloat(InvokeContext{}), 0.0f);
}

TEST_F(DamagePipelineTest, TheCommonDamageActionsRunAtTheOtherSideOfEachDamage) {
  std::vector<std::string> ran;
  auto common = std::make_shared<AgentCommonConfig>();
  // The current target is the opposite agent: the one who takes the damage sees its source, the
  // one who deals it sees the victim. The 0 in the text stands for no target.
  common->getDamageAction = Calls([&](InvokeContext& c) {
    ran.push_back("got from " + std::to_string(c.currentTarget() ? c.currentTarget()->entityId() : 0));
  });
  common->makeDamageAction = Calls([&](InvokeContext& c) {
    ran.push_back("made on " + std::to_string(c.currentTarget() ? c.currentTarget()->entityId() : 0));
  });
  auto* configs = platform::engine::GameObject::Create("configs")->AddComponent<ConfigManager>();
  configs->globalGameConfig = std::make_shared<GlobalGameConfig>();
  configs->globalGameConfig->agentCommonConfig = common;
  AgentEntity* source = Fighter({});
  AgentEntity* target = Fighter({}, 1000.0f);
  Hit(target, Damage(10.0f, source));
  // The configs are not handed to the hit, which finds them by itself, so they have to go before
  // other tests run. Their actions also refer to the local list of this test.
  platform::engine::Object::Destroy(configs->gameObject());
  EXPECT_EQ(ran, (std::vector<std::string>{"made on " + std::to_string(target->entityId()),
                                           "got from " + std::to_string(source->entityId())}));
}

}  // namespace
}  // namespace GameLogic::test
