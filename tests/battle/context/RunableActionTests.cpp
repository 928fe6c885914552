/*
 * Checks how action lists and sets run on an invoke context: at once, after a delay, through a
 * closure or from a loaded asset. Recording actions write one line per run with the target, state
 * and host they saw, and leave a "ran." value on the context they ran in. Tests compare those
 * lines and look for that value to tell whether a set ran in the caller's context or in a child.
 * Errors are read from the captured engine log and warnings from a hook that the fixture installs.
 */
#include <gtest/gtest.h>

#include <functional>

#include "battle/actions/ActionFixture.h"
#include "battle/context/RunableAction.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameWorld.h"
#include "framework/text/Format.h"
#include "platform/engine/Debug.h"

namespace GameLogic::test {
namespace {

using platform::engine::LogCapture;
using platform::engine::LogType;

class RunableActionTest : public ActionFixture {
 protected:
  RunableActionTest() {
    // The logger is global and captures this, so the destructor has to clear it. Otherwise a later
    // warning would call into a destroyed fixture.
    GameDebug::warningLogger = [this](std::string_view format, std::span<const fw::FormatArg> args) {
      warnings.push_back(fw::FormatComposite(format, args));
    };
  }
  ~RunableActionTest() override { GameDebug::warningLogger = nullptr; }
  std::vector<std::string> warnings;
  std::vector<std::string> Lines(LogType type) const {
    std::vector<std::string> out;
    for (const auto& e : log.Entries()) {
      if (e.type == type) out.push_back(e.message);
    }
    return out;
  }
  LogCapture log;
};

ActionSetConfig SetOf(std::vector<fw::AssetRef<IRunableAction>> actions, float delay = 0.0f) {
  ActionSetConfig set;
  set.actionList = std::move(actions);
  set.delayTime = delay;
  return set;
}

// One row of the table below: what to run, the recorded lines expected in order, and how many
// timer tasks, errors and warnings the run may add.
struct CoreCase {
  const char* rule;
  // Builds the list and runs it on (context, host, target); returns what the run left to check.
  std::function<void(InvokeContext&, AgentEntity* target)> run;
  std::vector<std::string> seen;
  std::size_t tasksAdded;
  std::size_t errors;
  std::size_t warnings;
};

TEST_F(RunableActionTest, CoreCasesRunAsAuthored) {
  const std::vector<CoreCase> cases = {
      {"an empty set with a delay adds no task",
       [](InvokeContext& c, AgentEntity*) { SetOf({}, 2.0f).Run(c); }, {}, 0, 0, 0},
      {"a set with both lists missing does nothing",
       [](InvokeContext& c, AgentEntity*) {
         RunableActionList list;
         list.AddAction(ActionSetConfig{});
         list.RunActions(c);
       },
       {}, 0, 0, 0},
      {"a list made in code runs through the target and states forms",
       [](InvokeContext& c, AgentEntity* t) {
         RunableActionList list = RunableActionList::Create();
         list.AddAction(SetOf({Rec("a")}));
         list.RunActions(c, t);
         list.RunActions(c, ContextState::IsAoe);
         list.RunActions(c, ContextState::IsAoe, t);
         // The plain form runs last to show that the earlier calls left neither their target nor
         // their state behind: it records target=0 state=0.
         list.RunActions(c);
       },
       {"a target=3 state=0 host=2", "a target=0 state=1 host=2", "a target=3 state=1 host=2",
        "a target=0 state=0 host=2"},
       0, 0, 0},
      {"a delay of 0 or below runs at once in the given context",
       [](InvokeContext& c, AgentEntity*) {
         SetOf({Rec("zero")}, 0.0f).Run(c);
         SetOf({Rec("neg")}, -1.0f).Run(c);
         // Finding both values on c itself shows that no child context was made. A delayed set
         // behaves differently and leaves nothing on the caller.
         EXPECT_TRUE(c.blackboard() && c.blackboard()->HasValue("ran.zero") && c.blackboard()->HasValue("ran.neg"));
       },
       {"zero target=0 state=0 host=2", "neg target=0 state=0 host=2"}, 0, 0, 0},
      {"a failing second action leaves the first and third running",
       [](InvokeContext& c, AgentEntity*) { SetOf({Rec("1"), Rec("2", true), Rec("3")}).Run(c); },
       {"1 target=0 state=0 host=2", "3 target=0 state=0 host=2"}, 0, 1, 0},
      {"a missing entry is warned about once and skipped",
       [](InvokeContext& c, AgentEntity*) { SetOf({Rec("1"), {}, Rec("3")}).Run(c); },
       {"1 target=0 state=0 host=2", "3 target=0 state=0 host=2"}, 0, 0, 1},
      {"a target of none is seen as none and the caller's comes back",
       [](InvokeContext& c, AgentEntity* t) {
         c.SetCurrentTarget(t);
         RunableActionList list;
         list.actions.push_back(SetOf({Rec("a")}));
         // Passing nullptr means "no target" for this run, not "keep the current one". The action
         // sees 0, and the old target is back afterwards.
         list.RunActions(c, nullptr);
         EXPECT_EQ(c.currentTarget(), t);
       },
       {"a target=0 state=0 host=2"}, 0, 0, 0},
      {"a state the context had stays after the run",
       [](InvokeContext& c, AgentEntity* t) {
         // The bit is already set before the call, so putting the context back must restore the
         // old state. Simply removing IsAoe after the run would lose it.
         c.AddState(static_cast<std::int32_t>(ContextState::IsAoe));
         RunableActionList list;
         list.actions.push_back(SetOf({Rec("a")}));
         list.RunActions(c, ContextState::IsAoe, t);
         EXPECT_TRUE(c.HasState(1));
       },
       {"a target=3 state=1 host=2"}, 0, 0, 0},
      {"a positive index takes the first asset of the slot's kind",
       [](InvokeContext& c, AgentEntity*) {
         auto first = std::make_shared<RunableActionAsset>();
         first->action = SetOf({Rec("first")});
         auto second = std::make_shared<RunableActionAsset>();
         second->action = SetOf({Rec("second")});
         auto ref = std::make_shared<RunableActionReference>();
         ref->action = Rec("ref");
         // Both slots below carry the index 2, yet one runs "ref", which is entry 2, and the other
         // runs "first", which is entry 1. So a positive index switches to the variable configs
         // but is not used as a position in them.
         c.SetData(VariableConfigContext{{{first}, {ref}, {second}}});
         RunableActionList list;
         list.actionList.push_back(RunableActionRefrence{{}, {}, 2});
         ActionSetConfig slotted;
         slotted.actions.push_back(RunableActionConfig{{}, {}, 2});
         list.actions.push_back(slotted);
         list.RunActions(c);
       },
       {"ref target=0 state=0 host=2", "first target=0 state=0 host=2"}, 0, 0, 0},
      {"a positive index without variable configs runs and logs nothing",
       [](InvokeContext& c, AgentEntity*) {
         RunableActionList list;
         // The inline set is no fallback. With a positive index and no variable configs on the
         // context, the slot resolves to nothing and "inline" must not appear.
         list.actionList.push_back(RunableActionRefrence{{}, SetOf({Rec("inline")}), 1});
         ActionSetConfig slotted;
         slotted.actions.push_back(RunableActionConfig{{}, Rec("inline"), 1});
         list.actions.push_back(slotted);
         list.RunActions(c);
       },
       {}, 0, 0, 0},
  };
  // Creation order fixes the ids in the expected lines: host is 2 and target is 3, while 0 stands
  // for none.
  AgentEntity* host = Make(0);
  AgentEntity* target = Make(1);
  Join();
  for (const CoreCase& row : cases) {
    SCOPED_TRACE(row.rule);
    // The rows share the recorder, the log and the warnings, so these are emptied before each row.
    // The context is built anew, so no state, target or value carries over.
    Seen().clear();
    log.Clear();
    warnings.clear();
    InvokeContext context(host, "ctx");
    // Only the difference counts, so tasks already in the timer do not disturb the row.
    const std::size_t before = world->timer().Count();
    row.run(context, target);
    EXPECT_EQ(Seen(), row.seen);
    EXPECT_EQ(world->timer().Count() - before, row.tasksAdded);
    const auto errors = Lines(LogType::Error);
    EXPECT_EQ(errors.size(), row.errors);
    // The messages carry the context's display name, "ctx", which is how an error or warning can
    // be traced to its context.
    for (const auto& e : errors) EXPECT_NE(e.find("ActionSetConfig.RunActions Error in ctx broken"), std::string::npos) << e;
    EXPECT_EQ(warnings.size(), row.warnings);
    for (const auto& w : warnings) EXPECT_EQ(w, "ActionSetConfig.RunActions item is nil ctx");
  }
}

TEST_F(RunableActionTest, ADelayedSetWaitsThroughPausedTimeAndWritesOnlyItsChild) {
  AgentEntity* host = Make(0);
  Join();
  InvokeContext context(host, "ctx");
  SetOf({Rec("late")}, 1.0f).Run(context);
  EXPECT_EQ(world->timer().Count(), 1u);
  // Three seconds pass while time is paused, well over the 1 second delay, and nothing may run.
  // The delay counts world time, so it only runs out after time resumes.
  world->PauseTime(true);
  RunSeconds(3);
  EXPECT_TRUE(Seen().empty());
  world->PauseTime(false);
  RunSeconds(1);
  EXPECT_EQ(Seen(), (std::vector<std::string>{"late target=0 state=0 host=2"}));
  // The delayed run writes to a child context, so the caller never sees the value.
  EXPECT_TRUE(context.GetValue("ran.late").IsNull());
}

TEST_F(RunableActionTest, ADelayedSetTestsItsConditionWhenItFires) {
  InvokeContext context(Make(0), "ctx");
  ActionSetConfig set = SetOf({Rec("gated")}, 0.5f);
  set.actionCondition = std::make_shared<SwitchCondition>();
  set.Run(context);
  // The switch is closed after Run has scheduled the set. An empty record shows that the condition
  // is tested when the delay ends, and the task is gone from the timer even though its actions did
  // not run.
  SwitchCondition::open = false;
  RunSeconds(1);
  EXPECT_TRUE(Seen().empty());
  EXPECT_EQ(world->timer().Count(), 0u);
}

TEST_F(RunableActionTest, ADelayedSetWhoseHostAndTargetAreGoneSeesThemAsNone) {
  AgentEntity* host = Make(0);
  AgentEntity* target = Make(1);
  Join();
  InvokeContext context(host, "ctx");
  context.SetCurrentTarget(target);
  SetOf({Rec("after")}, 1.0f).Run(context);
  // Both entities go while the set is waiting. The set still fires, and its action sees target 0
  // and host 0 instead of stale entities.
  host->Destroy();
  target->Destroy();
  RunSeconds(2);
  EXPECT_EQ(Seen(), (std::vector<std::string>{"after target=0 state=0 host=0"}));
}

TEST_F(RunableActionTest, ADelayedSetIsDroppedWithItsWorld) {
  InvokeContext context(Make(0), "ctx");
  SetOf({Rec("never")}, 1.0f).Run(context);
  GameWorld::DestroyCurrentWorld();
  // The engine is driven directly here: 60 frames of 0.05 seconds make 3 seconds, so the 1 second
  // delay would have run out if the task had outlived its world.
  for (int i = 0; i < 60; ++i) engine.RunFrame(0.05f);
  EXPECT_TRUE(Seen().empty());
}

TEST_F(RunableActionTest, ADelayedSetWithoutAWorldIsAnErrorAndSchedulesNothing) {
  InvokeContext context(Make(0), "ctx");
  // The world is destroyed before Run, so there is no timer to wait on. The set must log one error
  // and must not run at once instead.
  GameWorld::DestroyCurrentWorld();
  SetOf({Rec("never")}, 1.0f).Run(context);
  const auto errors = Lines(LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no active world"), std::string::npos);
}

TEST_F(RunableActionTest, AFailingConditionReachesTheCallerAndPutsTheContextBack) {
  AgentEntity* target = Make(1);
  Join();
  InvokeContext context(Make(0), "ctx");
  ActionSetConfig set = SetOf({Rec("a")});
  set.actionCondition = std::make_shared<SwitchCondition>();
  RunableActionList list;
  list.actions.push_back(set);
  SwitchCondition::raise = true;
  // The exception passes through RunActions to the caller, but the state and target set for this
  // run are still undone on the way out.
  EXPECT_THROW(list.RunActions(context, ContextState::IsAoe, target), std::runtime_error);
  EXPECT_EQ(context.contextState, 0);
  EXPECT_EQ(context.currentTarget(), nullptr);
}

TEST_F(RunableActionTest, AClosureRunsInItsOwnChild) {
  InvokeContext context(Make(0), "ctx");
  RunableActionList list;
  list.AddAction(SetOf({Rec("later")}));
  ActionClosure closure(list, context);
  closure.Run();
  EXPECT_EQ(Seen().size(), 1u);
  EXPECT_TRUE(context.GetValue("ran.later").IsNull());
  // The closure holds its own context, and the value lands there. Work run through a closure
  // therefore cannot change the context it was made from.
  EXPECT_FALSE(closure.context.GetValue("ran.later").IsNull());
}

TEST_F(RunableActionTest, AnAuthoredAssetWithASharedSetAndAnUnknownTypeRunsTheRest) {
  std::vector<std::string> errors;
  auto asset = fw::AssetReader::Read<RunableActionAsset>("shared_set_and_unknown_action.json", ReadTestData("shared_set_and_unknown_action.json"),
                                                       &errors);
  // An entry of unknown type costs one error that names its place in the file, but the asset still
  // loads with its other entries.
  ASSERT_TRUE(asset);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("shared_set_and_unknown_action.json: $.action.actionList[1]: unknown type"),
            std::string::npos)
      << errors[0];
  InvokeContext context(Make(0), "ctx");
  asset->action.Run(context);
  RunSeconds(1);
  // The set used in two places runs twice. The delayed action comes last, and the second run above
  // gives it time to fire.
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{"inline", "from reference", "direct", "shared", "shared", "delayed"}));

  const nlohmann::json written = fw::AssetReader::Write(asset);
  // The list still holds the error from the first read, so the check below also relies on Read
  // emptying it. No new error means the unknown entry was not written out.
  auto again = fw::AssetReader::Read<RunableActionAsset>("again.json", written.dump(), &errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(fw::AssetReader::Write(again), written);
}

}  // namespace
}  // namespace GameLogic::test
