#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "battle/actions/ActionFixture.h"
#include "battle/actions/ActionConditions.h"
#include "battle/actions/AgentUtil.h"
#include "battle/actions/FloatGetters.h"
#include "battle/actions/LocationUtil.h"
#include "battle/actions/ProjectileUtil.h"
#include "battle/actions/RegionUtil.h"
#include "battle/actions/RegionUtilWalk.h"
#include "battle/actions/SelectorMembers.h"

namespace GameLogic::test {
namespace {

using platform::engine::Vector2;
using List = std::vector<AgentEntity*>;
using Points = std::vector<Vector2>;

TEST(LocationUtil, MaxOverlapCentres) {
  struct Row {
    const char* rule;
    float radius;
    Points positions;
    Vector2 centre;
  } rows[] = {
      {"3 apart, radius 2: the midpoint covers both", 2.0f, {{0, 0}, {3, 0}}, {1.5f, 0}},
      {"3 apart, radius 1: the first position", 1.0f, {{0, 0}, {3, 0}}, {0, 0}},
      {"a row of three: the outer pair's midpoint covers all", 1.0f, {{0, 0}, {1, 0}, {2, 0}}, {1, 0}},
      {"identical points overlap at radius 0", 0.0f, {{5, 5}, {1, 1}, {1, 1}}, {1, 1}},
      {"one position", 3.0f, {{4, 2}}, {4, 2}},
      {"none", 3.0f, {}, {0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    EXPECT_EQ(LocationUtil::GetMaxOverlapLocation(row.radius, row.positions), row.centre);
  }
}

TEST(LocationUtil, SpreadWeightedCentre) {
  EXPECT_EQ(LocationUtil::GetMaxOverlapLocation(Points{}), Vector2());
  EXPECT_EQ(LocationUtil::GetMaxOverlapLocation(Points{{2, 2}}), Vector2(3, 2));
  EXPECT_EQ(LocationUtil::GetMaxOverlapLocation(Points{{0, 0}, {2, 4}}), Vector2(1, 2));
  // Coinciding points score 0 at index 0: that point, not NaN.
  EXPECT_EQ(LocationUtil::GetMaxOverlapLocation(Points{{3, 3}, {3, 3}, {3, 3}}), Vector2(3, 3));
  // Weights 1 / score: the point closest to the others counts most.
  const Vector2 centre = LocationUtil::GetMaxOverlapLocation(Points{{0, 0}, {1, 0}, {10, 0}});
  EXPECT_NEAR(centre.x, 2.4417f, 0.001f);
  EXPECT_EQ(centre.y, 0.0f);
  EXPECT_EQ(LocationUtil::GetScore(Points{{0, 0}, {1, 0}, {0, 2}}, 2), 9.0f * 1000.0f + 2.0f);
}

class BattleGeometryTest : public TargetingFixture {
 protected:
  BattleGeometryTest() {
    host = At(0, 0.0f);
    a = At(1, 3.0f);
    b = At(1, 0.0f, -3.0f);
    c = At(1, 10.0f);
    Ready();
  }
  AgentEntity *host, *a, *b, *c;
};

TEST_F(BattleGeometryTest, NearestAndFarthest) {
  EXPECT_EQ(AgentUtil::GetNearest(host, List{host}), nullptr);
  EXPECT_EQ(AgentUtil::GetNearest(host, List{host, c, a}), a);
  EXPECT_EQ(AgentUtil::GetNearest(Vector2(9, 0), List{a, c}), c);
  EXPECT_EQ(AgentUtil::GetFarest(Vector2(), List{a, b}), a);  // equal distance: the earlier
  EXPECT_EQ(AgentUtil::GetFarest(Vector2(), List{}), nullptr);
}

TEST_F(BattleGeometryTest, RandomPointsDrawTwiceForEachShape) {
  StartLog();
  struct Row {
    Shape shape;
    int draws;
  } rows[] = {
      {{Shape::ShapeType::Circle, {2, 0}, 0}, 2},
      {{Shape::ShapeType::Sector, {2, 0}, 30}, 2},
      {{Shape::ShapeType::Box, {1, 3}, 0}, 2},
      {{static_cast<Shape::ShapeType>(7), {1, 3}, 0}, 0},
  };
  for (const Row& row : rows) {
    const Region region{{5, 5}, fw::rotation2(1.0f, 0.0f), row.shape};
    const Vector2 p = RegionUtil::GetRandomPositionInRegion(region, world);
    EXPECT_EQ(Draws(), row.draws);
    if (row.shape.type == Shape::ShapeType::Box) {
      EXPECT_LE(std::fabs(p.x - 5.0f), 1.0f);
      EXPECT_LE(std::fabs(p.y - 5.0f), 3.0f);
    } else {
      const Vector2 d = p - Vector2(5, 5);
      EXPECT_LE(d.x * d.x + d.y * d.y, 4.0001f);  // a sector counts as its whole circle
    }
  }
}

TEST_F(BattleGeometryTest, OverlapAppendsWhatTheFilterAccepts) {
  InvokeContext context(host, "host");
  const Region around{{0, 0}, fw::rotation2::Identity, {Shape::ShapeType::Circle, {3.0f, 0.0f}, 0.0f}};
  List found{c};
  const AgentTargetFilter hostile(CampRalation::Hostile);
  RegionUtil::OverlapAgents(around, &hostile, context, found);
  std::sort(found.begin() + 1, found.end(), [](auto* x, auto* y) { return x->entityId() < y->entityId(); });
  EXPECT_EQ(found, (List{c, a, b}));
  List all;
  RegionUtil::OverlapAgents(around, nullptr, context, all);
  EXPECT_EQ(all.size(), 3u);
}

// Hands each agent to a callback, then lists it.
struct ChangingCollector final : RegionUtil::IAgentVisitor {
  std::function<void(AgentEntity*)> onVisit;
  List visited;
  bool Visit(AgentEntity* agent) override {
    visited.push_back(agent);
    if (onVisit) onVisit(agent);
    return true;
  }
};

// The walk asks the camps of four leaves at once from what it keeps beside
// them: a camp written by a visit must count for the agents still to come,
// whether they share the visited agent's block of leaves or come later.
TEST_F(BattleGeometryTest, CampsChangedByAVisitCountForTheAgentsStillToCome) {
  List row;
  for (int i = 0; i < 12; ++i) row.push_back(At(i % 3 == 0 ? 0 : 1, 20.0f + static_cast<float>(i % 4), static_cast<float>(i / 4)));
  Ready();
  InvokeContext context(host, "host");
  const Region around{{21.5f, 1.0f}, fw::rotation2::Identity, {Shape::ShapeType::Circle, {4.0f, 0.0f}, 0.0f}};
  List order;
  RegionUtil::OverlapAgents(around, nullptr, context, order);
  ASSERT_EQ(order.size(), row.size());
  // At the first hostile visit every agent flips sides: allies turn hostile
  // and enemies friendly.
  const AgentTargetFilter hostile(CampRalation::Hostile);
  ChangingCollector collect;
  bool flipped = false;
  collect.onVisit = [&](AgentEntity*) {
    if (std::exchange(flipped, true)) return;
    for (AgentEntity* agent : row) agent->entityState()->camp = agent->entityState()->GetCamp() == 0 ? 1 : 0;
  };
  List want;
  for (AgentEntity* agent : order) {
    // Before the flip the first enemy, after it the agents then hostile.
    if (want.empty() ? agent->entityState()->GetCamp() == 1 : agent->entityState()->GetCamp() == 0) want.push_back(agent);
  }
  RegionUtil::OverlapAgents(around, &hostile, context, collect);
  EXPECT_EQ(collect.visited, want);
  EXPECT_GT(want.size(), 2u);
}

// Ranks offered four at a time must leave what a walk over the offered lanes
// one by one leaves that takes only a smaller rank: over ties, zeros of both
// signs, infinities and lanes not offered (which hold ranks below any, or
// NaN); a NaN among the offered leaves the order unknown.
TEST_F(BattleGeometryTest, TheLeastRankedIsWhatAWalkOneByOneKeeps) {
  std::uint32_t seed = 5;
  const auto next = [&seed](std::uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::uint32_t>((seed >> 8) % range);
  };
  List pool{host, a, b, c};
  for (int i = 0; i < 4; ++i) pool.push_back(At(1, 30.0f + static_cast<float>(i)));
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {1.0f, 2.0f, 0.0f, -0.0f, inf, -1.0f, 2.0f, 1.0f};
  int unordered = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    RegionUtil::LeastRanked least;
    GameEntity* want = nullptr;
    float wantRank = 0.0f;
    bool nan = false;
    const std::uint32_t blocks = 1 + next(4);
    for (std::uint32_t block = 0; block < blocks; ++block) {
      GameEntity* entities[4];
      fw::FloatLanes ranks;
      const unsigned lanes = next(16);
      int wantLane = -1;
      for (unsigned lane = 0; lane < 4; ++lane) {
        entities[lane] = pool[next(8)];
        ranks[lane] = next(60) == 0 ? std::nanf("") : values[next(8)];
        if (((lanes >> lane) & 1u) == 0) {
          ranks[lane] = next(2) == 0 ? -100.0f : std::nanf("");
          continue;
        }
        if (std::isnan(ranks[lane])) nan = true;
        if (want == nullptr || ranks[lane] < wantRank) {
          want = entities[lane];
          wantRank = ranks[lane];
          wantLane = static_cast<int>(lane);
        }
      }
      const int taken = least.Offer(entities, lanes, ranks);
      if (nan) break;
      ASSERT_EQ(taken, wantLane) << "trial " << trial << ", block " << block;
      ASSERT_EQ(least.entity, want);
      ASSERT_TRUE(least.rank == wantRank || (least.rank != least.rank && wantRank != wantRank));
    }
    EXPECT_EQ(least.ordered, !nan) << "trial " << trial;
    unordered += nan ? 1 : 0;
  }
  EXPECT_GT(unordered, 50);
  EXPECT_LT(unordered, 1500);
}

// Counts how often a filter asks it, passing every agent.
struct CountingAgentFilter final : IAgentFilter {
  int asked = 0;
  bool FilterAgent(AgentEntity*, const InvokeContext&) override {
    ++asked;
    return true;
  }
};

// The search that tests only the nearest candidate leaves a filter with
// items of its own to the walk: they may run authored conditions, and the
// walk decides how often they are asked.
TEST_F(BattleGeometryTest, TheNearestFirstSearchLeavesAFilterWithItemsToTheWalk) {
  InvokeContext context(host, "host");
  const Region around{{0, 0}, fw::rotation2::Identity, {Shape::ShapeType::Circle, {4.0f, 0.0f}, 0.0f}};
  const auto byX = [](GameEntity* const(&entities)[4], unsigned lanes) {
    fw::FloatLanes ranks{};
    for (unsigned i = 0; i < 4; ++i) ranks[i] = (lanes >> i) & 1u ? entities[i]->position().x : 0.0f;
    return ranks;
  };
  AgentTargetFilter hostile(CampRalation::Hostile);
  AgentEntity* found = nullptr;
  ASSERT_TRUE(RegionUtil::FindLeastRankedOverlappingAgent(around, &hostile, context, byX, found));
  EXPECT_EQ(found, b);  // x 0 ranks below a's 3
  auto counting = std::make_shared<CountingAgentFilter>();
  hostile.filters = {counting};
  found = a;
  EXPECT_FALSE(RegionUtil::FindLeastRankedOverlappingAgent(around, &hostile, context, byX, found));
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(counting->asked, 0);
}

// The search's read of the leaves four at a time reads only one camp's
// leaves when only that camp can pass. Whatever the rule, the crowd and the
// box, it must offer the agents (with their fixtures) the walk visits, in
// the walk's order, through moves, changes of side (to a third camp too),
// a destruction and new agents.
TEST_F(BattleGeometryTest, TheBlockReadOffersWhatTheWalkVisitsInItsOrder) {
  std::uint32_t seed = 99;
  const auto next = [&seed](std::uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % range);
  };
  const auto somewhere = [&] {
    return Vector2{static_cast<float>(next(21)) * 0.5f - 5.0f, static_cast<float>(next(21)) * 0.5f - 5.0f};
  };
  List crowd;
  for (int i = 0; i < 30; ++i) {
    const Vector2 at = somewhere();
    crowd.push_back(At(next(2), at.x, at.y));
  }
  Ready();
  PhysicalWorld& physical = *world->physicalWorld();
  using Offered = std::vector<std::pair<GameEntity*, const physics::Fixture*>>;
  struct Rule {
    const char* what;
    CampRalation relation;
    std::int32_t lock;
  } rules[] = {
      {"hostile to the host's camp", CampRalation::Hostile, -1},
      {"the host's own camp", CampRalation::Self, -1},
      {"hostile locked to camp 1", CampRalation::Hostile, 1},
      {"hostile locked to a camp nobody has", CampRalation::Hostile, 9},
      {"any camp", CampRalation::None, -1},
  };
  int offered = 0;
  for (int round = 0; round < 4; ++round) {
    for (const Rule& rule : rules) {
      const AgentTargetFilter filter(rule.relation);
      const AgentTargetFilter::CampTest camp = filter.CampTestFor(rule.lock, host);
      const auto passing = [&camp](const AgentLanes& lanes) { return camp.PassingLanes(lanes); };
      for (int query = 0; query < 6; ++query) {
        const Vector2 centre = somewhere();
        const float half = 0.5f + static_cast<float>(next(8));
        const physics::AABB box{{centre.x - half, centre.y - half}, {centre.x + half, centre.y + half}};
        Offered walked;
        physical.VisitQueryAgents(
            box, passing, [](GameEntity* const(&)[4], unsigned) { return 0u; },
            [&](GameEntity& entity, const physics::Fixture& fixture) {
              walked.emplace_back(&entity, &fixture);
              return true;
            });
        Offered read;
        physical.ReadQueryAgents(box, passing,
                                 [&](GameEntity* const(&entities)[4], physics::Fixture* const(&fixtures)[4],
                                     unsigned lanes) {
                                   for (; lanes != 0; lanes &= lanes - 1) {
                                     const int lane = std::countr_zero(lanes);
                                     read.emplace_back(entities[lane], fixtures[lane]);
                                   }
                                 });
        EXPECT_EQ(read, walked) << "round " << round << ", " << rule.what << ", query " << query;
        offered += static_cast<int>(read.size());
      }
    }
    // Between rounds some move, some change sides (to camp 2 from the second
    // round on), one is destroyed and two join; the bodies follow a tick later.
    for (AgentEntity* member : crowd) {
      if (next(3) == 0) member->SetPosition(somewhere());
      if (next(5) == 0) member->entityState()->camp = next(round == 0 ? 2 : 3);
    }
    crowd.back()->Destroy();
    crowd.pop_back();
    for (int i = 0; i < 2; ++i) {
      const Vector2 at = somewhere();
      crowd.push_back(At(next(3), at.x, at.y));
    }
    Ready();
  }
  EXPECT_GT(offered, 300);
}

TEST_F(BattleGeometryTest, MaxOverlapRegionAndAgentCount) {
  InvokeContext context(host, "host");
  auto radius = std::make_shared<CountingGetter>();
  radius->value = 2.5f;
  MaxOverlapRegionSelector widest;
  widest.agentFilter = Filter(CampRalation::Hostile);
  widest.radius.value = 0.0f;
  widest.radius.expressions.push_back({ExpressionType::Add, radius});
  widest.maxDistance = 4.0f;
  Region region;
  ASSERT_TRUE(widest.GetRegion(context, region));
  EXPECT_EQ(region.position, Vector2(1.5f, -1.5f));  // a and b; c is beyond 4
  EXPECT_EQ(region.shape.size, Vector2(2.5f, 0.0f));
  widest.maxDistance = 0.5f;
  EXPECT_FALSE(widest.GetRegion(context, region));
  EXPECT_EQ(radius->calls, 1);  // not evaluated without candidates

  AgentCountFloatGetter count;
  count.agentFilter = Filter(CampRalation::Hostile);
  count.div = 2.0f;
  EXPECT_EQ(count.GetFloat(context), 1.0f);  // 3 / 2 truncated
  count.div = 0.0f;
  EXPECT_EQ(count.GetFloat(context), 3.0f);

  RandomInReginPositionSelector random;
  Vector2 p(9, 9);
  EXPECT_FALSE(random.GetPosition(context, p));
  EXPECT_EQ(p, Vector2());
}

TEST_F(BattleGeometryTest, ShootPointIsMadeOnceAndMoved) {
  ProjectileUtil::CreateShootPointView(1.0f, 2.0f);
  auto* marker = platform::engine::GameObject::Find("ShootPoint");
  ASSERT_NE(marker, nullptr);
  ProjectileUtil::CreateShootPointView(3.0f, 4.0f);
  EXPECT_EQ(platform::engine::GameObject::Find("ShootPoint"), marker);
  EXPECT_EQ(marker->transform().localPosition, platform::engine::Vector3(3.0f, 4.0f, -10.0f));
  EXPECT_EQ(ProjectileUtil::CraeteTrackProjectile({}, {}, a), nullptr);
}

// Every rule, condition and random point over 20 agents, from one seed.
class TargetingDeterminismTest : public TargetingFixture {
 protected:
  std::vector<std::string> Battle() {
    GameWorld::DestroyCurrentWorld();
    CreateWorldArg arg;
    arg.randomSeed = 23;
    world = StartedWorld(arg);
    agents = world->agentManager();
    List all;
    for (int i = 0; i < 20; ++i) {
      all.push_back(At(i % 2, static_cast<float>((i * 7) % 13), static_cast<float>((i * 5) % 11)));
    }
    Ready();
    StartLog();
    InvokeContext context(all[0], "ctx");
    std::vector<std::string> out;
    const auto note = [&](AgentEntity* agent) { out.push_back(std::to_string(agent ? agent->entityId() : 0)); };
    auto origin = std::make_shared<EntityPositionSelector>();
    origin->target.type = EntityContextType::Host;
    std::vector<std::shared_ptr<ISingleAgentSelectorRule>> rules;
    for (bool max : {true, false}) {
      auto d = std::make_shared<MaxOrMinDistanceAgentSelectorRule>();
      d->origin.selector = origin;
      d->max = max;
      auto hp = std::make_shared<MaxOrMinHpAgentTargetSelectorRule>();
      hp->max = max;
      auto atk = std::make_shared<MaxOrMinAtkPropertyAgentSelectorRule>();
      atk->max = max;
      rules.insert(rules.end(), {d, hp, atk});
    }
    rules.push_back(std::make_shared<RandomAgentSelectorRule>());
    rules.push_back(std::make_shared<SlefAgentSelectorRule>());
    SingleAgentSelector selector;
    selector.filter = Filter(CampRalation::Hostile);
    auto hpScore = std::make_shared<HpPercentPriorityCondition>();
    hpScore->priority = -10.0f;
    selector.priorityConditions = {hpScore};
    for (int round = 0; round < 3; ++round) {
      for (auto& rule : rules) {
        selector.selector = rule;
        note(selector.GetAgent(context));
      }
      ProbabilityActionCondition chance;
      chance.probability = 0.5f;
      out.push_back(chance.Check(context) ? "yes" : "no");
      for (auto type : {Shape::ShapeType::Circle, Shape::ShapeType::Sector, Shape::ShapeType::Box}) {
        const Vector2 p = RegionUtil::GetRandomPositionInRegion({{1, 1}, fw::rotation2::Identity, {type, {3, 2}, 20}}, world);
        out.push_back(std::to_string(p.x) + "," + std::to_string(p.y));
      }
    }
    for (const std::string& line : Lines()) out.push_back(line);
    return out;
  }
};

TEST_F(TargetingDeterminismTest, OneSeedGivesTheSameBattleLog) {
  const std::vector<std::string> first = Battle();
  const std::vector<std::string> second = Battle();
  EXPECT_EQ(first, second);
  EXPECT_GT(first.size(), 40u);
}

}  // namespace
}  // namespace GameLogic::test
