// What the network and platform services take from the start-up above them:
// the report server's address, whether plain http may leave this machine, the
// default settings' nodes, the stored key-value settings and the Lua host's
// live interpreter. The client installs the real ones at start; until then
// (and in tests that set none) the address is "", plain transport is refused,
// no default setting exists, the stored settings live in memory and there is
// no interpreter. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform::lua {
class LuaEnv;
}

namespace net {

// The engine's stored key-value settings as the services use them.
class StoredSettings {
 public:
  virtual ~StoredSettings() = default;
  virtual bool HasKey(std::string_view key) = 0;
  virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) = 0;
  virtual std::optional<std::string> GetString(std::string_view key) = 0;
  virtual void SetInt(std::string_view key, std::int32_t value) = 0;
  virtual void SetString(std::string_view key, std::string value) = 0;
  virtual void Save() = 0;
};

// Settings of this process only: the default, and the tests' store.
class MemorySettings final : public StoredSettings {
 public:
  bool HasKey(std::string_view key) override { return ints_.contains(key) || texts_.contains(key); }
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override;
  std::optional<std::string> GetString(std::string_view key) override;
  void SetInt(std::string_view key, std::int32_t value) override;
  void SetString(std::string_view key, std::string value) override;
  void Save() override { ++saves; }

  int saves = 0;

 private:
  std::map<std::string, std::int32_t, std::less<>> ints_;
  std::map<std::string, std::string, std::less<>> texts_;
};

struct AppServices {
  using KeyPath = std::initializer_list<std::string_view>;

  // The default settings' "url"/"logReporter" text; "" when absent.
  std::function<std::string()> GetLogReporterAddress;
  // The default setting "AllowPlainTransport".
  std::function<bool()> AllowPlainTransport;
  // The default settings' node at the key path; null when absent. The node
  // lives as long as the settings document.
  std::function<const nlohmann::json*(KeyPath path)> GetDefaultSetting;
  // The stored settings.
  std::shared_ptr<StoredSettings> Settings;
  // The Lua host's interpreter while it lives; null otherwise.
  std::function<platform::lua::LuaEnv*()> GetLuaEnv;

  // Members left empty keep their defaults.
  static void Install(AppServices services);
  static const AppServices& Get();

  static std::string LogReporterAddress();
  static bool PlainTransportAllowed();
  static const nlohmann::json* DefaultSetting(KeyPath path);
  static StoredSettings& Stored();
  static platform::lua::LuaEnv* LuaEnv();
};

}  // namespace net
