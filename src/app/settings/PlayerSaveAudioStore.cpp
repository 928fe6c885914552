/*
 * Serves the audio manager's settings interface from PlayerSave and keeps the store's exceptions
 * from reaching the sound code. A failed read is logged and answered with the caller's default; a
 * failed write is logged and dropped.
 */
#include "app/settings/PlayerSaveAudioStore.h"

#include <exception>

#include "app/settings/PlayerSave.h"
#include "platform/engine/Debug.h"

namespace app {

PlayerSaveAudioStore& PlayerSaveAudioStore::Instance() {
  static PlayerSaveAudioStore store;
  return store;
}

// A value stored under another kind reads as the default: the setting is
// the player's, and a damaged one must not stop the sound.
float PlayerSaveAudioStore::GetFloat(std::string_view key, float defaultValue) {
  try {
    return PlayerSave::GetFloat(key, defaultValue);
  } catch (const std::exception& e) {
    platform::engine::Debug::LogError(std::string("AudioManager settings: ") + e.what());
    return defaultValue;
  }
}

// PlayerSave::GetInt accepts a stored integer alone: a real, a boolean or a key without a value
// makes it throw, and the default is returned.
std::int32_t PlayerSaveAudioStore::GetInt(std::string_view key, std::int32_t defaultValue) {
  try {
    return PlayerSave::GetInt(key, defaultValue);
  } catch (const std::exception& e) {
    platform::engine::Debug::LogError(std::string("AudioManager settings: ") + e.what());
    return defaultValue;
  }
}

void PlayerSaveAudioStore::Write(float musicVolume, float sfxVolume, std::int32_t musicMute, std::int32_t sfxMute) {
  try {
    // One SetValues call writes the file once instead of four times. The mutes must go in as
    // integers, since GetInt refuses other kinds.
    PlayerSave::SetValues({{view::AudioManager::MUSIC_VOLUME, PlistValue{musicVolume}},
                           {view::AudioManager::SFX_VOLUME, PlistValue{sfxVolume}},
                           {view::AudioManager::MUSIC_MUTE, PlistValue{musicMute}},
                           {view::AudioManager::SFX_MUTE, PlistValue{sfxMute}}});
  } catch (const std::exception& e) {
    platform::engine::Debug::LogError(std::string("AudioManager settings not written: ") + e.what());
  }
}

}  // namespace app
