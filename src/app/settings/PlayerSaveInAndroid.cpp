/*
 * Keeps the settings in an ordered in-memory list and rewrites the whole property list after a
 * change. Public operations on values go through Prepare, which loads the file at the first use,
 * so a folder must have been set before. Setters check the key, change the list and then call
 * SaveInternal, which builds the text, copies a damaged file aside and replaces the file, in that
 * order. Getters look the key up with Find and convert by the kind that is stored.
 */
#include "app/settings/PlayerSaveInAndroid.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "app/settings/AtomicFile.h"
#include "app/settings/NumberText.h"
#include "framework/text/Format.h"
#include "platform/engine/Debug.h"

namespace app {
namespace {

using platform::engine::Debug;

std::string KindName(const PlistValue& value) {
  // Indexed by the variant's active alternative, so the names must stay in the order of
  // PlistValue's alternatives. Float and double are both "real", as in the file.
  static constexpr const char* kNames[] = {"none", "integer", "real", "real", "boolean",
                                           "string", "date", "data", "array", "dict"};
  return kNames[value.value.index()];
}

// Being noreturn lets a getter end with this call and no return statement after it.
[[noreturn]] void ThrowCast(std::string_view key, const PlistValue& value, std::string_view wanted) {
  throw InvalidCastError(fw::Format("the setting `{0}' holds a {1}, not a {2}", key, KindName(value), wanted));
}

// The key is quoted in the message only when it is valid text itself; a refused key appears as
// "?".
void CheckText(std::string_view key, std::string_view text) {
  if (!IsXmlText(text)) {
    throw PlistError(fw::Format("the setting `{0}' cannot be stored: its text holds a character that XML 1.0 does not allow",
                                IsXmlText(key) ? key : std::string_view("?")));
  }
}

}  // namespace

void PlayerSaveInAndroid::SetPersistentDataPath(std::filesystem::path folder) {
  s_folder = std::move(folder);
  // The old folder's entries and its damaged mark must go together with the flag, or they would be
  // written into the new folder's file.
  s_CachedMap.clear();
  dataLoaded = false;
  savePath.clear();
  s_keepDamagedCopy = false;
}

void PlayerSaveInAndroid::Prepare() {
  if (dataLoaded) return;
  // Checked before dataLoaded is set, so a call made too early throws and a later one, after the
  // folder is set, still loads.
  if (s_folder.empty()) throw std::logic_error("PlayerSave: the persistent data folder is not set");
  dataLoaded = true;
  savePath = s_folder / std::string(kFileName);
  LoadInternal();
}

void PlayerSaveInAndroid::LoadInternal() {
  std::error_code ec;
  if (!std::filesystem::exists(savePath, ec)) return;
  std::ifstream in(savePath, std::ios::binary);
  if (!in.is_open()) {
    // Kept aside before the first write, like a damaged file: its content is unknown.
    Debug::LogError(fw::Format("{0}: cannot read the file; the store starts empty", savePath.string()));
    s_keepDamagedCopy = true;
    return;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PlistReadResult result = ReadPlist(text);
  for (const auto& error : result.errors) Debug::LogError(fw::Format("{0}: {1}", savePath.string(), error));
  s_CachedMap = std::move(result.dict);
  // Entries that could be read are used at once, but the mark makes the next save copy the
  // original first, because the new file will lack the skipped ones.
  s_keepDamagedCopy = result.damaged;
}

void PlayerSaveInAndroid::SaveInternal() {
  // Build first: a value the file cannot hold must not cost the old file.
  const std::string text = WritePlist(s_CachedMap);
  if (s_keepDamagedCopy) {
    std::filesystem::path copy = savePath;
    copy += std::string(kDamagedSuffix);
    std::error_code ec;
    std::filesystem::copy_file(savePath, copy, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
      throw FileWriteError(fw::Format("{0}: cannot keep a copy of the unreadable file ({1}); not written over",
                                      savePath.string(), ec.message()));
    }
    Debug::LogError(fw::Format("{0}: the unreadable file was kept as {1}", savePath.string(), copy.string()));
    // Cleared only after the copy succeeded. If copying fails, the exception leaves the mark set,
    // so the next save tries the copy again and the original is still not written over.
    s_keepDamagedCopy = false;
  }
  AtomicFile::Write(savePath, text);
}

// The pointer leads into s_CachedMap and is good only until the list next changes; callers use it
// at once. Null means that the key is not stored.
const PlistValue* PlayerSaveInAndroid::Find(std::string_view key) {
  for (const auto& entry : s_CachedMap) {
    if (entry.key == key) return &entry.value;
  }
  return nullptr;
}

void PlayerSaveInAndroid::SetValue(std::string_view key, PlistValue value) {
  Prepare();
  CheckText(key, key);
  StoreValue(key, std::move(value));
  SaveInternal();
}

void PlayerSaveInAndroid::SetValues(std::vector<Setting> values) {
  Prepare();
  // Every key is checked before any is stored: a refused one changes nothing.
  for (const Setting& setting : values) CheckText(setting.key, setting.key);
  for (Setting& setting : values) StoreValue(setting.key, std::move(setting.value));
  SaveInternal();
}

// Changes memory only; the caller saves. A known key keeps its position and a new one goes to the
// end, so keys stay unique and the file keeps a stable order.
void PlayerSaveInAndroid::StoreValue(std::string_view key, PlistValue value) {
  bool replaced = false;
  for (auto& entry : s_CachedMap) {
    if (entry.key == key) {
      entry.value = std::move(value);
      replaced = true;
      break;
    }
  }
  if (!replaced) s_CachedMap.push_back({std::string(key), std::move(value)});
}

void PlayerSaveInAndroid::SetInt(std::string_view key, std::int32_t value) { SetValue(key, PlistValue{value}); }

void PlayerSaveInAndroid::SetFloat(std::string_view key, float value) { SetValue(key, PlistValue{value}); }

void PlayerSaveInAndroid::SetString(std::string_view key, std::optional<std::string> value) {
  if (!value) {
    SetValue(key, PlistValue{});
    return;
  }
  CheckText(key, *value);
  SetValue(key, PlistValue{std::move(*value)});
}

std::int32_t PlayerSaveInAndroid::GetInt(std::string_view key, std::int32_t defaultVal) {
  Prepare();
  const PlistValue* value = Find(key);
  if (value == nullptr) return defaultVal;
  if (std::holds_alternative<std::monostate>(value->value)) {
    throw MissingValueError(fw::Format("the setting `{0}' has no value", key));
  }
  // No conversion is made here, unlike in GetFloat: a stored real 1.0 or the text "1" raises
  // InvalidCastError.
  if (const auto* i = std::get_if<std::int32_t>(&value->value)) return *i;
  ThrowCast(key, *value, "integer");
}

// Numbers convert numerically, booleans as 1 or 0, no value as 0, text as a
// decimal number; other kinds raise InvalidCastError.
float PlayerSaveInAndroid::GetFloat(std::string_view key, float defaultVal) {
  Prepare();
  const PlistValue* value = Find(key);
  if (value == nullptr) return defaultVal;
  const auto& v = value->value;
  if (std::holds_alternative<std::monostate>(v)) return 0.0f;
  if (const auto* i = std::get_if<std::int32_t>(&v)) return static_cast<float>(*i);
  if (const auto* f = std::get_if<float>(&v)) return *f;
  // A value stored by SetFloat is a float until the file is read again; from then on it is a
  // double, because the reader makes a double of every "real".
  if (const auto* d = std::get_if<double>(&v)) return static_cast<float>(*d);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1.0f : 0.0f;
  if (const auto* s = std::get_if<std::string>(&v)) {
    // Group separators are allowed here, so the text "1,250.5" reads as 1250.5.
    if (auto parsed = ParseDouble(*s, true)) return static_cast<float>(*parsed);
    throw InvalidCastError(fw::Format("the setting `{0}' holds the text `{1}', not a number", key, *s));
  }
  ThrowCast(key, *value, "number");
}

// A string stored as none reads as none, not as the default.
std::optional<std::string> PlayerSaveInAndroid::GetString(std::string_view key, std::optional<std::string> defaultVal) {
  Prepare();
  const PlistValue* value = Find(key);
  if (value == nullptr) return defaultVal;
  if (std::holds_alternative<std::monostate>(value->value)) return std::nullopt;
  if (const auto* s = std::get_if<std::string>(&value->value)) return *s;
  ThrowCast(key, *value, "string");
}

bool PlayerSaveInAndroid::HasKey(std::string_view key) {
  Prepare();
  return Find(key) != nullptr;
}

void PlayerSaveInAndroid::DeleteKey(std::string_view key) {
  Prepare();
  for (auto it = s_CachedMap.begin(); it != s_CachedMap.end(); ++it) {
    if (it->key == key) {
      // The erase invalidates the iterator, so the loop must end here; keys are unique, so there
      // is no second match to look for.
      s_CachedMap.erase(it);
      break;
    }
  }
  SaveInternal();
}

void PlayerSaveInAndroid::DeleteAll() {
  // Loading comes first even though the entries are dropped: it sets savePath and finds out
  // whether the old file must be copied aside.
  Prepare();
  s_CachedMap.clear();
  SaveInternal();
}

void PlayerSaveInAndroid::Save() {
  Prepare();
  SaveInternal();
}

}  // namespace app
