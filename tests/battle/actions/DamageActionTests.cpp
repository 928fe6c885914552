/*
 * Runs the damage, HP-loss and healing actions on a host and five foes and checks what reaches the
 * targets. Attack actions are judged by the inputs that Watch() collects in `received` from the
 * foes' events, so Watch() has to come before the run. Raw damage, HP loss and heals are judged by
 * the HP left. The context, the foes' HP and `received` carry over between the steps of one test,
 * which is why some steps clear or restore them first.
 */
#include <gtest/gtest.h>

#include <memory>

#include "battle/agents/AgentFixture.h"
#include "battle/actions/ActionFixture.h"
#include "battle/actions/DamageActions.h"
#include "battle/agents/AbilityManager.h"
#include "battle/agents/AttackProperty.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameEntityState.h"

namespace GameLogic::test {
namespace {

// A host of camp 1 at the origin facing +x, and foes of camp 2 in a row in
// front of it, in the collision world.
class DamageActionTest : public CombatFixture {
 protected:
  // The host's attack of 10 is the base number of the snapshot and addition tests. The foes have
  // 100 HP and stand at x = 1.0, 1.5, 2.0, 2.5 and 3.0.
  DamageActionTest() {
    // A sure hit, so that hit actions run without a draw.
    host = Fighter({{AgentPropertyType::Attack, 10.0f}, {AgentPropertyType::HitRate, 2.0f}});
    for (int i = 0; i < 5; ++i) {
      AgentEntity* foe = Fighter({}, 100.0f, 2);
      foe->SetPosition({1.0f + 0.5f * static_cast<float>(i), 0.0f});
      foes.push_back(foe);
    }
    Tick();
    context = InvokeContext(host);
  }
  // The attack inputs each agent received, in order.
  std::vector<AttackInput> Received(AgentEntity* agent) {
    std::vector<AttackInput> inputs;
    for (const auto& [who, input] : received) {
      if (who == agent->entityId()) inputs.push_back(input);
    }
    return inputs;
  }
  // The key pairs the fixture with the agent's id, so the five subscriptions stay distinct. The id
  // is stored beside the input so that Received() can sort the shared log by agent.
  void Watch() {
    for (AgentEntity* agent : foes) {
      agent->agentEventBroadcaster().AddEventCallback<BeforeBeAttackEvent>(fw::Delegate<void(const BeforeBeAttackEvent&)>::Keyed(
          {this, agent->entityId()},
          [this, id = agent->entityId()](const BeforeBeAttackEvent& e) { received.emplace_back(id, e.attackInput); }));
    }
  }
  // Also points the fixture's context at `target`, because the action looks its target up there
  // when it runs. A later call therefore redirects an earlier action that runs again with the same
  // context.
  std::shared_ptr<MakeAttackDamageAction> Single(AgentEntity* target) {
    auto action = std::make_shared<MakeAttackDamageAction>();
    action->target.type = EntityContextType::CurrentTarget;
    context.SetCurrentTarget(target);
    return action;
  }
  // With the host's radius of 0.5 the box spans x from 0.5 to 4.5, which takes in the whole row of
  // foes. A count of 0 sets no limit, so Area(0) attacks five foes and Area(2) two.
  std::shared_ptr<MakeAoeAttackDamageFrontAgentAction> Area(std::int32_t count) {
    auto action = std::make_shared<MakeAoeAttackDamageFrontAgentAction>();
    action->shape.type = Shape::ShapeType::Box;
    action->shape.size = {4.0f, 1.0f};
    action->count = count;
    return action;
  }

  AgentEntity* host = nullptr;
  std::vector<AgentEntity*> foes;
  std::vector<std::pair<std::uint32_t, AttackInput>> received;
};

TEST_F(DamageActionTest, AnUnsetDamageFlagIsMeleeForOneTargetAndRangeForAnArea) {
  Watch();
  Single(foes[0])->Run(context);
  Area(1)->Run(context);
  ASSERT_EQ(received.size(), 2u);
  // The first input is the single attack's and the second the area's, whose count of 1 adds
  // exactly one.
  EXPECT_EQ(static_cast<int>(received[0].second.damageFlag), 9);
  EXPECT_EQ(static_cast<int>(received[1].second.damageFlag), 3);
  auto authored = Single(foes[0]);
  authored->attackActionArg.damageFlag = DamageFlag::Remote;
  authored->Run(context);
  EXPECT_EQ(Received(foes[0]).back().damageFlag, DamageFlag::Remote);
}

TEST_F(DamageActionTest, TheAbilityBeingReleasedScalesByItsKind) {
  // A rate is added to 1 before it multiplies: a coefficient of 2 becomes 2 × (1 + 0.5) = 3 for
  // Normal and 2 × (1 + 0.25) = 2.5 for Little. The two rates differ so that the result shows
  // which one was used.
  host->fightProperty().SetProperty(AgentPropertyType::NormalAttackDamageRate, 0.5f);
  host->fightProperty().SetProperty(AgentPropertyType::DamageCoefficientRate, 0.25f);
  struct Row {
    const char* rule;
    ReleasableAbilityType type;
    float single;
    // The HP a raw damage of 5 takes: 5 × 2 × the factor, rounded up by the pipeline.
    float raw;
  } rows[] = {
      {"a Normal ability scales by the normal attacks' rate", ReleasableAbilityType::Normal, 3.0f, 15},
      {"a Little ability scales by the little skills' rate", ReleasableAbilityType::Little, 2.5f, 13},
      {"an Ultimate ability is not scaled", ReleasableAbilityType::Ultimate, 2.0f, 10},
  };
  Watch();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    auto config = std::make_shared<ReleasableAbilityConfigAsset>();
    config->abilityType = row.type;
    ReleasableAbility* ability = host->abilityManager()->LearnReleasableAbility(config);
    ASSERT_NE(ability, nullptr);
    InvokeContext releasing(host);
    releasing.SetData(platform::engine::ObjectRef<ReleasableAbility>(ability));
    releasing.SetData(DamageCoefficientContext{2.0f});
    releasing.SetCurrentTarget(foes[0]);
    received.clear();
    auto single = Single(foes[0]);
    single->Run(releasing);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].second.damageCoefficient, row.single);
    // The attack above may have cost HP, so the raw damage starts again from 100. In the Little
    // row 5 × 2.5 = 12.5 takes 13 and leaves 87.
    foes[0]->damageBahavior()->SetHp(100);
    MakeDamageAction raw;
    raw.target.type = EntityContextType::CurrentTarget;
    raw.damageValue = Number(5.0f);
    raw.useDamageCoefficient = true;
    raw.Run(releasing);
    EXPECT_EQ(foes[0]->damageBahavior()->GetHp(), 100 - static_cast<int>(row.raw));
    foes[0]->damageBahavior()->SetHp(100);
  }
}

TEST_F(DamageActionTest, AProjectilesSnapshotIsUsedNotTheHostsPropertiesNow) {
  Watch();
  GameEntity* projectile = world->entityManager()->CreateEntity<GameEntity>(std::string("arrow"));
  AttackProperty snapshot = AttackProperty::GetAttackProperty(host, 1.0f);
  // The snapshot now says 50 while the host still has 10, so the number that arrives tells which
  // of the two the attack read.
  snapshot.attack = 50.0f;
  projectile->attackProperty = std::make_unique<AttackPropertyBehavior>(snapshot);
  context.SetCurrentDerivative(projectile);
  Single(foes[0])->Run(context);
  context.SetCurrentDerivative(host);
  Single(foes[0])->Run(context);
  const auto inputs = Received(foes[0]);
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[0].attackProperty.attack, 50.0f);
  EXPECT_EQ(inputs[1].attackProperty.attack, 10.0f);
  EXPECT_EQ(inputs[0].attacker.Get(), host);
}

TEST_F(DamageActionTest, AdditionsRaiseTheCopyForAcceptedTargetsAndDistanceLimitsTheAttack) {
  Watch();
  auto action = Single(foes[0]);
  // The target is a foe, so the Hostile filter accepts it and the Self filter does not: 10 + 5 =
  // 15. With both applied the input would show 115.
  AdditoinDamageConfig onFoes;
  onFoes.targetFilter = std::make_shared<AgentTargetFilter>(CampRalation::Hostile);
  onFoes.addProperties.push_back({PropertyCalcType::Absolute, AgentPropertyType::Attack, Number(5.0f)});
  AdditoinDamageConfig onFriends;
  onFriends.targetFilter = std::make_shared<AgentTargetFilter>(CampRalation::Self);
  onFriends.addProperties.push_back({PropertyCalcType::Absolute, AgentPropertyType::Attack, Number(100.0f)});
  action->attackActionArg.additionProperties = {onFoes, onFriends};
  action->Run(context);
  ASSERT_EQ(Received(foes[0]).size(), 1u);
  EXPECT_EQ(Received(foes[0])[0].attackProperty.attack, 15.0f);
  EXPECT_EQ(AttackProperty::GetAttackProperty(host, 1.0f).attack, 10.0f) << "the host keeps its own";
  // foes[4] stands at 3.0. Taking off a radius of 0.5 for each side leaves 2.0, which is over the
  // limit, so no attack is made.
  action->maxDistance = 0.1f;
  context.SetCurrentTarget(foes[4]);
  action->Run(context);
  EXPECT_TRUE(Received(foes[4]).empty()) << "2.0 apart after the radii, beyond 0.1";
}

TEST_F(DamageActionTest, TheAreaAttacksTheFirstReportedUpToItsCountInTheSameOrderEveryRun) {
  Watch();
  Area(2)->Run(context);
  EXPECT_EQ(received.size(), 2u);
  std::vector<std::uint32_t> first;
  received.clear();
  Area(0)->Run(context);
  for (const auto& hit : received) first.push_back(hit.first);
  EXPECT_EQ(first.size(), 5u);
  for (int run = 0; run < 3; ++run) {
    received.clear();
    Area(0)->Run(context);
    std::vector<std::uint32_t> again;
    for (const auto& hit : received) again.push_back(hit.first);
    EXPECT_EQ(again, first);
  }
  foes[1]->entityState()->SetCamp(1);
  received.clear();
  Area(0)->Run(context);
  EXPECT_EQ(received.size(), 4u) << "allies are passed over";
}

TEST_F(DamageActionTest, AHitThatEndsALaterTargetSkipsIt) {
  Watch();
  auto action = Area(0);
  // Each hit ends the first foe not attacked so far, so the area has to check its remaining
  // targets again as it goes. The five foes go hit, ended, hit, ended, hit, which gives three
  // inputs; the test asks just for fewer than five.
  action->hitAction = Calls([this](InvokeContext&) {
    for (AgentEntity* foe : foes) {
      if (Received(foe).empty() && !foe->isDestried()) {
        foe->DisposeEntity();
        return;
      }
    }
  });
  action->Run(context);
  EXPECT_LT(received.size(), 5u);
}

TEST_F(DamageActionTest, TheAreaRegionFollowsTheShapeAndTheHost) {
  // The host is at the origin with a radius of 0.5, so a box 2 long has its centre at 0.5 + 2 / 2
  // = 1.5. The range rate is added, not multiplied: 2 + 0.5 = 2.5 and 1 + 0.5 = 1.5. The centre
  // stays at 1.5 in that row, because it comes from the authored length and not the widened one.
  struct Row {
    const char* rule;
    Shape::ShapeType type;
    float2 size;
    float rangeRate;
    float2 centre;
    float2 regionSize;
  } rows[] = {
      {"a box of (2, 1) moves its centre forward by the radius and half its length", Shape::ShapeType::Box, {2, 1}, 0,
       {1.5f, 0}, {2, 1}},
      {"a circle adds the host's radius", Shape::ShapeType::Circle, {2, 1}, 0, {0, 0}, {2.5f, 0}},
      {"the range rate adds to both sizes", Shape::ShapeType::Box, {2, 1}, 0.5f, {1.5f, 0}, {2.5f, 1.5f}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    host->fightProperty().SetProperty(AgentPropertyType::NormalAttackRangeRate, row.rangeRate);
    MakeAoeAttackDamageFrontAgentAction action;
    action.shape.type = row.type;
    action.shape.size = row.size;
    const Region region = action.GetRegion(*host);
    EXPECT_EQ(region.position, row.centre);
    EXPECT_EQ(region.shape.size, row.regionSize);
  }
}

TEST_F(DamageActionTest, HpLossTakesTheWholePartAndHealsShareEvenly) {
  LoseHpAction lose;
  lose.target.type = EntityContextType::CurrentTarget;
  context.SetCurrentTarget(foes[0]);
  lose.value = Number(3.9f);
  lose.Run(context);
  EXPECT_EQ(foes[0]->damageBahavior()->GetHp(), 97);
  lose.value = Number(0.5f);
  lose.Run(context);
  EXPECT_EQ(foes[0]->damageBahavior()->GetHp(), 97);

  // Starting at 50 leaves room for the heal. With foes[3] and foes[4] in the host's camp the
  // Hostile filter accepts three, so the 10 is split three ways and 50 + 4 gives 54.
  for (int i = 0; i < 3; ++i) foes[static_cast<std::size_t>(i)]->damageBahavior()->SetHp(50);
  foes[3]->entityState()->SetCamp(1);
  foes[4]->entityState()->SetCamp(1);
  TreatmentAverageCmdAction share;
  share.filter = std::make_shared<AgentTargetFilter>(CampRalation::Hostile);
  share.value = Number(10.0f);
  share.Run(context);
  for (int i = 0; i < 3; ++i) {
    // A share of 3.33, rounded up by the heal.
    EXPECT_EQ(foes[static_cast<std::size_t>(i)]->damageBahavior()->GetHp(), 54);
  }
}

TEST_F(DamageActionTest, ARawDamageWithAZeroCoefficientDealsNothing) {
  MakeDamageAction damage;
  damage.target.type = EntityContextType::CurrentTarget;
  context.SetCurrentTarget(foes[0]);
  damage.damageValue = Number(20.0f);
  damage.useDamageCoefficient = true;
  // Zero is used as a real coefficient, not treated as a missing one: 20 × 0 takes nothing, while
  // 20 × 0.5 takes 10 and leaves 90.
  context.SetData(DamageCoefficientContext{0.0f});
  damage.Run(context);
  EXPECT_EQ(foes[0]->damageBahavior()->GetHp(), 100);
  context.SetData(DamageCoefficientContext{0.5f});
  damage.Run(context);
  EXPECT_EQ(foes[0]->damageBahavior()->GetHp(), 90);
}

TEST_F(DamageActionTest, ActionsWithoutATargetDoNothing) {
  context.SetCurrentTarget(nullptr);
  Watch();
  // Just the attack event is watched, so for the actions that do not attack the check is that they
  // return normally without a target.
  for (const auto& action : std::vector<std::shared_ptr<IRunableAction>>{
           Single(nullptr), std::make_shared<MakeDamageAction>(), std::make_shared<LoseHpAction>(),
           std::make_shared<ImmuneFatalDamageOnce>(), std::make_shared<AddNextAttackAdditionalAction>(),
           std::make_shared<AddNextGetDamageAddDamageData>(), std::make_shared<AddNextAttackProperty>(),
           std::make_shared<TreatmentSingleAction>()}) {
    action->Run(context);
  }
  EXPECT_TRUE(received.empty());
}

TEST_F(DamageActionTest, TheActionsReadByTypeRunAndWriteBackTheSame) {
  RegisterTestActions();
  Watch();
  std::vector<std::string> errors;
  auto asset = fw::AssetReader::Read<RunableActionAsset>("damage_actions.json", ReadTestData("damage_actions.json"), &errors);
  ASSERT_TRUE(asset);
  // gtest builds the message only when the check fails, so front() is not called on an empty list.
  ASSERT_TRUE(errors.empty()) << errors.front();
  auto* area = dynamic_cast<MakeAoeAttackDamageFrontAgentAction*>(asset->action.actionList[0].get());
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->shape.type, Shape::ShapeType::Box);
  EXPECT_EQ(area->shape.size, (float2{4.0f, 1.0f}));
  EXPECT_EQ(area->attackActionArg.additionProperties.size(), 1u);
  context.SetCurrentTarget(foes[4]);
  asset->action.Run(context);
  ASSERT_EQ(received.size(), 3u) << "two in the area, one single";
  EXPECT_EQ(received[0].second.damageCoefficient, 1.5f);
  EXPECT_EQ(received[0].second.fixedDamage, 2.0f);
  EXPECT_EQ(received[2].second.damageFlag, DamageFlag::Remote);
  // The two written forms are compared with each other and not with the file, so defaults that the
  // file leaves out may appear in the output.
  const nlohmann::json written = fw::AssetReader::Write(asset);
  auto again = fw::AssetReader::Read<RunableActionAsset>("again.json", written.dump(), &errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(fw::AssetReader::Write(again), written);
}

}  // namespace
}  // namespace GameLogic::test
