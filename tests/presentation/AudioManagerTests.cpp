// The combat sound path from event names to group sources and looping
// sources, the restart limit, the settings and the three music levels.
#include "presentation/AudioManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AudioFixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Time.h"
#include "presentation/RepresentWorld.h"

namespace view::test {
namespace {

using Kind = platform::engine::AudioJournal::Kind;

// Adds hosts and source lookups to the audio fixture. It makes no manager itself, so a test can
// also check the calls that run without one.
class AudioManagerTest : public AudioFixture {
 protected:
  // The x position matters only beside a main camera, where it picks the left or right group;
  // without a camera the left group is used.
  GameObject* Host(const char* name, float x = 0) {
    GameObject* host = GameObject::Create(name);
    host->transform().SetPosition({x, 0, 0});
    return host;
  }
  int OneShots(AudioManager* manager, int group) {
    // The index is unchecked: group must be 0 to 3, the four sources that come before the loops.
    return GroupSources(manager)[static_cast<std::size_t>(group)]->oneShotCount();
  }
  // The looping sources added to the disc after the four group sources.
  std::vector<AudioSource*> LoopSources(AudioManager* manager) {
    // Relies on GroupSources listing the disc's sources in the order they were added, with at
    // least four present; with fewer, begin() + 4 would pass the end.
    auto all = GroupSources(manager);
    return {all.begin() + 4, all.end()};
  }
};

TEST_F(AudioManagerTest, AnEventPostedTwiceWhileLoadingPlaysOnceOnTheFirstArrival) {
  AudioManager* manager = MakeManager();
  GameObject* host = Host("Hero");
  AudioManager::PostEvent("Sword_Hit", host);
  AudioManager::PostEvent("Sword_Hit", host);
  // Each post made before the clip is cached asks for it again, so two requests wait. Delivering
  // answers both, but only the first arrival may play: two callbacks, one one-shot.
  EXPECT_EQ(Pending("Audio/Sword_Hit.wav"), 2);
  EXPECT_EQ(Deliver("Audio/Sword_Hit.wav"), 2);
  EXPECT_EQ(OneShots(manager, 0), 1);
  // Now cached: a post plays at once and asks for nothing.
  AudioManager::PostEvent("Sword_Hit", host);
  EXPECT_EQ(OneShots(manager, 0), 2);
  EXPECT_TRUE(requests.empty());
}

TEST_F(AudioManagerTest, ALoopStopsThroughItsBaseNameAndTheStopNameIsCached) {
  AudioManager* manager = MakeManager();
  GameObject* host = Host("Hero");
  GameObject* other = Host("Other");
  AudioManager::PostEvent("Run_Loop", host);
  // The _Loop ending is not part of the path. Run_Loop loads Audio/Run.wav, and Run_Stop finds the
  // same loop through the base name Run.
  Deliver("Audio/Run.wav");
  // The clip is cached by now, so this loop starts without a delivery and gets its own source,
  // because loops are kept per host.
  AudioManager::PostEvent("Run_Loop", other);
  auto loops = LoopSources(manager);
  ASSERT_EQ(loops.size(), 2u);
  EXPECT_TRUE(loops[0]->isPlaying());
  EXPECT_TRUE(loops[0]->loop);
  EXPECT_EQ(loops[0]->outputAudioMixerGroup->name(), "CombatNormalLeft");

  AudioManager::PostEvent("Run_Stop", host);
  EXPECT_FALSE(loops[0]->isPlaying());
  EXPECT_TRUE(loops[1]->isPlaying()) << "only the host's loop stops";
  // The stop name gets its own parser entry, marked by Flag -1, so a stop never turns into a load.
  // The empty request list further down confirms it.
  const AudioEventParser::Info* stop = manager->eventParser()->Find("Run_Stop");
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->Flag, -1);
  AudioManager::PostEvent("Run_Stop", other);
  EXPECT_FALSE(loops[1]->isPlaying());
  EXPECT_TRUE(requests.empty());
  // The parked sources serve the next loop instead of new ones.
  AudioManager::PostEvent("Run_Loop", host);
  // Both loops were stopped, so two sources are parked; the new loop takes one of them and the
  // count stays at 2.
  EXPECT_EQ(LoopSources(manager).size(), 2u);
}

TEST_F(AudioManagerTest, AStopWhileTheLoopLoadsCancelsItAndAStopOfNothingLoadsNothing) {
  AudioManager* manager = MakeManager();
  GameObject* host = Host("Hero");
  AudioManager::PostEvent("Fire_Loop", host);
  AudioManager::PostEvent("Fire_Stop", host);
  // The request cannot be recalled, so the clip still arrives. The stop must have marked the loop
  // as unwanted, or it would start here with nothing left to end it.
  Deliver("Audio/Fire.wav");
  EXPECT_TRUE(LoopSources(manager).empty());
  AudioManager::PostEvent("Never_Stop", host);
  EXPECT_TRUE(requests.empty());
  // Never was not played or requested before, so its stop leaves no parser entry, unlike Run_Stop
  // after a loaded Run_Loop.
  EXPECT_EQ(manager->eventParser()->Find("Never_Stop"), nullptr);
}

TEST_F(AudioManagerTest, ASecondLoopStartForOneHostReplacesTheFirstSoStopReachesAll) {
  AudioManager* manager = MakeManager();
  GameObject* host = Host("Hero");
  AudioManager::PostEvent("Run_Loop", host);
  Deliver("Audio/Run.wav");
  // If the second start simply added a source, one stop would end only one of two loops and the
  // other would run on. The running loop is therefore parked first and its source reused.
  AudioManager::PostEvent("Run_Loop", host);
  auto loops = LoopSources(manager);
  ASSERT_EQ(loops.size(), 1u) << "the first source was parked and taken again";
  EXPECT_TRUE(loops[0]->isPlaying());
  AudioManager::StopEvent("Run", host);
  EXPECT_FALSE(loops[0]->isPlaying());
}

TEST_F(AudioManagerTest, AFailedLoadStaysRequestedAndIsAskedForAgain) {
  AudioManager* manager = MakeManager();
  GameObject* host = Host("Hero");
  AudioManager::PostEvent("Boom", host);
  Deliver("Audio/Boom.wav", false);
  // A failed load leaves the entry at Flag 1, which does not block later posts: the next one asks
  // again. The failed delivery used up the first request, so exactly one is pending.
  EXPECT_EQ(manager->eventParser()->Find("Boom")->Flag, 1);
  AudioManager::PostEvent("Boom", host);
  EXPECT_EQ(Pending("Audio/Boom.wav"), 1);
  Deliver("Audio/Boom.wav");
  EXPECT_EQ(OneShots(manager, 0), 1);
}

// Each case posts five times: once through the delivery and four more at 0.02 s steps, the last
// 0.08 s after the first play. With gap 0.2 three play and two are refused; with gap 0 all five
// play.
TEST_F(AudioManagerTest, TheRestartLimitAllowsOneLessThanThePileInAWindow) {
  struct Case {
    const char* what;
    float gap;
    int playsInWindow;
    int refused;
  };
  const Case cases[] = {
      {"gap 0.2: five posts within 0.1 s play three times", 0.2f, 3, 2},
      {"gap 0: the limit is off", 0.0f, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Journal::Clear();
    AudioManager* manager = MakeManager(c.gap);
    GameObject* host = Host("Hero");
    Frames(10, 0.1f);  // the window is measured from the first play
    AudioManager::PostEvent("Sword_Hit", host);
    Deliver("Audio/Sword_Hit.wav");
    for (int i = 0; i < 4; ++i) {
      Frames(1, 0.02f);
      AudioManager::PostEvent("Sword_Hit", host);
    }
    EXPECT_EQ(OneShots(manager, 0), c.playsInWindow);
    EXPECT_EQ(Journal::Count(Kind::Refused), static_cast<std::size_t>(c.refused));
    // 0.08 s plus 0.17 s is 0.25 s after the first play, which is past the 0.2 gap, so the count
    // starts afresh.
    Frames(1, 0.17f);  // 0.25 s after the first play
    AudioManager::PostEvent("Sword_Hit", host);
    EXPECT_EQ(OneShots(manager, 0), c.playsInWindow + 1) << "a new window opens";
    // The manager must be gone before the next case makes its own, because a second manager does
    // not take over while the first still stands.
    platform::engine::Object::Destroy(manager->gameObject());
    platform::engine::Object::Destroy(host);
    Frames(1, 2.0f);
  }
}

// The group is 2 for a key that matches a low-priority pattern and 0 otherwise, plus 1 when the
// host is right of the camera. With the camera at x 5, Hero_Step at x 6 gives 2 + 1 = 3, and at x
// 5 it gives 2.
TEST_F(AudioManagerTest, GroupsFollowPriorityAndTheSideOfTheCamera) {
  AudioManager* manager = MakeManager(0, {"_Step$", "^buff_"});
  struct Case {
    const char* what;
    const char* event;
    float hostX;
    bool camera;
    int group;
  };
  const Case cases[] = {
      {"a low-priority key left of the camera", "buff_attack_up", -2, true, 2},
      {"exactly at the camera's x counts as left", "Hero_Step", 5, true, 2},
      {"low priority to the right", "Hero_Step", 6, true, 3},
      {"normal to the right", "Sword_Hit", 9, true, 1},
      {"no camera: left", "Sword_Hit", 9, false, 0},
      {"the pattern matches anywhere but honours its anchors", "Step_Sword", 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* camera = nullptr;
    if (c.camera) {
      camera = GameObject::Create("Camera");
      camera->SetTag(platform::engine::Camera::kMainCameraTag);
      camera->AddComponent<platform::engine::Camera>();
      camera->transform().SetPosition({5, 0, -10});
    }
    Journal::Clear();
    // No clip is delivered here. The group is already chosen and written to the journal when the
    // event is posted, so the journal text is enough to check it.
    AudioManager::PostEvent(c.event, Host("Host", c.hostX));
    EXPECT_NE(Journal::Text().find(std::string(c.event) + " host=Host group=" + std::to_string(c.group)),
              std::string::npos)
        << Journal::Text();
    // The camera has to be gone before the next case, or the case without a camera would still
    // measure against this one.
    if (camera) platform::engine::Object::Destroy(camera);
    Frames(1);
  }
  (void)manager;
}

// The parenthesis is never closed, so the text is no valid regular expression. It is logged in
// quotes and dropped.
TEST_F(AudioManagerTest, AnInvalidPatternIsLoggedAndLeavesNone) {
  platform::engine::LogCapture log;
  MakeManager(0, {"(unclosed"});
  bool logged = false;
  for (const auto& e : log.Entries()) logged |= e.message.find("\"(unclosed\"") != std::string::npos;
  EXPECT_TRUE(logged);
  Journal::Clear();
  // The event has the same text as the broken pattern. Group 0 shows that the pattern is not used
  // as a plain string either, since a match would give group 2.
  AudioManager::PostEvent("(unclosed", Host("Host"));
  EXPECT_NE(Journal::Text().find("group=0"), std::string::npos);
}

// The first call uses a valid clip and group, so only the absent manager can refuse it. Later
// calls spoil one argument at a time: a null clip, then group 4, one past the last group.
TEST_F(AudioManagerTest, PlaysNeedAManagerAGroupSourceAndAClip) {
  Clip clip = ClipFor("Audio/Hit.wav");
  EXPECT_FALSE(AudioManager::TryPlayCombatSfx(clip, 1, 0, false)) << "no manager";
  AudioManager* manager = MakeManager();
  EXPECT_FALSE(AudioManager::TryPlayCombatSfx(nullptr, 1, 0, false));
  EXPECT_FALSE(AudioManager::TryPlayCombatSfx(clip, 1, 4, false));
  EXPECT_TRUE(AudioManager::TryPlayCombatSfx(clip, 1, 3, false));
  // Group 3 has just played this clip for the same id, but as a one-shot. Stopping looks only at
  // loops, so it finds nothing.
  EXPECT_FALSE(AudioManager::TryStopCombatSfx(clip, 1)) << "nothing loops";
  (void)manager;
}

TEST_F(AudioManagerTest, StopAllPauseAndResumeReachEveryLoop) {
  AudioManager* manager = MakeManager();
  GameObject* a = Host("A");
  GameObject* b = Host("B");
  AudioManager::PostEvent("Run_Loop", a);
  Deliver("Audio/Run.wav");
  AudioManager::PostEvent("Fire_Loop", b);
  Deliver("Audio/Fire.wav");
  AudioManager::PostEvent("Sword_Hit", a);
  Deliver("Audio/Sword_Hit.wav");
  auto loops = LoopSources(manager);
  ASSERT_EQ(loops.size(), 2u);

  AudioManager::PauseAllCombatSfx();
  // The pause is checked on every source of the disc, the four group sources as well as the two
  // loops.
  for (AudioSource* s : GroupSources(manager)) EXPECT_FALSE(s->isPlaying());
  AudioManager::ResumeAllCombatSfx();
  for (AudioSource* s : loops) EXPECT_TRUE(s->isPlaying());
  // Resuming must not play the one-shot again, so the group's count stays at 1.
  EXPECT_EQ(OneShots(manager, 0), 1);

  AudioManager::PostEvent("Late_Loop", a);  // still loading: cancelled by stop-all
  // Besides stopping what plays, this cancels the loop still loading. Late.wav arrives afterwards
  // and must neither add a third loop source nor restart a parked one.
  AudioManager::StopAllEvent();
  for (AudioSource* s : GroupSources(manager)) EXPECT_FALSE(s->isPlaying());
  Deliver("Audio/Late.wav");
  EXPECT_EQ(LoopSources(manager).size(), 2u);
  for (AudioSource* s : LoopSources(manager)) EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioManagerTest, OnlyTheActiveManagerClearsInstWhenItGoes) {
  AudioManager* first = MakeManager();
  AudioManager* second = MakeManager();
  // The later manager does not replace the active one, so destroying it must leave Inst alone.
  // Only the end of the first clears it.
  EXPECT_EQ(AudioManager::Inst(), first);
  platform::engine::Object::Destroy(second->gameObject());
  Frames(1);
  EXPECT_EQ(AudioManager::Inst(), first);
  platform::engine::Object::Destroy(first->gameObject());
  Frames(1);
  EXPECT_EQ(AudioManager::Inst(), nullptr);
  // Without an active manager a post is dropped before it asks for a clip, so nothing is left
  // loading.
  AudioManager::PostEvent("Sword_Hit", Host("Hero"));
  EXPECT_TRUE(requests.empty());
}

TEST_F(AudioManagerTest, ClipsArrivingAfterTheManagerWentAreDropped) {
  AudioManager* manager = MakeManager();
  AudioManager::PostEvent("Sword_Hit", Host("Hero"));
  AudioManager::PostEvent("Run_Loop", Host("Other"));
  platform::engine::Object::Destroy(manager->gameObject());
  Frames(1);
  // The requests outlive the manager and their callbacks still run, as the returned 1 shows. They
  // must notice that the manager is gone and play nothing.
  EXPECT_EQ(Deliver("Audio/Sword_Hit.wav"), 1);
  EXPECT_EQ(Deliver("Audio/Run.wav"), 1);
  EXPECT_EQ(Journal::Count(Kind::OneShot) + Journal::Count(Kind::Play), 0u);
}

TEST_F(AudioManagerTest, AHostDestroyedWhileItsLoopPlaysLeavesTheLoopStoppable) {
  AudioManager* manager = MakeManager();
  GameObject* host = Host("Hero");
  // The id is read while the host exists. Loops are kept by host id and play on the manager's
  // disc, so the id still reaches the loop after the host is destroyed.
  const std::int32_t hostId = host->GetInstanceID();
  AudioManager::PostEvent("Run_Loop", host);
  Deliver("Audio/Run.wav");
  platform::engine::Object::Destroy(host);
  Frames(2);
  AudioSource* loop = LoopSources(manager).at(0);
  EXPECT_TRUE(loop->isPlaying());
  AudioManager::StopEvent("Run_Loop", nullptr);
  // A true result shows that the loop was still registered: the stop posted with a null host
  // before it did not end it.
  EXPECT_TRUE(AudioManager::TryStopCombatSfx(ClipFor("Audio/Run.wav"), hostId));
  EXPECT_FALSE(loop->isPlaying());
}

// --- settings

TEST_F(AudioManagerTest, TheVolumeGuardComparesBeforeClamping) {
  // The guard sees 1.7 against the current 1 and marks the settings dirty, although clamping then
  // stores 1 again. A guard placed after the clamp would see no change.
  AudioManager::SetMusicVolume(1.7f);
  EXPECT_EQ(AudioManager::GetMusicVolume(), 1.0f);
  EXPECT_EQ(AudioManager::volumeDirtyTime(), AudioManager::VOL_DIRTY_TIME);
  AudioManager::ResetProcessState();
  // Reads the setting back in after the reset, so that the next call has a value to compare with.
  // 1.000001 differs from 1 by about 0.000001, which is under the guard's 0.00001.
  AudioManager::GetMusicVolume();
  AudioManager::SetMusicVolume(1.000001f);
  EXPECT_EQ(AudioManager::volumeDirtyTime(), 0.0f) << "within 0.00001 of the stored value";
  AudioManager::SetMusicVolume(1.7f);
  EXPECT_EQ(AudioManager::volumeDirtyTime(), AudioManager::VOL_DIRTY_TIME) << "1.7 again marks dirty";
}

TEST_F(AudioManagerTest, AVolumeThatIsNotANumberChangesNothing) {
  AudioManager::SetSfxVolume(0.4f);
  AudioManager::ResetProcessState();
  AudioManager::SetSfxVolume(0.4f);
  // NaN compares false with every number, so a difference check or a clamp built on comparisons
  // alone can let it through. The 0.4 and the default 1 must both survive.
  AudioManager::SetSfxVolume(std::numeric_limits<float>::quiet_NaN());
  AudioManager::SetMusicVolume(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(AudioManager::GetSfxVolume(), 0.4f);
  EXPECT_EQ(AudioManager::GetMusicVolume(), 1.0f);
}

TEST_F(AudioManagerTest, StoredVolumesOutsideTheRangeReadAsDefaultOrBound) {
  // The two volumes both read 1 for different reasons: NaN falls back to the default, while 3 is
  // cut to the upper bound. A mute of -4 is cut to 0.
  store.floats[AudioManager::MUSIC_VOLUME] = std::numeric_limits<float>::quiet_NaN();
  store.floats[AudioManager::SFX_VOLUME] = 3.0f;
  store.ints[AudioManager::SFX_MUTE] = -4;
  EXPECT_EQ(AudioManager::GetMusicVolume(), 1.0f);
  EXPECT_EQ(AudioManager::GetSfxVolume(), 1.0f);
  EXPECT_EQ(AudioManager::GetSfxMute(), 0);
}

TEST_F(AudioManagerTest, UnreadSettingsAreReadOnceWithTheActiveManagersDefaults) {
  EXPECT_EQ(AudioManager::GetSfxVolume(), 1.0f) << "1 without a manager";
  // The read above has fixed the volume at 1 for the process. Without this reset the manager's
  // default of 0.6 would never be used.
  AudioManager::ResetProcessState();
  store.reads = 0;
  GameObject* object = GameObject::Create("AudioManager");
  // Activation reads the two volumes and two mutes at once, so the defaults must be set while the
  // object is still inactive.
  object->SetActive(false);
  auto* manager = object->AddComponent<AudioManager>();
  manager->MusicDefaultVolume = 0.3f;
  manager->SfxDefaultVolume = 0.6f;
  object->SetActive(true);
  const int reads = store.reads;
  EXPECT_EQ(reads, 4) << "waking reads the four";
  EXPECT_EQ(AudioManager::GetMusicVolume(), 0.3f);
  EXPECT_EQ(AudioManager::GetSfxVolume(), 0.6f);
  EXPECT_EQ(store.reads, reads) << "a read value is never read again";
  EXPECT_EQ(Vantor::SoundWrap::m_fSoundVolume, 0.6f) << "mirrored";
}

TEST_F(AudioManagerTest, ABurstOfChangesIsOneWriteAfterHalfASecond) {
  MakeManager();
  AudioManager::SetMusicVolume(0.6f);
  Frames(1, 0.2f);
  AudioManager::SetSfxMute(1);
  AudioManager::SetMusicMute(1);
  // Now 0.6 s have passed since the volume change but only 0.4 s since the mutes. No write yet
  // means that each change starts the half second again; the next frame reaches 0.6 s and saves
  // all three together.
  Frames(2, 0.2f);
  EXPECT_EQ(store.writes, 0);
  Frames(1, 0.2f);
  EXPECT_EQ(store.writes, 1);
  EXPECT_EQ(store.floats[AudioManager::MUSIC_VOLUME], 0.6f);
  EXPECT_EQ(store.ints[AudioManager::SFX_MUTE], 1);
  EXPECT_EQ(store.ints[AudioManager::MUSIC_MUTE], 1);
  Frames(5, 0.2f);
  EXPECT_EQ(store.writes, 1);
  EXPECT_TRUE(Vantor::SoundWrap::m_MusicMute);
}

TEST_F(AudioManagerTest, SfxVolumeReachesTheNextPlayNotTheOnesPlaying) {
  AudioManager* manager = MakeManager();
  GameObject* host = Host("Hero");
  AudioManager::PostEvent("Run_Loop", host);
  Deliver("Audio/Run.wav");
  AudioManager::SetSfxVolume(0.25f);
  // A source takes the volume when it starts, so the running loop stays at 1 while the group
  // source used for the next one-shot gets 0.25.
  EXPECT_EQ(LoopSources(manager)[0]->volume, 1.0f);
  AudioManager::PostEvent("Sword_Hit", host);
  Deliver("Audio/Sword_Hit.wav");
  EXPECT_EQ(GroupSources(manager)[0]->volume, 0.25f);
}

// --- music

class MusicLevelTest : public AudioManagerTest {
 protected:
  // Each source sits on an object of its own and starts out looping and silent. These tests make
  // no manager: the music levels work from static state alone.
  AudioSource* Music(const char* name, float volume = 1) {
    auto* source = GameObject::Create(name)->AddComponent<AudioSource>();
    source->clip = ClipFor(std::string("Music/") + name + ".wav");
    source->loop = true;
    source->volume = volume;
    return source;
  }
};

TEST_F(MusicLevelTest, StoppingTheTopLevelFallsBackToTheHighestWaiting) {
  AudioSource* scene = Music("Scene");
  AudioSource* panel = Music("Panel");
  AudioSource* popup = Music("Popup");
  // The highest level plays first, so the two lower ones are accepted but only wait. True means
  // stored, not audible.
  EXPECT_TRUE(AudioManager::TryPlayMusic(popup, 2, 1));
  EXPECT_TRUE(AudioManager::TryPlayMusic(scene, 0, 0.5f));
  EXPECT_FALSE(scene->isPlaying()) << "stored, not started, below a level with a source";
  EXPECT_TRUE(AudioManager::TryPlayMusic(panel, 1, 0.8f));
  EXPECT_TRUE(popup->isPlaying());
  EXPECT_FALSE(panel->isPlaying());
  EXPECT_EQ(AudioManager::CurrentMusicLevel(), 2);

  EXPECT_TRUE(AudioManager::TryStopMusic(popup, 2));
  EXPECT_TRUE(panel->isPlaying());
  EXPECT_FALSE(popup->isPlaying());
  EXPECT_EQ(AudioManager::CurrentMusicLevel(), 1);
  // A level's volume is multiplied by the music setting, which is 1 here, so the panel takes its
  // full 0.8 as it becomes current.
  EXPECT_FLOAT_EQ(panel->volume, 0.8f);
  AudioManager::StopMusic(1);
  EXPECT_TRUE(scene->isPlaying());
  EXPECT_EQ(AudioManager::CurrentMusicLevel(), 0);
  EXPECT_EQ(AudioManager::CurrentMusicSource(), scene);
  // One entry for each source that became current: popup, panel, scene. Storing a waiting source
  // writes none.
  EXPECT_EQ(Journal::Count(Kind::Music), 3u);
}

TEST_F(MusicLevelTest, LevelsOutsideTheThreeAndAbsentSourcesAreRefused) {
  AudioSource* music = Music("Scene");
  EXPECT_FALSE(AudioManager::TryPlayMusic(music, -1, 1));
  EXPECT_FALSE(AudioManager::TryPlayMusic(music, 3, 1));
  EXPECT_FALSE(AudioManager::TryPlayMusic(nullptr, 0, 1));
  // A stop must name the source its level holds. Level 0 is empty because each play above was
  // refused.
  EXPECT_FALSE(AudioManager::TryStopMusic(music, 0)) << "not level 0's source";
  AudioManager::StopMusic(3);
  AudioManager::TrySetMusicVolume(-1, 1);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(AudioManager::CurrentMusicSource(), nullptr);
}

TEST_F(MusicLevelTest, VolumeAndMuteFollowTheSettingsOnTheCurrentSourceOnly) {
  AudioSource* scene = Music("Scene");
  AudioSource* panel = Music("Panel");
  AudioManager::TryPlayMusic(scene, 0, 0.5f);
  AudioManager::TryPlayMusic(panel, 1, 1);
  AudioManager::SetMusicVolume(0.5f);
  EXPECT_FLOAT_EQ(panel->volume, 0.5f);
  AudioManager::TrySetMusicVolume(1, 0.4f);
  // The source's volume is the level's volume times the setting: 1 * 0.5 gave 0.5 above, and 0.4 *
  // 0.5 gives 0.2 now.
  EXPECT_FLOAT_EQ(panel->volume, 0.2f);
  AudioManager::TrySetMusicVolume(0, 0.9f);
  EXPECT_FLOAT_EQ(scene->volume, 0.5f) << "waiting, untouched";
  AudioManager::SetMusicMute(1);
  EXPECT_TRUE(panel->mute);
  AudioManager::StopMusic(1);
  // The 0.9 set while the scene waited was kept for its level and is applied now, as 0.9 * 0.5 =
  // 0.45. The mute set meanwhile is taken over at the same moment.
  EXPECT_FLOAT_EQ(scene->volume, 0.45f) << "takes the effective volume when it becomes current";
  EXPECT_TRUE(scene->mute);
}

}  // namespace
}  // namespace view::test
