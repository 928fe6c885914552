// Stand-in of the vendor's analytics SDK: one default instance that takes the
// start-up token, tracks events and user properties, keeps super properties,
// a distinct id, the device id and timed events (the duration, in seconds, is
// attached as "#duration" to the event's next track), and records every call
// in order (platform/sdk, "analytics.jsonl"). Nothing is sent. An encryption
// key is recorded as given-or-not, never in the clear. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/UtcClock.h"
#include "platform/sdk/CallRecorder.h"

namespace platform::analytics {

using Json = nlohmann::ordered_json;
using TimePoint = engine::UtcClock::TimePoint;

enum class NetworkType : std::int32_t { DEFAULT = 1, WIFI = 2, ALL = 3 };
enum class Mode : std::int32_t { NORMAL = 0, DEBUG = 1, DEBUG_ONLY = 2 };

// Automatic events: app start 1, app end 2, app crash 16, app install 32.
inline constexpr int kAllAutoTrackEvents = 51;

struct Token {
  std::string appId;
  std::string serverUrl;
  Mode mode = Mode::NORMAL;
  int timeZoneOffsetMinutes = 0;
  std::string timeZoneId;  // empty: none
  bool enableEncrypt = false;
  int encryptVersion = 0;
  std::string encryptPublicKey;
};

// The SDK's event object: a name and its own property map.
struct Event {
  std::string name;
  Json properties = Json::object();
};

class Analytics {
 public:
  static Analytics& Default();

  void StartAnalytics(const Token& token);
  bool started() const { return started_; }
  void SetNetworkType(NetworkType type);
  void EnableAutoTrack(int events);

  void Track(std::string_view eventName, Json properties);
  void Track(std::string_view eventName, Json properties, TimePoint date);
  void Track(const Event& event);
  void TimeEvent(std::string_view eventName);
  bool IsTimed(std::string_view eventName) const { return timed_.contains(std::string(eventName)); }

  void Identify(std::string_view distinctId);
  std::string GetDistinctId() const { return distinctId_; }
  std::string GetDeviceId() const { return deviceId_; }
  void Login(std::string_view account);
  void Logout();
  void Flush();

  void SetSuperProperties(const Json& properties);
  void UnsetSuperProperty(std::string_view property);
  Json GetSuperProperties() const { return superProperties_; }
  void ClearSuperProperties();
  void SetDynamicSuperProperties(std::function<Json()> provider);

  // A zero date is the call's own time.
  void UserSet(const Json& properties, TimePoint date = {});
  void UserUnset(const std::vector<std::string>& properties, TimePoint date = {});
  void UserSetOnce(const Json& properties, TimePoint date = {});
  void UserAdd(const Json& properties, TimePoint date = {});
  void UserAppend(const Json& properties, TimePoint date = {});
  void UserDelete(TimePoint date = {});

  void OptOutTracking();
  void OptOutTrackingAndDeleteUser();
  void OptInTracking();
  void EnableTracking(bool enabled);
  void CalibrateTime(std::int64_t timestamp);
  void CalibrateTimeWithNtp(std::string_view ntpServer);

  sdk::CallRecorder& Calls() { return calls_; }
  // Tests: a fresh instance (its records forgotten).
  void Reset();

 private:
  Analytics();
  void Send(std::string_view call, std::string_view eventName, Json properties, TimePoint date);
  void UserCall(std::string_view call, Json properties, TimePoint date);

  sdk::CallRecorder calls_{"analytics"};
  bool started_ = false;
  bool optedOut_ = false;
  bool enabled_ = true;
  std::string distinctId_;
  std::string deviceId_;
  std::string accountId_;
  Json superProperties_ = Json::object();
  std::function<Json()> dynamicSuperProperties_;
  std::map<std::string, TimePoint, std::less<>> timed_;
};

// The SDK's main component, carried by the scene object the wrapper makes.
class AnalyticsComponent : public engine::Component {};

}  // namespace platform::analytics
