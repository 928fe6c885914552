/*
 * Plays authored timelines on a fixture agent one tick at a time and checks when signals fire,
 * when behaviours end, who may replace whom, and what clips, animations and tracks do meanwhile.
 * Most tests build an asset, start it through Play or DoBehavior, and watch the returned handler,
 * which can be held and read after its behaviour has ended. Expected tick numbers follow from the
 * 0.03333 s tick, which falls just short of round times: 30 ticks make 0.9999 s, so one second is
 * reached on tick 31. Later tests rebuild the world with and without a view and require the same
 * outcome, and the last compares two forms of one walk bit for bit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "battle/actions/ActionContextData.h"
#include "battle/actions/SelectorMembers.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/TimeLineQuietWalk.h"
#include "battle/agents/AgentEntity.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/world/SubtractiveRandom.h"
#include "framework/containers/BlockPool.h"
#include "platform/engine/Debug.h"
#include "support/ScopedView.h"

namespace GameLogic::test {
namespace {

using P = AnimationPriority;
using W = DirectorWrapMode;
// Stands for a row that sets no flag; the priority test compares with it and then skips both
// adding and removing.
constexpr auto kNoFlag = static_cast<AgentFlagState>(0);

// Step and Note work as a pair through the shared tick and run: Step numbers the ticks and Note's
// actions file themselves under the current number. Signals fired by a bare Tick() are filed under
// whatever number tick was left at.
class TimeLineBehaviorTest : public TimelineFixture {
 protected:
  // Runs ticks, noting on which tick (1-based) each named signal fired and on
  // which the behaviour ended (0: it did not).
  struct Run {
    // Ticks stand in firing order. A name that did not fire has no key at all, so readers test
    // with count before calling at.
    std::map<std::string, std::vector<int>> fired;
    int endedAt = 0;
  };
  // Numbering restarts at 1 on each call, but run keeps what earlier calls gathered, so a test
  // that steps a second behaviour first assigns run = {}. The result is a copy and stays as it is
  // when run is reset.
  Run Step(const TimeLineBehavior::HandlerPtr& handler, int ticks) {
    for (tick = 1; tick <= ticks; ++tick) {
      Tick();
      // Asked after the tick, so an end during tick n is recorded as n. The test for 0 keeps the
      // first such tick, since finished() stays true afterwards.
      if (run.endedAt == 0 && handler->finished()) run.endedAt = tick;
    }
    return run;
  }
  // The name is copied into the action, but tick is read through this when the signal fires, not
  // when the action is made.
  RunableActionList Note(std::string name) {
    return Calls([this, name](InvokeContext&) { run.fired[name].push_back(tick); });
  }

  int tick = 0;
  Run run;
};

// One run of the timing test. A zero in loopCount, argDuration or argSpeed leaves that setting
// out: no loop limit, no duration of its own, normal rate.
struct TimingCase {
  const char* what;
  W wrap;
  float loopCount;
  float argDuration;
  // Added to the normal rate of 1, not multiplied with it: 1.0 here plays at speed 2.
  float argSpeed;
  int ticks;
  // 0 means still playing after all the ticks. With loopCount 2 it is 61: the first pass takes 31
  // ticks, and the second 30, because the wrap tick already counts into it.
  int endedAt;
  std::vector<int> atZero;
  std::vector<int> atZeroOnce;
  std::vector<int> atHalf;
  // Empty in every row: a signal exactly at the length does not fire, even under Hold, and in the
  // row with an argument duration the signal at 2 lies past the end at 1.5.
  std::vector<int> atLength;
};

// A 1 s timeline with signals at 0 (plain and doOnce), 0.5 and exactly 1; a
// tick is 0.03333 s, so time reaches 1 on tick 31 and 0.5 is passed on tick 16.
// With an argument duration the timeline is 3 s long and its later signals lie
// at 1 and 2.
const TimingCase kTiming[] = {
    {"None ends at its length, never firing there", W::None, 0, 0, 0, 40, 31, {1}, {1}, {16}, {}},
    {"Loop repeats all but doOnce and steps each new pass's start in the wrap tick", W::Loop, 0, 0, 0, 70, 0,
     {1, 31, 61}, {1}, {16, 46}, {}},
    {"Loop with loopCount 2 ends the second time it reaches the end", W::Loop, 2, 0, 0, 70, 61, {1, 31}, {1},
     {16, 46}, {}},
    {"Hold with no argument duration never ends", W::Hold, 0, 0, 0, 100, 0, {1}, {1}, {16}, {}},
    {"an argument duration of 1.5 at speed 2 ends after 1.5 s of scaled time", W::Hold, 0, 1.5f, 1.0f, 40, 23, {1},
     {1}, {16}, {}},
};

// Plays each row on a fresh asset and compares the ticks noted by the four signals, then ends the
// behaviour, so that rows share nothing but the agent.
TEST_F(TimeLineBehaviorTest, SignalsFireByTimeWrapModeAndArgument) {
  for (const TimingCase& c : kTiming) {
    // The four names are the same in every row, so ticks left from the row before would be counted
    // again.
    run = {};
    auto asset = Asset(c.argDuration > 0 ? 3.0 : 1.0);
    AddSignal(*asset, 0.0, Note("zero"));
    AddSignal(*asset, 0.0, Note("zeroOnce"), true);
    AddSignal(*asset, c.argDuration > 0 ? 1.0 : 0.5, Note("half"));
    AddSignal(*asset, c.argDuration > 0 ? 2.0 : 1.0, Note("length"));
    TimeLineArg arg = Arg(P::Normal, c.argDuration);
    // With speed 1.0 a tick moves the clock by 0.06666 s: 1.5 / 0.06666 is 22.5, so the end falls
    // on tick 23, and the signal at 1 fires on tick 16, when the clock shows 1.067.
    arg.speed = c.argSpeed;
    auto handler = Play(Config(asset, c.wrap, c.loopCount), arg);
    ASSERT_NE(handler, nullptr) << c.what;
    const Run seen = Step(handler, c.ticks);
    EXPECT_EQ(seen.endedAt, c.endedAt) << c.what << " " << handler->currentTime();
    EXPECT_EQ(seen.fired.count("zero") ? seen.fired.at("zero") : std::vector<int>{}, c.atZero) << c.what;
    EXPECT_EQ(seen.fired.count("zeroOnce") ? seen.fired.at("zeroOnce") : std::vector<int>{}, c.atZeroOnce) << c.what;
    EXPECT_EQ(seen.fired.count("half") ? seen.fired.at("half") : std::vector<int>{}, c.atHalf) << c.what;
    EXPECT_EQ(seen.fired.count("length") ? seen.fired.at("length") : std::vector<int>{}, c.atLength) << c.what;
    // Rows that hold or loop without limit are still playing here; a stop at Die priority leaves
    // the timeline idle for the next row.
    timeline()->StopCurrentBehavior(P::Die);
  }
}

// Without an asset nothing but the config's own duration can end the behaviour: 15 ticks give
// 0.49995 s, just under 0.5, so the end comes on tick 16.
TEST_F(TimeLineBehaviorTest, AConfigWithoutAssetKeepsItsDurationAndFiresNothing) {
  auto config = std::make_shared<TimelineConfig>();
  config->duration = 0.5f;
  config->wrapMode = W::None;
  auto handler = Play(config);
  ASSERT_NE(handler, nullptr);
  // Read after Play, since it is the start that must not overwrite a duration set by hand.
  EXPECT_EQ(config->duration, 0.5f);
  Step(handler, 20);
  EXPECT_EQ(run.endedAt, 16);
  EXPECT_TRUE(config->GetActionSignals().empty());
}

// One request made against a running behaviour, or against an idle agent, under at most one flag.
struct PriorityCase {
  const char* what;
  P running;  // None: nothing runs
  P request;
  AgentFlagState flag;
  bool accepted;
};

// The two flags act at different points. StopBehaviorImmune protects what is already running, so
// it has no say when the agent is idle, while DisableAnimation judges the request itself. Without
// a flag, a request passes when its priority is equal or higher.
const PriorityCase kPriorities[] = {
    {"equal replaces", P::Normal, P::Normal, kNoFlag, true},
    {"higher replaces", P::Normal, P::Passive, kNoFlag, true},
    {"lower is refused", P::Passive, P::Normal, kNoFlag, false},
    {"Passive cannot stop under StopBehaviorImmune", P::Normal, P::Passive, AgentFlagState::StopBehaviorImmune, false},
    {"SpecialPassive cannot stop under StopBehaviorImmune", P::Normal, P::SpecialPassive,
     AgentFlagState::StopBehaviorImmune, false},
    {"Die still stops under StopBehaviorImmune", P::Passive, P::Die, AgentFlagState::StopBehaviorImmune, true},
    {"StopBehaviorImmune leaves an idle agent free", P::None, P::Passive, AgentFlagState::StopBehaviorImmune, true},
    {"DisableAnimation refuses Normal", P::None, P::Normal, AgentFlagState::DisableAnimation, false},
    {"DisableAnimation lets Passive play", P::None, P::Passive, AgentFlagState::DisableAnimation, true},
};

// For each row the old behaviour is started first, then the flag is set, then the request is made;
// the row passes when the right handler is current and the old one was told of its end exactly
// when it lost its place.
TEST_F(TimeLineBehaviorTest, APriorityTableDecidesWhoPlays) {
  for (const PriorityCase& c : kPriorities) {
    TimeLineBehavior::HandlerPtr old;
    std::vector<bool> oldEnds;
    if (c.running != P::None) {
      old = Play(Config(Asset(1.0, "old")), Arg(c.running));
      ASSERT_NE(old, nullptr) << c.what;
      old->OnFinishEvent.Add(fw::Delegate<void(bool)>::Keyed({&oldEnds, 0}, [&](bool f) { oldEnds.push_back(f); }));
    }
    // Set only once the old behaviour runs, so the flag bears on the request and not on the start
    // before it.
    if (c.flag != kNoFlag) agent->agentState()->AddFlagState(c.flag);
    auto made = Play(Config(Asset(1.0, "new")), Arg(c.request));
    EXPECT_EQ(made != nullptr, c.accepted) << c.what;
    // A refused request leaves the current behaviour as it was, which is null for an idle agent.
    EXPECT_EQ(timeline()->currentBehavior(), c.accepted ? made : old) << c.what;
    if (old) {
      // Being replaced counts as an unfinished end, so the listener hears false, and hears it
      // once.
      EXPECT_EQ(oldEnds, c.accepted ? std::vector<bool>{false} : std::vector<bool>{}) << c.what;
    }
    if (c.flag != kNoFlag) agent->agentState()->RemoveFlagState(c.flag);
    // Cleared while the noted ends still have somewhere to go.
    timeline()->StopCurrentBehavior(P::Die);
  }
}

// No tick passes between setting the flag and reading finished(), so the Normal behaviour has to
// be stopped inside AddFlagState itself. A Passive one plays on.
TEST_F(TimeLineBehaviorTest, DisableAnimationSwitchedOnStopsANormalBehaviourOnly) {
  auto normal = Play(Config(Asset(1.0)), Arg(P::Normal));
  agent->agentState()->AddFlagState(AgentFlagState::DisableAnimation);
  EXPECT_TRUE(normal->finished());
  // Taken off so that the second AddFlagState is again a switch from off to on, this time with a
  // Passive behaviour running.
  agent->agentState()->RemoveFlagState(AgentFlagState::DisableAnimation);
  auto passive = Play(Config(Asset(1.0)), Arg(P::Passive));
  agent->agentState()->AddFlagState(AgentFlagState::DisableAnimation);
  EXPECT_FALSE(passive->finished());
  EXPECT_EQ(timeline()->currentBehavior(), passive);
}

// Runs once with each value of the flag given to Finish, because the listener must receive that
// value while the clean-up is the same for both.
TEST_F(TimeLineBehaviorTest, TheEndIsToldOnceWithItsFlagAndGivesBackLockAndClipEffects) {
  for (const bool finish : {true, false}) {
    auto asset = Asset(1.0);
    const auto effect = EmptyEffect();
    AddBuff(*asset, 0.0, 1.0, effect);
    auto handler = Play(Config(asset), Arg(P::Normal, 0.0f, false));
    std::vector<bool> ends;
    handler->OnFinishEvent.Add(fw::Delegate<void(bool)>::Keyed({&ends, 0}, [&](bool f) { ends.push_back(f); }));
    // Checked before the first tick: the lock comes with the start, whereas the clip's effect
    // appears once a tick has stepped into the clip.
    EXPECT_TRUE(agent->CheackFlagState(AgentFlagState::DisableFreeMove));
    Tick();
    EXPECT_TRUE(HoldsEffect(effect));
    handler->Finish(finish);
    // This second Finish and the FinishCurrentBehavior after it find nothing left to end; a
    // further entry in ends would mean that listeners are told twice.
    handler->Finish(finish);
    timeline()->FinishCurrentBehavior();
    EXPECT_EQ(ends, std::vector<bool>{finish});
    EXPECT_TRUE(handler->finished());
    EXPECT_FALSE(HoldsEffect(effect));
    EXPECT_FALSE(agent->CheackFlagState(AgentFlagState::DisableFreeMove));
    // An ended handler lets go of its config and its timeline, so code that keeps one must expect
    // null from both getters.
    EXPECT_EQ(handler->config(), nullptr);
    EXPECT_EQ(handler->timeLineBehavior(), nullptr);
    EXPECT_EQ(timeline()->currentBehavior(), nullptr);
  }
}

// The first signal ends its own behaviour from inside the step that fired it. What was still due
// in that step, a second signal at the same time and a buff clip starting there, must then be
// dropped.
TEST_F(TimeLineBehaviorTest, ASignalThatEndsOrReplacesItsBehaviourEndsTheStep) {
  const auto replacement = Config(Asset(1.0, "replacement"));
  struct Case {
    const char* what;
    std::function<void()> end;
    bool replaced;
  };
  const Case cases[] = {
      {"stops", [&] { timeline()->StopCurrentBehavior(P::Normal); }, false},
      {"finishes", [&] { timeline()->FinishCurrentBehavior(); }, false},
      {"replaces", [&] { Play(replacement); }, true},
  };
  for (const Case& c : cases) {
    run = {};
    auto asset = Asset(1.0);
    const auto effect = EmptyEffect();
    // Added before the "after" signal: both lie at 0, and the ending one has to run first for the
    // other to be cut off.
    AddSignal(*asset, 0.0, Calls([&](InvokeContext&) { c.end(); }));
    AddSignal(*asset, 0.0, Note("after"));
    AddBuff(*asset, 0.0, 1.0, effect);
    auto handler = Play(Config(asset));
    Tick();
    EXPECT_TRUE(handler->finished()) << c.what;
    EXPECT_EQ(run.fired.count("after"), 0u) << c.what;
    EXPECT_FALSE(HoldsEffect(effect)) << c.what;
    EXPECT_EQ(timeline()->currentBehavior() != nullptr, c.replaced) << c.what;
    // In the replacing row the new behaviour is still playing, and it must not run on into
    // whatever follows.
    timeline()->StopCurrentBehavior(P::Die);
  }
}

// The interval of 0.001 s fits more than thirty times into one tick, so a loop that does not look
// again at whether its behaviour still runs would count far beyond 1. The second tick shows that
// nothing is carried over either.
TEST_F(TimeLineBehaviorTest, ARepeatingActionThatEndsItsBehaviourRepeatsNoMore) {
  auto asset = Asset(1.0);
  auto clip = AddBuff(*asset, 0.0, 1.0, EmptyEffect());
  int runs = 0;
  // An interval far below a tick would run many times in one step.
  clip->circleTimeActions.push_back({FloatValueSelector{0.001f, {}}, Calls([&](InvokeContext&) {
                                       ++runs;
                                       timeline()->StopCurrentBehavior(P::Normal);
                                     })});
  auto handler = Play(Config(asset));
  Tick();
  Tick();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(handler->finished());
}

// A nested start: the Passive request stops the first behaviour, whose end event starts another
// before the request has taken its place. That one must be stopped as well, or two behaviours
// would claim the agent.
TEST_F(TimeLineBehaviorTest, ABehaviourStartedByAnEndingOneIsStoppedTooBeforeTheNewOnePlays) {
  auto first = Play(Config(Asset(1.0, "first")));
  TimeLineBehavior::HandlerPtr restarted;
  first->OnFinishEvent.Add(fw::Delegate<void(bool)>::Keyed(
      {&restarted, 0}, [&](bool) { restarted = Play(Config(Asset(1.0, "restarted"))); }));
  auto reaction = Play(Config(Asset(1.0, "reaction")), Arg(P::Passive));
  // Non-null shows that the start from inside the end event was accepted, so its finished state
  // below comes from being stopped and not from being refused.
  ASSERT_NE(restarted, nullptr);
  EXPECT_TRUE(restarted->finished());
  EXPECT_EQ(timeline()->currentBehavior(), reaction);
}

// The span is half open: the effect is there at 0.5 and gone at 1.0. It is held on ticks 16
// (0.53328 s) to 30 (0.9999 s), which makes 15.
TEST_F(TimeLineBehaviorTest, AClipEffectIsHeldExactlyOverItsSpan) {
  auto asset = Asset(2.0);
  const auto effect = EmptyEffect();
  AddBuff(*asset, 0.5, 1.0, effect);
  auto handler = Play(Config(asset));
  int heldTicks = 0;
  // 70 is merely a bound; the 2 s timeline ends on tick 61 and the loop leaves there.
  for (int i = 0; i < 70; ++i) {
    Tick();
    if (handler->finished()) break;
    const float t = std::min(handler->currentTime(), 2.0f);
    EXPECT_EQ(HoldsEffect(effect), 0.5f <= t && t < 1.0f) << "at " << t;
    heldTicks += HoldsEffect(effect) ? 1 : 0;
  }
  EXPECT_EQ(heldTicks, 15);
  EXPECT_FALSE(HoldsEffect(effect));
}

// Pins down that the repeating actions of one clip draw on a single sum of elapsed time, so adding
// an action changes when its neighbours run.
TEST_F(TimeLineBehaviorTest, RepeatingActionsOfIntervalsOneAndTwoShareOneAccumulator) {
  auto asset = Asset(3.0);
  auto clip = AddBuff(*asset, 0.0, 3.0, EmptyEffect());
  std::vector<float> everyOne;
  std::vector<float> everyTwo;
  clip->circleTimeActions.push_back({FloatValueSelector{1.0f, {}}, Calls([&](InvokeContext&) {
                                       everyOne.push_back(timeline()->currentBehavior()->currentTime());
                                     })});
  clip->circleTimeActions.push_back({FloatValueSelector{2.0f, {}}, Calls([&](InvokeContext&) {
                                       everyTwo.push_back(timeline()->currentBehavior()->currentTime());
                                     })});
  auto handler = Play(Config(asset, W::Hold));
  for (int i = 0; i < 90; ++i) Tick();
  // Each step adds its time twice, and the interval-1 action drains the shared
  // sum before it ever reaches 2: separate sums would give 3 and 1 runs.
  ASSERT_EQ(everyOne.size(), 5u);
  // Two additions of 0.03333 a tick pass 1 with the 31st addition, on tick 16, when about 0.5 s
  // have been played; the tolerance is a little over one tick. Over 90 ticks the sum comes to
  // 5.9994, just short of a sixth run.
  EXPECT_NEAR(everyOne.front(), 0.5f, 0.034f);
  EXPECT_TRUE(everyTwo.empty());
}

TEST_F(TimeLineBehaviorTest, AMotionClipMovesTheAgentItsDistanceOverItsSpan) {
  struct Case {
    float distance;
    float speed;
    float moved;
  };
  // Distance 3 over 0.5 s is 6 per second of scaled time; without a distance the
  // speed holds. Positions keep 3 decimals, so each step of 0.06666 lands at 0.067.
  const Case cases[] = {{3.0f, 0.0f, 3.0f}, {0.0f, 2.0f, 1.005f}, {0.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    // The agent is shared by the cases, and each one measures from the origin.
    agent->SetPosition({0.0f, 0.0f});
    auto asset = Asset(1.0);
    auto clip = std::make_shared<MotionClip>();
    clip->direction.selector = std::make_shared<HostForwardDirectionSelector>();
    clip->distance.value = c.distance;
    clip->speed.value = c.speed;
    asset->CreateTrack<AgentMotionTrack>("运动")->clips.push_back({0.25, 0.75, clip});
    auto handler = Play(Config(asset));
    agent->movementControl()->selfMove = true;
    // Seven ticks bring the clock to 0.23331, the last tick before the clip begins, so the agent
    // must not have moved yet.
    for (int i = 0; i < 7; ++i) Tick();
    EXPECT_EQ(agent->position().x, 0.0f);
    for (int i = 0; i < 30; ++i) Tick();
    EXPECT_NEAR(agent->position().x, c.moved, 0.0001f) << c.distance << " " << c.speed;
    EXPECT_EQ(agent->position().y, 0.0f);
    EXPECT_TRUE(handler->finished());
    // A velocity left over here would keep carrying the agent after its timeline has ended.
    EXPECT_EQ(agent->movementControl()->additionMotionVelocity().x, 0.0f);
  }
}

// Adds an animation table to the fixture so that behaviours can be asked for by action type
// instead of by config.
class AnimationChoiceTest : public TimeLineBehaviorTest {
 protected:
  // The pointer is shared, so entries a test adds later through Entry are seen without assigning
  // it again.
  AnimationChoiceTest() { character->animationConfig = animations; }
  // An empty clip list still adds an entry for the type, and that is a different case from a type
  // with no entry: the first is logged, the second is silent.
  void Entry(AnimationActionType type, std::vector<std::pair<std::string, float>> clips) {
    AgentAnimationConfig::AnimationActionIndexConfig entry;
    entry.type = type;
    for (auto& [name, length] : clips) {
      AnimationActionConfig action;
      action.animation = std::make_shared<AnimationReference>();
      action.animation->animationName = name;
      action.animation->length = length;
      entry.actions.push_back(std::move(action));
    }
    animations->animations.push_back(std::move(entry));
  }
  // How many draws the world's generator (seed 7) has given, told by its next one.
  int DrawsSoFar() {
    // The probe is itself a draw. Its value is looked up in a second generator with the same seed,
    // and the position where it matches is the number of draws made before it; a later call
    // therefore counts this probe too. Both sides must use the same range, and a wide one makes a
    // chance match unlikely. No match in the first eight gives -1.
    const std::int32_t next = world->GetRandom(0, 1 << 30);
    SubtractiveRandom reference(7);
    for (int k = 0; k < 8; ++k) {
      if (reference.Next(0, 1 << 30) == next) return k;
    }
    return -1;
  }
  std::shared_ptr<AgentAnimationConfig> animations = std::make_shared<AgentAnimationConfig>();
};

// The number of draws matters because they come from the world's generator: one draw more or less
// would shift every random value after it.
TEST_F(AnimationChoiceTest, OneEntryDrawsNothingSeveralDrawOnceEvenWhenRefusedNoneLogs) {
  Entry(AnimationActionType::NormalHited, {{"hit", 0.4f}});
  Entry(AnimationActionType::KnockedDown, {{"down1", 1.0f}, {"down2", 1.2f}, {"down3", 0.8f}});
  Entry(AnimationActionType::Die, {});
  // A duration of 0 asks for the clip's own length, so the config made for it gets 0.4.
  auto hit = timeline()->DoBehavior(AnimationActionType::NormalHited, 0.0f, P::Passive, W::Hold, true);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->animation()->animation->animationName, "hit");
  EXPECT_EQ(hit->config()->duration, 0.4f);
  EXPECT_FALSE(hit->config()->timeline);
  EXPECT_TRUE(hit->noStopd());
  EXPECT_EQ(DrawsSoFar(), 0);

  // Occupies the agent at Die priority, so the Passive request below is refused although its
  // animation has already been drawn.
  Play(Config(Asset(1.0)), Arg(P::Die));
  EXPECT_EQ(timeline()->DoBehavior(AnimationActionType::KnockedDown, 2.0f, P::Passive, W::Hold, true), nullptr);
  EXPECT_EQ(DrawsSoFar(), 2);  // the refused choice and the probe before it

  platform::engine::LogCapture capture;
  // Asked for at Die, equal to what is running, so the null comes from the entry without clips and
  // not from the priority.
  EXPECT_EQ(timeline()->DoBehavior(AnimationActionType::Die, 0.0f, P::Die, W::Hold, true), nullptr);
  EXPECT_EQ(timeline()->DoBehavior(AnimationActionType::Walk, 0.0f, P::Die, W::Hold, true), nullptr);
  int logged = 0;
  for (const auto& entry : capture.Entries()) logged += entry.message == "DoBehavior animationConfig is nil Die Sword";
  EXPECT_EQ(logged, 1);
  EXPECT_EQ(capture.Entries().size(), 1u);  // a type without an entry is silent
}

// With no asset the 0.5 s clip length sets the end, on tick 16. Free movement is untouched by the
// Normal behaviour, while the Passive one locks it until it finishes.
TEST_F(AnimationChoiceTest, ABareAnimationEndsAfterItsLengthAndFreeMoveFollowsThePriority) {
  Entry(AnimationActionType::Stiff, {{"stiff", 0.5f}});
  auto stiff = timeline()->DoBehavior(AnimationActionType::Stiff, 0.0f, P::Normal, W::None, false);
  EXPECT_FALSE(agent->CheackFlagState(AgentFlagState::DisableFreeMove));
  Step(stiff, 20);
  EXPECT_EQ(run.endedAt, 16);
  auto passive = timeline()->DoBehavior(AnimationActionType::Stiff, 0.0f, P::Passive, W::None, false);
  EXPECT_TRUE(agent->CheackFlagState(AgentFlagState::DisableFreeMove));
  passive->Finish(true);
  EXPECT_FALSE(agent->CheackFlagState(AgentFlagState::DisableFreeMove));
}

TEST_F(AnimationChoiceTest, DeathPlaysItsAnimationAndTheDieRecordCarriesTheHandler) {
  Entry(AnimationActionType::Die, {{"die", 1.5f}});
  TimeLineBehavior::HandlerPtr told;
  world->worldEventManager().agentEvent.RegsiterLitsener<AgentDieEvent>(
      AgentEvent::Die,
      fw::Delegate<void(AgentEntity*, const AgentDieEvent&)>::Keyed(
          {&told, 0}, [&](AgentEntity*, const AgentDieEvent& died) { told = died.behavior; }),
      EventDispatcheType::Syn);
  // No tick follows, so the listener must be called within Die, and the animation must already be
  // playing by then for the record to carry its handler.
  agent->Die(nullptr);
  ASSERT_NE(told, nullptr);
  EXPECT_EQ(told, timeline()->currentBehavior());
  EXPECT_EQ(told->priority(), P::Die);
  EXPECT_EQ(told->config()->duration, 1.5f);
  EXPECT_EQ(Play(Config(Asset(1.0)), Arg(P::SpecialPassive)), nullptr);
}

// Covers two late uses of a handler: finishing one that was replaced must not end its successor,
// and finishing one whose agent is gone must do nothing.
TEST_F(TimeLineBehaviorTest, AHandlerKeptPastItsEndAndItsAgentIsHarmless) {
  auto asset = Asset(1.0);
  AddBuff(*asset, 0.0, 1.0, EmptyEffect());
  auto kept = Play(Config(asset));
  Tick();
  auto next = Play(Config(Asset(1.0)));
  kept->Finish(false);
  kept->Finish(true);
  EXPECT_EQ(timeline()->currentBehavior(), next);
  EXPECT_TRUE(kept->finished());
  agent->DisposeEntity();
  next->Finish(true);
  next->Finish(false);
  // Disposing of the agent detaches the handler without ending it, so finished() stays false; a
  // null timeLineBehavior() is what tells that it no longer plays.
  EXPECT_FALSE(next->finished());
  EXPECT_EQ(next->timeLineBehavior(), nullptr);
}

// The charging clip is half open as well: ticks 1 to 15 lie below 0.5 and count, and tick 16 is
// already in the second clip. The loop stops at 30 ticks, one before the timeline ends.
TEST_F(TimeLineBehaviorTest, ChargingIsMarkedWhileInsideAChargingClip) {
  auto asset = Asset(1.0);
  AddAnimation(*asset, 0.0, 0.5, "charge", true);
  AddAnimation(*asset, 0.5, 1.0, "swing", false);
  auto handler = Play(Config(asset));
  int charging = 0;
  for (int i = 0; i < 30; ++i) {
    Tick();
    charging += handler->isCharging() ? 1 : 0;
    EXPECT_EQ(handler->isCharging(), handler->currentTime() < 0.5f);
  }
  EXPECT_EQ(charging, 15);
}

// --- the view ---

class TimelineViewTest : public TimeLineBehaviorTest {
 protected:
  // Replaces world, agents and agent, so pointers taken from the former world must not be used
  // after this call. The view is registered in both modes; a headless world differs by noRepresent
  // alone, which is why an empty call list proves something.
  void UseWorld(bool withView) {
    registration.Show(&view);
    CreateWorldArg arg;
    arg.randomSeed = 7;
    arg.noRepresent = !withView;
    world = GameWorld::CreateAndActiveWorld(arg);
    world->StartWorld();
    agents = world->agentManager();
    agent = Make();
    Join();
    // Drops what creating and joining the agent may have recorded, so that a test sees its own
    // calls alone.
    view.calls.clear();
  }
  // Declared before registration, so it is destroyed after it and is still alive while the
  // registration is undone.
  RecordingTimelineView view;
  ScopedView registration;
};

// The expected list also fixes the order: a sound signal is passed on before that tick's OnUpdate,
// and the old behaviour is finished before the new animation is shown.
TEST_F(TimelineViewTest, TheViewSeesEachCallAndAHeadlessWorldNone) {
  for (const bool withView : {true, false}) {
    UseWorld(withView);
    auto animations = std::make_shared<AgentAnimationConfig>();
    AgentAnimationConfig::AnimationActionIndexConfig entry;
    entry.type = AnimationActionType::NormalHited;
    entry.actions.emplace_back();
    entry.actions.back().animation = std::make_shared<AnimationReference>();
    entry.actions.back().animation->animationName = "hit";
    entry.actions.back().animation->length = 1.0f;
    entry.actions.back().audio = "hitSound";
    animations->animations.push_back(entry);
    agent->currentAgentAnimationConfig = animations;
    auto asset = Asset(1.0, "Slash");
    auto sounds = asset->CreateTrack<WwiseEventTrack>("Sound");
    auto swoosh = std::make_shared<WweiseEventSignal>();
    swoosh->time(0.0);
    swoosh->eventName = "swoosh";
    sounds->AddMarker(swoosh);
    // Has no event name and must reach the view as no call at all, so the expected list holds a
    // single PostAudioEvent.
    auto silent = std::make_shared<WweiseEventSignal>();
    silent->time(0.0);
    sounds->AddMarker(silent);
    Play(Config(asset), Arg(P::Normal, 2.0f));
    Tick();
    // Passive displaces the Normal timeline that is still playing, and this is what yields
    // FinishCurrent ahead of the animation call.
    timeline()->DoBehavior(AnimationActionType::NormalHited, 0.0f, P::Passive, W::Loop, false);
    const std::vector<std::string> expected = {
        "DoTimeline Slash 2", "PostAudioEvent swoosh", "OnUpdate 0.03333", "FinishCurrent",
        "DoAnimation hit 1 1",  "PostEvent hitSound",
    };
    EXPECT_EQ(view.calls, withView ? expected : std::vector<std::string>{}) << withView;
  }
}

// A headless world skips the steps in which nothing is due, and the passes of
// a timeline that would only count time; a world with a view walks every step
// of every pass. Both must fire the same signals on the same ticks, mark
// charging, count time and clear an added motion alike, over random timelines
// with signals at equal times, on tick boundaries and at the length, every
// wrap mode, speeds (negative too), a tick interval changed mid-play, a signal
// that stops its behaviour, an end from outside, updates stopped for a while
// and a motion pushed in from outside.
TEST_F(TimelineViewTest, SkippedQuietStepsAndPassesFireChargeAndCountAsWalkedSteps) {
  // The engine is used directly, with a remainder, because its sequence is fixed by the standard
  // while the library's distributions may differ; a failing round number thus means the same round
  // everywhere.
  std::mt19937 draw(31);
  const auto pick = [&](int n) { return static_cast<int>(draw() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 60; ++round) {
    const double length = 0.1 * (1 + pick(12));
    std::vector<double> times;
    for (int i = 0, n = pick(6); i < n; ++i) {
      switch (pick(4)) {
        // Reaches up to 39 × 0.03333 = 1.29987, so such a signal can also lie past the length,
        // which is at most 1.2.
        case 0: times.push_back(0.03333 * pick(40)); break;
        case 1: times.push_back(length); break;
        case 2: times.push_back(times.empty() ? 0.0 : times.back()); break;
        default: times.push_back(length * pick(1000) / 1000.0);
      }
    }
    // Takes the wrap modes to be the values 0 to 2; one added with a higher value would not be
    // drawn here.
    const W wrap = static_cast<W>(pick(3));
    const float loopCount = static_cast<float>(pick(3));
    // Added to 1, these give rates of 1, 1.5, 2, 0.5 and -0.5, so the last alone runs the clock
    // backwards.
    const float speed = std::array<float, 5>{0.0f, 0.5f, 1.0f, -0.5f, -1.5f}[static_cast<std::size_t>(pick(5))];
    // There are at most five signals, so a draw of 5 to 7 names none of them and the round has no
    // stopping signal.
    const int stopper = pick(8);
    const std::array<double, 4> clip = {0.1 * pick(5), 0.1 * pick(15), 0.03333 * pick(30), 0.03333 * pick(30)};
    // Ticks are counted from 1, so 0 means that the interval is not changed; endAt, stopFrom and
    // pushAt use 0 in the same way.
    const int changeAt = pick(60);
    const bool secondCharges = pick(2) == 0;
    const float argDuration = pick(3) == 0 ? 1.2f : 0.0f;
    const int endAt = pick(3) == 0 ? 1 + pick(90) : 0;
    const bool endFinishes = pick(2) == 0;
    const int stopFrom = pick(3) == 0 ? 1 + pick(80) : 0;
    // When stopFrom is 0 this is still a tick from 1 to 15, so RemoveSpecialUpdateLayer is then
    // called for a layer that was not added.
    const int stopTo = stopFrom + 1 + pick(15);
    const bool noStop = pick(2) == 0;
    const int pushAt = pick(3) == 0 ? 1 + pick(90) : 0;
    std::string logs[2];
    // Everything random in the round has been drawn above. A draw inside this loop would give the
    // two worlds different scripts.
    for (const bool withView : {true, false}) {
      UseWorld(withView);
      // The one entity put in the special update layer, so that while the layer stands the agent
      // under test gets no updates.
      AgentEntity* bystander = Make();
      Join();
      EntityMovementControl* motion = agent->movementControl();
      std::string& log = logs[withView ? 0 : 1];
      auto asset = Asset(length);
      for (std::size_t i = 0; i < times.size(); ++i) {
        AddSignal(*asset, times[i], Calls([this, i, stopper, &log](InvokeContext&) {
                    log += fw::Format(" s{0}", i);
                    // Logged before the stop, so the stopping signal itself shows in both logs.
                    if (static_cast<int>(i) == stopper) timeline()->StopCurrentBehavior(P::Die);
                  }), i % 3 == 1);
      }
      AddAnimation(*asset, std::min(clip[0], clip[1]), std::max(clip[0], clip[1]), "charge", true);
      AddAnimation(*asset, std::min(clip[2], clip[3]), std::max(clip[2], clip[3]), "hold", secondCharges);
      TimeLineArg arg = Arg(P::Normal, argDuration);
      arg.speed = speed;
      arg.noStop = noStop;
      auto handler = Play(Config(asset, wrap, loopCount), arg);
      ASSERT_NE(handler, nullptr);
      // Hides the fixture's own tick, which Step does not advance here; an action made by Note
      // would file under the wrong number.
      for (int tick = 1; tick <= 90; ++tick) {
        if (tick == changeAt) world->gameTime().tickInterval *= 0.5f;
        if (tick == stopFrom) {
          world->entityManager()->AddSpecialUpdateLayer(1);
          world->entityManager()->AddSpecialUpdateEntity(bystander, 1);
        }
        if (tick == stopTo) world->entityManager()->RemoveSpecialUpdateLayer(1);
        if (tick == pushAt) motion->SetAdditionMotionVelocity(float2(1.0f, 0.0f));
        Tick();
        if (tick == endAt && endFinishes) timeline()->FinishCurrentBehavior();
        if (tick == endAt && !endFinishes) timeline()->StopCurrentBehavior(P::Die);
        // Written on every tick, even after the end, so a world that counts on too long or stops
        // too soon differs at that very tick.
        log += fw::Format(" | {0} {1} {2} {3} {4}", tick, handler->currentTime(), handler->isCharging(),
                          handler->finished(), motion->additionMotionVelocity().x);
      }
    }
    EXPECT_EQ(logs[0], logs[1]) << "round " << round;
  }
}

// The pass calls a timeline only while it has a behaviour or a view: each
// kind of wake must bring it back on the tick it would have acted on had it
// been called all along.
TEST_F(TimelineViewTest, AnIdleTimelineActsOnTheSameTickAfterAStartOrALateView) {
  UseWorld(true);
  // The world was created to be shown, but from here on no view is present, so both timelines can
  // go idle.
  registration.Show(nullptr);
  AgentEntity* first = agent;
  AgentEntity* second = Make();
  Join();
  std::vector<std::string> fired;
  const auto noting = [&](std::string name, AgentEntity* starts) {
    // So short that it ends on its fourth tick, well within the six ticks run after each start,
    // and the agent is idle again before the next one.
    auto asset = Asset(0.1);
    AddSignal(*asset, 0.0, Calls([&fired, name, starts, this](InvokeContext&) {
                fired.push_back(fw::Format("{0}@{1}", name, world->worldTick));
                if (starts == nullptr) return;
                auto next = Asset(0.1);
                AddSignal(*next, 0.0, Calls([&fired, name, this](InvokeContext&) {
                            fired.push_back(fw::Format("{0}'s@{1}", name, world->worldTick));
                          }));
                starts->timeLineBehavior()->DoBehavior(Arg(), Config(next), starts->agentContext());
              }));
    return Config(asset);
  };
  for (int i = 0; i < 3; ++i) Tick();
  // From outside the pass; then by the first agent's signal for the second,
  // whose pass comes later in the same tick, and the other way round.
  first->timeLineBehavior()->DoBehavior(Arg(), noting("first", second), first->agentContext());
  for (int i = 0; i < 6; ++i) Tick();
  second->timeLineBehavior()->DoBehavior(Arg(), noting("second", first), second->agentContext());
  for (int i = 0; i < 6; ++i) Tick();
  // The first agent is updated before the second. Its signal on tick 3 wakes the second in time
  // for that same tick, while on tick 9 the first has already had its turn and acts on tick 10.
  EXPECT_EQ(fired, (std::vector<std::string>{"first@3", "first's@3", "second@9", "second's@10"}));
  registration.Show(&view);
  view.calls.clear();
  Tick();
  // One call for each agent: showing a view must wake both idle timelines by the next tick.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"OnUpdate 0.03333", "OnUpdate 0.03333"}));
}

// Compares bits because -0.0f == 0.0f holds: a clearing step that first asks whether the velocity
// differs from zero would leave the minus sign in place, and a plain comparison would not notice.
TEST_F(TimeLineBehaviorTest, APlayingTimelineClearsAMotionLeftOnTheControlAndAMinusZero) {
  EntityMovementControl* control = agent->movementControl();
  Play(Config(Asset(1.0)));
  for (const float2 left : {float2(0.5f, 0.0f), float2(-0.0f, 0.0f), float2(0.0f, -0.0f)}) {
    control->SetAdditionMotionVelocity(left);
    Tick();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(control->additionMotionVelocity().x), 0u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(control->additionMotionVelocity().y), 0u);
  }
}

// --- tracks ---

TEST_F(TimeLineBehaviorTest, AMissingActionTrackIsCreatedOnceInTheSharedAssetAndReadOnce) {
  auto asset = Asset(1.0);
  auto first = Config(asset);
  auto second = Config(asset);
  // This read already adds the missing track to the asset; the second config must find that one
  // and not add its own.
  EXPECT_TRUE(first->GetActionSignals().empty());
  ASSERT_EQ(asset->rootTracks().size(), 1u);
  EXPECT_EQ(asset->rootTracks().front()->name, "行为");
  EXPECT_TRUE(second->GetActionSignals().empty());
  EXPECT_EQ(asset->rootTracks().size(), 1u);
  AddSignal(*asset, 0.2, RunableActionList{});
  EXPECT_TRUE(first->GetActionSignals().empty());  // kept from the first reading
  EXPECT_EQ(Config(asset)->GetActionSignals().size(), 1u);
  // Called for what they leave in the asset: the buff and motion readers add their missing tracks,
  // while the animation reader adds none.
  first->GetBuffConfigs();
  first->GetMotionConfigs();
  first->GetAnimationsActions();
  std::vector<std::string> names;
  for (const auto& track : asset->rootTracks()) names.push_back(track->name);
  EXPECT_EQ(names, (std::vector<std::string>{"行为", "Buff", "运动"}));
  EXPECT_TRUE(Config(nullptr)->GetActionSignals().empty());
}

// Clips that do not count are left out without an error: a BuffClip on the motion track and an
// animation without a name.
TEST_F(TimeLineBehaviorTest, MutedBuffAndMotionTracksReadEmptyAndOnlyTheirOwnClipKindsCount) {
  auto asset = Asset(1.0);
  AddBuff(*asset, 0.0, 0.5, EmptyEffect());
  auto* motions = asset->CreateTrack<AgentMotionTrack>("运动");
  motions->clips.push_back({0.0, 0.5, std::make_shared<MotionClip>()});
  motions->clips.push_back({0.5, 1.0, std::make_shared<BuffClip>()});
  AddAnimation(*asset, 0.0, 0.5, "", false);
  AddAnimation(*asset, 0.25, 0.75, "swing", true);
  auto config = Config(asset);
  ASSERT_EQ(config->GetBuffConfigs().size(), 1u);
  EXPECT_EQ(config->GetBuffConfigs()[0].endTime, 0.5f);
  EXPECT_EQ(config->GetMotionConfigs().size(), 1u);
  ASSERT_EQ(config->GetAnimationsActions().size(), 1u);
  EXPECT_EQ(config->GetAnimationsActions()[0].animation, "swing");
  EXPECT_TRUE(config->GetAnimationsActions()[0].isCharging);
  asset->GetFirstRootTrack<AgentBuffTrack>()->muted = true;
  motions->muted = true;
  // A new config is needed, since the first one holds on to what it read before the tracks were
  // muted.
  auto muted = Config(asset);
  EXPECT_TRUE(muted->GetBuffConfigs().empty());
  EXPECT_TRUE(muted->GetMotionConfigs().empty());
}

// A marker stays with the first track that takes it; adding it to a second does not move it.
TEST_F(TimeLineBehaviorTest, MarkersClampTheirTimeTakeOneParentAndAreFoundByName) {
  RunableActionTrack first;
  RunableActionTrack second;
  auto marker = std::make_shared<TimeLineMarker>();
  marker->name = "hit";
  marker->time(-1.0);
  EXPECT_EQ(marker->time(), 0.0);
  first.AddMarker(std::make_shared<RunableActionSignal>());
  first.AddMarker(marker);
  second.AddMarker(marker);
  EXPECT_EQ(marker->parent(), &first);
  // The unnamed signal added earlier is passed over, so the search goes by name and not by
  // position.
  EXPECT_EQ(TimelineConfig::FindSignalEmitter(&first, "hit"), marker.get());
  EXPECT_EQ(TimelineConfig::FindSignalEmitter(&first, "miss"), nullptr);
  EXPECT_EQ(TimelineConfig::FindSignalEmitter(nullptr, "hit"), nullptr);
}

// Each start makes its handler in the block the last ended one left, once
// nothing holds that one: the new handler starts exactly as a first one does.
TEST_F(TimeLineBehaviorTest, AHandlerStartedInAnEndedOnesPlaceStartsAsNew) {
  auto charged = Asset(1.0);
  AddAnimation(*charged, 0.0, 1.0, "charge", true);
  AddSignal(*charged, 0.0, Calls([](InvokeContext& context) { context.SetValue("mark", GameDataValue(3.0f)); }));
  InvokeContext releasing(agent);
  releasing.SetData(ReleaseAbilityContext{});
  TimeLineArg fast = Arg(P::Passive, 0.0f, false);
  fast.speed = 1.0f;
  fast.noStop = true;
  // Chosen to leave a mark on as much of the handler as possible: priority, speed, the noStop
  // setting, context data and, after stepping, loop count, charging and a context value.
  auto first = timeline()->DoBehavior(fast, Config(charged, W::Loop, 3.0f), releasing);
  ASSERT_NE(first, nullptr);
  first->OnFinishEvent.Add(fw::Delegate<void(bool)>::Keyed({this, 1}, [](bool) {}));
  // At speed 2 a tick is 0.06666 s, so 40 ticks make 2.67 s: two wraps, and still short of the
  // third that would end it. The asserts below make sure the handler really is marked before its
  // block is used again.
  Step(first, 40);
  ASSERT_EQ(first->loopCount(), 2);
  ASSERT_TRUE(first->isCharging());
  // Kept just to compare addresses; the object is gone after the reset and must not be read
  // through it.
  const void* block = first.get();
  timeline()->FinishCurrentBehavior();
  // Gives up the test's own hold. While any holder remains, the next handler cannot be made in
  // this block.
  first.reset();

  run = {};
  auto plain = Asset(1.0);
  AddSignal(*plain, 0.5, Note("half"));
  const auto config = Config(plain);
  const auto second = Play(config);
  ASSERT_NE(second, nullptr);
  // Without pooling the allocator may return any address, but the checks on the fresh state hold
  // either way.
  if (fw::detail::PoolingEnabled()) {
    EXPECT_EQ(second.get(), block);
  }
  EXPECT_EQ(second->priority(), P::Normal);
  EXPECT_EQ(second->currentTime(), 0.0f);
  EXPECT_EQ(second->loopCount(), 0);
  EXPECT_EQ(second->speed(), 1.0f);
  EXPECT_EQ(second->config(), config);
  EXPECT_FALSE(second->finished());
  EXPECT_FALSE(second->isCharging());
  EXPECT_FALSE(second->noStopd());
  EXPECT_FALSE(second->animation().has_value());
  EXPECT_FALSE(second->OnFinishEvent.HasHandlers());
  EXPECT_TRUE(second->context().GetValue("mark").IsNull());
  ReleaseAbilityContext release;
  EXPECT_FALSE(second->context().GetData(release));
  const Run played = Step(second, 40);
  // The same ticks as for a first handler: 0.5 is passed on tick 16 and the length on 31.
  EXPECT_EQ(played.fired.at("half"), std::vector<int>{16});
  EXPECT_EQ(played.endedAt, 31);
}

// The quiet walk's short form against the frame-by-frame one, bit for bit,
// over random spans and clocks with the awkward values mixed in: signed
// zeros, infinities, NaN, tiny and negative frames, bounds on the clock.
TEST(TimeLineQuietWalkTest, ShortWalkMatchesPlainWalk) {
  // The seed fixes the engine, but the distributions belong to the standard library, so the index
  // in a failure message is repeatable only with the same library.
  std::mt19937 rng(20261228);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::array<float, 9> odd = {0.0f, -0.0f, inf, -inf, nan, 1e-30f, -0.033f, 1e30f, 0.5f};
  std::uniform_real_distribution<float> span(0.0f, 3.0f);
  std::uniform_int_distribution<int> pick(0, 15);
  // Gives an odd value in about one case of seven (9/16 × 4/16), the base itself in one of
  // sixteen, and otherwise a number from 0 to 3. With the clock as base, that puts a bound exactly
  // on it.
  const auto draw = [&](float base) {
    const int k = pick(rng);
    if (k < static_cast<int>(odd.size()) && pick(rng) < 4) return odd[static_cast<std::size_t>(k)];
    if (k == 12) return base;
    return span(rng);
  };
  // Floats are compared by their bits, since == would take the two zeros for equal and would fail
  // on two identical NaNs.
  const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
  for (int i = 0; i < 5000; ++i) {
    timeline_walk::WalkIn in;
    in.timeline = pick(rng) < 13;
    in.endsAtLength = pick(rng) < 12;
    // Drawn before the fields below, which use it as their base.
    in.time = draw(0.0f);
    // In three of four cases held at or below the clock by min; the rest may start beyond it, so
    // the short walk has to agree there too.
    in.from = pick(rng) < 12 ? std::min(in.time, draw(in.time)) : draw(in.time);
    in.duration = draw(in.time);
    in.signalsTo = draw(in.time);
    in.clipsTo = draw(in.time);
    in.left = pick(rng) < 10 ? (pick(rng) < 8 ? 0.0f : -0.0f) : draw(in.time);
    in.finishedOneLoop = pick(rng) < 3;
    // Ordinary frames lie between 0.001 and 0.151 s; in three of sixteen cases the frame may also
    // be zero, negative, infinite or NaN.
    const float dt = pick(rng) < 13 ? 0.001f + span(rng) * 0.05f : draw(0.0f);
    // Mostly 64, otherwise 0 to 15, so a limit of zero is covered too.
    const std::uint32_t most = pick(rng) < 14 ? 64u : static_cast<std::uint32_t>(pick(rng));
    const timeline_walk::WalkOut plain = timeline_walk::WalkPlain(in, dt, most);
    const timeline_walk::WalkOut fast = timeline_walk::Walk(in, dt, most);
    ASSERT_EQ(fast.frames, plain.frames) << i;
    ASSERT_EQ(bits(fast.time), bits(plain.time)) << i;
    ASSERT_EQ(bits(fast.left), bits(plain.left)) << i;
    ASSERT_EQ(fast.finishedOneLoop, plain.finishedOneLoop) << i;
  }
}

}  // namespace
}  // namespace GameLogic::test
