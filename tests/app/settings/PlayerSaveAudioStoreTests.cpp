// The sound settings through the real settings file: a burst of changes is
// one write of "UserData.dat", and a restart reads the values back.
#include "app/settings/PlayerSaveAudioStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "app/settings/PlayerSave.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "presentation/AudioManager.h"
#include "support/TempFolder.h"

namespace app {
namespace {

class PlayerSaveAudioStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerSaveInAndroid::SetPersistentDataPath(folder.path());
    view::AudioManager::SetSettingsStore(&PlayerSaveAudioStore::Instance());
    view::AudioManager::ResetProcessState();
  }
  void TearDown() override {
    view::AudioManager::SetSettingsStore(nullptr);
    view::AudioManager::ResetProcessState();
  }
  // The file's identity: every write replaces it with a new one.
  ino_t FileId() const {
    struct stat info {};
    return ::stat((folder.path() / "UserData.dat").c_str(), &info) == 0 ? info.st_ino : 0;
  }

  test::TempFolder folder;
};

TEST_F(PlayerSaveAudioStoreTest, ABurstIsOneWriteAndARestartReadsItBack) {
  {
    platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
    platform::engine::GameObject::Create("AudioManager")->AddComponent<view::AudioManager>();
    view::AudioManager::SetMusicVolume(0.6f);
    view::AudioManager::SetSfxMute(1);
    int writes = 0;
    ino_t last = FileId();
    for (int frame = 0; frame < 30; ++frame) {
      if (frame == 5) view::AudioManager::SetSfxVolume(0.25f);  // still inside the burst
      engine.RunFrame(0.05f);
      const ino_t now = FileId();
      if (now != last) ++writes;
      last = now;
    }
    EXPECT_EQ(writes, 1);
  }
  // A new run of the program: nothing read yet, the file as the last run left it.
  PlayerSaveInAndroid::SetPersistentDataPath(folder.path());
  view::AudioManager::ResetProcessState();
  EXPECT_FLOAT_EQ(view::AudioManager::GetMusicVolume(), 0.6f);
  EXPECT_FLOAT_EQ(view::AudioManager::GetSfxVolume(), 0.25f);
  EXPECT_EQ(view::AudioManager::GetSfxMute(), 1);
  EXPECT_EQ(view::AudioManager::GetMusicMute(), 0);
}

TEST_F(PlayerSaveAudioStoreTest, AValueOfAnotherKindReadsAsTheDefault) {
  PlayerSave::SetString(view::AudioManager::MUSIC_VOLUME, "loud");
  PlayerSaveInAndroid::SetPersistentDataPath(folder.path());
  EXPECT_FLOAT_EQ(view::AudioManager::GetMusicVolume(), 1.0f);
}

}  // namespace
}  // namespace app
