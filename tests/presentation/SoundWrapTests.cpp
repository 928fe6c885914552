// The menu sound facade, the sound track, the music components and the
// event poster, on the sources they make and the music levels they feed.
#include "presentation/SoundWrap.h"

#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "platform/engine/Debug.h"
#include "presentation/AudioEventPoster.h"
#include "presentation/MusicTurntable.h"
#include "presentation/RepresentWorld.h"

namespace view::test {
namespace {

using Kind = platform::engine::AudioJournal::Kind;
using Vantor::SoundWrap;
using Vantor::SoundTrack;

// Drives the sound components and checks the outcome on their audio sources, in the captured log
// and in the audio journal. On the facade, source 0 carries music, source 1 one-shots and source 2
// the looping sound. Clips not yet loaded stay as pending requests until a test calls Deliver,
// which lets it look at the state before and after loading. SoundTrack plays through the facade by
// clip name, whereas MusicTurntable and StopMusic act on the levels of AudioManager. Timed
// behaviour is stepped with Frames, so delays and intervals are counted in simulated seconds.
class SoundWrapTest : public AudioFixture {
 protected:
  SoundWrap* MakeWrap() {
    auto* wrap = GameObject::Create("SoundWrap")->AddComponent<SoundWrap>();
    wrap->clipMap.Set("click", {ClipFor("Ui/click.wav"), "Ui/click.wav"});
    // An entry with a path but no clip, so its first use has to request a load.
    wrap->clipMap.Set("later", {nullptr, "Ui/later.wav"});
    wrap->m_music.push_back(ClipFor("Music/spring.wav"));
    wrap->m_musicMap.Set("boss", ClipFor("Music/boss.wav"));
    Frames(1);  // Start makes the sources
    return wrap;
  }
  // Compares whole messages, so the wording and the number in an expected log text must match
  // exactly.
  static bool Logged(const platform::engine::LogCapture& log, const std::string& text) {
    for (const auto& e : log.Entries()) {
      if (e.message == text) return true;
    }
    return false;
  }
};

TEST_F(SoundWrapTest, NamedSoundsPlayFromTheMapOrLoadOnceAndAreKept) {
  SoundWrap* wrap = MakeWrap();
  SoundWrap::SetSoundVolume(0.5f);
  wrap->PlayOneShot(std::string("click"));
  EXPECT_EQ(wrap->SourceAt(1)->oneShotCount(), 1);
  EXPECT_FLOAT_EQ(wrap->SourceAt(1)->volume, 0.5f);
  // Nothing can play yet because the clip is still being requested; the source starts when Deliver
  // completes the load.
  wrap->PlayLoopSound("later");
  EXPECT_FALSE(wrap->SourceAt(2)->isPlaying());
  EXPECT_EQ(Deliver("Ui/later.wav"), 1);
  EXPECT_TRUE(wrap->SourceAt(2)->isPlaying());
  EXPECT_TRUE(wrap->SourceAt(2)->loop);
  EXPECT_TRUE(wrap->clipMap.Find("later")->clip) << "stored back under the name";
  wrap->PlayOneShot(std::string("later"));
  // The second use finds the stored clip, so no new request is pending.
  EXPECT_TRUE(requests.empty());
}

TEST_F(SoundWrapTest, UnknownNamesAndSeasonIndexesLogAndPlayNothing) {
  SoundWrap* wrap = MakeWrap();
  platform::engine::LogCapture log;
  wrap->PlayOneShot(std::string("nothing"));
  // The music list has one entry, index 0, so 1 and -1 test just past either end of it.
  wrap->PlayMusic(1);
  wrap->PlayMusic(-1);
  wrap->PlayCommonMusic("none");
  EXPECT_TRUE(Logged(log, "Can't not find nothing"));
  EXPECT_TRUE(Logged(log, "Can't get season music at 1"));
  EXPECT_TRUE(Logged(log, "Can't get season music at -1"));
  EXPECT_TRUE(Logged(log, "Can't not find none"));
  EXPECT_EQ(Journal::Count(Kind::Play) + Journal::Count(Kind::OneShot), 0u);
}

TEST_F(SoundWrapTest, MusicLoopsOnSourceZeroWhateverTheFlag) {
  SoundWrap* wrap = MakeWrap();
  SoundWrap::SetMusicVolume(0.5f);
  wrap->PlayMusic(0);
  EXPECT_EQ(wrap->SourceAt(0)->clip->name(), "spring");
  wrap->PlayCommonMusic("boss");
  EXPECT_EQ(wrap->SourceAt(0)->clip->name(), "boss");
  // Asks for no looping, yet the source loops. The volume is the call's 0.5 times the music volume
  // of 0.5, which is 0.25.
  wrap->PlayMusicByPath("Music/road.wav", 0.5f, false);
  Deliver("Music/road.wav");
  AudioSource* music = wrap->SourceAt(0);
  EXPECT_EQ(music->clip->name(), "road");
  EXPECT_TRUE(music->loop);
  EXPECT_FLOAT_EQ(music->volume, 0.25f);
  wrap->PauseMusic();
  EXPECT_FALSE(music->isPlaying());
  wrap->UnPauseMusic();
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->time(), 0.0f) << "un-pausing issues a play";
}

TEST_F(SoundWrapTest, ByPathPlaysOnceAndSpeechNeedsAFourthSource) {
  SoundWrap* wrap = MakeWrap();
  wrap->PlayOneShotByPath("Ui/coin.wav");
  Deliver("Ui/coin.wav");
  EXPECT_EQ(wrap->SourceAt(1)->oneShotCount(), 1);
  // A clip loaded by path is kept in the map with the path itself as its name.
  EXPECT_TRUE(wrap->clipMap.Find("Ui/coin.wav"));
  wrap->PlaySpeechByPath("Voice/hello.wav");
  wrap->StopSpeech();
  EXPECT_TRUE(requests.empty()) << "three sources: no speech";
}

TEST_F(SoundWrapTest, BeforeStartEveryOperationDoesNothing) {
  // No frame runs after this, so Start has not made the sources. The "click" entry does have its
  // clip, which leaves the absent sources as the reason for silence.
  auto* wrap = GameObject::Create("Early")->AddComponent<SoundWrap>();
  wrap->clipMap.Set("click", {ClipFor("Ui/click.wav"), ""});
  wrap->PlayOneShot(std::string("click"));
  wrap->PlayLoopSound("click");
  wrap->PlayMusic(0);
  wrap->PlayMusicByPath("Music/x.wav", 1, true);
  wrap->FadeOutLoopSound(1);
  wrap->StopMusic();
  EXPECT_EQ(wrap->SourceAt(0), nullptr);
  EXPECT_TRUE(requests.empty());
}

TEST_F(SoundWrapTest, InstanceIsClearedOnlyByTheFacadeHoldingIt) {
  SoundWrap* first = MakeWrap();
  SoundWrap* second = MakeWrap();
  EXPECT_EQ(SoundWrap::Instance(), second);
  // Instance already points to the second facade, so destroying the first must not clear it; an
  // unconditional reset on destruction would fail here.
  platform::engine::Object::Destroy(first->gameObject());
  Frames(1);
  EXPECT_EQ(SoundWrap::Instance(), second);
  platform::engine::Object::Destroy(second->gameObject());
  Frames(1);
  EXPECT_EQ(SoundWrap::Instance(), nullptr);
}

TEST_F(SoundWrapTest, AClipArrivingAfterTheFacadeWentIsDropped) {
  SoundWrap* wrap = MakeWrap();
  wrap->PlayLoopSound("later");
  platform::engine::Object::Destroy(wrap->gameObject());
  Frames(1);
  // The request is still completed and counted after its requester is gone; what must not happen
  // is a play on the destroyed source.
  EXPECT_EQ(Deliver("Ui/later.wav"), 1);
  EXPECT_EQ(Journal::Count(Kind::Play), 0u);
}

TEST_F(SoundWrapTest, FadeOutTakesTheLoopToSilenceOverTheDuration) {
  SoundWrap* wrap = MakeWrap();
  wrap->PlayLoopSound("click");
  wrap->FadeOutLoopSound(0.5f);
  // Half of the 0.5 second fade has passed, so the volume is half of its starting 1.0.
  Frames(1, 0.25f);
  EXPECT_NEAR(wrap->SourceAt(2)->volume, 0.5f, 1e-4f);
  // These frames bring the time to 0.75, past the end of the fade, and the volume must rest at
  // exactly 0 rather than go below it.
  Frames(2, 0.25f);
  EXPECT_EQ(wrap->SourceAt(2)->volume, 0.0f);
}

TEST_F(SoundWrapTest, TheManagerMirrorsItsSettingsIntoTheFacade) {
  AudioManager::SetMusicVolume(0.3f);
  AudioManager::SetSfxVolume(0.2f);
  // The mute setting is a number here and a flag in the facade: both 2 and 1 arrive as true. No
  // facade object exists in this test, so the mirrored values are static.
  AudioManager::SetMusicMute(2);
  AudioManager::SetSfxMute(1);
  EXPECT_EQ(SoundWrap::m_fMusicVolume, 0.3f);
  EXPECT_EQ(SoundWrap::m_fSoundVolume, 0.2f);
  EXPECT_TRUE(SoundWrap::m_MusicMute);
  EXPECT_TRUE(SoundWrap::m_SoundMute);
}

// --- SoundTrack

class SoundTrackTest : public SoundWrapTest {
 protected:
  SoundTrack* Track(bool loop, float delay, float interval) {
    GameObject* object = GameObject::Create("Track");
    // Showing the object is what starts the track, so it stays hidden until the test has the
    // fields it wants and activates it.
    object->SetActive(false);
    auto* track = object->AddComponent<SoundTrack>();
    track->BeginAudio = "click";
    track->EndAudio = "end";
    track->IsLoopAudio = loop;
    track->DelayTime = delay;
    track->IntervalTime = interval;
    return track;
  }
  int OneShots(const std::string& clip) {
    const std::string text = Journal::Text();
    int n = 0;
    // The space after the clip name makes it match whole, so "end" would not count a clip called
    // "ending". Each search resumes one character after the last match.
    for (std::size_t at = text.find("oneshot SoundWrap clip=" + clip + " "); at != std::string::npos;
         at = text.find("oneshot SoundWrap clip=" + clip + " ", at + 1)) {
      ++n;
    }
    return n;
  }
};

TEST_F(SoundTrackTest, ALoopTrackWithAnIntervalRepeatsAndEndsWithItsEndSound) {
  SoundWrap* wrap = MakeWrap();
  wrap->clipMap.Set("end", {ClipFor("Ui/end.wav"), ""});
  SoundTrack* track = Track(true, 0, 2);
  track->gameObject()->SetActive(true);
  EXPECT_EQ(OneShots("click"), 1);
  // Seven frames make 1.75 seconds, short of the interval of 2; the eighth reaches it, and eight
  // more reach 4. A step of 0.25 adds up exactly in floating point, so the boundary falls on a
  // known frame.
  Frames(7, 0.25f);
  EXPECT_EQ(OneShots("click"), 1);
  Frames(1, 0.25f);
  EXPECT_EQ(OneShots("click"), 2);
  Frames(8, 0.25f);
  EXPECT_EQ(OneShots("click"), 3);
  track->gameObject()->SetActive(false);
  EXPECT_EQ(OneShots("end"), 1);
  EXPECT_EQ(Journal::Count(Kind::Stop), 0u) << "the loop source is not touched";
}

TEST_F(SoundTrackTest, ADelayedTrackHiddenEarlyPlaysOnlyItsEndAndRestartsTheDelay) {
  SoundWrap* wrap = MakeWrap();
  wrap->clipMap.Set("end", {ClipFor("Ui/end.wav"), ""});
  SoundTrack* track = Track(false, 0.5f, 0);
  track->gameObject()->SetActive(true);
  Frames(3, 0.125f);
  EXPECT_EQ(OneShots("click"), 0);
  track->gameObject()->SetActive(false);
  EXPECT_EQ(OneShots("end"), 1);
  track->gameObject()->SetActive(true);
  // Time shown adds up to 0.75 seconds over both showings, which would pass the 0.5 delay if the
  // first 0.375 were carried over. The fourth frame of this showing reaches 0.5.
  Frames(3, 0.125f);
  EXPECT_EQ(OneShots("click"), 0) << "the delay counts again from 0";
  Frames(1, 0.125f);
  EXPECT_EQ(OneShots("click"), 1);
}

TEST_F(SoundTrackTest, ALoopTrackWithoutIntervalUsesTheLoopSourceAndStopsIt) {
  SoundWrap* wrap = MakeWrap();
  SoundTrack* track = Track(true, 0, 0);
  // This test adds no "end" clip to the map, so the name is cleared to keep hiding the track from
  // asking for it.
  track->EndAudio.clear();
  track->gameObject()->SetActive(true);
  EXPECT_TRUE(wrap->SourceAt(2)->isPlaying());
  track->gameObject()->SetActive(false);
  EXPECT_FALSE(wrap->SourceAt(2)->isPlaying());
}

// --- MusicTurntable and StopMusic

class MusicTurntableTest : public AudioFixture {
 protected:
  // A turntable on `name` whose source is the child "<name>Theme"; the
  // turntable is authored before it wakes.
  MusicTurntable* Turntable(const char* name, MusicTurntable::LevelFlag level, MusicTurntable::TimingFlag timing,
                            bool shared = false, float delay = 0) {
    GameObject* object = GameObject::Create(name);
    object->SetActive(false);
    GameObject* theme = GameObject::Create(std::string(name) + "Theme");
    theme->SetParent(object);
    auto* source = theme->AddComponent<AudioSource>();
    source->clip = ClipFor(std::string("Music/") + name + ".wav");
    source->volume = 0.5f;
    auto* turntable = object->AddComponent<MusicTurntable>();
    turntable->Audio = source;
    turntable->Level = level;
    turntable->Timing = timing;
    turntable->SharedSource = shared;
    // Both values of the pair are equal, so the delay is the given number and the test can count
    // frames against it.
    turntable->m_Delay = {delay, delay};
    // Activation comes last because a turntable with Awake timing acts on its fields at this
    // point.
    object->SetActive(true);
    return turntable;
  }
};

TEST_F(MusicTurntableTest, APanelsMusicTakesTheTopWhileOpenAndGivesItBack) {
  MusicTurntable* scene = Turntable("Field", MusicTurntable::LevelFlag::Scene, MusicTurntable::TimingFlag::Awake);
  MusicTurntable* panel = Turntable("Panel", MusicTurntable::LevelFlag::UI_1, MusicTurntable::TimingFlag::Open);
  EXPECT_EQ(AudioManager::CurrentMusicSource(), scene->Audio.Get());
  EXPECT_FLOAT_EQ(scene->RawVolume(), 0.5f);
  // The panel's timing is Open, so waking left the scene music current. Opening raises the level
  // from 0 to 1 and silences the scene's source, and closing lets it play again.
  panel->OnOpen();
  EXPECT_EQ(AudioManager::CurrentMusicLevel(), 1);
  EXPECT_FALSE(scene->Audio.Get()->isPlaying());
  panel->OnClose();
  EXPECT_EQ(AudioManager::CurrentMusicLevel(), 0);
  EXPECT_TRUE(scene->Audio.Get()->isPlaying());
}

TEST_F(MusicTurntableTest, ADelayUnderTheThresholdPlaysAtOnceAndOneAboveWaits) {
  MusicTurntable* now = Turntable("Now", MusicTurntable::LevelFlag::Scene, MusicTurntable::TimingFlag::Awake, false, 0.005f);
  EXPECT_TRUE(now->Audio.Get()->isPlaying());
  MusicTurntable* later = Turntable("Later", MusicTurntable::LevelFlag::UI_1, MusicTurntable::TimingFlag::Awake, false, 0.3f);
  EXPECT_FALSE(later->Audio.Get()->isPlaying());
  // Four steps make 0.4 seconds, a full step beyond the delay of 0.3, so rounding in the sum of
  // 0.1 steps cannot decide the result.
  Frames(4, 0.1f);
  EXPECT_TRUE(later->Audio.Get()->isPlaying());
}

TEST_F(MusicTurntableTest, SharedSourcesOfOneNameAreOneKeptObject) {
  MusicTurntable* first = Turntable("Town", MusicTurntable::LevelFlag::Scene, MusicTurntable::TimingFlag::Awake, true);
  AudioSource* shared = AudioManager::CurrentMusicSource();
  ASSERT_NE(shared, nullptr);
  // The playing source is a separate object that takes the name of the child "TownTheme". That is
  // why it can survive the destruction below and be found again by the second "Town" turntable.
  EXPECT_NE(shared, first->Audio.Get());
  EXPECT_TRUE(shared->gameObject()->keepOnLoad());
  EXPECT_EQ(shared->gameObject()->name(), "TownTheme");
  platform::engine::Object::Destroy(first->gameObject());
  Frames(1);
  EXPECT_TRUE(shared->isPlaying()) << "the shared music outlives its component";
  MusicTurntable* second = Turntable("Town", MusicTurntable::LevelFlag::Scene, MusicTurntable::TimingFlag::Awake, true);
  EXPECT_EQ(second->source(), shared);
}

TEST_F(MusicTurntableTest, ADelayedStopMusicStopsItsLevelLater) {
  Turntable("Field", MusicTurntable::LevelFlag::Scene, MusicTurntable::TimingFlag::Awake);
  GameObject* object = GameObject::Create("Stop");
  object->SetActive(false);
  auto* stop = object->AddComponent<StopMusic>();
  // Set while the object is hidden, so the delay is in place when activation starts the countdown;
  // the scene music is still current right after it.
  stop->m_Delay = 0.3f;
  object->SetActive(true);
  EXPECT_NE(AudioManager::CurrentMusicSource(), nullptr);
  Frames(4, 0.1f);
  EXPECT_EQ(AudioManager::CurrentMusicSource(), nullptr);
}

// --- AudioEventPoster

class AudioEventPosterTest : public AudioFixture {};

TEST_F(AudioEventPosterTest, PostsLoopAndStopOnlyWithARepresentWorld) {
  MakeManager();
  GameObject* host = GameObject::Create("Torch");
  GameClient::Wwise::AudioEventPoster::Create(host, "fire");
  EXPECT_EQ(Journal::Count(Kind::Post), 0u) << "no represent world";
  auto* world = GameObject::Create("RepresentWorld")->AddComponent<RepresentWorld>();
  // A second host is used because the first poster was created before the world existed and posted
  // nothing.
  GameObject* lit = GameObject::Create("Lit");
  GameClient::Wwise::AudioEventPoster::Create(lit, "fire");
  Deliver("Audio/fire.wav");
  // Hiding the host is what posts the stop event, after the loop clip has been delivered.
  lit->SetActive(false);
  EXPECT_NE(Journal::Text().find("post fire_Loop host=Lit"), std::string::npos);
  EXPECT_NE(Journal::Text().find("post fire_Stop host=Lit"), std::string::npos);
  EXPECT_EQ(Journal::LoopCount(), 1u);
  EXPECT_EQ(Journal::Count(Kind::Stop), 1u);
  (void)world;
}

}  // namespace
}  // namespace view::test
