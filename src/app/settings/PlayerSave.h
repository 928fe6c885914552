// The persistent key-value store for small player settings (volumes, mutes,
// language, the first-install marker). One facade over the platform's store;
// this build carries the property-list store, PlayerSaveInAndroid. Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/settings/PlayerSaveInAndroid.h"

namespace app {

class PlayerSave {
 public:
  static void SetInt(std::string_view key, std::int32_t value) { PlayerSaveInAndroid::SetInt(key, value); }
  static void SetFloat(std::string_view key, float value) { PlayerSaveInAndroid::SetFloat(key, value); }
  static void SetString(std::string_view key, std::optional<std::string> value) {
    PlayerSaveInAndroid::SetString(key, std::move(value));
  }
  static void SetValues(std::vector<PlayerSaveInAndroid::Setting> values) {
    PlayerSaveInAndroid::SetValues(std::move(values));
  }
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultVal) {
    return PlayerSaveInAndroid::GetInt(key, defaultVal);
  }
  static float GetFloat(std::string_view key, float defaultVal) { return PlayerSaveInAndroid::GetFloat(key, defaultVal); }
  static std::optional<std::string> GetString(std::string_view key, std::optional<std::string> defaultVal) {
    return PlayerSaveInAndroid::GetString(key, std::move(defaultVal));
  }
  static bool HasKey(std::string_view key) { return PlayerSaveInAndroid::HasKey(key); }
  static void DeleteKey(std::string_view key) { PlayerSaveInAndroid::DeleteKey(key); }
  static void DeleteAll() { PlayerSaveInAndroid::DeleteAll(); }
  static void Save() { PlayerSaveInAndroid::Save(); }
};

}  // namespace app
