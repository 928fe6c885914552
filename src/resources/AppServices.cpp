#include "resources/AppServices.h"

#include <utility>

namespace res {
namespace {

AppServices Defaults() {
  AppServices services;
  services.GetLanString = [](std::string_view, std::string_view defaultValue) { return std::string(defaultValue); };
  // The default comes first here, while GetLanString takes the key first; both are string_view, so
  // swapped arguments still compile.
  services.GetString = [](std::string_view defaultValue, std::string_view) { return std::string(defaultValue); };
  services.GetInt = [](std::int32_t defaultValue, std::string_view) { return defaultValue; };
  services.reboot_app = [](int) {};
  services.GetNetworkType = [] { return std::string(); };
  // The callback runs once, before StartPing returns, whatever the ping count; the default Ping
  // below does not call its callback at all.
  services.StartPing = [](const std::string& address, int, AppServices::PingReport callback) {
    if (callback) callback(false, address, 0.0f);
  };
  services.Ping = [](const std::string&, AppServices::PingReport) { return false; };
  services.SetPingTimeout = [](float) {};
  services.TrackEvent = [](const std::string&, const AppServices::EventParams&) {};
  services.ShowFreeMemoryBox = [] {};
  services.Track = [](const std::string&, const AppServices::EventParams&) {};
  services.TimeEvent = [](const std::string&) {};
  services.SetOnlineDataJson = [](const std::string&) {};
  services.AllowPlainTransport = [] { return false; };
  return services;
}

AppServices& Current() {
  static AppServices services = Defaults();
  return services;
}

}  // namespace

// Merging starts from Defaults, not from the current set: after an Install with GetInt and a
// second with only Ping, GetInt answers the caller's default again.
void AppServices::Install(AppServices services) {
  AppServices merged = Defaults();
  if (services.GetLanString) merged.GetLanString = std::move(services.GetLanString);
  if (services.GetString) merged.GetString = std::move(services.GetString);
  if (services.GetInt) merged.GetInt = std::move(services.GetInt);
  if (services.reboot_app) merged.reboot_app = std::move(services.reboot_app);
  if (services.GetNetworkType) merged.GetNetworkType = std::move(services.GetNetworkType);
  if (services.StartPing) merged.StartPing = std::move(services.StartPing);
  if (services.Ping) merged.Ping = std::move(services.Ping);
  if (services.SetPingTimeout) merged.SetPingTimeout = std::move(services.SetPingTimeout);
  if (services.TrackEvent) merged.TrackEvent = std::move(services.TrackEvent);
  if (services.ShowFreeMemoryBox) merged.ShowFreeMemoryBox = std::move(services.ShowFreeMemoryBox);
  if (services.Track) merged.Track = std::move(services.Track);
  if (services.TimeEvent) merged.TimeEvent = std::move(services.TimeEvent);
  if (services.SetOnlineDataJson) merged.SetOnlineDataJson = std::move(services.SetOnlineDataJson);
  if (services.AllowPlainTransport) merged.AllowPlainTransport = std::move(services.AllowPlainTransport);
  // Taken over even when empty, since it has no default.
  merged.s_DownloadSpeedAction = std::move(services.s_DownloadSpeedAction);
  // The same static object is assigned to, so a reference from an earlier Get stays valid and sees
  // the new callbacks.
  Current() = std::move(merged);
}

const AppServices& AppServices::Get() { return Current(); }

}  // namespace res
