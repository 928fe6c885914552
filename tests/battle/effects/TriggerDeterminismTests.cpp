/*
 * Fights one scripted battle twice, each time in a world created for that run, and requires equal
 * logs although the triggers' actions pick at random. Brawl builds the world and the agents,
 * activates one shared trigger effect on each agent, then drives attacks and frames by hand. Fight
 * passes it to BattleRun, whose record holds the log and the draw counts that the test checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/actions/ActionFixture.h"
#include "support/BattleRun.h"
#include "battle/actions/AgentActions.h"
#include "battle/actions/FlowControlActions.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/AttackProperty.h"
#include "battle/agents/DamageProcessor.h"
#include "battle/effects/CombatTriggers.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/HaloEffect.h"
#include "battle/world/WorldFixture.h"

namespace GameLogic::test {
namespace {

class TriggerDeterminismTest : public WorldFixture {
 protected:
  // A list that runs one of two property changes of the current target,
  // chosen by a draw of the world's generator.
  static RunableActionList RandomPick() {
    // Made anew on each call, so the two triggers below hold separate action lists.
    auto pick = RandomAttackPick();
    ActionSetConfig set;
    set.actionList.push_back(pick);
    RunableActionList list;
    list.AddAction(set);
    return list;
  }
  static std::shared_ptr<EntityEffectConfig> Triggers() {
    auto hurt = std::make_shared<AfterGetDamageTrigger>();
    hurt->damageResultFilter.includeDodge = true;
    hurt->action = RandomPick();
    auto hit = std::make_shared<AfterAttackTrigger>();
    hit->action = RandomPick();
    auto config = std::make_shared<EntityEffectConfig>();
    config->AddEntityEffectItem(hurt);
    config->AddEntityEffectItem(hit);
    return config;
  }

  // Four agents of two camps attack each other every tick for three seconds;
  // their triggers answer each attack and each damage with a random change.
  static BattleRecord Fight(const std::string& name) { return BattleRun(name, nullptr, Brawl); }
  static void Brawl(BattleStage& stage) {
    GameWorld* world = GameWorld::CreateAndActiveWorld(stage.Arg(13));
    auto character = std::make_shared<CharacterConfig>();
    character->bodyRadius = 0.5f;
    std::vector<AgentEntity*> fighters;
    for (int i = 0; i < 4; ++i) {
      auto config = std::make_shared<AgentConfig>();
      config->characterConfig = character;
      // Each fighter is the target of 22 or 23 of the 90 attacks. At a base attack of 20 to 23
      // that sums to roughly 500, a tenth of this pool.
      config->SetProperty(AgentPropertyType::MaxHp, 5000.0f);
      config->SetProperty(AgentPropertyType::Attack, 20.0f + static_cast<float>(i));
      config->SetProperty(AgentPropertyType::DodgeRate, 0.3f);
      config->SetProperty(AgentPropertyType::CritRate, 0.3f);
      CreateAgentArg where;
      where.camp = 1 + i % 2;
      where.position = {static_cast<float>(i) * 1.5f, 0.0f};
      fighters.push_back(world->agentManager()->CreateAgent(where, config));
    }
    world->StartWorld();
    const auto triggers = Triggers();
    for (AgentEntity* agent : fighters) agent->buffEffectManager()->ActiveEffect(triggers, agent->agentContext());
    for (int tick = 0; tick < 90; ++tick) {
      // Neighbours in the list are of opposite camps, so the ring 0→1→2→3→0 pairs enemies on every
      // tick, also where it wraps from 3 (camp 2) to 0 (camp 1).
      AgentEntity* attacker = fighters[static_cast<std::size_t>(tick % 4)];
      AgentEntity* target = fighters[static_cast<std::size_t>((tick + 1) % 4)];
      AttackInput input;
      input.attackProperty = AttackProperty::GetAttackProperty(attacker, 1.0f);
      input.damageCoefficient = 1.0f;
      input.attacker = attacker;
      DamageProcessor::Attack(input, AttackArg{}, target, attacker->agentContext());
      // Slightly more than one interval, so rounding can't leave a frame just short of a tick. The
      // surplus over 90 frames is 0.9 of an interval, still less than one extra tick.
      world->OnFrame(world->gameTime().tickInterval * 1.01f);
    }
    // Puts the final attack values into the log, so a run whose random changes ended differently
    // fails the comparison.
    for (AgentEntity* agent : fighters) {
      stage.log().PushLogFormat("Attack {0} {1}", agent->entityId(), agent->fightProperty().GetProperty(AgentPropertyType::Attack));
    }
  }
};

TEST_F(TriggerDeterminismTest, AFightWhoseTriggersDrawGivesTheSameLogEveryRun) {
  const BattleRecord first = Fight("first");
  const BattleRecord second = Fight("second");
  EXPECT_EQ(first.log, second.log);
  // The fight's integer draws, all the triggers' picks: pinned, so that a draw added or lost shows.
  EXPECT_EQ(first.draws.integer, 90u);
}

}  // namespace
}  // namespace GameLogic::test
