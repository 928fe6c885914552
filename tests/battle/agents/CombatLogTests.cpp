/*
 * Checks what combat leaves behind: statistics, lines in the battle log, and calls to a view. The
 * first tests deal single hits through the combat fixture and read the counters or the log text.
 * The view test then plays the same scripted battle twice, once without a view and once with one
 * that records effects and sounds, and compares the two logs. This holds the rule that showing a
 * battle must not change its course.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/world/CharactorRepresent.h"
#include "battle/level/LevelStatistics.h"
#include "presentation/config/AgentRepresentConfig.h"
#include "presentation/config/EffectVfx.h"
#include "support/BattleRun.h"

namespace GameLogic::test {
namespace {

using T = AgentPropertyType;

class CombatLogTest : public CombatFixture {};

TEST_F(CombatLogTest, DamageDealtTakenAndHealedIsCountedPerAgentAndCamp) {
  AgentEntity* dealer = Fighter({});
  AgentEntity* taker = Fighter({}, 1000.0f, 2);
  LevelStatistics* statistics = world->levelStatistics();
  // The monitors are in place before the first hit, so the whole exchange falls within what they
  // count.
  statistics->AddAgentMonitor("dealer", dealer);
  statistics->AddAgentMonitor("taker", taker);
  statistics->AddCampMonitor(1);
  statistics->AddCampMonitor(2);
  Hit(taker, Damage(120.0f, dealer));
  // The healing runs in a context owned by the dealer, so its 30 points are credited to the dealer
  // and not to the healed taker.
  InvokeContext byDealer(dealer);
  taker->damageBahavior()->Treatment(30.0f, byDealer);
  // Damage dealt counts at the end-of-tick flush; damage taken at once.
  EXPECT_EQ(statistics->GetAgentStatistic("taker").getDamage, 120);
  EXPECT_EQ(statistics->GetAgentStatistic("dealer").makeDamage, 0);
  Tick();
  const auto agent = statistics->GetAgentStatistic("dealer");
  const auto camp = statistics->GetCampStatistic(1);
  EXPECT_EQ(agent.makeDamage, 120);
  EXPECT_EQ(agent.makeTreatment, 30);
  // The dealer is the only one in camp 1 to do anything here, so the camp's totals equal its own.
  EXPECT_EQ(camp, agent);
  // Damage taken is a running total: the 30 points healed afterwards do not lower the 120.
  EXPECT_EQ(statistics->GetCampStatistic(2).getDamage, 120);
}

TEST_F(CombatLogTest, TheDamageLineNamesTheTargetOnlyWhenThereIsOne) {
  AgentEntity* dealer = Fighter({});
  AgentEntity* taker = Fighter({}, 1000.0f, 2);
  Hit(taker, Damage(42.0f, dealer));
  // No tick has run since the hit, so its line must reach the log at once, unlike the dealt-damage
  // counter, which waits for the flush.
  std::string text = LogText();
  const std::string withTarget = "S " + std::to_string(dealer->entityId()) + " T " +
                                 std::to_string(taker->entityId()) + " Damage 42  ";
  EXPECT_NE(text.find("OnAfterMakeHurt "), std::string::npos);
  EXPECT_NE(text.find(withTarget), std::string::npos) << text;

  AfterMakeDamageEvent untargeted;
  untargeted.damage.damageValue = 7;
  // Called directly with an event that sets no target. The line must then go from the source's id
  // straight to the damage, with no T part between them.
  log->OnAfterMakeHurt(dealer, untargeted);
  text = LogText();
  EXPECT_NE(text.find("S " + std::to_string(dealer->entityId()) + " Damage 7  "), std::string::npos) << text;
}

// Notes the hit effects and sounds; gives every agent a view component.
struct FakeRepresent : CharactorRepresent {
  void CreateRepresentObject(const view::AgentRepresentConfig*) override {}
  void UpdateBodySize() override {}
  void SetVisiable(bool) override {}
};
struct RecordingCombatView : RecordingWorld {
  CharactorRepresent* CreateAgentCleint(AgentEntity&) override {
    // Each component is allocated on its own, so the pointers already handed out survive when the
    // vector grows.
    represents.push_back(std::make_unique<FakeRepresent>());
    return represents.back().get();
  }
  // Bone and numbers become plain text for comparison; std::to_string writes six decimals, so an
  // offset of 0.01 reads 0.010000.
  void PlayHitVfx(AgentEntity&, AgentEntity&, const view::RepresentAsset& asset, view::CharacterBone bone,
                  float zOffset, float range) override {
    calls.push_back("vfx " + asset.objectAsset + " " + std::to_string(static_cast<int>(bone)) + " " +
                    std::to_string(zOffset) + " " + std::to_string(range));
  }
  void PostAudioEvent(const std::string& name, GameEntity&) override { calls.push_back("audio " + name); }
  std::vector<std::unique_ptr<FakeRepresent>> represents;
};

class CombatViewTest : public WorldFixture {
 protected:
  // Two agents trade twenty attacks that dodge, crit and kill by the draws.
  static BattleRecord Battle(const std::string& name, bool withView) {
    RecordingCombatView view;
    // Both runs go through the same Trade function, so the view is the only thing that differs
    // between them.
    return BattleRun(name, withView ? &view : nullptr, Trade);
  }
  static void Trade(BattleStage& stage) {
    GameWorld* world = GameWorld::CreateAndActiveWorld(stage.Arg(5));
    auto looks = std::make_shared<view::AgentRepresentConfig>();
    for (const char* vfx : {"spark", "splash", "flash"}) looks->hitVfxs.emplace_back().objectAsset = vfx;
    looks->hitVfxRange = 0.25f;
    looks->hitAudioEvent = "hit";
    looks->beHitAudioEvent = "ouch";
    auto character = std::make_shared<CharacterConfig>();
    character->bodyRadius = 0.5f;
    character->agentRepresentConfig = looks;
    std::vector<AgentEntity*> made;
    for (int i = 0; i < 2; ++i) {
      auto config = std::make_shared<AgentConfig>();
      config->characterConfig = character;
      config->SetProperty(T::MaxHp, 400.0f);
      config->SetProperty(T::Attack, 30.0f + 5.0f * i);
      // Hit, dodge and crit rates all lie strictly between 0 and 1, so the outcome depends on the
      // draws, and an extra draw caused by a view could shift every later result.
      config->SetProperty(T::HitRate, 0.9f);
      config->SetProperty(T::DodgeRate, 0.2f);
      config->SetProperty(T::CritRate, 0.4f);
      config->SetProperty(T::CritDamage, 2.0f);
      config->SetProperty(T::Defense, 100.0f);
      CreateAgentArg where;
      where.camp = 1 + i;
      made.push_back(world->agentManager()->CreateAgent(where, config));
    }
    world->StartWorld();
    // Lives outside the loop because the attack argument keeps only a pointer to it.
    view::HitVfx own;
    own.asset.objectAsset = "own";
    own.layer = view::VfxLayer::BehindParent;
    for (int tick = 0; tick < 20; ++tick) {
      // The roles swap each tick: on tick 0 the first agent attacks the second, on tick 1 the
      // second attacks the first.
      AgentEntity* a = made[tick % 2];
      AgentEntity* b = made[1 - tick % 2];
      AttackInput input;
      input.attackProperty = AttackProperty::GetAttackProperty(a, 1.0f);
      input.damageCoefficient = 1.5f;
      input.fixedDamage = 5.0f;
      input.attacker = a;
      AttackArg attackArg;
      // Ticks 0, 5, 10 and 15 bring their own effect; the other sixteen leave it to the
      // character's list. Tick 0 is among them, so the first recorded call can be expected to show
      // this effect.
      if (tick % 5 == 0) attackArg.hitVfx = &own;
      DamageProcessor::Attack(input, attackArg, b, a->agentContext());
      // Slightly more than one interval, so rounding cannot leave a frame short of its tick. Over
      // twenty frames the surplus adds up to 0.2 of an interval, too little for an extra tick.
      world->OnFrame(world->gameTime().tickInterval * 1.01f);
    }
  }
};

TEST_F(CombatViewTest, TheBattleLogIsTheSameWithAndWithoutAView) {
  const BattleRecord headless = Battle("headless", false);
  const BattleRecord shown = Battle("shown", true);
  EXPECT_EQ(headless.log, shown.log);
  EXPECT_TRUE(headless.viewCalls.empty());
  // Together with the log check below, this keeps the comparison from passing emptily: the view
  // was really called, and the equal logs contain hits.
  EXPECT_FALSE(shown.viewCalls.empty());
  EXPECT_NE(shown.log.find("OnAfterMakeHurt"), std::string::npos);
  // At most two draws per attack.
  EXPECT_GT(shown.draws.unit, 0u);
  // Twenty attacks at two draws each give the limit of 40.
  EXPECT_LE(shown.draws.unit, 40u);
  // The attack's own effect first, in its layer; the character's otherwise, a little in front.
  EXPECT_EQ(shown.viewCalls.front().rfind("vfx own 0 0.010000", 0), 0u) << shown.viewCalls.front();
  EXPECT_NE(std::find(shown.viewCalls.begin(), shown.viewCalls.end(), "audio ouch"), shown.viewCalls.end());
}

TEST(HitVfxPickerTest, PicksFromItsOwnXorshiftInRange) {
  // The argument is the number of effects to choose from, so valid results for 3 are 0 to 2, and a
  // single effect leaves only 0. There is no world in this test, so the choice cannot come from a
  // world's draws.
  for (int i = 0; i < 100; ++i) EXPECT_LT(DamageProcessor::NextHitVfxIndex(3), 3u);
  EXPECT_EQ(DamageProcessor::NextHitVfxIndex(1), 0u);
}

}  // namespace
}  // namespace GameLogic::test
