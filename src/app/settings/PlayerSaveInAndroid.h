// The settings store that ships: the whole store in memory (s_CachedMap, in the
// order keys were first set), written whole to the property list "UserData.dat"
// in the persistent data folder after every change. The file is replaced
// atomically, and a file that could not be read in full is copied aside before
// it is first written over. Static state; main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/Plist.h"

namespace app {

// A stored value read with a getter of another kind, or text that is not a number.
class InvalidCastError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// GetInt of a key whose stored string is none.
class MissingValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PlayerSaveInAndroid {
 public:
  static constexpr std::string_view kFileName = "UserData.dat";
  // The copy of an unreadable file: its name followed by this.
  static constexpr std::string_view kDamagedSuffix = ".damaged";

  // The folder the file lives in (the executable's --data folder). Forgets what
  // was loaded, so the next operation reads the file again, as after a restart.
  static void SetPersistentDataPath(std::filesystem::path folder);

  // Store and persist at once. A key or text that the file cannot hold (a
  // character XML 1.0 does not allow) raises PlistError and changes nothing; a
  // failed write raises FileWriteError, with the map already changed and the
  // file as it was.
  static void SetInt(std::string_view key, std::int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::optional<std::string> value);
  // Several values stored and persisted in one write (a burst of settings).
  struct Setting {
    std::string_view key;
    PlistValue value;
  };
  static void SetValues(std::vector<Setting> values);

  // The default when the key is not stored. See the .cpp for conversions.
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultVal);
  static float GetFloat(std::string_view key, float defaultVal);
  static std::optional<std::string> GetString(std::string_view key, std::optional<std::string> defaultVal);
  static bool HasKey(std::string_view key);

  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static void Save();

 private:
  static void Prepare();
  static void SetValue(std::string_view key, PlistValue value);
  static void StoreValue(std::string_view key, PlistValue value);
  static void SaveInternal();
  static void LoadInternal();
  static const PlistValue* Find(std::string_view key);

  static inline PlistDict s_CachedMap;
  static inline bool dataLoaded = false;
  static inline std::filesystem::path savePath;
  static inline std::filesystem::path s_folder;
  // Set when the file read had losses; cleared once a copy is kept.
  static inline bool s_keepDamagedCopy = false;
};

}  // namespace app
