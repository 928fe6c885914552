// Read-only access to the default settings "Assets/Config/DefaultConfig.json":
// boot weights, log level, crash-report options, the report address, bundle
// options and the language labels needed before localized texts load. The
// document is loaded through the content catalog when the object is made and
// parsed at the first read, which waits for the load. A parsed document is kept
// for the object's life; a failed load or an empty document is reported again
// at every read. The document is plain JSON (a number literal with an "f"
// suffix is malformed). Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/content/Catalog.h"

namespace app {

// The JSON reader's errors: a malformed document, a key path through a value
// that is not an object, or a value of a kind the getter cannot read.
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DefaultConfig {
 public:
  static constexpr std::string_view kAddress = "Assets/Config/DefaultConfig.json";

  using Keys = std::initializer_list<std::string_view>;

  // The process-wide object, over the process-wide catalog, made at first use.
  static DefaultConfig& instance();

  // Starts loading the document from `catalog`; does not wait.
  explicit DefaultConfig(platform::content::Catalog& catalog);
  DefaultConfig(const DefaultConfig&) = delete;
  DefaultConfig& operator=(const DefaultConfig&) = delete;

  // The node at the key path, or none when a member is missing or null (or
  // there is no document). The node lives as long as this object.
  const nlohmann::json* GetValue(Keys keys);

  // Each gives its default only when the path is absent; text that does not
  // parse gives 0 or false. Raise JsonError for a value of another kind.
  std::string GetString(std::string_view defaultValue, Keys keys);
  bool GetBool(Keys keys);
  std::int32_t GetInt(std::int32_t defaultValue, Keys keys);
  // A 32-bit integer literal is read as its value as well.
  std::int64_t GetLong(std::int64_t defaultValue, Keys keys);
  float GetFloat(float defaultValue, Keys keys);

  // The label `key` of the current language ("language", name, key).
  std::string GetLanString(std::string_view key, std::string_view defaultValue);
  // The stored "Language" setting when set, else "Localization"/"Default", else "en".
  std::string GetDefaultLanName();
  std::string GetLogReporterAddress();
  std::int32_t GetAnaltyicsSupportInfo();
  // The key at "devkey"/"crasheye"; empty when the document has none (the
  // deployment supplies it in the settings file).
  std::string GetCrasheyeDevKey();

 private:
  // `keys` is the read that asks, named when the document is malformed.
  void CheckFileInit(Keys keys);

  platform::content::AsyncOperationHandle<platform::content::TextAsset> m_asyncOP;
  std::optional<nlohmann::json> m_rootNode;
};

// The first-install marker, kept in the settings store under "app_installed".
class CheckInstallation {
 public:
  static constexpr std::string_view installInfoKey = "app_installed";

  static void SetInstalled();
  // A nonzero marker is read once per process; a zero one on every call.
  static bool CheckInstalled();

 private:
  static inline std::int32_t installInfo = 0;
};

}  // namespace app
