#include "net/AppServices.h"

namespace net {
namespace {

AppServices Defaults() {
  AppServices s;
  s.GetLogReporterAddress = [] { return std::string(); };
  s.AllowPlainTransport = [] { return false; };
  s.GetDefaultSetting = [](AppServices::KeyPath) -> const nlohmann::json* { return nullptr; };
  s.Settings = std::make_shared<MemorySettings>();
  s.GetLuaEnv = []() -> platform::lua::LuaEnv* { return nullptr; };
  return s;
}

AppServices& Current() {
  static AppServices services = Defaults();
  return services;
}

}  // namespace

std::int32_t MemorySettings::GetInt(std::string_view key, std::int32_t defaultValue) {
  const auto found = ints_.find(key);
  return found == ints_.end() ? defaultValue : found->second;
}

std::optional<std::string> MemorySettings::GetString(std::string_view key) {
  const auto found = texts_.find(key);
  if (found == texts_.end()) return std::nullopt;
  return found->second;
}

void MemorySettings::SetInt(std::string_view key, std::int32_t value) {
  texts_.erase(std::string(key));
  ints_.insert_or_assign(std::string(key), value);
}

void MemorySettings::SetString(std::string_view key, std::string value) {
  ints_.erase(std::string(key));
  texts_.insert_or_assign(std::string(key), std::move(value));
}

void AppServices::Install(AppServices services) {
  AppServices merged = Defaults();
  if (services.GetLogReporterAddress) merged.GetLogReporterAddress = std::move(services.GetLogReporterAddress);
  if (services.AllowPlainTransport) merged.AllowPlainTransport = std::move(services.AllowPlainTransport);
  if (services.GetDefaultSetting) merged.GetDefaultSetting = std::move(services.GetDefaultSetting);
  if (services.Settings) merged.Settings = std::move(services.Settings);
  if (services.GetLuaEnv) merged.GetLuaEnv = std::move(services.GetLuaEnv);
  Current() = std::move(merged);
}

const AppServices& AppServices::Get() { return Current(); }
std::string AppServices::LogReporterAddress() { return Current().GetLogReporterAddress(); }
bool AppServices::PlainTransportAllowed() { return Current().AllowPlainTransport(); }
const nlohmann::json* AppServices::DefaultSetting(KeyPath path) { return Current().GetDefaultSetting(path); }
StoredSettings& AppServices::Stored() { return *Current().Settings; }
platform::lua::LuaEnv* AppServices::LuaEnv() { return Current().GetLuaEnv(); }

}  // namespace net
