/*
 * Plays one larger battle twice and requires the same log both times, then counts entries in it to
 * show that the different effects really took part. Play builds a level, places the fighters,
 * hands effects to both camps, starts the world, and then moves, attacks and ticks in a fixed
 * order. The trigger actions write notes through NoteAction, and those notes are what the test
 * counts. Fight returns the log of a run, while receiverHp carries one agent's hit points out of
 * Play and is overwritten by each run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/level/LevelFixture.h"
#include "battle/actions/ActionFixture.h"
#include "support/BattleRun.h"
#include "battle/actions/AgentActions.h"
#include "battle/actions/FlowControlActions.h"
#include "battle/agents/AttackProperty.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/agents/DamageProcessor.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/effects/CampEffect.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/RegionTriggers.h"
#include "battle/effects/SkillEffectItems.h"
#include "battle/world/EntityManager.h"
#include "battle/world/LocalBattleLog.h"
#include "battle/world/SceneConfigAsset.h"

namespace GameLogic::test {
namespace {

// Writes "<name> <target id>" to the battle log.
struct NoteAction : IRunableAction {
  std::string name;
  void Run(InvokeContext& context) override {
    GameEntity* target = context.currentTarget();
    // With no active log the note is dropped, and a missing target is written as id 0.
    if (LocalBattleLog* log = LocalBattleLog::Instance()) log->PushLogFormat("{0} {1}", name, target ? target->entityId() : 0u);
  }
};

// Two camps of four fight for five seconds while camp 2 sweeps back and forth
// through camp 1. Camp 1 carries a soul link, agents-in-region triggers and a
// widening circle on its agents; camp 2 carries collision triggers on its
// agents and a count trigger that strengthens its last two. The triggers'
// actions draw from the world's generator.
class TwoCampBattleTest : public LevelFixture {
 protected:
  // A note, then one of two attack changes of the current target, chosen by a draw.
  static RunableActionList NoteAndPick(const std::string& name) {
    // The note comes first in the list, ahead of the action that draws.
    auto note = std::make_shared<NoteAction>();
    note->name = name;
    auto pick = RandomAttackPick();
    RunableActionList list;
    list.AddAction(Set(note));
    list.AddAction(Set(pick));
    return list;
  }
  static RunableActionList Note(const std::string& name) {
    auto note = std::make_shared<NoteAction>();
    note->name = name;
    RunableActionList list;
    list.AddAction(Set(note));
    return list;
  }
  static fw::AssetRef<AgentTargetFilter> Filter(CampRalation relation, bool includeDead = false) {
    auto filter = std::make_shared<AgentTargetFilter>(relation);
    filter->includeDead = includeDead;
    return fw::AssetRef<AgentTargetFilter>(filter);
  }
  static std::shared_ptr<EntityEffectConfig> Effect(std::initializer_list<std::shared_ptr<IEntityEffectItem>> items) {
    auto config = std::make_shared<EntityEffectConfig>();
    for (const auto& item : items) config->AddEntityEffectItem(item);
    return config;
  }
  static EntityEffect Attack(float addition) {
    auto add = std::make_shared<AddAgentPropertyEffect>();
    add->property.propertyType = AgentPropertyType::Attack;
    add->property.value.value = addition;
    EntityEffect effect;
    effect.config = fw::AssetRef<EntityEffectConfig>(Effect({add}));
    return effect;
  }
  // The radius fills both size components, and the last member stays at zero.
  static Shape Circle(float radius) { return Shape{Shape::ShapeType::Circle, {radius, radius}, 0.0f}; }

  static std::shared_ptr<EntityEffectConfig> CampOneAgents() {
    auto crowd = std::make_shared<HasAgentInRegionTrigger>();
    crowd->shape = Circle(1.5f);
    crowd->filter = Filter(CampRalation::Hostile);
    // Needs two hostile agents within 1.5 units, which the sweep of camp 2 through camp 1 brings
    // about.
    crowd->triggerCount = 2;
    crowd->effect = Attack(3.0f);
    auto wave = std::make_shared<ExtendAgentCollisionTrigger>();
    // The circle grows from 0.5 to 2 units within one second, which is 30 of the ticks in Play.
    wave->startRaidus.value = 0.5f;
    wave->endRaidus.value = 2.0f;
    wave->duration.value = 1.0f;
    wave->agentFilter = Filter(CampRalation::Hostile);
    wave->enterAction = NoteAndPick("wave");
    wave->exitAction = Note("wave-exit");
    return Effect({crowd, wave});
  }
  static std::shared_ptr<EntityEffectConfig> CampTwoAgents() {
    auto touch = std::make_shared<AgentCollisionTrigger>();
    touch->shape = Circle(1.0f);
    touch->agentFilter = Filter(CampRalation::Hostile);
    touch->enterAction = NoteAndPick("enter");
    touch->exitAction = Note("exit");
    touch->inRegionEffect = Attack(2.0f);
    return Effect({touch});
  }
  static std::shared_ptr<EntityEffectConfig> SoulLink() {
    auto link = std::make_shared<LingHunLianJieEffect>();
    link->damageTransferRatio.value = 0.3f;
    return Effect({link});
  }
  static std::shared_ptr<EntityEffectConfig> LastStand() {
    auto count = std::make_shared<AgentCountChangeTrigger>();
    count->eventType = EventDispatcheType::Syn;
    count->agentFilter = Filter(CampRalation::Self, true);
    count->compareType = ValueComparator::ValueCompareType::LessOrEqual;
    // Camp 2 starts with four agents, so the condition first holds when two have fallen. The
    // survivors then gain 10 attack.
    count->count = 2;
    count->activeAction = Note("last-stand");
    count->disactiveAction = Note("last-stand-over");
    count->effect = Attack(10.0f);
    return Effect({count});
  }

  AgentEntity* Fighter(std::int32_t camp, platform::engine::Vector2 at, float attack) {
    auto config = std::make_shared<AgentConfig>();
    config->characterConfig = character;
    // The test compares receiverHp with this same number, so the two have to change together.
    config->SetProperty(AgentPropertyType::MaxHp, 260.0f);
    config->SetProperty(AgentPropertyType::Attack, attack);
    config->SetProperty(AgentPropertyType::HitRate, 1.0f);
    config->SetProperty(AgentPropertyType::DodgeRate, 0.2f);
    config->SetProperty(AgentPropertyType::CritRate, 0.3f);
    CreateAgentArg arg;
    arg.camp = camp;
    arg.position = at;
    return world->agentManager()->CreateAgent(arg, config);
  }

  // Play gets only the stage's log. It makes its own level for each run, so nothing of the first
  // battle's agents is used in the second.
  std::string Fight(const std::string& name) {
    return BattleRun(name, nullptr, [&](BattleStage& stage) { Play(stage.log()); }).log;
  }
  void Play(LocalBattleLog& battleLog) {
    LocalBattleLog* log = &battleLog;
    PVELevelConfig endless;
    endless.endless = true;
    PVELevel* level = MakePve(endless, 13);
    auto bounds = std::make_shared<SceneConfigAsset>();
    // Wide enough for every position used: the fighters stay between -5.5 and 5.5 on the x axis,
    // also during the sweep.
    bounds->size = {100.0f, 100.0f};
    if (GameScene::activedScene) GameScene::activedScene->sceneConfig = bounds;
    std::vector<AgentEntity*> red;
    std::vector<AgentEntity*> blue;
    for (int i = 0; i < 4; ++i) {
      // Camp 1 stands at x = -1, -2.5, -4 and -5.5, and camp 2 mirrors it on the positive side.
      // The odd ones are shifted by 0.4 in y, so the two lines don't meet exactly.
      red.push_back(Fighter(1, {-1.0f - 1.5f * static_cast<float>(i), 0.4f * static_cast<float>(i % 2)}, 24.0f + i));
      blue.push_back(Fighter(2, {1.0f + 1.5f * static_cast<float>(i), -0.4f * static_cast<float>(i % 2)}, 22.0f + i));
    }
    world->entityManager()->LateUpdate();
    CampEffect* redCamp = level->GetCampEffect(1);
    CampEffect* blueCamp = level->GetCampEffect(2);
    // Without this check a missing camp effect would crash the run. The return leaves only Play,
    // and the test goes on to its own assertions with the failure recorded.
    if (redCamp == nullptr || blueCamp == nullptr) {
      ADD_FAILURE() << "the level has no camp effects";
      return;
    }
    // All four effects are added before StartWorld, so they are in place when the battle begins.
    redCamp->AddStartGameCampEffect(SoulLink(), 0.0f);
    blueCamp->AddStartGameCampEffect(LastStand(), 0.0f);
    redCamp->AddSelfCampEffect(CampOneAgents());
    blueCamp->AddSelfCampEffect(CampTwoAgents());
    world->StartWorld();

    std::vector<AgentEntity*> fighters;
    // Alternates the camps: even places hold camp 1, odd places camp 2. The choice of enemies by
    // tick parity below relies on this order and on the even number of fighters.
    for (int i = 0; i < 4; ++i) {
      fighters.push_back(red[static_cast<std::size_t>(i)]);
      fighters.push_back(blue[static_cast<std::size_t>(i)]);
    }
    for (int tick = 0; tick < 150; ++tick) {
      // Camp 2 sweeps 5 units towards camp 1 and back, once every two seconds.
      const int phase = tick % 60;
      // A triangle wave: phase 15 gives 2.5, phase 30 the full 5, and phase 45 is 2.5 again on the
      // way back. At the full 5 the first agent of camp 2 stands at x = -4, deep inside camp 1.
      const float sweep = 5.0f * static_cast<float>(phase < 30 ? phase : 60 - phase) / 30.0f;
      for (std::size_t j = 0; j < blue.size(); ++j) {
        if (blue[j]->IsDead()) continue;
        // Set from the starting place and not from the current one, so no error builds up over the
        // sweeps.
        blue[j]->SetPosition({1.0f + 1.5f * static_cast<float>(j) - sweep, -0.4f * static_cast<float>(j % 2)});
      }
      AgentEntity* attacker = fighters[static_cast<std::size_t>(tick % 8)];
      const auto& enemies = tick % 2 == 0 ? blue : red;
      AgentEntity* target = nullptr;
      // Takes the first living enemy in list order, so each camp falls from the front. This leaves
      // the last two of camp 2 to be strengthened, and keeps camp 1's last agent from being
      // attacked while another of its camp lives.
      for (AgentEntity* enemy : enemies) {
        if (!enemy->IsDead()) {
          target = enemy;
          break;
        }
      }
      // A dead attacker's turn is lost, not passed on. The target is null once the whole enemy
      // camp is dead.
      if (!attacker->IsDead() && target != nullptr) {
        AttackInput input;
        input.attackProperty = AttackProperty::GetAttackProperty(attacker, 1.0f);
        input.damageCoefficient = 1.0f;
        input.attacker = attacker;
        DamageProcessor::Attack(input, AttackArg{}, target, attacker->agentContext());
      }
      // Runs even when nobody attacked, so movement and the timed effects continue for all 150
      // ticks.
      Tick();
    }
    // Includes the dead, so the agent objects must still exist after death. Logging hit points and
    // attack makes a difference in the outcome break the comparison even if no note differs.
    for (AgentEntity* agent : fighters) {
      log->PushLogFormat("Agent {0} hp {1} attack {2}", agent->entityId(), agent->damageBahavior()->GetHp(),
                         agent->fightProperty().GetProperty(AgentPropertyType::Attack));
    }
    // The last agent of camp 1 is never a direct target in this battle, so a loss here has to come
    // through the soul link.
    receiverHp = red.back()->damageBahavior()->GetHp();
  }

  std::int32_t receiverHp = 0;
};

TEST_F(TwoCampBattleTest, TheSameBattleGivesTheSameLogTwice) {
  const std::string first = Fight("first");
  const std::string second = Fight("second");
  // Two empty logs would also be equal, so the comparison needs this first.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  // Every part took part: entries and exits of the collision triggers, the
  // widening circles' entries, camp 2's fall to two and the soul link, whose
  // receiver (camp 1's last agent, never attacked) lost hit points.
  EXPECT_GT(CountOf(first, " enter "), 0u);
  // The spaces are part of the match: the one in front keeps "wave-exit" out of this count, and
  // the one behind keeps it out of the " wave " count below.
  EXPECT_GT(CountOf(first, " exit "), 0u);
  EXPECT_GT(CountOf(first, " wave "), 0u);
  // The trailing space leaves out "last-stand-over". Exactly one match means that the condition
  // became true once and did not fire again as more agents fell.
  EXPECT_EQ(CountOf(first, "last-stand "), 1u);
  EXPECT_LT(receiverHp, 260);
  // The battle's draws, pinned: a draw added or lost shows.
  EXPECT_EQ(CountOf(first, "GetRandom"), 136u);
}

}  // namespace
}  // namespace GameLogic::test
