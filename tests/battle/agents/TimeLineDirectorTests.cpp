/*
 * Checks how an agent's director plays a list of timelines one after another and how it reports
 * the end of that list. Run() subscribes to the handler it gets back and the fixture's constructor
 * subscribes to the director; both write into the shared ends list, so one comparison shows who
 * reported, in which order and how often. The tests move time on with Tick() or step in with a
 * stop, a reaction or a signal. A list that plays through reports true and a stopped one false,
 * the handler before the director.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "battle/actions/ActionContextData.h"
#include "battle/agents/AgentStateBehavior.h"

namespace GameLogic::test {
namespace {

using P = AnimationPriority;

class TimeLineDirectorTest : public TimelineFixture {
 protected:
  // Notes the ends the director reports: "handler f" / "director f".
  TimeLineDirectorBehavior::HandlerPtr Run(std::vector<std::shared_ptr<TimelineConfig>> list,
                                           const InvokeContext& context) {
    // A refused list comes back as null, which is passed on to the test without subscribing. The
    // subscription follows the start, so the handler's note covers ends raised after RunTimelines
    // has returned.
    auto handler = director()->RunTimelines(std::move(list), context);
    if (handler) {
      handler->FinishEvent.Add(fw::Delegate<void(bool)>::Keyed(
          {&ends, 0}, [this](bool f) { ends.push_back(std::string("handler ") + (f ? "true" : "false")); }));
    }
    return handler;
  }
  TimeLineDirectorTest() {
    // The ends member is declared further down but is already constructed when this body runs.
    // This one subscription lasts for the whole test, so it also notes lists started without
    // Run().
    director()->ActionFinishEvent.Add(fw::Delegate<void(bool)>::Keyed(
        {&ends, 1}, [this](bool f) { ends.push_back(std::string("director ") + (f ? "true" : "false")); }));
  }
  std::vector<std::string> ends;
};

TEST_F(TimeLineDirectorTest, TimelinesPlayInTurnInTheContextTheLastEndedWithAndChargingCarriesOver) {
  auto first = Asset(0.5, "first");
  AddAnimation(*first, 0.0, 0.5, "charge", true);
  AddSignal(*first, 0.0, Calls([](InvokeContext& context) { context.SetValue("mark", GameDataValue(3.0f)); }));
  auto second = Asset(0.5, "second");
  float mark = 0.0f;
  float charged = 0.0f;
  // Runs at the start of the second timeline and copies out what its context holds then: the value
  // the first timeline's signal set, and the charging time stored in the release data.
  AddSignal(*second, 0.0, Calls([&](InvokeContext& context) {
              mark = context.GetValue("mark").value.floatValue;
              ReleaseAbilityContext release;
              context.GetData(release);
              charged = release.chargingDuration;
            }));
  InvokeContext release = InvokeContext::FromParent(agent->agentContext());
  // The release data has to be in the context before the list starts, since the charging time is
  // read back from it.
  release.SetData(ReleaseAbilityContext{});
  auto handler = Run({Config(first), Config(second)}, release);
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(director()->GetCurrentTimeline()->timeline->name, "first");
  // A timeline's first tick plays time 0, so 0.5 s at 30 ticks a second takes 15 steps plus that
  // first tick, 16 in all. The second timeline is then current but has not yet played its own time
  // 0.
  for (int i = 0; i < 16; ++i) Tick();
  EXPECT_EQ(director()->currentTimelineIndex(), 1);
  EXPECT_EQ(handler->timelineBehaviorHandler(), timeline()->currentBehavior());
  // The 17th tick plays time 0 of the second timeline and with it the signal that fills mark and
  // charged.
  Tick();
  EXPECT_EQ(mark, 3.0f);
  EXPECT_NEAR(charged, 0.5f, 0.001f);
  for (int i = 0; i < 16; ++i) Tick();
  EXPECT_EQ(ends, (std::vector<std::string>{"handler true", "director true"}));
  EXPECT_EQ(director()->currentBehavior(), nullptr);
  EXPECT_EQ(director()->GetCurrentTimeline(), nullptr);
}

TEST_F(TimeLineDirectorTest, RapidlyRateRowsSpeedUpReleaseTimelines) {
  // The expected speeds fit 1 + rate * factor, with the factor of the last row whose threshold the
  // rate has reached. Rate 0.5 is in row 0 and gives 1 + 0.5 * 1.0 = 1.5; rate 2.0 is in row 1 and
  // gives 1 + 2.0 * 0.5 = 2.0. A negative rate reaches no row and leaves the speed at 1.
  Common().rapidlyRate = {{0, 1.0f}, {1, 0.5f}};
  struct Case {
    float rapidlyRate;
    bool noEffect;
    float speed;
  };
  const Case cases[] = {{0.5f, false, 1.5f}, {2.0f, false, 2.0f}, {0.0f, false, 1.0f}, {2.0f, true, 1.0f},
                        {-1.0f, false, 1.0f}};
  for (const Case& c : cases) {
    agent->fightProperty().SetProperty(AgentPropertyType::RapidlyRate, c.rapidlyRate);
    auto config = Config(Asset(1.0));
    config->noEffectByRapidlyRate = c.noEffect;
    auto handler = Run({config}, agent->agentContext());
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->timelineBehaviorHandler()->speed(), c.speed) << c.rapidlyRate << " " << c.noEffect;
    EXPECT_EQ(handler->timelineBehaviorHandler()->priority(), P::Normal);
    // The director refuses a new list while one is running, so each case must end its own before
    // the next begins.
    director()->StopCurrentBehavior();
  }
  // With the row from 0 gone, a rate of 0.5 lies below the lowest threshold and the speed stays 1.
  Common().rapidlyRate = {{1, 0.5f}};
  agent->fightProperty().SetProperty(AgentPropertyType::RapidlyRate, 0.5f);
  EXPECT_EQ(Run({Config(Asset(1.0))}, agent->agentContext())->timelineBehaviorHandler()->speed(), 1.0f);
}

TEST_F(TimeLineDirectorTest, AReactionEndsTheListStoppedAndALaterStopReportsNothingMore) {
  auto handler = Run({Config(Asset(1.0)), Config(Asset(1.0))}, agent->agentContext());
  Tick();
  // The passive timeline is started on the timeline behavior itself, past the director, and pushes
  // out the normal one the list was playing.
  auto reaction = Play(Config(Asset(0.5, "reaction")), Arg(P::Passive));
  ASSERT_NE(reaction, nullptr);
  // The list has already ended through the reaction. Both stops must add no second report and must
  // leave the reaction playing, although it runs on the same timeline behavior.
  director()->StopCurrentBehavior();
  handler->Stop();
  EXPECT_EQ(ends, (std::vector<std::string>{"handler false", "director false"}));
  EXPECT_EQ(timeline()->currentBehavior(), reaction);
  EXPECT_EQ(handler->timeLineDirector(), director());
}

TEST_F(TimeLineDirectorTest, ABusyDirectorOrAFirstTimelineThatCannotStartRefuses) {
  auto running = Run({Config(Asset(1.0))}, agent->agentContext());
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(Run({Config(Asset(1.0))}, agent->agentContext()), nullptr);
  running->Stop();
  // The director is free again here, but the passive timeline holds the timeline behavior, so the
  // first normal timeline of a new list cannot start.
  Play(Config(Asset(1.0)), Arg(P::Passive));
  EXPECT_EQ(Run({Config(Asset(1.0))}, agent->agentContext()), nullptr);
  EXPECT_EQ(Run({}, agent->agentContext()), nullptr);
  EXPECT_EQ(director()->currentBehavior(), nullptr);
  EXPECT_TRUE(director()->timelineActions().empty());
  // The one pair comes from stopping the running list; the refused lists reported nothing through
  // the director.
  EXPECT_EQ(ends, (std::vector<std::string>{"handler false", "director false"}));
}

TEST_F(TimeLineDirectorTest, ANextTimelineThatCannotStartEndsTheListStopped) {
  // The null entry is met when the first timeline has ended, after 4 ticks for 0.1 s. By then the
  // handler has been given out, so the failure is told as a stopped end and not as a null result.
  Run({Config(Asset(0.1)), nullptr}, agent->agentContext());
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(ends, (std::vector<std::string>{"handler false", "director false"}));
}

TEST_F(TimeLineDirectorTest, ASignalStoppingTheDirectorMidStepEndsEverythingOnce) {
  auto first = Asset(1.0);
  bool later = false;
  AddSignal(*first, 0.0, Calls([this](InvokeContext&) { director()->StopCurrentBehavior(); }));
  // Sits at the same time as the stopping signal but is added after it, so it shows that the rest
  // of the step is dropped once the director has been stopped.
  AddSignal(*first, 0.0, Calls([&](InvokeContext&) { later = true; }));
  AddBuff(*first, 0.0, 1.0, EmptyEffect());
  auto handler = Run({Config(first), Config(Asset(1.0))}, agent->agentContext());
  // Kept apart from the list's handler so that the stopped timeline can still be asked for its
  // state afterwards.
  auto step = handler->timelineBehaviorHandler();
  Tick();
  Tick();
  EXPECT_FALSE(later);
  EXPECT_TRUE(step->finished());
  EXPECT_EQ(timeline()->currentBehavior(), nullptr);
  EXPECT_EQ(ends, (std::vector<std::string>{"handler false", "director false"}));
  handler->Stop();
  EXPECT_EQ(ends.size(), 2u);
}

TEST_F(TimeLineDirectorTest, AStopIsReportedEvenWhenTheTimelinePlayerIsGone) {
  auto handler = Run({Config(Asset(1.0))}, agent->agentContext());
  // With the timeline behavior's side torn down first, the director has to report the end and
  // clear its current list by itself.
  timeline()->DestroyBahevior();
  director()->StopCurrentBehavior();
  EXPECT_EQ(ends, (std::vector<std::string>{"handler false", "director false"}));
  EXPECT_EQ(director()->currentBehavior(), nullptr);
}

TEST_F(TimeLineDirectorTest, TheDirectorHearsATimelineEndBeforeItsOtherSubscribersAndTheyAsTheEndFoundThem) {
  auto handler = Run({Config(Asset(0.1)), Config(Asset(0.1))}, agent->agentContext());
  const TimeLineBehavior::HandlerPtr first = handler->timelineBehaviorHandler();
  std::vector<std::string> heard;
  first->OnFinishEvent.Add(fw::Delegate<void(bool)>::Keyed({&heard, 0}, [&](bool) {
    heard.push_back("first ends, director at " + std::to_string(director()->currentTimelineIndex()));
  }));
  // Leaves the loop on the very tick the director moves on, so the handler read next belongs to
  // the second timeline before that has played.
  for (int i = 0; i < 5 && director()->currentTimelineIndex() == 0; ++i) Tick();
  const TimeLineBehavior::HandlerPtr second = handler->timelineBehaviorHandler();
  ASSERT_NE(second, first);
  // Added while the director hears the end: that end is not told to it.
  director()->ActionFinishEvent.Add(fw::Delegate<void(bool)>::Keyed({&heard, 1}, [&](bool) {
    second->OnFinishEvent.Add(
        fw::Delegate<void(bool)>::Keyed({&heard, 2}, [&](bool) { heard.push_back("late subscriber"); }));
  }));
  // Subscribed before the end, so it is told; it finds the list already cleared because the
  // director handled the same end first.
  second->OnFinishEvent.Add(fw::Delegate<void(bool)>::Keyed({&heard, 3}, [&](bool f) {
    heard.push_back(std::string("second ends ") + (f ? "true" : "false") + ", list ended " +
                    (director()->currentBehavior() == nullptr ? "yes" : "no"));
  }));
  for (int i = 0; i < 5 && !second->finished(); ++i) Tick();
  EXPECT_EQ(heard, (std::vector<std::string>{"first ends, director at 1", "second ends true, list ended yes"}));
  EXPECT_EQ(ends, (std::vector<std::string>{"handler true", "director true"}));
}

TEST_F(TimeLineDirectorTest, AListEndingAnotherStartsFromItsFinishEvent) {
  std::shared_ptr<TimeLineDirectorBehavior::HandlerPtr::element_type> next;
  auto handler = Run({Config(Asset(0.1))}, agent->agentContext());
  // The new list is started from inside the old one's finish event, so the director must already
  // be free then and must not clear the new list while it completes the old one's report. It is
  // started without Run(), so its handler adds nothing to ends.
  handler->FinishEvent.Add(fw::Delegate<void(bool)>::Keyed(
      {&next, 0}, [&](bool) { next = director()->RunTimelines({Config(Asset(1.0))}, agent->agentContext()); }));
  for (int i = 0; i < 5; ++i) Tick();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(director()->currentBehavior(), next);
  EXPECT_EQ(ends, (std::vector<std::string>{"handler true", "director true"}));
}

}  // namespace
}  // namespace GameLogic::test
