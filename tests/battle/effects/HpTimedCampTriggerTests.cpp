/*
 * Tests effect items that wait for something to happen to their host or its camp: health crossing
 * a threshold, time passing, kills, gold and damage totals. A test activates a trigger on an agent
 * through On(), then feeds it with SetHp(), dispatched events or running time, and reads the
 * result from the shared log or from the trigger's instance. Most are tables whose rows carry a
 * sentence for the failure trace, so a row has to clear the log and remove its handle if the next
 * one is not to see its traces. A JSON read checks the field spellings, and a long pseudo-random
 * run compares the health trigger with a plain model.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "battle/actions/ActionFixture.h"
#include "battle/effects/HpTimedCampTriggers.h"
#include "battle/world/GameTime.h"
#include "framework/data/AssetReader.h"

namespace GameLogic::test {
namespace {

using Compare = ValueComparator::ValueCompareType;

// Its helpers either send a bare event to a trigger or build a host and a trigger with settings
// that are easy to compute by hand.
class HpTimedCampTriggerTest : public TriggerFixture {
 protected:
  // The names of the agents the recorded runs had as current target.
  std::vector<std::string> Targets() const {
    std::vector<std::string> names;
    for (const std::string& line : Seen()) {
      // The 7 is the length of "target=", so from points at the first character of the id, which
      // ends before " state=".
      const std::size_t from = line.find("target=") + 7;
      const std::string id = line.substr(from, line.find(" state=") - from);
      // An id that belongs to none of the four agents stays as it is and shows up in the failure
      // message.
      std::string name = id;
      for (auto [agent, n] : {std::pair{a1, "a1"}, std::pair{a2, "a2"}, std::pair{b1, "b1"}, std::pair{b2, "b2"}}) {
        if (Id(agent) == id) name = n;
      }
      names.push_back(name);
    }
    return names;
  }
  // A host whose maximum is 1000 hit points, so that fractions and hit points differ.
  AgentEntity* Host() {
    // With 1000 as maximum, 250 hit points are the fraction 0.25, so a trigger that mixed up the
    // two readings would give a different result.
    AgentEntity* host = Make(1, {20.0f, 0.0f}, Config(1000.0f));
    Join();
    return host;
  }
  // How an HP trigger of KeptWhile compares.
  struct KeptSettings {
    Compare compare;
    float threshold;
    // True compares hit points with threshold, false the fraction of the maximum.
    bool absolute;
    // How often the effect may be switched on; 0 means no limit.
    std::int32_t countLimite;
  };
  // An HP trigger that keeps the effect "kept" while its comparison holds.
  std::shared_ptr<HpValueTtigger> KeptWhile(const KeptSettings& settings) {
    auto trigger = std::make_shared<HpValueTtigger>();
    trigger->compareType = settings.compare;
    trigger->threshold = Number(settings.threshold);
    trigger->absoluteValue = settings.absolute;
    trigger->countLimite = settings.countLimite;
    trigger->effect = Inline({Item("kept")});
    return trigger;
  }
  // Sends the event alone: the killed agent is neither hurt nor marked dead, unlike in a real
  // Die().
  void Kill(AgentEntity* killer, AgentEntity* killed) {
    Events().DispatchAgentEvent(killer, AgentEvent::Kill, KillAgentEvent{killed});
  }
  // Reports damage without touching any hit points, so a total can be driven far past an agent's
  // health.
  void Hurt(AgentEntity* agent, std::int32_t value) {
    AfterGetDamageEvent hurt;
    hurt.damage.damageValue = value;
    Events().DispatchAgentEvent(agent, hurt);
  }
};

// Each row: the trigger's settings, the host's hit points at activation, then
// per change the hit points and whether the effect is on after it.
TEST_F(HpTimedCampTriggerTest, HpTriggerKeepsItsEffectWhileTheHealthComparisonHolds) {
  struct Row {
    const char* sentence;
    KeptSettings settings;
    std::int32_t startHp;
    bool onAtStart;
    std::vector<std::pair<std::int32_t, bool>> changes;
    // How often the effect was switched on in the whole row, the activation included.
    std::int32_t count;
  };
  // First row: 250 of 1000 is 0.25 and below 0.3, so it is on with count 1; 400 switches it off;
  // 200 switches it on with count 2; 100 stays on the same side and leaves the count at 2. In the
  // third row 500 is not below 500, so the comparison is strict there.
  const Row rows[] = {
      {"below 30 % from 25 %: on at once, off at 40 %, on again at 20 %", {Compare::Less, 0.3f, false, 0}, 250, true,
       {{400, false}, {200, true}, {100, true}}, 2},
      {"a limit of 1: after the first switch-off it never comes back", {Compare::Less, 0.3f, false, 1}, 250, true,
       {{400, false}, {200, false}, {100, false}}, 1},
      {"hit points below 500: compared with each change's hit points", {Compare::Less, 500.0f, true, 0}, 1000, false,
       {{600, false}, {499, true}, {500, false}, {0, true}}, 2},
      {"exactly half", {Compare::Equal, 0.5f, false, 0}, 1000, false, {{500, true}, {501, false}}, 1},
      {"at least 900 hit points", {Compare::GreaterOrEqual, 900.0f, true, 0}, 1000, true,
       {{899, false}, {900, true}}, 2},
      {"an unknown comparison never holds", {static_cast<Compare>(7), 0.5f, false, 0}, 250, false, {{100, false}}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sentence);
    AgentEntity* host = Host();
    // Set before the trigger exists, so that activation itself has to look at the current health;
    // no change event will tell it.
    host->damageBahavior()->SetHp(row.startHp);
    auto handle = On(host, {KeptWhile(row.settings)});
    auto& ins = InsOf<HpValueTtigger::EffectIns>(handle);
    // Asks the kept effect itself whether it is listed. The loop compares this and the trigger's
    // own hasActiveBuff flag with the same value, so the two cannot drift apart unnoticed.
    const auto on = [&] { return ins.buffHandle() && ins.buffHandle()->isListed(); };
    EXPECT_EQ(on(), row.onAtStart);
    for (const auto& [hp, expected] : row.changes) {
      host->damageBahavior()->SetHp(hp);
      EXPECT_EQ(on(), expected) << "at " << hp;
      EXPECT_EQ(ins.hasActiveBuff, expected) << "at " << hp;
    }
    EXPECT_EQ(ins.count, row.count);
    // Fetched before Remove(), so that the kept effect can still be asked about afterwards. Rows
    // that end switched off may have no handle here.
    const auto kept = ins.buffHandle();
    handle->Remove();
    if (kept) {
      EXPECT_FALSE(kept->isListed()) << "disabling removes the kept effect";
    }
  }
}

TEST_F(HpTimedCampTriggerTest, HpTriggerNeedsItsConditionAndStopsListeningWhenDisabled) {
  AgentEntity* host = Host();
  auto trigger = std::make_shared<HpValueTtigger>();
  trigger->compareType = Compare::Less;
  trigger->threshold = Number(0.5f);
  trigger->condition = fw::AssetRef<IActionCondition>(std::make_shared<SwitchCondition>());
  trigger->effect = Inline({Item("kept")});
  auto handle = On(host, {trigger});
  // The switch is a static shared by all such conditions, so it has to be set before use; the test
  // leaves it open.
  SwitchCondition::open = false;
  host->damageBahavior()->SetHp(100);
  EXPECT_EQ(Seen(), std::vector<std::string>{}) << "the condition failed";
  SwitchCondition::open = true;
  // The comparison already held at 100, and 90 crosses nothing. The effect must still come on, so
  // a change that failed the condition may not be remembered as handled.
  host->damageBahavior()->SetHp(90);
  EXPECT_EQ(Seen(), std::vector<std::string>{"on kept"});
  handle->Remove();
  host->damageBahavior()->SetHp(1000);
  // With the trigger still listening, this drop from 1000 to 10 would switch the effect on again
  // and add a second "on kept".
  host->damageBahavior()->SetHp(10);
  EXPECT_EQ(Seen(), (std::vector<std::string>{"on kept", "off kept"}));
}

// The kept effect's start removes the trigger's own effect: what it switched
// on must not stay on the host with nothing left to remove it.
TEST_F(HpTimedCampTriggerTest, HpTriggerEndedByItsOwnEffectsStartLeavesNoEffectBehind) {
  AgentEntity* host = Host();
  // Declared empty because the start action captures it by reference. The comparison must not hold
  // yet while On() runs, or the action would use a handle that has not been assigned.
  std::shared_ptr<EffectHandle> outer;
  auto kept = Effect({Item("kept")});
  kept->startAction = Calls([&outer](InvokeContext&) { outer->Remove(); });
  auto trigger = std::make_shared<HpValueTtigger>();
  trigger->compareType = Compare::Less;
  trigger->threshold = Number(0.5f);
  trigger->effect.config = fw::AssetRef<EntityEffectConfig>(kept);
  outer = On(host, {trigger});
  host->damageBahavior()->SetHp(100);
  EXPECT_FALSE(outer->isListed());
  // Removing the outer effect does not stop the kept one, which is still starting: its item comes
  // on and is then taken off again.
  EXPECT_EQ(Seen(), (std::vector<std::string>{"on kept", "off kept"}));
  for (const auto& effect : host->buffEffectManager()->Effects()) EXPECT_FALSE(effect->isListed());
}

// Each row: the period, the delay, the run limit, and the game times of the
// runs within 9 seconds.
TEST_F(HpTimedCampTriggerTest, TimedTriggerRunsOnItsHostsTimer) {
  struct Row {
    const char* sentence;
    float circleTime;
    bool delay;
    float countLimit;
    std::vector<float> runsAt;
  };
  const Row rows[] = {
      {"every 2 s, 3 runs: at the first update, then 2 s and 4 s later", 2.0f, false, 3.0f, {0.0f, 2.0f, 4.0f}},
      {"a period of 0 runs once", 0.0f, false, 0.0f, {0.0f}},
      {"with delay, no limit: one period first", 2.0f, true, 0.0f, {2.0f, 4.0f, 6.0f, 8.0f}},
      {"a limit of 2.9 is 2", 3.0f, false, 2.9f, {0.0f, 3.0f}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sentence);
    std::vector<float> runs;
    auto trigger = std::make_shared<CircleTimeTrigger>();
    trigger->circleTime = Number(row.circleTime);
    trigger->delay = row.delay;
    trigger->countLimit = Number(row.countLimit);
    // World time runs on from row to row, so the runs are noted relative to the row's own start.
    const float start = GameTime::currentWorldTime();
    trigger->action = Calls([&runs, start](InvokeContext&) { runs.push_back(GameTime::currentWorldTime() - start); });
    auto handle = On(a1, {trigger});
    RunSeconds(9);
    ASSERT_EQ(runs.size(), row.runsAt.size());
    // Each run waits for the first tick at or after its time: up to a tick late per run.
    const float tick = world->gameTime().tickInterval;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_GE(runs[i], row.runsAt[i]) << "run " << i;
      // The lateness adds up because a run is timed from the one before. Example: the third run,
      // due at 4 s, may come up to three ticks later; the 0.001 absorbs float rounding.
      EXPECT_LE(runs[i], row.runsAt[i] + tick * static_cast<float>(i + 1) + 0.001f) << "run " << i;
    }
    // The action holds a reference to runs, which ends with the row, so the timer must be stopped
    // before then.
    handle->Remove();
  }
}

TEST_F(HpTimedCampTriggerTest, TimedTriggerStopsWhenDisabled) {
  int runs = 0;
  auto trigger = std::make_shared<CircleTimeTrigger>();
  trigger->circleTime = Number(0.4f);
  trigger->action = Calls([&runs](InvokeContext&) { ++runs; });
  auto handle = On(a1, {trigger});
  RunSeconds(1);
  // Without delay and with a period of 0.4 s, the runs fall at about 0, 0.4 and 0.8 s; the next
  // would be due at 1.2 s.
  EXPECT_EQ(runs, 3);
  handle->Remove();
  RunSeconds(2);
  EXPECT_EQ(runs, 3);
}

TEST_F(HpTimedCampTriggerTest, KillTriggerRunsEveryNthKillOfTheCampUpToItsLimit) {
  struct Row {
    const char* sentence;
    float killCount;
    std::int32_t countLimit;
    // Who kills: "a1" and "a2" are of the host's camp, "b1" is not.
    std::string killers;
    std::vector<std::size_t> runsAfter;
  };
  // The list of runs is cumulative, one entry per kill. A killCount of 0 runs on every kill. With
  // 2.5, one and two kills are below it and the third is the first to reach it.
  const Row rows[] = {
      {"every 3rd kill, 2 runs: the 3rd and 6th, then ended", 3.0f, 2, "a1 a2 a1 a2 a1 a2 a1 a1 a1",
       {0, 0, 1, 1, 1, 2, 2, 2, 2}},
      {"every kill without limit, another camp's kills not counted", 0.0f, 0, "a1 b1 a2", {1, 1, 2}},
      {"2.5 kills per run: the 3rd kill runs", 2.5f, 0, "a1 a1 a1", {0, 0, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sentence);
    Seen().clear();
    auto trigger = std::make_shared<CmapKillTrigger>();
    trigger->killCount = row.killCount;
    trigger->countLimit = row.countLimit;
    trigger->action = Runs("ran");
    auto handle = On(a1, {trigger});
    std::vector<std::size_t> runs;
    // A name takes two characters and a space, hence steps of 3; the last name has no space behind
    // it, which substr() does not need.
    for (std::size_t at = 0; at < row.killers.size(); at += 3) {
      const std::string killer = row.killers.substr(at, 2);
      if (killer == "b1") {
        Kill(b1, a2);
      } else {
        // The victim is from the other camp here, and a2 when b1 kills; without a target filter
        // only the killer's camp decides.
        Kill(killer == "a1" ? a1 : a2, b2);
      }
      runs.push_back(Seen().size());
    }
    EXPECT_EQ(runs, row.runsAfter);
    handle->Remove();
  }
}

// The killed agent is marked dead before its kill event goes out.
TEST_F(HpTimedCampTriggerTest, KillTriggerTargetFilterSeesTheKilledAsDead) {
  for (const bool includeDead : {false, true}) {
    SCOPED_TRACE(includeDead ? "including the dead" : "excluding the dead");
    Seen().clear();
    auto trigger = std::make_shared<CmapKillTrigger>();
    trigger->targetFilter = Filter(CampRalation::Hostile, includeDead);
    // The killer below is a2 while the host is a1, so Self must accept the host's camp and not
    // just the host.
    trigger->killerFilter = Filter(CampRalation::Self);
    trigger->action = Runs("ran");
    auto handle = On(a1, {trigger});
    // Each round needs a living victim of its own, and it has to join the world before it can die
    // in it.
    AgentEntity* victim = Make(2, {30.0f, 0.0f});
    Join();
    // A real death rather than the bare event of Kill(), because the dead mark is what the filter
    // is tested on.
    victim->Die(a2);
    EXPECT_EQ(Seen().size(), includeDead ? 1u : 0u);
    handle->Remove();
  }
}

TEST_F(HpTimedCampTriggerTest, GoldTriggerRunsOncePerGainAndKeepsTheRemainder) {
  struct Row {
    const char* sentence;
    float threshold, countLimit;
    // Gains of camp 1, or of camp 2 where the camp is 2.
    std::vector<std::pair<std::int32_t, std::int32_t>> gains;
    std::vector<std::size_t> runsAfter;
    std::vector<std::int32_t> keptAfter;
  };
  // First row: 60 is kept; 120 reaches 100, runs and keeps 20; 220 runs once, not twice, and keeps
  // 120; 130 runs and keeps 30. The surplus of a large gain is thus paid out with later gains. In
  // the second row a loss takes 90 down to 40, and the next 50 only restores 90.
  const Row rows[] = {
      {"100 per run: 60 nothing, 60 runs (20 kept), 200 runs (120 kept), 10 runs again", 100.0f, 0.0f,
       {{1, 60}, {1, 60}, {1, 200}, {1, 10}}, {0, 1, 2, 3}, {60, 20, 120, 30}},
      {"another camp's gold is not counted; spending lowers the count", 100.0f, 0.0f,
       {{2, 500}, {1, 90}, {1, -50}, {1, 50}}, {0, 0, 0, 0}, {0, 90, 40, 90}},
      {"every gain runs at threshold 0, ended at 2 runs", 0.0f, 2.0f, {{1, 5}, {2, 5}, {1, 5}, {1, 5}},
       {1, 1, 2, 2}, {0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sentence);
    Seen().clear();
    auto trigger = std::make_shared<CmapGetGoldTrigger>();
    trigger->threshold = Number(row.threshold);
    trigger->countLimit = Number(row.countLimit);
    trigger->action = Runs("ran");
    auto handle = On(a1, {trigger});
    // No tick passes in the loop below, so a trigger that ended at its limit is not swept yet and
    // its count can still be read.
    auto& ins = InsOf<CmapGetGoldTrigger::EffectIns>(handle);
    std::vector<std::size_t> runs;
    std::vector<std::int32_t> kept;
    for (const auto& [camp, gold] : row.gains) {
      // Gold is reported per camp on the world's bus, not on an agent's, so the trigger has to
      // sort out the camps itself.
      Events().DispatchWorldEvent(GetGoldEvent{camp, gold, 0});
      runs.push_back(Seen().size());
      kept.push_back(ins.goldCount());
    }
    EXPECT_EQ(runs, row.runsAfter);
    EXPECT_EQ(kept, row.keptAfter);
    handle->Remove();
  }
}

TEST_F(HpTimedCampTriggerTest, CampDamageTriggerRunsOnceOnTheAgentWhoseDamageCrossedTheTotal) {
  auto trigger = std::make_shared<CumulativeCampDamageTrigger>();
  trigger->damage = 1000;
  trigger->action = Runs("ran");
  auto handle = On(a1, {trigger});
  Hurt(a1, 400);
  Hurt(b1, 900);
  // Camp 1 now stands at 400 + 500 = 900. Had b1's 900 been counted, the total would have passed
  // 1000 already.
  Hurt(a2, 500);
  EXPECT_TRUE(Seen().empty()) << "900 of camp 1's; camp 2's damage is not counted";
  // Exactly 1000 is enough to run. The target is a2, the agent hurt last, not the host a1 and not
  // the one with the largest share.
  Hurt(a2, 100);
  EXPECT_EQ(Targets(), std::vector<std::string>{"a2"});
  EXPECT_FALSE(handle->effectsIns().at(0)->actived) << "it fires once";
  // Far above the total on its own, so a trigger that merely started over would run again here.
  Hurt(a1, 5000);
  EXPECT_EQ(Seen().size(), 1u);
}

TEST_F(HpTimedCampTriggerTest, CampDamageTotalHoldsAtTheIntegerLimit) {
  auto trigger = std::make_shared<CumulativeCampDamageTrigger>();
  trigger->damage = std::numeric_limits<std::int32_t>::max();
  trigger->action = Runs("ran");
  auto handle = On(a1, {trigger});
  // One short of the threshold, so this hit must not run the action yet.
  Hurt(a1, std::numeric_limits<std::int32_t>::max() - 1);
  // The sum would be 9 above the largest 32-bit value. Wrapped around it would be negative, stay
  // below the threshold and keep the trigger from running.
  Hurt(a2, 10);
  EXPECT_EQ(Targets(), std::vector<std::string>{"a2"}) << "the sum does not wrap to a negative total";
}

TEST(HpTimedCampTriggerJsonTest, RecordsReadUnderTheirNamesWithTheirAuthoredFieldSpellings) {
  // A plain TEST without the fixture, so it registers the classes itself; the "$type" names below
  // are resolved through them.
  RegisterBattleConfigClasses();
  std::vector<std::string> errors;
  auto config = fw::AssetReader::Read<EntityEffectConfig>("effect.json", R"({
    "$type": "GameLogic.EntityEffectConfig",
    "effects": [
      {"effect": {"$type": "GameLogic.HpValueTtigger", "compareType": 2, "threshold": {"value": 0.3},
                  "absoluteValue": true, "countLimite": 4}},
      {"effect": {"$type": "GameLogic.CircleTimeTrigger", "circleTime": {"value": 2}, "countLimit": {"value": 3},
                  "delay": true}},
      {"effect": {"$type": "GameLogic.CmapKillTrigger", "countLimit": 2, "killCount": 3,
                  "targetFilter": {"$type": "GameLogic.AgentTargetFilter", "campRalation": 2}}},
      {"effect": {"$type": "GameLogic.CmapGetGoldTrigger", "threshold": {"value": 100}, "countLimit": {"value": 5}}},
      {"effect": {"$type": "GameLogic.CumulativeCampDamageTrigger", "damage": 1000}}
    ]})", &errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_NE(config, nullptr);
  ASSERT_EQ(config->effects.size(), 5u);
  const auto* hp = dynamic_cast<const HpValueTtigger*>(config->effects[0].effect.get());
  ASSERT_NE(hp, nullptr);
  // The authored 2 is Less.
  EXPECT_EQ(hp->compareType, Compare::Less);
  EXPECT_EQ(hp->threshold.value, 0.3f);
  EXPECT_TRUE(hp->absoluteValue);
  // The health trigger spells its limit countLimite, the others countLimit; renaming the key to
  // match would break authored data.
  EXPECT_EQ(hp->countLimite, 4);
  const auto* timed = dynamic_cast<const CircleTimeTrigger*>(config->effects[1].effect.get());
  ASSERT_NE(timed, nullptr);
  EXPECT_EQ(timed->circleTime.value, 2.0f);
  // The limit is a value record here and in the gold trigger, but a plain integer in the kill
  // trigger.
  EXPECT_EQ(timed->countLimit.value, 3.0f);
  EXPECT_TRUE(timed->delay);
  const auto* kill = dynamic_cast<const CmapKillTrigger*>(config->effects[2].effect.get());
  ASSERT_NE(kill, nullptr);
  EXPECT_EQ(kill->countLimit, 2);
  EXPECT_EQ(kill->killCount, 3.0f);
  ASSERT_TRUE(kill->targetFilter);
  EXPECT_EQ(kill->targetFilter->campRalation, CampRalation::Hostile);
  const auto* gold = dynamic_cast<const CmapGetGoldTrigger*>(config->effects[3].effect.get());
  ASSERT_NE(gold, nullptr);
  EXPECT_EQ(gold->threshold.value, 100.0f);
  EXPECT_EQ(gold->countLimit.value, 5.0f);
  const auto* damage = dynamic_cast<const CumulativeCampDamageTrigger*>(config->effects[4].effect.get());
  ASSERT_NE(damage, nullptr);
  EXPECT_EQ(damage->damage, 1000);
}

// The trigger skips the changes that keep the health on its side of the
// threshold. Over random changes of HP and of the maximum (a locked maximum
// changes without an HP event), its effect must follow the full comparison
// after every change, alone on the host's bus or next to another handler,
// which makes every broadcast call it.
TEST_F(HpTimedCampTriggerTest, HpTriggerFollowsTheFullComparisonOverRandomChanges) {
  struct Row {
    const char* sentence;
    KeptSettings settings;
  };
  const Row rows[] = {
      {"below 30 %", {Compare::Less, 0.3f, false, 0}},
      {"at most half, twice at most", {Compare::LessOrEqual, 0.5f, false, 2}},
      {"exactly half", {Compare::Equal, 0.5f, false, 0}},
      {"above 600 hit points", {Compare::Greater, 600.0f, true, 0}},
      {"at least 0 hit points", {Compare::GreaterOrEqual, 0.0f, true, 0}},
      {"exactly 250 hit points", {Compare::Equal, 250.0f, true, 0}},
  };
  // A fixed seed makes a failure repeatable. It is declared outside the loops, so rows run through
  // different parts of the sequence, and adding or reordering rows changes the later ones.
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::int32_t below) {
    // Unsigned overflow wraps by definition, which this generator relies on. The low bits of such
    // a generator repeat quickly, so the lowest 8 are dropped; the result lies between 0 and below
    // - 1.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<std::int32_t>((seed >> 8) % static_cast<std::uint32_t>(below));
  };
  for (const Row& row : rows) {
    for (const bool crowded : {false, true}) {
      SCOPED_TRACE(std::string(row.sentence) + (crowded ? ", next to another handler" : ", alone"));
      AgentEntity* host = Host();
      int others = 0;
      // Handed over with the callback and kept until the round ends, as is the counter that the
      // callback refers to.
      auto life = std::make_shared<char>();
      if (crowded) {
        host->agentEventBroadcaster().AddEventCallback<HpChangeEvent>(
            fw::EventBroadcaster::EventCallback<HpChangeEvent>::Keyed({&others, 1},
                                                                      [&others](const HpChangeEvent&) { ++others; }),
            life);
      }
      auto handle = On(host, {KeptWhile(row.settings)});
      auto& ins = InsOf<HpValueTtigger::EffectIns>(handle);
      DamageBahavior* damage = host->damageBahavior();
      // The model starts from the trigger's state because a comparison such as "at least 0 hit
      // points" already holds at activation. From here on it is updated by the loop alone.
      bool on = ins.hasActiveBuff;
      std::int32_t count = ins.count;
      for (int step = 0; step < 400; ++step) {
        // Of ten kinds, 0 changes the maximum and 1 to 3 pick special hit points; the other six
        // keep the small step.
        const std::int32_t kind = next(10);
        if (kind == 0) {
          // Eighths of it are whole, so that the fractions land on the thresholds too.
          host->fightProperty().LockValue(AgentPropertyType::MaxHp, static_cast<float>(8 * (60 + next(190))));
          // Not compared here: the fraction may have changed sides without an event, and the
          // trigger can only catch up at the next change of hit points.
          continue;
        }
        // Small steps mostly, some jumps, some landing on the thresholds' own values.
        std::int32_t hp = damage->hp + next(41) - 20;
        if (kind == 1) hp = next(2200) - 100;
        // From zero to the full maximum in eighths; with a locked maximum of 800 that is 0, 100,
        // 200 and so on, and 400 hits "exactly half".
        if (kind == 2) hp = host->GetMaxHp(true) / 8 * next(9);
        // 249, 250 or 251, to hit the equality at 250 and miss it by one on either side.
        if (kind == 3) hp = 250 + next(3) - 1;
        // A value equal to the current one is no change, so it is left out of the comparison.
        if (hp == damage->hp) continue;
        damage->SetHp(hp);
        // The full comparison asked directly, with the maximum as it is now; the trigger may have
        // skipped it for this change, and its state must agree all the same.
        const bool holds = ins.CheckHp(*host, hp);
        // Switching on needs a free run under the limit, switching off does not. With a limit of
        // 2, a third crossing leaves the effect off although the comparison holds.
        if (!on && holds && (row.settings.countLimite <= 0 || count < row.settings.countLimite)) {
          on = true;
          ++count;
        } else if (on && !holds) {
          on = false;
        }
        ASSERT_EQ(ins.hasActiveBuff, on) << "step " << step << " at " << hp << " of " << host->GetMaxHp(true);
        ASSERT_EQ(ins.count, count) << "step " << step;
      }
      // Without one switch-on, the steps above would have compared false with false and shown
      // nothing.
      EXPECT_GT(count, 0) << "the sweep switched the effect on";
      handle->Remove();
    }
  }
}

}  // namespace
}  // namespace GameLogic::test
