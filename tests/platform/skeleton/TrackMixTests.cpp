// Events and the default mix of skeleton files, and how entries blend: mixes
// in from the one before, queued empty animations fading out, time scales,
// an entry's own end, held last poses and what Apply records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonJson.h"

namespace platform::skeleton {
namespace {

// The weights and times below derive from the 0.2 s mix and these durations. "hit" stands twice,
// so a reader that kept events by name would lose one.
constexpr const char* kHero = R"({"defaultMix": 0.2,
  "animations": [{"name": "Idle", "duration": 1}, {"name": "Move", "duration": 0.8},
                 {"name": "Attack", "duration": 1, "events": [{"name": "Start", "time": 0.1}, {"name": "hit", "time": 0.5},
                                                             {"name": "hit", "time": 0.75}]}]})";

std::shared_ptr<SkeletonData> Hero() {
  return SkeletonJson::Read("hero.json", kHero, [](const std::string&) { return nullptr; });
}

std::shared_ptr<SkeletonData> Read(const char* text) {
  return SkeletonJson::Read("fx.json", text, [](const std::string&) { return nullptr; });
}

TEST(SkeletonJsonEvents, EventsKeepTheirOrderAndRepeatedNames) {
  auto data = Hero();
  EXPECT_EQ(data->defaultMix, 0.2f);
  const AnimationData* attack = data->FindAnimation("Attack");
  ASSERT_EQ(attack->events.size(), 3u);
  EXPECT_EQ(attack->events[0].name, "Start");
  EXPECT_EQ(attack->events[2].name, "hit");
  EXPECT_EQ(attack->events[2].time, 0.75f);
  EXPECT_TRUE(data->FindAnimation("Idle")->events.empty());
}

// Each row breaks one rule, such as a negative time, a missing name or events that are not an
// array. 1e300 is a finite double but far beyond a float's largest value, about 3.4e38, so it is
// refused like the negative mix.
TEST(SkeletonJsonEvents, BadEventsAndMixesAreRefusedNamingThePath) {
  struct Case {
    const char* text;
    const char* path;
  } cases[] = {
      {R"({"animations": [{"name": "a", "events": [{"name": "e", "time": -0.5}]}]})", "/animations/0/events/0/time"},
      {R"({"animations": [{"name": "a", "events": [{"time": 0.5}]}]})", "/animations/0/events/0/name"},
      {R"({"animations": [{"name": "a", "events": {"name": "e"}}]})", "/animations/0/events"},
      {R"({"animations": [{"name": "a", "events": [{"name": "e", "time": "1"}]}]})", "/animations/0/events/0/time"},
      {R"({"defaultMix": -1})", "/defaultMix"},
      {R"({"defaultMix": 1e300})", "/defaultMix"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Read(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const SkeletonDataError& e) {
      // rfind with position 0 can match only at the start, so this is a prefix check. The colon
      // after the path matters: without it "/animations/0/events" would also accept an error
      // reported at "/animations/0/events/0/time".
      EXPECT_EQ(std::string(e.what()).rfind(std::string("fx.json: ") + c.path + ":", 0), 0u) << e.what();
    }
  }
}

// Idle has run 0.5 s when Move replaces it, and it goes on running while it fades: 0.5 + 0.05 =
// 0.55. Move is 0.05 s into a 0.2 s mix, so it weighs 0.05 / 0.2 = 0.25 and Idle gets the
// remaining 0.75. The outgoing entry comes first in the pose.
TEST(TrackMix, ANewEntryMixesInFromTheOneItReplacesOverTheDefaultMix) {
  AnimationState state(Hero());
  state.SetAnimation(0, "Idle", true);
  state.Update(0.5f);
  TrackEntry* move = state.SetAnimation(0, "Move", true);
  EXPECT_EQ(move->mixDuration, 0.2f);
  state.Update(0.05f);
  std::vector<AppliedTrack> pose;
  state.Apply(pose);
  ASSERT_EQ(pose.size(), 2u);
  EXPECT_EQ(pose[0].animation->name, "Idle");
  EXPECT_TRUE(pose[0].mixingOut);
  EXPECT_FLOAT_EQ(pose[0].time, 0.55f);
  EXPECT_FLOAT_EQ(pose[0].weight, 0.75f);
  EXPECT_EQ(pose[1].animation->name, "Move");
  EXPECT_FLOAT_EQ(pose[1].weight, 0.25f);
  // 0.25 s passes the 0.2 s mix, so Idle drops out. One track, not three, also shows that Apply
  // replaces the vector's contents.
  state.Update(0.2f);
  state.Apply(pose);
  ASSERT_EQ(pose.size(), 1u);
  EXPECT_EQ(pose[0].weight, 1.0f);
}

TEST(TrackMix, HoldPreviousKeepsTheOldPoseAtFullWeightWhileMixing) {
  AnimationState state(Hero());
  state.SetAnimation(0, "Idle", true);
  // The flag goes on the incoming entry but acts on the one it replaces, which would otherwise be
  // down to 0.5 here.
  state.SetAnimation(0, "Move", true)->holdPrevious = true;
  state.Update(0.1f);
  std::vector<AppliedTrack> pose;
  state.Apply(pose);
  ASSERT_EQ(pose.size(), 2u);
  EXPECT_EQ(pose[0].weight, 1.0f);
  EXPECT_FLOAT_EQ(pose[1].weight, 0.5f);
}

TEST(TrackMix, AQueuedEmptyAnimationFollowsOnePassThenFadesTheLastPoseOut) {
  AnimationState state(Hero());
  TrackEntry* attack = state.SetAnimation(3, "Attack", false);
  attack->mixDuration = 0.0f;
  int completes = 0;
  attack->Complete.push_back([&](TrackEntry&) { ++completes; });
  // The arguments after the track are the mix and the delay. With a zero delay the empty entry
  // waits for the end of Attack's 1 s pass, so it is still queued at 0.9 s.
  TrackEntry* empty = state.AddEmptyAnimation(3, 0.1f, 0.0f);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->animationEnd(), 0.0f);
  state.Update(0.9f);
  EXPECT_EQ(state.GetCurrent(3), attack);
  // Now at 1.05 s, Attack has completed and the empty entry is 0.05 s into its 0.1 s mix, which
  // leaves Attack at half weight. The later 0.06 s takes the mix to 0.11 s and ends it.
  state.Update(0.15f);
  EXPECT_EQ(completes, 1);
  ASSERT_EQ(state.GetCurrent(3), empty);
  std::vector<AppliedTrack> pose;
  state.Apply(pose);
  ASSERT_EQ(pose.size(), 2u);
  EXPECT_EQ(pose[0].animation->name, "Attack");
  EXPECT_EQ(pose[0].time, 1.0f);  // the last pose held while fading
  EXPECT_NEAR(pose[0].weight, 0.5f, 1e-4f);
  state.Update(0.06f);
  state.Apply(pose);
  ASSERT_EQ(pose.size(), 1u);
  EXPECT_EQ(pose[0].animation->name, "<empty>");
}

TEST(TrackMix, TimeScaleStretchesTheTrackAndItsQueue) {
  AnimationState state(Hero());
  TrackEntry* attack = state.SetAnimation(3, "Attack", false);
  attack->timeScale = 0.5f;
  TrackEntry* empty = state.AddEmptyAnimation(3, 0.0f, 0.0f);
  // The scale slows the entry's clock and the queue with it: 1.5 s of updates give a track time of
  // 0.75 s, and the queued entry is current after 2.1 s, as 2.1 * 0.5 = 1.05 passes Attack's 1 s
  // end.
  state.Update(1.5f);
  EXPECT_EQ(attack->trackTime, 0.75f);
  EXPECT_EQ(state.GetCurrent(3), attack);
  state.Update(0.6f);
  EXPECT_EQ(state.GetCurrent(3), empty);
}

// Both states share one SkeletonData, so an end written into the animation instead of the entry
// would show up in the second state. At 1.5 s the entry with the 2 s end reads 1.5, while the
// plain one has wrapped at 1 s and reads 0.5.
TEST(TrackMix, AnEntrysOwnEndLeavesTheSharedAnimationAlone) {
  auto data = Hero();
  AnimationState first(data);
  AnimationState second(data);
  TrackEntry* longer = first.SetAnimation(4, "Attack", true);
  longer->SetAnimationEnd(2.0f);
  TrackEntry* plain = second.SetAnimation(4, "Attack", true);
  int loops = 0;
  longer->Complete.push_back([&](TrackEntry&) { ++loops; });
  first.Update(1.5f);
  second.Update(1.5f);
  EXPECT_EQ(loops, 0);
  EXPECT_EQ(longer->AnimationTime(), 1.5f);
  EXPECT_EQ(plain->AnimationTime(), 0.5f);
  EXPECT_EQ(data->FindAnimation("Attack")->duration, 1.0f);
  first.Update(2.0f);
  EXPECT_EQ(loops, 1);  // at 2 s; 3.5 s is short of the second end
  first.Update(0.5f);
  EXPECT_EQ(loops, 2);
}

TEST(TrackMix, ANonLoopingEntryHoldsItsLastPoseAndCompletesOnce) {
  AnimationState state(Hero());
  TrackEntry* attack = state.SetAnimation(3, "Attack", false);
  int completes = 0;
  attack->Complete.push_back([&](TrackEntry&) { ++completes; });
  state.Update(3.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(attack->AnimationTime(), 1.0f);
  EXPECT_EQ(state.GetCurrent(3), attack);
}

TEST(TrackMix, SetEmptyAnimationsEmptiesEveryTrack) {
  AnimationState state(Hero());
  state.SetAnimation(0, "Idle", true);
  state.SetAnimation(1, "Move", true);
  state.SetEmptyAnimations(0.0f);
  // With a zero mix a tiny step is enough to leave no trace of Idle and Move. Each track keeps its
  // empty entry, so the pose has two records, not none.
  state.Update(0.0001f);
  std::vector<AppliedTrack> pose;
  state.Apply(pose);
  ASSERT_EQ(pose.size(), 2u);
  for (const AppliedTrack& track : pose) EXPECT_EQ(track.animation->name, "<empty>");
}

TEST(SkeletonHolderManual, WithSelfUpdateOffTheFrameLeavesTheStateToItsOwner) {
  engine::Engine engine(std::make_unique<engine::VirtualClock>());
  engine::GameObject* object = engine::GameObject::Create("hero");
  auto* renderer = object->AddComponent<SkeletonAnimation>();
  renderer->SetSkeletonData(Hero());
  TrackEntry* idle = renderer->AnimationState()->SetAnimation(0, "Idle", true);
  idle->weight = 0.5f;
  // With this off RunFrame moves no track time, so the owner must call Update and then Apply;
  // appliedTracks holds what Apply recorded. Nothing mixes here, so the recorded weight is the
  // entry's own 0.5.
  renderer->selfUpdate = false;
  engine.RunFrame(0.25f);
  EXPECT_EQ(idle->trackTime, 0.0f);
  renderer->Update(0.25f);
  renderer->Apply();
  ASSERT_EQ(renderer->appliedTracks().size(), 1u);
  EXPECT_EQ(renderer->appliedTracks()[0].weight, 0.5f);
  EXPECT_NE(renderer->ReportState().find("manual applied 0:Idle@0.2500*0.5000"), std::string::npos)
      << renderer->ReportState();
}

}  // namespace
}  // namespace platform::skeleton
