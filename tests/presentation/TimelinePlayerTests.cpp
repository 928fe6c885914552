// A character's view timelines: the player's director stepped by the logic,
// the animation clips on the action track with their sounds, and the
// skeleton event times of an animation track.
#include "presentation/TimelinePlayer.h"

#include <gtest/gtest.h>

#include "battle/agents/TimelineConfig.h"
#include "battle/agents/TimelineTracks.h"
#include "battle/world/AudioManager.h"
#include "platform/engine/Debug.h"
#include "presentation/AgentAnimationClips.h"
#include "presentation/CharacterFixture.h"
#include "presentation/RunAbilityPreview.h"

namespace view::test {
namespace {

using platform::timeline::DirectorWrapMode;
using platform::timeline::PlayState;

// Keeps the event names in the order posted and drops the object, so a test can compare the whole
// sequence with one list.
struct HeardAudio : GameLogic::AudioManager {
  void PostEvent(const std::string& eventName, platform::engine::GameObject*) override { calls.push_back(eventName); }
  std::vector<std::string> calls;
};

// Keys exactly, times to float precision: event times are read as floats.
void ExpectEvents(const std::map<std::string, double>& got, const std::map<std::string, double>& want) {
  // Equal sizes together with every wanted key being present rule out an unexpected extra key. The
  // assertion also stops the helper before at() could throw on a missing one.
  ASSERT_EQ(got.size(), want.size());
  for (const auto& [key, time] : want) {
    ASSERT_EQ(got.count(key), 1u) << key;
    EXPECT_NEAR(got.at(key), time, 1e-6) << key;
  }
}

// Looks for a part of a message, so the tests need not repeat its full text.
bool Logged(const platform::engine::LogCapture& log, const std::string& part) {
  for (const auto& entry : log.Entries())
    if (entry.message.find(part) != std::string::npos) return true;
  return false;
}

class TimelinePlayerTest : public CharacterFixture {
 protected:
  TimelinePlayerTest() {
    RepresentWorld::SetAudioManager(&audio);
    agent = Hero();
    player = ViewOf(agent)->timelinePlayer.Get();
    state = State(agent);
    asset = std::make_shared<GameLogic::AuthoredTimelineAsset>();
    asset->name = "Skill";
    asset->duration = 1.2;
    // The asset owns the track; this plain pointer holds as long as the asset does.
    track = asset->CreateTrack<GameLogic::AgentAnimationActionTrack>("Animation");
  }
  // The track and the caller share one clip object, so a test may go on changing template_ after
  // the clip was added, as long as it does so before the timeline starts.
  std::shared_ptr<GameLogic::AgentAnimationStateClip> Clip(double start, double end, const std::string& name,
                                                           double scale = 1.0) {
    auto clip = std::make_shared<GameLogic::AgentAnimationStateClip>();
    clip->template_.animation = name;
    track->clips.push_back({start, end, clip, 0.0, scale});
    return clip;
  }
  GameLogic::TimelineConfig Config(DirectorWrapMode mode) {
    GameLogic::TimelineConfig config;
    config.timeline = asset;
    // The logic and the timeline library each have their own wrap mode type. The cast carries the
    // number over, so both must give the same mode the same value.
    config.wrapMode = static_cast<GameLogic::DirectorWrapMode>(mode);
    return config;
  }

  HeardAudio audio;
  GameLogic::AgentEntity* agent = nullptr;
  TimelinePlayer* player = nullptr;
  platform::skeleton::AnimationState* state = nullptr;
  std::shared_ptr<GameLogic::AuthoredTimelineAsset> asset;
  GameLogic::AgentAnimationActionTrack* track = nullptr;
};

TEST_F(TimelinePlayerTest, TheDirectorIsManualWithWrapNoneAndNeverPlaysOnItsOwn) {
  platform::timeline::PlayableDirector* director = player->director();
  ASSERT_NE(director, nullptr);
  EXPECT_FALSE(director->playOnAwake);
  // With manual updates the time moves only by the steps the logic passes in, which is why the
  // tests below can name exact times.
  EXPECT_EQ(director->timeUpdateMode, platform::timeline::DirectorUpdateMode::Manual);
  EXPECT_EQ(director->extrapolationMode, DirectorWrapMode::None);
}

TEST_F(TimelinePlayerTest, NoneHoldsWhenTheTimelineEndsBeforeTheLogicDoes) {
  Clip(0.0, 1.2, "attack");
  // The last argument is how long the logic runs. The timeline lasts 1.2 s: against 2.0 s it would
  // end first and leave the character without a pose, so None turns into Hold; against 1.0 s None
  // stays.
  TimelinePlayer::DoTimeline(*agent, Config(DirectorWrapMode::None), 2.0f);
  EXPECT_EQ(player->director()->extrapolationMode, DirectorWrapMode::Hold);
  TimelinePlayer::DoTimeline(*agent, Config(DirectorWrapMode::None), 1.0f);
  EXPECT_EQ(player->director()->extrapolationMode, DirectorWrapMode::None);
  TimelinePlayer::DoTimeline(*agent, Config(DirectorWrapMode::None), 2.0f);
  // Five steps of 0.5 s reach 2.5 s, far past the end. Hold stops the time at 1.2, keeps the
  // director playing and leaves the animation on track 3.
  for (int i = 0; i < 5; ++i) TimelinePlayer::OnUpdate(*agent, 0.5f);
  EXPECT_EQ(player->director()->state(), PlayState::Playing);
  EXPECT_EQ(player->director()->time, 1.2);
  EXPECT_EQ(state->GetCurrent(3)->animation().name, "attack");
}

TEST_F(TimelinePlayerTest, AClipPlaysItsAnimationAtTheClipsTimeAndSpeedAndEmptiesTheTrackWhenItEnds) {
  // At a time scale of 2 the first step of 0.1 s moves the animation by 0.2 s, the trackTime
  // expected below.
  auto clip = Clip(0.0, 0.6, "attack", 2.0);
  clip->template_.customDuration = true;
  clip->template_.mixDuration = 0.05f;
  clip->template_.holdPrevious = true;
  player->DoTimelineAction(asset, 0);
  TimelinePlayer::OnUpdate(*agent, 0.1f);
  platform::skeleton::TrackEntry* entry = state->GetCurrent(3);
  ASSERT_EQ(entry->animation().name, "attack");
  EXPECT_EQ(entry->timeScale, 2.0f);
  EXPECT_FLOAT_EQ(entry->trackTime, 0.2f);
  EXPECT_EQ(entry->mixDuration, 0.05f);
  EXPECT_TRUE(entry->holdPrevious);
  EXPECT_EQ(entry->eventThreshold, 0.5f);
  // 0.1 + 0.6 = 0.7 s lies past the clip's end at 0.6. The track is not cleared but gets an empty
  // animation, so GetCurrent still returns an entry.
  TimelinePlayer::OnUpdate(*agent, 0.6f);
  EXPECT_EQ(state->GetCurrent(3)->animation().name, "<empty>");
}

TEST_F(TimelinePlayerTest, RunTimeRowsOfAnAnimationClip) {
  struct Case {
    const char* what;
    const char* animation;
    bool loop;
    bool noLoopEvent;
    std::vector<std::string> sounds;
    const char* track3;
  } cases[] = {
      {"a looping clip posts its loop sound once, across wraps, and stops it at the end", "attack", true, false,
       {"swing_Loop", "swing_Stop"}, "<empty>"},
      {"noLoopEvent skips the wrap check; the sound still posts once", "attack", true, true,
       {"swing_Loop", "swing_Stop"}, "<empty>"},
      {"a plain clip posts its sound and no stop", "attack", false, false, {"swing"}, "<empty>"},
      {"a missing animation plays and posts nothing", "none", false, false, {}, "Idle"},
      {"no name empties the action track", "", false, false, {}, "<empty>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one fixture, so the clips, the action track and the heard sounds of the row
    // before are removed first.
    track->clips.clear();
    state->ClearTrack(3);
    audio.calls.clear();
    auto clip = Clip(0.0, 1.5, c.animation);
    clip->template_.loop = c.loop;
    clip->template_.noLoopEvent = c.noLoopEvent;
    // A looping clip adds a suffix to this name, giving swing_Loop and swing_Stop, while a plain
    // clip posts the name as it is.
    clip->template_.eventName = "swing";
    // The loops play on the action track in this row's place.
    if (std::string(c.track3) == "Idle") state->SetAnimation(3, "Idle", true);
    asset->duration = 1.5;
    // Made anew for each row, so a message logged by an earlier row cannot count here.
    platform::engine::LogCapture log;
    player->DoTimelineAction(asset, 0);
    for (int i = 0; i < 3; ++i) TimelinePlayer::OnUpdate(*agent, 0.5f);
    // Three steps of 0.5 s have already reached the end at 1.5 s. Stopping on top of that must not
    // post the stop sound a second time.
    player->StopTimeline();
    EXPECT_EQ(audio.calls, c.sounds);
    ASSERT_NE(state->GetCurrent(3), nullptr);
    EXPECT_EQ(state->GetCurrent(3)->animation().name, c.track3);
    // Compares both ways: the missing animation must be logged, and the other rows must not log
    // it.
    EXPECT_EQ(Logged(log, "PlayAnimation ani == null none"), std::string(c.animation) == "none");
  }
}

TEST_F(TimelinePlayerTest, ANewTimelineReplacesThePlayingOneFromItsStart) {
  Clip(0.0, 1.2, "attack");
  player->DoTimelineAction(asset, 0);
  TimelinePlayer::OnUpdate(*agent, 0.5f);
  // The same asset is given again, so this also shows that a timeline already playing is not
  // simply left to run on from 0.5 s.
  player->DoTimelineAction(asset, 0);
  EXPECT_EQ(player->director()->time, 0.0);
  EXPECT_EQ(player->director()->state(), PlayState::Playing);
}

TEST_F(TimelinePlayerTest, ABareAnimationStopsTheTimelineAndPlaysOnTheActionTrack) {
  Clip(0.0, 1.2, "attack");
  player->DoTimelineAction(asset, 0);
  TimelinePlayer::DoAnimation(*agent, "skill", 1, 0.0f);
  // Checking the state matters because a timeline still playing could put its own clip back on the
  // shared track at the next step.
  EXPECT_EQ(player->director()->state(), PlayState::Paused);
  EXPECT_EQ(state->GetCurrent(3)->animation().name, "skill");
}

class AnimationEventsTest : public CharacterFixture {
 protected:
  // Names the animation through a reference to skeleton data, where the player's tests set the
  // name on the template. The event times can thus be read without a live character or a running
  // director.
  void Add(double start, double end, const std::string& animation, bool loop, double clipIn = 0.0,
           double scale = 1.0) {
    auto reference = std::make_shared<GameLogic::AnimationReference>();
    reference->animationName = animation;
    reference->skeletonDataAsset = "Assets/Art/Characters/Swordsman/swordsman.json";
    auto clip = std::make_shared<GameLogic::AgentAnimationStateClip>();
    clip->template_.animationReference = reference;
    clip->template_.loop = loop;
    track.clips.push_back({start, end, clip, clipIn, scale});
  }
  GameLogic::AgentAnimationActionTrack track;
};

TEST_F(AnimationEventsTest, ALoopingClipKeysItsEventsOncePerPassInsideTheClip) {
  Add(2.0, 3.5, "skill", true);
  const auto events = GetAnimationEvents(track, "Skill");
  // The keys lie 0.5 s apart, one pass of the animation, with the hit 0.25 s into each pass. The
  // next would fall at 3.75, past the clip's end at 3.5. The first pass has no loop mark; later
  // ones carry L1, L2.
  ExpectEvents(events, {{"0_hit", 2.25}, {"0_L1_hit", 2.75}, {"0_L2_hit", 3.25}});
}

TEST_F(AnimationEventsTest, ClipInAndTimeScaleMoveTheKeysAndOnlyResolvedClipsAreCounted) {
  platform::engine::LogCapture log;
  // This clip resolves to no animation, so it takes no index and the attack after it still gets
  // the prefix 0.
  Add(0.0, 1.0, "missing", false);
  Add(1.0, 2.0, "attack", false, 0.1, 2.0);
  const auto events = GetAnimationEvents(track, "Skill");
  EXPECT_TRUE(Logged(log, "AgentAnimationActionTrack.GetAnimationEvents animation is nil Skill missing"));
  // A key lands at start + (event time - clipIn) / scale. The Start event at 0.1 gives 1 + (0.1 -
  // 0.1) / 2 = 1.0, and the hit at 0.35 gives 1 + 0.25 / 2 = 1.125.
  ExpectEvents(events, {{"0_Start", 1.0}, {"0_hit", 1.125}});
}

TEST_F(AnimationEventsTest, ARepeatedEventKeyIsReportedAndSkipped) {
  platform::engine::LogCapture log;
  Add(0.0, 1.0, "combo", false);
  const auto events = GetAnimationEvents(track, "Skill");
  EXPECT_TRUE(Logged(log, "动作上定义了重复的事件! combo 0_hit"));
  // The index and event name form the key, so two hits in one clip collide. One entry remains, and
  // the clash is logged instead of passing in silence.
  ExpectEvents(events, {{"0_hit", 0.3}});
}

TEST_F(AnimationEventsTest, LoopKeysNeedAPositiveFiniteStep) {
  // A time scale of 0 would step by an infinity; a length of 0 would never
  // leave the clip.
  Add(0.0, 5.0, "skill", true, 0.0, 0.0);
  Add(0.0, 5.0, "still", true);
  // The first clip resolves and so uses up index 0 although it yields no key, which is why the
  // pose starts with 1. It appears once, without any loop keys.
  ExpectEvents(GetAnimationEvents(track, "Skill"), {{"1_pose", 0.0}});
}

TEST_F(AnimationEventsTest, BeginFromStartEventMovesTheClipInToTheFirstStart) {
  Add(0.0, 1.0, "attack", false);
  Add(1.0, 2.0, "skill", false);
  EXPECT_TRUE(BeginFromStartEvent(track.clips[0]));
  // The event time is a float widened to double, so the expected value takes the same way; a plain
  // 0.1 would differ in the last digits.
  EXPECT_EQ(track.clips[0].clipIn, static_cast<double>(0.1f));
  // The skill has no Start event, so there is nothing to move to and the function reports false.
  EXPECT_FALSE(BeginFromStartEvent(track.clips[1]));
}

}  // namespace
}  // namespace view::test

namespace view::test {
namespace {

TEST_F(TimelinePlayerTest, AnAbilityPreviewLoopsItsTimelineOnASkeletalCopyOnly) {
  auto clip = Clip(0.0, 1.2, "attack");
  platform::engine::GameObject* skeletal = RepresentAssetObjects::Template(kSwordsman);
  ASSERT_NE(skeletal, nullptr);
  auto* holder = platform::engine::GameObject::Create("preview")->AddComponent<RunAbilityPreview>();
  holder->timeline = asset;
  holder->previewTemplate = skeletal;
  auto* plainHolder = platform::engine::GameObject::Create("plain preview")->AddComponent<RunAbilityPreview>();
  plainHolder->timeline = asset;
  // The counterpart has the same timeline but no skeleton: it still gets its copy, only without a
  // director.
  plainHolder->previewTemplate = platform::engine::GameObject::Create("no skeleton");
  Frames(2);
  ASSERT_NE(holder->preview(), nullptr);
  auto* director = holder->preview()->GetComponentInChildren<platform::timeline::PlayableDirector>(true);
  ASSERT_NE(director, nullptr);
  EXPECT_EQ(director->extrapolationMode, DirectorWrapMode::Loop);
  EXPECT_EQ(director->state(), PlayState::Playing);
  // Nothing calls OnUpdate here, so the preview's director must advance with the frames by itself,
  // unlike a character's.
  EXPECT_GT(director->time, 0.0);
  ASSERT_NE(plainHolder->preview(), nullptr);
  EXPECT_EQ(plainHolder->preview()->GetComponentInChildren<platform::timeline::PlayableDirector>(true), nullptr);
}

}  // namespace
}  // namespace view::test
