/*
 * Drives SingleAgentSelector with one host and three hostile agents on a line, and pins how
 * exclusions, priorities and the rule narrow the candidates to one agent. Candidates are passed as
 * a list or, in the call that takes just a context, gathered by the selector itself. Counting and
 * recording members show whether a stage was asked at all, not just whom it chose. Each test gets
 * a fresh fixture and sets on the shared selector the parts it needs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "battle/actions/ActionFixture.h"
#include "battle/actions/SelectorMembers.h"

namespace GameLogic::test {
namespace {

using List = std::vector<AgentEntity*>;

// The host stands at x 0 in camp 0, and a, b and c stand at 2, 4 and 6 in camp 1. So a is the
// nearest and c the farthest, and their list order matches their distance.
class SingleAgentSelectorTest : public TargetingFixture {
 protected:
  SingleAgentSelectorTest() {
    host = At(0, 0.0f);
    a = At(1, 2.0f);
    b = At(1, 4.0f);
    c = At(1, 6.0f);
    Ready();
    selector.filter = Filter(CampRalation::Hostile);
  }
  // Pairs the sums with a, b and c by position and stores them by entity id, so a score follows
  // its agent in any list order. Takes at most three sums, since a fourth would read past the end
  // of the list; agents left out score 0.
  std::shared_ptr<TablePriority> Scores(std::vector<std::int32_t> sums) {
    auto p = std::make_shared<TablePriority>();
    const List all{a, b, c};
    for (std::size_t i = 0; i < sums.size(); ++i) p->scores[all[i]->entityId()] = sums[i];
    return p;
  }
  AgentEntity *host, *a, *b, *c;
  SingleAgentSelector selector;
};

TEST_F(SingleAgentSelectorTest, PrioritiesKeepTheBestGroupForTheRule) {
  InvokeContext context(host, "host");
  // With 0, 0, 5 the best group is c alone, so the rule is not called. With 3, 3, 1 the rule gets
  // the two that tie. Negative sums do not rank: -1 does not beat -2, and both agents reach the
  // rule.
  struct Row {
    const char* rule;
    std::vector<std::int32_t> sums;
    List candidates;
    AgentEntity* chosen;
    int ruleCalls;
    List ruleSaw;
  } rows[] = {
      {"sums 0, 0, 5: the third without the rule", {0, 0, 5}, {a, b, c}, c, 0, {}},
      {"sums -2, -1: the rule chooses among both", {-2, -1}, {a, b}, a, 1, {a, b}},
      {"sums 3, 3, 1: the rule chooses between the first two", {3, 3, 1}, {a, b, c}, a, 1, {a, b}},
      {"one candidate: no priorities, no rule", {5}, {a}, a, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    // A new rule for each row starts its call count and its remembered list from nothing.
    auto rule = std::make_shared<RecordingRule>();
    selector.selector = rule;
    selector.priorityConditions = {Scores(row.sums)};
    EXPECT_EQ(selector.GetAgent(row.candidates, context), row.chosen);
    EXPECT_EQ(rule->calls, row.ruleCalls);
    EXPECT_EQ(rule->seen, row.ruleSaw);
  }
}

TEST_F(SingleAgentSelectorTest, RulesAndExclusions) {
  InvokeContext context(host, "host");
  const auto distance = [](bool max) {
    auto rule = std::make_shared<MaxOrMinDistanceAgentSelectorRule>();
    rule->origin.selector = std::make_shared<EntityPositionSelector>();
    // The cast is valid because the line above has just stored an object of exactly this type.
    static_cast<EntityPositionSelector&>(*rule->origin.selector).target.type = EntityContextType::Host;
    rule->max = max;
    return rule;
  };
  const auto hp = [](bool max) {
    auto rule = std::make_shared<MaxOrMinHpAgentTargetSelectorRule>();
    rule->max = max;
    return rule;
  };
  // Both exclusions keep their default fields, which match nobody. The farthest agent c is still
  // chosen, so neither has removed it.
  auto specific0 = std::make_shared<ExcludedSpecificAgentAgentSelectorCondition>();
  auto noElement = std::make_shared<ExcludedAgentWithElementAgentSelectorCondition>();
  struct Row {
    const char* rule;
    std::shared_ptr<ISingleAgentSelectorRule> pick;
    AgentSelectorConditions own;
    AgentEntity* chosen;
  } rows[] = {
      {"no rule: the first candidate", nullptr, {}, a},
      {"max distance: the farthest", distance(true), {}, c},
      {"min distance: the nearest", distance(false), {}, a},
      {"equal hp, max: the earliest", hp(true), {}, a},
      {"equal hp, min: the earliest", hp(false), {}, a},
      {"the host although filtered out", std::make_shared<SlefAgentSelectorRule>(), {}, host},
      {"id 0 and element None keep everyone", distance(true), {specific0, noElement}, c},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    // Both parts are overwritten for each row, so no rule or exclusion carries over. In the host's
    // row the result is not in the list at all: a rule may answer with an agent that was no
    // candidate.
    selector.selector = row.pick;
    selector.excludedConditions = row.own;
    EXPECT_EQ(selector.GetAgent(List{a, b, c}, context), row.chosen);
  }
}

TEST_F(SingleAgentSelectorTest, NaNNeverWins) {
  auto config = Config();
  config->SetProperty(AgentPropertyType::Attack, std::numeric_limits<float>::quiet_NaN());
  AgentEntity* nan = Make(1, {1.0f, 0.0f}, config);
  Join();
  InvokeContext context(host, "host");
  for (bool max : {true, false}) {
    auto rule = std::make_shared<MaxOrMinAtkPropertyAgentSelectorRule>();
    rule->max = max;
    // The NaN agent comes first on purpose of the check: every ordered comparison with NaN is
    // false, so a best value seeded from it would never be replaced. The rule has to give b for
    // max and for min.
    EXPECT_EQ(rule->GetAgent(List{nan, b}, context), b);
  }
}

TEST_F(SingleAgentSelectorTest, OwnExclusionsAreAskedAfterTheCallersRejected) {
  InvokeContext context(host, "host");
  auto callers = std::make_shared<CountingCondition>();
  callers->rejected = a;
  auto own = std::make_shared<CountingCondition>();
  selector.excludedConditions = {own};
  const AgentSelectorConditions added{callers};
  EXPECT_EQ(selector.GetAgent(List{a, b, c}, context, &added), b);
  EXPECT_EQ(callers->asked, 3);
  // The selector's own condition is asked about all three agents, including a, which the caller's
  // condition has rejected. With no rule set, b is the first one left.
  EXPECT_EQ(own->asked, 3);
}

TEST_F(SingleAgentSelectorTest, OneCandidateDrawsNothing) {
  InvokeContext context(host, "host");
  selector.selector = std::make_shared<RandomAgentSelectorRule>();
  StartLog();
  EXPECT_EQ(selector.GetAgent(List{b}, context), b);
  // Draws counts from the previous call, so the 0 belongs to the single candidate and the later 1
  // to the list of three.
  EXPECT_EQ(Draws(), 0);
  EXPECT_NE(selector.GetAgent(List{a, b, c}, context), nullptr);
  EXPECT_EQ(Draws(), 1);
}

// The outer selection excludes the agent an inner selection picks; the inner
// one refills the manager's list and the scratch lists the outer one walks.
TEST_F(SingleAgentSelectorTest, ASelectionNestedThroughAnExclusionLeavesTheOuterIntact) {
  InvokeContext context(host, "host");
  auto nearest = std::make_shared<MaxOrMinDistanceAgentSelectorRule>();
  nearest->origin.selector = std::make_shared<EntityPositionSelector>();
  static_cast<EntityPositionSelector&>(*nearest->origin.selector).target.type = EntityContextType::Host;
  auto inner = std::make_shared<SingleAgentSelector>();
  inner->filter = Filter(CampRalation::Hostile);
  inner->selector = nearest;
  auto named = std::make_shared<TargetSelectorEntitySelector>();
  named->targetSelector = inner;
  auto exclusion = std::make_shared<ExcludedAgentAgentSelectorCondition>();
  exclusion->excludedagent.selector = named;
  // Inner and outer share one rule. The inner selection picks a at distance 2, the outer one
  // excludes it and takes b at 4 over c at 6. The final inner call still gives a, so the outer run
  // has left it unchanged.
  selector.selector = nearest;
  selector.excludedConditions = {exclusion};
  EXPECT_EQ(selector.GetAgent(context), b);
  EXPECT_EQ(inner->GetAgent(context), a);
}

TEST_F(SingleAgentSelectorTest, ADisposedCandidateIsSkipped) {
  InvokeContext context(host, "host");
  a->DisposeEntity();
  EXPECT_EQ(selector.GetAgent(List{a, b}, context), b);
  // A list of one gets no shortcut past the check: the disposed agent gives null and is not
  // returned.
  EXPECT_EQ(selector.GetAgent(List{a}, context), nullptr);
}

TEST_F(SingleAgentSelectorTest, EntitySelectorWithoutItsSelectorLogsAndYieldsNone) {
  // The capture has to exist before the call, since the check looks for the message among its
  // entries.
  platform::engine::LogCapture log;
  TargetSelectorEntitySelector named;
  EXPECT_EQ(named.GetEntity(InvokeContext(host, "host")), nullptr);
  bool logged = false;
  for (const auto& e : log.Entries()) {
    logged |= e.message.find("TargetSelectorEntitySelector SingleAgentSelector is nil") != std::string::npos;
  }
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace GameLogic::test
