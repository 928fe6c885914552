#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "battle/actions/RegionUtil.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/world/GameEntityState.h"

namespace GameLogic::test {
namespace {

using Type = ReleasableAbilityType;
using platform::engine::Vector2;

// Notes its name each time its ability's readiness is asked, and says no.
struct NamedCheck : IActionCondition {
  std::vector<std::string>* seen = nullptr;
  std::string name;
  bool Check(const InvokeContext&) override {
    seen->push_back(name);
    return false;
  }
};

class ReleaseBehaviorTest : public AbilityFixture {
 protected:
  ReleaseBehaviorTest() {
    Bounds(60.0f, 60.0f);
    agent = Walker(1.0f, 1, {0.0f, 0.0f});
    behavior = agent->releaseAbilityBehavior();
    // The tests decide themselves.
    agent->agentAI()->Active = false;
    RunSeconds(1);
  }
  AgentEntity* Enemy(Vector2 at) {
    AgentEntity* enemy = Make(2, at);
    Join();
    return enemy;
  }
  ReleasableAbility* Refusing(Type type, const std::string& name) {
    auto config = AutoTarget(type, name);
    auto check = std::make_shared<NamedCheck>();
    check->seen = &seen;
    check->name = name;
    config->condition = check;
    return Learn(agent, config);
  }

  AgentEntity* agent = nullptr;
  ReleaseAbilityBehavior* behavior = nullptr;
  std::vector<std::string> seen;
};

TEST_F(ReleaseBehaviorTest, SmallSkillsAreTriedInTurnFromTheLastFinishedOne) {
  Refusing(Type::Little, "0");
  Refusing(Type::Little, "1");
  Refusing(Type::Little, "2");
  struct Row {
    std::int32_t index;
    std::vector<std::string> order;
  };
  const Row rows[] = {{4, {"1", "2", "0"}}, {2, {"2", "0"}}, {0, {"0", "1", "2", "0"}}};
  for (const Row& row : rows) {
    seen.clear();
    behavior->SetLastReleaseLittleIndex(row.index);
    // Nothing qualifies, and nothing was ever released: the walk decides nothing.
    EXPECT_FALSE(behavior->SelectAbilityToRelease());
    EXPECT_EQ(seen, row.order) << row.index;
  }
}

TEST_F(ReleaseBehaviorTest, ASmallSkillThatFindsNothingLetsTheNormalAttackBeTried) {
  Enemy({3.0f, 0.0f});
  Refusing(Type::Little, "little");
  ReleasableAbility* normal = Learn(agent, AutoTarget(Type::Normal, "normal"));
  EXPECT_TRUE(behavior->SelectAbilityToRelease());
  // One small skill at position 0 is asked twice: the walk runs k .. n.
  EXPECT_EQ(seen, (std::vector<std::string>{"little", "little"}));
  EXPECT_EQ(behavior->currentTryAbility(), normal);
}

// Gives its agent MP when asked, and says no.
struct GivingMana : IActionCondition {
  AgentEntity* agent = nullptr;
  bool Check(const InvokeContext&) override {
    agent->agentState()->AddMp(10.0f);
    return false;
  }
};

// Position 0's second test may be spared only while nothing has run since its
// first: a later small skill's condition that makes it ready must have it
// released at the end of the turn.
TEST_F(ReleaseBehaviorTest, PositionZeroIsAskedAgainOnceAConditionRanSinceItsFirstTest) {
  Enemy({1.0f, 0.0f});
  Tick();
  auto costly = AutoTarget(Type::Little, "costly");
  costly->manaCost = 10;
  ReleasableAbility* first = Learn(agent, costly);
  auto giving = AbilityConfig(Type::Little, "giving");
  auto condition = std::make_shared<GivingMana>();
  condition->agent = agent;
  giving->condition = condition;
  Learn(agent, giving);
  agent->fightProperty().SetProperty(AgentPropertyType::MaxMp, 100.0f);
  agent->agentState()->SetMp(0.0f);
  behavior->SetLastReleaseLittleIndex(0);
  EXPECT_TRUE(behavior->SelectAbilityToRelease());
  EXPECT_TRUE(behavior->currentTryAbility() == first || behavior->currentReleasableAbility() == first);
}

TEST_F(ReleaseBehaviorTest, OnlyTheEnabledAbilitiesOfTheTopPriorityAreChosen) {
  ReleasableAbility* low = Learn(agent, AbilityConfig(Type::Little));
  ReleasableAbility* high = Learn(agent, AbilityConfig(Type::Little));
  ReleasableAbility* middle = Learn(agent, AbilityConfig(Type::Little));
  ReleasableAbility* blocked = Learn(agent, AbilityConfig(Type::Little));
  ReleasableAbility* negative = Learn(agent, AbilityConfig(Type::Little));
  ReleasableAbility* alsoHigh = Learn(agent, AbilityConfig(Type::Little));
  high->releasablePriority = 2;
  middle->releasablePriority = 1;
  blocked->releasablePriority = 5;
  blocked->EnableRelese(false);
  negative->releasablePriority = -1;
  alsoHigh->releasablePriority = 2;
  const std::vector<ReleasableAbility*> all = {low, high, middle, blocked, negative, alsoHigh};
  EXPECT_EQ(behavior->GetAbilityToRelease(all), (std::vector<ReleasableAbility*>{high, alsoHigh}));
  EXPECT_TRUE(behavior->GetAbilityToRelease({negative}).empty());
  EXPECT_EQ(behavior->GetAbilityToRelease({low, negative}), std::vector<ReleasableAbility*>{low});
}

// The choice reads the manager's index itself: what it considers must stay
// what the listed abilities of the type give, through removals and an ability
// destroyed behind the manager's back.
TEST_F(ReleaseBehaviorTest, TheChoiceConsidersTheListedAbilitiesOfEachType) {
  Enemy({2.0f, 0.0f});
  Tick();
  ReleasableAbility* first = Learn(agent, AutoTarget(Type::Normal));
  ReleasableAbility* second = Learn(agent, AutoTarget(Type::Normal));
  ReleasableAbility* third = Learn(agent, AutoTarget(Type::Normal));
  second->releasablePriority = 1;
  third->releasablePriority = 1;
  const auto chosen = [&] {
    behavior->ClearCurrentTryAbility();
    EXPECT_TRUE(behavior->SelectAbilityToRelease());
    return behavior->currentTryAbility() ? behavior->currentTryAbility() : behavior->currentReleasableAbility();
  };
  const auto listed = [&] {
    const auto* normals = agent->abilityManager()->GetReleasableAbilityWithType(Type::Normal);
    return normals ? behavior->GetAbilityToRelease(*normals).front() : nullptr;
  };
  EXPECT_EQ(listed(), second);
  EXPECT_EQ(chosen(), second);
  behavior->StopCurrentRelesingAbility();
  agent->abilityManager()->RemoveReleasableAbility(second);
  EXPECT_EQ(listed(), third);
  EXPECT_EQ(chosen(), third);
  behavior->StopCurrentRelesingAbility();
  third->DestroyBahevior();
  EXPECT_EQ(listed(), first);
  EXPECT_EQ(chosen(), first);
}

// The choice reads the manager's indexes through a copy of its own: through
// random learning, removals, blocks, priorities and destructions behind the
// manager's back, the abilities it asks, in turn, must stay those the listed
// abilities of each type give.
TEST_F(ReleaseBehaviorTest, TheAbilitiesAskedFollowTheListsThroughRandomChanges) {
  AbilityManager* manager = agent->abilityManager();
  std::mt19937 random(11);
  std::vector<ReleasableAbility*> learned;
  int names = 0;
  const auto listed = [&](Type type) {
    const auto* list = manager->GetReleasableAbilityWithType(type);
    return list ? behavior->GetAbilityToRelease(*list) : std::vector<ReleasableAbility*>{};
  };
  for (int round = 0; round < 400; ++round) {
    const unsigned op = random() % 8;
    if (op < 2 || learned.empty()) {
      learned.push_back(Refusing(op == 1 ? Type::Normal : Type::Little, std::to_string(names++)));
    } else {
      const std::size_t at = random() % learned.size();
      ReleasableAbility* some = learned[at];
      if (op == 2 || op == 3) {
        if (op == 2) {
          manager->RemoveReleasableAbility(some);
        } else {
          some->DestroyBahevior();
        }
        learned.erase(learned.begin() + static_cast<std::ptrdiff_t>(at));
      } else if (op == 4) {
        some->EnableRelese(false);
      } else if (op == 5) {
        some->EnableRelese(true);
      } else {
        some->releasablePriority = static_cast<std::int32_t>(random() % 3) - 1;
      }
    }
    if (round % 50 == 49) Tick();
    const std::int32_t index = static_cast<std::int32_t>(random() % 7) - 2;
    behavior->SetLastReleaseLittleIndex(index);
    // Every ability refuses: the small ones are asked in turn from the index,
    // the first again at the end, then every normal one.
    std::vector<std::string> expected;
    const std::vector<ReleasableAbility*> little = listed(Type::Little);
    const auto n = static_cast<std::int32_t>(little.size());
    for (std::int32_t i = n == 0 ? 0 : ((index % n) + n) % n; n > 0 && i <= n; ++i) {
      expected.push_back(little[static_cast<std::size_t>(i % n)]->config()->abilityName);
    }
    for (ReleasableAbility* normal : listed(Type::Normal)) expected.push_back(normal->config()->abilityName);
    seen.clear();
    EXPECT_FALSE(behavior->SelectAbilityToRelease());
    ASSERT_EQ(seen, expected) << "round " << round;
  }
}

TEST_F(ReleaseBehaviorTest, FinishedReleasesSetTheNormalAndSmallSkillPauses) {
  common->rapidlyRateReduceCD = 0.4f;
  agent->fightProperty().SetProperty(AgentPropertyType::AttackInterval, 1.2f);
  agent->fightProperty().SetProperty(AgentPropertyType::AttackSpeed, 0.25f);
  agent->fightProperty().SetProperty(AgentPropertyType::RapidlyRate, 0.5f);
  ReleasableAbility* normal = Learn(agent, AbilityConfig(Type::Normal));
  ReleasableAbility* little = Learn(agent, AbilityConfig(Type::Little));
  ReleasableAbility* ultimate = Learn(agent, AbilityConfig(Type::Ultimate));
  const float now = Now();
  behavior->OnEvent(FinishReleseAbilityEvent{normal, nullptr, true});
  EXPECT_FLOAT_EQ(behavior->nextNormalAbilityCDTime(), now + 0.72f);
  EXPECT_FALSE(behavior->IsEnableRelese(Type::Normal));
  behavior->OnEvent(FinishReleseAbilityEvent{little, nullptr, false});
  EXPECT_FLOAT_EQ(behavior->nextLittleAbilityCDTime(), now + 0.5f);
  EXPECT_EQ(behavior->lastReleaseLittleIndex(), 1);
  behavior->OnEvent(FinishReleseAbilityEvent{ultimate, nullptr, true});
  EXPECT_EQ(behavior->lastReleaseLittleIndex(), 1);
  RunUntil(now + 0.5f);
  EXPECT_TRUE(behavior->IsEnableRelese(Type::Little));
  EXPECT_FALSE(behavior->IsEnableRelese(Type::Normal));
  RunUntil(now + 0.72f);
  EXPECT_TRUE(behavior->IsEnableRelese(Type::Normal));
  agent->agentState()->AddFlagState(AgentFlagState::DisableReleaseNormalSkill);
  EXPECT_FALSE(behavior->IsEnableRelese(Type::Normal));
}

TEST_F(ReleaseBehaviorTest, AFarTargetIsApproachedOnItsEmptySideWithADecisionEvery2s) {
  auto config = AutoTarget(Type::Normal);
  config->maxReleseDistance = 3.0f;
  ReleasableAbility* ability = Learn(agent, config);
  // Outline distance 10: centres 11 apart, radii 0.5.
  AgentEntity* enemy = Enemy({11.0f, 0.0f});
  enemy->agentState()->nearbyEmptyDirection = {0.0f, 1.0f};
  EntityMovementControl* move = agent->movementControl();
  EXPECT_FALSE(behavior->CheckAndMoveToReleaseAbilityPosition(ability, enemy));
  // The walk to the empty side replaces the tracking it follows.
  EXPECT_EQ(move->trackingTarget(), nullptr);
  EXPECT_TRUE(move->movingToDestination());
  EXPECT_FLOAT_EQ(move->freeMoveDestination().x, 11.0f);
  EXPECT_FLOAT_EQ(move->freeMoveDestination().y, 2.7f);
  // Within 2 s the decision holds.
  enemy->agentState()->nearbyEmptyDirection = {0.0f, -1.0f};
  EXPECT_FALSE(behavior->CheckAndMoveToReleaseAbilityPosition(ability, enemy));
  EXPECT_FLOAT_EQ(move->freeMoveDestination().y, 2.7f);
  RunUntil(Now() + 2.01f);
  EXPECT_FALSE(behavior->CheckAndMoveToReleaseAbilityPosition(ability, enemy));
  EXPECT_LT(move->freeMoveDestination().y, 0.0f);
}

TEST_F(ReleaseBehaviorTest, ALongRangeAbilityTracksItsTargetAtRangeAndBothRadii) {
  auto config = AutoTarget(Type::Normal);
  config->maxReleseDistance = 9.0f;
  ReleasableAbility* ability = Learn(agent, config);
  AgentEntity* enemy = Enemy({20.0f, 0.0f});
  EntityMovementControl* move = agent->movementControl();
  EXPECT_FALSE(behavior->CheckAndMoveToReleaseAbilityPosition(ability, enemy));
  EXPECT_EQ(move->trackingTarget(), enemy);
  EXPECT_FLOAT_EQ(move->stopDistance(), 10.0f);
  EXPECT_FALSE(move->movingToDestination());
}

TEST_F(ReleaseBehaviorTest, ANearTargetOutOfRangeSendsTheAgentToItsOwnSideWithin60Degrees) {
  auto config = AutoTarget(Type::Normal);
  config->maxReleseDistance = 3.0f;
  ReleasableAbility* ability = Learn(agent, config);
  EntityMovementControl* move = agent->movementControl();
  for (int i = 0; i < 20; ++i) {
    // Outline distance 3.5 on the agent's right.
    AgentEntity* enemy = Enemy({4.5f, 0.0f});
    behavior->ClearCurrentTryAbility();
    EXPECT_FALSE(behavior->CheckAndMoveToReleaseAbilityPosition(ability, enemy));
    EXPECT_EQ(move->trackingTarget(), nullptr);
    const Vector2 offset = move->freeMoveDestination() - enemy->position();
    EXPECT_NEAR(std::sqrt(offset.x * offset.x + offset.y * offset.y), 1.8f, 0.002f);
    // The agent's side is -x from the enemy: the angle to it is at most 60 degrees.
    EXPECT_LE(-offset.x / 1.8f, 1.0001f);
    EXPECT_GE(-offset.x / 1.8f, 0.4999f);
    enemy->Destroy();
    Join();
  }
}

TEST_F(ReleaseBehaviorTest, OutsideTheConeTheAgentWalksToTheTargetsRow) {
  auto config = AutoTarget(Type::Normal);
  config->maxReleseDistance = 5.0f;
  config->maxReleseDegree = 30.0f;
  ReleasableAbility* ability = Learn(agent, config);
  AgentEntity* enemy = Enemy({1.5f, 2.0f});
  EntityMovementControl* move = agent->movementControl();
  EXPECT_FALSE(behavior->CheckAndMoveToReleaseAbilityPosition(ability, enemy));
  EXPECT_TRUE(move->movingToDestination());
  EXPECT_FLOAT_EQ(move->freeMoveDestination().x, 0.0f);
  EXPECT_FLOAT_EQ(move->freeMoveDestination().y, 2.0f);
  EXPECT_FLOAT_EQ(move->stopDistance(), 0.01f);
  agent->SetPosition({0.0f, 2.0f});
  EXPECT_TRUE(behavior->CheckAndMoveToReleaseAbilityPosition(ability, enemy));
  config->maxReleseDegree = 0.0f;
  agent->SetPosition({0.0f, 0.0f});
  EXPECT_TRUE(behavior->CheckAndMoveToReleaseAbilityPosition(ability, enemy));
}

TEST_F(ReleaseBehaviorTest, APendingTryIsDroppedAtTheShared2sMoment) {
  auto config = AutoTarget(Type::Normal);
  config->maxReleseDistance = 1.0f;
  ReleasableAbility* ability = Learn(agent, config);
  AgentEntity* enemy = Enemy({20.0f, 0.0f});
  ASSERT_TRUE(behavior->TryReleaseAbility(ability, enemy));
  EXPECT_EQ(behavior->currentTryAbility(), ability);
  // The first drop moment is 2 s after world time 0.
  RunUntil(1.99f);
  EXPECT_TRUE(behavior->DoAIBehavior());
  EXPECT_EQ(behavior->currentTryAbility(), ability);
  Tick();
  EXPECT_TRUE(behavior->DoAIBehavior());
  EXPECT_EQ(behavior->currentTryAbility(), nullptr);
  const float dropped = Now();
  // A try begun 0.5 s later is dropped 2 s after that drop, not after its own start.
  RunUntil(dropped + 0.5f);
  ASSERT_TRUE(behavior->TryReleaseAbility(ability, enemy));
  RunUntil(dropped + 1.99f);
  EXPECT_TRUE(behavior->DoAIBehavior());
  EXPECT_EQ(behavior->currentTryAbility(), ability);
  Tick();
  Tick();
  EXPECT_TRUE(behavior->DoAIBehavior());
  EXPECT_EQ(behavior->currentTryAbility(), nullptr);
}

TEST_F(ReleaseBehaviorTest, ATryWhoseTargetDiedOrWhoseAbilityWentIsDropped) {
  ReleasableAbility* ability = Learn(agent, AutoTarget(Type::Normal));
  auto config = AutoTarget(Type::Normal);
  config->maxReleseDistance = 1.0f;
  ReleasableAbility* ranged = Learn(agent, config);
  AgentEntity* enemy = Enemy({20.0f, 0.0f});
  behavior->TryReleaseAbility(ranged, enemy);
  enemy->Die(nullptr);
  EXPECT_TRUE(behavior->DoAIBehavior());
  EXPECT_EQ(behavior->currentTryAbility(), nullptr);
  AgentEntity* other = Enemy({20.0f, 5.0f});
  behavior->TryReleaseAbility(ranged, other);
  agent->abilityManager()->RemoveReleasableAbility(ranged);
  EXPECT_TRUE(behavior->DoAIBehavior());
  EXPECT_EQ(behavior->tryReleaseTarget(), nullptr);
  EXPECT_NE(ability, nullptr);
}

TEST_F(ReleaseBehaviorTest, TargetSearchesTakeTheLockTheNearestOrTheLeastCrowded) {
  AgentEntity* far = Enemy({6.0f, 0.0f});
  AgentEntity* near = Enemy({-3.0f, 0.0f});
  AgentEntity* tie = Enemy({3.0f, 0.0f});
  Make(1, {1.0f, 1.0f});
  Join();
  auto config = AutoTarget(Type::Normal);
  ReleasableAbility* ability = Learn(agent, config);
  EXPECT_EQ(behavior->FindTarget(ability), near);
  EXPECT_EQ(behavior->GetNearsetAgent({tie, near}), tie);
  tie->SetPosition({3.4f, 0.0f});
  // Within range only the agents in it count.
  config->maxReleseDistance = 4.0f;
  EXPECT_EQ(behavior->FindTarget(ability), near);
  // A view distance limits the enemies seen.
  auto sighted = Config();
  sighted->viewDistance = 2.0f;
  AgentEntity* shortSighted = Make(1, {7.5f, 0.0f}, sighted);
  Join();
  EXPECT_EQ(shortSighted->releaseAbilityBehavior()->GetEnemyAgentsInView(), std::vector<AgentEntity*>{far});
  shortSighted->infiniteViewDistance = 1;
  EXPECT_EQ(shortSighted->releaseAbilityBehavior()->GetEnemyAgentsInView().size(), 3u);
  // The taunt's enemy comes first, whatever its state.
  behavior->lockedEnemy = far;
  far->Die(nullptr);
  EXPECT_EQ(behavior->FindTarget(ability), far);
  SingleAgentSelector selector;
  selector.filter = std::make_shared<AgentTargetFilter>(CampRalation::Hostile);
  EXPECT_EQ(behavior->FindTarget(&selector), far);
  behavior->lockedEnemy = nullptr;
  selector.filter = std::make_shared<AgentTargetFilter>(CampRalation::Self);
  EXPECT_EQ(behavior->FindTarget(&selector)->entityState()->camp, 1);
}

// The searches keep the nearest while they walk instead of listing first: the
// target must stay the first nearest of the listed enemies (in range when any
// is, else in view) while enemies move, die, change sides, come and go.
TEST_F(ReleaseBehaviorTest, TheTargetFoundIsTheFirstNearestOfTheListedEnemies) {
  std::vector<AgentEntity*> enemies;
  for (int i = 1; i <= 5; ++i) {
    // Mirrored pairs: every distance is a tie.
    enemies.push_back(Enemy({static_cast<float>(i), 2.0f}));
    enemies.push_back(Enemy({static_cast<float>(-i), 2.0f}));
  }
  Tick();
  auto config = AutoTarget(Type::Normal);
  ReleasableAbility* ability = Learn(agent, config);
  const AgentTargetFilter hostile(CampRalation::Hostile);
  const auto expected = [&](float range) {
    std::vector<AgentEntity*> listed;
    if (range > 0.0f) {
      const Region around{agent->position(), agent->rotation(), Shape{Shape::ShapeType::Circle, {range, 0.0f}, 0.0f}};
      RegionUtil::OverlapAgents(around, &hostile, agent->agentContext(), listed);
    }
    if (listed.empty()) listed = behavior->GetEnemyAgentsInView();
    return behavior->GetNearsetAgent(listed);
  };
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"at first", [] {}},
      {"an enemy moved, not yet pushed", [&] { enemies[0]->SetPosition({0.5f, 0.0f}); }},
      {"the move pushed", [&] { Tick(); }},
      {"the nearest died", [&] { enemies[0]->Die(nullptr); }},
      {"one changed sides", [&] { enemies[1]->entityState()->camp = 1; }},
      {"one destroyed", [&] {
         enemies[2]->Destroy();
         Tick();
       }},
      {"one made between ticks", [&] { Enemy({0.0f, 1.5f}); }},
      {"the view made infinite", [&] { agent->infiniteViewDistance = 1; }},
      // The nearest living enemy is no longer in the scene.
      {"the dead one gone, the scene moved right", [&] {
         enemies[0]->Destroy();
         Tick();
         scene->SetSceneCenter({30.75f, 0.0f});
       }},
  };
  for (const auto& [what, change] : changes) {
    change();
    for (float range : {0.0f, 1.0f, 3.5f}) {
      config->maxReleseDistance = range;
      AgentEntity* want = expected(range);
      EXPECT_NE(want, nullptr) << what;
      EXPECT_EQ(behavior->FindTarget(ability), want) << what << ", range " << range;
    }
  }
}

// The in-range and view searches turn candidates away four at a time by their
// distance against the best so far. Over crowds on a coarse grid (so that
// distances tie everywhere), with larger bodies among them and three camps,
// every searcher's target must be the first nearest of the listed enemies by
// the plain outline distance, in range when any is, else in view, through
// changes of side and locked hostile camps.
TEST_F(ReleaseBehaviorTest, CrowdSearchesFindThePlainFirstNearest) {
  std::uint32_t seed = 2024;
  const auto next = [&seed](std::uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % range);
  };
  auto sighted = Config();
  sighted->viewDistance = 4.0f;
  std::vector<AgentEntity*> crowd;
  for (int i = 0; i < 48; ++i) {
    const Vector2 at{static_cast<float>(next(15)) * 0.5f - 3.5f, static_cast<float>(next(15)) * 0.5f - 3.5f};
    AgentEntity* member = Make(1 + next(3), at, i % 2 == 0 ? sighted : Config());
    member->agentAI()->Active = false;
    if (i % 5 == 0) member->SetBodySizeScale(1.5f);
    crowd.push_back(member);
  }
  Join();
  Tick();
  const AgentTargetFilter hostile(CampRalation::Hostile);
  const auto plainNearest = [](const AgentEntity* from, const std::vector<AgentEntity*>& listed) {
    AgentEntity* best = nullptr;
    float bestDistance = 0.0f;
    for (AgentEntity* candidate : listed) {
      const float distance = from->OutlineDistance(candidate);
      if (best == nullptr || distance < bestDistance) {
        best = candidate;
        bestDistance = distance;
      }
    }
    return best;
  };
  auto config = AutoTarget(Type::Normal);
  int found = 0;
  for (int round = 0; round < 3; ++round) {
    for (AgentEntity* searcher : crowd) {
      ReleaseAbilityBehavior* own = searcher->releaseAbilityBehavior();
      ReleasableAbility* ability = Learn(searcher, config);
      for (float range : {0.0f, 0.75f, 1.5f, 3.0f}) {
        config->maxReleseDistance = range;
        std::vector<AgentEntity*> listed;
        if (range > 0.0f) {
          const Region around{searcher->position(), searcher->rotation(),
                              Shape{Shape::ShapeType::Circle, {range, 0.0f}, 0.0f}};
          RegionUtil::OverlapAgents(around, &hostile, searcher->agentContext(), listed);
        }
        if (listed.empty()) listed = own->GetEnemyAgentsInView();
        AgentEntity* want = plainNearest(searcher, listed);
        if (want != nullptr) ++found;
        EXPECT_EQ(own->FindTarget(ability), want) << "round " << round << ", searcher " << searcher->entityId()
                                                  << ", range " << range;
      }
      searcher->abilityManager()->RemoveReleasableAbility(ability);
    }
    // The crowd shuffles on the grid between rounds, the bodies following a
    // tick later; some change sides, and in the last round every third
    // searcher has its hostile camp locked (to its own camp for some).
    for (AgentEntity* member : crowd) {
      member->SetPosition({static_cast<float>(next(15)) * 0.5f - 3.5f, static_cast<float>(next(15)) * 0.5f - 3.5f});
      if (next(6) == 0) member->entityState()->camp = 1 + next(3);
    }
    if (round == 1) {
      for (std::size_t i = 0; i < crowd.size(); i += 3) crowd[i]->agentContext().SetLockHostileCamp(2);
    }
    if (round == 0) Tick();
  }
  EXPECT_GT(found, 400);
}

// The view's walks ask the camp first and the filter's dearer tests only of
// those nearer than the best so far: what they hand on must stay what the
// plain overlap lists and the whole filter passes, in its order, through
// changes of camp, a locked hostile camp, deaths, disappearance and an
// infinite view.
TEST_F(ReleaseBehaviorTest, TheEnemiesInViewAreThoseThePlainOverlapAndTheWholeFilterPass) {
  std::vector<AgentEntity*> others;
  for (int i = 0; i < 12; ++i) {
    const float x = static_cast<float>(i % 4) * 1.5f - 2.0f;
    const float y = static_cast<float>(i / 4) * 1.5f - 1.0f;
    others.push_back(Make(i % 3 == 0 ? 1 : 2 + i % 2, {x, y}));
  }
  auto sighted = Config();
  sighted->viewDistance = 20.0f;
  AgentEntity* seer = Make(1, {0.5f, 0.5f}, sighted);
  Join();
  Tick();
  const AgentTargetFilter hostile(CampRalation::Hostile);
  const auto expected = [&] {
    std::vector<AgentEntity*> listed;
    if (seer->infiniteViewDistance > 0) {
      for (AgentEntity* candidate : world->agentManager()->GetAllAgentsInScene()) listed.push_back(candidate);
    } else {
      const Region view{seer->position(), seer->rotation(),
                        Shape{Shape::ShapeType::Circle, {seer->viewDistance(), 0.0f}, 0.0f}};
      world->physicalWorld()->Overlap(view, [&](GameEntity* entity) {
        if (entity->AsAgent() != nullptr) listed.push_back(entity->AsAgent());
        return true;
      });
    }
    std::erase_if(listed, [&](AgentEntity* candidate) { return !hostile.FilterAgent(candidate, seer->agentContext()); });
    return listed;
  };
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"at first", [] {}},
      {"an ally turned enemy", [&] { others[0]->entityState()->camp = 2; }},
      {"an enemy turned ally", [&] { others[1]->entityState()->camp = 1; }},
      {"an enemy died", [&] { others[2]->Die(nullptr); }},
      {"an enemy disappeared", [&] { others[4]->agentState()->AddFlagState(AgentFlagState::Disappeared); }},
      {"the hostile camp locked to 3", [&] { seer->agentContext().SetLockHostileCamp(3); }},
      {"the view made infinite", [&] { seer->infiniteViewDistance = 1; }},
      {"the lock lifted", [&] { seer->agentContext().SetLockHostileCamp(-1); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    const std::vector<AgentEntity*> want = expected();
    EXPECT_FALSE(want.empty()) << what;
    EXPECT_EQ(seer->releaseAbilityBehavior()->GetEnemyAgentsInView(), want) << what;
  }
}

TEST_F(ReleaseBehaviorTest, TheEmptyAroundSearchKeepsItsRule) {
  AgentEntity* a = Enemy({5.0f, 0.0f});
  AgentEntity* b = Enemy({3.0f, 0.0f});
  // Without a crowding threshold above the counts the nearer one wins.
  EXPECT_EQ(behavior->GetEmptyAgent({a, b}), b);
  EXPECT_EQ(behavior->GetEmptyAgent({b, a}), b);
}

TEST_F(ReleaseBehaviorTest, ADestroyedLockedEnemyIsForgotten) {
  AgentEntity* enemy = Enemy({3.0f, 0.0f});
  AgentEntity* locked = Enemy({9.0f, 0.0f});
  behavior->lockedEnemy = locked;
  locked->Destroy();
  Tick();
  ReleasableAbility* ability = Learn(agent, AutoTarget(Type::Normal));
  EXPECT_EQ(behavior->FindTarget(ability), enemy);
}

}  // namespace
}  // namespace GameLogic::test
