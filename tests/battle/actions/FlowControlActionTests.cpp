/*
 * Runs the flow-control actions and checks which nested actions ran, on whom, in what order and
 * after how many random draws. Recorders made by Rec() add lines to Seen(), which the tests
 * compare with Line() or SeenNames(). Repeats leave their later runs to the world's timer, so a
 * test moves the clock with RunsAt() or lets RunSeconds() pass. Seen() and the timer keep their
 * content within a test, so loops over rows clear what they are about to compare. The last test
 * reads field names through the JSON visitor and needs no world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "battle/agents/AgentFixture.h"
#include "battle/actions/ActionFixture.h"
#include "battle/actions/FlowControlActions.h"
#include "battle/world/GameEntityState.h"
#include "framework/math/FloatUtil.h"
#include "platform/engine/Debug.h"

namespace GameLogic::test {
namespace {

// Returns the first candidate; the call numbered `failOn` throws instead.
struct FailingRule : ISingleAgentSelectorRule {
  // Calls are numbered from 1, so the default of 0 matches none of them and the rule then does not
  // throw.
  int failOn = 0;
  int calls = 0;
  AgentEntity* GetAgent(const std::vector<AgentEntity*>& agents, const InvokeContext&) override {
    if (++calls == failOn) throw std::runtime_error("pick failed");
    return agents.front();
  }
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

// Puts the actions in one set and leaves its delay at the default, so a test that needs a delay
// builds its ActionSetConfig by hand.
RunableActionList ListOf(std::vector<fw::AssetRef<IRunableAction>> actions) {
  ActionSetConfig set;
  set.actionList = std::move(actions);
  RunableActionList list;
  list.actions.push_back(set);
  return list;
}

// Builds the text a recorder is expected to leave in Seen(), so it has to match that format
// exactly. A missing agent is written as 0, which is how tests see that a target or host is gone.
std::string Line(const char* name, AgentEntity* target, int state, AgentEntity* host) {
  return std::string(name) + " target=" + std::to_string(target ? target->entityId() : 0) +
         " state=" + std::to_string(state) + " host=" + std::to_string(host ? host->entityId() : 0);
}

class FlowControlTest : public TargetingFixture {
 protected:
  // The host is in camp 1 at 0 and the foes in camp 2 at 2, 3, 4, 5 and 6. The tests expect agents
  // to be picked and walked in this order of creation.
  FlowControlTest() {
    host = At(1, 0.0f);
    for (int i = 0; i < 5; ++i) foes.push_back(At(2, 2.0f + static_cast<float>(i)));
    Ready();
  }
  // Runs the timer at `time` exactly, returning the runs it added.
  std::size_t RunsAt(float time) {
    const std::size_t before = Seen().size();
    // Sets the clock directly instead of ticking the world, so a test can stop just before a due
    // time and then exactly on it. Times should go up from call to call, because one update runs
    // whatever has come due by then.
    world->gameTime().currentTime = time;
    world->timer().Update();
    return Seen().size() - before;
  }
  // Three foes stay eligible, the rest are made allies of the host.
  void ThreeEligible() {
    for (std::size_t i = 3; i < foes.size(); ++i) foes[i]->entityState()->SetCamp(1);
  }
  // The main list and the fallback record different names, so Seen() shows which of them ran.
  // `minCount` matters when `randomCount` is set; otherwise the action goes by `maxCount`.
  std::shared_ptr<MultipleTargetsAction> Multiple(float maxCount, bool randomCount = false, float minCount = 0.0f) {
    auto action = std::make_shared<MultipleTargetsAction>();
    action->targetSelector.filter = Filter(CampRalation::Hostile);
    action->targetSelector.selector = std::make_shared<RecordingRule>();
    action->randomCount = randomCount;
    action->minCount = Number(minCount);
    action->maxCount = Number(maxCount);
    action->action = ListOf({Rec("each")});
    action->fallback = ListOf({Rec("fallback")});
    return action;
  }

  AgentEntity* host;
  std::vector<AgentEntity*> foes;
};

TEST_F(FlowControlTest, ContinuousRunRunsOnceNowAndCountTimesOverTheDuration) {
  // `now` is the number of runs made inside Run() and `due` the times of the later ones. A count
  // of 3 over 1 s has a step of 1 / 3, so runs are due at 0, 0.33333 and 0.66667, four in all with
  // the immediate one. The run due at 0 still waits for the timer to update.
  struct Row {
    const char* rule;
    float count;
    float duration;
    Distribution distribution;
    std::size_t now;
    std::vector<float> due;
  } rows[] = {
      {"count 3 over 1 s, Average: now, then 0, 0.333333 and 0.666666 later", 3.0f, 1.0f, Distribution::Average, 1,
       {0.0f, 0.33333f, 0.66667f}},
      {"count 3 over 0 s: once only", 3.0f, 0.0f, Distribution::Average, 1, {}},
      {"count 3 over a negative duration: once only", 3.0f, -1.0f, Distribution::Average, 1, {}},
      {"count 0.9: nothing, the whole part is 0", 0.9f, 1.0f, Distribution::Average, 0, {}},
      {"a count that is not a number: nothing", std::nanf(""), 1.0f, Distribution::Average, 0, {}},
      {"count 1: once, now, whatever the duration", 1.0f, 5.0f, Distribution::Average, 1, {}},
      {"an unknown distribution: once now, no task", 3.0f, 1.0f, static_cast<Distribution>(7), 1, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    Seen().clear();
    // The rows share one world, so a task or clock time left by the row before would change the
    // counts of this one.
    world->timer().Clear();
    world->gameTime().currentTime = 0.0f;
    ContinuousRunAction action;
    action.action = ListOf({Rec("tick")});
    action.count = Number(row.count);
    action.duration = Number(row.duration);
    action.distribution = row.distribution;
    InvokeContext context(host, "flow");
    action.Run(context);
    EXPECT_EQ(Seen().size(), row.now);
    // One task stands for the runs to come.
    EXPECT_EQ(world->timer().Count(), row.due.empty() ? 0u : 1u);
    for (float due : row.due) {
      // A run due at 0 has no earlier moment to test. For the others 0.00001 s earlier is one step
      // of the five decimal places that due times are rounded to.
      if (due > 0.0f) {
        EXPECT_EQ(RunsAt(due - 0.00001f), 0u) << "before " << due;
      }
      EXPECT_EQ(RunsAt(due), 1u) << "at " << due;
    }
  }
}

TEST_F(FlowControlTest, ContinuousRunRandomDrawsOneDelayPerTaskInOrder) {
  StartLog();
  world->gameTime().currentTime = 0.0f;
  ContinuousRunAction action;
  action.action = ListOf({Rec("tick")});
  action.count = Number(4.0f);
  action.duration = Number(2.0f);
  action.distribution = Distribution::Random;
  InvokeContext context(host, "flow");
  action.Run(context);
  EXPECT_EQ(Draws(), 4);
  std::vector<float> delays;
  for (const std::string& line : Lines()) {
    if (const auto at = line.find("GetRandomB "); at != std::string::npos) delays.push_back(std::stof(line.substr(at + 11)));
  }
  ASSERT_EQ(delays.size(), 4u);
  // Each task fires at its own draw, so firing in draw order shows the draws
  // were taken in task order.
  std::sort(delays.begin(), delays.end());
  // Starts at 1 for the run made inside Run(), so four timed runs bring it to 5. Two equal delays
  // would both fire at the first of them, and the total would still hold.
  std::size_t fired = 1;
  for (float delay : delays) {
    EXPECT_GE(delay, 0.0f);
    EXPECT_LE(delay, 2.0f);
    fired += RunsAt(delay);
  }
  EXPECT_EQ(fired, 5u);
}

// The tasks own their list and a weak copy of the context: the host, the target
// and the authored record may all be gone when they fire.
TEST_F(FlowControlTest, RepeatTasksOutliveTheirHostTargetAndRecord) {
  auto action = std::make_shared<ContinuousRunAction>();
  action->action = ListOf({Rec("tick")});
  action->count = Number(2.0f);
  action->duration = Number(1.0f);
  InvokeContext context(host, "flow");
  context.SetCurrentTarget(foes[0]);
  action->Run(context);
  // Drops the test's own hold on the record while its tasks are still waiting. A count of 2 over 1
  // s leaves runs at 0 and 0.5, so Seen() ends with three lines, and the last has 0 for both host
  // and target.
  action.reset();
  host->Destroy();
  foes[0]->Destroy();
  RunSeconds(2);
  ASSERT_EQ(Seen().size(), 3u);
  EXPECT_EQ(Seen()[2], "tick target=0 state=0 host=0");
}

// Two repeats and a delayed set sharing due times run as they would with one
// task per run, all scheduled at once: the first scheduled first.
TEST_F(FlowControlTest, RepeatsKeepTheirPlaceAmongTasksOfTheSameTime) {
  world->gameTime().currentTime = 0.0f;
  // A runs at 0, 0.25, 0.5 and 0.75, B at 0 and 0.5, and D at 0.5. All three meet at 0.5, where
  // the order has to be that of scheduling: A, D, B. A task that went to the back of the queue
  // after each of its runs would put A last there.
  auto repeat = [](const char* name, float count) {
    auto action = std::make_shared<ContinuousRunAction>();
    action->action = ListOf({Rec(name)});
    action->count = Number(count);
    action->duration = Number(1.0f);
    return action;
  };
  ActionSetConfig delayed;
  delayed.delayTime = 0.5f;
  delayed.actionList = {Rec("D")};
  RunableActionList list;
  list.actions.resize(1);
  list.actions[0].actionList = {repeat("A", 4.0f)};
  list.actions.push_back(delayed);
  ActionSetConfig last;
  last.actionList = {repeat("B", 2.0f)};
  list.actions.push_back(last);
  InvokeContext context(host, "flow");
  list.RunActions(context);
  std::vector<std::string> order = SeenNames();
  for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
    Seen().clear();
    RunsAt(t);
    // The bar separates the clock steps, so the expected list shows when a run happened as well as
    // its order. The two names before the first bar are the immediate runs.
    order.push_back("|");
    for (const std::string& name : SeenNames()) order.push_back(name);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "|", "A", "B", "|", "A", "|", "A", "D", "B", "|", "A", "|"}));
}

TEST_F(FlowControlTest, RepeatsMakeTheSameRunsAtTheSameTicksWhateverTheCount) {
  // Several runs share a tick once the step is below the tick.
  const float tick = 1.0f / 30.0f;
  // With 1000 runs over 0.5 s the step is 0.0005 s, far below the tick of about 0.0333 s. Tick 0
  // makes the one run due at 0, and tick 1 the 66 due from 0.0005 to 0.033. The last is due at
  // 0.4995, which the 21 ticks pass.
  for (const float count : {7.0f, 100.0f, 1000.0f}) {
    SCOPED_TRACE(count);
    Seen().clear();
    world->timer().Clear();
    world->gameTime().currentTime = 0.0f;
    ContinuousRunAction action;
    action.action = ListOf({Rec("tick")});
    action.count = Number(count);
    action.duration = Number(0.5f);
    InvokeContext context(host, "flow");
    action.Run(context);
    const auto n = static_cast<std::int32_t>(count);
    const float step = fw::FloatUtil::Divide(0.5f, count);
    std::vector<double> dues;
    // The due times are worked out here apart from the action and rounded to five places like the
    // clock below. Without the same rounding on both sides a run due right on a tick could be
    // expected one tick off.
    for (std::int32_t i = 0; i < n; ++i)
      dues.push_back(fw::FloatUtil::RoundToDouble(fw::FloatUtil::Round(static_cast<float>(i) * step, 5), 5));
    std::size_t done = 0;
    for (int k = 0; k <= 20; ++k) {
      const float now = static_cast<float>(k) * tick;
      const double key = fw::FloatUtil::RoundToDouble(now, 5);
      // The due times do not decrease, so `done` can move through them once, and `expected` counts
      // the ones this tick newly reaches.
      std::size_t expected = 0;
      while (done < dues.size() && dues[done] <= key) ++done, ++expected;
      EXPECT_EQ(RunsAt(now), expected) << "tick " << k;
      EXPECT_LE(world->timer().Count(), 1u);
    }
    EXPECT_EQ(done, dues.size());
    EXPECT_EQ(Seen().size(), dues.size() + 1);
  }
}

TEST_F(FlowControlTest, AHugeRepeatCountHoldsOneTaskAndIsLoggedOnce) {
  StartLog();
  world->gameTime().currentTime = 0.0f;
  ContinuousRunAction average;
  average.action = ListOf({Rec("tick")});
  // A float cannot hold 2147483647 and the literal becomes 2147483648, one above the largest
  // std::int32_t, so this also covers the upper end of the count. One task must stand for the lot
  // instead of one per run.
  average.count = Number(2147483647.0f);
  average.duration = Number(1.0f);
  InvokeContext context(host, "flow");
  average.Run(context);
  EXPECT_EQ(Seen().size(), 1u);
  EXPECT_EQ(world->timer().Count(), 1u);

  // Random draws every delay now, as before, and keeps one count per due time.
  ContinuousRunAction random = average;
  random.count = Number(300000.0f);
  random.duration = Number(0.5f);
  random.distribution = Distribution::Random;
  // Removes the task of the first action, so that the count of 1 below belongs to the random
  // repeat alone.
  world->timer().Clear();
  random.Run(context);
  EXPECT_EQ(Draws(), 300000);
  EXPECT_EQ(world->timer().Count(), 1u);
  // Leaves out the immediate run, so the clock steps from 0 to 1.0 s must bring exactly the 300000
  // drawn runs. The delays end at 0.5 s, well before the last step.
  Seen().clear();
  for (int k = 0; k <= 20; ++k) RunsAt(static_cast<float>(k) * 0.05f);
  EXPECT_EQ(Seen().size(), 300000u);
  EXPECT_EQ(world->timer().Count(), 0u);

  int warned = 0;
  for (const auto& e : capture->Entries())
    if (e.message.find("ContinuousRunAction in flow: a count of") != std::string::npos) ++warned;
  EXPECT_EQ(warned, 2) << "once per run of each";
}

// Counts its runs.
struct CountRuns : IRunableAction {
  // A bare counter keeps hundreds of thousands of runs cheap, where a recorder would store a line
  // for each.
  std::int64_t runs = 0;
  void Run(InvokeContext&) override { ++runs; }
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

// `levels` shared levels, each running the one below twice: 2^levels leaves.
std::shared_ptr<IRunableAction> DoublingGraph(int levels, const std::shared_ptr<CountRuns>& leaf) {
  // Both entries of a level point at the same object below, so the graph needs one object per
  // level while its runs double: 1 level gives 2 leaf runs, 2 give 4 and 12 give 4096.
  std::shared_ptr<IRunableAction> below = leaf;
  for (int level = 0; level < levels; ++level) {
    auto twice = std::make_shared<SequentiallyRunAction>();
    twice->actions.push_back(ListOf({below, below}));
    below = twice;
  }
  return below;
}

TEST_F(FlowControlTest, AnExponentialGraphStopsAtTheRunBudgetWithOneError) {
  platform::engine::LogCapture log;
  InvokeContext context(host, "flow");
  auto leaf = std::make_shared<CountRuns>();
  ListOf({DoublingGraph(40, leaf)}).RunActions(context);
  // 2^40 leaf runs would not finish in practice, so the budget has to cut them short. The leaves
  // stay below the limit because the runs of the levels above them use up part of it.
  EXPECT_GT(leaf->runs, 0);
  EXPECT_LT(leaf->runs, static_cast<std::int64_t>(kMaxNestedActionRuns));
  int errors = 0;
  for (const auto& e : log.Entries()) {
    if (e.message.find("ActionSetConfig.RunActions stopped in flow: ") != std::string::npos &&
        e.message.find(" asks for more than 1000000 nested action runs") != std::string::npos)
      ++errors;
  }
  // The stop passes up through many nested lists, yet must be reported once and not by each list
  // on the way.
  EXPECT_EQ(errors, 1);

  // The next top-level run has a budget of its own, and a graph within it runs whole.
  auto small = std::make_shared<CountRuns>();
  ListOf({DoublingGraph(12, small)}).RunActions(context);
  EXPECT_EQ(small->runs, 4096);
}

// Adds one to the context's "n".
struct CountInContext : IRunableAction {
  void Run(InvokeContext& context) override {
    context.SetValue("n", GameDataValue(context.GetValue("n").intValue() + 1));
  }
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

TEST_F(FlowControlTest, RepeatTasksShareOneCopyOfTheContext) {
  world->gameTime().currentTime = 0.0f;
  ContinuousRunAction action;
  action.action = ListOf({std::make_shared<CountInContext>()});
  action.count = Number(2.0f);
  action.duration = Number(1.0f);
  InvokeContext context(host, "flow");
  context.SetValue("n", GameDataValue(std::int32_t{0}));
  action.Run(context);
  // One jump to 1.0 makes both runs, due at 0 and 0.5. With the immediate run that is three
  // increments; if the tasks had a blackboard of their own, the caller would still read 1.
  RunsAt(1.0f);
  // A plain copy shares the blackboard: the run now and both tasks count into it.
  EXPECT_EQ(context.GetValue("n").intValue(), 3);
}

TEST_F(FlowControlTest, DrawCountsArePinned) {
  auto one = std::make_shared<RandomlyRunAction>();
  one->actions.resize(1);
  one->actions[0].action = Rec("only");
  auto three = std::make_shared<RandomlyRunAction>();
  three->actions.resize(3);
  for (auto& slot : three->actions) slot.action = Rec("some");
  // `draws` is for the row alone, 0, 1, 1, 0, and not a running total. A `runs` of 0 means the
  // number is not checked: with bounds of 1 and 2 the third row may serve either one or two.
  struct Row {
    const char* rule;
    std::shared_ptr<IRunableAction> action;
    int draws;
    std::size_t runs;
  } rows[] = {
      {"RandomlyRunAction with one entry draws nothing", one, 0, 1},
      {"RandomlyRunAction with three entries draws once", three, 1, 1},
      {"MultipleTargetsAction with randomCount draws once for its count", Multiple(2.0f, true, 1.0f), 1, 0},
      {"MultipleTargetsAction without randomCount draws nothing", Multiple(2.0f), 0, 2},
  };
  StartLog();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    Seen().clear();
    InvokeContext context(host, "flow");
    row.action->Run(context);
    EXPECT_EQ(Draws(), row.draws);
    if (row.runs > 0) {
      EXPECT_EQ(Seen().size(), row.runs);
    }
  }
}

TEST_F(FlowControlTest, RandomlyRunRunsTheDrawnEntry) {
  RandomlyRunAction action;
  action.actions.resize(3);
  const char* names[] = {"first", "second", "third"};
  for (int i = 0; i < 3; ++i) action.actions[i].action = Rec(names[i]);
  StartLog();
  InvokeContext context(host, "flow");
  action.Run(context);
  // The draw has to be the last line logged, so it is read right after the run. The number after
  // the name is the zero-based index of the entry that must have run.
  const std::string draw = Lines().back();
  const int index = std::stoi(draw.substr(draw.find("GetRandomC ") + 11));
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{names[index]}));
}

TEST_F(FlowControlTest, RunOnceMarksItsContextBeforeItsListRuns) {
  auto once = std::make_shared<RunOnceCmdAction>();
  auto again = std::make_shared<RunListAction>();
  once->action = ListOf({Rec("once"), again});
  // If the marker were set after the list had run, `once` and `again` would call each other
  // without end. With the marker set first, the inner call finds it and returns.
  again->list = ListOf({once});  // reaches the same action from inside its own list
  auto other = std::make_shared<RunOnceCmdAction>();
  other->action = ListOf({Rec("other")});
  auto named = std::make_shared<RunOnceCmdAction>();
  named->identityKey = "mine";
  named->action = ListOf({Rec("named")});

  InvokeContext context(host, "flow");
  ListOf({once, once, other, named, named}).RunActions(context);
  // `other` leaves its key empty as well, so the shared marker stops it.
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{"once", "named"}));
  EXPECT_EQ(context.GetValue(kRunOnceActionsKey).type, GameDataValue::Type::Int);
  EXPECT_EQ(context.GetValue(kRunOnceActionsKey).intValue(), 1);
  again->list = {};  // breaks the loop of shared records

  // A child reads its parent's marker; a parent never sees its child's.
  Seen().clear();
  InvokeContext fresh(host, "fresh");
  // The mark made in `child` stays there, so `fresh` still runs the action and marks itself.
  // `grandchild` is a second child of `fresh`, made after that mark, and so it is stopped. That
  // makes two runs out of three calls.
  InvokeContext child = InvokeContext::FromParent(fresh);
  named->Run(child);
  named->Run(fresh);
  InvokeContext grandchild = InvokeContext::FromParent(fresh);
  named->Run(grandchild);
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{"named", "named"}));
}

TEST_F(FlowControlTest, MultipleTargetsServesEachPickAsAnAreaTarget) {
  ThreeEligible();
  foes[2]->entityState()->SetCamp(1);
  InvokeContext context(host, "flow");
  auto action = Multiple(3.0f);
  action->Run(context);
  // Two eligible of a count of 3: the third pick yields none and the fallback
  // stays quiet; each pick is the current target of its own area run.
  EXPECT_EQ(Seen(), (std::vector<std::string>{Line("each", foes[0], 1, host), Line("each", foes[1], 1, host)}));
  // The agents already picked are kept out of later picks by conditions added to the selector for
  // the time of the run. They must be gone afterwards, because the action is shared authored data
  // and would otherwise carry them into its next run.
  EXPECT_TRUE(action->targetSelector.excludedConditions.empty());
  EXPECT_EQ(context.currentTarget(), nullptr);
  EXPECT_EQ(context.contextState, 0);
}

TEST_F(FlowControlTest, MultipleTargetsCountsFromTheSmallerBoundToMax) {
  ThreeEligible();
  for (int run = 0; run < 6; ++run) {
    SCOPED_TRACE(run);
    Seen().clear();
    InvokeContext context(host, "flow");
    // minCount is 5 and maxCount 2, so the range starts at the smaller one and 2 is the single
    // possible count. With three foes eligible, a larger count would show up as a third run. The
    // loop repeats this because the count is drawn.
    Multiple(2.0f, true, 5.0f)->Run(context);
    EXPECT_EQ(Seen().size(), 2u);
  }
}

TEST_F(FlowControlTest, MultipleTargetsFallsBackOnTheHostWhenNoneIsPicked) {
  for (AgentEntity* foe : foes) foe->entityState()->SetCamp(1);
  InvokeContext context(host, "flow");
  // Nobody is hostile now, so the first pick already yields none. The fallback then runs once,
  // with the host as its target and the area state of 1.
  Multiple(3.0f)->Run(context);
  EXPECT_EQ(Seen(), (std::vector<std::string>{Line("fallback", host, 1, host)}));
}

TEST_F(FlowControlTest, MultipleTargetsGivesBackItsExclusionsWhenAPickFails) {
  ThreeEligible();
  auto action = Multiple(3.0f);
  auto authored = std::make_shared<CountingCondition>();
  action->targetSelector.excludedConditions = {authored};
  auto rule = std::make_shared<FailingRule>();
  // The first pick succeeds and the second throws, at a moment when the exclusion of the first is
  // in place. The authored condition has to be the one left. Seen() stays empty although one agent
  // was picked, so the picks are made before any of them is served.
  rule->failOn = 2;
  action->targetSelector.selector = rule;
  capture = std::make_unique<platform::engine::LogCapture>();
  InvokeContext context(host, "flow");
  ListOf({action}).RunActions(context);
  ASSERT_EQ(action->targetSelector.excludedConditions.size(), 1u);
  EXPECT_EQ(action->targetSelector.excludedConditions[0].get(), authored.get());
  EXPECT_TRUE(Seen().empty());
  int errors = 0;
  for (const auto& e : capture->Entries()) errors += e.message.find("pick failed") != std::string::npos ? 1 : 0;
  EXPECT_EQ(errors, 1);
}

TEST_F(FlowControlTest, ToAllAgentServesMatchingAgentsUpToTheLimit) {
  // The limit is compared as a fraction and not cut to a whole number: after two agents 2 is still
  // below 2.5, so a third is served. Zero and negative limits mean no limit.
  struct Row {
    const char* rule;
    float limit;
    std::size_t served;
  } rows[] = {
      {"limit 2.5 serves three", 2.5f, 3},
      {"limit 2 serves two", 2.0f, 2},
      {"limit 0 serves every match", 0.0f, 5},
      {"a negative limit serves every match", -1.0f, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    Seen().clear();
    ToAllAgentAction action;
    action.agentFilterArg = Filter(CampRalation::Hostile);
    action.countLimit = row.limit;
    action.action = ListOf({Rec("all")});
    InvokeContext context(host, "flow");
    action.Run(context);
    ASSERT_EQ(Seen().size(), row.served);
    for (std::size_t i = 0; i < row.served; ++i) EXPECT_EQ(Seen()[i], Line("all", foes[i], 0, host));
    EXPECT_EQ(context.currentTarget(), nullptr);
  }
  // Without a filter no agent matches, which is the opposite of serving everyone.
  ToAllAgentAction unfiltered;
  unfiltered.action = ListOf({Rec("none")});
  Seen().clear();
  InvokeContext context(host, "flow");
  unfiltered.Run(context);
  EXPECT_TRUE(Seen().empty());
}

// The acting side is what a served run leaves behind: a run that makes a foe
// the derivative turns the walk to the host's camp, one that ends the host
// ends the serving.
TEST_F(FlowControlTest, ToAllAgentJudgesEachCandidateByWhatTheLastRunLeft) {
  // Created after the foes, so the walk reaches the ally last. Once foes[0] is the derivative,
  // Hostile is judged from camp 2: the other foes are passed over and the ally is served. The host
  // is not, as the walk had already gone past it.
  AgentEntity* ally = At(1, -2.0f);
  Ready();
  auto call = [](std::function<void(InvokeContext&)> run) {
    auto action = std::make_shared<CallAction>();
    action->run = std::move(run);
    return action;
  };
  struct Row {
    const char* rule;
    std::function<void(InvokeContext&)> firstRun;
    std::vector<AgentEntity*> served;
  } rows[] = {
      {"a foe as the derivative", [this](InvokeContext& c) { c.SetCurrentDerivative(foes[0]); }, {foes[0], ally}},
      {"the host disposed", [this](InvokeContext&) { host->DisposeEntity(); }, {foes[0]}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    Seen().clear();
    bool first = true;
    ToAllAgentAction action;
    action.agentFilterArg = Filter(CampRalation::Hostile);
    // The recorder stands before the call, so the line is written before the derivative changes or
    // the host is disposed of. `first` limits the change to the first served agent.
    action.action = ListOf({Rec("all"), call([&](InvokeContext& c) {
                              if (std::exchange(first, false)) row.firstRun(c);
                            })});
    InvokeContext context(host, "flow");
    action.Run(context);
    std::vector<std::string> expected;
    for (AgentEntity* agent : row.served) expected.push_back(Line("all", agent, 0, host));
    EXPECT_EQ(Seen(), expected);
  }
}

// A served agent's actions visit all agents again: the inner walk has its own
// copy, so the outer one goes on over its own list.
TEST_F(FlowControlTest, ToAllAgentNestsWithoutDisturbingTheOuterWalk) {
  auto inner = std::make_shared<ToAllAgentAction>();
  inner->agentFilterArg = Filter(CampRalation::Hostile);
  inner->countLimit = 1.0f;
  inner->action = ListOf({Rec("inner")});
  ToAllAgentAction outer;
  outer.agentFilterArg = Filter(CampRalation::Hostile);
  outer.action = ListOf({Rec("outer"), inner});
  InvokeContext context(host, "flow");
  outer.Run(context);
  // Five outer runs, each followed by one inner run, make ten lines. Outer lines fall on even
  // places, so place 8 belongs to the fifth foe, which is reached only if the inner walks left the
  // outer one alone.
  EXPECT_EQ(Seen().size(), 10u);
  EXPECT_EQ(Seen()[8], Line("outer", foes[4], 0, host));
}

// Outside a battle the actions that draw or walk the agents fail, and the set
// that holds them logs it, instead of reaching for a world that is not there.
TEST_F(FlowControlTest, ActionsThatNeedABattleFailCleanlyWithoutOne) {
  auto two = std::make_shared<RandomlyRunAction>();
  // Two entries are needed, because with a single one the action draws nothing and would run
  // without a world.
  two->actions.resize(2);
  for (auto& slot : two->actions) slot.action = Rec("some");
  auto all = std::make_shared<ToAllAgentAction>();
  all->agentFilterArg = Filter(CampRalation::None);
  all->action = ListOf({Rec("all")});
  InvokeContext context(host, "flow");
  GameWorld::DestroyCurrentWorld();
  platform::engine::LogCapture log;
  // The three actions share one set, so three errors also show that the set goes on to the next
  // action after one fails.
  ListOf({two, all, Multiple(2.0f, true)}).RunActions(context);
  EXPECT_TRUE(Seen().empty());
  int errors = 0;
  for (const auto& e : log.Entries()) errors += e.message.find("needs an active world") != std::string::npos ? 1 : 0;
  EXPECT_EQ(errors, 3);
}

TEST_F(FlowControlTest, BranchSequenceAndTargetRunInTheSameContext) {
  auto branch = std::make_shared<BranchControlAction>();
  branch->condition = std::make_shared<SwitchCondition>();
  branch->trueAction = ListOf({Rec("yes")});
  branch->falseAction = ListOf({Rec("no")});
  auto sequence = std::make_shared<SequentiallyRunAction>();
  sequence->actions = {ListOf({Rec("one")}), RunableActionList{}, ListOf({Rec("two")})};
  auto target = std::make_shared<SetCurrentTargetAndRunAction>();
  target->actions = ListOf({Rec("aimed")});

  InvokeContext context(host, "flow");
  context.SetCurrentTarget(foes[1]);
  branch->Run(context);
  // `open` is a static member, so this turns the condition already held by `branch`. The third run
  // below has no condition and adds no line, so neither branch is taken then.
  SwitchCondition::open = false;
  branch->Run(context);
  branch->condition = {};
  branch->Run(context);
  sequence->Run(context);
  target->Run(context);
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{"yes", "no", "one", "two", "aimed"}));
  // No agent chosen: the run sees none, and the caller's target is back after.
  EXPECT_EQ(Seen().back(), Line("aimed", nullptr, 0, host));
  EXPECT_EQ(context.currentTarget(), foes[1]);
}

TEST_F(FlowControlTest, AnAuthoredAssetOfEveryFlowActionReadsAndRuns) {
  std::vector<std::string> errors;
  auto asset = fw::AssetReader::Read<RunableActionAsset>("flow_control_actions.json", ReadTestData("flow_control_actions.json"),
                                                       &errors);
  ASSERT_TRUE(asset);
  EXPECT_TRUE(errors.empty()) << errors.front();
  InvokeContext context(host, "flow");
  asset->action.Run(context);
  // Gives the timer time to make the runs the repeat left behind, which are the two at the end of
  // the list.
  RunSeconds(1);
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{"branch", "repeat", "random", "once", "first", "second", "picked",
                                                   "all", "all", "targeted", "repeat", "repeat"}));
  const nlohmann::json written = fw::AssetReader::Write(asset);
  auto again = fw::AssetReader::Read<RunableActionAsset>("again.json", written.dump(), &errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(fw::AssetReader::Write(again), written);
}

// The authored form lists the fields in declaration order.
struct FieldNames {
  std::vector<std::string> names;
  template <class T>
  void operator()(std::string_view name, const T&) {
    // Stands in for the JSON reader or writer that JsonFields() normally calls for each field. It
    // keeps the name and ignores the value, so one visitor serves every field type.
    names.emplace_back(name);
  }
};

template <class T>
std::vector<std::string> FieldsOf() {
  // Works on a default-made record, so T must be default-constructible and its JsonFields() must
  // visit the same fields whatever their values.
  FieldNames collect;
  T record;
  T::JsonFields(record, collect);
  return collect.names;
}

// Adding, renaming or moving a field in one of these actions changes its list here, so the
// authored form cannot change unnoticed.
TEST(FlowControlFields, FieldsAreInDeclarationOrder) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(FieldsOf<BranchControlAction>(), (Names{"condition", "trueAction", "falseAction"}));
  EXPECT_EQ(FieldsOf<ContinuousRunAction>(), (Names{"action", "count", "duration", "distribution"}));
  EXPECT_EQ(FieldsOf<RandomlyRunAction>(), (Names{"actions"}));
  EXPECT_EQ(FieldsOf<RunOnceCmdAction>(), (Names{"identityKey", "action"}));
  EXPECT_EQ(FieldsOf<SequentiallyRunAction>(), (Names{"actions"}));
  EXPECT_EQ(FieldsOf<MultipleTargetsAction>(),
            (Names{"targetSelector", "randomCount", "minCount", "maxCount", "action", "fallback"}));
  EXPECT_EQ(FieldsOf<ToAllAgentAction>(), (Names{"agentFilterArg", "countLimit", "action"}));
  EXPECT_EQ(FieldsOf<SetCurrentTargetAndRunAction>(), (Names{"currentTarget", "actions"}));
}

}  // namespace
}  // namespace GameLogic::test
