/*
 * Checks which agents a target filter lets through, and the scene query and enemy count that pick
 * agents by camp. The fixture places agents of three camps around a host at the origin. A filter
 * is given a target and an InvokeContext, which supplies the acting agent and, where set, a locked
 * camp or a derivative that changes whose side is compared. The camp relation, state and self
 * rules are tried first, then the extra filters in the list, and last what happens when a target
 * or host is missing.
 */
#include <gtest/gtest.h>

#include <functional>

#include "battle/actions/ActionFixture.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameEntityState.h"

namespace GameLogic::test {
namespace {

class AgentTargetFilterTest : public TargetingFixture {
 protected:
  AgentTargetFilterTest() {
    // At takes the camp, then x and y. With the host at the origin, the x of each agent in the
    // list at is also its distance from the host.
    host = At(0, 0.0f);
    ally = At(0, 0.0f, 3.0f);
    enemy = At(1, 0.0f, -3.0f, WeaponType::Arrow, 1);
    dead = At(1, 0.0f, 4.0f);
    gone = At(1, 0.0f, -4.0f);
    camp2a = At(2, 10.0f, 10.0f);
    camp2b = At(2, 10.0f, 12.0f);
    projectile = At(1, 5.0f, 5.0f);
    // Chosen around the limits 2 and 5: 1.9 and 5.1 lie just outside, 2 and 5 exactly on them, and
    // 3.5 between.
    for (float x : {1.9f, 2.0f, 3.5f, 5.0f, 5.1f}) at.push_back(At(1, x));
    Join();
    // The dead and the disappeared agent stay in the world's lists, so it is up to the filter to
    // leave them out.
    dead->agentState()->SetDead();
    gone->agentState()->AddFlagState(AgentFlagState::Disappeared);
  }
  AgentEntity *host, *ally, *enemy, *dead, *gone, *camp2a, *camp2b, *projectile;
  std::vector<AgentEntity*> at;
};

// Sets the options before handing the filter out, so a table row can build a complete filter in
// one expression.
std::shared_ptr<AgentTargetFilter> With(CampRalation relation, std::function<void(AgentTargetFilter&)> fill) {
  auto filter = std::make_shared<AgentTargetFilter>(relation);
  fill(*filter);
  return filter;
}

std::shared_ptr<DistanceIAgentFilter> Distance(float min, float max) {
  auto d = std::make_shared<DistanceIAgentFilter>();
  d->minDistan = min;
  d->maxDistan = max;
  d->centerDistance = true;
  return d;
}

TEST_F(AgentTargetFilterTest, CampRelationStateAndListRules) {
  const auto none = [](AgentTargetFilter&) {};
  InvokeContext fromHost(host, "host");
  // The acting agent is locked onto its own camp. Hostile then means camp 2 and nothing else:
  // camp2b passes although it is on the same side, and the enemy of camp 1 fails.
  InvokeContext fromCamp2(camp2a, "camp2");
  fromCamp2.SetLockHostileCamp(2);
  // The host is in camp 0 and the derivative in camp 1. The relation is measured from the
  // derivative, so the host's ally counts as hostile. The host would too, but it is kept out as
  // the acting agent unless isIncludeSelf is set.
  InvokeContext derivative(host, "derivative");
  derivative.SetCurrentDerivative(projectile);
  // The list holds Sword while the target carries Arrow. Its row passes all the same, which shows
  // that includes do not reject a weapon outside the list, while excludes do.
  auto arrowOnly = std::make_shared<ArmCategoryFilter>();
  arrowOnly->includes = {ArmCategory{WeaponType::Sword}};
  auto noArrow = std::make_shared<ArmCategoryFilter>();
  noArrow->excludes = {ArmCategory{WeaponType::Arrow}};
  // Armour follows from the weapon, and Arrow gives Siege. The target therefore does not match
  // Light and still passes, but it does match the excluded Siege.
  auto lightArmour = std::make_shared<ArmorTypeFilter>();
  lightArmour->includes = {ArmorType::Light};
  auto noSiege = std::make_shared<ArmorTypeFilter>();
  noSiege->excludes = {ArmorType::Siege};
  // Left without types on purpose. An empty list rejects, whereas a distance filter with both
  // limits at 0 sets no limit.
  auto emptyNpc = std::make_shared<NpcTypeAgentFilter>();
  auto normalNpc = std::make_shared<NpcTypeAgentFilter>();
  normalNpc->npcTypes = {NpcType::Normal};
  // Rows combine this with the relation None, which passes even the dead and the host, so the
  // single filter in the list decides the result.
  const auto list = [](std::shared_ptr<IAgentFilter> f) {
    return [f](AgentTargetFilter& filter) { filter.filters = {f}; };
  };

  struct Row {
    const char* rule;
    std::shared_ptr<AgentTargetFilter> filter;
    const InvokeContext* context;
    AgentEntity* target;
    bool passes;
  } rows[] = {
      {"None passes a dead agent", With(CampRalation::None, none), &fromHost, dead, true},
      {"None passes a disappeared agent", With(CampRalation::None, none), &fromHost, gone, true},
      {"None passes the acting agent", With(CampRalation::None, none), &fromHost, host, true},
      {"Hostile passes an enemy", With(CampRalation::Hostile, none), &fromHost, enemy, true},
      {"Hostile rejects an ally", With(CampRalation::Hostile, none), &fromHost, ally, false},
      {"Self passes an ally", With(CampRalation::Self, none), &fromHost, ally, true},
      {"Hostile rejects the dead", With(CampRalation::Hostile, none), &fromHost, dead, false},
      {"includeDead passes the dead", With(CampRalation::Hostile, [](auto& f) { f.includeDead = true; }), &fromHost,
       dead, true},
      {"Hostile rejects the disappeared", With(CampRalation::Hostile, none), &fromHost, gone, false},
      {"includeDisAppeared passes them",
       With(CampRalation::Hostile, [](auto& f) { f.includeDisAppeared = true; }), &fromHost, gone, true},
      {"lock 2 passes an own-camp agent of camp 2", With(CampRalation::Hostile, none), &fromCamp2, camp2b, true},
      {"lock 2 rejects an enemy of another camp", With(CampRalation::Hostile, none), &fromCamp2, enemy, false},
      {"Self without isIncludeSelf rejects the host", With(CampRalation::Self, none), &fromHost, host, false},
      {"a derivative of the other camp still never picks the host", With(CampRalation::Hostile, none), &derivative,
       host, false},
      {"the derivative's camp decides the relation", With(CampRalation::Hostile, none), &derivative, ally, true},
      {"isIncludeSelf lets the host pass", With(CampRalation::Hostile, [](auto& f) { f.isIncludeSelf = true; }),
       &derivative, host, true},
      {"distance 1.9 is below 2", With(CampRalation::None, list(Distance(2, 5))), &fromHost, at[0], false},
      {"distance 2 passes", With(CampRalation::None, list(Distance(2, 5))), &fromHost, at[1], true},
      {"distance 3.5 passes", With(CampRalation::None, list(Distance(2, 5))), &fromHost, at[2], true},
      {"distance 5 passes", With(CampRalation::None, list(Distance(2, 5))), &fromHost, at[3], true},
      {"distance 5.1 is beyond 5", With(CampRalation::None, list(Distance(2, 5))), &fromHost, at[4], false},
      {"both limits 0 pass any distance", With(CampRalation::None, list(Distance(0, 0))), &fromHost, at[4], true},
      {"an empty npc list rejects", With(CampRalation::None, list(emptyNpc)), &fromHost, enemy, false},
      {"a listed npc type passes", With(CampRalation::None, list(normalNpc)), &fromHost, enemy, true},
      {"includes {Sword} still passes an archer", With(CampRalation::None, list(arrowOnly)), &fromHost, enemy, true},
      {"excludes {Arrow} rejects an archer", With(CampRalation::None, list(noArrow)), &fromHost, enemy, false},
      {"armour includes never reject", With(CampRalation::None, list(lightArmour)), &fromHost, enemy, true},
      {"an archer wears Siege", With(CampRalation::None, list(noSiege)), &fromHost, enemy, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    EXPECT_EQ(row.filter->FilterAgent(row.target, *row.context), row.passes);
  }
}

TEST_F(AgentTargetFilterTest, MissingOrDestroyedTargetsAndHostsFail) {
  const AgentTargetFilter any;
  InvokeContext fromHost(host, "host");
  // The cast chooses the overload for agents, since a bare nullptr would fit the one for plain
  // entities as well.
  EXPECT_FALSE(any.FilterAgent(static_cast<AgentEntity*>(nullptr), fromHost));
  EXPECT_FALSE(any.FilterAgent(world->entityManager()->CreateEntity("plain"), fromHost));
  const InvokeContext hostless;
  // Without a host there is no camp to compare with and no point to measure from. That is why the
  // distance filter below fails too, although its limits of 0 would pass any distance.
  EXPECT_FALSE(AgentTargetFilter(CampRalation::Hostile).FilterAgent(enemy, hostless));
  AgentTargetFilter distance;
  distance.filters = {Distance(0, 0)};
  EXPECT_FALSE(distance.FilterAgent(enemy, hostless));
  // Comes last because the checks above need this agent alive. A disposed agent must be refused
  // even when a caller still holds its pointer.
  enemy->DisposeEntity();
  EXPECT_FALSE(any.FilterAgent(enemy, fromHost));
}

TEST(ArmorTypeFilter, WeaponsGiveTheirArmour) {
  const std::pair<WeaponType, ArmorType> rows[] = {
      {WeaponType::Sword, ArmorType::Light},  {WeaponType::Claymore, ArmorType::Medium},
      {WeaponType::Axe, ArmorType::Heavy},    {WeaponType::Arrow, ArmorType::Siege},
      {WeaponType::Wand, ArmorType::None},    {WeaponType::Rifle, ArmorType::Hero},
      {WeaponType::None, ArmorType::None},    {static_cast<WeaponType>(42), ArmorType::None},
  };
  // The last row casts a bare number to WeaponType and must get None, the same as having no
  // weapon.
  for (auto [weapon, armour] : rows) EXPECT_EQ(ArmorTypeFilter::GetArmorTypeFromWeapon(weapon), armour);
}

TEST_F(AgentTargetFilterTest, SceneQueryKeepsWhatTheFilterAccepts) {
  InvokeContext fromHost(host, "host");
  const auto filter = With(CampRalation::Self, [](auto&) {});
  // Camp 0 holds only the host and the ally, and the host drops out because isIncludeSelf is off.
  EXPECT_EQ(agents->GetAllAgentsInScene(filter.get(), fromHost), (std::vector<AgentEntity*>{ally}));
  // A null filter keeps everyone: the eight named agents, the dead and the disappeared among them,
  // and the five in at.
  EXPECT_EQ(agents->GetAllAgentsInScene(nullptr, fromHost).size(), 13u);
}

TEST_F(AgentTargetFilterTest, NearbyEnemiesAreRecountedAfterThreeSeconds) {
  // Far from the group at the origin, so only the agents placed in this test can come near it.
  AgentEntity* centre = At(0, 50.0f, 50.0f);
  At(1, 50.8f, 50.0f);
  At(1, 50.0f, 50.9f);
  At(0, 50.5f, 50.0f);
  At(1, 52.0f, 50.0f);
  Ready();
  AgentStateBehavior& state = *centre->agentState();
  EXPECT_EQ(state.nearbyEnemyCount(), 0);  // not counted before 3 s have passed
  RunSeconds(3);
  // A circle of the agent's own radius finds the two enemies touching it, not
  // the ally or the enemy 2 away. The mean x of their directions, (1 + 0) / 2,
  // is taken as an angle.
  EXPECT_EQ(state.nearbyEnemyCount(), 2);
  // With an angle of 0.5 radians the expected direction is about (-0.878, 0.479).
  EXPECT_FLOAT_EQ(state.nearbyEmptyDirection.x, -platform::engine::Mathf::Cos(0.5f));
  EXPECT_FLOAT_EQ(state.nearbyEmptyDirection.y, platform::engine::Mathf::Sin(0.5f));
}

}  // namespace
}  // namespace GameLogic::test
