/*
 * Sends combat events to triggers hosted on agent a1 and checks which actions run, with which
 * target, and what the effect's context records. Most cases are table rows handled by one routine:
 * it clears the shared log, attaches a fresh trigger, sends the events, flushes the queued ones,
 * compares log and target, and removes the effect again. The agents live for a whole test, so a
 * row sees what earlier rows did to them. The dodge counters at the end keep their counts in
 * context variables and need a tick between the dodges and the attack that uses them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <functional>

#include "battle/actions/ActionFixture.h"
#include "battle/agents/AttackBehavior.h"
#include "battle/agents/DamageBahavior.h"

namespace GameLogic::test {
namespace {

class CombatTriggerTest : public TriggerFixture {
 protected:
  struct Row {
    const char* sentence;
    // The trigger, on a1.
    std::function<std::shared_ptr<IEntityEffectItem>()> make;
    // Sends the events; queued deliveries are flushed after.
    std::function<void()> send;
    // "ran target=<name>" per run, names a1 a2 b1 b2 or 0.
    std::vector<std::string> runs;
    // The context's current target once the handling is over.
    std::string targetAfter;
    // Further checks of the trigger's effect afterwards; may be empty.
    std::function<void(EffectHandle&)> after;
  };

  std::string NameOf(const std::string& id) const {
    // The pairs are built anew on each call, so a row that points a2 at a new agent gets that
    // agent reported as a2.
    for (auto [agent, name] : {std::pair{a1, "a1"}, std::pair{a2, "a2"}, std::pair{b1, "b1"}, std::pair{b2, "b2"}}) {
      if (Id(agent) == id) return name;
    }
    // An id that belongs to none of the four comes back unchanged, which is how a missing target
    // stays "0".
    return id;
  }
  std::vector<std::string> RunsSeen() const {
    std::vector<std::string> runs;
    for (const std::string& line : Seen()) {
      // Each logged line must contain "target=" and " state=". For "ran target=12 state=0" the
      // mark is at 4, so from is 11. The prefix is 11 - 8 = 3 characters, "ran", because the space
      // before the mark is dropped too, and "12" is then turned into a name.
      const std::size_t from = line.find("target=") + 7;
      runs.push_back(line.substr(0, from - 8) + " target=" + NameOf(line.substr(from, line.find(" state=") - from)));
    }
    return runs;
  }
  void Check(const Row& row) {
    SCOPED_TRACE(row.sentence);
    Seen().clear();
    auto handle = On(a1, {row.make()});
    // A failed activation leaves only this row; the caller's loop goes on with the next one.
    ASSERT_TRUE(handle);
    row.send();
    // Must come before the comparison: events that are queued rather than handled at once reach
    // the trigger only here.
    Events().Update();
    EXPECT_EQ(RunsSeen(), row.runs);
    // Read while the effect is still on, after the handling is over, so it shows whether the
    // trigger left its target behind or put the old one back.
    EXPECT_EQ(NameOf(Id(handle->context.currentTarget())), row.targetAfter);
    if (row.after) row.after(*handle);
    handle->Remove();
  }
  static DamageInput Damage(float value, AgentEntity* source) {
    DamageInput input;
    input.damageValue = value;
    input.source = source;
    return input;
  }
  static DamageResult Result(std::int32_t value, AgentEntity* source) {
    DamageResult result;
    // The input keeps the same amount as a float, so a trigger may read either the requested or
    // the final damage and find the same number.
    result.damageInput = Damage(static_cast<float>(value), source);
    result.damageValue = value;
    return result;
  }
  void Attack(AgentEntity* attacker, AgentEntity* target, std::int32_t damage) {
    AttackEvent attack{target, {}};
    attack.attackResult.damageResult = Result(damage, attacker);
    // Dispatched for the attacker, so a trigger on a1 hears the attacks a1 makes.
    Events().DispatchAgentEvent(attacker, AgentEvent::MakeAttack, attack);
  }
  // Notes the damage record the actions see, with the current target.
  static RunableActionList SeeDamage() {
    return Calls([](InvokeContext& context) {
      MakeDamageContext record;
      context.GetData(record);
      char line[96];
      // The fixed state at the end has no meaning of its own; it gives RunsSeen the " state=" mark
      // it cuts at, so these lines parse like those from Runs.
      std::snprintf(line, sizeof line, "damage %g total %g target=%u state=0", record.damage, record.totalDamage,
                    context.currentTarget() ? context.currentTarget()->entityId() : 0u);
      Seen().push_back(line);
    });
  }
  static void ExpectDamage(EffectHandle& handle, float damage, float total) {
    MakeDamageContext record;
    EXPECT_TRUE(handle.context.GetData(record));
    EXPECT_EQ(record.damage, damage);
    EXPECT_EQ(record.totalDamage, total);
  }
  // Works for trigger types with a member spelled action; other settings are filled in by the row
  // afterwards.
  template <class T>
  static std::shared_ptr<T> With(RunableActionList action) {
    auto trigger = std::make_shared<T>();
    trigger->action = std::move(action);
    return trigger;
  }
};

TEST_F(CombatTriggerTest, DeathKillCreationAndGameOverTriggers) {
  // The order matters, because the rows share their agents: b1 and b2 die in the first two rows
  // and are not revived. b1 can still be named as the killer in the last one.
  const Row rows[] = {
      {"a kill runs with the killed agent",
       [] {
         auto kill = With<KillAgentTrigger>(Runs("ran"));
         // The victim is already dead when the filter is asked, so the flag is needed to let it
         // pass. The next row leaves the flag out and gets no run.
         kill->targetFilter = Filter(CampRalation::Hostile, true);
         return kill;
       },
       [this] { b1->Die(a1); }, {"ran target=b1"}, "0", nullptr},
      {"a kill filter with a camp relation that leaves out the dead never passes",
       [] {
         auto kill = With<KillAgentTrigger>(Runs("ran"));
         kill->targetFilter = Filter(CampRalation::Hostile);
         return kill;
       },
       [this] { b2->Die(a1); }, {}, "0", nullptr},
      {"a creation that passes the filter runs with the new agent at the end of the tick",
       [] {
         auto created = With<CreateAgentTrigger>(Runs("ran"));
         created->agentFilter = Filter(CampRalation::Self);
         return created;
       },
       [this] {
         // Belongs to another camp than the host, so the Self filter turns it away and only the
         // second agent leads to a run.
         Make(2, {30.0f, 0.0f});
         // Stored in a2 so that NameOf can name the new agent in the expected line.
         a2 = Make(1, {32.0f, 0.0f});
         // Nothing has run yet although both agents exist: the creation events wait for the update
         // in Check.
         EXPECT_TRUE(Seen().empty());
       },
       {"ran target=a2"}, "0", nullptr},
      {"game over runs its list with the target unchanged",
       [] {
         auto over = std::make_shared<GameOverEventTrigger>();
         // Set by hand because With fills a member named action, and this trigger spells it
         // differently.
         over->actoin = Runs("ran");
         return over;
       },
       [this] { Events().DispatchWorldEvent(GameWorldEvent::GameOver, GameOverEvent{}); }, {"ran target=0"},
       "0", nullptr},
      // Last: the host stays dead.
      {"the host's death runs with its killer",
       [] { return With<AgentDieTrigger>(Runs("ran")); },
       [this] { a1->Die(b1); }, {"ran target=b1"}, "0", nullptr},
  };
  for (const Row& row : rows) Check(row);
}

TEST_F(CombatTriggerTest, AttackDamageDodgeAndHealTriggers) {
  const Row rows[] = {
      {"an attack trigger without a limit runs on every attack and records every damage",
       [] { return With<AfterAttackTrigger>(Runs("ran")); },
       [this] {
         for (int i = 0; i < 3; ++i) Attack(a1, b1, 10);
       },
       {"ran target=b1", "ran target=b1", "ran target=b1"}, "0", [](EffectHandle& h) { ExpectDamage(h, 10, 30); }},
      {"an attack trigger with a limit of 2 ends itself after its second run",
       [] {
         auto attack = With<AfterAttackTrigger>(Runs("ran"));
         attack->countLimit = 2;
         return attack;
       },
       [this] {
         for (int i = 0; i < 3; ++i) Attack(a1, b1, 10);
       },
       {"ran target=b1", "ran target=b1"}, "0", [](EffectHandle& h) { EXPECT_FALSE(h.effectsIns().at(0)->actived); }},
      {"before a damage of 10.2 the actions see 11 and a total of 0, and the source stays the target",
       [] { return With<BeforeGetDamageTrigger>(SeeDamage()); },
       [this] { Events().DispatchAgentEvent(a1, BeforeGetDamageEvent{Damage(10.2f, b1)}); },
       {"damage 11 total 0 target=b1"}, "b1", nullptr},
      {"two damages half a second apart under an interval of 1 run once, the first at once",
       [] {
         auto before = With<BeforeGetDamageTrigger>(Runs("ran"));
         before->triggerInterval.value = 1.0f;
         return before;
       },
       [this] {
         Events().DispatchAgentEvent(a1, BeforeGetDamageEvent{Damage(5.0f, b1)});
         // Fifteen ticks are half a second, still inside the interval of 1. The refused event from
         // b2 does not become the target either, so b1 is still there at the end.
         for (int i = 0; i < 15; ++i) Tick();
         Events().DispatchAgentEvent(a1, BeforeGetDamageEvent{Damage(5.0f, b2)});
       },
       {"ran target=b1"}, "b1", nullptr},
      {"a failing condition neither records nor restarts the interval clock",
       [] {
         auto after = With<AfterGetDamageTrigger>(Runs("ran"));
         after->actionCondition = std::make_shared<SwitchCondition>();
         return after;
       },
       [this] {
         SwitchCondition::open = false;
         Events().DispatchAgentEvent(a1, AfterGetDamageEvent{Result(7, b1)});
         // The switch is static and outlives the row, so it has to be opened again for later
         // users. The event is handled inside the dispatch above, while the switch is still
         // closed.
         SwitchCondition::open = true;
       },
       {}, "0", [](EffectHandle& h) {
         MakeDamageContext record;
         EXPECT_FALSE(h.context.GetData(record));
       }},
      {"a made damage sets its target before the condition and runs with it",
       [] { return With<AfterMakeDamageTrigger>(Runs("ran")); },
       [this] { Events().DispatchAgentEvent(a1, AgentEvent::AfterMakeDamage, AfterMakeDamageEvent{b2, Result(9, a1)}); },
       {"ran target=b2"}, "b2", [](EffectHandle& h) { ExpectDamage(h, 9, 9); }},
      {"an attack that was not dodged runs no dodge trigger and records nothing",
       [] { return With<DodgeEventTrigger>(Runs("ran")); },
       [this] {
         BeAttackEvent attacked{b1, {}};
         attacked.attackResult.damageResult = Result(4, b1);
         // Both attacks carry a damage of 4. A recorded total of 4 instead of 8 shows that the
         // first one, not dodged, was left out.
         Events().DispatchAgentEvent(a1, AgentEvent::GetAttack, attacked);
         attacked.attackResult.damageResult.isDodge = true;
         Events().DispatchAgentEvent(a1, AgentEvent::GetAttack, attacked);
       },
       {"ran target=b1"}, "b1", [](EffectHandle& h) { ExpectDamage(h, 4, 4); }},
      {"a fatal damage records its float value and runs with the source",
       [] { return With<GetFatalDamageEventTrigger>(Runs("ran")); },
       [this] { Events().DispatchAgentEvent(a1, GetFatalDamageEvent{Damage(12.5f, b2)}); },
       {"ran target=b2"}, "b2", [](EffectHandle& h) { ExpectDamage(h, 12.5f, 12.5f); }},
      {"the before-be-attack trigger fires when the host starts an attack",
       [] { return With<BeforeBeAttackTrigger>(Runs("ran")); },
       [this] {
         // Here b1 attacks a1 and nothing runs; the single expected run comes from the next event,
         // which is sent for a1 itself.
         Events().DispatchAgentEvent(b1, AgentEvent::BeforeAttack, BeforeAttackEvent{a1, {}});
         Events().DispatchAgentEvent(a1, AgentEvent::BeforeAttack, BeforeAttackEvent{b1, {}});
       },
       {"ran target=b1"}, "b1", nullptr},
      {"a before-attack trigger tests the target and leaves the current target alone",
       [] {
         auto before = With<BeforeAttackTrigger>(Runs("ran"));
         before->targetAgentFilter = Filter(CampRalation::Hostile);
         return before;
       },
       [this] {
         // The filter rejects a2, which is in the host's camp, and accepts b2. The action sees b2,
         // yet the context has no target afterwards, so the target is lent for the run only.
         Events().DispatchAgentEvent(a1, AgentEvent::BeforeAttack, BeforeAttackEvent{a2, {}});
         Events().DispatchAgentEvent(a1, AgentEvent::BeforeAttack, BeforeAttackEvent{b2, {}});
       },
       {"ran target=b2"}, "0", nullptr},
  };
  for (const Row& row : rows) Check(row);
}


// Each row: the threshold, the limit and the damages taken; then the runs,
// what stays accumulated and whether the trigger is still on.
TEST_F(CombatTriggerTest, CumulativeDamageRunsOncePerThresholdPaid) {
  // Hides the fixture's Row inside this test, since the checks here need the instance and not only
  // the log.
  struct Row {
    const char* sentence;
    float value;
    std::int32_t countLimit;
    std::vector<std::int32_t> damages;
    std::size_t runs;
    std::int32_t remaining;
    bool stillOn;
  };
  // Each run pays one threshold out of the sum: 250 - 100 - 100 leaves 50. In the last row the
  // first 2000000000 stays below the threshold; the second would make 4000000000, is held at
  // 2147483647, and one run leaves 2147483647 - 2147483008 = 639.
  const Row rows[] = {
      {"one damage of 250 against 100 pays two runs and leaves 50", 100, 0, {250}, 2, 50, true},
      {"a threshold of 0 runs on every damage and ignores the limit", 0, 1, {10, 20, 30}, 3, 60, true},
      {"a limit of 1 stops after one run and leaves the rest unpaid", 100, 1, {300}, 1, 200, false},
      {"totals past the int32 range hold at its top", 2147483008.0f, 0, {2000000000, 2000000000}, 1, 639, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sentence);
    Seen().clear();
    auto trigger = With<CumulativedDamageTrigger>(Runs("ran"));
    trigger->value.value = row.value;
    trigger->countLimit = row.countLimit;
    trigger->saveCurrentValueToVariable = "taken";
    auto handle = On(a1, {trigger});
    auto& ins = InsOf<CumulativedDamageTrigger::EffectIns>(handle);
    // Kept in 64 bits so that the test's own sum of 4000000000 does not overflow.
    std::int64_t total = 0;
    for (std::int32_t damage : row.damages) {
      Events().DispatchAgentEvent(a1, AfterGetDamageEvent{Result(damage, b1)});
      total += damage;
    }
    EXPECT_EQ(Seen().size(), row.runs);
    EXPECT_EQ(ins.cumulativedValue(), row.remaining);
    EXPECT_EQ(ins.actived, row.stillOn);
    // The variable receives everything taken, not what is left after paying: 250 in the first row,
    // where 50 remains. It is capped at the int32 maximum like the sum.
    const std::int64_t saved = std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(handle->context.GetValue("taken").intValue(), saved);
    EXPECT_EQ(handle->context.currentTarget(), b1);
    handle->Remove();
  }
}

TEST_F(CombatTriggerTest, TreatmentTotalsAddUpAlongTheContextChain) {
  // Gives the agent's own context an earlier total of 5, which the effect's record has to start
  // from.
  a1->agentContext().SetData(TreatmentContext{0, 0, 5});
  auto handle = On(a1, {With<TreatmentTrigger>(Runs("ran"))});
  Events().DispatchAgentEvent(a1, AgentEvent::Treatment, MakeTreatmentEvent{12, 10, a1, a2});
  Events().DispatchAgentEvent(a1, AgentEvent::Treatment, MakeTreatmentEvent{30, 20, a1, a2});
  TreatmentContext record;
  ASSERT_TRUE(handle->context.GetData(record));
  EXPECT_EQ(record.value, 30);
  EXPECT_EQ(record.realValue, 20);
  // 5 + 10 + 20: the total adds the real amounts, not the requested 12 and 30, while the two
  // fields above hold the latest treatment only.
  EXPECT_EQ(record.totalValue, 35);
  EXPECT_EQ(RunsSeen(), (std::vector<std::string>{"ran target=a2", "ran target=a2"}));

  Seen().clear();
  // The receiving side: the host is now the healed agent and the action's target is the healer.
  auto healed = On(a2, {With<GetTreatmentTrigger>(Runs("ran"))});
  Events().DispatchAgentEvent(a2, AgentEvent::GetTreatment, GetTreatmentEvent{8, 8, a1, a2});
  EXPECT_EQ(RunsSeen(), (std::vector<std::string>{"ran target=a1"}));
}

class DodgeCounterTest : public CombatTriggerTest {
 protected:
  std::shared_ptr<DodgeCounterTrigger> Counter(std::string name) {
    auto counter = std::make_shared<DodgeCounterTrigger>();
    counter->counterName = std::move(name);
    counter->count = 2;
    counter->action = Runs("punish");
    return counter;
  }
  // An attack by a1, the host of the counters, that the given target dodges.
  void DodgedAttack(AgentEntity* target) {
    AttackEvent attack{target, {}};
    attack.attackResult.damageResult = Result(0, a1);
    attack.attackResult.damageResult.isDodge = true;
    Events().DispatchAgentEvent(a1, AgentEvent::MakeAttack, attack);
  }
  void StartAttack(AgentEntity* target) {
    Events().DispatchAgentEvent(a1, AgentEvent::BeforeAttack, BeforeAttackEvent{target, {}});
  }
};

TEST_F(DodgeCounterTest, TwoDodgesQueueTheActionsOnTheDodgersNextAttack) {
  auto handle = On(a1, {Counter("")});
  DodgedAttack(b1);
  DodgedAttack(b1);
  // Comes too early on purpose: the two dodges are not counted yet, so this attack must neither
  // queue the actions nor use up the count.
  StartAttack(b1);
  EXPECT_TRUE(b1->attackBehavior()->nextAttackEffect().nextAttackActions.empty());  // counted at the tick's end
  Tick();
  // The count is kept per dodger, with the dodger's id leading the variable's name.
  const std::string key = Id(b1) + "DodgeCounterTrigger" + handle->context.displayName;
  EXPECT_EQ(handle->context.GetValue(key).intValue(), 2);
  StartAttack(b1);
  // Reaching the count spends it, so two new dodges are needed before the actions are queued
  // again.
  EXPECT_EQ(handle->context.GetValue(key).intValue(), 0);
  EXPECT_EQ(b1->attackBehavior()->nextAttackEffect().nextAttackActions.size(), 1u);
  // The actions wait on b1, who dodged; b2 shows that no other agent of that camp receives them.
  EXPECT_TRUE(b2->attackBehavior()->nextAttackEffect().nextAttackActions.empty());
}

TEST_F(DodgeCounterTest, TwoCountersOfOneNameShareOneCount) {
  auto handle = On(a1, {Counter("dodges"), Counter("dodges")});
  DodgedAttack(b1);
  Tick();
  // One dodge gives 2 because both triggers add to the same variable, so counters sharing a name
  // reach their limit sooner.
  EXPECT_EQ(handle->context.GetValue(Id(b1) + "dodges").intValue(), 2);
}

}  // namespace
}  // namespace GameLogic::test
