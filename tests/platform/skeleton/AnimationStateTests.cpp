// Skeletons in our JSON form with bone positions and animations, and the
// animation state's tracks: set, queued after a delay, completed per pass.
#include "platform/skeleton/AnimationState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonJson.h"

namespace platform::skeleton {
namespace {

// Bone positions are relative to the parent, so the chain root, flag, tip adds up to x 1 + 0 +
// 0.25 = 1.25 and y 0 + 1.5 + 0.5 = 2. Several tests below depend on these sums and on the
// durations 0.5, 1 and 0.
constexpr const char* kMarker = R"({"bones": [{"name": "root", "x": 1},
    {"name": "flag", "parent": "root", "x": 0, "y": 1.5}, {"name": "tip", "parent": "flag", "x": 0.25, "y": 0.5}],
  "animations": [{"name": "born", "duration": 0.5}, {"name": "loop", "duration": 1}, {"name": "still", "duration": 0}]})";

std::shared_ptr<SkeletonData> Marker() {
  return SkeletonJson::Read("marker.json", kMarker, [](const std::string&) { return nullptr; });
}

TEST(SkeletonJsonAnimations, BonesStandAtTheirSetupPointsAndAnimationsHaveDurations) {
  auto data = Marker();
  ASSERT_EQ(data->animations.size(), 3u);
  EXPECT_EQ(data->FindAnimation("loop")->duration, 1.0f);
  // An unknown name gives null rather than an error, for animations as for bones below.
  EXPECT_EQ(data->FindAnimation("none"), nullptr);
  Skeleton skeleton(data);
  const Bone* tip = skeleton.FindBone("tip");
  ASSERT_NE(tip, nullptr);
  // The world position is read straight after construction, so the skeleton must place its bones
  // without any animation step. The values are exact in binary, which allows plain equality.
  EXPECT_EQ(tip->worldX, 1.25f);
  EXPECT_EQ(tip->worldY, 2.0f);
  EXPECT_EQ(skeleton.FindBone("none"), nullptr);
}

TEST(SkeletonJsonAnimations, BadBonesAndAnimationsAreRefusedNamingThePath) {
  // Each case breaks one rule: a number given as a string, a value too large for a float, a
  // missing name, a negative duration, a repeated name, a list that is an object, and an element
  // that is not an object.
  struct Case {
    const char* text;
    const char* path;
  } cases[] = {
      {R"({"bones": [{"name": "b", "x": "1"}]})", "/bones/0/x"},
      {R"({"bones": [{"name": "b", "y": 1e300}]})", "/bones/0/y"},
      {R"({"animations": [{"duration": 1}]})", "/animations/0/name"},
      {R"({"animations": [{"name": "a", "duration": -1}]})", "/animations/0/duration"},
      {R"({"animations": [{"name": "a"}, {"name": "a"}]})", "/animations/1/name"},
      {R"({"animations": {"name": "a"}})", "/animations"},
      {R"({"animations": [3]})", "/animations/0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      SkeletonJson::Read("fx.json", c.text, [](const std::string&) { return nullptr; });
      // Reached only if Read did not throw. It records a failure without leaving the loop, so the
      // remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const SkeletonDataError& e) {
      // rfind with position 0 matches only at the start of the message, so this is a prefix test.
      // The colon after the path matters: without it, "/animations" would also accept an error
      // reported for "/animations/0".
      EXPECT_EQ(std::string(e.what()).rfind(std::string("fx.json: ") + c.path + ":", 0), 0u) << e.what();
    }
  }
}

TEST(AnimationState, AnEntryCompletesOncePerPassAndALoopKeepsGoing) {
  AnimationState state(Marker());
  // An unknown animation and a negative track are both answered with null, so callers have to
  // check the result before using the entry.
  EXPECT_EQ(state.SetAnimation(0, "none", false), nullptr);
  EXPECT_EQ(state.SetAnimation(-1, "loop", false), nullptr);
  TrackEntry* born = state.SetAnimation(0, "born", false);
  int bornDone = 0;
  born->Complete.push_back([&](TrackEntry&) { ++bornDone; });
  state.Update(0.3f);
  EXPECT_FALSE(born->IsComplete());
  // The time goes from 0.3 to 0.6 and passes the end at 0.5, which fires the callback. The next
  // step to 0.9 must not fire it again.
  state.Update(0.3f);
  state.Update(0.3f);
  EXPECT_EQ(bornDone, 1) << "a one-shot completes once and stays current";
  EXPECT_EQ(state.GetCurrent(0), born);

  TrackEntry* loop = state.SetAnimation(0, "loop", true);
  int passes = 0;
  loop->Complete.push_back([&](TrackEntry&) { ++passes; });
  // One large step crosses the ends at 1.0 and 2.0, so the callback runs twice within a single
  // update. The track time is not wrapped back into the loop: it keeps the full 2.5.
  state.Update(2.5f);
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(loop->trackTime, 2.5f);
}

TEST(AnimationState, AQueuedEntryStartsAfterItsDelayAndEndsTheOneBefore) {
  AnimationState state(Marker());
  TrackEntry* born = state.SetAnimation(0, "born", false);
  std::vector<std::string> ended;
  born->End.push_back([&](TrackEntry& e) { ended.push_back(e.animation().name); });
  TrackEntry* loop = state.AddAnimation(0, "loop", true, 0.0f);
  EXPECT_EQ(loop->delay, 0.5f) << "a delay of 0 waits out the entry before it";
  state.Update(0.4f);
  EXPECT_EQ(state.GetCurrent(0), born);
  // The track reaches 0.6, which is 0.1 past the delay of 0.5. That excess is carried into the new
  // entry, so a queued animation does not lose time to the frame length. The comparison is
  // approximate because 0.4 and 0.2 are not exact floats.
  state.Update(0.2f);
  ASSERT_EQ(state.GetCurrent(0), loop);
  EXPECT_NEAR(loop->trackTime, 0.1f, 1e-6f);
  EXPECT_EQ(ended, std::vector<std::string>{"born"});

  AnimationState idle(Marker());
  TrackEntry* later = idle.AddAnimation(1, "loop", true, 0.25f);
  // With nothing playing on track 1 the delay counts from the moment of queueing: 0.2 is still
  // short of 0.25, and the next 0.1 leaves 0.05 to play. Track 0 stays empty throughout, as tracks
  // are independent.
  idle.Update(0.2f);
  EXPECT_EQ(later->trackTime, 0.0f) << "an empty track's entry waits its delay first";
  idle.Update(0.1f);
  EXPECT_NEAR(later->trackTime, 0.05f, 1e-6f);
  EXPECT_EQ(idle.GetCurrent(0), nullptr);
}

TEST(AnimationState, ACompletionMayReplaceItsOwnEntry) {
  AnimationState state(Marker());
  TrackEntry* born = state.SetAnimation(0, "born", false);
  // The callback replaces the entry that is being stepped, so the update must cope with its track
  // changing under it.
  born->Complete.push_back([&](TrackEntry&) { state.SetAnimation(0, "loop", true); });
  state.Update(0.6f);
  ASSERT_NE(state.GetCurrent(0), nullptr);
  EXPECT_EQ(state.GetCurrent(0)->animation().name, "loop");
  // The new loop starts at exactly 0: the 0.1 by which the old entry overran its end is not passed
  // on, unlike with a queued entry.
  EXPECT_EQ(state.Report(), "tracks 0:loop 0.0000/1.0000 loop");
}

TEST(AnimationState, AnEndedEntryIsPlayedAgainFreshOnceItsCallbacksRan) {
  AnimationState state(Marker());
  TrackEntry* born = state.SetAnimation(0, "born", false);
  // This callback does nothing when called; it gives the reused entry something that has to be
  // cleared, which the check on Complete below relies on.
  born->Complete.push_back([](TrackEntry&) {});
  bool endedFirst = false;
  born->End.push_back([&](TrackEntry& ended) {
    endedFirst = true;
    // Ending, it is not yet anyone else's.
    EXPECT_NE(state.GetCurrent(0), &ended);
  });
  state.Update(0.2f);
  // End callbacks run inside this call, before it returns. The old entry is still in use while
  // they run, so the new one has to be a different object.
  TrackEntry* loop = state.SetAnimation(0, "loop", true);
  EXPECT_TRUE(endedFirst);
  EXPECT_NE(loop, born);
  TrackEntry* still = state.AddAnimation(0, "still", false, 0.5f);
  // Entries are recycled, so a pointer kept after the entry ended may later refer to another
  // animation. Anything left over from the first use, such as its time of 0.2 or its callbacks,
  // would leak into the second.
  ASSERT_EQ(still, born) << "the ended entry is reused";
  EXPECT_EQ(still->animation().name, "still");
  EXPECT_EQ(still->trackTime, 0.0f);
  EXPECT_EQ(still->delay, 0.5f);
  EXPECT_TRUE(still->Complete.empty());
  EXPECT_TRUE(still->End.empty());
  // The delay counts on the loop's own time, which starts at 0, so 0.6 is past the 0.5 and the
  // queued entry takes over.
  state.Update(0.6f);
  EXPECT_EQ(state.GetCurrent(0), still);
}

TEST(SkeletonAnimationComponent, ReinitialisingWithOverwriteStartsOverAndWithoutKeepsTheTracks) {
  engine::Engine engine(std::make_unique<engine::VirtualClock>());
  auto* renderer = engine::GameObject::Create("fx")->AddComponent<SkeletonAnimation>();
  // The starting animation goes to track 0 without an explicit SetAnimation. Track 1 is filled by
  // hand below, so that a restart can be told from a plain rewind: it brings back track 0 and
  // drops track 1.
  renderer->startingAnimation = "loop";
  renderer->startingLoop = true;
  renderer->SetSkeletonData(Marker());
  renderer->AnimationState()->SetAnimation(1, "born", false);
  renderer->Update(0.3f);
  renderer->Initialize(false);
  EXPECT_EQ(renderer->AnimationState()->GetCurrent(0)->trackTime, 0.3f);
  EXPECT_NE(renderer->AnimationState()->GetCurrent(1), nullptr);
  renderer->Initialize(true);
  EXPECT_EQ(renderer->AnimationState()->GetCurrent(0)->trackTime, 0.0f);
  EXPECT_EQ(renderer->AnimationState()->GetCurrent(1), nullptr);
  ASSERT_NE(renderer->skeleton(), nullptr) << "data given in hand is kept";
  renderer->Update(0.0f);
  EXPECT_EQ(renderer->AnimationState()->GetCurrent(0)->trackTime, 0.0f);
  // On unscaled time a frame steps it by the frame's own length.
  engine::Time::SetTimeScale(0.5f);
  // At a scale of 0.5 the 0.2 frame would count as 0.1 in scaled time; the expected 0.2 shows that
  // the scale is bypassed.
  renderer->useUnscaledTime = true;
  engine.RunFrame(0.2f);
  EXPECT_EQ(renderer->AnimationState()->GetCurrent(0)->trackTime, 0.2f);
  // The scale is set through a static call, so it is put back to 1 before the test ends.
  engine::Time::SetTimeScale(1.0f);
}

TEST(SkeletonAnimationComponent, StepsItsStateEachFrameAndFollowsABone) {
  engine::Engine engine(std::make_unique<engine::VirtualClock>());
  engine::GameObject* object = engine::GameObject::Create("fx");
  auto* renderer = object->AddComponent<SkeletonAnimation>();
  renderer->startingAnimation = "loop";
  renderer->startingLoop = true;
  renderer->SetSkeletonData(Marker());
  object->transform().SetPosition(engine::Vector3(10, 0, 5));
  auto* follower = engine::GameObject::Create("tip")->AddComponent<BoneFollower>();
  follower->SetBone(renderer, "tip");
  engine.RunFrame(0.25f);
  EXPECT_EQ(renderer->AnimationState()->GetCurrent(0)->trackTime, 0.25f);
  // The follower gets the object's position plus the bone's: 10 + 1.25, 0 + 2 and 5 + 0. A single
  // frame is enough for it to arrive there.
  EXPECT_EQ(follower->transform().position(), engine::Vector3(11.25f, 2.0f, 5.0f));
  EXPECT_NE(renderer->ReportState().find("0:loop 0.2500/1.0000 loop"), std::string::npos) << renderer->ReportState();
}

}  // namespace
}  // namespace platform::skeleton
