// What the resources take from the start-up above them: the default settings'
// texts and numbers, the device's restart and network type. The client
// installs the real ones at start; until then (and in tests that set none)
// each answers as if nothing were there: the caller's default, no restart,
// an empty network type. Install and Get on the main thread; the services
// themselves are called on the main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace res {

struct AppServices {
  // The label `key` of the current language, else `defaultValue`.
  std::function<std::string(std::string_view key, std::string_view defaultValue)> GetLanString;
  // The default settings' text at the one-name key, else `defaultValue`.
  std::function<std::string(std::string_view defaultValue, std::string_view key)> GetString;
  // The default settings' integer at the one-name key, else `defaultValue`.
  std::function<std::int32_t(std::int32_t defaultValue, std::string_view key)> GetInt;
  // Relaunches the application `time` ms from now and ends the process.
  std::function<void(int time)> reboot_app;
  std::function<std::string()> GetNetworkType;

  // The network layer's pings and download-speed statistics. Unset, a ping
  // run reports (false, address, 0) at once, a single ping starts nothing and
  // answers false, and speed samples go nowhere.
  using PingReport = std::function<void(bool reached, const std::string& address, float ms)>;
  std::function<void(const std::string& address, int pingCount, PingReport callback)> StartPing;
  std::function<bool(const std::string& address, PingReport callback)> Ping;
  std::function<void(float seconds)> SetPingTimeout;
  // Bytes per second of a download handler's newest sample; may stay empty.
  std::function<void(float bytesPerSecond)> s_DownloadSpeedAction;

  // Analytics events with their parameters; unset, events go nowhere.
  using EventParams = std::vector<std::pair<std::string, std::string>>;
  std::function<void(const std::string& eventName, const EventParams& params)> TrackEvent;
  // The analytics service's own events and their timing (the start-up
  // update's "log_in" steps); unset, they go nowhere.
  std::function<void(const std::string& eventName, const EventParams& params)> Track;
  std::function<void(const std::string& eventName)> TimeEvent;
  // The UI framework's online data handed to the scripts; unset, dropped.
  std::function<void(const std::string& json)> SetOnlineDataJson;
  // The default setting "AllowPlainTransport"; unset, false.
  std::function<bool()> AllowPlainTransport;
  // Asks the UI for the storage-full message box; unset, nothing is shown.
  std::function<void()> ShowFreeMemoryBox;

  // Members left empty keep their defaults.
  static void Install(AppServices services);
  static const AppServices& Get();
};

}  // namespace res
