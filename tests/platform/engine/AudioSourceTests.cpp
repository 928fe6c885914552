// A source's voices on the frame's unscaled time, and the journal a test
// reads instead of a speaker.
#include "platform/engine/AudioSource.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/AudioJournal.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/Time.h"

namespace platform::engine {
namespace {

// The audio source sits on a child, so its journal path is "Disc/Left". The journal is reached
// through static calls and outlives one engine, so the constructor switches recording on and
// empties it, and the destructor empties it again; otherwise entries of one test would show up in
// the next one's text and counts.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() : engine(std::make_unique<VirtualClock>()) {
    AudioJournal::SetRecording(true);
    AudioJournal::Clear();
    GameObject* disc = GameObject::Create("Disc");
    GameObject* child = GameObject::Create("Left");
    child->SetParent(disc);
    source = child->AddComponent<AudioSource>();
    source->outputAudioMixerGroup = AudioMixerGroup::Named("CombatNormalLeft");
  }
  ~AudioSourceTest() override { AudioJournal::Clear(); }
  void Frames(int count, float dt) {
    for (int i = 0; i < count; ++i) engine.RunFrame(dt);
  }

  Engine engine;
  AudioSource* source = nullptr;
  // The length is 25 divided by 100. With frames of 0.1 s, a voice started between frames is still
  // playing after two of them (0.2 s) and over after the third (0.3 s).
  std::shared_ptr<AudioClip> hit = AudioClip::Create("Hit", 1, 100, 25);  // 0.25 s
};

// The second voice starts 0.1 s after the first. After three frames the first is at 0.3 s and gone
// while the second is at 0.2 s; the fourth frame takes the second to 0.3 s and leaves the source
// silent, with one End entry for each voice.
TEST_F(AudioSourceTest, OneShotVoicesOverlapAndEachEndsAtItsClipLength) {
  source->PlayOneShot(hit, 0.5f);
  Frames(1, 0.1f);
  source->PlayOneShot(hit);
  EXPECT_EQ(source->oneShotCount(), 2);
  Frames(2, 0.1f);  // the first voice has run 0.3 s
  EXPECT_EQ(source->oneShotCount(), 1);
  EXPECT_TRUE(source->isPlaying());
  Frames(1, 0.1f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(AudioJournal::Count(AudioJournal::Kind::End), 2u);
}

TEST_F(AudioSourceTest, ALoopWrapsAndPausingHoldsItsTime) {
  source->clip = hit;
  source->loop = true;
  source->Play();
  Frames(3, 0.1f);
  // Three frames make 0.3 s, and 0.3 - 0.25 leaves 0.05 s into the second pass.
  EXPECT_NEAR(source->time(), 0.05f, 1e-5f);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  // These 0.2 s would carry a running loop on to its next wrap, so an unchanged 0.05 shows that
  // the pause held it.
  Frames(2, 0.1f);
  EXPECT_NEAR(source->time(), 0.05f, 1e-5f);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(AudioJournal::LoopCount(), 1u);
}

TEST_F(AudioSourceTest, TheJournalNamesSourcesByPathFramesByNumberAndTime) {
  Frames(1, 0.5f);
  source->volume = 0.75f;
  // The one-shot's own scale multiplies the source's volume: 0.75 * 0.5 = 0.375. Mute and loop are
  // set after this call, so its entry says mute=0 loop=0 while the later play says 1 for both.
  source->PlayOneShot(hit, 0.5f);
  source->clip = hit;
  source->loop = true;
  source->mute = true;
  source->Play();
  // The loop wraps within this half second too, yet the journal gets no line for that; frame 2
  // holds just the one-shot's end and the pause.
  Frames(1, 0.5f);  // the one-shot ends
  source->Pause();
  EXPECT_EQ(AudioJournal::Text(),
            "frame 1 t=0.5\n"
            "  oneshot Disc/Left clip=Hit group=CombatNormalLeft volume=0.375 mute=0 loop=0\n"
            "  play Disc/Left clip=Hit group=CombatNormalLeft volume=0.75 mute=1 loop=1\n"
            "frame 2 t=1\n"
            "  end Disc/Left clip=Hit\n"
            "  pause Disc/Left clip=Hit group=CombatNormalLeft volume=0.75 mute=1 loop=1\n");
  EXPECT_NE(source->ReportState().find("paused clip=Hit"), std::string::npos);
}

TEST_F(AudioSourceTest, NothingIsKeptWhileRecordingIsOff) {
  // What is played while recording is off is not caught up on when it is switched on again, so the
  // text stays empty.
  AudioJournal::SetRecording(false);
  source->PlayOneShot(hit);
  AudioJournal::SetRecording(true);
  EXPECT_EQ(AudioJournal::Text(), "");
}

TEST_F(AudioSourceTest, ASceneFileGivesEachOfFourSourcesItsOwnFields) {
  RegisterAudioComponents();
  // The third component is a bare type name instead of an object with fields, and it keeps the
  // defaults: no mixer group. The components come back from GetComponents in the order of the
  // file, which the indexes below rely on.
  SceneFile::Parse("disc.scene", R"({"objects": [{"name": "CombatDisc", "components": [
      {"$type": "AudioSource", "outputAudioMixerGroup": "CombatNormalLeft", "volume": 0.5},
      {"$type": "AudioSource", "outputAudioMixerGroup": "CombatNormalRight"},
      "AudioSource",
      {"$type": "AudioSource", "outputAudioMixerGroup": "CombatLowRight", "loop": true}]}]})")
      .Build();
  std::vector<AudioSource*> sources = GameObject::Find("CombatDisc")->GetComponents<AudioSource>();
  ASSERT_EQ(sources.size(), 4u);
  EXPECT_EQ(sources[0]->outputAudioMixerGroup->name(), "CombatNormalLeft");
  EXPECT_EQ(sources[0]->volume, 0.5f);
  EXPECT_EQ(sources[1]->outputAudioMixerGroup->name(), "CombatNormalRight");
  EXPECT_EQ(sources[1]->volume, 1.0f);
  EXPECT_EQ(sources[2]->outputAudioMixerGroup, nullptr);
  EXPECT_TRUE(sources[3]->loop);
  EXPECT_EQ(sources[3]->outputAudioMixerGroup, AudioMixerGroup::Named("CombatLowRight")) << "one group per name";
  // A "fields" entry names its component by type, and here two components fit "AudioSource". Parse
  // itself throws; the file is refused without a call to Build.
  EXPECT_THROW(SceneFile::Parse("twice.scene", R"({"objects": [{"name": "D", "components": [
      {"$type": "AudioSource", "volume": 0.5}, {"$type": "AudioSource", "loop": true}],
      "fields": {"AudioSource": {"mute": true}}}]})"),
               SceneFileError);
}

}  // namespace
}  // namespace platform::engine
