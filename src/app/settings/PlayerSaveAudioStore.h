// The sound settings' store over the player settings file: what the client
// installs into the audio manager when it registers the presentation. A
// burst of setting changes is one write of the file; a write that fails is
// logged and the settings stay as they were in the file. Main thread only.
#pragma once

#include "presentation/AudioManager.h"

namespace app {

class PlayerSaveAudioStore final : public view::AudioSettingsStore {
 public:
  static PlayerSaveAudioStore& Instance();

  float GetFloat(std::string_view key, float defaultValue) override;
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override;
  void Write(float musicVolume, float sfxVolume, std::int32_t musicMute, std::int32_t sfxMute) override;
};

}  // namespace app
