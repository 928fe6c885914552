// The pooled player: free sources taken again before new ones are added,
// timed releases, and the shared player re-made once its object is gone.
#include "presentation/AudioPlayer.h"

#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Scene.h"

namespace view::test {
namespace {

using GameClient::AudioPlayer;

class AudioPlayerTest : public AudioFixture {};

TEST_F(AudioPlayerTest, AReturnedSourceServesTheNextLoopBeforeANewOneIsAdded) {
  AudioPlayer* player = AudioPlayer::GetAudioPlayer(GameObject::Create("Menu"));
  // Counts the sources the player starts with, so the check at the end does not depend on that
  // number.
  const auto before = player->gameObject()->GetComponents<AudioSource>().size();
  AudioPlayer::AudioSourceNode node = player->AddAudioClip(ClipFor("Ui/hum.wav"), 0.5f);
  AudioSource* source = node.audioSource.Get();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->loop);
  // Stopping hands the source back: it is disabled, and the node lets go of it so that it cannot
  // touch a source that later serves another clip.
  node.Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(source->enabled());
  EXPECT_EQ(node.audioSource.Get(), nullptr);
  AudioPlayer::AudioSourceNode again = player->AddAudioClip(ClipFor("Ui/hum.wav"), 1);
  EXPECT_EQ(again.audioSource.Get(), source);
  EXPECT_TRUE(source->enabled());
  EXPECT_EQ(player->gameObject()->GetComponents<AudioSource>().size(), before + 1);
  EXPECT_EQ(player->AddAudioClip(nullptr, ClipFor("Ui/hum.wav"), 1).audioSource.Get(), nullptr) << "no source, empty node";
}

TEST_F(AudioPlayerTest, SetDurationFreesAfterScaledSecondsAndNothingForZeroOrLess) {
  AudioPlayer* player = AudioPlayer::GetAudioPlayer(GameObject::Create("Menu"));
  AudioPlayer::AudioSourceNode kept = player->AddAudioClip(ClipFor("Ui/hum.wav"), 1);
  // Zero and negative durations set no timer, so this loop must outlast the frames below.
  kept.SetDuration(0);
  kept.SetDuration(-1);
  AudioPlayer::AudioSourceNode timed = player->AddAudioClip(ClipFor("Ui/hum.wav"), 1);
  // The timer works on a copy of the node. After 0.5 s the source has been stopped and freed, yet
  // this node still points at it, whereas a direct Stop would have emptied the node.
  timed.SetDuration(0.3f);
  Frames(5, 0.1f);
  EXPECT_TRUE(kept.audioSource.Get()->isPlaying());
  EXPECT_FALSE(timed.audioSource.Get()->isPlaying()) << "the copy freed the source";
  EXPECT_EQ(player->freeCount(), 1);
}

TEST_F(AudioPlayerTest, TheSharedPlayerIsMadeAnewAfterItsCamerasSceneGoes) {
  engine.RegisterScene("Battle", [](platform::engine::Scene&) {
    GameObject* camera = GameObject::Create("Camera");
    camera->SetTag(platform::engine::Camera::kMainCameraTag);
    camera->AddComponent<platform::engine::Camera>();
  });
  engine.LoadScene("Battle");
  // With a main camera in the scene the shared player is put on the camera's object, so it is
  // destroyed together with that scene.
  AudioPlayer* first = AudioPlayer::GlobalAudioPlayer();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name(), "Camera");
  EXPECT_EQ(first->freeCount(), AudioPlayer::kGlobalSources);
  first->PlayOneShot(ClipFor("Ui/click.wav"), 1);
  engine.RegisterScene("Menu", [](platform::engine::Scene&) {});
  engine.LoadScene("Menu");
  Frames(1);
  // The static player must not be handed out once its object is gone. The new scene has no camera,
  // so the player gets an object of its own, and the second one-shot in the journal shows that it
  // works.
  AudioPlayer* second = AudioPlayer::GlobalAudioPlayer();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->gameObject()->name(), "GlobalAudioPlayer");
  second->PlayOneShot(ClipFor("Ui/click.wav"), 1);
  EXPECT_EQ(Journal::Count(platform::engine::AudioJournal::Kind::OneShot), 2u);
}

}  // namespace
}  // namespace view::test
