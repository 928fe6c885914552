/*
 * Drives the procedure queue through real engine frames on a virtual clock, with steps that
 * journal each run and answer from a script. The fixture empties the shared manager before and
 * after each test, Step() adds a scripted step, and Frame() runs one frame and returns the names
 * executed in it. Time passes inside a frame only by a step's own cost, so the budget can be
 * tested exactly. Progress records the percentages that the procedure reports through its two
 * callbacks.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/boot/ProcedureCondition.h"
#include "app/boot/ProcedureFunction.h"
#include "app/boot/ProcedureManager.h"
#include "framework/events/UpdateManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace app::proceduretest {

using Journal = std::vector<std::string>;

// A step that journals its name at each Execute, moves the fake clock by its
// cost and answers from its script (the last answer repeats).
struct ScriptedStep : ProcedureStep {
  // Has to be set before the step first executes, as Execute writes through it unchecked; the
  // fixture's Step() does so.
  Journal* journal = nullptr;
  std::string name;
  // Must never be empty, because Execute reads the front.
  std::vector<ProcedureStepStatus> answers{ProcedureStepStatus::Complete};
  double costSeconds = 0;
  bool throws = false;
  // Shared by all the steps and set by the fixture; while it is null a step's cost is ignored.
  static inline platform::engine::VirtualClock* clock = nullptr;

  // Puts every field back to its default, the base's included, so a reused step brings no old
  // journal, answers or throw flag. The static clock is not touched.
  void OnNew() override { *this = ScriptedStep(); }
  ProcedureStepStatus Execute() override {
    // Journalled before the throw, so a step that explodes still shows up as having run.
    journal->push_back(name);
    if (clock) clock->Advance(costSeconds);
    if (throws) throw std::runtime_error("step exploded");
    ProcedureStepStatus answer = answers.front();
    if (answers.size() > 1) answers.erase(answers.begin());
    return answer;
  }
};

struct Branching : ProcedureCondition {
  ProcedureConditionDef answer = ProcedureConditionDef::Goto_next;
  ProcedureConditionDef Judge() override { return answer; }
};

}  // namespace app::proceduretest

FW_TYPE_KEY(app::proceduretest::ScriptedStep, "Tests.ScriptedStep");
FW_TYPE_KEY(app::proceduretest::Branching, "Tests.Branching");

namespace app::proceduretest {
namespace {

using platform::engine::Engine;
using platform::engine::LogCapture;
using platform::engine::VirtualClock;

// The callbacks registered by Watch point at this object, so it has to outlive the frames in which
// the procedure runs.
struct Progress {
  std::vector<float> executed, finished;
  void OnExecute(int, float pct) { executed.push_back(pct); }
  void OnFinish(int, float pct) { finished.push_back(pct); }
  void Watch(Procedure* p) {
    p->AddExecuteCallBack(Procedure::ProgressCallBack(this, &Progress::OnExecute));
    p->AddFinishCallBack(Procedure::ProgressCallBack(this, &Progress::OnFinish));
  }
};

class Procedures : public ::testing::Test {
 protected:
  Procedures() {
    auto clock = std::make_unique<VirtualClock>();
    // The raw pointer is taken before the clock moves into the engine, which owns it from then on.
    ScriptedStep::clock = clock.get();
    engine_ = std::make_unique<Engine>(std::move(clock));
    manager_.Init();
  }
  // The manager is a singleton, so procedures left by a test are dropped here. The clock pointer
  // is cleared before the engine member, and the clock with it, is destroyed.
  ~Procedures() override {
    manager_.Init();
    ScriptedStep::clock = nullptr;
  }
  ScriptedStep* Step(Procedure* p, std::string name, int weight = 1, int priority = 0) {
    ScriptedStep* step = p->AddStep<ScriptedStep>(weight, priority);
    step->journal = &journal_;
    step->name = std::move(name);
    return step;
  }
  // The journal of one frame.
  Journal Frame() {
    // Cleared first, so a name appears only if its step ran in this very frame; an empty result
    // means that no scripted step did.
    journal_.clear();
    engine_->RunFrame(0.1f);
    return journal_;
  }
  // Looks for a substring in everything logged since the fixture was made, not just in the last
  // frame.
  bool Logged(const std::string& text) const {
    for (const auto& e : log_.Entries())
      if (e.message.find(text) != std::string::npos) return true;
    return false;
  }

  // Declared first, so the capture starts before the engine exists and ends after it is gone.
  LogCapture log_;
  std::unique_ptr<Engine> engine_;
  ProcedureManager& manager_ = ProcedureManager::Instance();
  Journal journal_;
};

TEST_F(Procedures, StepsRunByPriorityThenInOrderOfAdding) {
  Procedure* p = manager_.AddProcedure();
  Step(p, "first 5", 1, 5);
  Step(p, "zero", 1, 0);
  Step(p, "second 5", 1, 5);
  EXPECT_EQ(Frame(), (Journal{"zero", "first 5", "second 5"}));
  EXPECT_TRUE(Logged("Procedure: Procedure  1  finished"));
  EXPECT_EQ(manager_.Count(), 0);
}

TEST_F(Procedures, EmptyProcedureEndsOnItsFirstFrameAndTheNextStartsOnTheFollowing) {
  manager_.AddProcedure();
  Step(manager_.AddProcedure(), "second");
  // The empty procedure uses up this frame on its own, which is why the second one waits although
  // it is ready.
  EXPECT_EQ(Frame(), Journal{});
  EXPECT_EQ(manager_.Count(), 1);
  EXPECT_EQ(Frame(), Journal{"second"});
}

TEST_F(Procedures, BudgetIsCheckedAfterEachFinishedStep) {
  Procedure* p = manager_.AddProcedure();
  // Each step costs 25 ms. The checks find 25, 50 and 75 ms: 50 still lets the next step start and
  // 75 does not, so d and e are left for the second frame.
  for (const char* name : {"a", "b", "c", "d", "e"}) Step(p, name)->costSeconds = 0.025;
  EXPECT_EQ(Frame(), (Journal{"a", "b", "c"})) << "the check after the third finds 75 ms";
  EXPECT_TRUE(Logged("Procedure: curTime.Ticks - startTime.Ticks(ms): 75"));
  EXPECT_EQ(Frame(), (Journal{"d", "e"}));
  Procedure* slow = manager_.AddProcedure();
  Step(slow, "long")->costSeconds = 0.5;
  Step(slow, "after");
  EXPECT_EQ(Frame(), Journal{"long"}) << "a long step overruns, the next waits";
}

TEST_F(Procedures, PercentagesFollowCompletedWeights) {
  Progress progress;
  Procedure* p = manager_.AddProcedure();
  progress.Watch(p);
  for (int w : {1, 1, 5, 35}) Step(p, "w", w);
  Frame();
  ASSERT_EQ(progress.finished.size(), 4u);
  // The weights total 42, and the sums after each step are 1, 2, 7 and 42: 1/42 is 2.38 %, 2/42 is
  // 4.76 % and 7/42 is 16.67 %.
  const float expected[] = {2.38f, 4.76f, 16.67f, 100.0f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(progress.finished[i], expected[i], 0.01f);
  EXPECT_EQ(progress.executed, progress.finished);
}

TEST_F(Procedures, WeightsAtTheLimitOfTheirTypeAddWithoutOverflow) {
  Progress progress;
  Procedure* p = manager_.AddProcedure();
  progress.Watch(p);
  Step(p, "a", 2147483647);
  Step(p, "b", 2147483647);
  // Twice 2147483647 does not fit a signed 32-bit integer, so the sum has to be kept in a wider
  // type.
  EXPECT_EQ(p->TotalProgressWeight(), 4294967294);
  Frame();
  EXPECT_EQ(progress.finished, (std::vector<float>{50.0f, 100.0f}));
}

TEST_F(Procedures, ContinuingStepReportsItsPartialProgress) {
  Progress progress;
  Procedure* p = manager_.AddProcedure();
  progress.Watch(p);
  ScriptedStep* loading = Step(p, "loading", 20);
  Step(p, "rest", 20);
  loading->answers = {ProcedureStepStatus::Continue};
  loading->TotalProgress = 4;
  loading->CurrentProgress = 1;
  EXPECT_EQ(Frame(), Journal{"loading"}) << "asked once per frame";
  loading->CurrentProgress = 9;
  Frame();
  // The step owns 20 of the total weight of 40. At 1 of 4 it counts for 5, and 5/40 is 12.5 %. At
  // 9 of 4 it is capped at its full 20, which gives 50 %.
  EXPECT_EQ(progress.executed, (std::vector<float>{12.5f, 50.0f})) << "progress above the total counts as the total";
  EXPECT_TRUE(progress.finished.empty());
}

TEST_F(Procedures, WarningDropsTheStepWithoutItsWeight) {
  Progress progress;
  Procedure* p = manager_.AddProcedure();
  progress.Watch(p);
  Step(p, "warn", 1)->answers = {ProcedureStepStatus::Warning};
  Step(p, "ok", 1);
  EXPECT_EQ(Frame(), (Journal{"warn", "ok"}));
  // The dropped step adds nothing to the completed weight, yet the total stays 2: 0/2 after the
  // warning, then 1/2. The procedure therefore ends at 50 % and not at 100 %.
  EXPECT_EQ(progress.executed, (std::vector<float>{0.0f, 50.0f}));
  EXPECT_EQ(progress.finished, std::vector<float>{50.0f}) << "no finish call for the warning";
}

TEST_F(Procedures, FailedOrThrowingStepEndsItsProcedure) {
  struct Row {
    const char* name;
    void (*arm)(ScriptedStep&);
    const char* logged;
    const char* reason;
  };
  const Row rows[] = {
      {"answers Failed", [](ScriptedStep& s) { s.answers = {ProcedureStepStatus::Failed}; }, "ScriptedStep Failed",
       "ScriptedStep Failed"},
      {"throws", [](ScriptedStep& s) { s.throws = true; }, "step exploded", "ScriptedStep: step exploded"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh list for each row, so nothing queued by the row before can run in this one.
    manager_.Init();
    Progress progress;
    Procedure* p = manager_.AddProcedure();
    progress.Watch(p);
    std::vector<std::string> reasons;
    p->SetFailCallBack([&](const std::string& reason) { reasons.push_back(reason); });
    Step(p, "done", 1);
    row.arm(*Step(p, "bad", 1));
    Step(p, "never", 2);
    Step(manager_.AddProcedure(), "next");
    EXPECT_EQ(Frame(), (Journal{"done", "bad"}));
    // The total weight is 1 + 1 + 2 = 4. The first step brings 25 %, and the failed one repeats
    // it: unlike a warning, a failure does call the finish callback, but without gaining weight.
    EXPECT_EQ(progress.finished, (std::vector<float>{25.0f, 25.0f}));
    EXPECT_EQ(progress.executed.back(), 25.0f);
    EXPECT_TRUE(Logged(row.logged));
    EXPECT_TRUE(Logged("ScriptedStep Failed"));
    // The reason is given once, and an exception's text is prefixed with the bare class name, not
    // with the type key registered above.
    EXPECT_EQ(reasons, std::vector<std::string>{row.reason});
    EXPECT_EQ(Frame(), Journal{"next"}) << "the failed step is not run again";
  }
}

TEST_F(Procedures, DelayedFunctionRunsOnTheFourthFrameAndLaterStepsWait) {
  int calls = 0, readies = 0, totalSeen = -1;
  Procedure* p = manager_.AddProcedure();
  auto* function = p->AddStep<ProcedureFunction>(3, 0);
  function->SetCallBackFunction([&] { ++readies; }, [&] { ++calls; });
  function->SetExecuteDelayFrame(3);
  // The later step receives the procedure's whole weight, 3 + 4 = 7. Until it runs, totalSeen
  // stays at -1, a value no total here could have.
  p->AddStep<ProcedureFuncTotalWeight>(4, 1)->SetCallBackFunction([&](std::int64_t total) { totalSeen = total; });
  for (int frame = 1; frame <= 3; ++frame) Frame();
  // The ready callback comes once during the wait, not once for each delayed frame.
  EXPECT_EQ(readies, 1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(totalSeen, -1);
  Frame();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(totalSeen, 7);
}

TEST_F(Procedures, HandlerIsRegisteredOnlyWhileProceduresWait) {
  auto* updates = fw::UpdateManager::Instance();
  Step(manager_.AddProcedure(), "a");
  EXPECT_EQ(updates->UpdateCount(), 1);
  Frame();
  // The first frame runs the step and ends the procedure. By the end of the second, with nothing
  // waiting, the handler is gone; adding a procedure later has to register it again.
  Frame();
  EXPECT_EQ(updates->UpdateCount(), 0);
  Step(manager_.AddProcedure(), "b");
  EXPECT_EQ(Frame(), Journal{"b"});
}

TEST_F(Procedures, BranchRunsDirectlyAfterItsProcedure) {
  Procedure* p = manager_.AddProcedure();
  Step(p, "before");
  auto* condition = p->AddStep<Branching>(1, 1);
  // Both branches are filled before the condition is judged; only the chosen one is ever run.
  Step(condition->GetProcedureBranchP2(), "branch");
  Step(condition->GetProcedureBranchP1(), "not taken");
  Step(p, "skipped", 1, 2);
  Step(manager_.AddProcedure(), "queued");
  condition->answer = ProcedureConditionDef::Continue;
  EXPECT_EQ(Frame(), Journal{"before"});
  condition->answer = ProcedureConditionDef::Goto_P2;
  // The jump uses a frame of its own: it ends the procedure, so "skipped" never runs, and puts the
  // branch ahead of the procedure already queued.
  EXPECT_EQ(Frame(), Journal{});
  EXPECT_TRUE(Logged("Procedure: Goto_P2"));
  EXPECT_EQ(Frame(), Journal{"branch"});
  EXPECT_EQ(Frame(), Journal{"queued"});
}

TEST_F(Procedures, AddingWithoutAListFails) {
  // Clear removes the list itself, not just its entries, so adding fails until Init makes a new
  // one.
  manager_.Clear();
  EXPECT_EQ(manager_.AddProcedure(), nullptr);
  EXPECT_TRUE(Logged("ProcedureManager.AddProcedure m_stepList is null"));
  manager_.Init();
  EXPECT_EQ(manager_.AddProcedure(nullptr), nullptr);
  EXPECT_TRUE(Logged("ProcedureManager.AddProcedure VT_ObjectPool new fail"));
  EXPECT_EQ(manager_.ProcedureStepGen(), 1) << "a new list starts the step counter again";
  manager_.AddProcedure(new Procedure());
  Frame();
  EXPECT_EQ(manager_.Count(), 0) << "a procedure made outside the pool has nothing to run and ends";
}

}  // namespace
}  // namespace app::proceduretest
